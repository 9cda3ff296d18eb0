/*
 * Paints backdrops through drawBackdrops onto a small white canvas and judges placement, turning,
 * opacity, the selection frame and stacking by the colour of single pixels. The tests build their
 * backdrops from one red image, or from an empty one, and hand them to paint(), which applies the
 * shared view. paint() also checks that the painter comes back with an identity transform and full
 * opacity, so a leaked painter state fails whichever test caused it.
 */
#include "canvas/backdrop_painter.h"
#include "model/backdrop.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kFrame = 0xFF00FF00;

// 10 × 5 red pixels at 25.4 dpi: 10 × 5 mm, at (1, 1) mm. With 2 pixels per
// mm and an offset of (5, 5) it covers the screen rectangle (7, 7)–(27, 17).
std::shared_ptr<TBackdrop> redBackdrop() {
    QImage image(10, 5, QImage::Format_ARGB32);
    image.fill(kRed);
    auto b = std::make_shared<TBackdrop>();
    b->setBitmap(image);
    b->setDPI(25.4f);
    b->setLeftTop({1, 1});
    return b;
}

// Screen = mm · 2 + 5: the image's right edge at 11 mm lands on 27, its bottom at 6 mm on 17.
const TBackdropView kView{2.0, 2.0, 5.0, 5.0};

QImage paint(const QList<std::shared_ptr<TBackdrop>>& backdrops, const TBackdropPaintStyle& style) {
    QImage canvas(40, 40, QImage::Format_ARGB32);
    canvas.fill(kWhite);
    QPainter painter(&canvas);
    drawBackdrops(painter, backdrops, kView, style);
    EXPECT_TRUE(painter.transform().isIdentity());
    EXPECT_EQ(painter.opacity(), 1.0);
    return canvas;
}

}  // namespace

TEST(BackdropPainter, DrawsImagesPlacedAndTurned) {
    struct Probe {
        int x, y;
        bool covered;
    };
    struct Case {
        std::string name;
        float angle;
        // In mm from the image's own top-left corner: {5, 2.5} gives pixel (7 + 5·2, 7 + 2.5·2) =
        // (17, 12).
        TPointF rotationCenter;
        // Turned cases also probe pixels the unturned image would cover, such as (20, 10) and (8,
        // 12), so an ignored angle fails.
        std::vector<Probe> probes;
    };
    // A quarter turn clockwise about the top-left corner (7, 7) sweeps the
    // image to (-3, 7)–(7, 27); about the middle (17, 12) to (12, 2)–(22, 22).
    const std::vector<Case> cases = {
        {"in place", 0, {0, 0}, {{8, 8, true}, {26, 16, true}, {28, 10, false}, {10, 18, false}, {6, 6, false}}},
        {"turned about its top-left corner", 90, {0, 0},
         {{4, 20, true}, {5, 8, true}, {20, 10, false}, {10, 28, false}}},
        {"turned about its middle", 90, {5, 2.5f}, {{17, 4, true}, {13, 21, true}, {8, 12, false}, {25, 12, false}}},
    };
    for (const Case& c : cases) {
        auto b = redBackdrop();
        b->setAngle(c.angle);
        b->setRotationCenter(c.rotationCenter);
        const QImage canvas = paint({b}, {1.0});
        for (const Probe& p : c.probes)
            EXPECT_EQ(canvas.pixel(p.x, p.y), p.covered ? kRed : kWhite) << c.name << " at " << p.x << "," << p.y;
    }
}

TEST(BackdropPainter, OpacityBlendsOverWhatIsBelow) {
    const QImage canvas = paint({redBackdrop()}, {0.25});
    const QColor c = canvas.pixelColor(10, 10);
    // Red is 255 in both image and ground, so it stays; green and blue fall to 255 · (1 − 0.25) ≈
    // 191, give or take rounding.
    EXPECT_EQ(c.red(), 255);
    EXPECT_NEAR(c.green(), 191, 2);
    EXPECT_NEAR(c.blue(), 191, 2);
}

TEST(BackdropPainter, FrameOnlyOnTheSelectedImageWhileTheToolIsDown) {
    const auto framePixels = [](bool selected, bool toolDown) {
        auto b = redBackdrop();
        b->setIsSelected(selected);
        const QImage canvas = paint({b}, {1.0, toolDown, kFrame, 2.0f});
        int count = 0;
        // Walks down column 7, the image's left edge, counting exact matches with the frame
        // colour.
        for (int y = 7; y <= 17; ++y)
            count += canvas.pixel(7, y) == kFrame;
        return count;
    };
    EXPECT_GT(framePixels(true, true), 0);
    EXPECT_EQ(framePixels(true, false), 0);
    EXPECT_EQ(framePixels(false, true), 0);
}

TEST(BackdropPainter, LaterImagesLieOnTop) {
    auto below = redBackdrop();
    auto above = redBackdrop();
    QImage blue(10, 5, QImage::Format_ARGB32);
    blue.fill(0xFF0000FF);
    above->setBitmap(blue);
    // Both images cover the same rectangle, so the pixel shows which list entry was painted last.
    EXPECT_EQ(paint({below, above}, {1.0}).pixel(10, 10), 0xFF0000FFu);
}

TEST(BackdropPainter, ImageWithoutPixelsDrawsNothing) {
    auto b = std::make_shared<TBackdrop>();
    b->setLeftTop({1, 1});
    const QImage canvas = paint({b}, {1.0});
    EXPECT_EQ(canvas.pixel(8, 8), kWhite);
}
