#pragma once

// The interactive construction between three primitives: it offers every
// circle touching all three, highlights the one nearest the pointer with its
// three touch points, and on release hands back the highlighted circle. It
// knows no document: it holds copies of the primitives and converts canvas
// points through the view its owner gives it. It paints nothing: the canvas
// paints its state (canvas/tangent_painter.h).
//
// The circles touching three primitives depend only on the primitives, so
// they are solved once, at the first pointer move after the primitives were
// set; later moves only choose among them.

#include "geometry/tangent_solvers.h"
#include "tools/tangent_scene.h"

#include <optional>

namespace tangent {

// How far m is from a candidate circle (plus a little of the distance from its centre).
double circleCandidateScore(const TGeomCircle& c, TPointF m);
// The candidate the pointer m highlights: the current one (an index, the
// first by default) until another scores more than 0.75 lower, so the
// highlight does not flicker between near ties; with no current one (−1)
// the best. −1 for an empty list.
int selectThreePrimitiveCandidate(const TGeomTangentCircleSolution3Array& candidates, TPointF m, int current = 0);

class TGeomTangentScene3 {
public:
    explicit TGeomTangentScene3(const TTangentSceneView* view = nullptr) : FView(view) {}

    // Forgets primitives, pointer and candidates.
    void clear();
    // Forgets pointer and candidates, keeps the primitives.
    void resetTracking();
    void setThreePrimitives(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2, const TGeomPrimitive& prim3);
    void setThreeLines(const TGeomLine& l1, const TGeomLine& l2, const TGeomLine& l3);

    // Canvas points, converted through the view.
    void mouseDown(TPointF canvas) { mouseMove(canvas); }
    void mouseMove(TPointF canvas);
    // The highlighted circle touching the three primitives, when there is one.
    std::optional<TGeomResolvedTangentCircle> mouseUp(TPointF canvas);
    // The highlighted circle with its touch points; invalid without one.
    TGeomResolvedTangentCircle highlighted() const;

    // ---- State, read-only --------------------------------------------------
    bool hasMouse() const { return FHasMouse; }
    bool hasThreePrimitives() const { return FHasThreePrimitives; }
    TPointF mouseReal() const { return FMouseReal; }
    const TGeomTangentCircleSolution3Array& threePrimCandidates() const { return FThreePrimCandidates; }
    int selectedThreePrimIndex() const { return FSelectedThreePrimIndex; }
    const TGeomTangentCircleSolution& circleSolution3() const { return FCircleSol3; }
    // The mirror image of p across the line through the first two anchors.
    TPointF mirrored(TPointF p) const;

    // ---- Settings (writing them rebuilds nothing) ---------------------------
    bool useSticky = true;
    bool isSymmetryMode = false;
    bool drawEnabled = true;  // the canvas paints the preview

private:
    TPointF virtualToReal(TPointF p) const { return FView ? FView->virtualToReal(p, useSticky, true) : p; }
    void trackPointer(TPointF canvas);
    void rebuildThreePrimitive();
    void selectThreePrimitive();
    void dropSolutions();

    const TTangentSceneView* FView;
    TPointF FMouseVirtual, FMouseReal;
    bool FHasMouse = false;
    bool FHasThreePrimitives = false;
    TGeomPrimitive FPrim1, FPrim2, FPrim3;
    // Whether FThreePrimCandidates holds the solve of the current primitives.
    bool FThreePrimSolved = false;
    TGeomTangentCircleSolution3Array FThreePrimCandidates;
    int FSelectedThreePrimIndex = -1;
    TGeomTangentCircleSolution FCircleSol3;
};

}  // namespace tangent
