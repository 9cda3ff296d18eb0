#pragma once

#include "tools/drawing_steps.h"

#include <vector>

class TVek_Path;

// The circle tool's click step: the centre, then a corner (under the fixed
// sizes; with Shift both half axes take the larger). Half axes within
// 0.01 mm of each other make one ELLIPSE; others four BEZIER quarters, each
// with its own identifier. Returns the shapes this click made (copies),
// empty on the first click and when a half axis is 0 on the grid. Unless
// previewOnly they are added with their intersections. No undo snapshot:
// the caller takes it.
std::vector<TVek_Path> addEllipseByClick(const TDrawingContext& context, TPointF modelPt, TShiftState shiftState,
                                         bool select, bool repaint, bool previewOnly);

// The half axes of the ellipse about c with the pointer's corner at pt: the
// corner under the fixed sizes, and with Shift both half axes the larger.
// The click step and the canvas preview share it.
TPointF ellipseHalfAxes(const TDrawingOptions& options, TPointF c, TPointF pt, TShiftState shiftState);
