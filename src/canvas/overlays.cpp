#include "canvas/overlays.h"

#include "canvas/canvas_texts.h"
#include "canvas/colour_scheme.h"
#include "canvas/drawing_routines.h"
#include "canvas/paint_bounds.h"
#include "canvas/shape_painter.h"
#include "model/draw_pallet.h"
#include "model/groups.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "stitching/path_connection.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <QLineF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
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
    if (const QString t = st.layers->translate(key); !t.isEmpty())
        return t;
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

// A layer of that size, its memory kept from paint to paint: a fresh canvas-
// sized image costs more in page faults than the lines drawn into it. One per
// size in use (grid, horizontal and vertical ruler), the newest first.
QImage& scratchLayer(QSize size) {
    static std::vector<QImage> layers;
    auto it = std::find_if(layers.begin(), layers.end(), [&](const QImage& l) { return l.size() == size; });
    if (it == layers.end()) {
        if (layers.size() >= 4)
            layers.pop_back();
        layers.insert(layers.begin(), QImage(size, QImage::Format_ARGB32_Premultiplied));
        return layers.front();
    }
    return *it;
}

void drawFadedLines(QPainter& p, QSizeF area, const std::vector<LineBatch>& batches, double opacity) {
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize layerSize(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr)));
    if (layerSize.isEmpty() || layerSize.width() > 32768 || layerSize.height() > 32768)
        return;
    QImage& layer = scratchLayer(layerSize);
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

