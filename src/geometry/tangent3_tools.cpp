/*
 * Finds the circles that touch three primitives, or that touch two primitives and pass through a
 * given point, and the common tangent segments of two circles. Three lines, and a point with at
 * least one line, are solved in closed form; the other combinations run a damped Newton search
 * from many seed positions and starting radii. Both routes put their hits into fixed-size lists
 * through one duplicate test, so the first hit of a cluster is kept. The resolve functions then
 * turn a chosen solution into touch points and, for two primitives, an arc. Sign choices tie
 * everything together: a solution's signs must stay in the order of the primitives it was solved
 * for, or the touch points come out on the wrong side. Nothing is kept between calls.
 */
#include "geometry/tangent3_tools.h"
#include "geometry/tangent_solvers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tangent3 {

using tangent::pointDistance;

namespace {

// The order of the signs is also the order of the results: in loops over this array, solutions
// with sign -1 enter the list before those with +1.
constexpr int kSigns[2] = {-1, 1};
constexpr double kDegPerRad = 57.29577951308232;
// Below this two primitives count as the same one: the tangent circles of a
// primitive taken twice form a continuous family, not a list.
constexpr double kSameTol = 1e-4;

double length(double x, double y) { return std::sqrt(x * x + y * y); }

// Sums are formed in double and narrowed to float only here, so a centre stored in a solution can
// differ slightly from the one computed.
TPointF toPoint(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

bool usable(const TGeomPrimitive& prim) {
    if (prim.kind == TGeomPrimitiveKind::Circle)
        return isFinite(prim.circle.center) && std::isfinite(prim.circle.radius) && prim.circle.radius > 1e-9;
    const TPointF s = prim.line.startPoint, e = prim.line.endPoint;
    // A line needs two distinct ends, because lineEqFromPoints would otherwise answer with a
    // vertical line that has nothing to do with the input.
    return isFinite(s) && isFinite(e) && length(double(e.x) - s.x, double(e.y) - s.y) >= 1e-9;
}

bool samePrimitive(const TGeomPrimitive& p, const TGeomPrimitive& q) {
    if (p.kind != q.kind)
        return false;
    if (p.kind == TGeomPrimitiveKind::Circle)
        return pointDistance(p.circle.center, q.circle.center) <= kSameTol &&
               std::abs(p.circle.radius - q.circle.radius) <= kSameTol;
    // Lines are compared as infinite lines: two segments with different ends, or opposite
    // directions, are the same primitive when both ends of q lie within the tolerance of p's line.
    const TGeomLineEq eq = lineEqOfLine(p.line);
    return std::abs(eq.signedDistance(q.line.startPoint)) <= kSameTol &&
           std::abs(eq.signedDistance(q.line.endPoint)) <= kSameTol;
}

// Gate for the solvers: every primitive must be usable and no two may be the same. Each one is
// compared only with those before it, which have already passed usable, so samePrimitive never
// sees a degenerate line.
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

// The size of a three-primitive figure: the centroid G of the anchors and the
// perimeter q of their triangle (100 for a figure under 10 mm).
struct TFigureSpan {
    TPointF g;
    double q;
};

TFigureSpan threePrimitiveSpan(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                               const TGeomPrimitive& prim3) {
    const TPointF a1 = primitiveAnchor3(prim1), a2 = primitiveAnchor3(prim2), a3 = primitiveAnchor3(prim3);
    const TPointF g = toPoint((double(a1.x) + a2.x + a3.x) / 3.0, (double(a1.y) + a2.y + a3.y) / 3.0);
    // Seeds and starting radii scale with this perimeter. Anchors (0, 0), (30, 0) and (0, 40) give
    // 30 + 50 + 40 = 120. The replacement value of 100 keeps the search from shrinking to nothing
    // when the anchors coincide, as they do for lines that all pass through the origin.
    const double q = pointDistance(a2, a1) + pointDistance(a3, a2) + pointDistance(a1, a3);
    return {g, q < 10.0 ? 100.0 : q};
}

// The size o of a two-circle through-point figure (100 when under 20 mm).
double throughPointSpan(const TGeomCircle& c1, const TGeomCircle& c2, TPointF p) {
    const double mx = (double(c1.center.x) + c2.center.x) / 2.0, my = (double(c1.center.y) + c2.center.y) / 2.0;
    // Distance of the centres, both radii, and the distance from p to the middle between the
    // centres. Centres 40 apart with radii 10 and 5 and p 20 from the middle give 75.
    const double o = pointDistance(c2.center, c1.center) + c1.radius + c2.radius + length(p.x - mx, p.y - my);
    return o < 20.0 ? 100.0 : o;
}

bool finiteCircle(const TGeomCircle& c) { return isFinite(c.center) && std::isfinite(c.radius) && c.radius > 0.0; }

// Damped Newton on (x, y, r): residuals F give the step, the objective
// judges it. Returns the final (x, y, r) when it converged to a circle.
template <class Residuals, class Objective>
std::optional<TVector3> newtonSolve(TPointF seed, double seedRadius, Residuals residuals, Objective objective) {
    // The radius starts at 0.5 or more because the objectives answer 1e100 for a radius of zero or
    // less.
    TVector3 v{seed.x, seed.y, std::max(seedRadius, 0.5)};
    constexpr double h = 1e-5;
    for (int update = 0; update < 50; ++update) {
        const TVector3 f = residuals(v);
        // For a positive radius this is the same sum of squares that the objective forms, so a
        // trial point can be compared with it directly.
        const double t = f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
        if (t < 1e-14)
            break;
        // Jacobian by forward differences: column j holds the change of the three residuals per
        // unit of x, y or r.
        TMatrix3 jac{};
        for (int j = 0; j < 3; ++j) {
            TVector3 w = v;
            w[j] += h;
            const TVector3 fw = residuals(w);
            for (int i = 0; i < 3; ++i)
                jac[i][j] = (fw[i] - f[i]) / h;
        }
        const auto delta = solveLinear3x3(jac, {-f[0], -f[1], -f[2]});
        if (!delta)
            return std::nullopt;
        // The full Newton step is tried first and then halved, down to 1/512 of it, until the
        // objective really drops. A trial whose radius falls to zero or below scores 1e100, so it
        // is turned down and a shorter step is tried. If none of the ten lengths helps, this seed
        // is given up.
        double lambda = 1.0;
        bool accepted = false;
        TVector3 trial{};
        for (int k = 0; k < 10; ++k) {
            for (int i = 0; i < 3; ++i)
                trial[i] = v[i] + lambda * (*delta)[i];
            if (objective(trial) < t) {
                accepted = true;
                break;
            }
            lambda *= 0.5;
        }
        if (!accepted)
            return std::nullopt;
        v = trial;
        // Largest change of a coordinate or the radius in the step just taken. A tiny step only
        // ends the loop and does not count as success: the point must still pass the tests below,
        // where a sum of squares of 1e-8 means a total miss of about 1e-4 mm.
        const double step = lambda * std::max({std::abs((*delta)[0]), std::abs((*delta)[1]), std::abs((*delta)[2])});
        if (step < 1e-7)
            break;
    }
    // Written so that NaN fails every test.
    if (!(v[2] > 1e-9) || !(objective(v) <= 1e-8) || !std::isfinite(v[0]) || !std::isfinite(v[1]) ||
        !std::isfinite(v[2]))
        return std::nullopt;
    return v;
}

double solutionDistance(double x, double y, TPointF p) { return length(x - p.x, y - p.y); }

// Takes a candidate with centre p + t·u and radius t, which passes through p because u has length
// 1. The objective is measured at the rounded centre and must stay under 1e-6, a miss of about
// 0.001 mm, so a candidate that rounding or a bad division has spoiled does not reach the list.
void offerClosedForm(TPointF p, TPointF u, double t, int s1, int s2, const TGeomPrimitive& prim1,
                     const TGeomPrimitive& prim2, TGeomTangentCircleSolutionArray& list) {
    if (!(t > 1e-9) || !std::isfinite(t))
        return;
    const TPointF c = toPoint(p.x + t * u.x, p.y + t * u.y);
    if (throughPointObjective3(c.x, c.y, t, prim1, prim2, p, s1, s2) < 1e-6)
        addUniqueCircleSolution({true, {c, t}, s1, s2}, list);
}

// With centre p + t·u and radius t, the line asks for t·(n·u - s2) = -e. The circle asks for |w +
// t·u| = R + s1·t, where squaring cancels t² and leaves t·(w·u - s1·R) = l. Eliminating t gives
// v·u = x with v = l·n + e·w, so only a unit vector with a known dot product remains to be found.
TGeomTangentCircleSolutionArray throughPointCircleLine(const TGeomPrimitive& circlePrim,
                                                       const TGeomPrimitive& linePrim, TPointF p) {
    TGeomTangentCircleSolutionArray list;
    const TGeomCircle& circle = circlePrim.circle;
    const TGeomLineEq eq = lineEqOfLine(linePrim.line);
    const double wx = double(p.x) - circle.center.x, wy = double(p.y) - circle.center.y;
    const double e = eq.signedDistance(p);
    const double l = (circle.radius * circle.radius - (wx * wx + wy * wy)) / 2.0;
    for (int s1 : kSigns)
        for (int s2 : kSigns) {
            const TPointF v = toPoint(eq.a * l + wx * e, eq.b * l + wy * e);
            const double x = l * s2 + e * s1 * circle.radius;
            for (TPointF u : unitVectorsWithDot(v, x)) {
                // Solves the line condition for the radius. For a circle of radius 10 at the
                // origin, the line with signed distance y + 30, p = (0, -10) and both signs +1: e
                // = 20, l = 0, u = (0, -1), k = -2, so t = 10 and the centre is (0, -20).
                const double k = eq.a * u.x + eq.b * u.y - s2;
                if (std::abs(k) > 1e-9)
                    offerClosedForm(p, u, -e / k, s1, s2, circlePrim, linePrim, list);
            }
        }
    return list;
}

TGeomTangentCircleSolutionArray throughPointLineLine(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                                     TPointF p) {
    TGeomTangentCircleSolutionArray list;
    const TGeomLineEq eq1 = lineEqOfLine(prim1.line), eq2 = lineEqOfLine(prim2.line);
    const double a = eq1.signedDistance(p), b = eq2.signedDistance(p);
    for (int s1 : kSigns)
        for (int s2 : kSigns) {
            // Each line demands a + t·(n1·u) = s1·t, and likewise with b, n2 and s2. Eliminating t
            // leaves (b·n1 - a·n2)·u = b·s1 - a·s2. With signed distances y and x, p = (2, 1) and
            // both signs +1, the two directions are (-1, 0) and (0.6, 0.8), which give the radii 1
            // and 5.
            const TPointF v = toPoint(eq1.a * b - eq2.a * a, eq1.b * b - eq2.b * a);
            for (TPointF u : unitVectorsWithDot(v, b * s1 - a * s2)) {
                const double k = eq1.a * u.x + eq1.b * u.y - s1;
                if (std::abs(k) > 1e-9)
                    offerClosedForm(p, u, -a / k, s1, s2, prim1, prim2, list);
            }
        }
    return list;
}

// Searches for circles that lie outside both given circles, then for circles inside both; each
// pass uses one sign for the two primitives. Every seed is tried with several starting radii,
// since Newton may reach different circles, or none, from each of them.
TGeomTangentCircleSolutionArray throughPointCircleCircle(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                                         TPointF p) {
    TGeomTangentCircleSolutionArray list;
    const TGeomCircle& c1 = prim1.circle;
    const TGeomCircle& c2 = prim2.circle;
    const double d = pointDistance(c2.center, c1.center);
    if (d < 1e-9)
        return list;  // concentric: no circle touches both through a point in general position
    const double o = throughPointSpan(c1, c2, p);
    const auto seeds = throughPointSeeds(c1, c2, p);
    struct Pass {
        int sign;
        double nearFallback;
        std::array<double, 5> factors;
        int factorCount;
    };
    const Pass passes[2] = {{1, 0.1, {0.06, 0.18, 0.4}, 3}, {-1, 0.03, {0.02, 0.05, 0.1, 0.18}, 4}};
    for (const Pass& pass : passes)
        for (TPointF seed : seeds) {
            // The distance from the seed to p is the radius with which the start already passes
            // through p. A seed on or very near p would give almost zero, so a fraction of the
            // figure's size stands in.
            double v = pointDistance(p, seed);
            if (v < 0.5)
                v = o * pass.nearFallback;
            // Index -1 stands for the radius derived above; the indices from 0 on are fixed
            // fractions of the figure's size.
            for (int i = -1; i < pass.factorCount; ++i) {
                if (list.full())
                    return list;
                const double start = i < 0 ? v : o * pass.factors[static_cast<std::size_t>(i)];
                const auto sol = newtonThroughPoint3(prim1, prim2, p, pass.sign, pass.sign, seed, start);
                if (sol.valid)
                    addUniqueCircleSolution(sol, list);
            }
        }
    return list;
}

// Appends s unless it is not a finite circle of positive radius, the list is full, or an entry
// matches it in both centre and radius. Both must match, because concentric circles of different
// radii are separate solutions.
template <class Solution, int N>
bool addUnique(const Solution& s, TFixedList<Solution, N>& list, double centerTol, double radiusTol) {
    if (!finiteCircle(s.circle))
        return false;
    for (const Solution& e : list)
        if (pointDistance(e.circle.center, s.circle.center) <= centerTol &&
            std::abs(e.circle.radius - s.circle.radius) <= radiusTol)
            return false;
    return list.append(s);
}

}  // namespace

// ---- Supporting routines --------------------------------------------------

TPointF normalizeVector(TPointF v) {
    const double len = length(v.x, v.y);
    if (len < 1e-9)
        return {};
    return toPoint(v.x / len, v.y / len);
}

float vectorAngleDeg(TPointF v) { return static_cast<float>(std::atan2(double(v.y), double(v.x)) * kDegPerRad); }

double normalizeDeg(double a) {
    a = std::fmod(a, 360.0);  // fmod keeps huge values from looping; NaN stays NaN
    if (a < 0.0)
        a += 360.0;
    // Adding 360 to a tiny negative angle such as -1e-20 rounds to exactly 360, which this brings
    // back to 0, so the result stays in [0, 360).
    if (a >= 360.0)
        a -= 360.0;
    return a;
}

// Shortest signed turn from a to b, in (-180, 180]. From 350 to 10 the raw difference is -340,
// which becomes 20; a half turn always comes out as +180.
double angleDiffDeg(double a, double b) {
    double d = normalizeDeg(b) - normalizeDeg(a);
    if (d > 180.0)
        d -= 360.0;
    else if (d <= -180.0)
        d += 360.0;
    return d;
}

TPointF primitiveAnchor3(const TGeomPrimitive& prim) {
    if (prim.kind == TGeomPrimitiveKind::Circle)
        return prim.circle.center;
    // For a line this is the foot of the perpendicular from the origin, so it depends on the
    // infinite line and not on where the segment's ends lie.
    return lineEqOfLine(prim.line).footPoint({0.0f, 0.0f});
}

std::optional<TVector3> solveLinear3x3(const TMatrix3& m, const TVector3& v) {
    return tangent2::solveLinear3(m, v, 1e-12);
}

// Signed miss in millimetres, zero where the circle (x, y, r) touches the primitive on side s. For
// a circle of radius 10 with s = +1 and r = 5, the centres should be 15 apart; at 16 the residual
// is 1.
double primitiveResidual3(double x, double y, double r, const TGeomPrimitive& prim, int s) {
    switch (prim.kind) {
    case TGeomPrimitiveKind::Circle:
        return length(x - prim.circle.center.x, y - prim.circle.center.y) - (prim.circle.radius + s * r);
    case TGeomPrimitiveKind::Line:
        return lineEqOfLine(prim.line).signedDistance(toPoint(x, y)) - s * r;
    }
    return 1e100;
}

// Zero when the circle touches both primitives on the given sides and passes through p. The value
// 1e100 marks positions that cannot be a solution, so that line searches and acceptance tests turn
// them down by a plain comparison.
double throughPointObjective3(double x, double y, double r, const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                              TPointF p, int s1, int s2) {
    if (r <= 0.0)
        return 1e100;
    const double l = solutionDistance(x, y, p);
    if (l < 1e-9)
        return 1e100;
    const double r1 = primitiveResidual3(x, y, r, prim1, s1);
    const double r2 = primitiveResidual3(x, y, r, prim2, s2);
    return r1 * r1 + r2 * r2 + (l - r) * (l - r);
}

double threeResidualObjective(double x, double y, double r, const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                              const TGeomPrimitive& prim3, int s1, int s2, int s3) {
    if (r <= 0.0)
        return 1e100;
    const double r1 = primitiveResidual3(x, y, r, prim1, s1);
    const double r2 = primitiveResidual3(x, y, r, prim2, s2);
    const double r3 = primitiveResidual3(x, y, r, prim3, s3);
    return r1 * r1 + r2 * r2 + r3 * r3;
}

// All unit vectors u with u·v = x: none, one or two. Dividing by the length of v turns x into the
// cosine between u and v, and the two answers lie mirrored on either side of v. For v = (2, 0) and
// x = 1 they are (0.5, 0.866) and (0.5, -0.866).
TFixedList<TPointF, 2> unitVectorsWithDot(TPointF v, double x) {
    TFixedList<TPointF, 2> result;
    const double a = length(v.x, v.y);
    if (!(a >= 1e-9))
        return result;
    x /= a;
    // The small excess over 1 lets a borderline case through that rounding has pushed just past
    // the limit; the clamp then keeps the square root real. The negated form also turns NaN away.
    if (!(std::abs(x) <= 1.000000001))
        return result;
    x = std::clamp(x, -1.0, 1.0);
    const double e = std::sqrt(std::max(1.0 - x * x, 0.0));
    const double nx = v.x / a, ny = v.y / a;
    const double lx = -ny, ly = nx;
    result.append(toPoint(nx * x + lx * e, ny * x + ly * e));
    // With a sine of practically zero both answers coincide, so the second is left out.
    if (e >= 1e-9)
        result.append(toPoint(nx * x - lx * e, ny * x - ly * e));
    return result;
}

bool addUniqueSolution3(const TGeomTangentCircleSolution3& s, TGeomTangentCircleSolution3Array& list,
                        double centerTol, double radiusTol) {
    return addUnique(s, list, centerTol, radiusTol);
}

bool addUniqueCircleSolution(const TGeomTangentCircleSolution& s, TGeomTangentCircleSolutionArray& list,
                             double centerTol, double radiusTol) {
    return addUnique(s, list, centerTol, radiusTol);
}

// ---- Solvers --------------------------------------------------------------

TGeomTangentCircleSolution3 newtonThreePrimitives(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                                  const TGeomPrimitive& prim3, int s1, int s2, int s3, TPointF seed,
                                                  double seedRadius) {
    const auto residuals = [&](const TVector3& v) {
        return TVector3{primitiveResidual3(v[0], v[1], v[2], prim1, s1),
                        primitiveResidual3(v[0], v[1], v[2], prim2, s2),
                        primitiveResidual3(v[0], v[1], v[2], prim3, s3)};
    };
    const auto objective = [&](const TVector3& v) {
        return threeResidualObjective(v[0], v[1], v[2], prim1, prim2, prim3, s1, s2, s3);
    };
    const auto v = newtonSolve(seed, seedRadius, residuals, objective);
    if (!v)
        return {};
    return {true, {toPoint((*v)[0], (*v)[1]), (*v)[2]}, s1, s2, s3};
}

TGeomTangentCircleSolution newtonThroughPoint3(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2, TPointF p,
                                               int s1, int s2, TPointF seed, double seedRadius) {
    const auto residuals = [&](const TVector3& v) {
        const double l = solutionDistance(v[0], v[1], p);
        // On p itself the distance has no usable direction, so the third residual becomes 1e100.
        // Its square is still finite, so the comparisons in newtonSolve keep working for a seed
        // placed on p.
        return TVector3{primitiveResidual3(v[0], v[1], v[2], prim1, s1),
                        primitiveResidual3(v[0], v[1], v[2], prim2, s2), l < 1e-9 ? 1e100 : l - v[2]};
    };
    const auto objective = [&](const TVector3& v) {
        return throughPointObjective3(v[0], v[1], v[2], prim1, prim2, p, s1, s2);
    };
    const auto v = newtonSolve(seed, seedRadius, residuals, objective);
    if (!v)
        return {};
    return {true, {toPoint((*v)[0], (*v)[1]), (*v)[2]}, s1, s2};
}

std::vector<TPointF> threePrimitiveSeeds(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                         const TGeomPrimitive& prim3) {
    const TPointF a1 = primitiveAnchor3(prim1), a2 = primitiveAnchor3(prim2), a3 = primitiveAnchor3(prim3);
    const double gx = (double(a1.x) + a2.x + a3.x) / 3.0, gy = (double(a1.y) + a2.y + a3.y) / 3.0;
    const double q = threePrimitiveSpan(prim1, prim2, prim3).q;
    const auto mid = [](TPointF p, TPointF r) { return toPoint((double(p.x) + r.x) / 2.0, (double(p.y) + r.y) / 2.0); };
    std::vector<TPointF> seeds;
    // Room for the largest case: 7 basic points, 3 more for three circles, and 24 directions with
    // 3 distances each.
    seeds.reserve(82);
    seeds.insert(seeds.end(), {toPoint(gx, gy), a1, a2, a3, mid(a1, a2), mid(a2, a3), mid(a3, a1)});
    const bool threeCircles = prim1.kind == TGeomPrimitiveKind::Circle && prim2.kind == TGeomPrimitiveKind::Circle &&
                              prim3.kind == TGeomPrimitiveKind::Circle;
    if (threeCircles)
        seeds.insert(seeds.end(), {mid(prim1.circle.center, prim2.circle.center),
                                   mid(prim2.circle.center, prim3.circle.center),
                                   mid(prim3.circle.center, prim1.circle.center)});
    for (int k = 0; k < 24; ++k) {
        const double angle = k * 15.0 * std::numbers::pi / 180.0;
        const double cx = std::cos(angle), cy = std::sin(angle);
        for (double f : {0.08, 0.18, 0.32})
            seeds.push_back(toPoint(gx + cx * q * f, gy + cy * q * f));
    }
    return seeds;
}

TFixedList<TPointF, 256> throughPointSeeds(const TGeomCircle& c1, const TGeomCircle& c2, TPointF p) {
    TFixedList<TPointF, 256> seeds;
    const double d = pointDistance(c2.center, c1.center);
    const double mx = (double(c1.center.x) + c2.center.x) / 2.0, my = (double(c1.center.y) + c2.center.y) / 2.0;
    const double o = throughPointSpan(c1, c2, p);
    const TPointF m = toPoint(mx, my);
    const auto mid = [](TPointF a, TPointF b) { return toPoint((double(a.x) + b.x) / 2.0, (double(a.y) + b.y) / 2.0); };
    // Order matters in this list: append drops whatever comes after the 256th entry, so the points
    // most closely tied to the figure go in first and the rings around p and the middle follow.
    for (TPointF s : {p, m, c1.center, c2.center, mid(p, c1.center), mid(p, c2.center), mid(p, m)})
        seeds.append(s);
    for (int k = 0; k < 32 && !seeds.full(); ++k) {
        const double angle = k * 11.25 * std::numbers::pi / 180.0;
        const double cx = std::cos(angle), cy = std::sin(angle);
        for (double t : {0.08, 0.18, 0.35, 0.6, 1.0}) {
            seeds.append(toPoint(p.x + cx * o * t, p.y + cy * o * t));
            seeds.append(toPoint(mx + cx * o * t * 0.7, my + cy * o * t * 0.7));
        }
    }
    // Offsets across the line of centres; the cap is reached before them in
    // every case, but the list stays complete should the cap ever be raised.
    if (d >= 1e-9) {
        const double ux = (double(c2.center.x) - c1.center.x) / d, uy = (double(c2.center.y) - c1.center.y) / d;
        const double wx = -uy, wy = ux;
        for (double k : {-0.45, -0.25, -0.1, 0.1, 0.25, 0.45}) {
            const double bx = mx + ux * d * k * 0.5, by = my + uy * d * k * 0.5;
            for (double f : {0.05, -0.05, 0.12, -0.12})
                seeds.append(toPoint(bx + wx * o * f, by + wy * o * f));
        }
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
    if (prim1.kind == TGeomPrimitiveKind::Line && prim2.kind == TGeomPrimitiveKind::Line &&
        prim3.kind == TGeomPrimitiveKind::Line) {
        TGeomLineEq eq[3];
        for (int i = 0; i < 3; ++i)
            eq[i] = lineEqOfLine(prims[i]->line);
        for (int s1 : kSigns)
            for (int s2 : kSigns)
                for (int s3 : kSigns) {
                    const int s[3] = {s1, s2, s3};
                    TMatrix3 m{};
                    TVector3 v{};
                    for (int i = 0; i < 3; ++i) {
                        // One row per line: a·x + b·y - s·r = -c, linear in centre and radius once
                        // the sign is fixed.
                        m[i] = {eq[i].a, eq[i].b, -double(s[i])};
                        v[i] = -eq[i].c;
                    }
                    const auto x = solveLinear3x3(m, v);
                    // Flipping all three signs gives the same centre with the radius negated, so
                    // this test keeps at most one of each opposite pair, four circles in all. A
                    // triangle with sides 3, 4 and 5 yields the radii 1, 2, 3 and 6.
                    if (x && (*x)[2] > 1e-9)
                        addUniqueSolution3({true, {toPoint((*x)[0], (*x)[1]), (*x)[2]}, s1, s2, s3}, list);
                }
        return list;
    }
    const std::vector<TPointF> seeds = threePrimitiveSeeds(prim1, prim2, prim3);
    const auto [g, q] = threePrimitiveSpan(prim1, prim2, prim3);
    // Up to 8 sign choices, 2 passes, 82 seeds and 3 radii make as many as 3936 Newton runs.
    // Different seeds often land on the same circle, which addUniqueSolution3 filters out.
    for (int s1 : kSigns)
        for (int s2 : kSigns)
            for (int s3 : kSigns)
                for (int pass = 0; pass < 2; ++pass)
                    for (TPointF seed : seeds) {
                        // The second pass moves each seed away from the centroid by 4% of q, 4 mm
                        // for q = 100, to start from fresh positions. The seed at the centroid has
                        // no outward direction and goes along +x. The loop variable is a copy, so
                        // the seed list itself stays as it was.
                        if (pass == 1) {
                            TPointF dir = normalizeVector(seed - g);
                            if (dir == TPointF{})
                                dir = {1.0f, 0.0f};
                            seed = toPoint(seed.x + dir.x * q * 0.04, seed.y + dir.y * q * 0.04);
                        }
                        for (double f : {0.08, 0.16, 0.32}) {
                            // Once full nothing more is taken: stop rather than solve in vain.
                            if (list.full())
                                return list;
                            const auto sol = newtonThreePrimitives(prim1, prim2, prim3, s1, s2, s3, seed, q * f);
                            if (sol.valid)
                                addUniqueSolution3(sol, list);
                        }
                    }
    return list;
}

TGeomTangentCircleSolutionArray throughPointTangentCircles3(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                                            TPointF p) {
    if (!isFinite(p) || !solvable({&prim1, &prim2}))
        return {};
    const bool circle1 = prim1.kind == TGeomPrimitiveKind::Circle;
    const bool circle2 = prim2.kind == TGeomPrimitiveKind::Circle;
    if (circle1 && circle2)
        return throughPointCircleCircle(prim1, prim2, p);
    if (circle1)
        return throughPointCircleLine(prim1, prim2, p);
    if (!circle2)
        return throughPointLineLine(prim1, prim2, p);
    // A line followed by a circle is solved in swapped order; swapping the signs back makes sign1
    // belong to prim1 again. The source list is already free of duplicates and has the same
    // capacity, so a plain append loses nothing.
    TGeomTangentCircleSolutionArray swapped;
    for (TGeomTangentCircleSolution s : throughPointCircleLine(prim2, prim1, p)) {
        std::swap(s.sign1, s.sign2);
        swapped.append(s);
    }
    return swapped;
}

// A tangent is described by its unit normal n: the touch points are c1 + n·r1 and c2 + s·n·r2.
// Here s = +1 gives the outer tangents, with both circles on the same side, and s = -1 the
// crossing ones.
TGeomCommonTangentSolutionArray commonTangentSegments(const TGeomCircle& c1, const TGeomCircle& c2) {
    TGeomCommonTangentSolutionArray list;
    const double d = pointDistance(c2.center, c1.center);
    if (!(d >= 1e-9) || !finiteCircle(c1) || !finiteCircle(c2))
        return list;
    const double m = (double(c2.center.x) - c1.center.x) / d, o = (double(c2.center.y) - c1.center.y) / d;
    const auto segment = [&](double nx, double ny, int s) {
        const TPointF t1 = toPoint(c1.center.x + nx * c1.radius, c1.center.y + ny * c1.radius);
        const TPointF t2 = toPoint(c2.center.x + nx * c2.radius * s, c2.center.y + ny * c2.radius * s);
        list.append({true, {t1, t2}, 1, s});
    };
    for (int s : kSigns) {
        // Component of the normal along the line of centres. Radii 5 and 3 at distance 10 give 0.8
        // for the crossing tangents, with 0.6 left across, and 0.2 for the outer ones. Beyond 1
        // there is no such tangent: overlapping circles have no crossing ones, and a circle inside
        // the other has none at all.
        const double e = (c1.radius - s * c2.radius) / d;
        if (1.0 - e * e < -1e-12)
            continue;
        const double g = std::sqrt(std::max(1.0 - e * e, 0.0));
        segment(m * e - o * g, o * e + m * g, s);
        // When the circles touch, both normals coincide and a single tangent remains.
        if (g > 1e-9)
            segment(m * e + o * g, o * e - m * g, s);
    }
    return list;
}

TGeomCommonTangentSolutionArray commonTangentSegments(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2) {
    if (prim1.kind != TGeomPrimitiveKind::Circle || prim2.kind != TGeomPrimitiveKind::Circle)
        return {};
    return commonTangentSegments(prim1.circle, prim2.circle);
}

// ---- Resolving ------------------------------------------------------------

TPointF tangentPointOnPrimitive3(TPointF c, double r, const TGeomPrimitive& prim, int s) {
    switch (prim.kind) {
    case TGeomPrimitiveKind::Circle: {
        // Seen from the solution's centre c, the touch point lies towards the primitive's centre
        // when the circles are outside each other, and directly away from it when the solution
        // lies inside. If the two centres coincide there is no direction, and c itself is
        // returned.
        TPointF u = normalizeVector(prim.circle.center - c);
        if (s < 0)
            u = -u;
        return toPoint(c.x + u.x * r, c.y + u.y * r);
    }
    case TGeomPrimitiveKind::Line: {
        const TGeomLineEq eq = lineEqOfLine(prim.line);
        const double d = eq.signedDistance(c);
        const double sign = d < 0.0 ? -1.0 : 1.0;
        // Foot of the perpendicular from c. It uses the measured distance and not r, so the point
        // lies on the line even if the solution's radius is slightly off.
        return toPoint(c.x - sign * eq.a * std::abs(d), c.y - sign * eq.b * std::abs(d));
    }
    }
    return c;
}

// Two arcs join t1 and t2, the short way round and its complement in the other direction. The one
// whose middle is closer in angle to ref is taken, and a tie goes to the short one.
TGeomResolvedArc buildArc12(const TGeomCircle& circle, TPointF t1, TPointF t2, TPointF ref) {
    TGeomResolvedArc arc;
    arc.valid = true;
    arc.center = circle.center;
    arc.radius = static_cast<float>(circle.radius);
    arc.startPos = t1;
    arc.endPos = t2;
    const double a1 = vectorAngleDeg(t1 - circle.center);
    const double a2 = vectorAngleDeg(t2 - circle.center);
    const double am = vectorAngleDeg(ref - circle.center);
    const double r1 = angleDiffDeg(a1, a2);
    // With touch points at 0 and 90 degrees the sweeps are 90 and -270, with middles at 45 and
    // 225. A ref at 200 degrees is 155 from the first and 25 from the second, so the sweep becomes
    // -270. Coinciding touch points offer 0 or a full 360.
    const double r2 = r1 > 0.0 ? r1 - 360.0 : r1 + 360.0;
    const double du = angleDiffDeg(normalizeDeg(a1 + r1 / 2.0), am);
    const double dv = angleDiffDeg(normalizeDeg(a1 + r2 / 2.0), am);
    arc.startAngle = normalizeDeg(a1);
    arc.sweepAngle = std::abs(dv) >= std::abs(du) ? r1 : r2;
    return arc;
}

// The primitives must be passed in the order used for solving, because sign1 is applied to prim1
// and sign2 to prim2. An invalid solution gives a result with default fields, so valid has to be
// checked before anything else is read.
TGeomResolvedTangentCircle resolveTangentCircle2(const TGeomTangentCircleSolution& sol, const TGeomPrimitive& prim1,
                                                 const TGeomPrimitive& prim2, TPointF ref) {
    TGeomResolvedTangentCircle res;
    res.valid = sol.valid;
    if (!sol.valid)
        return res;
    res.circle = sol.circle;
    res.sign1 = sol.sign1;
    res.sign2 = sol.sign2;
    res.tangentPoint1 = tangentPointOnPrimitive3(sol.circle.center, sol.circle.radius, prim1, sol.sign1);
    res.tangentPoint2 = tangentPointOnPrimitive3(sol.circle.center, sol.circle.radius, prim2, sol.sign2);
    res.hasArc12 = true;
    res.arc12 = buildArc12(sol.circle, res.tangentPoint1, res.tangentPoint2, ref);
    return res;
}

// Works like resolveTangentCircle2 with a third touch point, but builds no arc: hasArc12 stays
// false.
TGeomResolvedTangentCircle resolveTangentCircle3(const TGeomTangentCircleSolution3& sol, const TGeomPrimitive& prim1,
                                                 const TGeomPrimitive& prim2, const TGeomPrimitive& prim3) {
    TGeomResolvedTangentCircle res;
    res.valid = sol.valid;
    if (!sol.valid)
        return res;
    res.circle = sol.circle;
    res.sign1 = sol.sign1;
    res.sign2 = sol.sign2;
    res.sign3 = sol.sign3;
    res.tangentPoint1 = tangentPointOnPrimitive3(sol.circle.center, sol.circle.radius, prim1, sol.sign1);
    res.tangentPoint2 = tangentPointOnPrimitive3(sol.circle.center, sol.circle.radius, prim2, sol.sign2);
    res.tangentPoint3 = tangentPointOnPrimitive3(sol.circle.center, sol.circle.radius, prim3, sol.sign3);
    res.hasThirdTangent = true;
    return res;
}

TGeomResolvedCommonTangent resolveCommonTangent3(const TGeomCommonTangentSolution& sol) {
    // The segment already runs from circle 1 to circle 2, so its ends serve as the touch points in
    // that order.
    return {sol.valid, sol.line, sol.line.startPoint, sol.line.endPoint};
}

}  // namespace tangent3
