#pragma once

// Turning, scaling, flipping and reordering the selected shapes as a whole.
//
// Rotation and scaling work about one fixed centre: the rotation centre the
// user set, or else the centre of the shapes, which is then fixed so that
// repeated steps (wheel notches, key repeats) keep turning about the same
// point while the shapes' box moves. Angles are degrees, positive clockwise
// on screen (model y grows downward).
//
// Every command here removes the intersections of the shapes it changes and
// adds them again. With commit the change ends in one undo snapshot; a wheel
// step passes commit false and the history owes the snapshot instead.

#include "core/geometry_types.h"

#include <QString>

#include <optional>
#include <vector>

class TEditorCore;
class TShapeList;
class TUndoHistory;
class TSelection;
class TVek_Path;

// Indices of the selected shapes in document order, one per mandala set (the
// set's first selected shape).
std::vector<int> selectedShapesOnePerSet(const TShapeList& doc, const TSelection& selection);

// centre + ((point − centre) × (sx, sy)).
TPointF scalePointAbout(TPointF point, TPointF centre, float sx, float sy);
// Turn or scale the outline of a free outline or a text about centre; its
// start and end become the corners of the new box and its centre their
// middle. Any other kind is left alone.
void rotatePathDataAbout(TVek_Path& shape, float angle, TPointF centre);
void scalePathDataAbout(TVek_Path& shape, float sx, float sy, TPointF centre);

// The centre a transform of these shapes turns about (see above); fixes it
// unless the list is empty.
TPointF fixTransformCentre(TEditorCore& core, const std::vector<int>& indices);

// Turn or scale the document's shapes at these indices about the fixed
// centre. Returns whether any changed; when none could, the status line
// says so and nothing else happens.
bool rotateShapes(TEditorCore& core, const std::vector<int>& indices, float angle, bool commit);
bool scaleShapes(TEditorCore& core, const std::vector<int>& indices, float sx, float sy, bool commit);
// The same on the selection (one shape per mandala set).
bool rotateSelection(TEditorCore& core, float angle, bool commit);
bool scaleSelection(TEditorCore& core, float sx, float sy, bool commit);

// One notch of the wheel: the selection turns by 1 degree (direction +1
// clockwise, −1 the other way) or scales by 1.01 (+1) or 0.99 (−1), and the
// history owes the snapshot, taken at the next press, command, tool change
// or undo.
void wheelRotateStep(TEditorCore& core, int direction);
void wheelScaleStep(TEditorCore& core, int direction);
// "Rotate: 3; Scale: -2" for the owed wheel steps; empty when none are owed.
QString getPendingTransformText(const TUndoHistory& history);
// Takes the snapshot the wheel owes, so a command that follows wheel steps
// gets a step of its own. Returns whether one was taken.
bool settleOwedSnapshot(TEditorCore& core);

// The typed forms: text read as a decimal number with "." (anything else
// counts as 0). An angle applies when it is not 0 and lies strictly
// between −360 and 360; a ratio when it lies in [0.1, 10]. Returns whether
// it applied.
enum class TScaleAxes { Both, Horizontal, Vertical };
bool rotateSelectionByText(TEditorCore& core, const QString& text);
bool scaleSelectionByText(TEditorCore& core, const QString& text, TScaleAxes axes);

// Mirrors one shape across the vertical line x = c.x (horizontal) or the
// horizontal line y = c.y. A text is left as it is; a dot keeps its size.
void flipPath(TVek_Path& shape, TPointF c, bool horizontal);
// Flips the selection about the centre of its box; one snapshot when any
// shape flipped.
bool flipSelection(TEditorCore& core, bool horizontal);

// The turn that makes a line horizontal (or vertical) the shorter way, in
// degrees; nothing for a shape that is not a line.
std::optional<float> levellingAngle(const TVek_Path& line, bool horizontal);
// Turns the whole selection so that the line at lineIndex becomes
// horizontal or vertical. Returns whether anything turned.
bool makeLineLevel(TEditorCore& core, int lineIndex, bool horizontal);

// The selected shapes (holes left out; a mandala set moves whole) go to the
// end of the drawing order, drawn on top, or to its start. One snapshot when
// any moved.
bool bringSelectionToFront(TEditorCore& core);
bool sendSelectionToBack(TEditorCore& core);

// Every selected line, Bézier and arc runs the other way; one snapshot when
// any did.
bool reverseSelectedPaths(TEditorCore& core);

// The rotation centre at a point, kept until the selection is cleared.
void setRotationCentre(TEditorCore& core, TPointF point);
