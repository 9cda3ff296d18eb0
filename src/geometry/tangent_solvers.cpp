/*
 * Computes the circles that touch circles and straight lines, and the common tangents of two
 * circles. Fixed-radius circles, circles on three lines and common tangents come in closed form;
 * circles through a point and the other triples come from Newton runs started at many seed
 * centres. Both ways walk the sign choices in kSigns and share one measure of touching,
 * primitiveResidual. The solvers that take primitives check them first and hand back an empty
 * result when they do not qualify. TGeomTangentTracker carries its last valid circle and line from
 * call to call, and these bias the next choice.
 */
#include "geometry/tangent_solvers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tangent {

// Divides c by the same length as the normal, so the line stays where it was and only its scale
// changes: (3, 4, 10) becomes (0.6, 0.8, 2).
TGeomLineEq TGeomLineEq::create(double a, double b, double c) {
    const double e = std::hypot(a, b);
    // Written as a negated test so that a NaN length is refused as well; a plain e < 1e-9 would
    // let it through.
    if (!(e >= 1e-9))
        return {};
    return {a / e, b / e, c / e};
}

// Turns the direction by a quarter turn to get the normal, then picks c so that p1 lies on the
// line. From (0, 0) to (10, 0) it yields (0, 1, 0), so (3, 5) has signed distance 5. Swapping the
// two points flips the sign of the distance, and with it the meaning of side s = +1 and s = −1.
TGeomLineEq TGeomLineEq::fromPoints(TPointF p1, TPointF p2) {
    const double dx = double(p2.x) - p1.x, dy = double(p2.y) - p1.y;
    const double len = std::hypot(dx, dy);
    if (len < 1e-9)
        return {1.0, 0.0, -double(p1.x)};
    const double a = -dy / len, b = dx / len;
    return {a, b, -(a * p1.x + b * p1.y)};
}

double TGeomLineEq::distanceToPoint(TPointF p) const { return std::fabs(signedDistance(p)); }

// Steps back along the normal by the signed distance, which lands on the line only because (a, b)
// has unit length. For the all-zero line the distance is 0 and p comes back unchanged.
TPointF TGeomLineEq::footPoint(TPointF p) const {
    const double d = signedDistance(p);
    return {float(p.x - d * a), float(p.y - d * b)};
}

double vectorLength(TPointF v) { return std::sqrt(double(v.x) * v.x + double(v.y) * v.y); }

double pointDistance(TPointF p, TPointF q) { return vectorLength(q - p); }

bool passesCircleFilter(int sign1, int sign2, TGeomTangentCircleFilter filter) {
    switch (filter) {
    case TGeomTangentCircleFilter::All:
        return true;
    case TGeomTangentCircleFilter::ExternalOnly:
        return sign1 == 1 && sign2 == 1;
    case TGeomTangentCircleFilter::InternalOnly:
        return sign1 == -1 || sign2 == -1;
    }
    // Reached only by a value outside the enumeration, which is then treated like All.
    return true;
}

namespace {

// The error reported for a radius or centre that is not allowed. It is finite, and even its
// square, 1e200, still fits a double.
constexpr double kHuge = 1e100;
// The order decides which solution is found first, and so which one is kept among near-equal ones;
// it also fixes the branchIndex numbering in enumerateCommonTangents.
constexpr int kSigns[2] = {-1, +1};

TPointF pointOf(double x, double y) { return {float(x), float(y)}; }

// Meant to run after the centre has been narrowed to single precision, since a coordinate that is
// finite as a double can be too large for a float.
bool solutionFinite(const TGeomTangentCircleSolution& s) {
    return isFinite(s.circle.center) && std::isfinite(s.circle.radius);
}

// Seeds lie 40 mm (200 × 0.2) from the pointer in evenly spread directions.
TPointF seedPoint(TPointF p, int i, int n) {
    const float dist = float(200.0 * 0.2);
    // For n = 8 and i = 2 the angle is a quarter turn and the seed is p + (0, 40).
    const double a = 2.0 * std::numbers::pi * i / n;
    return {float(p.x + dist * std::cos(a)), float(p.y + dist * std::sin(a))};
}

}  // namespace

// ---- Records -----------------------------------------------------------------

double TGeomLine::length() const { return vectorLength(direction()); }

// Differs from fromPoints in the degenerate case: here the result is the all-zero line, there a
// vertical one. From (0, 2) to (3, 6) the raw values (−4, 3, −6) become (−0.8, 0.6, −1.2), and the
// start point gives 0.6 · 2 − 1.2 = 0.
TGeomLineEq TGeomLine::toLineEq() const {
    const double dx = double(end.x) - start.x, dy = double(end.y) - start.y;
    if (std::hypot(dx, dy) < 1e-9)
        return {};
    return TGeomLineEq::create(-dy, dx, dy * start.x - dx * start.y);
}

// ---- Plain routines ------------------------------------------------------------

bool circlesNearlyEqual(const TGeomTangentCircleSolution& s1, const TGeomTangentCircleSolution& s2,
                        double centerTol, double radiusTol) {
    // The signs are left out of the comparison, so one circle found under two sign pairs counts as
    // equal.
    return pointDistance(s1.circle.center, s2.circle.center) <= centerTol &&
           std::fabs(s1.circle.radius - s2.circle.radius) <= radiusTol;
}

TGeomLineEq lineEqOfLine(const TGeomLine& l) { return TGeomLineEq::fromPoints(l.start, l.end); }

TPointF footPointOnLine(const TGeomLineEq& eq, TPointF p) { return eq.footPoint(p); }

