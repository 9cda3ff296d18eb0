// Invariants under test: a curve's box reaches its extreme points exactly,
// wherever they lie between its ends, and no further (never to its control
// points); degenerate curves and arcs give the box of what they still draw.
#include "geometry/curve_bounds.h"
#include "geometry/path_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

void expectBox(const TRectF& actual, const TRectF& expected, double eps, const std::string& name) {
    EXPECT_NEAR(actual.left, expected.left, eps) << name;
    EXPECT_NEAR(actual.top, expected.top, eps) << name;
    EXPECT_NEAR(actual.right, expected.right, eps) << name;
    EXPECT_NEAR(actual.bottom, expected.bottom, eps) << name;
}

// The box of a million points along the cubic: what the extremes must match.
TRectF sampledCubic(TPointF p0, TPointF p1, TPointF p2, TPointF p3) {
    double l = HUGE_VAL, t = HUGE_VAL, r = -HUGE_VAL, b = -HUGE_VAL;
    constexpr int kSamples = 1'000'000;
    for (int i = 0; i <= kSamples; ++i) {
        const double s = double(i) / kSamples, u = 1.0 - s;
        const double x = u * u * u * p0.x + 3 * u * u * s * p1.x + 3 * u * s * s * p2.x + s * s * s * p3.x;
        const double y = u * u * u * p0.y + 3 * u * u * s * p1.y + 3 * u * s * s * p2.y + s * s * s * p3.y;
        l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    }
    return TRectF(float(l), float(t), float(r), float(b));
}

}  // namespace

TEST(CurveBounds, CubicsReachTheirExtremesAndNotTheirControlPoints) {
    struct Case {
        const char* name;
        TPointF p0, p1, p2, p3;
        TRectF expected;  // analytic where it is simple; else checked against sampling only
        bool analytic;
    };
    const Case cases[] = {
        {"a bulge whose top is halfway", {0, 0}, {0, 4}, {10, 4}, {10, 0}, {0, 0, 10, 3}, true},
        {"a straight cubic whose controls overshoot both ends", {0, 0}, {15, 0}, {-5, 0}, {10, 0}, {}, false},
        {"an S that turns back in x twice", {0, 0}, {12, 3}, {-2, 6}, {10, 9}, {}, false},
        {"a lopsided hump nearer one end", {0, 0}, {1, -9}, {9, 2}, {10, 0}, {}, false},
        // y = t³: the derivative's one root is at the start, no extreme inside.
        {"a tangent that only touches level", {0, 0}, {1, 0}, {2, 0}, {3, 1}, {0, 0, 3, 1}, true},
        {"all four points one point", {5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5, 5, 5}, true},
        {"ends together, controls apart", {2, 2}, {6, 2}, {6, 6}, {2, 2}, {}, false},
        // Far from the origin a small bulge still counts (single-precision
        // coordinates: the box is read to their resolution there).
        {"a small bulge far out", {1000, 1000}, {1000, 1000.04f}, {1000.1f, 1000.04f}, {1000.1f, 1000},
         {1000, 1000, 1000.1f, 1000.03f}, true},
    };
    for (const Case& c : cases) {
        const TRectF box = cubicBezierBounds(c.p0, c.p1, c.p2, c.p3);
        expectBox(box, sampledCubic(c.p0, c.p1, c.p2, c.p3), 1e-4, c.name);
        if (c.analytic)
            expectBox(box, c.expected, 1e-4, c.name);
        // The box is the curve's, so it never grows to a control point that lies outside it.
        const auto inside = [&box](TPointF p) { return box.contains(p); };
        if (!inside(c.p1) || !inside(c.p2))
            EXPECT_TRUE(box.width() < std::max({c.p0.x, c.p1.x, c.p2.x, c.p3.x}) - std::min({c.p0.x, c.p1.x, c.p2.x, c.p3.x})
                        || box.height() < std::max({c.p0.y, c.p1.y, c.p2.y, c.p3.y}) - std::min({c.p0.y, c.p1.y, c.p2.y, c.p3.y}))
                << c.name;
    }
}

TEST(CurveBounds, ArcsAndEllipsesReachTheAxesTheySweepPast) {
    const float k = float(10.0 / std::numbers::sqrt2);
    struct Case {
        const char* name;
        TPointF centre, radius;
        float start, sweep;
        TRectF expected;
    };
    const Case cases[] = {
        {"a quarter about the downward axis", {0, 0}, {10, 10}, 45, 90, {-k, k, k, 10}},
        {"a quarter swept backwards over the x axis", {0, 0}, {10, 10}, 45, -90, {k, -k, 10, k}},
        {"a quarter between two axes", {0, 0}, {10, 10}, 0, 90, {0, 0, 10, 10}},
        {"a whole ellipse", {20, 10}, {6, 3}, 30, 360, {14, 7, 26, 13}},
        {"a sweep beyond a turn is one turn", {20, 10}, {6, 3}, 30, 720, {14, 7, 26, 13}},
        {"a start many turns on", {0, 0}, {10, 10}, 3600 + 45, 90, {-k, k, k, 10}},
        {"a start turned back", {0, 0}, {10, 10}, -315, 90, {-k, k, k, 10}},
        {"no sweep: the start point", {0, 0}, {10, 10}, 90, 0, {0, 10, 0, 10}},
        {"no radius: the centre", {3, 4}, {0, 0}, 10, 200, {3, 4, 3, 4}},
        {"a sweep that is no number", {0, 0}, {10, 10}, 0, std::nanf(""), {10, 0, 10, 0}},
    };
    for (const Case& c : cases)
        expectBox(ellipseArcBounds(c.centre, c.radius, c.start, c.sweep), c.expected, 1e-4, c.name);
}

TEST(CurveBounds, PathsAreBoxedByWhatTheyDraw) {
    struct Case {
        const char* name;
        const char* path;
        std::optional<TRectF> expected;
    };
    const Case cases[] = {
        {"a quadratic read as its cubic", "M0,0 Q5,10 10,0", TRectF(0, 0, 10, 5)},
        {"a closed figure of lines and a curve", "M0,0 L10,0 C14,0 14,4 10,4 L0,4 Z", TRectF(0, 0, 13, 4)},
        {"moves that draw nothing are no part of it", "M100,100 M0,0 L10,0 M-50,-50", TRectF(0, 0, 10, 0)},
        {"a curve after a close starts at the figure's start", "M0,0 L10,0 L10,10 Z C0,-8 -4,-8 -4,0",
         TRectF(-4, -6, 10, 10)},
        {"a move alone", "M5,5", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TRectF> box = drawnBoundsOf(TPathData::fromText(QString::fromLatin1(c.path)));
        ASSERT_EQ(box.has_value(), c.expected.has_value()) << c.name;
        if (box)
            expectBox(*box, *c.expected, 1e-4, c.name);
    }
    // A small curve flattened into 0.3 mm chords is one chord that misses its
    // bulge; the curve's own box does not.
    TPathData cap = TPathData::fromText(QStringLiteral("M0,0 C0.3,0 0.3,0.4 0,0.4"));
    expectBox(*drawnBoundsOf(cap), TRectF(0, 0, 0.225f, 0.4f), 1e-5, "a small cap");
    cap.flatten(0.3f);
    EXPECT_LT(cap.bounds().right, 0.1f) << "the flattened cap falls short";
}