// The grid over the plain ground, where the faded ink is a plain colour:
// lines one pixel wide on whole pixels, the thinner styles fainter, minor
// lines dashed 4 on, 2 off. A vertical line is the same in every row (or
// every dashed row), so the rows are copied from two prepared ones and the
// horizontal lines written over them; the layer is then laid over the
// painter in one go. Antialiased lines cost as much as the whole frame of
// shapes. False, having drawn nothing, where the painter is not on plain
// pixels (a transform or a device pixel ratio of its own).
bool paintPlainGrid(QPainter& p, QSizeF area, const std::vector<LineBatch>& batches, TAlphaColor ground,
                    TAlphaColor ink) {
    const QPaintDevice* device = p.device();
    if (!device || device->devicePixelRatioF() != 1.0 || !p.transform().isIdentity())
        return false;
    const QSize size(int(std::ceil(area.width())), int(std::ceil(area.height())));
    if (size.isEmpty() || size.width() > 32768 || size.height() > 32768)
        return false;
    // Strength per batch (TTickLevel order): the colour a line of that
    // style leaves, 0.4 of the ink over the ground, scaled by its thickness.
    static constexpr std::array<double, 3> kCoverage{1.0, 0.75, 0.5};
    std::array<QRgb, 3> colour{};
    for (std::size_t b = 0; b < 3; ++b) {
        const double f = 0.4 * kCoverage[b];
        const auto mix = [f](int g, int i) { return int(std::lround(g + f * (i - g))); };
        colour[b] = qRgb(mix(qRed(ground), qRed(ink)), mix(qGreen(ground), qGreen(ink)),
                         mix(qBlue(ground), qBlue(ink)));
    }
    const auto rank = [&](QRgb c) -> int {  // 3 for the strongest style, 0 for none
        for (int b = 0; b < 3; ++b)
            if (c == colour[std::size_t(b)])
                return 3 - b;
        return 0;
    };
    const auto put = [&](QRgb& px, std::size_t b) {
        if (rank(px) < 3 - int(b))
            px = colour[b];
    };
    const bool dashedBatch[3] = {false, false, true};

    const int W = size.width(), H = size.height();
    std::vector<QRgb> solidRow(std::size_t(W), 0), dashedRow(std::size_t(W), 0);
    std::vector<std::pair<int, std::size_t>> rows;  // horizontal lines: row, batch
    for (std::size_t b = 0; b < batches.size() && b < 3; ++b)
        for (const QLineF& l : batches[b].lines) {
            if (l.x1() == l.x2()) {
                const double c = std::floor(l.x1());
                if (c < 0 || c >= W)
                    continue;
                put(dashedRow[std::size_t(c)], b);
                if (!dashedBatch[b])
                    put(solidRow[std::size_t(c)], b);
            } else {
                const double r = std::floor(l.y1());
                if (r >= 0 && r < H)
                    rows.emplace_back(int(r), b);
            }
        }
    constexpr int kDashPeriod = 6, kDashOn = 4;
    // Over a plain image of the same size the lines go straight into its
    // pixels: the layer would only be laid over it, opaque where a line is
    // and clear elsewhere.
    QPaintDevice* target = p.device();
    QImage* image = target->devType() == QInternal::Image ? static_cast<QImage*>(target) : nullptr;
    if (image && image->isDetached() && image->width() == W && image->height() == H && !p.hasClipping() &&
        (image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB32)) {
        // Only the columns a vertical line crosses are touched.
        std::vector<std::pair<int, QRgb>> solidCols, dashedCols;
        for (int x = 0; x < W; ++x) {
            if (solidRow[std::size_t(x)] != 0)
                solidCols.emplace_back(x, solidRow[std::size_t(x)]);
            if (dashedRow[std::size_t(x)] != 0)
                dashedCols.emplace_back(x, dashedRow[std::size_t(x)]);
        }
        for (int y = 0; y < H; ++y) {
            auto* out = reinterpret_cast<QRgb*>(image->scanLine(y));
            for (const auto& [x, c] : y % kDashPeriod < kDashOn ? dashedCols : solidCols)
                out[x] = c;
        }
        for (const auto& [y, b] : rows) {
            auto* out = reinterpret_cast<QRgb*>(image->scanLine(y));
            for (int x = 0; x < W; ++x)
                if (!dashedBatch[b] || x % kDashPeriod < kDashOn)
                    put(out[x], b);
        }
        return true;
    }
    QImage& layer = scratchLayer(size);
    layer.setDevicePixelRatio(1.0);
    for (int y = 0; y < H; ++y)
        std::memcpy(layer.scanLine(y), (y % kDashPeriod < kDashOn ? dashedRow : solidRow).data(),
                    std::size_t(W) * sizeof(QRgb));
    for (const auto& [y, b] : rows) {
        QRgb* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < W; ++x)
            if (!dashedBatch[b] || x % kDashPeriod < kDashOn)
                put(line[x], b);
    }
    p.save();
    p.setOpacity(1.0);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(QPointF(0, 0), layer);
    p.restore();
    return true;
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
    const TAlphaColor ground = canvasClearColour(false, st.scheme.FIsBlackBackgroundMode, st.whiteBGColor);
    if (!(st.hasBackdrops && st.showBackdrops) && (ground >> 24) == 0xFF &&
        paintPlainGrid(p, QSizeF(w, h), batches, ground, ink))
        return;
    drawFadedLines(p, QSizeF(w, h), batches, 0.4);
}

// ---- Print-area frames ------------------------------------------------------------------

void paintPrintAreas(QPainter& p, const TCanvasState& st, const TOverlayInputs& in) {
    if (!st.isPrintAreaAvailable || st.printOrPreview() || !st.document || !in.printPagesKnown)
        return;
    const int pages = int(st.document->printPages().size());
    {
        TShapePainter sp(p, st);
        sp.setStrokeColor(kBlue);
        sp.setStrokeThickness(1.0f);
        sp.setStrokeDash(TStrokeDash::DashDotDot);
        for (int i = 0; i < pages; ++i) {
            const TRectF r = st.layers->printPageRect(i);
            sp.strokeRect(QRectF(toQ(st.view.realToScreen(r.topLeft())), toQ(st.view.realToScreen(r.bottomRight()))),
                          0.9f);
        }
    }
    if (in.tilePrint)
        for (int i = 0; i < pages; ++i) {
            p.save();
            st.layers->drawPrintCornerMarks(p, in.calibrationScale, i);
            p.restore();
        }
}

// ---- Group frames ------------------------------------------------------------------------

