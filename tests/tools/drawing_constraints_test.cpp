// Invariants under test: the relative angle is measured from the line that
// ends or crosses at the start point and turns toward the pointer; a fixed
// length, width, height or diameter replaces the pointer's, and a missing
// option leaves the pointer's point as it is.
#include "tools/drawing_constraints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kTol = 1e-4f;

void expectNear(TPointF actual, TPointF expected, const std::string& name) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << name;
    EXPECT_NEAR(actual.y, expected.y, kTol) << name;
}

const float kHalf = 0.70710678f;

}  // namespace

TEST(CalcLineDirection, TurnsTheNearestLineTowardThePointer) {
    struct Case {
        std::string name;
        TPointF pointer;
        bool relative;
        std::vector<TLineAtPoint> lines;
        TPointF dir;
        float angle;
        bool relativeAfter;
        TPointF base;
    };
    const TLineAtPoint alongX{{{1, 0}}};
    const TLineAtPoint alongY{{{0, 1}}};
    const TLineAtPoint crossingX{{{1, 0}, {-1, 0}}};
    const std::vector<Case> cases = {
        {"no line: toward the pointer", {3, 4}, true, {}, {0.6f, 0.8f}, 0, false, {9, 9}},
        {"not relative: toward the pointer", {3, 4}, false, {alongX}, {0.6f, 0.8f}, 0, false, {9, 9}},
        {"pointer below: +45", {5, 6}, true, {alongX}, {kHalf, kHalf}, 45, true, {1, 0}},
        {"pointer above: -45", {5, -6}, true, {alongX}, {kHalf, -kHalf}, -45, true, {1, 0}},
        {"crossing: the direction nearest the pointer", {-5, 4}, true, {crossingX}, {-kHalf, kHalf}, -45, true, {-1, 0}},
        {"two lines: the nearer tip wins", {-1, 6}, true, {alongX, alongY}, {-kHalf, kHalf}, 45, true, {0, 1}},
        {"two equal tips: the earlier line", {0, 5}, true, {alongX, alongY}, {kHalf, kHalf}, 45, true, {1, 0}},
    };
    for (const Case& c : cases) {
        const TLineDirection d = calcLineDirection({0, 0}, c.pointer, 45, c.relative, c.lines, {9, 9});
        expectNear(d.dir, c.dir, c.name);
        EXPECT_FLOAT_EQ(d.angle, c.angle) << c.name;
        EXPECT_EQ(d.relative, c.relativeAfter) << c.name;
        expectNear(d.baseDir, c.base, c.name);
    }
}

TEST(DrawingConstraints, FixedSizesReplaceThePointersAndMissingOptionsKeepIt) {
    TDrawingOptions o;
    const TLineAtPoint alongX{{{1, 0}}};

    // Line: a relative angle of 0 is no constraint; a fixed length keeps the direction.
    o.lineAngleMode = TDrawingOptions::TLineAngle::RelativeAngle;
    o.lineAngle = 0;
    TConstrainedLineEnd end = applyLineFixedAngleLength(o, {0, 0}, {3, 4}, {&alongX, 1});
    expectNear(end.endPt, {3, 4}, "relative angle 0");
    EXPECT_FALSE(end.direction.relative);
    o.lineAngleMode = TDrawingOptions::TLineAngle::None;
    o.lineLengthFixed = true;
    o.lineLength = 10;
    expectNear(applyLineFixedAngleLength(o, {1, 1}, {4, 5}, {}).endPt, {7, 9}, "fixed length");
    expectNear(applyLineFixedAngleLength(o, {1, 1}, {1, 1}, {}).endPt, {1, 1}, "fixed length on the start");
    o.lineAngleMode = TDrawingOptions::TLineAngle::RelativeAngle;
    o.lineAngle = 90;
    end = applyLineFixedAngleLength(o, {0, 0}, {1, 8}, {&alongX, 1});
    expectNear(end.endPt, {0, 10}, "relative 90 with length 10");
    EXPECT_FLOAT_EQ(end.direction.angle, 90);

    // Rectangle: right and down from the first corner, whatever side the pointer is on.
    const std::vector<TPointF> first = {{10, 10}};
    expectNear(applyRectFixedSize(o, first, {2, 3}), {2, 3}, "no fixed size");
    o.rectWidthFixed = true;
    o.rectWidth = 30;
    expectNear(applyRectFixedSize(o, first, {2, 3}), {40, 3}, "fixed width, pointer left");
    o.rectHeightFixed = true;
    o.rectHeight = 5;
    expectNear(applyRectFixedSize(o, first, {2, 3}), {40, 15}, "both fixed");
    expectNear(applyRectFixedSize(o, {}, {2, 3}), {2, 3}, "no first corner");

    // Ellipse: the height counts only with the width.
    o.ellipseHeightFixed = true;
    o.ellipseHeight = 6;
    expectNear(applyEllipseFixedSize(o, {0, 0}, {7, 8}), {7, 8}, "height alone");
    o.ellipseWidthFixed = true;
    o.ellipseWidth = 10;
    expectNear(applyEllipseFixedSize(o, {0, 0}, {7, 8}), {5, 3}, "both");
    o.ellipseHeightFixed = false;
    expectNear(applyEllipseFixedSize(o, {0, 0}, {-7, 8}), {5, 5}, "width alone: a circle");
}
