#pragma once

// Tangent constructions between circles and straight lines: the circles
// touching two primitives (through a point, or of a fixed radius), the common
// tangent lines of two circles, and the circles touching three primitives.
// Plain values, no shape model; the two-primitive routines work on fixed
// arrays and the stack, as the scenes call them on every pointer move. The
// records and the sign rule are those of tangent_records.h.

#include "core/geometry_types.h"
#include "geometry/tangent_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace tangent {

// Up to two points (count 0 when there is none).
struct TPointPair {
    int count = 0;
    TPointF p1, p2;
};

// ---- Plain routines ---------------------------------------------------------

bool circlesNearlyEqual(const TGeomTangentCircleSolution& s1, const TGeomTangentCircleSolution& s2,
                        double centerTol, double radiusTol);
TGeomLineEq lineEqOfLine(const TGeomLine& l);
TPointF footPointOnLine(const TGeomLineEq& eq, TPointF p);
// Opposite normals of one line become the same equation.
TGeomLineEq normalizeLineEq(const TGeomLineEq& eq);
// The parallel whose points lie dist (signed) from eq.
TGeomLineEq offsetLineEq(const TGeomLineEq& eq, double dist);
std::optional<TPointF> intersectLineEqs(const TGeomLineEq& eq1, const TGeomLineEq& eq2);
TPointPair intersectCircles(TPointF c1, double r1, TPointF c2, double r2);
TPointPair intersectLineEqCircle(const TGeomLineEq& eq, TPointF c, double r);
// Gauss–Jordan with partial pivoting; nullopt for a (nearly) singular m, a
// pivot below minPivot in magnitude (or NaN).
std::optional<std::array<double, 3>> solveLinear3(const std::array<std::array<double, 3>, 3>& m,
                                                  const std::array<double, 3>& v, double minPivot = 1e-9);
// Appends s unless the list holds a circle within the tolerances of it or is
// full; a non-finite or non-positive circle is never appended.
template <int N>
bool addUniqueSolution(const TGeomTangentCircleSolution& s, TFixedList<TGeomTangentCircleSolution, N>& list,
                       double centerTol = 0.01, double radiusTol = 0.01) {
    if (list.full() || !isFinite(s.circle.center) || !(s.circle.radius > 0.0) || !std::isfinite(s.circle.radius))
        return false;
    for (const TGeomTangentCircleSolution& e : list)
        if (circlesNearlyEqual(e, s, centerTol, radiusTol))
            return false;
    return list.push(s);
}

// Whether two primitives can have tangent constructions at all: finite,
// a circle of positive radius, a line of positive length, two circles not
// concentric, two lines not the same line.
bool primitivesUsable(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2);

// A circle's centre; a line's foot of the perpendicular from the origin.
TPointF primitiveAnchor(const TGeomPrimitive& prim);

// ---- Residuals and touch points ----------------------------------------------

// How far the circle (x, y, r) is from touching prim on side s, by the one
// sign rule: |c − C| − |r + s·R| for a circle, the signed distance − s·r for
// a line (0 = touching). Finite also with the centre on C.
double primitiveResidual(double x, double y, double r, const TGeomPrimitive& prim, int s);
double tangentCircleObjective(double x, double y, double r, const TGeomPrimitive& prim1,
                              const TGeomPrimitive& prim2, TPointF p, int s1, int s2);
double solutionResidual(const TGeomTangentCircleSolution& sol, const TGeomPrimitive& prim1,
                        const TGeomPrimitive& prim2, TPointF p);

// Where the circle (c, r) touches prim on side s: for a circle the point of
// it along the line of centres, on the far side when the circle holds prim;
// for a line the foot of c.
TPointF tangentPointOnPrimitive(TPointF c, double r, const TGeomPrimitive& prim, int s);

// ---- Solvers ---------------------------------------------------------------

// Damped Newton on (x, y, r) from a seed: residuals(v) gives the three
// residuals of v, objective(v) judges a step. The circle it converged to,
// or none.
using TVector3 = std::array<double, 3>;
template <class Residuals, class Objective>
std::optional<TVector3> newtonSolve(TPointF seed, double seedRadius, double minPivot, Residuals residuals,
                                    Objective objective);

// The circle through p touching both with the given signs, Newton from a seed.
TGeomTangentCircleSolution newtonTangentCircle(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2, TPointF p,
                                               int s1, int s2, TPointF seedCenter, double seedRadius);
double scoreTangentSolution(const TGeomTangentCircleSolution& sol, TPointF p, bool useSticky,
                            const TGeomTangentCircleSolution& prev);
// The best through-point circle over all signs, near prev when useSticky.
TGeomTangentCircleSolution solveStickyTangentCircle(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                                    TPointF p, bool useSticky,
                                                    const TGeomTangentCircleSolution& prev);
TGeomTangentCircleSolution solveStickyTangentCircle(const TGeomCircle& c1, const TGeomCircle& c2, TPointF p,
                                                    bool useSticky, const TGeomTangentCircleSolution& prev);
// Every through-point circle found from 16 seeds per sign pair, in the
// order found, without near-duplicates.
TGeomTangentCircleSolutionArray enumerateTangentCircles(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                                        TPointF p);

