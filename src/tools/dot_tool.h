#pragma once

#include "tools/drawing_steps.h"

// The dot tool's click step: a template copy when the window places one
// there, otherwise a dot of the options' radius in the current style (no
// intersections) and one undo snapshot. Returns the dot's identifier, or
// kNoShape when a template was placed.
TShapeId addDotByClick(const TDrawingContext& context, TPointF modelPt, bool select);
