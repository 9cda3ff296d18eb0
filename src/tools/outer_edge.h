#pragma once

// A margin rectangle drawn round the work, copies of repository templates
// placed in the drawing, and the offset tool's point beside a segment.

#include "core/geometry_types.h"
#include "tools/editor_state.h"

#include <QString>

class TEditorCore;
class TVek_Path;

// The margin typed for the outer edge: a number with "." (blanks around it
// allowed); any other text, and a number that is not finite, gives 0.
float parseOuterEdgeMargin(const QString& text);

// Four lines round the selection, or round the whole drawing when nothing is
// selected, grown by a margin the user types (millimetres, also in inch
// mode; a negative margin shrinks the rectangle). The lines take the style
// of palette entry 37, no intersections, and stay unselected; one snapshot.
// An empty drawing is reported ("Require1Shape") and changes nothing, as
// does a cancelled question. Returns whether the lines were drawn.
bool drawOuterOffsetEdge(TEditorCore& core);

// A copy of the template with a new identifier in the document on the
// active layer, one snapshot. pt = (-1, -1): the top-left corner of its box
// lands on the model point under the canvas pixel (50, 50), unturned.
// Otherwise the centre of its box lands on pt and its x axis runs along the
// unit vector direction ((1, 0) leaves it unturned). Returns the copy's
// identifier.
TShapeId placeTemplateCopy(TEditorCore& core, const TVek_Path& templ, TPointF pt, TPointF direction);

// The point distance millimetres from basePt, square to the segment, on the
// side of the pointer (canvas pixels, read without snapping). A pointer on
// a horizontal segment gives the point below it (larger y); on a vertical
// one the point to its right.
TPointF getOffsetPointTowardMouse(const TPointerView& view, TPointF basePt, TPointF segStart, TPointF segEnd,
                                  TPointF mouseScreen, float distance);
