#pragma once

#include "core/function_ref.h"
#include "core/geometry_types.h"
#include "model/groups.h"
#include "model/vek_path.h"

#include <functional>
#include <vector>

// The cubic Bézier shapes of the arc P(θ) = centre + u·cos θ + v·sin θ with
// u = p1 − centre and v = p2 − centre (a circle when u and v are
// perpendicular and equally long, an ellipse otherwise), from θ = startAngle
// over sweep (radians; a negative sweep runs the other way, one above a full
// turn is cut to one turn). Each piece spans at most 90 degrees; a full turn
// gives exactly four. Every piece is made in the given style with an
// identifier from newShapeID, in order from the start; the shapes are on no
// layer and in no document. A sweep of exactly 0 gives none.
std::vector<TVek_Path> arcToBeziers(TPointF centre, TPointF p1, TPointF p2, float startAngle, float sweep,
                                    const TShapeStyle& style, TFunctionRef<int()> newShapeID);

// The four Bézier quarters of an ELLIPSE shape, of the ellipse's own size
// (its Width and Height are the full axes, as the ellipse builder reads them),
// turned by its Rotation, starting at the end of its vertical half-axis. The
// pieces take the ellipse's palette index, colour, thickness, dash, layer and
// group, and identifier −1: the caller gives them identifiers.
std::vector<TVek_Path> ellipseToBeziers(const TVek_Path& ellipse);
