#pragma once

#include "tools/drawing_steps.h"

// The dot tool's click step: a dot of the options' radius in the current
// style (no intersections) and one undo snapshot. Returns the dot's
// identifier.
TShapeId addDotByClick(const TDrawingContext& context, TPointF modelPt, bool select);
