/*
 * Draws the tangent tool's construction over the canvas: faint candidate solutions first, then the
 * chosen one in a strong pen, with dots on its centre and touch points. Both scene painters work
 * through a stroke helper that maps model points to canvas pixels, drops what isn't finite, and
 * holds the painter saved from its construction to its destruction, so an early return still
 * restores it. Because pens are painter state, each group of strokes follows the pen call it
 * depends on. The entry at the end takes the construction from the editor core and passes on
 * whichever kind of scene it holds.
 */
#include "canvas/tangent_painter.h"

#include "model/stroke_dash.h"
#include "tools/editor_core.h"
#include "tools/tangent_tool.h"

#include <QPainter>
#include <QPainterPath>
#include <QPaintDevice>

#include <cmath>
#include <numbers>

using namespace tangent;

namespace {

// The touch points on the first, second and third shape.
constexpr TAlphaColor kTouchColour1 = 0xFF1565C0;
constexpr TAlphaColor kTouchColour2 = 0xFFC62828;
constexpr TAlphaColor kTouchColour3 = 0xFF2E8B57;

// The two-shape scene: green circles, purple lines; candidates faint, the
// highlight 1.6 times as thick as its pen, an arc 1.25 times more.
constexpr TAlphaColor kCircleCandidate = 0x552E7D32, kCircleHighlight = 0xFF2E7D32;
// The leading alpha byte 0x55 is 85 of 255, so a candidate covers a third of what lies beneath it.
constexpr TAlphaColor kLineCandidate = 0x556A1B9A, kLineHighlight = 0xFF6A1B9A;
// The highlight comes to 4 pixels and the arc to 5.
constexpr float kCandidateWidth = 1.2f, kHighlightWidth = 2.5f * 1.6f, kArcWidth = kHighlightWidth * 1.25f;
// The three-shape scene: white candidates, an amber highlight.
constexpr TAlphaColor kCircle3Candidate = 0x66FFFFFF, kCircle3Highlight = 0xFFFFD54F;
constexpr float kCandidate3Width = 1.0f;

QPointF qp(TPointF p) { return {p.x, p.y}; }

// Strokes of model shapes in canvas pixels on a painter saved for the scene;
// anything not finite is left out rather than handed to the painter.
class TSceneStrokes {
public:
    // Source composition replaces the pixels, alpha included, so even a translucent clear colour
    // wipes what was there instead of blending with it. The transform is reset so that the
    // rectangle is measured from the device's own corner. The clear has its own save and restore,
    // which keeps both changes away from the strokes that follow.
    TSceneStrokes(QPainter& painter, TTangentToCanvas toCanvas, bool doClear, TAlphaColor clearColor)
        : FPainter(painter), FToCanvas(toCanvas) {
        if (doClear && painter.device()) {
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.resetTransform();
            painter.fillRect(QRect(0, 0, painter.device()->width(), painter.device()->height()),
                             QColor::fromRgba(clearColor));
            painter.restore();
        }
        FPainter.save();
        FPainter.setOpacity(1.0);
    }
    ~TSceneStrokes() { FPainter.restore(); }
    // A copy would restore the painter a second time for a single save.
    TSceneStrokes(const TSceneStrokes&) = delete;
    TSceneStrokes& operator=(const TSceneStrokes&) = delete;

    QPainter& painter() { return FPainter; }
    TPointF at(TPointF model) const { return FToCanvas(model); }

