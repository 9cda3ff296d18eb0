// Invariants under test: model points entered with the pointer sit on the
// 0.001 mm grid; zooming keeps the point under the pointer; no fit and no
// wheel step ever leaves a scale of zero, infinity or NaN.
#include "canvas/view_transform.h"

#include "model/shape_list.h"
#include "model/vek_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Checks the view's mapping, screen = model × scale + offset, in both directions and through the
// functions that change it. A test builds a view from a scale and an offset, runs a fit, a zoom or
// a wheel action on it and compares the resulting fields or mapped points with values worked out
// by hand. Views and drawings are made afresh inside the tests, so no state passes from one test
// to the next and their order does not matter. Expected numbers depend on a 5 mm margin around
// fitted shapes, a wheel range of 0.5 to 200 and a start scale of 10.
TViewTransform viewOf(float scale, TPointF offset) {
    TViewTransform v;
    v.FScale = {scale, scale};
    v.FOffset = offset;
    return v;
}

// The line goes onto the front layer of a new list, so this relies on a fresh TShapeList already
// having at least one layer.
TShapeList documentWithLine(TPointF a, TPointF b) {
    TShapeList doc;
    TVek_Path line(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, 1);
    line.drawLinePath(a, b);
    doc.add(line, doc.Layers().front());
    return doc;
}

TEST(ViewTransform, ScreenToRealRoundsToMicronsHalfToEven) {
    const TViewTransform v = viewOf(1.0f, {0, 0});
    EXPECT_FLOAT_EQ(v.screenToReal({12.34567f, -3.0004f}).x, 12.346f);
    EXPECT_FLOAT_EQ(v.screenToReal({12.34567f, -3.0004f}).y, -3.0f);
    // 0.0625 mm × 1000 = 62.5 exactly: the tie goes to the even 62.
    const TViewTransform q = viewOf(16.0f, {0, 0});
    // Scale 16 makes the tie real, because 1/16 is exact in binary. Rounding halves away from zero
    // would give 0.063 and fail here.
    EXPECT_FLOAT_EQ(q.screenToReal({1.0f, 0.0f}).x, 0.062f);
}

// Going to the screen and back may lose float precision, but the rounding in screenToReal has to
// absorb it. For the zoomed-in case x goes 31.001 × 137.2 − 4000.5 ≈ 252.84 and must return as
// 31.001.
TEST(ViewTransform, RoundTripKeepsMicronPoints) {
    struct Case {
        const char* name;
        float scale;
        TPointF offset;
        TPointF model;
    };
    const Case cases[] = {
        {"start view", 10.0f, {0, 0}, {12.345f, -7.5f}},
        {"zoomed in with offset", 137.2f, {-4000.5f, 250.25f}, {31.001f, 2.999f}},
        {"zoomed out", 0.5f, {300, 200}, {-1200.0f, 845.5f}},
    };
    for (const Case& c : cases) {
        const TViewTransform v = viewOf(c.scale, c.offset);
        const TPointF back = v.screenToReal(v.realToScreen(c.model));
        EXPECT_NEAR(back.x, c.model.x, 1e-3) << c.name;
        EXPECT_NEAR(back.y, c.model.y, 1e-3) << c.name;
        // Being near the model point is not enough: the result must itself lie on the grid, so
        // rounding it to thousandths again may not change it.
        EXPECT_FLOAT_EQ(std::round(back.x * 1000.0) / 1000.0, back.x) << c.name;
    }
}

// The right edge is (400 + 100) / 10 = 50 and the bottom (300 − 50) / 10 = 25. Dividing by the
// vertical scale of 20 would give a bottom of 12.5.
TEST(ViewTransform, VisibleRectDividesBothAxesByHorizontalScale) {
    TViewTransform v = viewOf(10.0f, {-100, 50});
    v.FScale.y = 20.0f;  // unequal only while printing
    const TRectF r = v.getVisibleWorldRect(QSizeF(400, 300));
    EXPECT_FLOAT_EQ(r.left, 10.0f);
    EXPECT_FLOAT_EQ(r.top, -5.0f);
    EXPECT_FLOAT_EQ(r.right, 50.0f);
    EXPECT_FLOAT_EQ(r.bottom, 25.0f);
}

TEST(ViewTransform, SnapTargetIsUnroundedUnlessCtrlHeld) {
    const TViewTransform v = viewOf(10.0f, {0, 0});
    const TPointF target{1.23456f, 2.0f};
    // Offers the target wherever the pointer is, so the outcomes below differ only by the Ctrl
    // flag.
    auto finder = [&](TPointF) { return std::optional<TPointF>(target); };
    EXPECT_EQ(screenToRealSnapped(v, {12.3f, 20.0f}, finder, false), target);
    EXPECT_EQ(screenToRealSnapped(v, {12.34567f, 20.0f}, finder, true), TPointF(1.235f, 2.0f));
    // With nothing to snap to, the rounded pointer position is used even without Ctrl: 12.34567 /
    // 10 = 1.234567, then 1.235.
    const auto none = [](TPointF) { return std::optional<TPointF>(); };
    EXPECT_EQ(screenToRealSnapped(v, {12.34567f, 20.0f}, none, false), TPointF(1.235f, 2.0f));
}

