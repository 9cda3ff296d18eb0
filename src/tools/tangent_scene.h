#pragma once

// The interactive construction between two primitives: on every pointer move
// it offers the circles touching both (through the pointer, or of a fixed
// radius) or, for two circles, their common tangent lines, highlights one,
// and on release hands back the highlighted one resolved into tangent points
// and arcs. It knows no document: it holds copies of the primitives, and
// converts canvas points through the view its owner gives it. It paints
// nothing: the canvas paints its state (canvas/tangent_painter.h).

#include "geometry/tangent_solvers.h"

#include <optional>

namespace tangent {

struct TGeomResolvedCircle {
    bool valid = false;
    TGeomCircle circle;
    TPointF tangentPoint1, tangentPoint2;
    int sign1 = 0, sign2 = 0;
    TGeomResolvedArc preferredArc, oppositeArc;
};

struct TGeomResolvedLine {
    bool valid = false;
    TGeomLineEq line;
    TPointF tangentPoint1, tangentPoint2;
    int branchIndex = 0;
};

struct TGeomResolvedResult {
    TGeomResolvedKind kind = TGeomResolvedKind::None;
    TGeomResolvedCircle tangentCircle;  // for TangentCircle
    TGeomResolvedLine commonTangent;    // for CommonTangent
};

// Model millimetres to canvas pixels and back; the identity by default.
class TTangentSceneView {
public:
    virtual ~TTangentSceneView() = default;
    virtual TPointF realToVirtual(TPointF real) const { return real; }
    // Snaps to a sticky point when useSticky.
    virtual TPointF virtualToReal(TPointF canvas, bool useSticky, bool ignoreStitchingHoles) const {
        (void)useSticky, (void)ignoreStitchingHoles;
        return canvas;
    }
};

// The arc of circle from startPos to endPos, the minor or the major one.
TGeomResolvedArc buildResolvedArc(const TGeomCircle& circle, TPointF startPos, TPointF endPos, bool minor);
// How far p lies from the arc: from the circle within the arc's angles,
// else from the nearer end (plus a little of the distance from the circle).
double arcDistance(const TGeomResolvedArc& arc, TPointF p);
// The solution with its tangent points and its two arcs between them; the
// preferred arc is the one nearer the primitives' anchors.
TGeomResolvedCircle resolveCircleSolution(const TGeomTangentCircleSolution& sol, const TGeomPrimitive& prim1,
                                          const TGeomPrimitive& prim2);

// How near the pointer a candidate's preferred arc lies: g its arcDistance,
// h the distance of its middle, l the distance of its middle from the last
// highlight's (0 without one).
struct THighlightMeasure {
    double g = 0.0, h = 0.0, l = 0.0;
};
// The candidate to highlight: clearly nearer arcs win (g by more than 0.75),
// then clearly nearer middles (h by more than 0.5), then the one nearest the
// last highlight; the earlier on a tie. -1 for none.
int chooseHighlight(const THighlightMeasure* measures, int count);

class TGeomTangentScene {
public:
    explicit TGeomTangentScene(const TTangentSceneView* view = nullptr) : FView(view) {}

    void clear();
    void setPrimitives(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2);
    void setCircles(const TGeomCircle& c1, const TGeomCircle& c2);
    void setMode(TTangentMode mode);
    void setCircleFilter(TGeomTangentCircleFilter filter);

    // Canvas points, converted through the view.
    void mouseDown(TPointF canvas);
    void mouseMove(TPointF canvas);
    // The highlighted result at release, when there is one; the scene is
    // left as it was (its owner usually drops it next).
    std::optional<TGeomResolvedResult> mouseUp(TPointF canvas);
    std::optional<TGeomResolvedResult> tryGetHighlightedResult() const;

    // One-off solves that use no state of the scene.
    static std::optional<TGeomResolvedCircle> trySolveTangentCircle(const TGeomPrimitive& prim1,
                                                                    const TGeomPrimitive& prim2, TPointF p);
    static std::optional<TGeomResolvedLine> trySolveNearestCommonTangent(const TGeomCircle& c1,
                                                                         const TGeomCircle& c2, TPointF p);

    // Mirror images across the line through the primitives' anchors.
    TPointF getSymmetricalPoint(TPointF p) const;
    TGeomCircle getSymmetricalCircle(const TGeomCircle& c) const;
    TGeomLine getSymmetricalLine(const TGeomLine& l) const;
    TGeomLineEq getSymmetricalCommonLineEq(const TGeomLineEq& l) const;
    TGeomResolvedCircle getSymmetricalTangentCircle(const TGeomResolvedCircle& r) const;
    TGeomResolvedLine getSymmetricalCommonTangent(const TGeomResolvedLine& r) const;

    // ---- State, read-only --------------------------------------------------
    const TGeomPrimitive& primitive1() const { return FPrim1; }
    const TGeomPrimitive& primitive2() const { return FPrim2; }
    bool hasPrimitives() const { return FHasPrimitives; }
    TTangentMode mode() const { return FMode; }
    TGeomTangentCircleFilter circleFilter() const { return FCircleFilter; }
    bool hasMouse() const { return FHasMouse; }
    TPointF mouseReal() const { return FMouseReal; }
    TPointF smoothedMouseReal() const { return FSmoothedMouseReal; }
    const TGeomTangentCircleSolutionArray& candidates() const { return FCandidates; }
    int selectedCandidateIndex() const { return FSelectedCandidateIndex; }
    const TGeomTangentCircleSolution& circleSolution() const { return FCircleSol; }
    const TGeomCommonTangentSolution& lineSolution() const { return FLineSol; }
    const TGeomCommonTangentSolutionArray& lineCandidates() const { return FLineCandidates; }

    // ---- Settings (writing them rebuilds nothing) ---------------------------
    bool useSticky = true;
    bool isSymmetryMode = false;
    bool highlightArc = false;  // the highlight is its arc between the touch points
    bool drawEnabled = true;    // the canvas paints the preview
    bool useFixedRadius = false;
    double fixedRadius = 10.0;

private:
    TPointF virtualToReal(TPointF p) const { return FView ? FView->virtualToReal(p, useSticky, true) : p; }
    void resetSolution();
    void update();
    void rebuildCircleCandidates();
    void rebuildLineCandidates();
    void selectHighlightedCandidate();
    // The mirror axis: the line through both anchors.
    TGeomLineEq symmetryAxis() const;

    const TTangentSceneView* FView;
    TGeomPrimitive FPrim1, FPrim2;
    bool FHasPrimitives = false;
    TTangentMode FMode = TTangentMode::TangentCircle;
    TGeomTangentTracker FTracker;
    TPointF FMouseReal, FSmoothedMouseReal;
    bool FHasMouse = false;
    TGeomTangentCircleSolution FCircleSol;
    TGeomCommonTangentSolution FLineSol;
    TGeomTangentCircleFilter FCircleFilter = TGeomTangentCircleFilter::All;
    TGeomTangentCircleSolutionArray FCandidates;
    int FSelectedCandidateIndex = -1;
    TGeomCommonTangentSolutionArray FLineCandidates;
};

}  // namespace tangent