// (a, b, c) and its negative describe the same line; this picks the one with a > 0, or b > 0 when
// a is practically zero, so (−0.6, −0.8, 5) becomes (0.6, 0.8, −5). Signed distances flip with it,
// so sides measured before and after do not compare, while foot points stay the same.
TGeomLineEq normalizeLineEq(const TGeomLineEq& eq) {
    if (eq.a < -1e-9 || (std::fabs(eq.a) <= 1e-9 && eq.b < 0.0))
        return {-eq.a, -eq.b, -eq.c};
    return eq;
}

// The result holds the points whose signed distance from eq is dist. The line y = 0 as (0, 1, 0)
// moved by 5 becomes (0, 1, −5), which is y = 5; a negative dist moves it against the normal.
TGeomLineEq offsetLineEq(const TGeomLineEq& eq, double dist) { return {eq.a, eq.b, eq.c - dist}; }

std::optional<TPointF> intersectLineEqs(const TGeomLineEq& eq1, const TGeomLineEq& eq2) {
    // For unit normals this is the sine of the angle between the lines, so the limit refuses
    // parallel and coinciding lines, and the negated test refuses NaN.
    const double det = eq1.a * eq2.b - eq2.a * eq1.b;
    if (!(std::fabs(det) >= 1e-9))
        return std::nullopt;
    // Cramer's rule. For x = 2 as (1, 0, −2) and y = 3 as (0, 1, −3), det is 1 and the result is
    // (2, 3).
    return pointOf((eq1.b * eq2.c - eq2.b * eq1.c) / det, (eq2.a * eq1.c - eq1.a * eq2.c) / det);
}

TPointPair intersectCircles(TPointF c1, double r1, TPointF c2, double r2) {
    const double dx = double(c2.x) - c1.x, dy = double(c2.y) - c1.y;
    const double d = std::hypot(dx, dy);
    // No crossing when the centres coincide, the circles lie apart, or one lies inside the other.
    // The 1e-9 margins keep circles that just touch from being lost to rounding.
    if (!(d >= 1e-9) || d > r1 + r2 + 1e-9 || d < std::fabs(r1 - r2) - 1e-9)
        return {};
    // Distance from c1 along the centre line to the foot of the common chord; it is negative when
    // the foot lies behind c1. For centres (0, 0) and (8, 0) with both radii 5, a = 64 / 16 = 4
    // and h = 3, giving (4, 3) and (4, −3).
    const double a = (r1 * r1 - r2 * r2 + d * d) / (2.0 * d);
    const double h2 = r1 * r1 - a * a;
    if (h2 < -1e-9)
        return {};
    // Rounding can push h2 slightly below zero for touching circles; without the clamp the root
    // would be NaN instead of 0.
    const double h = std::sqrt(std::max(h2, 0.0));
    const double ux = dx / d, uy = dy / d;
    const double bx = c1.x + a * ux, by = c1.y + a * uy;
    TPointPair out;
    out.p1 = pointOf(bx + h * -uy, by + h * ux);
    out.p2 = pointOf(bx - h * -uy, by - h * ux);
    // With a half chord this short both points are practically one; the count tells addCentres to
    // read p1 alone.
    out.count = h < 1e-9 ? 1 : 2;
    return out;
}

TPointPair intersectLineEqCircle(const TGeomLineEq& eq, TPointF c, double r) {
    const double d = eq.signedDistance(c);
    const TPointF f = eq.footPoint(c);
    const double h2 = r * r - d * d;
    if (!(h2 >= -1e-9))
        return {};
    const double h = std::sqrt(std::max(h2, 0.0));
    const TPointF step(float(h) * float(-eq.b), float(h) * float(eq.a));
    TPointPair out;
    out.p1 = f + step;
    out.p2 = f - step;
    out.count = h < 1e-9 ? 1 : 2;
    return out;
}

std::optional<std::array<double, 3>> solveLinear3(const std::array<std::array<double, 3>, 3>& m,
                                                  const std::array<double, 3>& v, double minPivot) {
    // Works on a copy widened by v as a fourth column, so row swaps and eliminations carry the
    // right-hand side along.
    double a[3][4];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            a[i][j] = m[std::size_t(i)][std::size_t(j)];
        a[i][3] = v[std::size_t(i)];
    }
    for (int j = 0; j < 3; ++j) {
        // Takes the row with the largest entry in this column as pivot. A zero on the diagonal is
        // thus no obstacle while a lower row has a usable entry, and dividing by the largest one
        // limits rounding errors.
        int pivot = j;
        for (int i = j + 1; i < 3; ++i)
            if (std::fabs(a[i][j]) > std::fabs(a[pivot][j]))
                pivot = i;
        if (!(std::fabs(a[pivot][j]) >= minPivot))  // NaN fails too
            return std::nullopt;
        if (pivot != j)
            for (int k = 0; k < 4; ++k)
                std::swap(a[j][k], a[pivot][k]);
        // Copied before the loop because a[j][j] itself becomes 1 on the way, after which the
        // remaining columns would be divided by 1.
        const double p = a[j][j];
        for (int k = 0; k < 4; ++k)
            a[j][k] /= p;
        // Clears the column above the pivot as well as below it, so after the third column the
        // fourth one is the solution and no back substitution is needed.
        for (int i = 0; i < 3; ++i) {
            if (i == j)
                continue;
            // Held in a variable for the same reason as the pivot: the loop sets a[i][j] to zero
            // while later columns still need the factor.
            const double f = a[i][j];
            for (int k = 0; k < 4; ++k)
                a[i][k] -= f * a[j][k];
        }
    }
    return std::array<double, 3>{a[0][3], a[1][3], a[2][3]};
}

