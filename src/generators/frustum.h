#pragma once

#include "core/errors.h"

#include <QString>

// The flat development of a cone frustum's side wall (the side of a cup
// narrower at one end), in double precision.

// A value that the development cannot be made from; the message says which.
class FrustumArgumentError : public UserError {
public:
    using UserError::UserError;
};

struct TFrustumDevelopment {
    double R1 = 0;            // the larger end radius
    double R2 = 0;            // the smaller end radius
    double H = 0;             // height
    double slant = 0;         // length of the side line
    double outerRadius = 0;   // the development's outer arc
    double innerRadius = 0;   // its inner arc
    double angleRad = 0;
    double angleDeg = 0;
    double circumference1 = 0;  // 2π·R1
    double circumference2 = 0;  // 2π·R2
};

// Throws FrustumArgumentError for a non-positive value or equal diameters (a
// cylinder, whose development is a rectangle).
TFrustumDevelopment calcFrustumDevelopment(double topDiameter, double bottomDiameter, double height);

// "M o 0 A o o 0 large 1 x y L x y A i i 0 large 0 i 0 Z" about the origin,
// from the x axis over angleDeg; every number with six decimals and ".".
// The radii grow by margin outward and inward (the inner one not below 0).
// Checks, in order: the radii, the angle, inner below outer.
QString annularSectorPath(double outerR, double innerR, double angleDeg, double margin);

class TPathData;

// Top and bottom diameters equal within max(min(|a|, |b|) × 0.0001, 0.0001):
// a cylinder, whose development is a rectangle.
bool isCylinder(float topDiameter, float bottomDiameter);
// The cylinder's wall h wide and u (its circumference) long: a straight cubic
// from (h, 0) to (h, u), a line to (0, u), a straight cubic back to (0, 0); the
// edge from (0, 0) to (h, 0) is left to the caller.
TPathData cylinderDevelopment(float h, float u);
// Whether the path text of a sector of this angle reads as one cubic per arc
// (up to a quarter turn), so the development is three side shapes.
bool sectorIsThreeShapes(double angleDeg);
