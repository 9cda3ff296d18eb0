#pragma once

// The mandala mode's guides on the canvas: rays from the centre along every
// section border and bisector, and the guide circles. Drawn onto any
// painter through the view; changes nothing else.

#include "canvas/view_transform.h"
#include "core/geometry_types.h"

#include <vector>

class QPainter;

struct TMandalaGuides {
    TPointF centre;
    int sections = 6;
    float rotation = 0.0f;       // angle of the first border, degrees
    float rayLength = 1000.0f;   // mm
    std::vector<float> radii;    // guide circles, mm
    TAlphaColor colour = 0xFFFFFFFF;   // borders (even rays) and circles
    TAlphaColor colour2 = 0xFFFF0000;  // bisectors (odd rays)
};

// 2n rays, ray i at 360/(2n) · i + rotation, even ones in colour and odd
// ones in colour2, then the circles in colour; 0.75 pixel solid strokes at
// opacity 0.6.
void drawMandalaGuides(QPainter& painter, const TViewTransform& view, const TMandalaGuides& guides);