void drawGroupFrames(QPainter& p, const TCanvasState& st, const TOverlayInputs& in) {
    if (!st.document || !st.selection)
        return;
    const std::vector<int> groups = getSelectedGroupIDs(*st.document, *st.selection);
    if (groups.empty())
        return;
    TShapePainter sp(p, st);
    sp.setStrokeColor(kWhite);
    sp.setStrokeThickness(1.0f);
    sp.setStrokeDash(TStrokeDash::Dot);
    // All the groups' rectangles in one walk of the drawing: an import
    // selects as many groups as it made shapes.
    const std::vector<TRectF> boxes = in.groupBoundaries ? in.groupBoundaries->getGroupBoundaries(*st.document, groups)
                                                         : getBoundariesOfGroups(*st.document, groups);
    for (const TRectF& b : boxes) {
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

namespace {

// The scale bar's label changes with the view only, yet every paint and
// every measure of the canvas places the bar, and would shape the label to
// draw it. So its font (the base font at 15 pixels), width and line height
// are kept while the text and the base font stay, and it is laid out as
// QPainter::drawText lays out one left-aligned line, once for as long as
// the text, the font, the resolution and the direction stay. The canvas
// paints on the GUI thread only; the kept texts live as long as the process,
// so no font is released after the application has let its fonts go.
struct TScaleBarLabelSize {
    QString label;
    QFont base;
    QFont font;
    qreal width = 0.0;
    qreal height = 0.0;
};

const TScaleBarLabelSize& scaleBarLabelSize(const QString& label, const QFont& base) {
    static TScaleBarLabelSize& cached = *new TScaleBarLabelSize;
    if (cached.label != label || !(cached.base == base) || cached.label.isNull()) {
        cached.label = label;
        cached.base = base;
        cached.font = base;
        cached.font.setPixelSize(15);
        const QFontMetricsF fm(cached.font);
        cached.width = fm.horizontalAdvance(label);
        cached.height = fm.height();
    }
    return cached;
}

struct TScaleBarText {
    QString label;
    QFont font;
    int dpiX = 0, dpiY = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    qreal height = 0.0;  // of the line
    std::unique_ptr<QTextLayout> layout;
};

const TScaleBarText& scaleBarText(const QPainter& p, const QString& label) {
    static TScaleBarText& cached = *new TScaleBarText;
    const QPaintDevice* device = p.device();
    const int dpiX = device ? device->logicalDpiX() : 0, dpiY = device ? device->logicalDpiY() : 0;
    if (cached.layout && cached.label == label && cached.font == p.font() && cached.dpiX == dpiX &&
        cached.dpiY == dpiY && cached.direction == p.layoutDirection())
        return cached;
    cached.label = label;
    cached.font = p.font();
    cached.dpiX = dpiX;
    cached.dpiY = dpiY;
    cached.direction = p.layoutDirection();
    // One line: breaks and tabs become spaces, as drawText makes them.
    QString text = label;
    for (QChar& c : text)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    cached.layout = std::make_unique<QTextLayout>(text, cached.font, const_cast<QPaintDevice*>(device));
    QTextOption option;
    option.setTextDirection(cached.direction);
    option.setAlignment(Qt::AlignLeft);
    cached.layout->setTextOption(option);
    cached.layout->setCacheEnabled(true);
    cached.layout->beginLayout();
    QTextLine line = cached.layout->createLine();
    cached.height = 0.0;
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0.0, 0.0));
        // Unrounded, as drawText centres it (QTextLine::height rounds up).
        cached.height = line.ascent() + line.descent();
    }
    cached.layout->endLayout();
    return cached;
}

}  // namespace

void drawScaleBarLabel(QPainter& p, const QRectF& at, const QString& label) {
    if (label.isEmpty())
        return;
    // Measuring needs only the line's box, which at is: laying the label
    // out for a measuring device would also drop the kept layout.
    if (TPaintBoundsDevice::takeText(p, at))
        return;
    const TScaleBarText& text = scaleBarText(p, label);
    // Centred on the rectangle's height, as Qt::AlignVCenter places a line.
    text.layout->draw(&p, QPointF(at.x(), at.y() + (at.height() - text.height) / 2));
}