// Every circle of radius r touching both, all four sign pairs.
TGeomTangentCircleSolutionArray fixedRadiusCircleCircle(const TGeomCircle& c1, const TGeomCircle& c2, double r);
TGeomTangentCircleSolutionArray fixedRadiusCircleLine(const TGeomCircle& c, const TGeomLine& l, double r);
TGeomTangentCircleSolutionArray fixedRadiusLineLine(const TGeomLine& l1, const TGeomLine& l2, double r);
// Signs follow the primitives' order.
TGeomTangentCircleSolutionArray fixedRadiusTangentCircles(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                                          double r);

// Moves c so that it lies R + s·r from a circle, or s·r from a line.
TPointF projectOntoPrimitive(TPointF c, double r, const TGeomPrimitive& prim, int s);
// Four rounds of projecting the centre onto both primitives with the radius
// through p; keeps the circle with the smallest residual.
TGeomTangentCircleSolution refineTangentSolution(const TGeomTangentCircleSolution& sol, const TGeomPrimitive& prim1,
                                                 const TGeomPrimitive& prim2, TPointF p);

// The line at signed distance r1 from c1 and r2 from c2 (one of two branches).
std::optional<TGeomLineEq> commonTangentLine(TPointF c1, TPointF c2, double r1, double r2, bool branch);
// Eight entries for two separate circles (each line twice), branch 0..7.
TGeomCommonTangentSolutionArray enumerateCommonTangents(const TGeomCircle& c1, const TGeomCircle& c2);
// The line nearest m; on a tie the previous branch when hasPrev.
TGeomCommonTangentSolution pickCommonTangent(const TGeomCircle& c1, const TGeomCircle& c2, TPointF m, bool hasPrev,
                                             const TGeomCommonTangentSolution& prev);

// Keeps the previous circle and line so that picks stay stable from one
// pointer move to the next.
class TGeomTangentTracker {
public:
    struct TResult {
        TGeomTangentCircleSolution circle;
        TGeomCommonTangentSolution line;
        bool found = false;
    };
    void reset() { *this = TGeomTangentTracker(); }
    TResult update(const TGeomCircle& c1, const TGeomCircle& c2, TPointF m, TTangentMode mode);

private:
    bool FHasPrevCircle = false;
    TGeomTangentCircleSolution FPrevCircle;
    bool FHasPrevLine = false;
    TGeomCommonTangentSolution FPrevLine;
};

// ---- Three primitives ----------------------------------------------------------

// How far the circle (x, y, r) is from touching all three: the sum of the
// squared residuals; 1e100 when r ≤ 0.
double threeResidualObjective(double x, double y, double r, const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                              const TGeomPrimitive& prim3, int s1, int s2, int s3);
TGeomTangentCircleSolution newtonThreePrimitives(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                                 const TGeomPrimitive& prim3, int s1, int s2, int s3, TPointF seed,
                                                 double seedRadius);
// The seed centres of the three-primitive search: 79 points, 82 for three circles.
std::vector<TPointF> threePrimitiveSeeds(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                         const TGeomPrimitive& prim3);
// Every circle tangent to all three primitives, in order of discovery:
// three lines in closed form, other triples by Newton from the seeds. Up to
// eight for three circles apart, those holding some or all of them included.
// Degenerate input (a zero-length line, a circle without a positive radius,
// two coinciding primitives, non-finite values) gives none.
TGeomTangentCircleSolution3Array solveThreePrimitiveTangentCircles(const TGeomPrimitive& prim1,
                                                                   const TGeomPrimitive& prim2,
                                                                   const TGeomPrimitive& prim3);
TGeomResolvedTangentCircle resolveTangentCircle3(const TGeomTangentCircleSolution& sol, const TGeomPrimitive& prim1,
                                                 const TGeomPrimitive& prim2, const TGeomPrimitive& prim3);

template <class Residuals, class Objective>
std::optional<TVector3> newtonSolve(TPointF seed, double seedRadius, double minPivot, Residuals residuals,
                                    Objective objective) {
    TVector3 v{seed.x, seed.y, std::max(seedRadius, 0.5)};
    constexpr double h = 1e-5;
    for (int update = 0; update < 50; ++update) {
        const TVector3 f = residuals(v);
        const double t = f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
        if (t < 1e-14)
            break;
        std::array<TVector3, 3> jac{};
        for (std::size_t j = 0; j < 3; ++j) {
            TVector3 w = v;
            w[j] += h;
            const TVector3 fw = residuals(w);
            for (std::size_t i = 0; i < 3; ++i)
                jac[i][j] = (fw[i] - f[i]) / h;
        }
        const auto delta = solveLinear3(jac, {-f[0], -f[1], -f[2]}, minPivot);
        if (!delta)
            return std::nullopt;
        double lambda = 1.0;
        bool accepted = false;
        TVector3 trial{};
        for (int k = 0; k < 10; ++k) {
            for (std::size_t i = 0; i < 3; ++i)
                trial[i] = v[i] + lambda * (*delta)[i];
            if (objective(trial) < t) {
                accepted = true;
                break;
            }
            lambda *= 0.5;
        }
        if (!accepted)
            return std::nullopt;
        const double step =
            std::max({std::fabs(trial[0] - v[0]), std::fabs(trial[1] - v[1]), std::fabs(trial[2] - v[2])});
        v = trial;
        if (step < 1e-7)
            break;
    }
    // Written so that NaN fails every test.
    if (!(v[2] > 1e-9) || !(objective(v) <= 1e-8) || !std::isfinite(v[0]) || !std::isfinite(v[1]) ||
        !std::isfinite(v[2]))
        return std::nullopt;
    return v;
}

}  // namespace tangent
