#pragma once

// What follows the pointer over the canvas besides the frame: the current
// tool's preview (what its next click would make, which the tool paints from
// the core as it stands), the selection rubber band and the mark where a new
// text starts. They create nothing and change nothing but the painter.

#include "canvas/canvas_state.h"
#include "canvas/shape_painter.h"
#include "core/geometry_types.h"
#include "core/length_format.h"
#include "model/stroke_dash.h"

class TEditorCore;
class TVek_Path;

// What the previews read besides the canvas state.
struct TToolPreviewInputs {
    // The core whose current tool paints its preview (none: no tool preview).
    // Must outlive the paint.
    const TEditorCore* core = nullptr;

    // The current drawing style (FCurrentColor, FCurrentThickness, FCurrentDash).
    TAlphaColor currentColor = 0xFF000000;
    float currentThickness = 1.0f;
    TStrokeDash currentDash = TStrokeDash::Solid;
    TLengthFormatSettings lengthFormat;

    // The rubber band of the selection is open from the press to the pointer.
    bool rangeSelecting = false;
    // The text being edited or placed; the insertion mark shows until it
    // has become a text shape. Must outlive the paint.
    const TVek_Path* editingText = nullptr;
};

// The model point the previews measure to: the sticky point unless Ctrl is
// held, else the pointer's own point without snapping.
TPointF previewPointerPoint(const TCanvasState& st);

// The tool's preview and the rubber band, in the painter's order; they leave
// the stroke where they set it.
void drawToolPreviews(TShapePainter& sp, const TToolPreviewInputs& in);

// The cross where a new text starts, while it is not yet a text shape.
void drawTextInsertionMark(TShapePainter& sp, const TToolPreviewInputs& in);

