#pragma once

#include "canvas/canvas_state.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// The texts written on the canvas: the symmetry-mode caption and the message
// boxes stacked from its top-left corner (the scale bar stands under them),
// and the measuring tape's reading beside the pointer. Each is laid out
// before it is drawn so it stays wholly on the canvas, off the panels laid
// over it, and clear of the scale bar and of the others.

// The translation of key, or the English text when there is none.
QString phrase(const TCanvasState& st, const char* key, const char* english);

// A message whose condition holds, with its box colour.
struct TCanvasMessage {
    QString text;
    TAlphaColor colour = 0;
};
// In their fixed order: next stitching hole, hidden palette entry, double
// click, busy, hidden layer, layer ignore mode, tangent guide, construction
// message, layer move mode, independent layer.
std::vector<TCanvasMessage> canvasMessages(const TCanvasState& st);

struct TCanvasTextBox {
    QString text;
    QFont font;
    QRectF textRect;   // where the text is written, word-wrapped to its width
    QRectF ground;     // the coloured box behind it; empty for the caption
    TAlphaColor colour = 0;  // the box's colour, or the caption's ink
};

// The caption (when the symmetry mode is on and not printing) and then the
// message boxes, top to bottom from the canvas's top-left corner, one pixel
// row apart. A text wider than the width the panels leave free beside it
// wraps; where that is too narrow it goes on below the panel.
std::vector<TCanvasTextBox> layoutCanvasTexts(const TCanvasState& st, const QFont& base);

// The bottom of the texts' stack, 0 when there are none.
double canvasTextsBottom(const std::vector<TCanvasTextBox>& texts);

// The first of the candidate top-left corners where a box of the given size
// lies wholly in the area and meets none of the blocked rectangles; failing
// that, a candidate pushed into the area and down past what it meets.
QPointF placeClear(QSizeF size, const std::vector<QPointF>& candidates, const QRectF& area,
                   const std::vector<QRectF>& blocked);