TPointF primitiveAnchor(const TGeomPrimitive& prim) {
    if (prim.isCircle())
        return prim.circle.center;
    // The foot lies on the endless line and may be far from the drawn segment. It serves to place
    // seeds and to judge the size of a figure, not as a touch point.
    return lineEqOfLine(prim.line).footPoint({0.0f, 0.0f});
}

bool primitivesUsable(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2) {
    for (const TGeomPrimitive* p : {&prim1, &prim2}) {
        if (p->isCircle()) {
            // The radius test stands on its own for zero and negative values; the limit of 1e-9
            // keeps the later divisions and directions meaningful.
            if (!isFinite(p->circle.center) || !std::isfinite(p->circle.radius) || !(p->circle.radius > 1e-9))
                return false;
        } else if (!isFinite(p->line.start) || !isFinite(p->line.end) || !(p->line.length() >= 1e-9)) {
            return false;
        }
    }
    // Concentric circles are refused here whatever their radii. The check for three primitives,
    // solvable, is different: it refuses two circles only when their radii agree too.
    if (prim1.isCircle() && prim2.isCircle())
        return pointDistance(prim1.circle.center, prim2.circle.center) >= 1e-6;
    if (!prim1.isCircle() && !prim2.isCircle()) {
        // The same line twice touches nothing a second one would not.
        const TGeomLineEq e1 = prim1.line.toLineEq();
        // The cross product of two unit normals is the sine of their angle. Parallel lines that
        // lie apart still pass; only when the second line also starts on the first are the two
        // refused.
        const bool parallel = std::fabs(e1.a * prim2.line.toLineEq().b - e1.b * prim2.line.toLineEq().a) < 1e-9;
        return !(parallel && e1.distanceToPoint(prim2.line.start) < 1e-6);
    }
    return true;
}

// ---- Residuals -------------------------------------------------------------------

double primitiveResidual(double x, double y, double r, const TGeomPrimitive& prim, int s) {
    // Signed and in millimetres: positive when the centre is too far from the circle, negative
    // when too near. For R = 10 and r = 5 the centre belongs at distance 15 for s = +1 and at 5
    // for s = −1. With r = 20 and s = −1 it belongs at 10, and the absolute value is what lets one
    // sign cover both ways of nesting.
    if (prim.isCircle())
        return std::hypot(x - prim.circle.center.x, y - prim.circle.center.y) - std::fabs(r + s * prim.circle.radius);
    return lineEqOfLine(prim.line).signedDistance(x, y) - s * r;
}

TPointF tangentPointOnPrimitive(TPointF c, double r, const TGeomPrimitive& prim, int s) {
    if (!prim.isCircle())
        return lineEqOfLine(prim.line).footPoint(c);
    const TPointF C = prim.circle.center;
    const double R = prim.circle.radius;
    const double dx = double(c.x) - C.x, dy = double(c.y) - C.y;
    const double d = std::hypot(dx, dy);
    // An arbitrary direction for coinciding centres, where none can be derived and a division
    // would yield NaN.
    double ux = 1.0, uy = 0.0;
    if (d >= 1e-9)
        ux = dx / d, uy = dy / d;
    // Only a circle holding the primitive touches it on the side away from
    // its own centre.
    const double side = s < 0 && r > R ? -1.0 : 1.0;
    // With C at the origin, R = 10, r = 20, s = −1 and c = (10, 0), the touch point is (−10, 0),
    // which is indeed 20 away from c. With r = 5 and c = (5, 0) the side is +1 and the point is
    // (10, 0).
    return pointOf(C.x + side * R * ux, C.y + side * R * uy);
}

double tangentCircleObjective(double x, double y, double r, const TGeomPrimitive& prim1,
                              const TGeomPrimitive& prim2, TPointF p, int s1, int s2) {
    if (r <= 0.0)
        return kHuge;
    const double l = std::hypot(x - p.x, y - p.y);
    // A centre on p would mean a circle of radius zero, which is ruled out like a non-positive
    // radius.
    if (l < 1e-9)
        return kHuge;
    const double r1 = primitiveResidual(x, y, r, prim1, s1);
    const double r2 = primitiveResidual(x, y, r, prim2, s2);
    const double g = l - r;
    const double t = r1 * r1 + r2 * r2 + g * g;
    // An overflow or NaN becomes the worst value, so such a state cannot pass for an improvement
    // in a comparison.
    return std::isfinite(t) ? t : kHuge;
}

// The largest single error in millimetres rather than a sum of squares, so one bad contact is not
// hidden by two good ones. It reads the centre as stored, and therefore includes the loss from
// single precision; refineTangentSolution uses it to compare candidates.
double solutionResidual(const TGeomTangentCircleSolution& sol, const TGeomPrimitive& prim1,
                        const TGeomPrimitive& prim2, TPointF p) {
    if (!sol.valid || sol.circle.radius <= 0.0)
        return kHuge;
    const TPointF c = sol.circle.center;
    const double r = sol.circle.radius;
    const double r1 = std::fabs(primitiveResidual(c.x, c.y, r, prim1, sol.sign1));
    const double r2 = std::fabs(primitiveResidual(c.x, c.y, r, prim2, sol.sign2));
    const double g = std::fabs(pointDistance(c, p) - r);
    return std::max({r1, r2, g});
}

// ---- Through-point circles ---------------------------------------------------------

