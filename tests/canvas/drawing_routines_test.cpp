// Shared drawing routines and the live feedback of the shape painters,
// painted into an image and sampled. The view maps millimetre m to pixel
// 10·m + 0.5.
#include "canvas/drawing_routines.h"
#include "canvas/shape_painter.h"

#include "model/draw_pallet.h"
#include "model/vek_path.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

#include "scripted_layers.h"

namespace {

constexpr QRgb kGround = 0xFF000000;

// One test's painting surface: draw() paints through a TShapePainter, at() and blank() read the
// pixels back. The state keeps pointers to the palette and layers beside it, so a Canvas has to
// stay where it was built.
struct Canvas {
    TPalletList palette;
    TCanvasState state;
    ScriptedLayers layers;
    QImage img{200, 200, QImage::Format_ARGB32};

    Canvas() {
        state.palette = &palette;
        state.layers = &layers;
        state.view.FScale = {10.0f, 10.0f};
        // The half pixel puts whole tenths of a millimetre on pixel centres: 10 mm maps to 100.5,
        // the middle of pixel 100. A thin line then fills its pixel row, and a sample can match an
        // exact colour in spite of antialiasing.
        state.view.FOffset = {0.5f, 0.5f};
        state.scheme.FHandleColor = 0xFFFFFFFF;
        img.fill(kGround);
    }
    void draw(const std::function<void(TShapePainter&)>& f) {
        img.fill(kGround);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        {
            // The inner block ends the shape painter before p.end(), while the QPainter it draws
            // on is still active.
            TShapePainter sp(p, state);
            sp.setStroke({0xFFFFFFFF, 1.0f, TStrokeDash::Solid, 0xFFFFFFFF});
            f(sp);
        }
        p.end();
    }
    // Takes millimetres and leaves out the half pixel: cutting to int gives the pixel around the
    // mapped point, so 9.5 mm, mapped to 95.5, reads pixel 95. Both coordinates must stay below 20
    // mm, the edge of the image.
    QRgb at(float x, float y) const { return img.pixel(int(x * 10.0f), int(y * 10.0f)); }
    bool blank() const {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != kGround)
                    return false;
        return true;
    }
};

TEST(DrawingRoutines, ArrowHeadArmsRunBackAlongTheLineAtTheAngle) {
    Canvas c;
    // Tip at (15, 10) mm, direction pointing back along a line that runs right.
    c.draw([](TShapePainter& sp) { drawArrowHead(sp, {15, 10}, {-1, 0}, 30.0f, 3.0f); });
    // Arms of 3 mm at 30 degrees reach 3·cos 30° = 2.6 mm back and 3·sin 30° = 1.5 mm aside. The
    // samples sit halfway along them, near (13.7, 9.25) and (13.7, 10.75).
    const float dx = 3.0f * std::cos(30.0f * float(M_PI) / 180.0f), dy = 1.5f;
    EXPECT_NE(c.at(15 - dx * 0.5f, 10 - dy * 0.5f), kGround);
    EXPECT_NE(c.at(15 - dx * 0.5f, 10 + dy * 0.5f), kGround);
    EXPECT_EQ(c.at(15 - dx * 0.5f, 10), kGround);  // nothing along the line itself
    EXPECT_EQ(c.at(16.5f, 10), kGround);           // nothing beyond the tip
}

TEST(DrawingRoutines, NothingVisibleForEmptyTextOrAPointOffThePath) {
    TVek_Path line(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, 1);
    line.drawLinePath({2, 10}, {18, 10});
    Canvas c;
    // The position lies inside the image, so a blank result comes from the empty text and not from
    // clipping.
    c.draw([](TShapePainter& sp) { drawTextAt(sp, {50, 50}, QString(), 15, true, 1.0f, false); });
    EXPECT_TRUE(c.blank());
    c.draw([&](TShapePainter& sp) { drawPathTick(sp, line, {10, 12}, 1.0f); });
    EXPECT_TRUE(c.blank());
    c.draw([&](TShapePainter& sp) { drawPathTick(sp, line, {10, 10}, 1.0f); });
    EXPECT_EQ(c.at(10, 9.5f), 0xFFFFA500u);  // orange, across the line
    EXPECT_EQ(c.at(12, 9.5f), kGround);
    c.draw([](TShapePainter& sp) { drawTextAt(sp, {100, 100}, QStringLiteral("Wg"), 15, true, 1.0f, false); });
    EXPECT_FALSE(c.blank());
}

TEST(DrawingRoutines, OffsetSupportsTickBothEndsOfAShortBezier) {
    TVek_Path b(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, 1);
    b.drawBezierPath({5, 10}, {5.1f, 10}, {5.2f, 10}, {5.3f, 10});  // every piece shorter than the spacing
    Canvas c;
    c.draw([&](TShapePainter& sp) { drawBezierOffsetSupport(sp, b, 1.0f, 0.5f); });
    EXPECT_EQ(c.at(5, 9.5f), 0xFFFFA500u);
    EXPECT_EQ(c.at(5.3f, 9.5f), 0xFFFFA500u);
}

TEST(ShapeFeedback, BezierControlPointsFollowADraggedEndUnlessShiftIsHeld) {
    TVek_Path b(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, 1);
    b.drawBezierPath({2, 15}, {2, 5}, {18, 5}, {18, 15});
    for (bool shift : {false, true}) {
        Canvas c;
        c.state.shiftHeld = shift;
        // The start is dragged 4 mm to the right.
        c.layers.edgeDrag = [](const TVek_Path& s) {
            // Only the start moves, from (2, 15) to (6, 15). Control point 1 at (2, 5) should go
            // along to (6, 5), pixel column 60, or stay at column 20 with Shift.
            return std::optional<TEdgeDragGeometry>({s.StartPt() + TPointF(4, 0), s.EndPt(), 0});
        };
        c.draw([&](TShapePainter& sp) { sp.drawShape(b, false, true); });
        // Handle square about control point 1: 3 pixels left of its centre.
        const QRgb moved = c.img.pixel(60 - 3, 50), still = c.img.pixel(20 - 3, 50);
        EXPECT_EQ(moved != kGround, !shift) << "shift " << shift;
        EXPECT_EQ(still != kGround, shift) << "shift " << shift;
    }
}

TEST(ShapeFeedback, DraggedArcShowsItsSweepNextToThePointer) {
    TVek_Path arc(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, 1);
    arc.drawArcPath({5, 15}, {4, 4}, {9, 15}, {5, 19}, 90);
    Canvas c;
    c.state.lastMousePos = {60, 100};
    // Counts painted pixels around and to the right of the pointer at (60, 100). The window ends
    // above row 110, while the end points of both arcs lie at row 150 or lower and stay out of the
    // count.
    auto labelArea = [&] {
        int lit = 0;
        for (int y = 40; y < 110; ++y)
            for (int x = 57; x < 200; ++x)
                lit += c.img.pixel(x, y) != kGround;
        return lit;
    };
    c.draw([&](TShapePainter& sp) { sp.drawShape(arc, false, true); });
    const int atRest = labelArea();
    c.layers.edgeDrag = [](const TVek_Path& s) {
        // The end goes to the far side of the centre (5, 15), opposite the start at (9, 15), which
        // makes the sweep 180 degrees instead of 90.
        return std::optional<TEdgeDragGeometry>({s.StartPt(), TPointF(1, 15), 180});
    };
    c.draw([&](TShapePainter& sp) { sp.drawShape(arc, false, true); });
    EXPECT_GT(labelArea(), atRest + 20);
}

}  // namespace
