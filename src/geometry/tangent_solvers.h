#pragma once

// Tangent constructions between two primitives (circles or straight lines):
// the circles touching both (through a point, or of a fixed radius) and the
// common tangent lines of two circles. Plain values, no shape model; every
// routine works on fixed arrays and the stack, as the scene calls them on
// every pointer move. Coordinates are millimetres, y growing downward; the
// arithmetic is double, points are stored in single precision.

#include "core/geometry_types.h"
#include "geometry/tangent_records.h"

#include <array>
#include <optional>

namespace tangent2 {

using tangent::TGeomCircle;
using tangent::TGeomLineEq;
using tangent::TGeomPrimitiveKind;
using tangent::TGeomResolvedKind;
using tangent::TGeomTangentCircleFilter;
using tangent::TGeomTangentCircleSolution;
using tangent::TTangentMode;

struct TGeomLine {
    TPointF start, end;

    TPointF direction() const { return end - start; }
    double length() const;
    // The normal of fromPoints; a degenerate line gives no line at all.
    TGeomLineEq toLineEq() const;
};

struct TGeomPrimitive {
    TGeomPrimitiveKind kind = TGeomPrimitiveKind::Circle;
    TGeomCircle circle;
    TGeomLine line;

    static TGeomPrimitive fromCircle(TGeomCircle c) { return {TGeomPrimitiveKind::Circle, c, {}}; }
    static TGeomPrimitive fromLine(TGeomLine l) { return {TGeomPrimitiveKind::Line, {}, l}; }
    bool isCircle() const { return kind == TGeomPrimitiveKind::Circle; }
};

struct TGeomCommonTangentSolution {
    bool valid = false;
    TGeomLineEq line;
    TPointF tangentPoint1, tangentPoint2;
    int sign1 = 0, sign2 = 0;
    int branchIndex = 0;  // 0..7: the sign pair and branch that made the line
};

// An arc of a resolved circle; angles in radians, y down.
struct TGeomResolvedArc {
    bool valid = false;
    TPointF center;
    float radius = 0.0f;
    TPointF startPos, endPos, midPos;
    double startAngle = 0.0, endAngle = 0.0, sweepAngle = 0.0;
    bool isMinorArc = false;
};

// A fixed-capacity list: the solvers fill it without touching the heap.
template <class T, int N>
struct TFixedList {
    std::array<T, N> items{};
    int count = 0;

    static constexpr int capacity = N;
    bool full() const { return count >= N; }
    bool empty() const { return count == 0; }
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
using TGeomCommonTangentSolutionArray = TFixedList<TGeomCommonTangentSolution, 8>;

// Up to two points (count 0 when there is none).
struct TPointPair {
    int count = 0;
    TPointF p1, p2;
};

// ---- Plain routines ---------------------------------------------------------

using tangent::pointDistance;
using tangent::vectorLength;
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
using tangent::passesCircleFilter;
// Appends s unless the list holds a circle within 0.01 of it or is full.
bool addUniqueSolution(const TGeomTangentCircleSolution& s, TGeomTangentCircleSolutionArray& list);

// Whether two primitives can have tangent constructions at all: finite,
// a circle of positive radius, a line of positive length, two circles not
// concentric, two lines not the same line.
bool primitivesUsable(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2);

// ---- Solvers ---------------------------------------------------------------

// Through-point convention: a circle primitive's sign s puts the centre
// r + s·R from the primitive's centre; a line's puts it s·r from the line.
double primitiveResidual(double x, double y, double r, const TGeomPrimitive& prim, int s);
double tangentCircleObjective(double x, double y, double r, const TGeomPrimitive& prim1,
                              const TGeomPrimitive& prim2, TPointF p, int s1, int s2);
double solutionResidual(const TGeomTangentCircleSolution& sol, const TGeomPrimitive& prim1,
                        const TGeomPrimitive& prim2, TPointF p);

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

// Fixed-radius convention: a circle primitive's sign s puts the centre R + s·r
// from its centre (−1: inside it).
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
// The line nearest m; the previous branch while it is at most 6 mm farther.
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

}  // namespace tangent2
