// Invariants under test: thread lines land where the view puts their model
// ends, in their colour and opacity, and arrow heads at full opacity; the
// painter is left as it was found; the kept picture of the lines gives the
// same pixels and is drawn again when what it shows changes.
#include "canvas/stitch_simulation.h"

#include "canvas/view_transform.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

TEST(ThreadPainter, LinesAndArrowHeadsGoThroughTheView) {
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::black);
    TViewTransform view;
    view.FScale = {10, 10};
    view.FOffset = {10, 10};
    TThreadSegment faint;
    faint.colour = 0xFFFF0000;
    faint.opacity = 0.5f;
    faint.from = {0, 2};   // canvas (10, 30)
    faint.to = {8, 2};     // canvas (90, 30)
    faint.arrowArms = std::array<TPointF, 2>{TPointF(8, 0), TPointF(8, 4)};  // canvas (90, 10) and (90, 50)
    TThreadSegment solid;
    solid.colour = 0xFF00FF00;
    solid.from = {0, 6};
    solid.to = {8, 6};
    const std::vector<TThreadSegment> lines{faint, solid};
    {
        QPainter p(&image);
        p.setPen(QColor(Qt::blue));
        paintThreadSegments(p, view, lines);
        EXPECT_EQ(p.opacity(), 1.0) << "the painter's state comes back";
        EXPECT_EQ(p.pen().color(), QColor(Qt::blue));
    }
    const QColor onFaint = image.pixelColor(50, 30);
    EXPECT_NEAR(onFaint.red(), 128, 4);
    EXPECT_EQ(onFaint.green(), 0);
    EXPECT_EQ(image.pixelColor(50, 70), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(90, 15), QColor(255, 0, 0)) << "the arrow's arms at full opacity";
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::black));
}

namespace {

// A small seam: two chains of holes, one with arrow heads, at an opacity
// where lines that cross blend with each other.
std::vector<TThreadSegment> crossingThreads() {
    std::vector<TThreadSegment> lines;
    for (int k = 0; k < 12; ++k) {
        TThreadSegment s;
        s.colour = k % 2 ? 0xFF2060E0 : 0xFFE0A020;
        s.width = 3.0f;
        s.opacity = 0.7f;
        s.from = {1.0f + 0.73f * float(k), 1.3f + 0.31f * float(k % 3)};
        s.to = {7.9f - 0.41f * float(k), 0.7f + 0.57f * float(k)};
        if (k % 4 == 0)
            s.arrowArms = std::array<TPointF, 2>{s.to + TPointF(0.5f, 0.2f), s.to + TPointF(0.2f, 0.5f)};
        lines.push_back(s);
    }
    return lines;
}

QImage canvasGround(QSize size, qreal dpr) {
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    return image;
}

// The largest difference of one channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

}  // namespace

// The kept image stands in for the lines: the canvas it gives equals the
// canvas the lines give, on screens of one and two device pixels a pixel and
// under a clip, to within the rounding of blending translucent lines in
// another order (a few levels of 255 where lines cross).
TEST(ThreadPicture, KeptImageGivesTheLinesPixels) {
    const std::vector<TThreadSegment> lines = crossingThreads();
    const TShapeList doc;
    const TViewTransform view{{10, 10}, {3.5f, 2.0f}};
    const QSize size(90, 80);
    for (const qreal dpr : {1.0, 2.0}) {
        for (const bool clipped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "pixel ratio " << dpr << (clipped ? ", clipped" : ""));
            auto paint = [&](QImage& image, const std::function<void(QPainter&)>& draw) {
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                if (clipped)
                    p.setClipRect(QRect(20, 10, 40, 50));
                draw(p);
            };
            QImage direct = canvasGround(size, dpr);
            paint(direct, [&](QPainter& p) { paintThreadSegments(p, view, lines); });
            ASSERT_GT(largestDifference(direct, canvasGround(size, dpr)), 100) << "lines were drawn";
            TThreadPicture picture;
            const TThreadSource source = threadSourceOf(doc, {});
            int asked = 0;
            const auto segments = [&] {
                ++asked;
                return lines;
            };
            for (int round = 0; round < 3; ++round) {
                QImage kept = canvasGround(size, dpr);
                paint(kept, [&](QPainter& p) { picture.paint(p, view, QSizeF(size), source, segments); });
                EXPECT_LE(largestDifference(direct, kept), 3) << "paint " << round;
            }
            EXPECT_EQ(picture.linePaints(), 2) << "painted directly, then into the image, then from it";
            EXPECT_EQ(asked, 2);
        }
    }
}

// The lines are drawn again only when what they come from or the view
// changes, and never kept for a painter with a transform of its own.
TEST(ThreadPicture, ChangesPaintTheLinesAgain) {
    const std::vector<TThreadSegment> lines = crossingThreads();
    TShapeList doc;
    TThreadSimulationSettings settings;
    const TViewTransform view{{10, 10}, {}};
    TThreadPicture picture;
    QImage image(90, 80, QImage::Format_ARGB32_Premultiplied);
    auto paintTwice = [&](const TThreadSource& source, const TViewTransform& v) {
        const int before = picture.linePaints();
        for (int k = 0; k < 2; ++k) {
            QPainter p(&image);
            picture.paint(p, v, QSizeF(90, 80), source, [&] { return lines; });
        }
        return picture.linePaints() - before;
    };
    EXPECT_EQ(paintTwice(threadSourceOf(doc, settings), view), 2);
    EXPECT_EQ(paintTwice(threadSourceOf(doc, settings), view), 0) << "nothing changed";
    TViewTransform panned = view;
    panned.FOffset = {1, 0};
    EXPECT_EQ(paintTwice(threadSourceOf(doc, settings), panned), 2);
    settings.opacity = 0.5f;
    EXPECT_EQ(paintTwice(threadSourceOf(doc, settings), panned), 2);
    doc.SetlayerVisible(doc.Layers().front(), false);
    EXPECT_EQ(paintTwice(threadSourceOf(doc, settings), panned), 2) << "a layer hidden";
    TVek_Path line(0, 0xFF000000, 1.0f, TStrokeDash::Solid, 1);
    line.drawLinePath({0, 0}, {1, 1});
    doc.add(line, doc.Layers().front());
    EXPECT_EQ(paintTwice(threadSourceOf(doc, settings), panned), 2) << "a shape added";
    QImage elsewhere(90, 80, QImage::Format_ARGB32_Premultiplied);
    QPainter printer(&elsewhere);
    printer.scale(0.5, 0.5);
    const int before = picture.linePaints();
    picture.paint(printer, panned, QSizeF(90, 80), threadSourceOf(doc, settings), [&] { return lines; });
    EXPECT_EQ(picture.linePaints(), before + 1) << "a painter with a transform of its own is painted directly";
}
