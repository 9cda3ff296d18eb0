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

}  // namespace