TGeomTangentCircleSolution newtonTangentCircle(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2, TPointF p,
                                               int s1, int s2, TPointF seedCenter, double seedRadius) {
    // The unknowns are w = (x, y, r), matched by three conditions: touching prim1, touching prim2
    // and passing through p. A centre on p gets kHuge here just as the objective refuses it.
    const auto residuals = [&](const TVector3& w) {
        const double l = std::hypot(w[0] - p.x, w[1] - p.y);
        return TVector3{primitiveResidual(w[0], w[1], w[2], prim1, s1), primitiveResidual(w[0], w[1], w[2], prim2, s2),
                        l < 1e-9 ? kHuge : l - w[2]};
    };
    const auto objective = [&](const TVector3& w) {
        return tangentCircleObjective(w[0], w[1], w[2], prim1, prim2, p, s1, s2);
    };
    const auto v = newtonSolve(seedCenter, seedRadius, 1e-9, residuals, objective);
    if (!v)
        return {};
    // sign3 stays 0 as only two primitives are involved. The centre is narrowed to single
    // precision while the radius stays double, hence the finite check afterwards.
    TGeomTangentCircleSolution sol{true, {pointOf((*v)[0], (*v)[1]), (*v)[2]}, s1, s2};
    return solutionFinite(sol) ? sol : TGeomTangentCircleSolution{};
}

// Lower is better. A circle through p has its centre about r away, so the first line costs about
// 0.08 · r, or 8 for r = 100. With useSticky, moving away from the previous circle costs extra,
// and a changed sign costs 40, as much as a centre shift of nearly 27 mm. prev is read only when
// useSticky is set.
double scoreTangentSolution(const TGeomTangentCircleSolution& sol, TPointF p, bool useSticky,
                            const TGeomTangentCircleSolution& prev) {
    double score = 0.05 * sol.circle.radius + 0.03 * pointDistance(sol.circle.center, p);
    if (useSticky) {
        score += 1.5 * pointDistance(sol.circle.center, prev.circle.center) +
                 1.2 * std::fabs(sol.circle.radius - prev.circle.radius);
        if (sol.sign1 != prev.sign1)
            score += 40.0;
        if (sol.sign2 != prev.sign2)
            score += 40.0;
    }
    return score;
}

// Runs eight seeds around p for each of the four sign pairs, 32 solves, plus one from the previous
// circle, and keeps the lowest score. The result is invalid when the input is refused or no run
// succeeds.
TGeomTangentCircleSolution solveStickyTangentCircle(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                                    TPointF p, bool useSticky,
                                                    const TGeomTangentCircleSolution& prev) {
    TGeomTangentCircleSolution best;
    double bestScore = 0.0;
    if (!primitivesUsable(prim1, prim2) || !isFinite(p))
        return best;
    auto take = [&](const TGeomTangentCircleSolution& s) {
        const double score = scoreTangentSolution(s, p, useSticky, prev);
        // The strict comparison leaves an equally good later circle out, so repeated finds of one
        // circle do not replace the first.
        if (!best.valid || score < bestScore) {
            best = s;
            bestScore = score;
        }
    };
    for (int s1 : kSigns)
        for (int s2 : kSigns) {
            // Starts from the previous circle under its own signs, so it can be followed as p
            // moves even if no seed of the ring leads back to it. This one result is also refined.
            if (useSticky && s1 == prev.sign1 && s2 == prev.sign2) {
                const TGeomTangentCircleSolution s =
                    newtonTangentCircle(prim1, prim2, p, s1, s2, prev.circle.center, prev.circle.radius);
                if (s.valid)
                    take(refineTangentSolution(s, prim1, prim2, p));
            }
            for (int i = 0; i < 8; ++i) {
                const TPointF seed = seedPoint(p, i, 8);
                // The seed's distance to p serves as the starting radius, so the first guess
                // already passes through p.
                const TGeomTangentCircleSolution s =
                    newtonTangentCircle(prim1, prim2, p, s1, s2, seed, pointDistance(seed, p));
                if (s.valid)
                    take(s);
            }
        }
    return best;
}

TGeomTangentCircleSolution solveStickyTangentCircle(const TGeomCircle& c1, const TGeomCircle& c2, TPointF p,
                                                    bool useSticky, const TGeomTangentCircleSolution& prev) {
    return solveStickyTangentCircle(TGeomPrimitive::fromCircle(c1), TGeomPrimitive::fromCircle(c2), p, useSticky,
                                    prev);
}

// Sixteen seeds for each of the four sign pairs make 64 solves, many of which end at the same
// circle. A find within 0.5 mm of a listed one in both centre and radius is dropped, even if its
// signs differ; the earlier signs stay.
TGeomTangentCircleSolutionArray enumerateTangentCircles(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                                        TPointF p) {
    TGeomTangentCircleSolutionArray list;
    if (!primitivesUsable(prim1, prim2) || !isFinite(p))
        return list;
    for (int s1 : kSigns)
        for (int s2 : kSigns)
            for (int i = 0; i < 16; ++i) {
                const TPointF seed = seedPoint(p, i, 16);
                const TGeomTangentCircleSolution s =
                    newtonTangentCircle(prim1, prim2, p, s1, s2, seed, pointDistance(seed, p));
                // A full list does not end the loops; the remaining solves still run, but their
                // results are ignored.
                if (!s.valid || list.full())
                    continue;
                const bool known = std::any_of(list.begin(), list.end(), [&](const TGeomTangentCircleSolution& e) {
                    return circlesNearlyEqual(e, s, 0.5, 0.5);
                });
                if (!known)
                    list.push(s);
            }
    return list;
}

