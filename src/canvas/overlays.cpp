#include "canvas/overlays.h"

#include "canvas/drawing_routines.h"
#include "canvas/shape_painter.h"
#include "model/draw_pallet.h"
#include "model/groups.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr TAlphaColor kWhite = 0xFFFFFFFF;
constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kBlue = 0xFF0000FF;
constexpr TAlphaColor kYellow = 0xFFFFFF00;
constexpr TAlphaColor kDarkRuler = 0xFF303030;
constexpr int kTapeEntry = 38;
// More lines or ticks than this across one surface means a broken view
// (a zero or absurd scale): nothing is drawn rather than stalling the paint.
constexpr double kMaxLines = 200000.0;

bool usableScale(const TViewTransform& v) {
    return std::isfinite(v.FScale.x) && std::isfinite(v.FScale.y) && v.FScale.x > 0.0f && v.FScale.y > 0.0f &&
           std::isfinite(v.FOffset.x) && std::isfinite(v.FOffset.y);
}

bool tooMany(double from, double to, double step) {
    const double n = (to - from) / step;
    return !std::isfinite(n) || n > kMaxLines;
}

QPointF toQ(TPointF p) { return QPointF(p.x, p.y); }

TAlphaColor contrastColour(const TCanvasState& st) { return st.scheme.FIsBlackBackgroundMode ? kWhite : kBlack; }

// The tick cycle's "small" interval, or -1 when the options give none.
int smallTick(const TLengthFormatSettings& f) { return f.SmallTickInterval > 0 ? f.SmallTickInterval : -1; }

QString translated(const TCanvasState& st, const QString& key, const QString& english) {
    if (st.hooks.translate) {
        const QString t = st.hooks.translate(key);
        if (!t.isEmpty())
            return t;
    }
    return english;
}

// Fewest decimals (up to 3) that show the value exactly: a scale bar of
// 2.5 mm must not read "2 mm".
int decimalsFor(double mm) {
    for (int d = 0; d < 3; ++d) {
        const double f = std::pow(10.0, d);
        if (std::abs(mm * f - std::round(mm * f)) < 1e-4)
            return d;
    }
    return 3;
}

const TDrawPallet* tapeEntry(const TCanvasState& st) {
    return st.palette ? st.palette->find(kTapeEntry) : nullptr;
}

// Thin lines at a reduced opacity. They are drawn opaque into a layer that
// is laid over the painter once: translucent lines one pixel wide are
// blended span by span, which made a grid cost a quarter of a second per
// paint. Each batch is one pen's lines.
struct LineBatch {
    QPen pen;
    std::vector<QLineF> lines;
};

void drawFadedLines(QPainter& p, QSizeF area, const std::vector<LineBatch>& batches, double opacity) {
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize layerSize(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr)));
    if (layerSize.isEmpty() || layerSize.width() > 32768 || layerSize.height() > 32768)
        return;
    QImage layer(layerSize, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHints(p.renderHints());
        for (const LineBatch& b : batches) {
            lp.setPen(b.pen);
            lp.drawLines(b.lines.data(), int(b.lines.size()));
        }
    }
    p.save();
    p.setOpacity(opacity);
    p.drawImage(QPointF(0, 0), layer);
    p.restore();
}

QPen cosmeticPen(TAlphaColor colour, double width, Qt::PenStyle style) {
    QPen pen(QColor::fromRgba(colour), width, style, Qt::FlatCap);
    pen.setCosmetic(true);
    return pen;
}

}  // namespace

// ---- Grid step and tick cycle ------------------------------------------------------

float gridTick(float pixelsPerMm, TUnitMode unit) {
    static constexpr std::array<float, 5> kMm{0.1f, 0.5f, 1.0f, 5.0f, 10.0f};
    static constexpr std::array<float, 5> kInch{1.0f / 64.0f, 1.0f / 32.0f, 1.0f / 16.0f, 1.0f / 8.0f, 1.0f / 4.0f};
    for (std::size_t i = 0; i < 5; ++i) {
        const float step = unit == TUnitMode::umIN ? kInch[i] * 25.4f : kMm[i];
        if (step * pixelsPerMm >= 10.0f || i == 4)
            return step;
    }
    return kMm.back();
}

TTickLevel tickLevel(int k, const TLengthFormatSettings& format) {
    if (k == format.SmallTickInterval)
        return TTickLevel::Middle;
    return k == 0 ? TTickLevel::Major : TTickLevel::Minor;
}

