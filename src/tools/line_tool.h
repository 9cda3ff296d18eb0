#pragma once

#include "tools/drawing_steps.h"

#include <vector>

// The line and rectangle tools' click step. The first click keeps its point
// (the line tool also adds the tangent points to the visible circles to the
// core's snap targets); the second makes the shape: one line from the first point,
// or in rectMode the four sides of the rectangle from the first corner,
// starting with the horizontal side from it. The second point is constrained
// by Shift or the horizontal option and, unless raw, by the fixed angle and
// length; a rectangle by its fixed size. Ends that meet on the 0.01 mm grid
// make no line. With takeSnapshot one undo snapshot covers the step. Returns
// the identifier of the last line made, kNoShape when none.
TShapeId addLineByClick(const TDrawingContext& context, TPointF modelPt, bool rectMode, TShiftState shiftState,
                        bool raw, bool takeSnapshot, bool select, bool repaint);

// The steps of the line tool's second point, shared with the canvas preview:
// Shift or the horizontal option puts it on an axis (or, with a tool other
// than the line tool current, a diagonal) from p0 (constrainPoint); then the
// fixed angle and length, the relative angle measured from the lines at p0.
TPointF constrainedLinePoint(const TEditorCore& core, const TDrawingOptions& options, TPointF p0, TPointF pt,
                             TShiftState shiftState);
TConstrainedLineEnd lineEndWithFixedAngleLength(const TEditorCore& core, const TDrawingOptions& options, TPointF p0,
                                                TPointF pt);
// Both steps: the end the line tool's second click commits, in mandala mode
// as well, and the one its preview shows.
TConstrainedLineEnd lineToolEnd(const TEditorCore& core, const TDrawingOptions& options, TPointF p0, TPointF pt,
                                TShiftState shiftState);

// The LINE shapes that end or cross at pt, as directions away from it.
std::vector<TLineAtPoint> linesAtPoint(const TEditorCore& core, TPointF pt);