// ---- Fixed radius ------------------------------------------------------------------

namespace {

// Turns up to two centres into solutions of one radius and sign pair. A pair with count 0 adds
// nothing.
void addCentres(const TPointPair& centres, double r, int s1, int s2, TGeomTangentCircleSolutionArray& list) {
    for (int k = 0; k < centres.count; ++k) {
        const TGeomTangentCircleSolution s{true, {k == 0 ? centres.p1 : centres.p2, r}, s1, s2};
        if (solutionFinite(s))
            addUniqueSolution(s, list);
    }
}

}  // namespace

// A circle of radius r touching c1 has its centre on a circle about c1 of radius |r + s1·R|; the
// same holds for c2, so the centres are where these two circles cross. For R = 10 and r = 5 the
// radius about c1 is 15 on the outside and 5 on the inside.
TGeomTangentCircleSolutionArray fixedRadiusCircleCircle(const TGeomCircle& c1, const TGeomCircle& c2, double r) {
    TGeomTangentCircleSolutionArray list;
    for (int s1 : kSigns)
        for (int s2 : kSigns) {
            const double e = std::fabs(r + s1 * c1.radius), f = std::fabs(r + s2 * c2.radius);
            // A zero distance means r equals the primitive's radius on the inner side: the circle
            // would lie on the primitive instead of touching it at one point.
            if (e <= 1e-9 || f <= 1e-9)
                continue;
            addCentres(intersectCircles(c1.center, e, c2.center, f), r, s1, s2, list);
        }
    return list;
}

// The centre must lie on the line shifted by r to side s2 and, at the same time, at distance e
// from the circle's centre. sign1 belongs to the circle and sign2 to the line.
TGeomTangentCircleSolutionArray fixedRadiusCircleLine(const TGeomCircle& c, const TGeomLine& l, double r) {
    TGeomTangentCircleSolutionArray list;
    const TGeomLineEq eq = lineEqOfLine(l);
    for (int s1 : kSigns)
        for (int s2 : kSigns) {
            const double e = std::fabs(r + s1 * c.radius);
            if (e <= 1e-9)
                continue;
            addCentres(intersectLineEqCircle(offsetLineEq(eq, s2 * r), c.center, e), r, s1, s2, list);
        }
    return list;
}

// Each sign pair shifts both lines by r and takes their crossing as the centre. For the two axes
// and r = 5 that gives the four centres (±5, ±5); parallel lines give nothing.
TGeomTangentCircleSolutionArray fixedRadiusLineLine(const TGeomLine& l1, const TGeomLine& l2, double r) {
    TGeomTangentCircleSolutionArray list;
    const TGeomLineEq eq1 = lineEqOfLine(l1), eq2 = lineEqOfLine(l2);
    for (int s1 : kSigns)
        for (int s2 : kSigns)
            if (const auto c = intersectLineEqs(offsetLineEq(eq1, s1 * r), offsetLineEq(eq2, s2 * r)))
                addCentres({1, *c, *c}, r, s1, s2, list);
    return list;
}

TGeomTangentCircleSolutionArray fixedRadiusTangentCircles(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                                          double r) {
    if (!(r > 1e-9) || !std::isfinite(r) || !primitivesUsable(prim1, prim2))
        return {};
    if (prim1.isCircle() && prim2.isCircle())
        return fixedRadiusCircleCircle(prim1.circle, prim2.circle, r);
    if (prim1.isCircle())
        return fixedRadiusCircleLine(prim1.circle, prim2.line, r);
    if (!prim2.isCircle())
        return fixedRadiusLineLine(prim1.line, prim2.line, r);
    // The circle-and-line solver wants the circle first, so the arguments are exchanged and the
    // signs are exchanged back below; without that, sign1 would describe prim2.
    TGeomTangentCircleSolutionArray list = fixedRadiusCircleLine(prim2.circle, prim1.line, r);
    for (int i = 0; i < list.count; ++i)
        std::swap(list[i].sign1, list[i].sign2);
    return list;
}

// ---- Refinement --------------------------------------------------------------------

TPointF projectOntoPrimitive(TPointF c, double r, const TGeomPrimitive& prim, int s) {
    if (prim.isCircle()) {
        // Slides c along the ray from the primitive's centre until its distance is |r + s·R|. With
        // the primitive at the origin, R = 10, r = 5 and s = +1, the point (18, 0) moves back by 3
        // to (15, 0). A centre on the primitive's own centre has no ray and stays put.
        const TPointF v = c - prim.circle.center;
        const float g = float(vectorLength(v));
        if (g <= 1e-12f)
            return c;
        const TPointF u = v * (1.0f / g);
        return c - u * float(g - std::fabs(r + s * prim.circle.radius));
    }
    const TGeomLineEq eq = lineEqOfLine(prim.line);
    // Shifts c along the normal until its signed distance is s·r: at distance 7 with r = 5 and s =
    // +1 it moves by 2.
    const double d = eq.signedDistance(c);
    return c - TPointF(float(eq.a), float(eq.b)) * float(d - s * r);
}

