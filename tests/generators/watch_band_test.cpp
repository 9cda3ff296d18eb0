/*
 * Checks strap sizes and drawing against worked numbers in millimetres. Inputs go through
 * calcWatchBand, and its result, with the same inputs, feeds both the summary text and the list of
 * shapes. The taper's rounding is checked apart, on a TWatchBand whose fields are read after
 * calcDimensions.
 */
#include "generators/watch_band.h"

#include <gtest/gtest.h>

namespace {

bool near(TPointF a, TPointF b, float tol = 1e-4f) {
    return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol;
}

TEST(WatchBand, CalculateFromTheWrist) {
    const TWatchBandCalc c = calcWatchBand({});
    EXPECT_NEAR(c.A_plus_B, 153.0f, 1e-3);
    EXPECT_NEAR(c.B_Len_center, 61.2f, 1e-3);
    EXPECT_NEAR(c.B_Len_end, 116.2f, 1e-3);
    EXPECT_EQ(c.Y_Center, 12.0f);
    EXPECT_EQ(watchBandTotalText(c, {}), "Total len = 205.00 mm");

    struct Case {
        float wrist, strap;
    } const cases[] = {{150, 130.285f}, {200, 161.845f}, {185, 153.0f}};
    // Strap length is not linear in the wrist: a straight line from 150 to 200 would give about
    // 152.38 at 185, not 153.
    for (const Case& w : cases) {
        TWatchBandInputs in;
        in.WristCircumference = w.wrist;
        EXPECT_NEAR(calcWatchBand(in).A_plus_B, w.strap, 2e-3) << w.wrist;
    }
}

TEST(WatchBand, StrapOutlineHolesAndGuides) {
    const TWatchBandInputs in;
    const auto items = watchBandShapes(in, calcWatchBand(in));
    // Six outline edges, five holes, two tab edges and three guides make 16; stopping on another
    // count keeps the fixed indexes below in range.
    ASSERT_EQ(items.size(), 16u);
    const TPointF outline[] = {{0, 0}, {20, 3}, {93.2f, 3}, {116.2f, 12}, {93.2f, 21}, {20, 21}, {0, 24}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(items[i].dot || items[i].guide);
        EXPECT_TRUE(near(items[i].from, outline[i], 1e-3f)) << i;
        EXPECT_TRUE(near(items[i].to, outline[i + 1], 1e-3f)) << i;
    }
    for (int i = 0; i < 5; ++i) {
        const TWatchBandItem& hole = items[6 + i];
        EXPECT_TRUE(hole.dot);
        EXPECT_EQ(hole.radius, 0.5f);
        EXPECT_EQ(hole.from.y, 12.0f);
        if (i > 0) {
            EXPECT_NEAR(hole.from.x - items[5 + i].from.x, 7.0f, 1e-4);
        }
    }
    // Item 8 is the third of five holes, so the row is centred on B_Len_center and runs from 47.2
    // to 75.2.
    EXPECT_NEAR(items[8].from.x, 61.2f, 1e-4);
    // The tab: its two edges, then on the guide entry the fold and the tab's end; the outline is closed.
    EXPECT_TRUE(near(items[11].from, {0, 0}) && near(items[11].to, {-10, 0}));
    EXPECT_TRUE(near(items[12].from, {0, 24}) && near(items[12].to, {-10, 24}));
    EXPECT_TRUE(items[13].guide && near(items[13].from, {0, 0}) && near(items[13].to, {0, 24}));
    EXPECT_TRUE(items[14].guide && near(items[14].from, {-10, 0}) && near(items[14].to, {-10, 24}));
    EXPECT_TRUE(items[15].guide && near(items[15].from, {-5, 12}) && near(items[15].to, {121.2f, 12}, 1e-3f));
}

TEST(WatchBand, TaperRounding) {
    TWatchBand band;
    band.calcDimensions();
    EXPECT_TRUE(near(band.FBtIs, {20, 10}));
    EXPECT_NEAR(band.FRadTip, 0.463648f, 1e-6);
    // The rounding arc has radius 30 (y from 10 to -20). Its two ends each lie 7.082 from the
    // corner at (20, 10), the second on the slope y = x / 2.
    EXPECT_TRUE(near(band.FTaperClippingP1, {27.082f, 10}, 1e-3f));
    EXPECT_TRUE(near(band.FTaperCircleP, {27.082f, -20}, 1e-3f));
    EXPECT_TRUE(near(band.FTaperClippingP2, {13.666f, 6.833f}, 1e-3f));
}

}  // namespace
