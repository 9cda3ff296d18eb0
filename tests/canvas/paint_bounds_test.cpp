// The bounds device never falls short: every pixel a raster paint of the
// same calls touches lies in the boxes it keeps (a pixel outside would stay
// on screen as a trail), and the boxes stay near what was drawn.
#include "canvas/paint_bounds.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <functional>
#include <string>
#include <vector>

namespace {

// One drawing to check. The test runs draw once on the image and once on the bounds device, for
// each pixel ratio, so it must give the same calls every time and set up the pen, brush and font
// it needs itself.
struct Case {
    const char* name;
    std::function<void(QPainter&)> draw;
};

// Painter transforms act on a point in reverse order of the calls: c is moved to the origin, the
// turn is made there, and c is moved back, so c itself stays where it was.
void rotatedAbout(QPainter& p, QPointF c, double degrees) {
    p.translate(c);
    p.rotate(degrees);
    p.translate(-c);
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"thick line, square caps, turned",
         [](QPainter& p) {
             // (100, 75) is the midpoint of the line, so it turns in place; the square caps add
             // 5.5 units, half the pen's width, beyond each end.
             rotatedAbout(p, {100, 75}, 33);
             p.setPen(QPen(Qt::red, 11, Qt::SolidLine, Qt::SquareCap));
             p.drawLine(QPointF(70, 60), QPointF(130, 90));
         }},
        {"cosmetic line, scaled",
         [](QPainter& p) {
             p.scale(3, 2);
             QPen pen(Qt::blue, 1.5);
             // A cosmetic pen keeps its width while the end points are scaled: (20, 20) goes to
             // (60, 40), but the 1.5 is not multiplied.
             pen.setCosmetic(true);
             p.setPen(pen);
             p.drawLine(QPointF(20, 20), QPointF(45.3, 41.7));
         }},
        {"ellipse, thick pen, scaled and moved",
         [](QPainter& p) {
             p.translate(13.5, 7.25);
             // The uneven scale also stretches the pen, whose 4 units become 6.8 across and 3.2
             // down.
             p.scale(1.7, 0.8);
             p.setPen(QPen(Qt::darkGreen, 4));
             p.setBrush(Qt::yellow);
             p.drawEllipse(QPointF(60, 90), 25, 18);
         }},
        {"sharp miter join",
         [](QPainter& p) {
             QPen pen(Qt::black, 6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
             // The two lines meet at about 33 degrees, so the miter's tip reaches 3 / sin(16.5°),
             // about 10.6 units, past (100, 40), far more than half the pen's width.
             pen.setMiterLimit(8);
             p.setPen(pen);
             const QPointF spike[] = {{60, 110}, {100, 40}, {104, 110}};
             p.drawPolyline(spike, 3);
         }},
        {"italic text, turned",
         [](QPainter& p) {
             rotatedAbout(p, {100, 75}, -28);
             QFont font;
             font.setPixelSize(22);
             font.setItalic(true);
             p.setFont(font);
             p.setPen(Qt::magenta);
             // The point is the left end of the baseline, so the tails of g and j hang below y =
             // 85 before the turn.
             p.drawText(QPointF(55, 85), QStringLiteral("Wgjf 12.5 mm"));
         }},
        {"text in a box, centred",
         [](QPainter& p) {
             QFont font;
             // A size in points becomes pixels through the device's resolution, so both devices
             // must report the same one for the texts to match.
             font.setPointSize(15);
             p.setFont(font);
             p.setPen(Qt::darkBlue);
             p.drawText(QRectF(40, 40, 120, 60), Qt::AlignCenter, QStringLiteral("Åy Ĝ\n45°"));
         }},
        {"image, scaled smoothly",
         [](QPainter& p) {
             QImage image(17, 11, QImage::Format_ARGB32_Premultiplied);
             image.fill(Qt::cyan);
             p.setRenderHint(QPainter::SmoothPixmapTransform);
             p.translate(50.3, 40.6);
             // 17 x 11 becomes 42.5 x 34.1 from a fractional corner, so the edges fall inside
             // pixels.
             p.scale(2.5, 3.1);
             p.drawImage(QPointF(0, 0), image);
         }},
        {"round points and a curve filled without pen",
         [](QPainter& p) {
             p.setPen(QPen(Qt::red, 7, Qt::SolidLine, Qt::RoundCap));
             const QPointF points[] = {{30, 30}, {70, 120}, {150, 45}};
             // The points have no extent of their own; the round pen makes each a dot of radius
             // 3.5. They must come before NoPen is set.
             p.drawPoints(points, 3);
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::darkRed);
             QPainterPath path({100, 100});
             path.cubicTo({180, 60}, {60, 20}, {160, 130});
             path.closeSubpath();
             p.drawPath(path);
         }},
    };
    return all;
}

TEST(PaintBounds, HoldEveryPixelAPaintTouches) {
    for (const qreal dpr : {1.0, 2.0})
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.name) + ", pixel ratio " + std::to_string(dpr));
            QImage image(QSize(400, 300) * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            // A new QImage holds undefined pixels; from a clear ground, any alpha above zero is
            // paint.
            image.fill(Qt::transparent);
            TPaintBoundsDevice bounds(image);
            for (QPaintDevice* device : {static_cast<QPaintDevice*>(&image), static_cast<QPaintDevice*>(&bounds)}) {
                // The painter lives for one pass, so painting has ended on both devices before
                // pixels and boxes are read.
                QPainter p(device);
                p.setRenderHint(QPainter::Antialiasing);
                p.translate(100, 75);  // room all round for what reaches past the geometry
                c.draw(p);
            }
            QRegion kept;
            for (const QRect& box : bounds.boxes())
                kept += box;
            QRect touched;
            int missed = 0;
            // Width and height count device pixels, 800 x 600 at ratio 2, so the boxes are
            // compared in device pixels too.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) != 0) {
                        touched |= QRect(x, y, 1, 1);
                        if (!kept.contains(QPoint(x, y)))
                            ++missed;
                    }
            // Without this, a case that drew nothing would pass the next check with no pixel to
            // miss.
            ASSERT_FALSE(touched.isEmpty());
            EXPECT_EQ(missed, 0);
            // Near what was drawn: not the whole device.
            const QRect near = touched.adjusted(-60 * dpr, -60 * dpr, 60 * dpr, 60 * dpr);
            // The margin of 60 units is 120 device pixels at ratio 2.
            EXPECT_TRUE(near.contains(kept.boundingRect())) << "kept " << kept.boundingRect().x() << ","
                                                            << kept.boundingRect().y() << " "
                                                            << kept.boundingRect().width() << "x"
                                                            << kept.boundingRect().height();
            // Merged boxes still hold every kept one.
            const std::vector<QRect> few = bounds.mergedBoxes(2);
            EXPECT_LE(few.size(), 2u);
            QRegion merged;
            for (const QRect& box : few)
                merged += box;
            // Checked one way only: merged boxes may cover more than the kept ones, never less.
            EXPECT_TRUE(kept.subtracted(merged).isEmpty());
        }
}

}  // namespace
