// What the drawing tools' next click makes, drawn live: the line, rectangle,
// ellipse, arc or Bézier polygon from the points taken so far to the
// pointer, with their lengths, radius and sizes. They run the very routines
// of the click steps (constraints, fixed sizes, arc construction).
#include "tools/drawing_tools.h"

#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "tools/arc_tool.h"
#include "tools/editor_core.h"
#include "tools/ellipse_tool.h"
#include "tools/line_tool.h"
#include "tools/tool_preview.h"

#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace {

constexpr int kLabelSize = 20;
constexpr TShiftState kShiftBit = 1;

bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

class TShapePreview {
public:
    TShapePreview(const TEditorCore& core, TToolPreviewCanvas& canvas)
        : FCore(core), FCanvas(canvas), FOptions(core.toolOptions().get<TDrawingOptions>()),
          FPoints(core.pointer().Clicked_Points.cbegin(), core.pointer().Clicked_Points.cend()),
          FPointer(canvas.pointer()) {}

    bool empty() const { return FPoints.empty(); }

    // The drawing colour, dotted, 1.5 times the current thickness.
    void start() {
        FCanvas.setPen({FCanvas.colour(TPreviewColour::Drawing), thick(), TStrokeDash::Dot, FCanvas.pen().fill});
    }

    // The line tool's end under Shift or the horizontal option and the fixed
    // angle and length; the relative angle is marked by a 3 mm arc.
    TPointF linePoint() {
        const TPointF c0 = FPoints.front();
        const TShiftState shift = FCanvas.shiftHeld() ? kShiftBit : 0;
        const TConstrainedLineEnd end = lineToolEnd(FCore, FOptions, c0, FPointer, shift);
        if (end.direction.relative) {
            const TPointF a = c0 + end.direction.dir * 3.0f;
            const TPointF b = c0 + end.direction.baseDir * 3.0f;
            arc(c0, 3.0f, a, b, calcSignedAngle(c0, a, b, false, 0.0f));
        }
        return end.endPt;
    }

    // From the pointer back through the points taken: the first piece in the
    // drawing colour, the later ones and every length in the label colour.
    void polyline(TPointF p) {
        QPointF s1 = screen(p);
        TPointF prev = p;
        for (int i = int(FPoints.size()) - 1; i >= 0; --i) {
            const TPointF ci = FPoints[std::size_t(i)];
            const QPointF s2 = screen(ci);
            line(s1, s2);
            labelPen();
            label(s1 + QPointF(20, 0), FCanvas.length(distanceBetween(prev, ci)), false);
            s1 = s2;
            prev = ci;
        }
    }

    // Each size written twice: the width above and below, the height on
    // both sides.
    void rectangle() {
        const TPointF c0 = FPoints.front();
        const TPointF p = applyRectFixedSize(FOptions, std::span<const TPointF>(&c0, 1), FPointer);
        const QPointF s1 = screen(p), s2 = screen(c0);
        if (!finite(s1) || !finite(s2))
            return;
        FCanvas.rect(QRectF(s1, s2), 1.0f);
        labelPen();
        const QString width = FCanvas.length(std::fabs(p.x - c0.x));
        const QString height = FCanvas.length(std::fabs(p.y - c0.y));
        const double midX = (s1.x() + s2.x()) / 2.0, midY = (s1.y() + s2.y()) / 2.0;
        label({midX, s1.y()}, width, true);
        label({midX, s2.y()}, width, true);
        label({s1.x(), midY}, height, false);
        label({s2.x(), midY}, height, false);
    }

    void ellipse() {
        const TPointF c0 = FPoints.front();
        const TShiftState shift = FCanvas.shiftHeld() ? kShiftBit : 0;
        const TPointF half = ellipseHalfAxes(FOptions, c0, FPointer, shift);
        const QPointF s2 = screen(c0);
        if (!finite(s2))
            return;
        // What the click makes: nothing with a half axis of 0 on the grid,
        // a circle when the half axes are within 0.01 mm.
        if (roundTo2Decimals(half.x) != 0.0f && roundTo2Decimals(half.y) != 0.0f) {
            const float ry = std::fabs(half.x - half.y) <= 0.01f ? half.x : half.y;
            const QPointF a = screen(c0 - TPointF(half.x, ry)), b = screen(c0 + TPointF(half.x, ry));
            if (finite(a) && finite(b))
                FCanvas.ellipse(QRectF(a, b), 1.0f);
        }
        labelPen();
        label(s2 - QPointF(0, 30), FCanvas.phrase("Width=", "Width=") + FCanvas.length(2.0 * half.x), true);
        label(s2, FCanvas.phrase("Height=", "Height=") + FCanvas.length(2.0 * half.y), true);
        FCanvas.fillEllipse(QRectF(s2.x() - 3.0, s2.y() - 3.0, 6.0, 6.0), 1.0f);
    }