int largeTickCycle(const TLengthFormatSettings& format) { return std::max(format.LargeTickInterval, 1); }

// ---- Switches ------------------------------------------------------------------------

void actShowHideGrid(TOverlayFlags& flags) { flags.FShowGrid = !flags.FShowGrid; }

void actShowHidePrintAreas(TOverlayFlags& flags, bool repeated) {
    if (!repeated)
        flags.FShowPrintAreas = !flags.FShowPrintAreas;
}

void actShowHideDimensionLines(TOverlayFlags& flags, bool repeated) {
    if (!repeated)
        flags.FShowDimensionShapes = !flags.FShowDimensionShapes;
}

void actShowHideScale(TOverlayFlags& flags, TPointF pointerPoint) {
    flags.FShowRuler = !flags.FShowRuler;
    if (flags.FShowRuler) {
        flags.FRulerFixed = true;
        flags.FRulerRealSt = pointerPoint;
    }
}

// ---- Grid ----------------------------------------------------------------------------

void paintGrid(QPainter& p, const TCanvasState& st, const TOverlayInputs& in) {
    const TViewTransform& v = st.view;
    if (!usableScale(v))
        return;
    const double w = st.canvasSize.width(), h = st.canvasSize.height();
    const TPointF tl = v.screenToRealXY(0.0f, 0.0f);
    const TPointF br = v.screenToRealXY(float(w - 1), float(h - 1));
    const float tick = gridTick(v.FScale.x, in.lengthFormat.UnitMode);
    const int cycle = largeTickCycle(in.lengthFormat);
    // Start a whole tick cycle left of (above) the canvas, so k = 0 falls on
    // the major lines in inches as in millimetres.
    const double period = double(cycle) * tick;
    if (tooMany(tl.x - period, br.x, tick) || tooMany(tl.y - period, br.y, tick))
        return;

    // Lines are gathered per style and drawn in three calls with cosmetic
    // pens (dashed outlines stroked one by one are slow); index = TTickLevel.
    const TAlphaColor ink = contrastColour(st);
    std::vector<LineBatch> batches{{cosmeticPen(ink, 1.0, Qt::SolidLine), {}},
                                   {cosmeticPen(ink, 0.75, Qt::SolidLine), {}},
                                   {cosmeticPen(ink, 0.5, Qt::DashLine), {}}};
    // Lines are counted, not accumulated, so the thousandth line is as exact as the first.
    const double x0 = std::nearbyint(tl.x / period) * period - period;
    for (int i = 0;; ++i) {
        const double x = x0 + i * double(tick);
        if (x > br.x)
            break;
        const double sx = x * v.FScale.x + v.FOffset.x;
        batches[int(tickLevel(i % cycle, in.lengthFormat))].lines.push_back(QLineF(sx, 0, sx, h - 1));
    }
    const double y0 = std::nearbyint(tl.y / period) * period - period;
    for (int i = 0;; ++i) {
        const double y = y0 + i * double(tick);
        if (y > br.y)
            break;
        const double sy = y * v.FScale.y + v.FOffset.y;
        batches[int(tickLevel(i % cycle, in.lengthFormat))].lines.push_back(QLineF(0, sy, w - 1, sy));
    }
    drawFadedLines(p, QSizeF(w, h), batches, 0.4);
}

// ---- Print-area frames ------------------------------------------------------------------

void paintPrintAreas(QPainter& p, const TCanvasState& st, const TOverlayInputs& in) {
    if (!st.isPrintAreaAvailable || st.printOrPreview() || !st.document || !in.printPageRect)
        return;
    const int pages = int(st.document->printPages().size());
    {
        TShapePainter sp(p, st);
        sp.setStrokeColor(kBlue);
        sp.setStrokeThickness(1.0f);
        sp.setStrokeDash(TStrokeDash::DashDotDot);
        for (int i = 0; i < pages; ++i) {
            const TRectF r = in.printPageRect(i);
            sp.strokeRect(QRectF(toQ(st.view.realToScreen(r.topLeft())), toQ(st.view.realToScreen(r.bottomRight()))),
                          0.9f);
        }
    }
    if (in.tilePrint && in.drawPrintCornerMarks)
        for (int i = 0; i < pages; ++i) {
            p.save();
            in.drawPrintCornerMarks(p, in.calibrationScale, i);
            p.restore();
        }
}

// ---- Group frames ------------------------------------------------------------------------

