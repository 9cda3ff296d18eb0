/*
 * Paints a free outline in up to three layers: the fill, the stroke and the selection handles. The
 * fill is a leather brush when a leather is found and can be shown at this zoom, otherwise the
 * palette colour. Sizes run from stored pixels to millimetres by the resolution, then to canvas
 * pixels by the view's scale, and end up in the brush's transform. Each layer saves and restores
 * the painter, so the pen and opacity set for one do not reach the next.
 */
#include "canvas/fill_painter.h"

#include "library/catalog_model.h"
#include "model/draw_pallet.h"
#include "model/vek_path.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

namespace {

constexpr TAlphaColor kBlack = 0xFF000000;

QRectF squareAbout(QPointF p, double half) { return QRectF(p.x() - half, p.y() - half, 2 * half, 2 * half); }

// The picture's turn into its tile: turned about the origin, then moved back
// into the tile, whose width and height swap for a quarter turn.
QTransform tileTurn(float rotation, double W, double H) {
    // QTransform applies the last call first, so the picture is turned and then moved. With W = 30
    // and H = 20, a quarter turn takes the corner (30, 20) to (-20, 30), and the move by H brings
    // it to (0, 30), inside a tile 20 wide and 30 high. An angle other than these three leaves the
    // picture unturned.
    QTransform t;
    if (rotation == 90.0f) {
        t.translate(H, 0);
        t.rotate(90);
    } else if (rotation == 270.0f) {
        t.translate(0, W);
        t.rotate(-90);
    } else if (rotation == 180.0f) {
        t.translate(W, H);
        t.rotate(180);
    }
    return t;
}

}  // namespace

QSizeF leatherSizeMm(const TLeatherItem& item) {
    // The negated test also turns away a resolution that is not a number.
    if (!(item.imageDPI > 0.0f))
        return {};
    const QSize pixels = item.storedSize.isEmpty() ? item.picture.size() : item.storedSize;
    // At 254 dots per inch a pixel is 0.1 mm, so 3000 stored pixels make 300 mm, even if the
    // picture shown is only 1000 pixels wide.
    const double mmPerPixel = 25.4 / double(item.imageDPI);
    return QSizeF(pixels.width() * mmPerPixel, pixels.height() * mmPerPixel);
}

TLeatherItem leatherItemOf(const TVek_Catalog& leather) {
    const QImage& picture = leather.picture();
    return TLeatherItem{picture, leather.ImageDPI, leather.storedSize()};
}

std::optional<QBrush> leatherBrush(const TLeatherItem& item, const TVek_Path& shape, const TViewTransform& view,
                                   const QRectF& screenBounds) {
    const double pw = item.picture.width(), ph = item.picture.height();
    if (item.picture.isNull() || !(pw > 0) || !(ph > 0))
        return std::nullopt;
    const QTransform toBounds = QTransform::fromTranslate(screenBounds.left(), screenBounds.top());
    QTransform t;
    if (item.imageDPI > 0.0f) {
        const TPointF scale = shape.CatalogScale();
        const QSizeF size = leatherSizeMm(item);
        const double wMm = size.width() * scale.x;
        const double hMm = size.height() * scale.y;
        // The tile in canvas pixels, unrounded: rounding would put the error
        // of every tile into the next.
        const double W = std::abs(wMm * view.FScale.x);
        // The absolute value keeps the tile's size positive when a scale is negative.
        const double H = std::abs(hMm * view.FScale.y);
        // Finiteness is tested first because rounding an infinite or undefined value has no
        // reliable result. A tile 0.4 pixels wide rounds to 0 and is refused.
        if (!std::isfinite(W) || !std::isfinite(H) || std::lround(W) < 1 || std::lround(H) < 1)
            return std::nullopt;
        // Picture pixels stretched over the tile, each side on its own: a
        // picture scaled down keeps the real size of the stored one on both.
        // The tile turned, the tiles starting at the bounds' corner.
        t = QTransform::fromScale(W / pw, H / ph) * tileTurn(shape.CatalogRotation(), W, H) * toBounds;
    } else {
        const double bw = screenBounds.width(), bh = screenBounds.height();
        // Height to width of the bounds in ten-thousandths. Bounds 200 wide and 100 high give
        // 5000, so a picture 800 pixels high contributes its top 400 rows; bounds 100 by 200 give
        // 20000, so the left half of its width is used. The 10000 for zero width only avoids the
        // division, as the test below refuses such bounds.
        const long ratio = bw > 0 ? std::lround(bh / bw * 10000.0) : 10000;
        double sw = pw, sh = ph;
        if (ratio <= 10000)
            sh = ph * double(ratio) / 10000.0;
        else
            sw = pw * 10000.0 / double(ratio);
        // Very flat bounds can round the ratio to 0 and leave no picture rows, which would make
        // the scale below a division by zero.
        if (!(sw > 0) || !(sh > 0) || !(bw > 0) || !(bh > 0) || !std::isfinite(bh / sh) || !std::isfinite(bw / sw))
            return std::nullopt;
        // The top (or left) part of the picture, stretched over the bounds.
        t = QTransform::fromScale(bw / sw, bh / sh) * toBounds;
    }
    QBrush brush(item.picture);
    brush.setTransform(t);
    return brush;
}