TScaleBarLayout scaleBarLayout(const TScaleBar& bar, const QFont& base, double top) {
    const TScaleBarLabelSize& size = scaleBarLabelSize(bar.label, base);
    TScaleBarLayout out;
    out.font = size.font;
    out.label = bar.label;
    const QPointF O(10, 10 + top);
    const QPointF E = O + QPointF(bar.lengthPx, 0);
    out.bar = QRectF(QPointF(O.x(), O.y() - 5), QPointF(E.x(), O.y() + 5));
    // The label stands under the bar's end ticks, centred on the bar, and
    // starts no further left than the bar when it is the longer.
    const double w = size.width, h = size.height;
    const double left = std::max(O.x(), (O.x() + E.x() - w) / 2);
    out.text = QRectF(left, out.bar.bottom() + 2, w, h);
    out.backing = out.bar.adjusted(-3, -2, 3, 0).united(out.text.adjusted(-3, 0, 3, 2));
    return out;
}

std::optional<TScaleBarLayout> scaleBarOnCanvas(const TCanvasState& st, const TLengthFormatSettings& format,
                                                const QFont& base) {
    const std::optional<TScaleBar> bar = scaleBarFor(st, format);
    if (!bar)
        return std::nullopt;
    const double texts = canvasTextsBottom(layoutCanvasTexts(st, base));
    // Whole pixels, so the bar's line stays crisp.
    return scaleBarLayout(*bar, base, texts > 0.0 ? std::ceil(texts + 3.0) : 0.0);
}

namespace {

// How the scale bar is drawn, besides where.
struct TScaleBarInk {
    TAlphaColor colour = 0;  // of the bar and the label
    TAlphaColor ground = 0;  // of the half-clear backing
    float thickness = 1.0f;
    TStrokeDash dash = TStrokeDash::Solid;
    bool operator==(const TScaleBarInk&) const = default;
};

void paintScaleBar(QPainter& p, const TCanvasState& st, const TScaleBarLayout& layout, const TScaleBarInk& ink) {
    const QPointF O(layout.bar.left(), layout.bar.center().y());
    const QPointF E(layout.bar.right(), layout.bar.center().y());
    TShapePainter sp(p, st);
    sp.setStrokeColor(ink.colour);
    sp.setStrokeThickness(ink.thickness);
    sp.setStrokeDash(ink.dash);
    sp.setFillColor(ink.ground);
    sp.fillRect(layout.backing, 0.5f);
    sp.setFillColor(ink.colour);
    sp.strokeLine(QPointF(O.x(), layout.bar.bottom()), QPointF(O.x(), layout.bar.top()), 1.0f);
    sp.strokeLine(QPointF(E.x(), layout.bar.bottom()), QPointF(E.x(), layout.bar.top()), 1.0f);
    sp.strokeLine(O, E, 1.0f);
    sp.flush();
    p.save();
    p.setFont(layout.font);
    p.setOpacity(1.0);
    p.setPen(QColor::fromRgba(ink.colour));
    drawScaleBarLabel(p, layout.text, layout.label);
    p.restore();
}

// The scale bar changes with the view, the units, the language and the
// colours only, yet it is drawn on every paint of the canvas. So it is kept
// as an image of the last bar drawn, with all it was drawn from, and copied
// while that stays; like the label's layout it lives on the GUI thread as
// long as the process.
struct TScaleBarPicture {
    QRectF bar, text, backing;
    QString label;
    QFont font;
    TScaleBarInk ink;
    qreal dpr = 0.0;
    int hints = 0;
    QRect area;  // canvas pixels the image covers
    QImage image;
    int paints = 0;
};

TScaleBarPicture& scaleBarPicture() {
    static TScaleBarPicture& kept = *new TScaleBarPicture;
    return kept;
}

}  // namespace

int scaleBarImagePaints() { return scaleBarPicture().paints; }

