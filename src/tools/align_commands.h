#pragma once

// Moving shapes by a vector, mirrored copies across a line, aligning the
// selection, merging two collinear lines and finding the two selected lines
// that meet at a corner.

#include "core/geometry_types.h"

#include <optional>
#include <utility>
#include <vector>

class TEditorCore;
class TSelection;
class TShapeList;
class TVek_Path;

// Translates one shape by offset, by kind, keeping its parameters in step
// with its outline. A dot keeps its own size; a text carries its centre; a
// member of a mandala set carries the set's centre along. Intersections and
// snapshots are the caller's business.
void moveShapeBy(TVek_Path& shape, TPointF offset);

// Moves the selection by (dx, dy), a mandala set as a whole, with
// intersections and one snapshot. Returns whether anything was selected.
bool moveSelectionBy(TEditorCore& core, float dx, float dy);

// Moves the selection (copy false: the same shapes, with their identifiers,
// layers, links and sets) or adds moved copies of it as a paste does (copy
// true: new identifiers, groups and links remapped, the copies selected).
// One snapshot; nothing selected does nothing. The shared copy buffer and
// its file are not touched.
bool moveOrCopySelectionBy(TEditorCore& core, TPointF offset, bool copy);

// Adds a mirrored copy, across the line at lineIndex, of every shape at the
// given indices except the line itself; the originals are deselected and
// unmarked, the copies selected on the active layer with their
// intersections. Returns whether any copy was added. No step of its own: it
// joins the caller's change.
bool createMirroredCopies(TEditorCore& core, const std::vector<int>& indices, int lineIndex);

// The line-symmetry mode: the selection is marked and deselected; the next
// picked line mirrors the marked shapes (applyLineSymmetry), which ends the
// mode with one snapshot.
void enterLineSymmetryMode(TEditorCore& core);
void applyLineSymmetry(TEditorCore& core, int lineIndex);

enum class TAlignment { Left, Right, Top, Bottom, MiddleH, MiddleV };
// Aligns the selected shapes (at least two) with the box of the whole
// selection; a group moves as one block by the offset of its own box.
// Returns whether the shapes were aligned (one snapshot then).
bool alignSelectedShapes(TEditorCore& core, TAlignment alignment);

// When the two lines are parallel: the line at lineIndex is made to cover
// both and the other leaves the document. Returns whether they were joined.
// No step of its own: it joins the caller's change.
bool joinParallelLines(TEditorCore& core, int lineIndex, int otherIndex);

// The two selected lines (dots and holes not counted) that share an end
// point and are not parallel, in document order; nothing when the selection
// is anything else.
std::optional<std::pair<int, int>> getConnectedLinePair(const TShapeList& doc, const TSelection& selection);

// The mirror image of p across the infinite line through lineStart and
// lineEnd.
TPointF mirrorAcrossLine(TPointF p, TPointF lineStart, TPointF lineEnd);
