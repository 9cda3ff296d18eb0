#include "canvas/tool_previews.h"

#include "canvas/canvas_texts.h"
#include "canvas/drawing_routines.h"
#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "tools/arc_tool.h"
#include "tools/ellipse_tool.h"
#include "tools/line_tool.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <memory>
#include <optional>
#include <span>

namespace {

constexpr int kLabelSize = 20;
constexpr TShiftState kShiftBit = 1;

bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

bool finite(const QPainterPath& path) {
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!std::isfinite(e.x) || !std::isfinite(e.y))
            return false;
    }
    return true;
}

class Previews {
public:
    Previews(TShapePainter& sp, const TToolPreviewInputs& in)
        : sp_(sp), st_(sp.state()), in_(in), pts_(st_.clickedPoints), pointer_(previewPointerPoint(st_)) {}

    void run() {
        if (pts_.size() == 1 && (toolIs(TCanvasTool::CenterLine) || toolIs(TCanvasTool::DistMarkLine)))
            marks();
        if (!pts_.empty() && toolIs(TCanvasTool::DimensionLine) && in_.drawDimension)
            sp_.runOnPainter([this](QPainter& p) { in_.drawDimension(p, pointer_); });
        if (!pts_.empty())
            shapeTools();
        if (in_.rangeSelecting)
            rubberBand();
    }

private:
    bool toolIs(TCanvasTool t) const { return st_.tool == t; }
    float thick() const { return 1.5f * in_.currentThickness; }
    QPointF screen(TPointF p) const { return sp_.toScreen(p); }
    QString length(double mm) const { return formatLength(mm, in_.lengthFormat, true, false); }

    void line(QPointF a, QPointF b, float opacity = 1.0f) {
        if (finite(a) && finite(b))
            sp_.strokeLine(a, b, opacity);
    }

    void label(QPointF at, const QString& text, bool centred, float opacity = 1.0f) {
        if (finite(at))
            drawTextAt(sp_, at, text, kLabelSize, centred, opacity, false);
    }

    // The labels' colour, for outline and fill.
    void labelStroke() {
        const TAlphaColor c = st_.scheme.FStrokeDefs.RulerTextColor;
        sp_.setStroke({c, thick(), sp_.stroke().dash, c});
    }

    // An arc drawn from a temporary shape's own outline in the current stroke.
    void arc(TPointF centre, float r, TPointF s, TPointF e, float sweep) {
        TVek_Path temp(-1, sp_.stroke().color, in_.currentThickness, TStrokeDash::Dot, -1);
        temp.drawArcPath(centre, {r, r}, s, e, sweep);
        const QPainterPath path = st_.view.toScreenPath(temp.Data());
        if (finite(path))
            sp_.strokePath(path, 1.0f);
    }

    // The point taken ringed; the marking tool's next mark, or the centre
    // lines that the click at the pointer makes across the distance.
    void marks() {
        constexpr TAlphaColor kYellow = 0xFFFFFF00;
        const TPointF c0 = pts_.front();
        const QPointF s0 = screen(c0);
        sp_.setStroke({kYellow, 1.0f, TStrokeDash::Solid, sp_.stroke().fill});
        if (finite(s0))
            sp_.strokeEllipse(QRectF(s0.x() - 5.0, s0.y() - 5.0, 10.0, 10.0), 1.0f);
        sp_.setStrokeThickness(2.0f);
        sp_.setStrokeDash(TStrokeDash::Dot);
        if (toolIs(TCanvasTool::DistMarkLine)) {
            if (in_.placeDistanceMark)
                sp_.runOnPainter([this](QPainter& p) { in_.placeDistanceMark(p, pointer_); });
            return;
        }
        line(screen(pointer_), s0);
        const double v = in_.marking.numDividing;
        if (!(v > 0.0) || !std::isfinite(v))
            return;
        const long k = std::lround(v);
        const float half = in_.marking.centerLineLengthMm / 2.0f;
        const TPointF d = rotatedUnitVector(c0 - pointer_, 90.0f);
        const TPointF step((c0.x - pointer_.x) / float(v), (c0.y - pointer_.y) / float(v));
        sp_.setStroke({in_.currentColor, 2.0f * in_.currentThickness, in_.currentDash, sp_.stroke().fill});
        for (long i = 0; i <= k; ++i) {
            if ((i == 0 || i == k) && !in_.marking.drawEdges)
                continue;
            const TPointF c = pointer_ + step * float(i);
            line(screen(c + d * half), screen(c - d * half));
        }
    }

