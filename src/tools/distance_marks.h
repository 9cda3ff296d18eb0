#pragma once

// Marks on existing outlines, as before cutting or stitching: the
// distance-marking tool puts short mark lines across a path at a fixed chord
// distance from the previous mark, and the centre-line tool divides the
// straight distance between two picked points into equal parts with a
// perpendicular line at each division.
//
// A run of marks starts on a sticky point. A start on the open run of a
// line, Bezier, ellipse or arc first puts a temporary red mark across the
// path there (FTempDistMarkLine), so that the start becomes an intersection
// and the next mark finds the path; the first real mark removes it again.

#include "core/geometry_types.h"
#include "tools/editor_state.h"

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;
class TEditorCore;
class TIntersections;
class TVek_Path;

// The marking and centre-line tabs; lengths in millimetres.
struct TMarkingOptions {
    float markingDistanceMm = 3.0f;   // nbMarkingDistance1: chord distance between marks
    float markLenMm = 3.0f;           // nbMarkLen1: length of a mark line
    bool drawFirstPos = false;        // chkDrawFirstPos: a mark at the start point too
    bool continuous = false;          // chkContinuousDistanceMarking: each mark starts the next
    float centerLineLengthMm = 40.0f; // nbCenterLineLength1
    double numDividing = 2.0;         // nbNumDividingCenter: number of equal parts
    bool drawEdges = false;           // chkDrawEdges: lines at the two picked points too
    // A mark places the repository window's shown part along the path;
    // a command that marks for itself turns it off.
    bool placesShownPart = true;
};

// The shapes that meet the shape (by runtime key) in the intersection list,
// appended to list in list order unless already there; with includeCrossings
// false only end-to-end touches count.
void collectIntersectingPaths(const TIntersections& intersections, std::uint64_t shapeKey,
                              std::vector<std::uint64_t>& list, bool includeCrossings);

// One mark line across the straight piece of the shape's outline through pt
// (within 0.01), the mark length long and centred on pt. previewOnly: drawn
// on the canvas (when given), nothing changes. Otherwise a LINE in the
// current style with its intersections on the active layer. Returns the line's identifier,
// kNoShape when none was added (a preview, or no straight piece through pt).
TShapeId addMarkLineAtPoint(TEditorCore& core, const TMarkingOptions& options, const TVek_Path& shape, TPointF pt,
                            bool previewOnly, QPainter* canvas);

// Removes the temporary start mark with its intersections; nothing when there
// is none or it has already left the document.
void removeTempDistMarkLine(TEditorCore& core);

// The marking tool's release (previewOnly false, no canvas) or its preview
// at the pointer. modelPt is the tool point: the sticky point when no mark
// is held and one exists, else the unsnapped pointer. Returns the identifier
// of the mark it added (after its own undo snapshot), kNoShape when it only
// started or restarted a run, or made nothing.
TShapeId placeDistanceMark(TEditorCore& core, const TMarkingOptions& options, TPointF modelPt, bool previewOnly,
                           QPainter* canvas);

// The marking tool's preview: the next mark of a held run at the pointer,
// drawn with nothing changed.
void paintDistanceMarkPreview(const TEditorCore& core, const TMarkingOptions& options, QPainter& canvas,
                              TPointF pointer);

// The centre-line tool's click: taken only on a shape end, an intersection
// or a hover control point. The second taken point makes the lines, each in
// the current style, selected when asked, one undo snapshot each. True when
// the point was taken.
bool addCenterLinesByClick(TEditorCore& core, const TMarkingOptions& options, TPointF modelPt, TShiftState shift,
                           bool select);
