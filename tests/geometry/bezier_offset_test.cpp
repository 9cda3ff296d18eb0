// Invariants under test: de Casteljau's halves trace the curve they came
// from; the parallel curve's ends lie the distance away square to the
// curve's ends, on the side the distance's sign names, and a straight
// curve moves as a whole; implicit lines cross
// where they should and parallel or degenerate ones do not; the chain of
// parallel cubics stays within its tolerance of the true parallel curve,
// measured here by dense walks rather than the chain's own measure.
#include "geometry/bezier_offset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const TCubicPoints kCurve{TPointF(0, 0), TPointF(10, 20), TPointF(30, -10), TPointF(40, 5)};

double gap(TPointF a, TPointF b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

}  // namespace

TEST(BezierSplit, BothHalvesTraceTheCurve) {
    for (double t : {0.3, 0.9}) {
        const auto halves = splitCubicAt(kCurve, t);
        EXPECT_EQ(halves[0][0], kCurve[0]);
        EXPECT_EQ(halves[1][3], kCurve[3]);
        EXPECT_EQ(halves[0][3], halves[1][0]);
        for (int k = 0; k <= 100; ++k) {
            const double s = k / 100.0;
            EXPECT_LT(gap(bezierPointAt(halves[0], s), bezierPointAt(kCurve, t * s)), 1e-4) << t << " " << s;
            EXPECT_LT(gap(bezierPointAt(halves[1], s), bezierPointAt(kCurve, t + (1 - t) * s)), 1e-4)
                << t << " " << s;
        }
    }
}

TEST(BezierOffset, EndsLieTheDistanceAwaySquareToTheEnds) {
    for (double d : {3.0, -3.0}) {
        const TCubicPoints q = calcOffsetControlPoints(kCurve, d);
        EXPECT_NEAR(gap(q[0], kCurve[0]), std::fabs(d), 1e-4);
        EXPECT_NEAR(gap(q[3], kCurve[3]), std::fabs(d), 1e-4);
        // ν turns the direction by -90 degrees: the side of (t.y, -t.x).
        const TPointF t0 = bezierTangent(kCurve, 0.0);
        const TPointF w0 = q[0] - kCurve[0];
        EXPECT_NEAR(w0.x * t0.x + w0.y * t0.y, 0.0, 1e-3);
        EXPECT_GT((w0.x * t0.y - w0.y * t0.x) * d, 0.0);
    }
    // A straight curve, slanted, moves as a whole: every point by d·ν.
    const TCubicPoints straight{TPointF(0, 0), TPointF(3, 4), TPointF(6, 8), TPointF(9, 12)};
    const TCubicPoints q = calcOffsetControlPoints(straight, 5.0);
    for (int k = 0; k < 4; ++k)
        EXPECT_LT(gap(q[std::size_t(k)], straight[std::size_t(k)] + TPointF(4, -3)), 1e-4) << k;
}

TEST(BezierOffset, ControlPointsOnTheEndsStillGiveAFiniteCurve) {
    const TCubicPoints pinched{TPointF(0, 0), TPointF(0, 0), TPointF(10, 10), TPointF(10, 10)};
    const TCubicPoints q = calcOffsetControlPoints(pinched, 2.0);
    for (TPointF p : q)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_NEAR(gap(q[0], pinched[0]), 2.0, 1e-4);
    EXPECT_EQ(offsetNormal({0, 0}, 2.0), TPointF(2, 0));
    EXPECT_EQ(offsetNormal({0, 5}, 2.0), TPointF(2, 0));
}

