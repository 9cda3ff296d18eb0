#pragma once

#include "core/geometry_types.h"

#include <optional>

class TPathData;

// Boxes of what curves draw: their ends and the points where a coordinate
// turns back, never their control points and never the chords a curve is
// flattened into (those fall short of a bulge by up to a chord's sagitta,
// which grows with the scale a small drawing is then sized to). The
// arithmetic is double; the boxes are rounded to single precision.

// The cubic Bézier from p0 through the control points p1 and p2 to p3.
TRectF cubicBezierBounds(TPointF p0, TPointF p1, TPointF p2, TPointF p3);

// The arc of the ellipse about centre with the radii (radius.x, radius.y),
// drawn as TPathData::addArc draws it: the point at angle a (degrees) is
// (cx + rx·cos a, cy + ry·sin a), from startAngle over sweepAngle (cut to
// ±360). A sweep of 0 is the start point alone.
TRectF ellipseArcBounds(TPointF centre, TPointF radius, float startAngle, float sweepAngle);

// What a path draws: the start of each figure that draws something, line
// ends, and each cubic by its extremes. A move that another move or the end
// follows draws nothing. Nothing when the path draws nothing.
std::optional<TRectF> drawnBoundsOf(const TPathData& path);
