#include "canvas/drawing_routines.h"

#include "canvas/paint_bounds.h"
#include "geometry/geometry_routines.h"
#include "model/vek_path.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// What a text is laid out from.
struct TextKey {
    QFont font;
    qreal ascent = 0.0;
    QString text;
    bool operator==(const TextKey&) const = default;
};

size_t qHash(const TextKey& k, size_t seed = 0) { return qHashMulti(seed, k.font, k.ascent, k.text); }

struct KeptText {
    qreal advance = 0.0;                    // the text's width as laid out
    std::optional<QPainterPath> outline;    // laid out when first asked for
    std::optional<QStaticText> glyphs;      // the same
};

// Laying outlines out runs the font's hinting program glyph by glyph, which
// cost the rulers half their paint, and measuring a text shapes it again;
// labels come back paint after paint (and a pointer move paints its labels
// more than once), so widths, outlines and placed glyphs are kept: the same
// text in the same font always has the same ones.
KeptText& keptText(const QFont& font, const QString& text, qreal ascent) {
    static QCache<TextKey, KeptText> kept(2000);
    TextKey key{font, ascent, text};
    if (KeptText* found = kept.object(key))
        return *found;
    auto made = std::make_unique<KeptText>();
    made->advance = QFontMetricsF(font).horizontalAdvance(text);
    KeptText* found = made.get();
    kept.insert(std::move(key), made.release());
    return *found;
}

const QPainterPath& outlineOf(KeptText& kept, const QFont& font, const QString& text, qreal ascent) {
    if (!kept.outline) {
        kept.outline.emplace();
        kept.outline->addText(0, ascent, font, text);
    }
    return *kept.outline;
}

const QStaticText& glyphsOf(KeptText& kept, const QFont& font, const QString& text) {
    if (!kept.glyphs) {
        QStaticText& glyphs = kept.glyphs.emplace(text);
        glyphs.setTextFormat(Qt::PlainText);
        glyphs.prepare(QTransform(), font);
    }
    return *kept.glyphs;
}

}  // namespace

QPainterPath textOutline(const QFont& font, const QString& text, qreal ascent) {
    return outlineOf(keptText(font, text, ascent), font, text, ascent);
}

void drawTextAt(TShapePainter& sp, QPointF position, const QString& text, int size, bool centred, float opacity,
                bool vertical) {
    if (text.isEmpty())
        return;
    QPainter& p = sp.painter();
    QFont font = p.font();
    font.setPixelSize(std::max(size, 1));
    p.setFont(font);
    const QFontMetricsF fm(font);
    KeptText& kept = keptText(font, text, fm.ascent());
    const double w = kept.advance;
    const double h = fm.height();
    QRectF box(position, QSizeF(w, h));
    if (centred) {
        if (vertical)
            box.translate(0, -h / 2);
        else
            box.translate(-w / 2, 0);
    }
    if (!vertical) {
        // Centred in its own box, as text filled into a rectangle is: the
        // box is the text's own size. Measuring where a paint will reach
        // needs only the box, not the glyphs.
        if (!TPaintBoundsDevice::takeText(p, box))
            sp.fillText(box.topLeft(), glyphsOf(kept, font, text), opacity);
        return;
    }
    const QPainterPath path = outlineOf(kept, font, text, fm.ascent());  // a later lookup may drop the kept one
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.rotate(-90.0);
    t.translate(-w / 2, -h / 2);
    sp.strokePath(t.map(path), 1.0f);
}

void drawArrowHead(TShapePainter& sp, TPointF tip, TPointF direction, float angleDeg, float length) {
    const TPointF u1 = rotatedUnitVector(direction, angleDeg);
    const TPointF u2 = rotatedUnitVector(direction, -angleDeg);
    const QPointF t = sp.toScreen(tip);
    sp.strokeLine(t, sp.toScreen(tip + u1 * length), 1.0f);
    sp.strokeLine(t, sp.toScreen(tip + u2 * length), 1.0f);
}