    void shapeTools() {
        const bool line = toolIs(TCanvasTool::Line), bezier = toolIs(TCanvasTool::Bezier),
                   circle = toolIs(TCanvasTool::Circle), rect = toolIs(TCanvasTool::Rect),
                   arcTool = toolIs(TCanvasTool::Arc);
        if (!(line || bezier || circle || rect || arcTool))
            return;
        const TPointF c0 = pts_.front();
        TPointF p = pointer_;
        sp_.setStroke({st_.scheme.FColor_Drawing, thick(), TStrokeDash::Dot, sp_.stroke().fill});
        if (line)
            p = linePoint(c0, p);
        if (arcTool) {
            arcPreview(c0);
            return;
        }
        if (rect)
            rectangle(c0, applyRectFixedSize(in_.options, std::span<const TPointF>(&c0, 1), p));
        else if (circle)
            ellipse(c0, p);
        else
            polyline(p);
    }

    // The line tool's end under Shift or the horizontal option and the fixed
    // angle and length; the relative angle is marked by a 3 mm arc.
    TPointF linePoint(TPointF c0, TPointF p) {
        const TShiftState shift = st_.shiftHeld ? kShiftBit : 0;
        p = constrainedLinePoint(in_.options, in_.hooks, c0, p, shift);
        const TConstrainedLineEnd end = lineEndWithFixedAngleLength(in_.options, in_.hooks, c0, p);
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
        for (int i = int(pts_.size()) - 1; i >= 0; --i) {
            const TPointF ci = pts_[std::size_t(i)];
            const QPointF s2 = screen(ci);
            line(s1, s2);
            labelStroke();
            label(s1 + QPointF(20, 0), length(distanceBetween(prev, ci)), false);
            s1 = s2;
            prev = ci;
        }
    }

    // Each size written twice: the width above and below, the height on
    // both sides.
    void rectangle(TPointF c0, TPointF p) {
        const QPointF s1 = screen(p), s2 = screen(c0);
        if (!finite(s1) || !finite(s2))
            return;
        sp_.strokeRect(QRectF(s1, s2), 1.0f);
        labelStroke();
        const QString width = length(std::fabs(p.x - c0.x));
        const QString height = length(std::fabs(p.y - c0.y));
        const double midX = (s1.x() + s2.x()) / 2.0, midY = (s1.y() + s2.y()) / 2.0;
        label({midX, s1.y()}, width, true);
        label({midX, s2.y()}, width, true);
        label({s1.x(), midY}, height, false);
        label({s2.x(), midY}, height, false);
    }

    void ellipse(TPointF c0, TPointF p) {
        const TShiftState shift = st_.shiftHeld ? kShiftBit : 0;
        const TPointF half = ellipseHalfAxes(in_.options, c0, p, shift);
        const QPointF s2 = screen(c0);
        if (!finite(s2))
            return;
        // What the click makes: nothing with a half axis of 0 on the grid,
        // a circle when the half axes are within 0.01 mm.
        if (roundTo2Decimals(half.x) != 0.0f && roundTo2Decimals(half.y) != 0.0f) {
            const float ry = std::fabs(half.x - half.y) <= 0.01f ? half.x : half.y;
            const QPointF a = screen(c0 - TPointF(half.x, ry)), b = screen(c0 + TPointF(half.x, ry));
            if (finite(a) && finite(b))
                sp_.strokeEllipse(QRectF(a, b), 1.0f);
        }
        labelStroke();
        label(s2 - QPointF(0, 30), phrase(st_, "Width=", "Width=") + length(2.0 * half.x), true);
        label(s2, phrase(st_, "Height=", "Height=") + length(2.0 * half.y), true);
        sp_.fillEllipse(QRectF(s2.x() - 3.0, s2.y() - 3.0, 6.0, 6.0), 1.0f);
    }

