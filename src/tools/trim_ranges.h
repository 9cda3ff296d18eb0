#pragma once

// The piece of a shape between the two cut points nearest to a pick, for the
// trimming tool: the intersections along a curve or an ellipse from the
// picked outline point each way, and the intersections on a line on either
// side of the click.

#include "core/geometry_types.h"
#include "tools/editor_state.h"

#include <cstdint>
#include <optional>
#include <utility>

class TIntersections;
class TVek_Path;

// The intersection of the shape (runtime key) nearest along its outline
// from its outline point pointIndex, walking by direction (-1 toward the
// start, +1 toward the end; lengths that would pass an open end do not
// count); with none, the shape's start (direction <= 0) or end.
TPointF findTrimBoundary(const TIntersections& intersections, const TVek_Path& shape, std::uint64_t key,
                         int pointIndex, int direction);

// For an ellipse, Bézier or arc: the boundaries both ways from the outline
// point of the piece the last pick found on this shape (from its first
// point when that pick found another shape); nothing for other kinds.
std::optional<std::pair<TPointF, TPointF>> getCurveTrimRange(const TIntersections& intersections,
                                                             const TVek_Path& shape, std::uint64_t key,
                                                             const TClickedPiece& clicked);

// For a line: the point nearest to pt among its start and the intersections
// nearer to the start than pt, and the nearest among its end and the other
// intersections.
std::pair<TPointF, TPointF> getLineTrimRange(const TIntersections& intersections, const TVek_Path& line,
                                             std::uint64_t key, TPointF pt);
