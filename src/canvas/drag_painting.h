#pragma once

// What the painters draw of a drag under way: the shapes' ends as an edge
// drag moves them, the guides of a dragged circle clinging to lines, and
// the joined curve that a Shift release of a Bézier handle would mirror.
// Each only reads the editor core, and finds nothing while its drag is not
// under way.

#include "canvas/canvas_state.h"

#include <optional>

class QPainter;
class TEditorCore;
class TVek_Path;
struct TCircleTangentSnap;

// Where an edge drag has moved a shape's ends (and sweep); nothing for a
// shape the drag does not move.
std::optional<TEdgeDragGeometry> edgeDragGeometry(const TEditorCore& core, const TVek_Path& shape);
// The offset that makes a dragged circle touch a nearby line, drawing the
// guides on the way; nothing when it touches none.
std::optional<TPointF> snapDraggedCircle(const TEditorCore& core, const TVek_Path& circle, QPainter& painter);
// The other Bézier joined to a shape at an anchor point while a handle is dragged.
const TVek_Path* joinedNeighbourOf(const TEditorCore& core, const TVek_Path& shape, TPointF anchor);

// The guides: a red dotted line from the moved centre to the foot on each
// of the two nearest lines, a violet disc on a foot the circle touches.
void drawCircleTangentGuides(QPainter& painter, const TCircleTangentSnap& snap);
