#pragma once

// Free outlines ("OTHER") made from ordinary shapes and split back: the
// path text of one shape, chains of touching shapes joined into one outline,
// arcs turned into Bézier curves, templates separated into lines and curves,
// and parallel lines that touch merged into one.
//
// Path text pieces: "M%.4f,%.4f " (move), "L%.4f,%.4f " (line),
// "C%.4f,%.4f %.4f,%.4f %.4f,%.4f " (cubic: both control points, the end),
// "z " (close); four decimals with ".", each piece ending in a blank.

#include "tools/editor_state.h"

#include <QString>

#include <optional>
#include <vector>

class TEditorCore;
class TVek_Path;

// One shape as path text. continuing: the shape continues the previous
// piece, so no move is written. A LINE gives a move and a line; a BEZIER a
// move and one cubic; an ARC one cubic per piece of at most 90 degrees; a
// circle (an ELLIPSE whose width and height agree within 0.01 mm) a move at
// its leftmost point, four quarter cubics and "z " when close is asked. Any
// other shape, an ellipse that is no circle included, gives the text of its
// own outline whatever continuing and close say.
QString pathToPathString(const TVek_Path& shape, bool continuing, bool close);

// A new free outline in the current style with a new identifier, holding the
// shapes as separate sub-paths (each starts with its own move); moved so its
// box starts at the origin when asked. The caller adds it or drops it.
TVek_Path mergePathsToPathShape(TEditorCore& core, const std::vector<const TVek_Path*>& shapes, bool moveToOrigin);

// Joins the shapes into one free outline in the current style with a new
// identifier: shapes of one group chain together (groups in the document's
// order, ungrouped shapes last); lines, curves and arcs whose ends lie within
// 0.2 mm form one sub-path, closed with "z" when it returns to its start
// and closeLoops is set. Free outlines and dimension lines are left out. On
// return shapes holds the shapes that went in, in the order written; some
// may have been reversed in place to chain. Nothing when none went in.
std::optional<TVek_Path> convertShapesToPath(TEditorCore& core, std::vector<TVek_Path*>& shapes, bool moveToOrigin,
                                             bool closeLoops);

// The shapes at these document indices joined into one outline. Unless
// keepOriginals, the shapes that went in leave the document, a member of a
// mandala set with its whole set. In mandala mode the outline is handed to
// the mandala, which lays a copy in every section, and the result is none;
// otherwise it joins the document on the active layer, selected. No step of
// its own (it joins the caller's change) and no repaint. Returns the outline's identifier or kNoShape.
TShapeId combineIntoPath(TEditorCore& core, const std::vector<int>& indices, bool keepOriginals);

// The selected shapes (holes left out, one per mandala set) joined into one
// outline as combineIntoPath does, after the selection is cleared; one
// snapshot. Outside mandala mode a selected member of a mandala set brings
// every section of its set, so removing the set loses none of them. Returns
// whether an outline was made.
bool convertSelectionToPath(TEditorCore& core, bool keepOriginals);

// Every selected ARC becomes Bézier geometry; one of more than 90 degrees is
// first cut into pieces of at most 90, each a curve of its own. One snapshot
// when any was converted.
bool convertSelectedArcsToBezier(TEditorCore& core);

// Every selected free outline becomes LINE and BEZIER shapes on the active
// layer, selected; one in a mandala set takes its whole set with it, and in
// mandala mode the pieces become mandala items of their own. One snapshot
// when any was separated. Returns how many outlines were separated.
int separateSelectedTemplates(TEditorCore& core);

// Merges into the line at lineIndex every parallel line on the same visible
// layer that touches it end to end, until none is left. No step of its own:
// it joins the caller's change.
// Returns whether any was merged.
bool joinConnectedPaths(TEditorCore& core, int lineIndex);
