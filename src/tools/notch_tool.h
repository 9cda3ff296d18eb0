#pragma once

// The trimming tool's notch mode: two clicks cut a V notch into the edge of
// a shape. The first click marks the notch's mouth on the edge, the second
// gives the direction into the material; two straight lines forming the V
// are added, each trimmed where it meets the edge and given the edge's
// palette values. The edge itself is not cut.

#include "core/geometry_types.h"

class QPainter;
class TEditorCore;

// The trimming tab's notch boxes, depth in millimetres.
struct TNotchOptions {
    float depthMm = 5.0f;    // nbNotchDepth1, at least 0.5
    float angleDeg = 45.0f;  // nbNotchAngle: opening angle, 5 to 120
};

// The preview of the V that a click at modelPt would make, once the mouth
// is held; nothing before.
void paintNotchPreview(const TEditorCore& core, const TNotchOptions& options, QPainter& canvas, TPointF modelPt);

// A click (no canvas) or the preview for the pointer at modelPt (canvas
// set). The first click is kept only on the outline of the shape under it
// (within 0.5 mm); the second makes the lines, one undo snapshot, and
// empties Clicked_Points either way. True when the click was used.
bool notchToolStep(TEditorCore& core, const TNotchOptions& options, QPainter* canvas, TPointF modelPt);

// The V with mouth p0, apex bottom, untrimmed outer ends a1 and a2 and the
// unit directions r1, r2 from the apex along the legs: both legs added and
// trimmed. False (nothing added) when no shape lies under p0.
bool createNotchLines(TEditorCore& core, TPointF p0, TPointF bottom, TPointF a1, TPointF a2, TPointF r1, TPointF r2);
