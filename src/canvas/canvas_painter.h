#pragma once

#include "canvas/canvas_state.h"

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
