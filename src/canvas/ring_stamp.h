#pragma once

#include <QPointF>

class QPainter;

// Strokes a circle with the painter's pen, solid and unfilled, by copying a
// kept image of the same ring: on a raster device under a plain move, with
// antialiasing and ordinary blending, for rings up to 32 pixels across the
// radius and pens up to 8. The image is the ring drawn at the centre's
// position within its pixel to an eighth of a pixel. False, having drawn
// nothing, for any other painter or ring.
bool drawRingStamp(QPainter& painter, QPointF centre, double radius);
