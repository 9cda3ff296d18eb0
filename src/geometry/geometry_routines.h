#pragma once

#include "core/geometry_types.h"

#include <QString>

#include <optional>

class QJsonArray;
class QJsonValue;

// Free routines on points, vectors and angles shared by every subsystem.
// Inputs and point results are single precision; the arithmetic inside is
// double unless a routine says otherwise. Angles are degrees measured from +x
// toward +y (clockwise on screen, since y grows downward) unless a name says
// radians.

// ---- Comparison ---------------------------------------------------------

// Fuzzy equality of two single values: |a − b| <= max(|a|, |b|) × 1.25e-6.
bool sameValueFuzzy(float a, float b);
// Both coordinates equal under sameValueFuzzy ("equal as points").
bool samePointFuzzy(TPointF a, TPointF b);

// ---- Distances and vectors ----------------------------------------------

float distanceBetween(TPointF a, TPointF b);
// Unit vector from `from` toward `to`; (0, 0) when the points coincide exactly.
TPointF unitVector(TPointF from, TPointF to);
// (v.y, −v.x) when clockwise, else (−v.y, v.x).
TPointF perpendicularVector(TPointF v, bool clockwise);
// Angle of v in radians in [0, 2π); 0 for the zero vector.
double vectorAngle(TPointF v);
// Unit vector at vectorAngle(v) + angle degrees; a zero v gives the direction of angle itself.
TPointF rotatedUnitVector(TPointF v, float angle);
// Cosine of the angle between v and w; −1 when either is the zero vector.
float cosBetweenVectors(TPointF v, TPointF w);
// Unsigned angle between v and w in degrees, 0 to 180; 180 for a zero vector.
float angleBetweenVectors(TPointF v, TPointF w);
// Height of the triangle with sides a, b, c over side c (Heron); 0 when the
// sides make no triangle. For c = 0 it returns a: the height tends to the
// distance from the apex to the collapsed base.
float triangleHeight(float a, float b, float c);

// ---- Angles and rotation ------------------------------------------------

TPointF rotatePoint(TPointF pt, TPointF center, float angle);
// The same rotation done the way path data is turned: single-precision
// matrix (row vector × matrix) after translating by −center.
TPointF rotatePointAroundCenter(TPointF pt, float angle, TPointF center);
// Angle of pt about center in degrees, −180 to 180, from the ratio
// (pt.x − center.x) ÷ radius.x rounded half to even to 5 decimals and
// clamped to [−1, 1]; negative when pt lies above the centre. A zero radius
// with pt on the centre gives 0 rather than an undefined angle.
float angleOnCircle(TPointF center, TPointF pt, TPointF radius);
// Angle at vertex from the direction of p1 to the direction of p2, signed.
// With signHint != 0 the sign is the hint's and reflex gives 360 − a. With
// signHint = 0 the sign comes from which turn of p1's direction lands on p2
// (on the 0.01 mm grid). When rounding makes neither turn land on the grid
// point, the turn that lands nearer p2 decides, so the sign still follows
// the geometry.
float calcSignedAngle(TPointF vertex, TPointF p1, TPointF p2, bool reflex, float signHint);
// 1 or −1: the way p1 turns about vertex to reach p2 (a tie gives 1).
int calcTurnDirection(TPointF p1, TPointF p2, TPointF vertex);

// ---- Rounding and same point --------------------------------------------

// Half away from zero on the 0.01 grid, computed on the value widened to double.
float roundTo2Decimals(float x);
// Each coordinate half away from zero on the 0.0001 grid.
TPointF roundPointTo4Decimals(TPointF pt);
// tolerance 0: equal on the 0.01 mm grid (roundTo2Decimals per coordinate);
// otherwise distance < tolerance (strictly).
bool isSamePoint(TPointF a, TPointF b, float tolerance = 0.0f);

// ---- Lines and segments -------------------------------------------------

struct TSegmentTest {
    bool onSegment = false;
    // (pt − start) × (end − start): the distance from the line times the
    // segment's length, signed by the side.
    float cross = 0.0f;
    explicit operator bool() const { return onSegment; }
};

// pt lies on the segment when |cross| <= tolerance (the tolerance bounds the
// cross product, not a distance) and its projection falls between the ends,
// ends included.
TSegmentTest isPointOnSegment(TPointF segStart, TPointF segEnd, TPointF pt, float tolerance);

// Crossing of the infinite lines a1–a2 and b1–b2, inputs first rounded half
// to even to 4 decimals; lines within 0.001 of vertical or horizontal are
// treated as such. Nothing for parallel lines, and nothing where the slopes
// are exactly equal or the result would not be a finite point.
std::optional<TPointF> calcLineIntersection(TPointF a1, TPointF a2, TPointF b1, TPointF b2);

// ---- Colour and point text forms ----------------------------------------

// Eight upper-case hex digits AARRGGBB.
QString alphaColorToHex(TAlphaColor colour);
// The SVG colour keyword of an opaque named colour with an upper-case first
// letter ("Red", "Aliceblue"; the alphabetically first of two keywords with
// one value), "Null" for 0; else an empty text.
QString alphaColorName(TAlphaColor colour);
// SVG colour text: alphaColorName when there is one, else "#RRGGBB" for an
// opaque colour and "#AARRGGBB" for any other.
QString alphaColorToHtml(TAlphaColor colour);
// Reads a colour name (any letter case, every SVG keyword and "Null") or "#"
// with eight hex digits AARRGGBB; six digits are read as an opaque RRGGBB,
// the form alphaColorToHtml writes. Throws FormatError for anything else.
TAlphaColor jsonToAlphaColor(const QString& text);
// The value must be a string.
TAlphaColor jsonToAlphaColor(const QJsonValue& value);
// Items 0 and 1 as single values, each a JSON number or numeric text. Throws
// FormatError when there are fewer than two items, or one is neither a
// number nor numeric text, or not finite.
TPointF jsonToPointF(const QJsonArray& array);
// The value must be an array (see above).
TPointF jsonToPointF(const QJsonValue& value);

// ---- Cubic Bézier arc length --------------------------------------------

struct TArcLengthPoint {
    TPointF point;
    double total = 0.0;  // the whole length of the segment
};

// Value record of one cubic: start, two control points, end.
struct TCubicBezierSegment {
    TPointF P0, P1, P2, P3;

    TPointF PointAtT(double t) const;
    // 10-point Gauss–Legendre quadrature of the speed over [t0, t1].
    double ArcLengthBetween(double t0, double t1) const;
    double TotalArcLength() const;
    // The point at arc length s from P0 (P0 for s <= 0, P3 from the total
    // length on), found through a 64-step length table and 31 bisections.
    TArcLengthPoint PointAtArcLength(double s) const;
};
