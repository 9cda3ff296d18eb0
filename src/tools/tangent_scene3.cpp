/*
 * Offers the circles touching three primitives and highlights the one that suits the pointer. The
 * circles do not depend on the pointer, so they are solved once and kept while FThreePrimSolved is
 * set; a move merely scores them again. rebuildThreePrimitive has to run before a selection, since
 * it fills the list and discards an index that belonged to an older one. A move holds on to the
 * current highlight, whereas a release chooses afresh.
 */
#include "tools/tangent_scene3.h"

#include <cmath>

namespace tangent {

double circleCandidateScore(const TGeomCircle& c, TPointF m) {
    const TPointF d = m - c.center;  // single precision, as the records are
    const double dist = std::sqrt(double(d.x) * d.x + double(d.y) * d.y);
    // The distance from the rim, plus 3% of the distance from the centre. Where two rims both pass
    // through the pointer, the smaller circle wins: radius 5 scores 0.15 and radius 50 scores 1.5.
    return std::abs(dist - c.radius) + 0.03 * dist;
}

int selectThreePrimitiveCandidate(const TGeomTangentCircleSolution3Array& candidates, TPointF m, int current) {
    if (candidates.empty())
        return -1;
    int best = 0;
    double bestScore = circleCandidateScore(candidates[0].circle, m);
    for (int i = 1; i < candidates.count; ++i)
        if (const double score = circleCandidateScore(candidates[i].circle, m); score < bestScore) {
            best = i;
            bestScore = score;
        }
    // Without a usable current index there is nothing to hold, and the best wins outright.
    if (current < 0 || current >= candidates.count)
        return best;
    // With the current circle at 3.0, a best of 2.5 is not enough to switch, but 2.0 is, being
    // below 2.25.
    return bestScore < circleCandidateScore(candidates[current].circle, m) - 0.75 ? best : current;
}

void TGeomTangentScene3::dropSolutions() {
    FThreePrimCandidates.count = 0;
    FSelectedThreePrimIndex = -1;
    FThreePrimSolved = false;
    FCircleSol3 = {};
}

void TGeomTangentScene3::clear() {
    FHasMouse = false;
    FHasThreePrimitives = false;
    dropSolutions();
}

void TGeomTangentScene3::resetTracking() {
    // The primitives stay set, unlike in clear(), so the next move solves them again.
    FHasMouse = false;
    dropSolutions();
}

void TGeomTangentScene3::setThreePrimitives(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                            const TGeomPrimitive& prim3) {
    FPrim1 = prim1;
    FPrim2 = prim2;
    FPrim3 = prim3;
    FHasThreePrimitives = true;
    // Without this the rebuild would keep the circles of the previous primitives.
    FThreePrimSolved = false;
    rebuildThreePrimitive();
    selectThreePrimitive();
}

void TGeomTangentScene3::setThreeLines(const TGeomLine& l1, const TGeomLine& l2, const TGeomLine& l3) {
    setThreePrimitives(TGeomPrimitive::fromLine(l1), TGeomPrimitive::fromLine(l2), TGeomPrimitive::fromLine(l3));
}

void TGeomTangentScene3::trackPointer(TPointF canvas) {
    FMouseVirtual = canvas;
    FMouseReal = virtualToReal(canvas);
    FHasMouse = true;
}

void TGeomTangentScene3::mouseMove(TPointF canvas) {
    trackPointer(canvas);
    rebuildThreePrimitive();
    selectThreePrimitive();
}

std::optional<TGeomResolvedTangentCircle> TGeomTangentScene3::mouseUp(TPointF canvas) {
    // The circle under the release point, not the one the last move held:
    // the hold only keeps the preview from flickering. Before any move
    // nothing is on offer.
    if (!FHasMouse)
        return std::nullopt;
    // This must precede the rebuild, which works from the pointer state set here.
    trackPointer(canvas);
    rebuildThreePrimitive();
    // Passing -1 as the current index switches the hold off.
    FSelectedThreePrimIndex = selectThreePrimitiveCandidate(FThreePrimCandidates, FMouseReal, -1);
    FCircleSol3 = FSelectedThreePrimIndex < 0 ? TGeomTangentCircleSolution{}
                                              : FThreePrimCandidates[FSelectedThreePrimIndex];
    if (!FHasThreePrimitives || !FCircleSol3.valid)
        return std::nullopt;
    return resolveTangentCircle3(FCircleSol3, FPrim1, FPrim2, FPrim3);
}

TGeomResolvedTangentCircle TGeomTangentScene3::highlighted() const {
    if (!FHasThreePrimitives || !FCircleSol3.valid)
        return {};
    return resolveTangentCircle3(FCircleSol3, FPrim1, FPrim2, FPrim3);
}

void TGeomTangentScene3::rebuildThreePrimitive() {
    // Emptied on every rebuild; the selection that follows puts the highlight back.
    FCircleSol3 = {};
    if (!FHasThreePrimitives || !FHasMouse) {
        FThreePrimCandidates.count = 0;
        FThreePrimSolved = false;
        FSelectedThreePrimIndex = -1;
        return;
    }
    if (!FThreePrimSolved) {
        FThreePrimCandidates = solveThreePrimitiveTangentCircles(FPrim1, FPrim2, FPrim3);
        FThreePrimSolved = true;
        FSelectedThreePrimIndex = -1;
    }
}

void TGeomTangentScene3::selectThreePrimitive() {
    // The highlight stays until another circle is clearly nearer; the first
    // is the one nearest the pointer.
    FSelectedThreePrimIndex =
        selectThreePrimitiveCandidate(FThreePrimCandidates, FMouseReal, FSelectedThreePrimIndex);
    FCircleSol3 = FSelectedThreePrimIndex < 0 ? TGeomTangentCircleSolution{}
                                              : FThreePrimCandidates[FSelectedThreePrimIndex];
}

TPointF TGeomTangentScene3::mirrored(TPointF p) const {
    // Only the first two primitives define the axis; the third has no influence.
    const TPointF a1 = primitiveAnchor(FPrim1), a2 = primitiveAnchor(FPrim2);
    const double dx = double(a2.x) - a1.x, dy = double(a2.y) - a1.y;
    const double len2 = dx * dx + dy * dy;
    // Anchors closer than 1e-9 give no axis, and the division below would break down, so p is
    // returned unchanged.
    if (len2 < 1e-18)
        return p;
    // The foot of p on the axis, then as far again beyond it. With anchors (0, 0) and (10, 0), p =
    // (3, 4) gives t = 0.3, the foot (3, 0) and the image (3, -4).
    const double t = ((double(p.x) - a1.x) * dx + (double(p.y) - a1.y) * dy) / len2;
    const double fx = a1.x + t * dx, fy = a1.y + t * dy;
    return {static_cast<float>(2 * fx - p.x), static_cast<float>(2 * fy - p.y)};
}

}  // namespace tangent
