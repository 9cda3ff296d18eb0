#pragma once

// What the click drawing steps share: the core they change and the tab
// options they read. Each step is one accepted click with the tool point;
// the clicks of a half-made shape wait in the core's Clicked_Points, and a
// step that completes a shape adds it on the active layer with its
// intersections.

#include "core/geometry_types.h"
#include "tools/drawing_constraints.h"
#include "tools/editor_state.h"

#include <vector>

class TEditorCore;
class TVek_Path;

// What every step reads: the core it changes and the tab's options.
struct TDrawingContext {
    TEditorCore& core;
    const TDrawingOptions& options;
};

// Shift held in a pointer event's modifier bits.
inline bool hasShift(TShiftState shift) { return (shift & 1u) != 0; }

namespace drawing_steps {

// A new shape in the current style: the selected palette entry, the current
// colour, thickness and dash; adding it gives it an identifier.
TVek_Path newShapeInCurrentStyle(TEditorCore& core);
// Adds a shape a step made on the active layer: selected when asked, its
// intersections unless withIntersections is false, its status labels
// (TSelectionCommands::showShapeInfo). No step of its own: it joins the
// caller's change. Returns its identifier.
TShapeId addNewShape(const TDrawingContext& context, TVek_Path shape, bool select, bool withIntersections);
// The intersections of lines and Béziers are skipped in mandala mode with
// intersections switched off.
bool skipsIntersections(const TDrawingContext& context);

}  // namespace drawing_steps
