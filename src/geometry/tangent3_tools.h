#pragma once

#include "geometry/tangent3_records.h"

#include <array>
#include <optional>
#include <vector>

// Circles tangent to three primitives (circles or lines), and for two
// primitives the circles through a point tangent to both and the common
// tangents of two circles. Three lines are solved in closed form; other
// triples by a damped Newton iteration from a fixed list of seed centres.
// Degenerate input (a zero-length line, a circle without a positive radius,
// two coinciding primitives, non-finite values) gives no candidate, and no
// listed circle is ever non-finite.
namespace tangent3 {

// ---- Supporting routines --------------------------------------------------

// v divided by its length; (0, 0) when the length is below 1e-9.
TPointF normalizeVector(TPointF v);
float vectorAngleDeg(TPointF v);
// Into [0, 360).
double normalizeDeg(double a);
// normalizeDeg(b) − normalizeDeg(a) brought into (−180, 180].
double angleDiffDeg(double a, double b);
// A circle's centre; a line's foot of the perpendicular from the origin.
TPointF primitiveAnchor3(const TGeomPrimitive& prim);

using TMatrix3 = std::array<std::array<double, 3>, 3>;
using TVector3 = std::array<double, 3>;
// Gauss–Jordan with partial pivoting; none when a pivot is below 1e-12.
std::optional<TVector3> solveLinear3x3(const TMatrix3& m, const TVector3& v);

// How far the circle (x, y, r) is from touching prim on side s (0 = touching).
double primitiveResidual3(double x, double y, double r, const TGeomPrimitive& prim, int s);
// Sum of squares of the residuals of a circle through p tangent to two
// primitives; 1e100 when r ≤ 0 or the centre lies on p.
double throughPointObjective3(double x, double y, double r, const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                              TPointF p, int s1, int s2);
// Sum of squares of the three residuals; 1e100 when r ≤ 0.
double threeResidualObjective(double x, double y, double r, const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                              const TGeomPrimitive& prim3, int s1, int s2, int s3);

// The unit vectors u with u·v = x: none, one (tangent case) or two.
TFixedList<TPointF, 2> unitVectorsWithDot(TPointF v, double x);

// Append unless an entry lies within the tolerances or the list is full; a
// non-finite or non-positive circle is never appended.
bool addUniqueSolution3(const TGeomTangentCircleSolution3& s, TGeomTangentCircleSolution3Array& list,
                        double centerTol = 0.01, double radiusTol = 0.01);
bool addUniqueCircleSolution(const TGeomTangentCircleSolution& s, TGeomTangentCircleSolutionArray& list,
                             double centerTol = 0.01, double radiusTol = 0.01);

// ---- Solvers --------------------------------------------------------------

TGeomTangentCircleSolution3 newtonThreePrimitives(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                                  const TGeomPrimitive& prim3, int s1, int s2, int s3, TPointF seed,
                                                  double seedRadius);
TGeomTangentCircleSolution newtonThroughPoint3(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2, TPointF p,
                                               int s1, int s2, TPointF seed, double seedRadius);

// The seed centres of the three-primitive search: 79 points, 82 for three circles.
std::vector<TPointF> threePrimitiveSeeds(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                         const TGeomPrimitive& prim3);
// The seed centres of the two-circle through-point search, capped at 256.
TFixedList<TPointF, 256> throughPointSeeds(const TGeomCircle& c1, const TGeomCircle& c2, TPointF p);

// Every circle tangent to all three primitives, in order of discovery.
TGeomTangentCircleSolution3Array solveThreePrimitiveTangentCircles(const TGeomPrimitive& prim1,
                                                                   const TGeomPrimitive& prim2,
                                                                   const TGeomPrimitive& prim3);
// Circles through p tangent to both primitives.
TGeomTangentCircleSolutionArray throughPointTangentCircles3(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                                            TPointF p);
// The outer (sign2 +1) and inner (sign2 −1) common tangents of two circles as
// segments between their touch points; nothing unless both are circles.
TGeomCommonTangentSolutionArray commonTangentSegments(const TGeomCircle& c1, const TGeomCircle& c2);
TGeomCommonTangentSolutionArray commonTangentSegments(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2);

// ---- Resolving ------------------------------------------------------------

// Where the circle (c, r) touches prim on side s.
TPointF tangentPointOnPrimitive3(TPointF c, double r, const TGeomPrimitive& prim, int s);
// The arc from t1 to t2 whose middle faces ref (the shorter one on a tie).
TGeomResolvedArc buildArc12(const TGeomCircle& circle, TPointF t1, TPointF t2, TPointF ref);
TGeomResolvedTangentCircle resolveTangentCircle2(const TGeomTangentCircleSolution& sol, const TGeomPrimitive& prim1,
                                                 const TGeomPrimitive& prim2, TPointF ref);
TGeomResolvedTangentCircle resolveTangentCircle3(const TGeomTangentCircleSolution3& sol, const TGeomPrimitive& prim1,
                                                 const TGeomPrimitive& prim2, const TGeomPrimitive& prim3);
TGeomResolvedCommonTangent resolveCommonTangent3(const TGeomCommonTangentSolution& sol);

}  // namespace tangent3