TEST(ViewTransform, ZoomKeepsThePointUnderThePointer) {
    struct Case {
        const char* name;
        float scale;
        TPointF offset;
        TPointF pointer;
        int delta;
    };
    const Case cases[] = {
        {"one notch in", 10.0f, {0, 0}, {640, 360}, 120},
        {"one notch out", 10.0f, {-35, 80}, {17, 903}, -120},
        {"in at the top bound", 200.0f, {-9000, -4000}, {333, 222}, 120},
        {"out at the bottom bound", 0.5f, {10, 10}, {1000, 10}, -120},
    };
    for (const Case& c : cases) {
        TViewTransform v = viewOf(c.scale, c.offset);
        // This point is rounded to 0.001 mm, so the pointers in the table are chosen to hit the
        // grid, such as (333 + 9000) / 200 = 46.665. Off the grid, an error of up to 0.0005 mm
        // would grow to 0.1 pixel at scale 200, ten times the tolerance below.
        const TPointF before = v.screenToReal(c.pointer);
        // At a bound the scale cannot move further, so the offset must be worked out from the
        // clamped scale. Using the unclamped factor would shift the drawing under the pointer.
        zoomAt(v, c.pointer, c.delta);
        const TPointF after = v.realToScreen(before);
        EXPECT_NEAR(after.x, c.pointer.x, 1e-2) << c.name;
        EXPECT_NEAR(after.y, c.pointer.y, 1e-2) << c.name;
        EXPECT_GE(v.FScale.x, TViewTransform::kWheelMinScale) << c.name;
        EXPECT_LE(v.FScale.x, TViewTransform::kWheelMaxScale) << c.name;
    }
}

TEST(ViewTransform, WheelClampsScaleAndNeverReachesZero) {
    TViewTransform v = viewOf(10.0f, {0, 0});
    zoomAt(v, {0, 0}, 120);
    // A notch of 120 multiplies the scale by 2^0.24, about 1.18, so 10 becomes about 11.81.
    EXPECT_NEAR(v.FScale.x, 10.0 * std::pow(2.0, 0.24), 1e-4);
    // Far more notches than needed: about 20 reach 0.5 from here, and about 37 lead from there up
    // to 200. The rest must leave the scale exactly on the bound.
    for (int i = 0; i < 200; ++i)
        zoomAt(v, {50, 50}, -120);
    EXPECT_EQ(v.FScale, TPointF(0.5f, 0.5f));
    for (int i = 0; i < 200; ++i)
        zoomAt(v, {50, 50}, 120);
    EXPECT_EQ(v.FScale, TPointF(200.0f, 200.0f));

    // A fit below the wheel's range: one notch either way lands on 0.5.
    for (int delta : {120, -120}) {
        // Unclamped, the notches would give about 0.35 and 0.25, both under the minimum, so even
        // zooming out enlarges this view.
        TViewTransform f = viewOf(0.3f, {0, 0});
        zoomAt(f, {10, 10}, delta);
        EXPECT_EQ(f.FScale, TPointF(0.5f, 0.5f)) << delta;
    }
    // A broken scale comes back inside the range instead of staying broken.
    for (float bad : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        TViewTransform b = viewOf(bad, {0, 0});
        zoomAt(b, {10, 10}, 120);
        // Comparisons with NaN are false, so this also fails if the scale is still NaN.
        EXPECT_TRUE(b.FScale.x >= 0.5f && b.FScale.x <= 200.0f) << bad;
        // Finding the model point under the pointer divides by the scale. A zero or NaN used there
        // would spoil the offset, and later zooms would carry it on.
        EXPECT_TRUE(std::isfinite(b.FOffset.x) && std::isfinite(b.FOffset.y)) << bad;
    }
}

// The line has no height, yet the margin gives its box 10 mm, so the vertical quotient is a finite
// 500 / 10 = 50 and the smaller horizontal one decides.
TEST(ViewTransform, FitAllOfOneLine) {
    // 100 mm line: grown box 110 × 10 mm; 1100 / 110 = 10 px/mm wins.
    const TShapeList doc = documentWithLine({0, 20}, {100, 20});
    TViewTransform v = viewOf(3.0f, {7, 7});
    ASSERT_TRUE(fitAll(v, doc, QSizeF(1100, 500)));
    EXPECT_EQ(v.FScale, TPointF(10.0f, 10.0f));
    EXPECT_EQ(v.FOffset, TPointF(50.0f, -150.0f));  // −(−5 × 10), −(15 × 10)
}