TAlphaColor shapeFillColour(const TCanvasState& st, const TVek_Path& shape) {
    if (st.print.isPrinting && !st.print.printInColor)
        return kBlack;
    // The entry is looked up by the shape's palette index first, then through the palette's own
    // match for the path. The shape's stored colour serves only when there is no palette or
    // neither lookup finds an entry.
    const TDrawPallet* entry = nullptr;
    if (st.palette) {
        entry = st.palette->find(shape.PalletIndex());
        if (!entry)
            entry = st.palette->getPalletOfPath(shape);
    }
    return entry ? entry->GetColor() : shape.Color();
}

void paintShapeFill(QPainter& p, const TVek_Path& shape, bool selected, const QPainterPath& screenOutline,
                    float highlightOpacity, const TCanvasState& st, const TLeatherSource* leathers) {
    const bool closed = shape.fillPath();
    if (closed && st.fillOn) {
        // The catalog is asked only when a source is given, the shape names a leather and the
        // simulation is on; a null item leads to the colour fill.
        const TLeatherItem* item =
            leathers && !shape.CatalogGUID().isNull() && st.simulatorOn ? leathers->find(shape.CatalogGUID()) : nullptr;
        std::optional<QBrush> leather;
        if (item)
            leather = leatherBrush(*item, shape, st.view, screenOutline.boundingRect());
        p.save();
        if (leather) {
            // The leather is shown opaque, whatever the shape's opacity.
            p.setOpacity(1.0);
            p.fillPath(screenOutline, *leather);
        } else {
            p.setOpacity(shape.Opacity());
            p.fillPath(screenOutline, QColor::fromRgba(shapeFillColour(st, shape)));
        }
        p.restore();
    }

    // A closed, unselected shape with the fill on gets no stroke here, so its edge is just the
    // edge of the fill.
    if (!closed || selected || !st.fillOn) {
        p.save();
        QPen pen = p.pen();
        if (selected)
            pen.setWidthF(pen.widthF() * 1.5);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.setOpacity(highlightOpacity);
        p.drawPath(screenOutline);
        p.restore();
    }

    if (st.printOrPreview() || !selected || shape.GroupID() != 0)
        return;
    // During an edge drag the stored ends are still the old ones, so the moved ends replace them
    // and the handles follow the pointer.
    TPointF s = shape.StartPt(), e = shape.EndPt();
    if (auto g = st.layers->edgeDragGeometry(shape)) {
        s = g->startPt;
        e = g->endPt;
    }
    const TPointF S = st.view.realToScreen(s), E = st.view.realToScreen(e);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setOpacity(1.0);
    QPen pen(QColor::fromRgba(st.scheme.FHandleColor), 1.0, Qt::SolidLine);
    p.setPen(pen);
    // The start and end points are opposite corners of a box, and the other two mix their
    // coordinates: (10, 20) and (50, 60) add (10, 60) and (50, 20).
    const QPointF corners[4] = {{S.x, S.y}, {E.x, E.y}, {S.x, E.y}, {E.x, S.y}};
    for (const QPointF& c : corners)
        p.drawEllipse(squareAbout(c, 3.0));
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.setOpacity(0.7);
    // The end may lie left of or above the start, which would give a negative width or height
    // without normalizing.
    p.drawRect(QRectF(corners[0], corners[1]).normalized());
    p.restore();
}

