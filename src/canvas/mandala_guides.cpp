/*
 * Maps ray ends and circle corners from model to screen through the view before drawing, so
 * zooming moves the guides but leaves their stroke width alone.
 */
#include "canvas/mandala_guides.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <numbers>

namespace {

QColor colourOf(TAlphaColor c) { return QColor::fromRgba(c); }

}  // namespace

void drawMandalaGuides(QPainter& painter, const TViewTransform& view, const TMandalaGuides& guides) {
    // Below one section the circles are skipped too, not just the rays.
    if (guides.sections < 1)
        return;
    painter.save();
    painter.setOpacity(0.6);
    painter.setBrush(Qt::NoBrush);
    QPen pen(colourOf(guides.colour), 0.75, Qt::SolidLine);
    const TPointF c = guides.centre;
    const TPointF sc = view.realToScreen(c);
    // Six sections give 12 rays 30 degrees apart: at rotation 0, borders at 0, 60, 120 and
    // bisectors at 30, 90, 150.
    const int m = 2 * guides.sections;
    for (int i = 0; i < m; ++i) {
        const double a = (360.0 / m * i + guides.rotation) * std::numbers::pi / 180.0;
        const TPointF end(float(c.x + guides.rayLength * std::cos(a)), float(c.y + guides.rayLength * std::sin(a)));
        const TPointF se = view.realToScreen(end);
        pen.setColor(colourOf(i % 2 == 0 ? guides.colour : guides.colour2));
        painter.setPen(pen);
        painter.drawLine(QPointF(sc.x, sc.y), QPointF(se.x, se.y));
    }
    pen.setColor(colourOf(guides.colour));
    painter.setPen(pen);
    for (float r : guides.radii) {
        const TPointF a = view.realToScreen(c - TPointF(r, r));
        const TPointF b = view.realToScreen(c + TPointF(r, r));
        // The mapped corners may come out swapped, for instance with a negative radius;
        // normalized() restores a positive width and height.
        painter.drawEllipse(QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized());
    }
    painter.restore();
}
