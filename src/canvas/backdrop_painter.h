#pragma once

#include "core/geometry_types.h"

#include <QList>

#include <memory>

class QPainter;
class TBackdrop;

// Where model millimetres land on the canvas: screen = model × scale +
// offset per axis (the axes differ only on paper with unequal calibrations).
struct TBackdropView {
    double scaleX = 10.0;
    double scaleY = 10.0;
    double offsetX = 0.0;
    double offsetY = 0.0;

    QPointF toScreen(TPointF p) const { return {p.x * scaleX + offsetX, p.y * scaleY + offsetY}; }
};

// How the tracing images are drawn this time.
struct TBackdropPaintStyle {
    double opacity = 0.8;  // of every image, 0 to 1
    // The tracing tool is down: the selected image shows its frame.
    bool showSelectionFrame = false;
    TAlphaColor frameColor = 0xFFFF5500;
    float frameThickness = 2.0f;  // pixels
};

// Draws one image turned by its angle about its rotation centre, composed
// with whatever transform the painter already has (screen or printer), and
// leaves the painter's state as it found it. An image without pixels draws
// nothing but its frame.
void drawBackdrop(QPainter& painter, const TBackdrop& backdrop, const TBackdropView& view,
                  const TBackdropPaintStyle& style);

// Every image in list order, the first at the bottom.
void drawBackdrops(QPainter& painter, const QList<std::shared_ptr<TBackdrop>>& backdrops, const TBackdropView& view,
                   const TBackdropPaintStyle& style);
