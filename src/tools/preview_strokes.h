#pragma once

// The strokes of a tool's preview: model points drawn on a canvas painter in
// canvas pixels through the pointer's view. The painter's state is saved on
// construction and restored on destruction.

#include "core/geometry_types.h"
#include "model/stroke_dash.h"
#include "tools/editor_state.h"

class QPainter;
class TPathData;

class TPreviewStrokes {
public:
    TPreviewStrokes(QPainter& painter, const TPointerView& view);
    ~TPreviewStrokes();
    TPreviewStrokes(const TPreviewStrokes&) = delete;
    TPreviewStrokes& operator=(const TPreviewStrokes&) = delete;

    // widthPx: the pen in canvas pixels (at least 1).
    void setPen(TAlphaColor colour, float widthPx, TStrokeDash dash = TStrokeDash::Solid);
    void setDash(TStrokeDash dash);
    void line(TPointF from, TPointF to);
    // A circle of radiusPx canvas pixels around a model point.
    void circleAround(TPointF centre, float radiusPx);
    // Two strokes from the tip, lengthMm long, at ±angleDeg to direction.
    void arrowHead(TPointF tip, TPointF direction, float angleDeg, float lengthMm);
    // A model outline, stroked.
    void outline(const TPathData& data);

private:
    QPainter& FPainter;
    TPointerView FView;
};
