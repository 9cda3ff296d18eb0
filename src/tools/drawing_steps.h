#pragma once

// What the click drawing steps share: the core they change, the tab options
// they read and the window's answers that other parts of the program give.
// Each step is one accepted click with the tool point; the clicks of a
// half-made shape wait in the core's Clicked_Points, and a step that
// completes a shape adds it on the active layer with its intersections.

#include "core/geometry_types.h"
#include "tools/drawing_constraints.h"
#include "tools/editor_state.h"

#include <functional>
#include <vector>

class TEditorCore;
class TVek_Path;

// What a step asks of the constraints and the window; every hook may be
// empty: the step then goes without it.
struct TDrawingHooks {
    // The Shift constraint of a second point (axis or 45 degrees).
    std::function<TPointF(TPointF first, TPointF pt)> constrainPoint;
    // Offers the tangent points from the line tool's first point to the
    // visible circles as snap targets for the second click.
    std::function<void(TPointF)> collectCircleTangentSnapPoints;
    // The LINE shapes that end or cross at a point, for the relative angle.
    std::function<std::vector<TLineAtPoint>(TPointF)> linesAtPoint;
    // The dot tool's template placement: true when a template copy was
    // placed (and its snapshot taken) instead of a dot.
    std::function<bool(TPointF)> placeTemplateCopy;
};

struct TDrawingContext {
    TEditorCore& core;
    const TDrawingOptions& options;
    const TDrawingHooks& hooks;
};

// Shift held in a pointer event's modifier bits.
inline bool hasShift(TShiftState shift) { return (shift & 1u) != 0; }

namespace drawing_steps {

// A new shape in the current style: the selected palette entry, the current
// colour, thickness and dash, and a new identifier.
TVek_Path newShapeInCurrentStyle(TEditorCore& core);
// Adds a shape a step made on the active layer: selected when asked, its
// intersections unless withIntersections is false, its status labels
// (TSelectionCommands::showShapeInfo).
// Returns its identifier.
TShapeId addNewShape(const TDrawingContext& context, TVek_Path shape, bool select, bool withIntersections);
// The intersections of lines and Béziers are skipped in mandala mode with
// intersections switched off.
bool skipsIntersections(const TDrawingContext& context);

}  // namespace drawing_steps
