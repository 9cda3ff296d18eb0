#pragma once

#include "canvas/shape_painter.h"
#include "core/geometry_types.h"

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <utility>
#include <vector>

class TVek_Path;

// Small drawing routines shared by the painters. They draw with the current
// stroke of the shape painter unless they say otherwise and change no state
// but the painter's.

// A text's outline in a font, its top-left corner at the origin and its
// baseline at ascent. Outlines are kept between paints: laying one out runs
// the font's hinting program glyph by glyph.
QPainterPath textOutline(const QFont& font, const QString& text, qreal ascent);

// Text at a canvas point in the fill colour (horizontal) or outlined in the
// stroke (vertical, reading upward). Centred: the box is moved left by half
// its width, or for vertical text up by half its height. Font size in pixels.
void drawTextAt(TShapePainter& sp, QPointF position, const QString& text, int size, bool centred, float opacity,
                bool vertical);

// The two arms of an arrow head at tip (model millimetres), each `length`
// millimetres long at ±angle degrees off direction.
void drawArrowHead(TShapePainter& sp, TPointF tip, TPointF direction, float angleDeg, float length);

// A tick across the shape's outline at a point on it, half length each side,
// orange and 1 pixel thick. Nothing when the point lies on no straight piece.
void drawPathTick(TShapePainter& sp, const TVek_Path& shape, TPointF point, float halfLength);

// Ticks along a Bézier at its start, at every piece end at least `spacing`
// from the last tick, and at its end: the band an offset by halfLength reaches.
void drawBezierOffsetSupport(TShapePainter& sp, const TVek_Path& shape, float halfLength, float spacing);

// Canvas positions of the control points of a Bézier shape; a control point
// being dragged sits at the pointer. While Shift is held during such a drag
// the joined neighbour's mirrored handle is previewed.
std::pair<QPointF, QPointF> getBezierHandlePoints(TShapePainter& sp, const TVek_Path& shape);

// A shortest route found along the shapes: each piece outlined in the ruler
// path colour at the selection thickness.
void drawConnectionRoute(TShapePainter& sp, const std::vector<TVek_Path>& pieces);