    // Flat caps end a line exactly at its end points. The brush is cleared so that circles and
    // arcs stay outlines.
    void pen(TAlphaColor colour, float width, TStrokeDash dash) {
        QPen pen(QColor::fromRgba(colour), double(width), toPenStyle(dash));
        pen.setCapStyle(Qt::FlatCap);
        FPainter.setPen(pen);
        FPainter.setBrush(Qt::NoBrush);
    }
    void circle(const TGeomCircle& c) {
        const TPointF centre = at(c.center);
        // The radius is measured through the mapping at the centre, along x only, so the circle is
        // right only while the mapping scales both axes alike.
        const double r = length(c.center, c.radius);
        if (isFinite(centre) && std::isfinite(r) && r > 0.0)
            FPainter.drawEllipse(qp(centre), r, r);
    }
    void segment(TPointF a, TPointF b) {
        const TPointF ca = at(a), cb = at(b);
        if (isFinite(ca) && isFinite(cb))
            FPainter.drawLine(qp(ca), qp(cb));
    }
    // The segment a → b lengthened by f of its length at each end.
    void extended(TPointF a, TPointF b, float f) {
        // With f = 0.25, ends at x = 0 and x = 8 give a line from -2 to 10, one and a half times
        // as long.
        const TPointF d = b - a;
        segment(a - d * f, b + d * f);
    }
    void arc(const TGeomResolvedArc& a) {
        const TPointF centre = at(a.center);
        const double r = length(a.center, a.radius);
        if (!a.valid || !isFinite(centre) || !std::isfinite(r) || !std::isfinite(a.startAngle) ||
            !std::isfinite(a.sweepAngle))
            return;
        // Model angles turn with y down; Qt's turn with y up.
        const QRectF box(centre.x - r, centre.y - r, 2.0 * r, 2.0 * r);
        // A start of π/2 becomes -90 degrees, which Qt puts at the bottom of the box, where the
        // model has it too. The sweep changes sign along with it, or the arc would run the other
        // way round. The angles bypass the mapping, so this holds only for one that neither turns
        // nor mirrors.
        const double start = -a.startAngle * 180.0 / std::numbers::pi, sweep = -a.sweepAngle * 180.0 / std::numbers::pi;
        QPainterPath path;
        // Without this move, arcTo would join the arc to the path's origin with a straight line.
        path.arcMoveTo(box, start);
        path.arcTo(box, start, sweep);
        FPainter.drawPath(path);
    }
    void dot(TPointF model, double radius, TAlphaColor colour) {
        const TPointF c = at(model);
        if (!isFinite(c))
            return;
        // Saved so that the pen and brush set by pen() survive the dot and the caller can go on
        // stroking with them.
        FPainter.save();
        FPainter.setPen(Qt::NoPen);
        FPainter.setBrush(QColor::fromRgba(colour));
        FPainter.drawEllipse(qp(c), radius, radius);
        FPainter.restore();
    }
private:
    // The canvas length of len millimetres along x at a model point.
    double length(TPointF model, double len) const {
        // Any shift in the mapping cancels out in the difference: at 4 pixels per millimetre, x =
        // 10 and len = 2.5 map to 40 and 50 apart from the shift, giving 10.
        const TPointF a = at(model), b = at({float(model.x + len), model.y});
        return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    }

    QPainter& FPainter;
    TTangentToCanvas FToCanvas;
};

TGeomResolvedLine resolvedLine(const TGeomCommonTangentSolution& s) {
    return {s.valid, s.line, s.tangentPoint1, s.tangentPoint2, s.branchIndex};
}

}  // namespace

