#pragma once

// The control handles of selected Béziers: grabbing one, putting it down,
// and keeping the joint with the next curve smooth (the mirror on a Shift
// release, and the handle menu's flat, same-length and symmetric commands).
//
// An arm is the piece from an anchor (a curve's end) to the control point
// that belongs to it: control point 1 to the start, 2 to the end.

#include "core/geometry_types.h"
#include "tools/editor_state.h"

#include <optional>

class TEditorCore;
class TSelection;
class TShapeList;
class TVek_Path;

// The document index of the Bézier a handle names (the selected one first
// when mandala copies share its identifier); -1 when none is left.
int bezierOfHandle(const TShapeList& shapes, const TSelection& selection, const TBezierEditingInfo& handle);

// The first selected, ungrouped Bézier in document order with a control
// point within 7 pixels of the canvas point (control point 1 before 2).
TBezierEditingInfo hitBezierHandle(const TEditorCore& core, TPointF screen);

// The other shape joined at the anchor of the handle's arm: a Bézier with
// an end on it (the 0.01 mm grid), the first that is the only one or is
// selected; with searchLines, failing that, a line the same way. IsCP1
// tells whether the neighbour starts at the anchor (false for a line).
struct TJoinedNeighbour {
    int index = -1;
    TBezierEditingInfo handle;
};
std::optional<TJoinedNeighbour> findJoinedNeighbour(const TShapeList& shapes, const TSelection& selection, int bezier,
                                                    bool isCP1, bool searchLines);

// The handle's control point set to the point, the curve rebuilt with its
// intersections or its mandala copies; the edit ends for a shape outside a
// set. No snapshot: the caller takes it.
void applyBezierControlPoint(TEditorCore& core, const TBezierEditingInfo& handle, TPointF point);
// After a Shift release: the joined Bézier's control point at the anchor
// becomes the mirror image of the released (snapped) pointer through it.
void mirrorNeighbourControlPoint(TEditorCore& core, const TBezierEditingInfo& handle);

// The neighbour's new control point for each command, from the edited arm
// (anchor A, control point C) and the neighbour's (A', C'):
// flat: on the straight continuation of the edited arm, its own length;
TPointF flatOpponentPoint(TPointF A, TPointF C, TPointF A2, TPointF C2);
// same length: its own direction, the edited arm's length;
TPointF sameLengthOpponentPoint(TPointF A, TPointF C, TPointF A2, TPointF C2);
// symmetric: the edited control point mirrored through the joint.
TPointF symmetricOpponentPoint(TPointF A, TPointF C, TPointF A2);

// The handle menu's commands on the core's FBezierEditInfo. Each does
// nothing (and takes no snapshot) unless a handle is being edited, its
// curve is still in the document and a neighbour is joined; else one
// snapshot. The symmetric command also turns a joined line into the
// tangent continuation of the curve, as long as the edited arm.
bool makeOpponentFlat(TEditorCore& core);
bool makeOpponentSameLength(TEditorCore& core);
bool makeOpponentSymmetric(TEditorCore& core);
