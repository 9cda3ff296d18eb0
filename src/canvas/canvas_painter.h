#pragma once

#include "canvas/canvas_state.h"
#include "canvas/shape_painter.h"

#include <QBrush>
#include <QFont>
#include <QPen>

class QPainter;

// The canvas paint handler: draws the whole picture from the state, in a
// fixed order, onto any painter (the canvas, an image, the printer):
// background, tracing images, grid, print areas, every visible shape of every
// visible layer (stitching holes after all others), group frames, mandala
// guides, intersections, snap points, the iron preview, the sticky marker,
// clicked points, tool previews, measuring tape, offset preview, text mark,
// symmetry caption, stitch simulation, message boxes, pointer ring and
// snap-target highlight, tangent constructions, notch preview and scale bar.
// It reads the state and changes nothing; what the window must change
// itself comes back in the outcome. The state's canvas size is the area
// painted, in the painter's device pixels.
TPaintOutcome paintCanvas(QPainter& painter, const TCanvasState& state);

// The same order cut in three bands, bottom to top:
// - Ground: background, tracing images, grid;
// - Drawing: print areas, shapes, group frames, mandala guides, intersections,
//   tangent snap points (a line tool offers them for every circle: they stay
//   put while the pointer moves);
// - Live: everything from the iron preview up (pointer, sticky point, tool
//   previews, messages, hover rings, scale bar).
// Nothing in Ground or Drawing reads the pointer, except the shapes while
// edges, a Bézier handle or the selection are being dragged.
enum class TCanvasBand { Ground, Drawing, Live };

// Where a band left off: the stroke handed from step to step, the painter's
// pen, brush, opacity and font, and the outcome so far. A band starts from
// the end of the one below, so bands painted onto separate surfaces, one
// over the other, give the frame painted at once.
struct TCanvasBandEnd {
    bool started = false;  // false: start from the painter as it is
    TCanvasStroke stroke;
    QPen pen;
    QBrush brush;
    qreal opacity = 1.0;
    QFont font;
    TPaintOutcome outcome;
};

// Paints one band and updates carry to where it ended.
void paintCanvasBand(QPainter& painter, const TCanvasState& state, TCanvasBand band, TCanvasBandEnd& carry);
