#pragma once

#include "core/geometry_types.h"
#include "geometry/tangent_records.h"

#include <array>

// Value records of the three-primitive tangent constructions: circles and
// straight lines as primitives, and the circles and common tangents found
// between them. Widget-free and allocation-free; lengths are millimetres.
namespace tangent3 {

// A list of at most N entries on a fixed array: the solvers run on every
// pointer move and must not allocate.
template <class T, int N>
class TFixedList {
public:
    static constexpr int capacity = N;

    int count() const { return count_; }
    bool empty() const { return count_ == 0; }
    bool full() const { return count_ >= N; }
    const T& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + count_; }
    void clear() { count_ = 0; }
    // False when full.
    bool append(const T& item) {
        if (full())
            return false;
        items_[static_cast<std::size_t>(count_++)] = item;
        return true;
    }

private:
    std::array<T, N> items_{};
    int count_ = 0;
};

using tangent::TGeomCircle;
using tangent::TGeomLineEq;
using tangent::TGeomPrimitiveKind;
using tangent::TGeomResolvedKind;
using tangent::TGeomTangentCircleFilter;
using tangent::TGeomTangentCircleSolution;
using tangent::TTangentMode;

struct TGeomLine {
    TPointF startPoint;
    TPointF endPoint;
};

// The line through p1 and p2, its normal to the left of p1 → p2; two points
// closer than 1e-9 give the vertical line through p1.
inline TGeomLineEq lineEqFromPoints(TPointF p1, TPointF p2) { return TGeomLineEq::fromPoints(p1, p2); }
inline TGeomLineEq lineEqOfLine(const TGeomLine& line) { return lineEqFromPoints(line.startPoint, line.endPoint); }

struct TGeomPrimitive {
    TGeomPrimitiveKind kind = TGeomPrimitiveKind::Circle;
    TGeomCircle circle;  // meaningful for a circle
    TGeomLine line;      // meaningful for a line

    static TGeomPrimitive fromCircle(const TGeomCircle& c) { return {TGeomPrimitiveKind::Circle, c, {}}; }
    static TGeomPrimitive fromLine(const TGeomLine& l) { return {TGeomPrimitiveKind::Line, {}, l}; }
};

// Signs say on which side of each primitive a circle touches: for a circle
// (C, R) the solution's centre lies R + s·r from C (+1 outside, −1 inside);
// for a line the signed distance of the centre is s·r.
struct TGeomTangentCircleSolution3 {
    bool valid = false;
    TGeomCircle circle;
    int sign1 = 0;
    int sign2 = 0;
    int sign3 = 0;
};

// A common tangent of two circles as the segment between its touch points.
struct TGeomCommonTangentSolution {
    bool valid = false;
    TGeomLine line;  // touch point on circle 1 → touch point on circle 2
    int sign1 = 0;
    int sign2 = 0;
};

using TGeomTangentCircleSolutionArray = TFixedList<TGeomTangentCircleSolution, 32>;
using TGeomTangentCircleSolution3Array = TFixedList<TGeomTangentCircleSolution3, 64>;
using TGeomCommonTangentSolutionArray = TFixedList<TGeomCommonTangentSolution, 16>;

// An arc of a tangent circle between two touch points; angles in degrees,
// measured from +x toward +y (clockwise on screen).
struct TGeomResolvedArc {
    bool valid = false;
    TPointF center;
    float radius = 0.0f;
    TPointF startPos;
    TPointF endPos;
    double startAngle = 0.0;
    double sweepAngle = 0.0;
};

struct TGeomResolvedTangentCircle {
    bool valid = false;
    TGeomCircle circle;
    TPointF tangentPoint1;
    TPointF tangentPoint2;
    bool hasThirdTangent = false;
    TPointF tangentPoint3;
    int sign1 = 0;
    int sign2 = 0;
    int sign3 = 0;
    bool hasArc12 = false;
    TGeomResolvedArc arc12;
};

struct TGeomResolvedCommonTangent {
    bool valid = false;
    TGeomLine line;
    TPointF touchPoint1;
    TPointF touchPoint2;
};

using tangent::passesCircleFilter;

}  // namespace tangent3