void drawScaleBar(QPainter& p, const TCanvasState& st, const TOverlayInputs& in) {
    const std::optional<TScaleBarLayout> placed = scaleBarOnCanvas(st, in.lengthFormat, p.font());
    if (!placed)
        return;
    const TScaleBarLayout& layout = *placed;
    const TDrawPallet* entry = tapeEntry(st);
    TScaleBarInk ink;
    ink.colour = entry ? entry->GetColor() : contrastColour(st);
    ink.ground = st.scheme.FIsBlackBackgroundMode ? kBlack : kWhite;
    ink.thickness = entry ? entry->FThickness : 1.0f;
    ink.dash = entry ? entry->FDash : TStrokeDash::Solid;
    const QPaintDevice* device = p.device();
    // A painter of its own transform (a print, a preview) draws it afresh.
    if (!device || !p.transform().isIdentity() || !std::isfinite(ink.thickness)) {
        paintScaleBar(p, st, layout, ink);
        return;
    }
    TScaleBarPicture& kept = scaleBarPicture();
    const qreal dpr = device->devicePixelRatioF();
    const int hints = int(p.renderHints());
    if (kept.image.isNull() || kept.bar != layout.bar || kept.text != layout.text || kept.backing != layout.backing ||
        kept.label != layout.label || !(kept.font == layout.font) || !(kept.ink == ink) || kept.dpr != dpr ||
        kept.hints != hints) {
        // The backing holds the bar and the label; the pen and its
        // smoothing reach a little past it.
        const double reach = std::ceil(std::max(double(ink.thickness), 1.0)) + 2.0;
        const QRect area = layout.backing.united(layout.bar).adjusted(-reach, -reach, reach, reach).toAlignedRect();
        QImage image(QSize(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr))),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        {
            QPainter ip(&image);
            ip.setRenderHints(QPainter::RenderHints(hints));
            ip.setFont(p.font());
            ip.translate(-area.topLeft());
            paintScaleBar(ip, st, layout, ink);
        }
        kept.bar = layout.bar;
        kept.text = layout.text;
        kept.backing = layout.backing;
        kept.label = layout.label;
        kept.font = layout.font;
        kept.ink = ink;
        kept.dpr = dpr;
        kept.hints = hints;
        kept.area = area;
        kept.image = std::move(image);
        ++kept.paints;
    }
    p.save();
    p.setOpacity(1.0);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(kept.area.topLeft(), kept.image);
    p.restore();
}

// ---- Measuring tape -----------------------------------------------------------------------

float tapeLength(float measuredMm) {
    if (!(measuredMm >= 150.0f))
        return 150.0f;
    return float(int(measuredMm / 10.0f + 1.0f)) * 10.0f;
}

QRectF tapeReadingBox(QPointF at, const QFont& base, const QString& reading, const QString& total) {
    QFont font = base;
    font.setPixelSize(30);
    const QFontMetricsF fm(font);
    QRectF box(at, QSizeF(fm.horizontalAdvance(reading), fm.height()));
    if (!total.isEmpty()) {
        font.setPixelSize(25);
        const QFontMetricsF fm2(font);
        box = box.united(QRectF(at + QPointF(0, 40), QSizeF(fm2.horizontalAdvance(total), fm2.height())));
    }
    return box;
}

QPointF tapeReadingPosition(const TCanvasState& st, const TOverlayInputs& in, const QFont& base,
                            const QString& reading, const QString& total) {
    const QSizeF size = tapeReadingBox({0, 0}, base, reading, total).size();
    const QPointF m = toQ(st.lastMousePos);
    // Right of the pointer and level with it first, then left of it, then
    // above and below, so the reading stays near what it measures.
    const double left = m.x() - 20 - size.width(), above = m.y() - 20 - size.height();
    const std::vector<QPointF> candidates{{m.x() + 20, m.y()}, {left, m.y()}, {m.x() + 20, above},
                                          {left, above}, {m.x() + 20, m.y() + 20}, {left, m.y() + 20}};
    std::vector<QRectF> blocked = st.coveredAreas;
    if (!st.printing())
        if (const std::optional<TScaleBarLayout> bar = scaleBarOnCanvas(st, in.lengthFormat, base))
            blocked.push_back(bar->backing);
    for (const TCanvasTextBox& t : layoutCanvasTexts(st, base))
        blocked.push_back(t.ground.isEmpty() ? t.textRect : t.ground);
    return placeClear(size, candidates, QRectF(QPointF(0, 0), st.canvasSize), blocked);
}