// Projects the centre onto each primitive in turn while the radius follows its distance to p. The
// second projection disturbs the first, hence several rounds. The best state seen is kept,
// starting with the input, so the result is not worse than what came in.
TGeomTangentCircleSolution refineTangentSolution(const TGeomTangentCircleSolution& sol, const TGeomPrimitive& prim1,
                                                 const TGeomPrimitive& prim2, TPointF p) {
    if (!sol.valid)
        return sol;
    TGeomTangentCircleSolution best = sol;
    double bestErr = solutionResidual(sol, prim1, prim2, p);
    TPointF c = sol.circle.center;
    for (int round = 0; round < 4; ++round) {
        // Taken anew before and after the projections, as each move of c changes its distance to p
        // and the circle has to keep passing through that point.
        double r = pointDistance(c, p);
        c = projectOntoPrimitive(c, r, prim1, sol.sign1);
        c = projectOntoPrimitive(c, r, prim2, sol.sign2);
        r = pointDistance(c, p);
        const TGeomTangentCircleSolution candidate{true, {c, r}, sol.sign1, sol.sign2};
        if (!solutionFinite(candidate))
            break;
        const double err = solutionResidual(candidate, prim1, prim2, p);
        if (err < bestErr) {
            best = candidate;
            bestErr = err;
        }
    }
    return best;
}

// ---- Common tangents ------------------------------------------------------------------

std::optional<TGeomLineEq> commonTangentLine(TPointF c1, TPointF c2, double r1, double r2, bool branch) {
    // r1 and r2 are signed: the line sought has signed distance r1 from c1 and r2 from c2. Equal
    // signs put both centres on one side, an outer tangent; opposite signs give an inner one.
    const double dx = double(c2.x) - c1.x, dy = double(c2.y) - c1.y;
    const double f = dx * dx + dy * dy;
    if (!(f >= 1e-9))
        return std::nullopt;
    const double b = r2 - r1;
    // Negative when the signed radii differ by more than the centre distance, as for the outer
    // tangents of a circle well inside the other; no line exists then.
    const double g = f - b * b;
    if (!(g >= -1e-9))
        return std::nullopt;
    double h = std::sqrt(std::max(g, 0.0));
    if (!branch)
        h = -h;
    // For centres (0, 0) and (10, 0) with signed radii −3 and 3, b = 6 and h = 8, so the normal is
    // (0.6, −0.8) and c = −3. The second centre then gives 6 − 3 = 3 as required. The other branch
    // mirrors the line in the centre line.
    const double a = (dx * b + dy * h) / f, bb = (dy * b - dx * h) / f;
    return TGeomLineEq::create(a, bb, r1 - a * c1.x - bb * c1.y);
}

// Tries two signs, two signs and two branches, eight combinations, which is also the capacity of
// the list. Flipping both signs and the branch negates the equation, and normalizeLineEq makes the
// two alike, so each line appears twice under different branch indices.
TGeomCommonTangentSolutionArray enumerateCommonTangents(const TGeomCircle& c1, const TGeomCircle& c2) {
    TGeomCommonTangentSolutionArray list;
    if (!primitivesUsable(TGeomPrimitive::fromCircle(c1), TGeomPrimitive::fromCircle(c2)))
        return list;
    int k = 0;
    for (int s1 : kSigns)
        for (int s2 : kSigns)
            for (bool branch : {false, true}) {
                const auto eq = commonTangentLine(c1.center, c2.center, s1 * c1.radius, s2 * c2.radius, branch);
                if (eq && !eq->isNone()) {
                    TGeomCommonTangentSolution s;
                    s.valid = true;
                    s.line = normalizeLineEq(*eq);
                    // The line runs at the circle's radius from the centre, so the foot of the
                    // perpendicular is the touch point.
                    s.tangentPoint1 = s.line.footPoint(c1.center);
                    s.tangentPoint2 = s.line.footPoint(c2.center);
                    s.sign1 = s1;
                    s.sign2 = s2;
                    s.branchIndex = k;
                    if (isFinite(s.tangentPoint1) && isFinite(s.tangentPoint2))
                        list.push(s);
                }
                // Counts combinations without a line too, so an index keeps its meaning when some
                // tangents vanish: s1 = −1, s2 = +1 with branch true is 3 in any case.
                ++k;
            }
    return list;
}

TGeomCommonTangentSolution pickCommonTangent(const TGeomCircle& c1, const TGeomCircle& c2, TPointF m, bool hasPrev,
                                             const TGeomCommonTangentSolution& prev) {
    const TGeomCommonTangentSolutionArray list = enumerateCommonTangents(c1, c2);
    if (list.empty() || !isFinite(m))
        return {};
    // The line under the pointer wins; the previous one only where both are
    // as near, so a pointer where two lines cross keeps what it had.
    int best = 0;
    for (int i = 1; i < list.count; ++i) {
        const double d = list[i].line.distanceToPoint(m), bestD = list[best].line.distanceToPoint(m);
        // A candidate must be nearer by more than 1e-6 to win outright. Within that margin the one
        // with the previous branchIndex is preferred, which also settles the tie between the two
        // copies of a line.
        if (d < bestD - 1e-6 || (hasPrev && d <= bestD + 1e-6 && list[i].branchIndex == prev.branchIndex))
            best = i;
    }
    TGeomCommonTangentSolution sol = list[best];
    sol.valid = true;
    return sol;
}

// The point m is the through point for circles and the selecting pointer for lines. The two modes
// keep separate memories, so switching the mode does not clear the other one.
TGeomTangentTracker::TResult TGeomTangentTracker::update(const TGeomCircle& c1, const TGeomCircle& c2, TPointF m,
                                                         TTangentMode mode) {
    TResult out;
    if (mode == TTangentMode::CommonTangent) {
        out.line = pickCommonTangent(c1, c2, m, FHasPrevLine, FPrevLine);
        // Stores valid results only, so a miss leaves the last good line in place as the
        // preference for the next call; the circle branch does the same.
        if (out.line.valid) {
            FPrevLine = out.line;
            FHasPrevLine = true;
        }
        out.found = out.line.valid;
    } else {
        out.circle = solveStickyTangentCircle(c1, c2, m, FHasPrevCircle, FPrevCircle);
        if (out.circle.valid) {
            FPrevCircle = out.circle;
            FHasPrevCircle = true;
        }
        out.found = out.circle.valid;
    }
    return out;
}

