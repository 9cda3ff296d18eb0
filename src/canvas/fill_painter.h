#pragma once

#include "canvas/canvas_state.h"
#include "core/geometry_types.h"

#include <QBrush>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QUuid>

#include <optional>

class QPainter;
class QPainterPath;
class TVek_Catalog;
class TVek_Path;

// A leather of the catalog as the fill sees it: its photograph as shown, and
// the resolution of the stored photograph, whose pixels storedSize counts
// (0 or less: none). The photograph shown may be a copy of the stored one
// scaled down, its two sides rounded apart: its real size is taken from the
// stored one, each side on its own. An empty storedSize is picture's own.
struct TLeatherItem {
    QImage picture;
    float imageDPI = 0.0f;
    QSize storedSize;
};

// The real size of the item's photograph in millimetres, width and height
// each from the stored pixels and the resolution; empty without a
// resolution.
QSizeF leatherSizeMm(const TLeatherItem& item);

// A catalog leather as the fill takes it: its picture as shown (decoded when
// not yet), the stored picture's size and its resolution.
TLeatherItem leatherItemOf(const TVek_Catalog& leather);

// Where the fill finds the leather a shape names. The catalog answers it;
// nothing when it holds no such leather.
class TLeatherSource {
public:
    virtual ~TLeatherSource() = default;
    virtual const TLeatherItem* find(const QUuid& guid) const = 0;
};

// The brush that shows the leather over a shape whose outline has the given
// bounds in canvas pixels. With a resolution the picture is stretched over a
// tile of its real size (leatherSizeMm times the shape's leather scale) and
// tiled, turned by the shape's leather rotation when that is 90, 180 or 270
// degrees, the tiles starting at the bounds' top-left corner; without one a part of the picture cut to the
// shape's proportions is stretched over the bounds. The size is carried by
// the brush's transform, never by a rebuilt bitmap, so no zoom changes the
// leather's size on screen. Nothing when the picture, or the tile it would
// make at this zoom, has no pixels: the shape then takes its colour fill.
std::optional<QBrush> leatherBrush(const TLeatherItem& item, const TVek_Path& shape, const TViewTransform& view,
                                   const QRectF& screenBounds);

// The colour a closed outline is filled with: its palette entry's current
// colour (black on paper printed without colours).
TAlphaColor shapeFillColour(const TCanvasState& st, const TVek_Path& shape);

// Free outlines: a closed one is filled (while the fill is on) with its
// colour at the shape's opacity, or with its leather while the simulation is
// on; an open, selected or unfilled one is stroked with the painter's pen at
// the highlight opacity (1.5 times thicker when selected); a selected
// ungrouped one gets its four corner handles. screenOutline is the outline in
// canvas pixels; the painter carries the shape's stroke.
void paintShapeFill(QPainter& p, const TVek_Path& shape, bool selected, const QPainterPath& screenOutline,
                    float highlightOpacity, const TCanvasState& st, const TLeatherSource* leathers);