void drawGroupFrames(QPainter& p, const TCanvasState& st, const TOverlayInputs& in) {
    if (!st.document)
        return;
    const std::vector<int> groups = getSelectedGroupIDs(*st.document);
    if (groups.empty())
        return;
    TShapePainter sp(p, st);
    sp.setStrokeColor(kWhite);
    sp.setStrokeThickness(1.0f);
    sp.setStrokeDash(TStrokeDash::Dot);
    for (int id : groups) {
        const TRectF b = in.groupBoundaries ? in.groupBoundaries->getGroupBoundary(*st.document, id)
                                            : getBoundaryOfPaths(*st.document, getPathsOfGroup(*st.document, id));
        const QPointF a = toQ(st.view.realToScreen(b.topLeft())) - QPointF(2, 2);
        const QPointF c = toQ(st.view.realToScreen(b.bottomRight())) + QPointF(2, 2);
        sp.strokeRect(QRectF(a, c), 1.0f);
    }
}

// ---- Scale bar ---------------------------------------------------------------------------

std::optional<TScaleBar> scaleBarFor(const TCanvasState& st, const TLengthFormatSettings& format) {
    const TViewTransform& v = st.view;
    const double quarter = st.canvasSize.width() / 4.0;
    if (!usableScale(v) || !(quarter > 0.0))
        return std::nullopt;
    const bool inch = format.UnitMode == TUnitMode::umIN;
    const float tick = gridTick(v.FScale.x, format.UnitMode);
    const TPointF origin = v.screenToReal({10.0f, 10.0f});
    double m = inch ? 16.0 : 20.0;
    double L = 0.0;
    // Halving ends at the latest when the bar is shorter than a pixel.
    for (int i = 0; i < 64; ++i) {
        m /= 2.0;
        L = v.realToScreen(origin + TPointF(float(tick * m), 0.0f)).x - 10.0;
        if (!(L > quarter))
            break;
    }
    if (!(L > quarter) && std::isfinite(L)) {
        TLengthFormatSettings f = format;
        const double mm = double(tick) * m;
        if (!inch)
            f.MmDecimalDigits = decimalsFor(mm);
        return TScaleBar{float(L), float(mm), formatLength(mm, f, true, false)};
    }
    return std::nullopt;
}

void drawScaleBar(QPainter& p, const TCanvasState& st, const TOverlayInputs& in) {
    const std::optional<TScaleBar> bar = scaleBarFor(st, in.lengthFormat);
    if (!bar)
        return;
    const QPointF O(10, 10);
    const QPointF E = O + QPointF(bar->lengthPx, 0);
    TShapePainter sp(p, st);
    const TDrawPallet* entry = tapeEntry(st);
    const TAlphaColor colour = entry ? entry->GetColor() : contrastColour(st);
    sp.setStrokeColor(colour);
    sp.setStrokeThickness(entry ? entry->FThickness : 1.0f);
    sp.setStrokeDash(entry ? entry->FDash : TStrokeDash::Solid);
    sp.setFillColor(st.scheme.FIsBlackBackgroundMode ? kBlack : kWhite);
    sp.fillRect(QRectF(O - QPointF(3, 7), E + QPointF(3, 17)), 0.5f);
    sp.setFillColor(colour);
    sp.strokeLine(QPointF(O.x(), 15), QPointF(O.x(), 5), 1.0f);
    sp.strokeLine(QPointF(E.x(), 15), QPointF(E.x(), 5), 1.0f);
    sp.strokeLine(O, E, 1.0f);
    sp.flush();
    p.save();
    QFont font = p.font();
    font.setPixelSize(15);
    p.setFont(font);
    p.setOpacity(1.0);
    p.setPen(QColor::fromRgba(colour));
    p.drawText(QRectF(O, E + QPointF(0, 15)), Qt::AlignCenter | Qt::TextDontClip, bar->label);
    p.restore();
}

// ---- Measuring tape -----------------------------------------------------------------------

float tapeLength(float measuredMm) {
    if (!(measuredMm >= 150.0f))
        return 150.0f;
    return float(int(measuredMm / 10.0f + 1.0f)) * 10.0f;
}

