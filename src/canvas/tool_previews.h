#pragma once

// What the next click of the drawing tool in use would make, drawn live over
// the canvas: the line, rectangle, ellipse, arc or Bézier polygon from the
// points taken so far to the pointer, with their lengths, radius and sizes;
// the centre lines, distance mark or dimension of those tools; the selection
// rubber band; the mark where a new text starts. The previews run the very
// routines of the click steps (constraints, fixed sizes, arc construction),
// so what they show is what the click makes. They create nothing and change
// nothing but the painter.

#include "canvas/canvas_state.h"
#include "canvas/shape_painter.h"
#include "core/geometry_types.h"
#include "core/length_format.h"
#include "model/stroke_dash.h"
#include "tools/distance_marks.h"
#include "tools/drawing_steps.h"

#include <functional>

class TVek_Path;

// What the previews read besides the canvas state.
struct TToolPreviewInputs {
    // The tool tabs and the click steps' constraint and line lookup, as the
    // next click would get them.
    TDrawingOptions options;
    TDrawingHooks hooks;

    // The current drawing style (FCurrentColor, FCurrentThickness, FCurrentDash).
    TAlphaColor currentColor = 0xFF000000;
    float currentThickness = 1.0f;
    TStrokeDash currentDash = TStrokeDash::Solid;
    TLengthFormatSettings lengthFormat;

    // The centre-line tab (parts, line length, lines at the ends too).
    TMarkingOptions marking;
    // The marking tool's next mark at the pointer, drawn on the painter with
    // nothing changed (empty: none).
    std::function<void(QPainter&, TPointF pointer)> placeDistanceMark;
    // The dimension tool's dimension to the pointer: the radius of the held
    // arc while one is held (nothing once it has left the document), else
    // the linear one (empty: none).
    std::function<void(QPainter&, TPointF pointer)> drawDimension;

    // The rubber band of the selection is open from the press to the pointer.
    bool rangeSelecting = false;
    // The text being edited or placed; the insertion mark shows until it
    // has become a text shape. Must outlive the paint.
    const TVek_Path* editingText = nullptr;
};

// The model point the previews measure to: the sticky point unless Ctrl is
// held, else the pointer's own point without snapping.
TPointF previewPointerPoint(const TCanvasState& st);

// The tool previews and the rubber band, in the painter's order; they leave
// the stroke where they set it.
void drawToolPreviews(TShapePainter& sp, const TToolPreviewInputs& in);

// The cross where a new text starts, while it is not yet a text shape.
void drawTextInsertionMark(TShapePainter& sp, const TToolPreviewInputs& in);

// Puts the previews into the canvas's hooks. The state is held by reference
// and must outlive every paint that uses the hooks; the inputs are kept.
void installToolPreviewHooks(TPainterHooks& hooks, const TCanvasState& st, TToolPreviewInputs inputs);
