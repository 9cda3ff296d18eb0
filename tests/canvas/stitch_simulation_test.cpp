// Invariants under test: thread lines land where the view puts their model
// ends, in their colour and opacity, and arrow heads at full opacity; the
// painter is left as it was found.
#include "canvas/stitch_simulation.h"

#include "canvas/view_transform.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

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
