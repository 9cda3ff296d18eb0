#pragma once

// Paints the stitch simulator's thread lines (stitching/thread_simulation.h)
// on any painter through the view: screen, test image and paper alike.

#include "stitching/thread_simulation.h"

#include <span>

class QPainter;
struct TViewTransform;

// Each line in its colour, width and opacity, solid, with its arrow head's
// arms at full opacity. Leaves the painter's state as it found it.
void paintThreadSegments(QPainter& p, const TViewTransform& view, std::span<const TThreadSegment> segments);
