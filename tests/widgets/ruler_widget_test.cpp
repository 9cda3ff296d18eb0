// The ruler strips paint what the state says when they repaint: the same
// painter as the canvas, through the function the window gives them.
#include "widgets/ruler_widget.h"

#include "canvas/canvas_state.h"
#include "canvas/colour_scheme.h"
#include "canvas/overlays.h"
#include "model/draw_pallet.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

constexpr QRgb kDarkRuler = 0xFF303030;

struct RulerScene {
    RulerScene() : x(Qt::Horizontal), y(Qt::Vertical) {
        state.palette = &palette;
        state.scheme = applyBackgroundColorScheme(true, palette);
        state.view.FScale = {10.0f, 10.0f};
        state.view.FOffset = {0.5f, 0.5f};
        state.lastMousePos = {-100.0f, -100.0f};
        x.setPaintFunction([this](QPainter& p, QSizeF s) { paintRuler(p, TRulerAxis::Horizontal, s, state, in); });
        y.setPaintFunction([this](QPainter& p, QSizeF s) { paintRuler(p, TRulerAxis::Vertical, s, state, in); });
        x.resize(400, TRulerWidget::kBreadth);
        y.resize(TRulerWidget::kBreadth, 400);
    }
    static bool tickAt(const QImage& img, int x, int y) {
        for (int d = -1; d <= 1; ++d)
            if (img.pixel(x + d, y) != kDarkRuler)
                return true;
        return false;
    }
    TPalletList palette;
    TCanvasState state;
    TOverlayInputs in;
    TRulerWidget x, y;
};

TEST(RulerWidget, StripsAreTwentyFivePixelsBroad) {
    RulerScene s;
    EXPECT_EQ(s.x.height(), 25);
    EXPECT_EQ(s.y.width(), 25);
    EXPECT_EQ(s.x.objectName(), "pbRulerX");
    EXPECT_EQ(s.y.objectName(), "pbRulerY");
}

TEST(RulerWidget, RepaintFollowsTheView) {
    RulerScene s;
    // Major ticks (the full 25 pixels) every 10 mm; row 5 only they reach.
    QImage img = s.x.grab().toImage();
    EXPECT_TRUE(RulerScene::tickAt(img, 100, 5));
    EXPECT_FALSE(RulerScene::tickAt(img, 150, 5));
    s.state.view.FOffset = {50.5f, 0.5f};  // panned 5 mm to the right
    img = s.x.grab().toImage();
    EXPECT_TRUE(RulerScene::tickAt(img, 150, 5));
    EXPECT_FALSE(RulerScene::tickAt(img, 100, 5));
    // The vertical strip along y: column 3 is reached by the major tick at
    // 10 mm, and row 112 lies between ticks and clear of labels.
    const QImage v = s.y.grab().toImage();
    const auto rowLit = [&](int y) { return v.pixel(3, y - 1) != kDarkRuler || v.pixel(3, y) != kDarkRuler ||
                                            v.pixel(3, y + 1) != kDarkRuler; };
    EXPECT_TRUE(rowLit(100));
    EXPECT_FALSE(rowLit(112));
}

}  // namespace