    void arcPreview() {
        using Mode = TDrawingOptions::TArcMode;
        const TPointF p1 = FPoints.front();
        const Mode mode = FOptions.arcMode;
        const std::size_t n = FPoints.size();
        std::optional<TArcGeometry> shown;  // what the labels measure
        if (mode == Mode::ThreePoints) {
            if (n == 1) {
                line(screen(p1), screen(FPointer));
                return;
            }
            shown = threePointArc(p1, FPoints[1], FPointer);
            if (!shown)
                return;  // collinear: neither arc nor labels
            if (shown->r > 0.0f && !(p1 == shown->e))
                arc(shown->centre, shown->r, p1, shown->e, shown->sweep);
        } else {
            const TPointF p2 = n == 1 ? FPointer : FPoints[1];
            // A radius of 0 or none (a ratio of 0) gives no candidate at all.
            const std::optional<float> r =
                twoPointArcRadius(FOptions, mode == Mode::Radius, distanceBetween(p1, p2));
            if (!r)
                return;
            const TTwoPointArcChord chord = twoPointArcChord(p1, p2, *r);
            if (!chord.centres)
                return;
            FCanvas.setPenColour(FCanvas.colour(n == 1 ? TPreviewColour::Drawing : TPreviewColour::Centreline));
            const auto [c1, c2] = *chord.centres;
            const float d1 = distanceBetween(c1, FPointer), d2 = distanceBetween(c2, FPointer);
            if (!(p1 == chord.e)) {
                if (n >= 2 && d1 != d2) {
                    // The arc the next click makes: about the centre farther from the pointer.
                    const TArcGeometry g = twoPointArcToward(chord, FPointer);
                    arc(g.centre, g.r, g.s, g.e, g.sweep);
                } else {
                    // Both candidates, one on each side of the chord.
                    const float a1 = calcSignedAngle(c1, p1, chord.e, false, 0.0f);
                    float a2 = calcSignedAngle(c2, p1, chord.e, false, 0.0f);
                    if (a2 == a1)
                        a2 = -a2;
                    arc(c1, *r, p1, chord.e, a1);
                    arc(c2, *r, p1, chord.e, a2);
                }
            }
            shown = TArcGeometry{c1, *r, p1, chord.e, 0.0f};
        }
        const QPointF s1 = screen(p1), s2 = screen(shown->e);
        const float chordLength = distanceBetween(p1, shown->e);
        if (!(chordLength > 0.0f))
            return;
        labelPen();
        const QPointF mid = (s1 + s2) / 2.0;
        label(mid, FCanvas.phrase("directdist", "Distance=") + FCanvas.length(chordLength), true, 0.8f);
        label(mid - QPointF(0, 30), QStringLiteral("R = ") + FCanvas.length(shown->r), true, 0.8f);
    }

private:
    float thick() const { return 1.5f * FCore.style().FCurrentThickness; }
    QPointF screen(TPointF p) const { return FCanvas.toScreen(p); }

    void line(QPointF a, QPointF b) {
        if (finite(a) && finite(b))
            FCanvas.line(a, b, 1.0f);
    }

    void label(QPointF at, const QString& text, bool centred, float opacity = 1.0f) {
        if (finite(at))
            FCanvas.label(at, text, kLabelSize, centred, opacity);
    }

    // The labels' colour, for outline and fill.
    void labelPen() {
        const TAlphaColor c = FCanvas.colour(TPreviewColour::Label);
        FCanvas.setPen({c, thick(), FCanvas.pen().dash, c});
    }

    // An arc drawn from a temporary shape's own outline in the current pen.
    void arc(TPointF centre, float r, TPointF s, TPointF e, float sweep) {
        TVek_Path temp(-1, FCanvas.pen().color, FCore.style().FCurrentThickness, TStrokeDash::Dot, -1);
        temp.drawArcPath(centre, {r, r}, s, e, sweep);
        FCanvas.outline(temp, 1.0f);
    }

    const TEditorCore& FCore;
    TToolPreviewCanvas& FCanvas;
    const TDrawingOptions& FOptions;
    const std::vector<TPointF> FPoints;
    const TPointF FPointer;
};

}  // namespace

void TLineTool::paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const {
    TShapePreview preview(core, canvas);
    if (preview.empty())
        return;
    preview.start();
    if (FRectMode)
        preview.rectangle();
    else
        preview.polyline(preview.linePoint());
}

void TEllipseTool::paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const {
    TShapePreview preview(core, canvas);
    if (preview.empty())
        return;
    preview.start();
    preview.ellipse();
}

void TArcTool::paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const {
    TShapePreview preview(core, canvas);
    if (preview.empty())
        return;
    preview.start();
    preview.arcPreview();
}

void TBezierTool::paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const {
    TShapePreview preview(core, canvas);
    if (preview.empty())
        return;
    preview.start();
    preview.polyline(canvas.pointer());
}
