#pragma once

#include "tools/drawing_steps.h"

// The dot tool's click step: a dot of the options' radius in the current
// style (no intersections) and one undo snapshot. While the repository
// window shows a part, an unturned copy of the part centred on the point
// instead. Returns the identifier of the dot or copy.
TShapeId addDotByClick(const TDrawingContext& context, TPointF modelPt, bool select);