void drawMeasureTape(QPainter& p, const TCanvasState& st, const TOverlayInputs& in) {
    const TViewTransform& v = st.view;
    if (!usableScale(v))
        return;
    const TDrawPallet* entry = tapeEntry(st);
    const TAlphaColor colour = entry ? entry->GetColor() : contrastColour(st);
    const TPointF start = in.rulerRealSt;
    const TPointF snapped = screenToRealSnapped(v, st.lastMousePos, st.hooks.findSnapPoint, st.ctrlHeld);

    TPointF end;
    if (st.shiftHeld) {
        end = snapped;
        if (std::abs(end.x - start.x) > std::abs(end.y - start.y))
            end.y = start.y;
        else
            end.x = start.x;
    } else {
        end = st.stickyExists ? st.stickyPoint : snapped;
    }

    TShapePainter sp(p, st);
    float angle = 0.0f, len = 0.0f;
    TPointF origin;
    if (in.rulerFixed) {
        const TPointF d = end - start;
        if (d.x != 0.0f)
            angle = float(std::atan2(double(d.y), double(d.x)) * 180.0 / std::numbers::pi);
        else
            angle = d.y > 0.0f ? 90.0f : 270.0f;
        len = std::hypot(d.x, d.y);
        origin = v.realToScreen(start);
        sp.setStrokeColor(colour);
        sp.setFillColor(colour);
        const QPointF mouse = toQ(st.lastMousePos);
        drawTextAt(sp, mouse + QPointF(20, 0), formatLength(len, in.lengthFormat, true, false), 30, false, 1.0f,
                   false);
        if (in.findTapeRoute) {
            const TTapeRoute route = in.findTapeRoute(start, end);
            if (route.hasEndVertex)
                drawTextAt(sp, mouse + QPointF(20, 40),
                           "(" + translated(st, "TotalLen", "Total Len=") +
                               formatLength(route.minDist, in.lengthFormat, true, false) + ")",
                           25, false, 1.0f, false);
            if (route.reachesEnd)
                drawConnectionRoute(sp, route.pieces);
        }
    } else {
        origin = v.realToScreen(end);
    }

    const float T = tapeLength(len);
    const float tick = gridTick(v.FScale.x, in.lengthFormat.UnitMode);
    if (tooMany(0.0, T, tick))
        return;
    const int large = largeTickCycle(in.lengthFormat);
    const int small = smallTick(in.lengthFormat);
    QPainterPath ticks;
    for (int k = 0;; ++k) {
        const double x = double(k) * tick;
        if (x > T)
            break;
        const double h = k % large == 0 ? 6.0 : (small > 0 && k % small == 0) ? 3.0 : 1.5;
        ticks.moveTo(x, 0.0);
        ticks.lineTo(x, -h);
    }
    QTransform t;
    t.translate(origin.x, origin.y);
    t.scale(v.FScale.x, v.FScale.y);
    if (angle != 0.0f)
        t.rotate(angle);
    const TSchemeStrokeDefs& defs = st.scheme.FStrokeDefs;
    sp.setStrokeColor(defs.RulerColor);
    sp.setStrokeThickness(defs.RulerThickness);
    sp.setStrokeDash(TStrokeDash::Solid);
    sp.strokePath(t.map(ticks), 1.0f);
}

// ---- Rulers ----------------------------------------------------------------------------

