// Rings copied from kept images against the same rings stroked by the
// painter: the copy lands where the stroke would, pixel for pixel within
// the blur of an eighth-pixel step, and painters it cannot serve draw
// nothing.
#include "canvas/ring_stamp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

QImage ground() {
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

void prepare(QPainter& p, const QPen& pen, QPointF move) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.translate(move);
}

TEST(RingStamp, LandsWhereTheStrokeWould) {
    struct Case {
        QPointF centre;
        QPointF move;  // of the painter
        double radius;
        QPen pen;
        double opacity;
    };
    const Case cases[] = {
        {{32, 32}, {}, 7.0, QPen(QColor(0, 100, 0), 2.0), 1.0},
        {{30.3, 33.7}, {}, 7.0, QPen(QColor(255, 165, 0), 2.0), 1.0},
        {{31.97, 30.02}, {}, 4.0, QPen(QColor(255, 0, 0), 2.0), 1.0},    // rounds into the next pixel
        {{20.5, 21.25}, {10.4, 9.9}, 10.0, QPen(QColor(0, 0, 255), 3.0), 1.0},
        {{32.6, 31.1}, {}, 1.0, QPen(QColor(255, 255, 0), 1.0), 0.5},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.centre.x()) + "," + std::to_string(c.centre.y());
        QImage stroked = ground(), stamped = ground();
        {
            QPainter p(&stroked);
            prepare(p, c.pen, c.move);
            p.setOpacity(c.opacity);
            p.drawEllipse(c.centre, c.radius, c.radius);
        }
        {
            QPainter p(&stamped);
            prepare(p, c.pen, c.move);
            p.setOpacity(c.opacity);
            ASSERT_TRUE(drawRingStamp(p, c.centre, c.radius)) << what;
        }
        // Half a pixel off would differ by half the ink at the ring's edges.
        EXPECT_LE(largestDifference(stroked, stamped), 48) << what;
        EXPECT_GT(largestDifference(ground(), stamped), 60) << what << ": something drawn";
    }
}

TEST(RingStamp, LeavesOtherPaintersAndRingsToTheStroke) {
    struct Case {
        const char* what;
        QPen pen;
        double radius;
        bool scaled;
        bool filled;
    };
    const Case cases[] = {
        {"dashed", QPen(Qt::red, 2.0, Qt::DashLine), 7.0, false, false},
        {"scaled painter", QPen(Qt::red, 2.0), 7.0, true, false},
        {"filled", QPen(Qt::red, 2.0), 7.0, false, true},
        {"too large", QPen(Qt::red, 2.0), 40.0, false, false},
        {"no width", QPen(Qt::red, 0.0), 7.0, false, false},
    };
    for (const Case& c : cases) {
        QImage img = ground();
        QPainter p(&img);
        prepare(p, c.pen, {});
        if (c.scaled)
            p.scale(2.0, 2.0);
        if (c.filled)
            p.setBrush(Qt::blue);
        EXPECT_FALSE(drawRingStamp(p, {20, 20}, c.radius)) << c.what;
        p.end();
        EXPECT_EQ(largestDifference(ground(), img), 0) << c.what;
    }
}

}  // namespace