namespace {

// The straight piece of the shape's flattened outline through the point
// within 0.01 mm, as its unit direction.
std::optional<TPointF> segmentDirectionAt(const TVek_Path& shape, TPointF point) {
    for (const TRectF& piece : shape.getIntervals(false)) {
        const TPointF a = piece.topLeft(), b = piece.bottomRight();
        const float len = distanceBetween(a, b);
        if (len <= 0.0f)
            continue;
        if (isPointOnSegment(a, b, point, 0.01f * len))
            return unitVector(a, b);
    }
    return std::nullopt;
}

}  // namespace

void drawPathTick(TShapePainter& sp, const TVek_Path& shape, TPointF point, float halfLength) {
    const std::optional<TPointF> dir = segmentDirectionAt(shape, point);
    if (!dir)
        return;
    const TPointF n = rotatedUnitVector(*dir, 90.0f);
    const TCanvasStroke saved = sp.stroke();
    sp.setStrokeColor(0xFFFFA500);
    sp.setStrokeThickness(1.0f);
    sp.strokeLine(sp.toScreen(point + n * halfLength), sp.toScreen(point - n * halfLength), 1.0f);
    sp.setStroke(saved);
}

void drawBezierOffsetSupport(TShapePainter& sp, const TVek_Path& shape, float halfLength, float spacing) {
    drawPathTick(sp, shape, shape.StartPt(), halfLength);
    TPointF last = shape.StartPt();
    for (const TRectF& piece : shape.getIntervals(false)) {
        const TPointF end = piece.bottomRight();
        if (distanceBetween(end, last) >= spacing) {
            drawPathTick(sp, shape, end, halfLength);
            last = end;
        }
    }
    drawPathTick(sp, shape, shape.EndPt(), halfLength);
}

std::pair<QPointF, QPointF> getBezierHandlePoints(TShapePainter& sp, const TVek_Path& shape) {
    const TCanvasState& st = sp.state();
    const QPointF pointer(st.lastMousePos.x, st.lastMousePos.y);
    QPointF h1 = sp.toScreen(shape.BezierCp1()), h2 = sp.toScreen(shape.BezierCp2());
    const bool dragged = st.bezierDrag.editing && st.bezierDrag.shapeId == shape.ID() && st.mouseDown;
    if (!dragged)
        return {h1, h2};
    TPointF anchor;
    if (st.bezierDrag.isCP1) {
        h1 = pointer;
        anchor = shape.StartPt();
    } else {
        h2 = pointer;
        anchor = shape.EndPt();
    }
    if (st.shiftHeld) {
        if (const TVek_Path* n = st.layers->findJoinedNeighbour(shape, anchor)) {
            const TPointF m = screenToRealSnapped(st, st.lastMousePos);
            const TPointF mirrored = anchor + (anchor - m);
            TVek_Path preview = n->createCopy();
            preview.setColor(st.scheme.FColor_Centerline);
            preview.setDash(TStrokeDash::Dot);
            preview.updateId(-1);
            const bool startsAtAnchor = isSamePoint(n->StartPt(), anchor);
            preview.drawBezierPath(n->StartPt(), startsAtAnchor ? mirrored : n->BezierCp1(),
                                   startsAtAnchor ? n->BezierCp2() : mirrored, n->EndPt());
            const TCanvasStroke saved = sp.stroke();
            sp.setStroke({preview.Color(), preview.Thickness(), preview.Dash(), saved.fill});
            sp.paintBezier(preview, true);
            sp.setStroke(saved);
        }
    }
    return {h1, h2};
}

void drawConnectionRoute(TShapePainter& sp, const std::vector<TVek_Path>& pieces) {
    const TSchemeStrokeDefs& defs = sp.state().scheme.FStrokeDefs;
    for (const TVek_Path& piece : pieces) {
        sp.setStrokeColor(defs.RulerPathColor);
        sp.setFillColor(defs.RulerPathColor);
        sp.setStrokeThickness(defs.SelectionThickness);
        sp.strokePath(sp.screenPath(piece), 1.0f);
    }
}