// Emptiness decides before the canvas does: an empty drawing succeeds even on a 0 × 0 canvas,
// while a filled one on a canvas without area is refused.
TEST(ViewTransform, FitNeverYieldsZeroOrInfiniteScale) {
    struct Case {
        const char* name;
        bool empty;
        QSizeF canvas;
        float expectScale;  // 0: view unchanged
    };
    const Case cases[] = {
        {"empty drawing goes to the start view", true, QSizeF(800, 600), 10.0f},
        {"empty drawing on a canvas without size", true, QSizeF(0, 0), 10.0f},
        {"canvas without width", false, QSizeF(0, 600), 0.0f},
        {"canvas without height", false, QSizeF(800, 0), 0.0f},
        {"negative canvas", false, QSizeF(-5, -5), 0.0f},
    };
    for (const Case& c : cases) {
        const TShapeList doc = c.empty ? TShapeList() : documentWithLine({0, 0}, {50, 50});
        TViewTransform v = viewOf(3.0f, {7, 8});
        const bool fitted = fitAll(v, doc, c.canvas);
        if (c.expectScale == 0.0f) {
            EXPECT_FALSE(fitted) << c.name;
            // Compares scale and offset together, so a refused fit that had already written one of
            // them would fail.
            EXPECT_EQ(v, viewOf(3.0f, {7, 8})) << c.name;
        } else {
            EXPECT_TRUE(fitted) << c.name;
            EXPECT_EQ(v.FScale, TPointF(c.expectScale, c.expectScale)) << c.name;
            EXPECT_EQ(v.FOffset, TPointF(0, 0)) << c.name;
        }
    }
    // A drawing vastly larger than the canvas still gets a usable scale.
    const TShapeList huge = documentWithLine({0, 0}, {1e9f, 1e9f});
    TViewTransform v;
    ASSERT_TRUE(fitAll(v, huge, QSizeF(10, 10)));
    EXPECT_GT(v.FScale.x, 0.0f);
    // The exact fit is about 10 / 1e9 = 1e-8. Cutting that down to a whole tenth would give zero;
    // the factor 1.001 leaves room for float error.
    EXPECT_LE(v.FScale.x, 1e-8f * 1.001f);
    EXPECT_TRUE(std::isfinite(v.FOffset.x));
}

