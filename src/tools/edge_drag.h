#pragma once

// Dragging the ends of selected shapes (a line's, curve's or arc's ends, an
// ellipse's corner, a lone dot's or hole's centre): where the ends are while
// the pointer moves, and the shapes rebuilt from them at the release.
//
// The grab candidates are the core's FDraggingEdges (collectGrabHandlesAt
// fills them); FIsEdgeDragging is set while the drag runs.

#include "core/geometry_types.h"
#include "tools/editor_state.h"

#include <cstdint>
#include <optional>

class TEditorCore;
class TVek_Path;

// A shape's ends with the drag applied, in millimetres, and an arc's sweep.
struct TEdgeDragEnds {
    TPointF modelStart;
    TPointF modelEnd;
    float sweep = 0.0f;
};

// What the geometry reads of the pointer: the point the grabbed ends go to
// (the sticky point unless Ctrl is held, else the unsnapped pointer) and the
// modifiers of the last event.
struct TEdgeDragPointer {
    TPointF target;
    bool shift = false;
    bool ctrl = false;
};
TEdgeDragPointer edgeDragPointer(const TEditorCore& core);

// The angle between the directions to an arc's fixed and moving end,
// degrees: within 1 of a multiple of 5 it becomes that multiple, else within
// 0.1 of a whole degree that degree (halves to the even one).
float snapArcDragAngle(float angle);

// The shape's geometry with the grabbed ends moved to the pointer:
// - a start follows the pointer; an ellipse's centre carries the ellipse;
// - with Shift a line's moved end stays on the line's own direction from
//   its fixed end, at the pointer's distance; an ellipse's corner makes a
//   circle whose corner lies at the pointer's distance from the centre;
// - an arc's moved end stays on its circle, on the pointer's side, its angle
//   from the fixed end snapped (not with Ctrl), and the sweep keeps its
//   turning sense.
// Both ends of one shape grabbed (a closed curve): both follow the pointer
// together, so the outline stays closed.
// Nothing when no edge drag runs, the shape is grouped or no candidate
// grabs it; shapeKey is its runtime key in the document.
std::optional<TEdgeDragEnds> calcEdgeDragGeometry(const TEditorCore& core, const TVek_Path& shape,
                                                       std::uint64_t shapeKey);
// The same with the pointer given, for the geometry alone.
std::optional<TEdgeDragEnds> calcEdgeDragGeometry(const TPointerToolState& pointer, const TEdgeDragPointer& at,
                                                       const TVek_Path& shape, std::uint64_t shapeKey);

// The release of an edge drag: every grabbed shape is rebuilt from its
// geometry (a Bézier's control points keep their offset from their ends
// unless Shift is held; a dot keeps its radius, a hole its iron, inversion
// and rotation), its intersections and mandala copies renewed, and one undo
// snapshot is taken after all of them. Candidates whose shape left the
// document are skipped.
void finishEdgeDragging(TEditorCore& core);

// Drops the candidates and the Bézier handle that name shapes no longer in
// the document.
void forgetMissingDragShapes(TEditorCore& core);
