#pragma once

// Cutting shapes at their crossings: the trim (the piece between the two
// cuts nearest a click goes), the split of a Bézier at a point, and moving
// the ends of two lines onto their crossing. The shape routines take and
// return values; the commands below them make one change of the core each.

#include "core/geometry_types.h"
#include "model/vek_path.h"

#include <optional>
#include <utility>
#include <vector>

class TEditorCore;

// What a trim leaves of one shape: the shape itself shortened in place (a
// Bézier keeps its identifier), and the new pieces (identifier -1, the
// shape's style). Neither: the shape goes.
struct TTrimResult {
    std::optional<TVek_Path> kept;
    std::vector<TVek_Path> pieces;
};

// cutA lies on the start side of the click, cutB on the end side.
// A line keeps what lies outside the cuts; a piece of 0.1 mm or less is
// not made. The end piece runs from the line's end toward its cut.
TTrimResult trimLine(const TVek_Path& line, TPointF cutA, TPointF cutB);
// An arc keeps its start → cutA and cutB → end, each longer than 0.4 mm.
TTrimResult trimArc(const TVek_Path& arc, TPointF cutA, TPointF cutB);
// A circle cut at two distinct points keeps the arc the click is not on;
// with fewer than two distinct cuts it goes whole. Nothing for an oval
// (the caller refuses it).
std::optional<TTrimResult> trimCircle(const TVek_Path& circle, TPointF cutA, TPointF cutB, TPointF click);
// A Bézier keeps start → cutA in place and cutB → end as a new piece.
// Nothing when a cut that should split it does not lie on it.
std::optional<TTrimResult> trimBezier(const TVek_Path& bezier, TPointF cutA, TPointF cutB);

// The curve cut at its point nearest pt: the shape itself as the first part
// (same identifier), a new Bézier in its style on its layer as the second.
// Nothing when that point lies farther than 3 mm from pt or on an end.
std::optional<std::pair<TVek_Path, TVek_Path>> splitBezierAtPoint(const TVek_Path& bezier, TPointF pt);

// Two lines whose ends moved onto their one crossing: each line's end
// nearer to it (a line that stops short is extended, one that passes it is
// cut back). Nothing when the lines are parallel, degenerate, meet in more
// than one point or already meet at an end of both.
struct TLinePair {
    TVek_Path line1, line2;
    TPointF crossing;
};
std::optional<TLinePair> extendOrTrimLinePair(const TVek_Path& line1, const TVek_Path& line2);

// ---- Commands (one change, one undo step each) -------------------------

// The trim tool's click at the model point: the nearest shape of the active
// layer under it is trimmed between the cuts nearest the click. A kind that
// cannot be trimmed is reported ("TrimmingNotSupported"; an oval
// "OvalTrimmingNotSupported") and nothing changes. A piece of a mandala
// set: the set is laid again from the pieces as new sets. True when a trim
// range was found.
bool trimShapeAtPoint(TEditorCore& core, TPointF pt);
// The two selected lines extended or cut back to their crossing; nothing
// unless exactly two lines are selected and an end moved.
bool actExtendOrTrimLinesExecute(TEditorCore& core);
// Alt+click (Alt held at the release, pressed before or after the button):
// the first selected Bézier under the canvas point is split there; both
// halves end selected, one step. True when one was split.
bool splitSelectedBezierAt(TEditorCore& core, TPointF screen);
// Whether splitSelectedBezierAt would split a curve at the canvas point.
bool canSplitSelectedBezierAt(const TEditorCore& core, TPointF screen);
// The selected-items menu's "Split here": the split at the right-clicked
// point, for a window manager that keeps Alt+click for itself.
bool actSplitHereExecute(TEditorCore& core);