// The smaller of the two quotients is cut down to a tenth. For "the height decides" the grown box
// is 110 × 180 mm: 1366 / 110 ≈ 12.4 and 768 / 180 ≈ 4.27, which gives 4.2.
TEST(ViewTransform, FitScaleIsTheLargestTenthAtWhichTheGrownBoxFits) {
    struct Case {
        const char* name;
        QSizeF canvas;
        TRectF shapes;  // the grown box is 5 mm larger on every side
        float expect;
    };
    const Case cases[] = {
        // Rounding to the nearest tenth would have taken the next step up.
        {"a hair below 3", QSizeF(1000, 600), TRectF(0, 0, 1000.0f / 2.99f - 10.0f, 50), 2.9f},
        {"just above 0.15: a third too large", QSizeF(1366, 768), TRectF(0, 0, 1366.0f / 0.151f - 10.0f, 50), 0.1f},
        {"the height decides", QSizeF(1366, 768), TRectF(0, 0, 100, 170), 4.2f},
        {"wide and flat", QSizeF(1366, 768), TRectF(20, 30, 770, 200), 1.7f},
        {"left of and above the origin", QSizeF(1000, 700), TRectF(-745, -345, -5, -5), 1.3f},
        // An exact fit on a step is that step, also where neither the
        // quotient nor the step is exact in float.
        {"exactly 1.4", QSizeF(1050, 600), TRectF(5, 5, 745, 45), 1.4f},
        {"exactly 0.7", QSizeF(1000, 700), TRectF(0, 0, 1000.0f / 0.7f - 10.0f, 50), 0.7f},
        {"exactly 0.3", QSizeF(1366, 768), TRectF(-100, 0, 1366.0f / 0.3f - 110.0f, 50), 0.3f},
        {"exactly 10", QSizeF(1100, 500), TRectF(0, 20, 100, 20), 10.0f},
        // Below the first step the exact fit.
        {"a twentieth", QSizeF(1000, 600), TRectF(0, 0, 19990, 50), 0.05f},
        {"tall below the first step", QSizeF(1366, 768), TRectF(0, -30000, 50, 1990), 0.024f},
    };
    for (const Case& c : cases) {
        TViewTransform v = viewOf(3.0f, {7, 8});
        ASSERT_TRUE(fitRect(v, c.shapes, c.canvas)) << c.name;
        const float scale = v.FScale.x;
        EXPECT_NEAR(scale, c.expect, 1e-6) << c.name;
        EXPECT_EQ(v.FScale.y, scale) << c.name;
        const TRectF grown(c.shapes.left - 5, c.shapes.top - 5, c.shapes.right + 5, c.shapes.bottom + 5);
        // Held as double so that the products below are not rounded to float, which could hide a
        // small overshoot.
        const double w = std::max(grown.width(), 10.0f), h = std::max(grown.height(), 10.0f);
        // The whole grown box fits, at most a hundredth of a pixel over.
        EXPECT_LE(w * scale, c.canvas.width() + 0.01) << c.name;
        EXPECT_LE(h * scale, c.canvas.height() + 0.01) << c.name;
        // And the next tenth would not.
        if (scale >= 0.1f) {
            // Rounding removes the float error of the scale, so 4.2 leads to 4.3. One axis
            // overflowing is enough: 4.3 × 180 = 774 exceeds 768.
            const double next = std::round(scale * 10.0 + 1.0) / 10.0;
            EXPECT_TRUE(w * next > c.canvas.width() || h * next > c.canvas.height()) << c.name;
        }
        // Its corner lies on the canvas's, on whole pixels; so it lies on the
        // canvas to within the half pixel of that rounding, and the drawing
        // inside its margin wholly on the canvas.
        EXPECT_EQ(v.FOffset, TPointF(std::nearbyint(-grown.left * scale), std::nearbyint(-grown.top * scale)))
            << c.name;
        // In the tall case the top offset 30005 × 0.024 = 720.12 becomes 720, which puts the box's
        // top at −0.12. The 0.51 allows half a pixel for this plus the 0.01 overshoot accepted
        // above.
        const TRectF shown = v.worldRectToScreen(grown);
        EXPECT_TRUE(shown.left >= -0.5f && shown.top >= -0.5f && shown.right <= c.canvas.width() + 0.51 &&
                    shown.bottom <= c.canvas.height() + 0.51)
            << c.name;
        // From scale 0.1 up the 5 mm margin is at least half a pixel wide and absorbs the rounding
        // of the offset. At 0.05 it is only a quarter pixel, so the drawing itself may stick out
        // slightly.
        if (scale >= 0.1f) {
            const TRectF drawing = v.worldRectToScreen(c.shapes);
            EXPECT_TRUE(drawing.left >= 0 && drawing.top >= 0 && drawing.right <= c.canvas.width() &&
                        drawing.bottom <= c.canvas.height())
                << c.name;
        }
    }
}

// Shift alone pans horizontally, but Alt added to it pans vertically, and with Ctrl as well the
// selection is scaled. The arc flag turns Alt's thickness change into the arc parameter, yet by
// itself leaves plain zoom.
TEST(ViewTransform, WheelTableFirstMatchingRowWins) {
    struct Case {
        bool shift, ctrl, alt, arc;
        TWheelAction expect;
    };
    const Case cases[] = {
        {true, true, true, true, TWheelAction::ScaleSelection},
        {false, true, true, false, TWheelAction::RotateSelection},
        {true, false, true, true, TWheelAction::PanVertical},
        {true, false, false, false, TWheelAction::PanHorizontal},
        {false, false, true, true, TWheelAction::ArcToolParameter},
        {false, false, true, false, TWheelAction::SelectionThickness},
        {false, false, false, true, TWheelAction::Zoom},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wheelActionFor(c.shift, c.ctrl, c.alt, c.arc), c.expect)
            << c.shift << c.ctrl << c.alt << c.arc;
}

// −121 / 2 is cut to −60, not −61, which is why the last horizontal step returns x from 60 to
// exactly 0. The vertical pan runs against the sign of the delta, so −121 moves y to +60.
TEST(ViewTransform, WheelPansByHalfTheDeltaTruncated) {
    TViewTransform v;
    EXPECT_TRUE(applyWheelToView(v, TWheelAction::PanHorizontal, 120, {}));
    EXPECT_TRUE(applyWheelToView(v, TWheelAction::PanVertical, -121, {}));
    EXPECT_EQ(v.FOffset, TPointF(60.0f, 60.0f));
    EXPECT_TRUE(applyWheelToView(v, TWheelAction::PanHorizontal, -121, {}));
    EXPECT_EQ(v.FOffset.x, 0.0f);
    // False tells the caller that the action does not concern the view.
    EXPECT_FALSE(applyWheelToView(v, TWheelAction::RotateSelection, 120, {}));
    EXPECT_EQ(v.FScale, TPointF(10.0f, 10.0f));
}

}  // namespace
