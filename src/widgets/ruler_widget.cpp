/*
 * Fixes the ruler's breadth across its direction and leaves each repaint to the paint function.
 */
#include "widgets/ruler_widget.h"

#include <QPainter>

TRulerWidget::TRulerWidget(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("pbRulerX") : QStringLiteral("pbRulerY"));
    if (orientation == Qt::Horizontal)
        setFixedHeight(kBreadth);
    else
        setFixedWidth(kBreadth);
    // The painter clears the whole strip itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TRulerWidget::sizeHint() const {
    return orientation_ == Qt::Horizontal ? QSize(200, kBreadth) : QSize(kBreadth, 200);
}

void TRulerWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without a paint function the strip still has to be filled, because Qt draws no background
    // under an opaque widget.
    if (paint_)
        paint_(p, QSizeF(size()));
    else
        p.fillRect(rect(), palette().window());
}
