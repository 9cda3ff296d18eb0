// The stroke outline filled must cover what the painter's own stroker covers
// with a solid flat-capped, bevel-joined pen: the same pixels, with at most
// anti-aliasing differences along the edges.
#include "canvas/stroke_outline.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each case is drawn twice on a 120 by 120 image, once by QPainter's own stroker and once by
// filling the outline from strokeOutline or dashedStrokeOutline, and the two alpha channels are
// compared pixel by pixel. Solid cases are compared over the whole image, dashed ones over its
// upper 60 rows, the part their outline is asked for. Two more tests call the outline functions
// directly with degenerate or very long input, where the result must be empty, reduced or refused.
struct Case {
    std::string name;
    std::vector<QPointF> points;
    double width;
    Qt::PenStyle style = Qt::SolidLine;
};

QImage blank() {
    QImage img(120, 120, QImage::Format_ARGB32_Premultiplied);
    // White painted on a transparent ground makes a pixel's alpha its coverage, so the comparison
    // can ignore colour.
    img.fill(Qt::transparent);
    return img;
}

QImage stroked(const Case& c) {
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, c.width, c.style, Qt::FlatCap, Qt::BevelJoin));
    p.drawPolyline(c.points.data(), int(c.points.size()));
    return img;
}

QImage filled(const Case& c) {
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Without a pen the fill ends at the outline itself; a pen would widen it.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (c.style == Qt::SolidLine) {
        std::vector<QPointF> outline;
        strokeOutline(c.points.data(), int(c.points.size()), c.width, outline);
        // An outline can overlap itself, as where the line turns back. Winding fill keeps such
        // places inked where odd-even filling could punch holes.
        p.drawPolygon(outline.data(), int(outline.size()), Qt::WindingFill);
    } else {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        // QPen gives the dash pattern in multiples of the pen width, so the width is passed along
        // with it.
        const QPen pen(Qt::white, c.width, c.style, Qt::FlatCap);
        // Half the image is enough to see: what lies beyond must still
        // leave the dashes in the visible half where the painter puts them.
        EXPECT_TRUE(dashedStrokeOutline(c.points.data(), int(c.points.size()), c.width, pen.dashPattern(),
                                        QRectF(0, 0, 120, 60), path));
        p.drawPath(path);
    }
    return img;
}

std::vector<QPointF> arcPoints(QPointF centre, double r, double from, double to, int n) {
    std::vector<QPointF> pts;
    for (int i = 0; i <= n; ++i) {
        // Both ends are included, so n pieces give n + 1 points. The flattened arc below has 40
        // pieces of 3.8 / 40 = 0.095 radians, about 4.3 px each at radius 45.
        const double a = from + (to - from) * i / n;
        pts.push_back(centre + r * QPointF(std::cos(a), std::sin(a)));
    }
    return pts;
}

const std::vector<Case> kCases = {
    {"one piece", {{10, 10}, {100, 70}}, 1.25},
    {"zigzag", {{10, 60}, {30, 20}, {50, 60}, {70, 20}, {90, 60}, {110, 20}}, 2.0},
    {"sharp turns both ways", {{10, 10}, {110, 15}, {10, 30}, {110, 60}, {20, 100}}, 3.0},
    {"right angles", {{20, 20}, {100, 20}, {100, 100}, {20, 100}, {20, 40}}, 5.0},
    {"turn back on itself", {{10, 50}, {100, 50}, {40, 50}}, 4.0},
    {"pieces shorter than the width", {{50, 50}, {52, 51}, {53, 53}, {52, 55}, {50, 56}, {60, 90}}, 6.0},
    {"repeated points", {{10, 10}, {10, 10}, {60, 60}, {60, 60}, {60, 60}, {110, 10}}, 2.5},
    {"flattened arc", arcPoints({60, 60}, 45, 0.2, 4.0, 40), 1.4},
    {"tight arc", arcPoints({60, 60}, 3, 0.0, 6.0, 24), 2.0},
    {"dashes over corners", {{10, 10}, {110, 20}, {20, 40}, {100, 50}, {15, 55}}, 1.6, Qt::DashLine},
    {"dots", {{10, 30}, {110, 30}, {110, 50}, {10, 55}}, 2.0, Qt::DotLine},
    {"dash dot on an arc", arcPoints({60, 30}, 25, 0.0, 3.0, 30), 1.3, Qt::DashDotLine},
    {"dash dot dot, wide", {{5, 40}, {115, 35}, {60, 5}}, 3.0, Qt::DashDotDotLine},
    {"dashes from far outside", {{-900, 30}, {60, 30}, {60, 3000}, {100, 10}}, 2.0, Qt::DashLine},
};

TEST(StrokeOutline, CoversWhatThePaintersStrokerCovers) {
    for (const Case& c : kCases) {
        const QImage a = stroked(c), b = filled(c);
        int inked = 0, worst = 0;
        const int rows = c.style == Qt::SolidLine ? a.height() : 60;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < a.width(); ++x) {
                const int va = qAlpha(a.pixel(x, y)), vb = qAlpha(b.pixel(x, y));
                // Counted from the painter's image, so two blank images cannot pass as alike.
                inked += va > 0;
                worst = std::max(worst, std::abs(va - vb));
            }
        EXPECT_GT(inked, 0) << c.name;
        // Rounding in the rasteriser aside, every pixel is covered alike.
        EXPECT_LE(worst, 4) << c.name;
    }
}

TEST(StrokeOutline, NothingToDraw) {
    // The leftover point shows that the call empties the vector instead of leaving it as it was.
    std::vector<QPointF> out{{1, 1}};
    const QPointF same[] = {{5, 5}, {5, 5}, {5, 5}};
    strokeOutline(same, 3, 2.0, out);
    EXPECT_TRUE(out.empty());
    const QPointF line[] = {{0, 0}, {10, 0}};
    strokeOutline(line, 2, 0.0, out);
    EXPECT_TRUE(out.empty());
    strokeOutline(line, 1, 2.0, out);
    EXPECT_TRUE(out.empty());
    // Without the middle point one piece from (0, 0) to (10, 0) is left, and its outline is the
    // four corners.
    const QPointF broken[] = {{0, 0}, {qQNaN(), 3}, {10, 0}};
    strokeOutline(broken, 3, 2.0, out);
    EXPECT_EQ(out.size(), 4u) << "the non-finite point is passed over";
}

TEST(StrokeOutline, DashesBeyondCountAreLeftToThePainter) {
    // At width 2 the pattern 1, 2 repeats every 6 px, so this line would need about 667,000 dots,
    // and the clip rectangle takes in its whole length.
    const QPointF endless[] = {{0, 10}, {4e6, 10}};
    const QList<qreal> dots{1, 2};
    QPainterPath path;
    EXPECT_FALSE(dashedStrokeOutline(endless, 2, 2.0, dots, QRectF(0, 0, 1e7, 100), path));
    // Off screen the same line is only measured.
    QPainterPath none;
    // The line reaches down to y = 11 and the clip starts at y = 50, so success with an empty path
    // is expected.
    EXPECT_TRUE(dashedStrokeOutline(endless, 2, 2.0, dots, QRectF(0, 50, 100, 100), none));
    EXPECT_TRUE(none.isEmpty());
}

}  // namespace
