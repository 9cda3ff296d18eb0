#pragma once

// Queries and commands around the stitching holes already in the drawing:
// which holes lie on given lines, counting and deleting the holes on the
// selected lines, and the thread colour the stitch simulation draws a hole's
// thread in. Results are document indices, valid until the next change.

#include "core/geometry_types.h"
#include "model/pricking_iron.h"

#include <QString>

#include <span>
#include <unordered_set>
#include <vector>

class TEditorCore;
class TShapeList;
class TVek_Path;

// How far (mm) a hole's centre may lie from a line and still count as on it.
inline constexpr float kHoleOnPathTolerance = 0.03f;

// Every stitching hole of the drawing, in document order, on every layer.
std::vector<int> getStitchingHoles(const TShapeList& doc);

// The holes on visible layers whose centres lie on the shapes (an end of a
// line, Bézier or arc, or within kHoleOnPathTolerance of a straight piece of
// an outline), in document order.
std::vector<int> holesOnPaths(const TShapeList& doc, std::span<const TVek_Path* const> paths);

// The status label's text for a number of holes found: "# of selected
// holes:" (translated), the number and two blanks.
QString selectedHolesText(int count);

// holesOnPaths of the document shapes at these indices; the selection's hole
// label then shows how many were found.
std::vector<int> getHolesOnPaths(TEditorCore& core, std::span<const int> pathIndices);

// After shapes were deleted: the links of the remaining holes that named a
// deleted shape (by identifier) are cleared, so no thread is drawn to where a
// hole was and an identifier given out again never picks up a stray link.
void dropStitchLinksTo(TShapeList& doc, const std::unordered_set<int>& goneIds);

// The holes on the selected lines (dots and holes of the selection are no
// lines), found as getHolesOnPaths finds them: true when there are any.
// Unless countOnly they are deleted in one step, and every hole linked to a
// deleted one loses its link to it; nothing found takes no step.
bool deleteHolesOnSelectedPaths(TEditorCore& core, bool countOnly);
// Ctrl+Del: the holes on the selected lines deleted; the action states follow.
void actDeleteStitchingHolesOnSelectedPathsExecute(TEditorCore& core);
// The holes on the selected lines counted, in the hole label and a message.
void actCountNumOfStitchingHolesOnSelectedPathsExecute(TEditorCore& core);

// The selected holes take the iron (null: each keeps its own) and the blade
// slant a hole-shape dialog chose, as one step; none selected takes none.
void changeSelectedHoleShapes(TEditorCore& core, const TPrickingIronRef& iron, bool inverted);
// Every hole takes its iron's shape again (the irons were edited): no
// history step; the document counts as changed when there were holes, as a
// project keeps a hole's iron only as its letter and pitch.
void rebuildHoleShapes(TEditorCore& core);

// The thread colour of the first hole among the shapes that has one of its
// own (kUnsetThreadColor: none has), and how many holes were looked at up to
// and including that one (all of them when none has).
inline constexpr TAlphaColor kUnsetThreadColor = 0xFFFFFFFF;
struct TFirstThreadColor {
    TAlphaColor colour = kUnsetThreadColor;
    int looked = 0;
};
TFirstThreadColor firstThreadColor(const TShapeList& doc, std::span<const int> shapes);
// The selected holes' thread colour, chosen in the colour picker (asked
// only when a hole is selected); one step when any hole's colour changed.
void actChangeThreadColorExecute(TEditorCore& core);
