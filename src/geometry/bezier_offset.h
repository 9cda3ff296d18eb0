#pragma once

// Cubic Bézier pieces for offsetting and splitting: straight lines in
// implicit form, the curve's derivative, the side normal and the parallel
// curve's control points. Lines are kept as a·x + b·y = c in double, with
// (a, b) a unit normal, so steep and vertical legs need no special case and
// moving a line sideways is one addition.

#include "core/geometry_types.h"

#include <array>
#include <optional>
#include <vector>

// The four points of one cubic: start, two control points, end.
using TCubicPoints = std::array<TPointF, 4>;

struct TLine {
    double a = 0.0, b = 0.0, c = 0.0;  // a·x + b·y = c; (a, b) unit, or zero for no line

    bool isValid() const { return a != 0.0 || b != 0.0; }
    // The same line moved by d along its normal (a, b).
    TLine movedBy(double d) const { return {a, b, c + d}; }
    // The crossing with other; nothing when either is no line or they are
    // parallel (or nearly so: the crossing would lie beyond any drawing).
    std::optional<TPointF> intersectWith(const TLine& other) const;
};

// The line through p and q, its normal ν(q − p); no line when they coincide.
TLine lineThrough(TPointF p, TPointF q);

// Derivative of one coordinate of the cubic at t.
double bezierDerivative(double t, double c0, double c1, double c2, double c3);
// B′(t), the curve's derivative vector.
TPointF bezierTangent(const TCubicPoints& bezier, double t);
// The direction of travel at an end (t = 0 or 1) even when a control point
// sits on that end: the next distinct point of the control polygon sets it.
TPointF bezierEndDirection(const TCubicPoints& bezier, bool atEnd);
// d·ν(v), ν(v) = (v.y, −v.x) / |v|: the direction turned by −90 degrees;
// (d, 0) for the zero vector.
TPointF offsetNormal(TPointF v, double d);
// The curve moved sideways by the signed distance d: its ends moved by d
// along the end normals, its control points where the moved legs meet the
// moved control line (the moved control points where they do not meet).
TCubicPoints calcOffsetControlPoints(const TCubicPoints& bezier, double d);
// The true parallel curve at signed distance d as a chain of cubics, each
// within tolerance of it: the curve is halved at parameter midpoints until
// every half's parallel cubic (calcOffsetControlPoints' ends and end
// tangents, the handles fitted to the true middle) lies within the
// tolerance of the true parallel curve, both ways, at samples. Halving
// stops at maxDepth (2^maxDepth pieces at most), so a bend tighter than d,
// where the parallel curve folds into a cusp, gives a bounded chain. The
// pieces run start to end and meet exactly.
std::vector<TCubicPoints> offsetCubicPieces(const TCubicPoints& bezier, double d, double tolerance,
                                            int maxDepth = 7);

// The point at t, and de Casteljau's two halves at t (0 < t < 1): the first
// runs start → B(t), the second B(t) → end, together the whole curve.
TPointF bezierPointAt(const TCubicPoints& bezier, double t);
std::array<TCubicPoints, 2> splitCubicAt(const TCubicPoints& bezier, double t);
