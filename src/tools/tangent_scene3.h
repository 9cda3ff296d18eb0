#pragma once

// The interactive construction between three primitives: it offers every
// circle touching all three, highlights the one nearest the pointer with its
// three touch points, and on release hands back the highlighted circle. Its
// two-primitive mode offers the circles through the pointer touching two
// primitives, or the common tangents of two circles. It knows no document:
// it holds copies of the primitives and converts canvas points through the
// view its owner gives it.
//
// The circles touching three primitives depend only on the primitives, so
// they are solved once, at the first pointer move after the primitives were
// set; later moves only choose among them.

#include "geometry/tangent3_tools.h"
#include "model/stroke_dash.h"
#include "tools/tangent_scene.h"

#include <optional>

class QPainter;

namespace tangent3 {

// The two scenes convert canvas points through the same view.
using TTangentSceneView = tangent2::TTangentSceneView;

struct TGeomResolvedResult3 {
    TGeomResolvedKind kind = TGeomResolvedKind::None;
    TGeomResolvedTangentCircle circleRes;   // for TangentCircle
    TGeomResolvedTangentCircle circleRes3;  // for TangentCircle3
    TGeomResolvedCommonTangent lineRes;     // for CommonTangent
};

// How far m is from a candidate circle (plus a little of the distance from its centre).
double circleCandidateScore(const TGeomCircle& c, TPointF m);
// The candidate the pointer m highlights: scanning in order from the first,
// a later one takes over only when it scores more than 0.75 lower, so the
// highlight does not flicker between near ties. −1 for an empty list.
int selectThreePrimitiveCandidate(const TGeomTangentCircleSolution3Array& candidates, TPointF m);

class TGeomTangentScene3 {
public:
    explicit TGeomTangentScene3(const TTangentSceneView* view = nullptr) : FView(view) {}

    // Forgets primitives, pointer and candidates.
    void clear();
    // Forgets pointer and candidates, keeps the primitives.
    void resetTracking();
    void setThreePrimitives(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2, const TGeomPrimitive& prim3);
    void setThreeLines(const TGeomLine& l1, const TGeomLine& l2, const TGeomLine& l3);
    void setPrimitives(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2);
    void setCircles(const TGeomCircle& c1, const TGeomCircle& c2);
    // A new mode drops the highlighted results, so a release never reports
    // a circle chosen in the other mode; it solves nothing.
    void setMode(TTangentMode mode);

    // Canvas points, converted through the view.
    void mouseDown(TPointF canvas) { mouseMove(canvas); }
    void mouseMove(TPointF canvas);
    // The highlighted circle touching the three primitives, when there is one.
    std::optional<TGeomResolvedTangentCircle> mouseUp(TPointF canvas);
    TGeomResolvedResult3 buildResolvedResult() const;

    // The preview on any painter in canvas pixels; changes nothing.
    void paint(QPainter& painter, bool doClear = false, TAlphaColor clearColor = 0) const;

    // ---- State, read-only --------------------------------------------------
    TTangentMode mode() const { return FMode; }
    bool hasMouse() const { return FHasMouse; }
    bool hasPrimitives() const { return FHasPrimitives; }
    bool hasThreePrimitives() const { return FHasThreePrimitives; }
    TPointF mouseReal() const { return FMouseReal; }
    const TGeomTangentCircleSolution3Array& threePrimCandidates() const { return FThreePrimCandidates; }
    int selectedThreePrimIndex() const { return FSelectedThreePrimIndex; }
    const TGeomTangentCircleSolution3& circleSolution3() const { return FCircleSol3; }
    const TGeomTangentCircleSolutionArray& candidates() const { return FCandidates; }
    int selectedIndex() const { return FSelectedIndex; }
    const TGeomCommonTangentSolutionArray& lineCandidates() const { return FLineCandidates; }
    int selectedLineIndex() const { return FSelectedLineIndex; }

    // ---- Settings (writing them rebuilds nothing) ---------------------------
    bool useSticky = true;
    bool isSymmetryMode = false;
    bool drawEnabled = true;
    bool drawBaseCircles = false;
    bool highlightArc = true;
    TGeomTangentCircleFilter circleFilter = TGeomTangentCircleFilter::All;
    float highlightThicknessScale = 1.0f;
    float arcThicknessScale = 1.0f;
    TAlphaColor circleCandidateColor = 0x66FFFFFF;
    float circleCandidateThickness = 1.0f;
    TAlphaColor circleSelectedColor = 0xFFFFD54F;
    float circleSelectedThickness = 2.5f;
    TStrokeDash circleSelectedDash = TStrokeDash::Solid;
    TAlphaColor basePrimitiveColor = 0xAA90CAF9;
    float basePrimitiveThickness = 1.2f;
    TStrokeDash basePrimitiveDash = TStrokeDash::Dash;

private:
    TPointF realToVirtual(TPointF p) const { return FView ? FView->realToVirtual(p) : p; }
    TPointF virtualToReal(TPointF p) const { return FView ? FView->virtualToReal(p, useSticky, true) : p; }
    float realLenToVirtual(TPointF p, double len) const;
    void trackPointer(TPointF canvas);
    void rebuildThreePrimitive();
    void selectThreePrimitive();
    void rebuildTwoPrimitive();
    void selectTwoPrimitive();
    void dropSolutions();
    TPointF mirrored(TPointF p) const;

    const TTangentSceneView* FView;
    TTangentMode FMode = TTangentMode::TangentCircle;
    TPointF FMouseVirtual, FMouseReal, FSmoothedMouseReal;
    bool FHasMouse = false;
    bool FHasPrimitives = false;
    TGeomPrimitive FPrim1, FPrim2;
    bool FHasThreePrimitives = false;
    TGeomPrimitive FPrim3;
    // Whether FThreePrimCandidates holds the solve of the current primitives.
    bool FThreePrimSolved = false;
    TGeomTangentCircleSolutionArray FCandidates;
    int FSelectedIndex = -1;
    TGeomCommonTangentSolutionArray FLineCandidates;
    int FSelectedLineIndex = -1;
    TGeomTangentCircleSolution3Array FThreePrimCandidates;
    int FSelectedThreePrimIndex = -1;
    TGeomTangentCircleSolution FCircleSol;
    TGeomTangentCircleSolution3 FCircleSol3;
    TGeomCommonTangentSolution FLineSol;
};

}  // namespace tangent3
