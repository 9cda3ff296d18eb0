/*
 * Draws tracing images by mapping each one's model box to a canvas rectangle and turning the
 * painter about the image's rotation centre. drawBackdrops hands the images to drawBackdrop one by
 * one, and the state saved there keeps one image's turn and opacity from reaching the next.
 */
#include "canvas/backdrop_painter.h"

#include "model/backdrop.h"

#include <QColor>
#include <QPainter>
#include <QPen>

namespace {

// Restores the painter's transform, opacity and pen on every way out.
class PainterStateGuard {
public:
    explicit PainterStateGuard(QPainter& p) : p_(p) { p_.save(); }
    ~PainterStateGuard() { p_.restore(); }
    // A copy would call restore() a second time for one save().
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;

private:
    QPainter& p_;
};

}  // namespace

void drawBackdrop(QPainter& painter, const TBackdrop& backdrop, const TBackdropView& view,
                  const TBackdropPaintStyle& style) {
    const QPointF topLeft = view.toScreen(backdrop.LeftTop());
    const QRectF target(topLeft, QSizeF(backdrop.Width() * view.scaleX, backdrop.Height() * view.scaleY));
    // The rotation centre is measured from the image's corner, so it is scaled without the offset:
    // 5 mm at scale 10 lies 50 pixels from topLeft.
    const QPointF pivot = topLeft + QPointF(backdrop.RotationCenter().x * view.scaleX,
                                           backdrop.RotationCenter().y * view.scaleY);

    PainterStateGuard guard(painter);
    painter.translate(pivot);
    painter.rotate(backdrop.Angle());  // positive turns clockwise, as y grows downward
    painter.translate(-pivot);

    // isValid() is false for a width or height of zero or less.
    if (backdrop.hasPixels() && target.isValid()) {
        painter.setOpacity(style.opacity);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, backdrop.Bitmap());
    }
    if (style.showSelectionFrame && backdrop.IsSelected()) {
        painter.setOpacity(1.0);
        QPen pen(QColor::fromRgba(style.frameColor));
        pen.setWidthF(style.frameThickness);
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        // Without this, a brush left in the painter would fill the frame over the picture.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(target);
    }
}

void drawBackdrops(QPainter& painter, const QList<std::shared_ptr<TBackdrop>>& backdrops, const TBackdropView& view,
                   const TBackdropPaintStyle& style) {
    for (const auto& backdrop : backdrops)
        if (backdrop)
            drawBackdrop(painter, *backdrop, view, style);
}
