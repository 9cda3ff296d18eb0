#pragma once

// The value records and small routines the two-primitive and the
// three-primitive tangent solvers mean alike; each solver's namespace names
// them as its own. Coordinates are millimetres, y growing downward; the
// arithmetic is double, points are stored in single precision.

#include "core/geometry_types.h"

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

// A circle touching two primitives; sign1 and sign2 (−1 or +1) say on which
// side of each it touches, by the convention of the routine that made it.
struct TGeomTangentCircleSolution {
    bool valid = false;
    TGeomCircle circle;
    int sign1 = 0, sign2 = 0;
};

double vectorLength(TPointF v);
// The difference in single precision, its length in double.
double pointDistance(TPointF p, TPointF q);
// All passes everything; ExternalOnly both signs +1; InternalOnly any −1.
bool passesCircleFilter(int sign1, int sign2, TGeomTangentCircleFilter filter);

}  // namespace tangent
