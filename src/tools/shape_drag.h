#pragma once

// Dragging the selected shapes: each pointer move turns into a model
// displacement, locked to an axis with Shift, else snapped by the grabbed
// key point (to shapes, then the grid) or by the shapes' ends (to other
// shapes' key points); a lone dragged circle clings to the lines near it.

#include "core/geometry_types.h"
#include "tools/editor_state.h"

#include <cstdint>
#include <vector>

class TEditorCore;
class TSelection;
class TShapeList;
class TVek_Path;

// A circle for the drag's cling: an ellipse whose width and height agree
// within max(min(|w|, |h|) × 0.0001, 0.0001).
bool isDragCircle(const TVek_Path& shape);

// The correction that makes a circle (width and height within 0.001 mm)
// touch the unselected lines near it: each line whose perpendicular foot
// from the centre lies on it and that comes within 8 pixels of the circle
// moves the circle onto it (out of it when the circle crosses it).
struct TCircleTangentSnap {
    bool snapped = false;   // at least one line was near enough
    TPointF screenOffset;   // pixels
    TPointF modelOffset;    // millimetres
    // The guides to the two nearest lines, in canvas pixels: from the moved
    // centre to the perpendicular foot; touching when the circle meets the
    // line within 0.01 mm (the foot is then marked).
    struct TGuide {
        TPointF from, foot;
        bool touching = false;
    };
    std::vector<TGuide> guides;
};
TCircleTangentSnap snapCircleTangentToLines(const TShapeList& shapes, const TSelection& selection,
                                            const TVek_Path& circle, const TPointerView& view);

// One move of a shape drag to the canvas point; moves one shape per mandala
// set (the copies follow at the release).
void moveSelectedShapes(TEditorCore& core, TPointF screen, TShiftState shift);

// A drag of these shapes (runtime keys; they become selected) begun by a
// command, without a press: they follow the pointer from where it is now,
// and the next left release over the canvas away from that point puts them
// down with their intersections and one step, as at the end of any drag.
void startShapeDragWithoutPress(TEditorCore& core, const std::vector<std::uint64_t>& keys);

// At the drag start: the key point of the selected shapes among these
// (runtime keys) nearest to the snapped pointer becomes the rotation centre
// that the drag snaps and carries along.
void snapRotationCenterToKeyPoint(TEditorCore& core, const std::vector<std::uint64_t>& shapesUnderPointer);