TEST(ImplicitLines, CrossWhereTheyMeet) {
    struct Case {
        const char* name;
        TPointF a1, a2, b1, b2;
        std::optional<TPointF> crossing;
    };
    const Case cases[] = {
        {"vertical and horizontal", {3, -5}, {3, 5}, {0, 2}, {10, 2}, TPointF(3, 2)},
        {"slanted", {0, 0}, {10, 10}, {0, 10}, {10, 0}, TPointF(5, 5)},
        {"steep", {1, 0}, {1.0001f, 1000}, {0, 0}, {10, 0}, TPointF(1, 0)},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, std::nullopt},
        {"both vertical", {0, 0}, {0, 5}, {2, 0}, {2, 5}, std::nullopt},
        {"a point, no line", {4, 4}, {4, 4}, {0, 0}, {10, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TPointF> x = lineThrough(c.a1, c.a2).intersectWith(lineThrough(c.b1, c.b2));
        ASSERT_EQ(x.has_value(), c.crossing.has_value()) << c.name;
        if (x) {
            EXPECT_LT(gap(*x, *c.crossing), 1e-4) << c.name;
        }
    }
    // Moving by d moves the line d along its normal ν(q − p).
    const TLine moved = lineThrough({0, 0}, {10, 0}).movedBy(3);
    const std::optional<TPointF> x = moved.intersectWith(lineThrough({5, -10}, {5, 10}));
    ASSERT_TRUE(x);
    EXPECT_LT(gap(*x, {5, -3}), 1e-5);
}

namespace {

// The largest gap, both ways, between the true parallel curve of z at
// signed distance d (200 samples) and the chain: each true point's distance
// to the chain, and each chain point's distance to z less |d|.
double chainError(const TCubicPoints& z, double d, const std::vector<TCubicPoints>& chain) {
    constexpr int kSamples = 200, kWalk = 400;
    // A walk, then a ternary search about its best point: a walk alone is
    // off by up to half its step for a point on the curve.
    auto nearest = [](const std::vector<TCubicPoints>& curves, TPointF p) {
        double best = 1e300;
        for (const TCubicPoints& c : curves) {
            auto gapAt = [&](double t) { return gap(bezierPointAt(c, std::clamp(t, 0.0, 1.0)), p); };
            int bestK = 0;
            for (int k = 0; k <= kWalk; ++k)
                if (gapAt(double(k) / kWalk) < gapAt(double(bestK) / kWalk))
                    bestK = k;
            double lo = double(bestK - 1) / kWalk, hi = double(bestK + 1) / kWalk;
            for (int step = 0; step < 60; ++step) {
                const double a = lo + (hi - lo) / 3.0, b = hi - (hi - lo) / 3.0;
                (gapAt(a) < gapAt(b) ? hi : lo) = gapAt(a) < gapAt(b) ? b : a;
            }
            best = std::min({best, gapAt(lo), gapAt(double(bestK) / kWalk)});
        }
        return best;
    };
    double error = 0.0;
    for (int k = 0; k <= kSamples; ++k) {
        const double t = double(k) / kSamples;
        const TPointF v = bezierTangent(z, t);
        const double length = std::hypot(double(v.x), double(v.y));
        const TPointF b = bezierPointAt(z, t);
        const TPointF truePoint(float(b.x + d * v.y / length), float(b.y - d * v.x / length));
        error = std::max(error, nearest(chain, truePoint));
    }
    const int perPiece = kSamples / int(chain.size()) + 1;
    for (const TCubicPoints& piece : chain)
        for (int k = 0; k <= perPiece; ++k)
            error = std::max(error, std::fabs(nearest({z}, bezierPointAt(piece, double(k) / perPiece)) - std::fabs(d)));
    return error;
}

}  // namespace

TEST(BezierOffsetChain, StaysWithinTheToleranceOfTheTrueParallelCurve) {
    struct Case {
        const char* name;
        TCubicPoints curve;
        double distance;
    };
    const Case cases[] = {
        {"40 mm arch, 3 mm outward", {TPointF(0, 0), TPointF(10, 20), TPointF(30, 20), TPointF(40, 0)}, 3.0},
        {"40 mm arch, 3 mm inward", {TPointF(0, 0), TPointF(10, 20), TPointF(30, 20), TPointF(40, 0)}, -3.0},
        {"S-curve", kCurve, 3.0},
        {"S-curve, other side", kCurve, -3.0},
        {"long flat curve", {TPointF(0, 0), TPointF(100, 10), TPointF(200, -10), TPointF(300, 0)}, 1.5},
        {"quarter round", {TPointF(10, 0), TPointF(10, 5.523f), TPointF(5.523f, 10), TPointF(0, 10)}, 2.0},
    };
    for (const Case& c : cases) {
        const std::vector<TCubicPoints> chain = offsetCubicPieces(c.curve, c.distance, 0.005);
        ASSERT_FALSE(chain.empty()) << c.name;
        EXPECT_LT(chain.size(), 64u) << c.name;
        EXPECT_LE(chainError(c.curve, c.distance, chain), 0.01) << c.name;
        EXPECT_EQ(chain.front()[0], calcOffsetControlPoints(c.curve, c.distance)[0]) << c.name;
        for (std::size_t k = 1; k < chain.size(); ++k)
            EXPECT_EQ(chain[k][0], chain[k - 1][3]) << c.name << " joint " << k;
        EXPECT_LT(gap(chain.back()[3], calcOffsetControlPoints(c.curve, c.distance)[3]), 1e-4) << c.name;
    }
    // One cubic, as before, is far off: the fault the chain mends.
    const TCubicPoints arch{TPointF(0, 0), TPointF(10, 20), TPointF(30, 20), TPointF(40, 0)};
    EXPECT_GT(chainError(arch, 3.0, {calcOffsetControlPoints(arch, 3.0)}), 0.1);
}

TEST(BezierOffsetChain, ABendTighterThanTheDistanceGivesABoundedFiniteChain) {
    // Bends whose radius is below the distance: the parallel curve folds
    // into a cusp; a cusp on the curve itself; a curve folded back on itself.
    const TCubicPoints cases[] = {
        {TPointF(0, 0), TPointF(10, 10), TPointF(10, 10), TPointF(0, 1)},
        {TPointF(0, 0), TPointF(10, 10), TPointF(0, 10), TPointF(10, 0)},
        {TPointF(0, 0), TPointF(20, 0), TPointF(-10, 0), TPointF(10, 0)},
        {TPointF(0, 0), TPointF(0, 0), TPointF(0, 0), TPointF(0.001f, 0)},
    };
    for (const TCubicPoints& curve : cases)
        for (double d : {5.0, -5.0}) {
            const std::vector<TCubicPoints> chain = offsetCubicPieces(curve, d, 0.005);
            EXPECT_GE(chain.size(), 1u);
            EXPECT_LE(chain.size(), 128u);
            for (const TCubicPoints& piece : chain)
                for (TPointF p : piece)
                    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        }
}