    void arcPreview(TPointF p1) {
        using Mode = TDrawingOptions::TArcMode;
        const Mode mode = in_.options.arcMode;
        const std::size_t n = pts_.size();
        std::optional<TArcGeometry> shown;  // what the labels measure
        if (mode == Mode::ThreePoints) {
            if (n == 1) {
                line(screen(p1), screen(pointer_));
                return;
            }
            shown = threePointArc(p1, pts_[1], pointer_);
            if (!shown)
                return;  // collinear: neither arc nor labels
            if (shown->r > 0.0f && !(p1 == shown->e))
                arc(shown->centre, shown->r, p1, shown->e, shown->sweep);
        } else {
            const TPointF p2 = n == 1 ? pointer_ : pts_[1];
            // A radius of 0 or none (a ratio of 0) gives no candidate at all.
            const std::optional<float> r =
                twoPointArcRadius(in_.options, mode == Mode::Radius, distanceBetween(p1, p2));
            if (!r)
                return;
            const TTwoPointArcChord chord = twoPointArcChord(p1, p2, *r);
            if (!chord.centres)
                return;
            sp_.setStrokeColor(n == 1 ? st_.scheme.FColor_Drawing : st_.scheme.FColor_Centerline);
            const auto [c1, c2] = *chord.centres;
            const float d1 = distanceBetween(c1, pointer_), d2 = distanceBetween(c2, pointer_);
            if (!(p1 == chord.e)) {
                if (n >= 2 && d1 != d2) {
                    // The arc the next click makes: about the centre farther from the pointer.
                    const TArcGeometry g = twoPointArcToward(chord, pointer_);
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
        labelStroke();
        const QPointF mid = (s1 + s2) / 2.0;
        label(mid, phrase(st_, "directdist", "Distance=") + length(chordLength), true, 0.8f);
        label(mid - QPointF(0, 30), QStringLiteral("R = ") + length(shown->r), true, 0.8f);
    }

    void rubberBand() {
        sp_.setStroke({st_.scheme.FColor_Drawing, 1.5f, TStrokeDash::Dot, sp_.stroke().fill});
        const QPointF a(st_.firstMousePos.x, st_.firstMousePos.y), b(st_.lastMousePos.x, st_.lastMousePos.y);
        if (finite(a) && finite(b))
            sp_.strokeRect(QRectF(a, b), 0.9f);
    }

    TShapePainter& sp_;
    const TCanvasState& st_;
    const TToolPreviewInputs& in_;
    const std::vector<TPointF>& pts_;
    const TPointF pointer_;
};

}  // namespace

TPointF previewPointerPoint(const TCanvasState& st) {
    return st.stickyExists && !st.ctrlHeld ? st.stickyPoint : st.view.screenToReal(st.lastMousePos);
}

void drawToolPreviews(TShapePainter& sp, const TToolPreviewInputs& in) { Previews(sp, in).run(); }

void drawTextInsertionMark(TShapePainter& sp, const TToolPreviewInputs& in) {
    if (!in.editingText || in.editingText->ShapeType() == shape_kind::Text)
        return;
    const QPointF s = sp.toScreen(in.editingText->StartPt());
    if (!finite(s))
        return;
    sp.setStroke({in.currentColor, in.currentThickness, TStrokeDash::Dot, sp.stroke().fill});
    sp.strokeLine(s - QPointF(10, 10), s + QPointF(10, 10), 1.0f);
    sp.strokeLine(s - QPointF(10, -10), s + QPointF(10, -10), 1.0f);
}

void installToolPreviewHooks(TPainterHooks& hooks, const TCanvasState& st, TToolPreviewInputs inputs) {
    auto in = std::make_shared<const TToolPreviewInputs>(std::move(inputs));
    hooks.toolPreviews = [&st, in](QPainter& p) {
        TShapePainter sp(p, st);
        drawToolPreviews(sp, *in);
    };
    hooks.textInsertionMark = [&st, in](QPainter& p) {
        TShapePainter sp(p, st);
        drawTextInsertionMark(sp, *in);
    };
}