void drawMeasureTape(QPainter& p, const TCanvasState& st, const TOverlayInputs& in) {
    const TViewTransform& v = st.view;
    if (!usableScale(v))
        return;
    const TDrawPallet* entry = tapeEntry(st);
    const TAlphaColor colour = entry ? entry->GetColor() : contrastColour(st);
    const TPointF start = in.rulerRealSt;
    const TPointF snapped = screenToRealSnapped(st, st.lastMousePos);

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
        const QString reading = formatLength(len, in.lengthFormat, true, false);
        const TTapeRoute route = st.layers->findTapeRoute(start, end);
        const QString total = route.hasEndVertex ? "(" + translated(st, "TotalLen", "Total Len=") +
                                                       formatLength(route.minDist, in.lengthFormat, true, false) + ")"
                                                 : QString();
        const QPointF at = tapeReadingPosition(st, in, p.font(), reading, total);
        drawTextAt(sp, at, reading, 30, false, 1.0f, false);
        if (!total.isEmpty())
            drawTextAt(sp, at + QPointF(0, 40), total, 25, false, 1.0f, false);
        if (route.reachesEnd)
            drawConnectionRoute(sp, route.pieces);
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

namespace {

constexpr int kRulerFontSize = 15;
// Labels closer than this to their neighbour are not written.
constexpr double kLabelGap = 5.0;

// The labels' length format: fractions in inches, one decimal in millimetres
// (so half-millimetre ticks are told apart from whole ones and left bare).
TLengthFormatSettings rulerFormat(const TLengthFormatSettings& options) {
    TLengthFormatSettings format = options;
    if (format.UnitMode == TUnitMode::umIN)
        format.InchDisplayMode = TInchDisplayMode::idmFraction;
    else
        format.MmDecimalDigits = 1;
    return format;
}

// Where the labels count from along the ruler: the first clicked point, else
// the selection's edge, else the model origin.
float rulerOrigin(TRulerAxis axis, const TCanvasState& st, const TOverlayInputs& in) {
    const bool horizontal = axis == TRulerAxis::Horizontal;
    if (!st.clickedPoints.empty())
        return horizontal ? st.clickedPoints.front().x : st.clickedPoints.front().y;
    if (st.selectionCount > 0 && in.selectedBoundary)
        return horizontal ? in.selectedBoundary->left : in.selectedBoundary->top;
    return 0.0f;
}

QString rulerLabelText(double value, const TLengthFormatSettings& format) {
    QString text = formatLength(value, format, false, false);
    const int dot = text.indexOf(QLatin1String(".0"));
    if (dot >= 0)
        text.remove(dot, 2);
    return text;
}

// Whether the tick i steps from the origin may carry a label: whole
// millimetres only, in inches every SmallTickInterval-th tick of the cycle.
bool labelWanted(long long i, float tick, int cycle, const TLengthFormatSettings& format) {
    if (format.UnitMode == TUnitMode::umIN) {
        const long long k = ((i % cycle) + cycle) % cycle;
        return format.SmallTickInterval > 0 ? k % format.SmallTickInterval == 0 : k == 0;
    }
    const double mm = double(i) * tick;
    return std::abs(mm - std::round(mm)) < 1e-3;
}

// The label spacings to try, in ticks, smallest first. Those below the tick
// cycle divide it and those above are whole cycles (1, 2, 5, 10 ... of them;
// 1, 2, 4, 8 ... in inches), so the major ticks are labelled whenever any
// tick between them is. Each spacing labels only ticks that may carry one.
std::vector<long long> labelSpacings(float tick, int cycle, const TLengthFormatSettings& format) {
    const auto allWanted = [&](long long s) {
        for (long long j = 1; j <= cycle; ++j)
            if (!labelWanted(j * s, tick, cycle, format))
                return false;
        return true;
    };
    std::vector<long long> spacings;
    for (long long d = 1; d < cycle; ++d)
        if (cycle % d == 0 && allWanted(d))
            spacings.push_back(d);
    const bool inch = format.UnitMode == TUnitMode::umIN;
    static constexpr std::array<int, 3> kDecade{1, 2, 5};
    for (long long scale = 1; scale <= 1'000'000'000LL; scale *= inch ? 2 : 10)
        for (int f : kDecade) {
            if (inch && f != 1)
                continue;
            const long long s = scale * f * cycle;
            if (allWanted(s))
                spacings.push_back(s);
        }
    return spacings;
}

// The label font: the ruler font, smaller where the ruler is too narrow for it.
QFont rulerFont(const QFont& base, double breadth) {
    QFont font = base;
    for (int size = kRulerFontSize; size >= 6; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).height() <= breadth)
            break;
    }
    return font;
}

}  // namespace

