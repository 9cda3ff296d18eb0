#pragma once

#include "core/geometry_types.h"

#include <optional>
#include <span>
#include <utility>
#include <vector>

class TShapeList;
class TVek_Path;

// Small constructions the drawing tools, arcs, dimensions, mirroring,
// stitching and the loader share. Model coordinates, double arithmetic
// inside, single-precision results. None touches a document.

// The two centres of the circles of that radius through both points; c1 lies
// on the side of the chord direction turned by +90°. Two points exactly one
// diameter apart give centres 0.0009 mm either side of the midpoint, so they
// never coincide. Nothing when the chord is longer than the diameter.
std::optional<std::pair<TPointF, TPointF>> calcCircleCentersThrough2Points(TPointF p1, TPointF p2, float radius);

struct TCircleThrough3 {
    TPointF centre;
    int turnDirection = 1;  // calcTurnDirection(p1, p3, centre): the caller shows "Angle=" and it
};
// Centre of the circle through three points. First exchanges p2 and p3 (in
// the caller's variables) when p1–p2 is not the longest of the chords from
// p1 and p2–p3; nothing for collinear points.
std::optional<TCircleThrough3> calcCenterFrom3Points(TPointF p1, TPointF& p2, TPointF& p3);

// The points where lines from pt touch the circle (an ELLIPSE of diameter
// Width); nothing when pt lies inside it or on its centre.
std::optional<std::pair<TPointF, TPointF>> calcTangentPointsToCircle(const TVek_Path& circle, TPointF pt);

// Crossing of two infinite lines given by a point and a direction each.
std::optional<TPointF> intersectLines(TPointF point1, TPointF dir1, TPointF dir2, TPointF point2);

struct TNearestSegment {
    TPointF direction;  // unit direction of the piece
    int shapeIndex = 0; // index into the list given
};
// How far pt lies from the straight piece a–b when that is at most the
// tolerance (mm) and its foot falls on the piece (ends included); nothing
// otherwise. A distance, not the cross product: a long piece holds a point as
// closely as a short one.
std::optional<float> distanceOnPiece(TPointF a, TPointF b, TPointF pt, double tolerance = 0.01);
// The straight piece of the shapes' outlines (move and line points; pieces
// shorter than the 0.01 mm grid and a figure's closing piece are not tested)
// that passes through pt by distanceOnPiece; the nearest wins, the earlier
// piece on a tie.
std::optional<TNearestSegment> findNearestSegment(std::span<const TVek_Path* const> shapes, TPointF pt);

// arcToBeziers lives in geometry/arc_to_beziers.h.

struct TDirectionAndAngle {
    TPointF direction;
    float angle = 0.0f;  // degrees; a direction along +y gives 0
};
TDirectionAndAngle getDirectionAndAngle(TPointF from, TPointF to);

// The distance of a and b, or −1 when it is greater than limit.
float distanceIfWithin(TPointF a, TPointF b, float limit);

// 2c − p.
TPointF mirrorPoint(TPointF p, TPointF c);

// Both are LINE shapes with equal or opposite unit directions (on the 0.01 grid).
bool areLinesParallel(const TVek_Path& line1, const TVek_Path& line2);

// Two lines, not identical, sharing an end point and neither parallel nor antiparallel.
bool isCornerPair(const TVek_Path& a, const TVek_Path& b);

// The closed chain of lines, Béziers and arcs through the shape at index:
// document indices, that shape first, then each shape as the chain reaches
// it. At every end of the chain exactly two ends must meet (within 0.1 mm);
// an open chain, a branch, or a shape of another kind gives nothing. An
// ellipse is never found at an end, so one given here normally gives nothing.
std::vector<int> collectClosedLoop(const TShapeList& shapes, int index);