// ---- Three primitives ----------------------------------------------------------

namespace {

// Below this two primitives count as the same one: the tangent circles of a
// primitive taken twice form a continuous family, not a list.
constexpr double kSameTol = 1e-4;

bool usable(const TGeomPrimitive& prim) {
    if (prim.isCircle())
        return isFinite(prim.circle.center) && std::isfinite(prim.circle.radius) && prim.circle.radius > 1e-9;
    return isFinite(prim.line.start) && isFinite(prim.line.end) && prim.line.length() >= 1e-9;
}

// Lines are compared as endless lines: two segments lying apart on one line count as the same.
// Circles must agree in centre and radius, so concentric ones of different size remain distinct.
bool samePrimitive(const TGeomPrimitive& p, const TGeomPrimitive& q) {
    if (p.kind != q.kind)
        return false;
    if (p.isCircle())
        return pointDistance(p.circle.center, q.circle.center) <= kSameTol &&
               std::fabs(p.circle.radius - q.circle.radius) <= kSameTol;
    const TGeomLineEq eq = lineEqOfLine(p.line);
    return std::fabs(eq.signedDistance(q.line.start)) <= kSameTol && std::fabs(eq.signedDistance(q.line.end)) <= kSameTol;
}

// Compares each primitive with those before it, which covers every pair once. usable runs first,
// so samePrimitive gets only primitives that have passed it.
bool solvable(std::initializer_list<const TGeomPrimitive*> prims) {
    for (auto it = prims.begin(); it != prims.end(); ++it) {
        if (!usable(**it))
            return false;
        for (auto jt = prims.begin(); jt != it; ++jt)
            if (samePrimitive(**it, **jt))
                return false;
    }
    return true;
}

TPointF midPoint(TPointF p, TPointF q) { return pointOf((double(p.x) + q.x) / 2.0, (double(p.y) + q.y) / 2.0); }

// The size of a three-primitive figure: the centroid G of the anchors and the
// perimeter q of their triangle (100 for a figure under 10 mm).
struct TFigureSpan {
    TPointF g;
    double q;
};

// The perimeter scales both the seed rings and the starting radii. Without the floor it would be
// zero for concentric circles or for lines that all run through the origin, whose anchors
// coincide, and the seeds would collapse into one point.
TFigureSpan threePrimitiveSpan(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                               const TGeomPrimitive& prim3) {
    const TPointF a1 = primitiveAnchor(prim1), a2 = primitiveAnchor(prim2), a3 = primitiveAnchor(prim3);
    const TPointF g = pointOf((double(a1.x) + a2.x + a3.x) / 3.0, (double(a1.y) + a2.y + a3.y) / 3.0);
    const double q = pointDistance(a2, a1) + pointDistance(a3, a2) + pointDistance(a1, a3);
    return {g, q < 10.0 ? 100.0 : q};
}

}  // namespace

double threeResidualObjective(double x, double y, double r, const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                              const TGeomPrimitive& prim3, int s1, int s2, int s3) {
    // A negative radius with all signs flipped satisfies the same equations as the positive one,
    // so without this test a circle could be matched by a meaningless mirror state.
    if (r <= 0.0)
        return kHuge;
    const double r1 = primitiveResidual(x, y, r, prim1, s1);
    const double r2 = primitiveResidual(x, y, r, prim2, s2);
    const double r3 = primitiveResidual(x, y, r, prim3, s3);
    return r1 * r1 + r2 * r2 + r3 * r3;
}

TGeomTangentCircleSolution newtonThreePrimitives(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                                 const TGeomPrimitive& prim3, int s1, int s2, int s3, TPointF seed,
                                                 double seedRadius) {
    // Three touching conditions fix the three unknowns x, y and r; no through point takes part
    // here.
    const auto residuals = [&](const TVector3& v) {
        return TVector3{primitiveResidual(v[0], v[1], v[2], prim1, s1), primitiveResidual(v[0], v[1], v[2], prim2, s2),
                        primitiveResidual(v[0], v[1], v[2], prim3, s3)};
    };
    const auto objective = [&](const TVector3& v) {
        return threeResidualObjective(v[0], v[1], v[2], prim1, prim2, prim3, s1, s2, s3);
    };
    const auto v = newtonSolve(seed, seedRadius, 1e-12, residuals, objective);
    if (!v)
        return {};
    return {true, {pointOf((*v)[0], (*v)[1]), (*v)[2]}, s1, s2, s3};
}

std::vector<TPointF> threePrimitiveSeeds(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                         const TGeomPrimitive& prim3) {
    const TPointF a1 = primitiveAnchor(prim1), a2 = primitiveAnchor(prim2), a3 = primitiveAnchor(prim3);
    const auto [g, q] = threePrimitiveSpan(prim1, prim2, prim3);
    std::vector<TPointF> seeds;
    seeds.reserve(82);
    seeds.insert(seeds.end(), {g, a1, a2, a3, midPoint(a1, a2), midPoint(a2, a3), midPoint(a3, a1)});
    if (prim1.isCircle() && prim2.isCircle() && prim3.isCircle())
        seeds.insert(seeds.end(), {midPoint(prim1.circle.center, prim2.circle.center),
                                   midPoint(prim2.circle.center, prim3.circle.center),
                                   midPoint(prim3.circle.center, prim1.circle.center)});
    // Rings around the centroid, 24 directions 15° apart with three seeds each. For q = 100 they
    // lie 8, 18 and 32 mm from g.
    for (int k = 0; k < 24; ++k) {
        const double angle = k * 15.0 * std::numbers::pi / 180.0;
        const double cx = std::cos(angle), cy = std::sin(angle);
        for (double f : {0.08, 0.18, 0.32})
            seeds.push_back(pointOf(g.x + cx * q * f, g.y + cy * q * f));
    }
    return seeds;
}

