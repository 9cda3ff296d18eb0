#pragma once

#include "tools/drawing_steps.h"

// The Bézier tool's click step: start point, first control point, second
// control point, end point; the fourth click makes the curve. Returns its
// identifier, kNoShape while points are missing.
TShapeId addBezierClickPoint(const TDrawingContext& context, TPointF modelPt, bool takeSnapshot, bool select,
                             bool repaint);