void paintRuler(QPainter& p, TRulerAxis axis, QSizeF size, const TCanvasState& st, const TOverlayInputs& in) {
    const bool dark = st.scheme.FIsBlackBackgroundMode;
    const double W = size.width(), H = size.height();
    p.fillRect(QRectF(0, 0, W, H), QColor::fromRgba(dark ? kDarkRuler : st.whiteBGColor));
    const TViewTransform& v = st.view;
    if (!usableScale(v) || !(W > 0) || !(H > 0))
        return;
    const bool horizontal = axis == TRulerAxis::Horizontal;
    const double breadth = std::min(W, H);

    TLengthFormatSettings format = in.lengthFormat;
    const bool inch = format.UnitMode == TUnitMode::umIN;
    if (inch)
        format.InchDisplayMode = TInchDisplayMode::idmFraction;
    else
        format.MmDecimalDigits = 1;

    const QPointF marker = st.stickyExists ? toQ(v.realToScreen(st.stickyPoint)) : toQ(st.lastMousePos);
    const TPointF tl = v.screenToRealXY(0.0f, 0.0f);
    const TPointF br = v.screenToRealXY(float(W - 1), float(H - 1));
    const TAlphaColor ink = dark ? kWhite : kBlack;
    const float tick = gridTick(v.FScale.x, in.lengthFormat.UnitMode);
    const int large = largeTickCycle(in.lengthFormat);
    const int small = smallTick(in.lengthFormat);

    TShapePainter sp(p, st);
    sp.setStrokeColor(ink);
    sp.setStrokeThickness(0.75f);
    sp.setStrokeDash(TStrokeDash::Solid);
    sp.setFillColor(ink);

    // Where the labels count from.
    float origin = 0.0f;
    if (!st.clickedPoints.empty()) {
        origin = horizontal ? st.clickedPoints.front().x : st.clickedPoints.front().y;
    } else if (st.selectionCount > 0 && in.selectedBoundary) {
        const TRectF& b = *in.selectedBoundary;
        origin = horizontal ? b.left : b.top;
        const QPointF a = toQ(v.realToScreen(b.topLeft())), c = toQ(v.realToScreen(b.bottomRight()));
        sp.setFillColor(kBlue);
        sp.fillRect(horizontal ? QRectF(QPointF(a.x(), H - 10), QPointF(c.x(), H - 1))
                               : QRectF(QPointF(W - 10, a.y()), QPointF(W - 1, c.y())),
                    0.6f);
        // The labels keep the ruler's ink; on the white ground white labels
        // would vanish.
        sp.setFillColor(ink);
    }
    const float lo = horizontal ? tl.x : tl.y;
    const float hi = horizontal ? br.x : br.y;

    sp.setStrokeColor(kYellow);
    sp.setStrokeThickness(2.0f);
    if (horizontal)
        sp.strokeLine(QPointF(marker.x(), 0), QPointF(marker.x(), H - 1), 1.0f);
    else
        sp.strokeLine(QPointF(0, marker.y()), QPointF(W - 1, marker.y()), 1.0f);
    sp.setStrokeColor(ink);
    sp.setStrokeThickness(0.75f);

    const double cycles = std::trunc(std::trunc((double(origin) - lo) / tick) / large) + 1.0;
    const double first = double(origin) - double(large) * cycles * tick;
    if (tooMany(first, hi, tick))
        return;

    QFont font = p.font();
    font.setPixelSize(15);
    const QFontMetricsF fm(font);
    bool anyLabel = false;
    double lastPos = 0.0, lastWidth = 0.0;
    LineBatch ticks{cosmeticPen(ink, 0.75, Qt::SolidLine), {}};
    struct Label {
        QPointF at;
        QString text;
    };
    std::vector<Label> labels;
    for (int i = 0;; ++i) {
        const double t = first + double(i) * tick;
        if (t > hi)
            break;
        const int k = i % large;
        const TTickLevel level = tickLevel(k, in.lengthFormat);
        const double length = level == TTickLevel::Major ? breadth : level == TTickLevel::Middle ? breadth / 3.0
                                                                                                 : breadth / 5.0;
        const double pos = horizontal ? t * v.FScale.x + v.FOffset.x : t * v.FScale.y + v.FOffset.y;
        ticks.lines.push_back(horizontal ? QLineF(pos, H - 1, pos, H - length) : QLineF(W - 1, pos, W - length, pos));

        QString text = formatLength(t - origin, format, false, false);
        const int dot = text.indexOf(".0");
        if (dot >= 0)
            text.remove(dot, 2);
        const bool wanted = inch ? (small > 0 && k % small == 0) : !text.contains('.');
        // Compared in units of 0.0001 pixel, as positions are kept.
        const bool roomy = !anyLabel || std::llround((pos - lastPos - lastWidth) * 10000.0) > 50000;
        if (wanted && (k == 0 || roomy)) {
            lastWidth = fm.horizontalAdvance(text);
            lastPos = pos;
            anyLabel = true;
            labels.push_back({horizontal ? QPointF(pos, 0) : QPointF(0, pos), text});
        }
    }
    sp.flush();
    drawFadedLines(p, size, {ticks}, 0.4);
    for (const Label& l : labels)
        drawTextAt(sp, l.at, l.text, 15, true, 1.0f, !horizontal);
}

void installOverlayHooks(TPainterHooks& hooks, const TCanvasState& st, const TOverlayInputs& in) {
    hooks.paintGrid = [&st, &in](QPainter& p) { paintGrid(p, st, in); };
    hooks.paintPrintAreas = [&st, &in](QPainter& p) { paintPrintAreas(p, st, in); };
    hooks.drawGroupFrames = [&st, &in](QPainter& p) { drawGroupFrames(p, st, in); };
    hooks.drawMeasureTape = [&st, &in](QPainter& p) { drawMeasureTape(p, st, in); };
    hooks.drawScaleBar = [&st, &in](QPainter& p) { drawScaleBar(p, st, in); };
}