TGeomTangentCircleSolution3Array solveThreePrimitiveTangentCircles(const TGeomPrimitive& prim1,
                                                                   const TGeomPrimitive& prim2,
                                                                   const TGeomPrimitive& prim3) {
    TGeomTangentCircleSolution3Array list;
    if (!solvable({&prim1, &prim2, &prim3}))
        return list;
    const TGeomPrimitive* prims[3] = {&prim1, &prim2, &prim3};
    // With lines alone the conditions are linear in x, y and r, so each sign triple needs one
    // linear solve and no seeds.
    if (!prim1.isCircle() && !prim2.isCircle() && !prim3.isCircle()) {
        TGeomLineEq eq[3];
        for (int i = 0; i < 3; ++i)
            eq[i] = lineEqOfLine(prims[i]->line);
        for (int s1 : kSigns)
            for (int s2 : kSigns)
                for (int s3 : kSigns) {
                    const int s[3] = {s1, s2, s3};
                    std::array<TVector3, 3> m{};
                    TVector3 v{};
                    for (std::size_t i = 0; i < 3; ++i) {
                        // The row states a·x + b·y − s·r = −c, the touching condition with the
                        // unknowns on the left.
                        m[i] = {eq[i].a, eq[i].b, -double(s[i])};
                        v[i] = -eq[i].c;
                    }
                    const auto x = solveLinear3(m, v, 1e-12);
                    // Flipping all three signs gives the same centre with a negated radius, so
                    // this test keeps one of each pair and at most four circles remain. Lines
                    // along the sides of a 3-4-5 triangle give the radii 1, 2, 3 and 6.
                    if (x && (*x)[2] > 1e-9)
                        addUniqueSolution({true, {pointOf((*x)[0], (*x)[1]), (*x)[2]}, s1, s2, s3}, list);
                }
        return list;
    }
    const std::vector<TPointF> seeds = threePrimitiveSeeds(prim1, prim2, prim3);
    const auto [g, q] = threePrimitiveSpan(prim1, prim2, prim3);
    // Eight sign triples, two passes and three starting radii make 48 runs per seed, up to 3792
    // for 79 seeds and 3936 for 82, unless the list fills up first.
    for (int s1 : kSigns)
        for (int s2 : kSigns)
            for (int s3 : kSigns)
                for (int pass = 0; pass < 2; ++pass)
                    for (TPointF seed : seeds) {
                        // The second pass pushes each seed outward from g by 4% of q, so a ring at
                        // 0.08 · q is tried at 0.12 · q as well. The seed at g has no outward
                        // direction and goes along +x. seed is a copy, so the list keeps its
                        // values for the next sign triple.
                        if (pass == 1) {
                            const double len = pointDistance(g, seed);
                            const TPointF dir = len < 1e-9 ? TPointF(1.0f, 0.0f)
                                                           : pointOf((seed.x - g.x) / len, (seed.y - g.y) / len);
                            seed = pointOf(seed.x + dir.x * q * 0.04, seed.y + dir.y * q * 0.04);
                        }
                        for (double f : {0.08, 0.16, 0.32}) {
                            // Once full nothing more is taken: stop rather than solve in vain.
                            if (list.full())
                                return list;
                            const auto sol = newtonThreePrimitives(prim1, prim2, prim3, s1, s2, s3, seed, q * f);
                            // A circle metres across is placed only to single
                            // precision: one tolerance for all its copies.
                            const double tol = std::max(0.01, 1e-5 * sol.circle.radius);
                            // Up to a radius of 1000 the tolerance is 0.01; at 5000 it is 0.05. It
                            // applies to centre and radius alike.
                            if (sol.valid)
                                addUniqueSolution(sol, list, tol, tol);
                        }
                    }
    return list;
}

// Adds the touch points to a found circle. Each is computed with the sign for its own primitive,
// so the primitives must come in the order used for solving. An invalid solution gives an invalid
// record with its other fields at their defaults.
TGeomResolvedTangentCircle resolveTangentCircle3(const TGeomTangentCircleSolution& sol, const TGeomPrimitive& prim1,
                                                 const TGeomPrimitive& prim2, const TGeomPrimitive& prim3) {
    TGeomResolvedTangentCircle res;
    res.valid = sol.valid;
    if (!sol.valid)
        return res;
    const TPointF c = sol.circle.center;
    const double r = sol.circle.radius;
    res.circle = sol.circle;
    res.sign1 = sol.sign1;
    res.sign2 = sol.sign2;
    res.sign3 = sol.sign3;
    res.tangentPoint1 = tangentPointOnPrimitive(c, r, prim1, sol.sign1);
    res.tangentPoint2 = tangentPointOnPrimitive(c, r, prim2, sol.sign2);
    res.tangentPoint3 = tangentPointOnPrimitive(c, r, prim3, sol.sign3);
    return res;
}

}  // namespace tangent
