#pragma once

// The stitch tool's automatic placements: whole-loop pricking rings a closed
// outline with evenly spaced holes; route pricking runs holes along the
// shapes from the last hole to a clicked end or crossing, the pitch fitted
// so the last hole lands on it. Each placement is one change of the
// document; the search runs under the busy cursor, and a walk that gives up
// as endless is told once per placement.

#include "core/geometry_types.h"
#include "stitching/pitch_walk.h"
#include "tools/editor_state.h"

#include <optional>

class TEditorCore;

// What a placement made, for the labels.
struct TAutoPricking {
    int count = 0;           // positions walked, those that held a hole already included
    float pitch = 0.0f;      // the pitch used, or with a fixed pitch the estimated best one
    bool estimated = false;  // a fixed pitch: the label offers the best pitch as an estimate
};

// The pitch mode, typed pitch and count of the stitch tool's options with the
// window's search settings.
TPitchFitting stitchPitchFitting(const TEditorCore& core);

// Whole-loop pricking at a canvas point: when exactly one shape of the
// active layer lies under it (7 pixels) and it is a circle or ellipse, or a
// line, arc or Bézier of a closed chain, holes ring it. lastStitch is the
// tool's last hole: the first new hole links after it when near, the
// ring's last hole links to its first, and it becomes the last hole placed.
// Nothing (and no change) for any other click.
std::optional<TAutoPricking> prickLoopAt(TEditorCore& core, TPointF screen, TShapeId& lastStitch);
// The same for the shape at this document index, the pitch fitted as given.
std::optional<TAutoPricking> prickLoop(TEditorCore& core, int index, const TPitchFitting& fitting,
                                       TShapeId& lastStitch);

// Route pricking from the last hole to a model point: a fresh route network
// connects them and gives the route and its length; a point it does not
// reach gives nothing. Holes go where none lies within half the pitch, each
// linked after the last when near it.
std::optional<TAutoPricking> prickRoute(TEditorCore& core, TPointF from, TPointF to, TShapeId& lastStitch);
// The same with the pitch fitted as given instead of as the tool's options say.
std::optional<TAutoPricking> prickRoute(TEditorCore& core, TPointF from, TPointF to, const TPitchFitting& fitting,
                                        TShapeId& lastStitch);

// The hole-count and length labels written from a placement ("# of
// Pricked Holes:", "Auto pitch: " or "Estimated best pitch: ") into the
// status labels the window shows.
void showAutoPricking(TEditorCore& core, const TAutoPricking& made);