TRulerLabels rulerLabels(TRulerAxis axis, QSizeF size, const TCanvasState& st, const TOverlayInputs& in,
                         const QFont& base) {
    TRulerLabels out;
    const double W = size.width(), H = size.height();
    const TViewTransform& v = st.view;
    out.font = rulerFont(base, std::min(W, H));
    if (!usableScale(v) || !(W > 0) || !(H > 0))
        return out;
    const bool horizontal = axis == TRulerAxis::Horizontal;
    const double length = horizontal ? W : H;
    const double scale = horizontal ? v.FScale.x : v.FScale.y;
    const double offset = horizontal ? v.FOffset.x : v.FOffset.y;
    const TLengthFormatSettings format = rulerFormat(in.lengthFormat);
    const float tick = gridTick(v.FScale.x, in.lengthFormat.UnitMode);
    // A cycle longer than any ruler shows only stands for broken options.
    const int cycle = std::min(largeTickCycle(in.lengthFormat), 1000);
    const double origin = rulerOrigin(axis, st, in);
    const QFontMetricsF fm(out.font);
    const double h = fm.height();
    const QRectF ruler(0, 0, W, H);

    for (long long spacing : labelSpacings(tick, cycle, in.lengthFormat)) {
        const double stepMm = double(spacing) * tick;
        const double stepPx = stepMm * scale;
        // The model range the ruler shows, as label numbers from the origin.
        const double from = std::ceil(((0.0 - offset) / scale - origin) / stepMm);
        const double to = std::floor(((length - offset) / scale - origin) / stepMm);
        if (!std::isfinite(from) || !std::isfinite(to) || to - from > length / 4.0)
            continue;  // closer than any label could stand
        std::vector<TRulerLabel> labels;
        bool crowded = false;
        for (double j = from; j <= to && !crowded; ++j) {
            const double value = j * stepMm + 0.0;  // + 0.0: no "-0"
            const double pos = (origin + value) * scale + offset;
            TRulerLabel label;
            label.value = value;
            label.text = rulerLabelText(value, format);
            const double w = fm.horizontalAdvance(label.text);
            label.box = horizontal ? QRectF(pos - w / 2, 0, w, h) : QRectF(0, pos - w / 2, h, w);
            if (!labels.empty()) {
                const QRectF& prev = labels.back().box;
                const double gap = horizontal ? label.box.left() - prev.right() : label.box.top() - prev.bottom();
                crowded = gap < kLabelGap;
            }
            labels.push_back(std::move(label));
        }
        // A single label (or none) is never crowded; a wider spacing is
        // tried while neighbours would stand closer than the gap. The
        // widest label of the view sets the spacing for all, so the
        // labels stand evenly on both sides of the origin.
        if (crowded && stepPx < 2.0 * length)
            continue;
        if (crowded)
            labels.clear();
        for (TRulerLabel& l : labels)
            if (ruler.contains(l.box))
                out.labels.push_back(std::move(l));
        break;
    }
    return out;
}

