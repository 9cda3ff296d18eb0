#pragma once

// The value records of the tangent constructions between circles and
// straight lines: two primitives (the circles touching both, the common
// tangents of two circles) and three (the circles touching all three).
// Coordinates are millimetres, y growing downward, angles radians; the
// arithmetic is double, points are stored in single precision.
//
// One sign rule throughout: a circle (C, R) and a circle (c, r) touch on
// side s when |c − C| = |r + s·R|, so s = +1 is an outer touch and s = −1 an
// inner one, whichever of the two circles holds the other; a circle touches
// a line on side s when the signed distance of its centre is s·r.

#include "core/geometry_types.h"

#include <array>

namespace tangent {

enum class TGeomPrimitiveKind { Circle, Line };
enum class TTangentMode { TangentCircle, CommonTangent };
// Which tangent circles of two circles are offered.
enum class TGeomTangentCircleFilter { All, ExternalOnly, InternalOnly };
enum class TGeomResolvedKind { None, TangentCircle, TangentCircle3, CommonTangent };

struct TGeomCircle {
    TPointF center;
    double radius = 0.0;
};

// a·x + b·y + c = 0 with (a, b) a unit normal, so the left side is the
// signed distance of (x, y); all zero stands for no line.
struct TGeomLineEq {
    double a = 0.0, b = 0.0, c = 0.0;

    // (a, b) made a unit vector; no line when it is shorter than 1e-9.
    static TGeomLineEq create(double a, double b, double c);
    // The normal points to the left of p1 → p2; two points closer than 1e-9
    // give the vertical line through p1.
    static TGeomLineEq fromPoints(TPointF p1, TPointF p2);
    double signedDistance(double x, double y) const { return a * x + b * y + c; }
    double signedDistance(TPointF p) const { return signedDistance(p.x, p.y); }
    double distanceToPoint(TPointF p) const;
    TPointF footPoint(TPointF p) const;
    bool isNone() const { return a == 0.0 && b == 0.0 && c == 0.0; }
};

struct TGeomLine {
    TPointF start, end;

    TPointF direction() const { return end - start; }
    double length() const;
    // The normal of fromPoints; a degenerate line gives no line at all.
    TGeomLineEq toLineEq() const;
};

struct TGeomPrimitive {
    TGeomPrimitiveKind kind = TGeomPrimitiveKind::Circle;
    TGeomCircle circle;  // meaningful for a circle
    TGeomLine line;      // meaningful for a line

    static TGeomPrimitive fromCircle(TGeomCircle c) { return {TGeomPrimitiveKind::Circle, c, {}}; }
    static TGeomPrimitive fromLine(TGeomLine l) { return {TGeomPrimitiveKind::Line, {}, l}; }
    bool isCircle() const { return kind == TGeomPrimitiveKind::Circle; }
};

// A circle touching two or three primitives; sign1..sign3 say on which side
// of each it touches (sign3 is 0 between two primitives).
struct TGeomTangentCircleSolution {
    bool valid = false;
    TGeomCircle circle;
    int sign1 = 0, sign2 = 0, sign3 = 0;
};

struct TGeomCommonTangentSolution {
    bool valid = false;
    TGeomLineEq line;
    TPointF tangentPoint1, tangentPoint2;
    int sign1 = 0, sign2 = 0;
    int branchIndex = 0;  // 0..7: the sign pair and branch that made the line
};

// An arc of a resolved circle, from startPos through midPos to endPos.
struct TGeomResolvedArc {
    bool valid = false;
    TPointF center;
    float radius = 0.0f;
    TPointF startPos, endPos, midPos;
    double startAngle = 0.0, endAngle = 0.0, sweepAngle = 0.0;
    bool isMinorArc = false;
};

// A circle touching three primitives with its three touch points.
struct TGeomResolvedTangentCircle {
    bool valid = false;
    TGeomCircle circle;
    TPointF tangentPoint1, tangentPoint2, tangentPoint3;
    int sign1 = 0, sign2 = 0, sign3 = 0;
};

// A fixed-capacity list: the solvers fill it without touching the heap, as
// they run on every pointer move.
template <class T, int N>
struct TFixedList {
    std::array<T, N> items{};
    int count = 0;

    static constexpr int capacity = N;
    bool full() const { return count >= N; }
    bool empty() const { return count == 0; }
    // False when full.
    bool push(const T& v) {
        if (full())
            return false;
        items[std::size_t(count++)] = v;
        return true;
    }
    const T& operator[](int i) const { return items[std::size_t(i)]; }
    T& operator[](int i) { return items[std::size_t(i)]; }
    const T* begin() const { return items.data(); }
    const T* end() const { return items.data() + count; }
};

using TGeomTangentCircleSolutionArray = TFixedList<TGeomTangentCircleSolution, 32>;
using TGeomTangentCircleSolution3Array = TFixedList<TGeomTangentCircleSolution, 64>;
using TGeomCommonTangentSolutionArray = TFixedList<TGeomCommonTangentSolution, 8>;

double vectorLength(TPointF v);
// The difference in single precision, its length in double.
double pointDistance(TPointF p, TPointF q);
// All passes everything; ExternalOnly both signs +1; InternalOnly any −1.
bool passesCircleFilter(int sign1, int sign2, TGeomTangentCircleFilter filter);

}  // namespace tangent
