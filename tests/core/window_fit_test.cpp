// Windows placed on a screen: the whole frame inside the available area,
// shrunk only where the window is larger than that area.
#include "core/window_fit.h"

#include <gtest/gtest.h>

namespace {

const QRect kLaptop(0, 0, 1366, 728);  // 1366 x 768 less a 40-pixel task bar
const QMargins kFrame(4, 30, 4, 4);

TEST(WindowFit, TheFrameEndsInsideTheAvailableArea) {
    struct Case {
        const char* name;
        QRect wanted;
        QRect expected;
    } cases[] = {
        {"fits as it is", {100, 100, 800, 500}, {100, 100, 800, 500}},
        {"below the screen moves up", {100, 600, 800, 500}, {100, 224, 800, 500}},
        {"right of the screen moves left", {1000, 100, 800, 500}, {562, 100, 800, 500}},
        {"above and left move in", {-50, -20, 400, 300}, {4, 30, 400, 300}},
        {"too tall shrinks to the area", {100, 50, 600, 836}, {100, 30, 600, 694}},
        {"too large everywhere", {0, 0, 2000, 1200}, {4, 30, 1358, 694}},
    };
    for (const Case& c : cases) {
        const QRect fitted = window_fit::fitInto(c.wanted, kLaptop, kFrame);
        EXPECT_EQ(fitted, c.expected) << c.name;
        EXPECT_TRUE(kLaptop.contains(fitted.marginsAdded(kFrame))) << c.name;
    }
}

TEST(WindowFit, ANewWindowIsCentredAndNoLargerThanTheArea) {
    EXPECT_EQ(window_fit::centred({1280, 800}, kLaptop, kFrame), QRect(43, 30, 1280, 694));
    EXPECT_EQ(window_fit::centred({1280, 800}, QRect(0, 0, 1600, 1000), kFrame), QRect(160, 113, 1280, 800));
    // A second screen to the right of the first.
    const QRect right(1600, 0, 1366, 728);
    EXPECT_TRUE(right.contains(window_fit::centred({1280, 800}, right, kFrame).marginsAdded(kFrame)));
}

// A new window placed with the guessed frame, then framed by openbox, which
// draws its frame (1-pixel sides, a 20-pixel title bar, a 5-pixel grip) where
// the window's contents were asked for, so that the contents come out 20
// pixels lower. Fitted with that frame it comes back within the area, moved
// only as far as it must be and no smaller.
TEST(WindowFit, AWindowFramedByTheWindowManagerFitsWithItsRealFrame) {
    const QMargins openbox(1, 20, 1, 5);
    struct Case {
        const char* name;
        QRect available;
        QRect framed;  // the contents where openbox put them
        QRect fitted;
    } cases[] = {
        {"1280 x 720", {0, 0, 1280, 720}, {5, 52, 1272, 684}, {5, 31, 1272, 684}},
        {"1366 x 768", {0, 0, 1366, 768}, {44, 52, 1280, 732}, {44, 31, 1280, 732}},
        {"1920 x 1080", {0, 0, 1920, 1080}, {321, 174, 1280, 800}, {321, 174, 1280, 800}},
        {"1366 x 768 below a 30-pixel panel", {0, 30, 1366, 738}, {44, 82, 1280, 702}, {44, 61, 1280, 702}},
    };
    for (const Case& c : cases) {
        const QRect placed = window_fit::centred({1280, 800}, c.available, window_fit::kTypicalFrame);
        EXPECT_EQ(placed.translated(openbox.left(), openbox.top()), c.framed) << c.name;
        const QRect fitted = window_fit::fitInto(c.framed, c.available, openbox);
        EXPECT_EQ(fitted, c.fitted) << c.name;
        EXPECT_TRUE(c.available.contains(fitted.marginsAdded(openbox))) << c.name;
    }
}

}  // namespace