void paintTangentScene(QPainter& painter, const TGeomTangentScene& scene, TTangentToCanvas toCanvas, bool doClear,
                       TAlphaColor clearColor) {
    if (!scene.drawEnabled)
        return;
    // The clear happens here, before the test for shapes, so an empty scene still wipes the
    // device, while one with drawing disabled leaves it untouched.
    TSceneStrokes strokes(painter, toCanvas, doClear, clearColor);
    if (!scene.hasPrimitives())
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (scene.hasMouse()) {
        // The cross marks the raw pointer and the dot its smoothed position, so the two separate
        // while smoothing lags. The cross goes straight to the painter and therefore needs its own
        // finite check.
        const TPointF m = strokes.at(scene.mouseReal());
        if (isFinite(m)) {
            strokes.pen(0xFF666666, 1.5f, TStrokeDash::Solid);
            painter.drawLine(QPointF(m.x - 7, m.y), QPointF(m.x + 7, m.y));
            painter.drawLine(QPointF(m.x, m.y - 7), QPointF(m.x, m.y + 7));
        }
        strokes.dot(scene.smoothedMouseReal(), 2.5, 0xFF222222);
    }
    const TGeomPrimitive& prim1 = scene.primitive1();
    const TGeomPrimitive& prim2 = scene.primitive2();
    if (scene.mode() == TTangentMode::TangentCircle) {
        strokes.pen(kCircleCandidate, kCandidateWidth, TStrokeDash::Solid);
        for (int i = 0; i < scene.candidates().count; ++i)
            if (i != scene.selectedCandidateIndex())
                strokes.circle(scene.candidates()[i].circle);
        if (!scene.circleSolution().valid)
            return;
        // When an arc is preferred, the full circle drops back to the candidate pen and only the
        // arc is strong.
        auto highlight = [&](const TGeomResolvedCircle& c) {
            if (scene.highlightArc && c.preferredArc.valid) {
                strokes.pen(kCircleCandidate, kCandidateWidth, TStrokeDash::Solid);
                strokes.circle(c.circle);
                strokes.pen(kCircleHighlight, kArcWidth, TStrokeDash::Solid);
                strokes.arc(c.preferredArc);
            } else {
                strokes.pen(kCircleHighlight, kHighlightWidth, TStrokeDash::Solid);
                strokes.circle(c.circle);
            }
            strokes.dot(c.circle.center, 3.5, kCircleHighlight);
            strokes.dot(c.tangentPoint1, 4.0, kTouchColour1);
            strokes.dot(c.tangentPoint2, 4.0, kTouchColour2);
        };
        const TGeomResolvedCircle r = resolveCircleSolution(scene.circleSolution(), prim1, prim2);
        highlight(r);
        if (scene.isSymmetryMode)
            highlight(scene.getSymmetricalTangentCircle(r));
    } else if (prim1.isCircle() && prim2.isCircle()) {
        const TGeomCommonTangentSolution& chosen = scene.lineSolution();
        strokes.pen(kLineCandidate, kCandidateWidth, TStrokeDash::Dash);
        // The chosen line is recognised by its branch index, not its position in the list. With no
        // valid choice, every candidate is drawn.
        for (const TGeomCommonTangentSolution& s : scene.lineCandidates())
            if (!chosen.valid || s.branchIndex != chosen.branchIndex)
                strokes.extended(s.tangentPoint1, s.tangentPoint2, 0.25f);
        if (!chosen.valid)
            return;
        auto highlight = [&](const TGeomResolvedLine& l) {
            strokes.pen(kLineHighlight, kHighlightWidth, TStrokeDash::Solid);
            strokes.extended(l.tangentPoint1, l.tangentPoint2, 0.25f);
            strokes.dot(l.tangentPoint1, 4.0, kTouchColour1);
            strokes.dot(l.tangentPoint2, 4.0, kTouchColour2);
        };
        const TGeomResolvedLine line = resolvedLine(chosen);
        highlight(line);
        if (scene.hasMouse()) {
            // The pointer's foot on the highlighted line.
            const TPointF foot = line.line.footPoint(scene.smoothedMouseReal());
            strokes.pen(0x996A1B9A, 1.2f, TStrokeDash::Solid);
            strokes.segment(scene.smoothedMouseReal(), foot);
            strokes.dot(foot, 3.0, kLineHighlight);
        }
        // The mirrored line can follow the foot's thin pen because highlight sets its own pen
        // first.
        if (scene.isSymmetryMode)
            highlight(scene.getSymmetricalCommonTangent(line));
    }
}

void paintTangentScene(QPainter& painter, const TGeomTangentScene3& scene, TTangentToCanvas toCanvas, bool doClear,
                       TAlphaColor clearColor) {
    if (!scene.drawEnabled)
        return;
    TSceneStrokes strokes(painter, toCanvas, doClear, clearColor);
    if (!scene.hasThreePrimitives())
        return;
    strokes.pen(kCircle3Candidate, kCandidate3Width, TStrokeDash::Solid);
    for (int i = 0; i < scene.threePrimCandidates().count; ++i)
        if (i != scene.selectedThreePrimIndex())
            strokes.circle(scene.threePrimCandidates()[i].circle);
    const TGeomResolvedTangentCircle r = scene.highlighted();
    if (!r.valid)
        return;
    strokes.pen(kCircle3Highlight, kHighlightWidth, TStrokeDash::Solid);
    strokes.circle(r.circle);
    strokes.dot(r.circle.center, 3.5, kCircle3Highlight);
    strokes.dot(r.tangentPoint1, 4.0, kTouchColour1);
    strokes.dot(r.tangentPoint2, 4.0, kTouchColour2);
    strokes.dot(r.tangentPoint3, 4.0, kTouchColour3);
    // The highlight pen is still in force here, since each dot puts back the pen it found.
    if (scene.isSymmetryMode)
        strokes.circle({scene.mirrored(r.circle.center), r.circle.radius});
}

void paintTangentConstruction(QPainter& painter, const TEditorCore& core) {
    // Holding the shared pointer keeps the scene alive until painting is done.
    const std::shared_ptr<const TTangentConstruction> held = tangentConstruction(core);
    if (!held)
        return;
    const TPointerView view = core.view();
    const auto toCanvas = [&view](TPointF model) { return view.realToScreen(model); };
    // The two-shape scene takes precedence; a construction with neither scene draws nothing.
    if (held->scene())
        paintTangentScene(painter, *held->scene(), toCanvas);
    else if (held->scene3())
        paintTangentScene(painter, *held->scene3(), toCanvas);
}