void paintRuler(QPainter& p, TRulerAxis axis, QSizeF size, const TCanvasState& st, const TOverlayInputs& in,
                unsigned parts) {
    const bool dark = st.scheme.FIsBlackBackgroundMode;
    const double W = size.width(), H = size.height();
    if (parts & ruler_part::Ground)
        p.fillRect(QRectF(0, 0, W, H), QColor::fromRgba(dark ? kDarkRuler : st.whiteBGColor));
    const TViewTransform& v = st.view;
    if (!usableScale(v) || !(W > 0) || !(H > 0))
        return;
    const bool horizontal = axis == TRulerAxis::Horizontal;
    const double breadth = std::min(W, H);

    const QPointF marker = st.stickyExists ? toQ(v.realToScreen(st.stickyPoint)) : toQ(st.lastMousePos);
    const TPointF tl = v.screenToRealXY(0.0f, 0.0f);
    const TPointF br = v.screenToRealXY(float(W - 1), float(H - 1));
    const TAlphaColor ink = dark ? kWhite : kBlack;
    const float tick = gridTick(v.FScale.x, in.lengthFormat.UnitMode);
    const int large = largeTickCycle(in.lengthFormat);

    TShapePainter sp(p, st);
    sp.setStrokeColor(ink);
    sp.setStrokeThickness(0.75f);
    sp.setStrokeDash(TStrokeDash::Solid);
    sp.setFillColor(ink);

    const float origin = rulerOrigin(axis, st, in);
    if (st.clickedPoints.empty() && st.selectionCount > 0 && in.selectedBoundary) {
        const TRectF& b = *in.selectedBoundary;
        const QPointF a = toQ(v.realToScreen(b.topLeft())), c = toQ(v.realToScreen(b.bottomRight()));
        sp.setFillColor(kBlue);
        if (parts & ruler_part::Ground)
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
    if ((parts & ruler_part::Marker) && horizontal)
        sp.strokeLine(QPointF(marker.x(), 0), QPointF(marker.x(), H - 1), 1.0f);
    else if (parts & ruler_part::Marker)
        sp.strokeLine(QPointF(0, marker.y()), QPointF(W - 1, marker.y()), 1.0f);
    sp.setStrokeColor(ink);
    sp.setStrokeThickness(0.75f);
    if (!(parts & ruler_part::Scale))
        return;

    const double cycles = std::trunc(std::trunc((double(origin) - lo) / tick) / large) + 1.0;
    const double first = double(origin) - double(large) * cycles * tick;
    if (tooMany(first, hi, tick))
        return;

    LineBatch ticks{cosmeticPen(ink, 0.75, Qt::SolidLine), {}};
    for (int i = 0;; ++i) {
        const double t = first + double(i) * tick;
        if (t > hi)
            break;
        const TTickLevel level = tickLevel(i % large, in.lengthFormat);
        const double length = level == TTickLevel::Major ? breadth : level == TTickLevel::Middle ? breadth / 3.0
                                                                                                 : breadth / 5.0;
        const double pos = horizontal ? t * v.FScale.x + v.FOffset.x : t * v.FScale.y + v.FOffset.y;
        ticks.lines.push_back(horizontal ? QLineF(pos, H - 1, pos, H - length) : QLineF(W - 1, pos, W - length, pos));
    }
    sp.flush();
    drawFadedLines(p, size, {ticks}, 0.4);

    // Labels fill their boxes: along the horizontal ruler as read, up the
    // vertical one, their tops at the ruler's outer edge. Their outlines are
    // filled antialiased whatever the painter was given: aliased filling
    // drops every stroke thinner than a pixel that misses the pixel centres,
    // such as the bar of a "4" in the thin Japanese face.
    const TRulerLabels labels = rulerLabels(axis, size, st, in, p.font());
    const QFontMetricsF fm(labels.font);
    sp.flush();
    const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const TRulerLabel& l : labels.labels) {
        const QPainterPath path = textOutline(labels.font, l.text, fm.ascent());
        QTransform t;
        if (horizontal) {
            t.translate(l.box.left(), l.box.top());
        } else {
            t.translate(l.box.left(), l.box.bottom());
            t.rotate(-90.0);
        }
        sp.fillPath(t.map(path), 1.0f);
    }
    p.setRenderHint(QPainter::Antialiasing, antialiased);
}

TTapeRoute findTapeRoute(const TShapeList& shapes, const TIntersections& intersections, TPointF start, TPointF end) {
    TTapeRoute route;
    TVertexNetwork network(shapes, intersections);
    route.hasEndVertex = network.dpConnect(start, end);
    if (!route.hasEndVertex)
        return route;
    route.minDist = network.endVertex()->FMinDist;
    const TRouteVertex* at = network.GetVertex(end);
    route.reachesEnd = at != nullptr;
    for (const TJointInfo* edge : network.routeTo(at))
        route.pieces.push_back(edge->getActualPath());
    return route;
}

// Defined here, where a tape route is a complete type.
TTapeRoute TCanvasLayers::findTapeRoute(TPointF, TPointF) const { return {}; }
const TCanvasLayers TCanvasLayers::none{};
