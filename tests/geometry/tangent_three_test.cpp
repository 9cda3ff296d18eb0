#include "geometry/tangent_solvers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace tangent;

namespace {

TGeomPrimitive line(float x1, float y1, float x2, float y2) { return TGeomPrimitive::fromLine({{x1, y1}, {x2, y2}}); }
TGeomPrimitive circle(float x, float y, double r) { return TGeomPrimitive::fromCircle({{x, y}, r}); }

// The triangle of the first three lines, the right angle at the origin.
const TGeomPrimitive kBase = line(0, 0, 4, 0);
const TGeomPrimitive kHypotenuse = line(4, 0, 0, 3);
const TGeomPrimitive kUpright = line(0, 3, 0, 0);

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void expectTouchesAll(const TGeomTangentCircleSolution& s, const TGeomPrimitive& p1, const TGeomPrimitive& p2,
                      const TGeomPrimitive& p3, const std::string& where) {
    const double x = s.circle.center.x, y = s.circle.center.y, r = s.circle.radius;
    EXPECT_NEAR(primitiveResidual(x, y, r, p1, s.sign1), 0.0, 1e-4) << where;
    EXPECT_NEAR(primitiveResidual(x, y, r, p2, s.sign2), 0.0, 1e-4) << where;
    EXPECT_NEAR(primitiveResidual(x, y, r, p3, s.sign3), 0.0, 1e-4) << where;
}

bool isFiniteCircle(const TGeomCircle& c) {
    return std::isfinite(c.center.x) && std::isfinite(c.center.y) && std::isfinite(c.radius) && c.radius > 1e-9;
}

}  // namespace

// ---- Supporting routines ----------------------------------------------------

TEST(Tangent3Linear, SolvesRegularSystemsAndRefusesSingularOrNaN) {
    const auto x = solveLinear3({{{0, 2, 0}, {1, 0, 0}, {0, 0, 4}}}, {4, 1, 8}, 1e-12);
    ASSERT_TRUE(x);
    EXPECT_NEAR((*x)[0], 1.0, 1e-12);
    EXPECT_NEAR((*x)[1], 2.0, 1e-12);
    EXPECT_NEAR((*x)[2], 2.0, 1e-12);
    EXPECT_FALSE(solveLinear3({{{1, 2, 3}, {1, 2, 3}, {0, 0, 1}}}, {1, 2, 3}, 1e-12));
    // A pivot of 1e-13 is below this unit's bound though above zero.
    EXPECT_FALSE(solveLinear3({{{1, 0, 0}, {0, 1e-13, 0}, {0, 0, 1}}}, {1, 1, 1}, 1e-12));
    EXPECT_FALSE(solveLinear3({{{std::nan(""), 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1, 1, 1}, 1e-12));
}

TEST(Tangent3Residual, MeasuresFromTheRightSideAndStaysFiniteAtTheCentre) {
    const TGeomPrimitive c = circle(0, 0, 5);
    EXPECT_DOUBLE_EQ(primitiveResidual(8, 0, 3, c, 1), 0.0);   // outside, touching
    EXPECT_DOUBLE_EQ(primitiveResidual(2, 0, 3, c, -1), 0.0);  // inside, touching
    EXPECT_DOUBLE_EQ(primitiveResidual(0, 0, 3, c, 1), -8.0);  // centre on the centre: no division
    EXPECT_DOUBLE_EQ(primitiveResidual(1, 2, 2, kBase, 1), 0.0);
    EXPECT_DOUBLE_EQ(primitiveResidual(1, -2, 2, kBase, -1), 0.0);
    EXPECT_EQ(threeResidualObjective(1, 1, 0, kBase, kHypotenuse, kUpright, 1, 1, 1), 1e100);
    EXPECT_EQ(primitiveAnchor(line(-5, 2, 5, 2)), TPointF(0, 2));
}

TEST(Tangent3Unique, DropsNearDuplicatesNonFiniteCirclesAndThe65th) {
    TGeomTangentCircleSolution3Array list;
    EXPECT_TRUE(addUniqueSolution({true, {{0, 0}, 1.0}, 1, 1, 1}, list));
    EXPECT_FALSE(addUniqueSolution({true, {{0.005f, 0}, 1.005}, 1, 1, 1}, list));
    EXPECT_FALSE(addUniqueSolution({true, {{kNaN, 0}, 1.0}, 1, 1, 1}, list));
    EXPECT_FALSE(addUniqueSolution({true, {{50, 0}, std::numeric_limits<double>::infinity()}, 1, 1, 1}, list));
    for (int i = 1; i < 64; ++i)
        EXPECT_TRUE(addUniqueSolution({true, {{float(i), 0}, 1.0}, 1, 1, 1}, list)) << i;
    EXPECT_EQ(list.count, 64);
    EXPECT_FALSE(addUniqueSolution({true, {{100, 0}, 1.0}, 1, 1, 1}, list));
    EXPECT_EQ(list.count, 64);

    TGeomTangentCircleSolutionArray two;
    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE(addUniqueSolution({true, {{float(i), 0}, 1.0}, 1, 1}, two));
    EXPECT_FALSE(addUniqueSolution({true, {{100, 0}, 1.0}, 1, 1}, two));
}

// ---- Three primitives -------------------------------------------------------

TEST(Tangent3ThreeLines, TriangleGivesItsFourCirclesInSignOrder) {
    const auto list = solveThreePrimitiveTangentCircles(kBase, kHypotenuse, kUpright);
    struct Expected {
        float x, y;
        double r;
        int s1, s2, s3;
    };
    const Expected expected[] = {{3, -3, 3, -1, 1, 1}, {6, 6, 6, 1, -1, 1}, {-2, 2, 2, 1, 1, -1}, {1, 1, 1, 1, 1, 1}};
    ASSERT_EQ(list.count, 4);
    for (int i = 0; i < 4; ++i) {
        const auto& s = list[i];
        const auto& e = expected[i];
        const std::string where = "circle " + std::to_string(i);
        EXPECT_NEAR(s.circle.center.x, e.x, 1e-4) << where;
        EXPECT_NEAR(s.circle.center.y, e.y, 1e-4) << where;
        EXPECT_NEAR(s.circle.radius, e.r, 1e-4) << where;
        EXPECT_EQ((std::vector{s.sign1, s.sign2, s.sign3}), (std::vector{e.s1, e.s2, e.s3})) << where;
    }
}

// Circles worked out by hand from (x − xi)² + (y − yi)² = (r ± Ri)²: the
// solver must list each of them to 1e-4 mm and nothing else.
struct TAnalyticCircle {
    double x, y, r;
};

void expectTheCircles(const TGeomTangentCircleSolution3Array& list, const std::vector<TAnalyticCircle>& expected,
                      double largestExpected, const std::string& where) {
    for (const TAnalyticCircle& e : expected) {
        if (e.r > largestExpected)
            continue;
        const bool found = std::any_of(list.begin(), list.end(), [&](const TGeomTangentCircleSolution& s) {
            return std::abs(s.circle.center.x - e.x) < 1e-4 && std::abs(s.circle.center.y - e.y) < 1e-4 &&
                   std::abs(s.circle.radius - e.r) < 1e-4;
        });
        EXPECT_TRUE(found) << where << ": (" << e.x << ", " << e.y << ") r " << e.r;
    }
    for (const TGeomTangentCircleSolution& s : list) {
        // Single precision places a centre some metres away only roughly.
        const double tol = 1e-3 + 1e-5 * s.circle.radius;
        const bool known = std::any_of(expected.begin(), expected.end(), [&](const TAnalyticCircle& e) {
            return std::abs(s.circle.center.x - e.x) < tol && std::abs(s.circle.center.y - e.y) < tol &&
                   std::abs(s.circle.radius - e.r) < tol;
        });
        EXPECT_TRUE(known) << where << ": listed (" << s.circle.center.x << ", " << s.circle.center.y << ") r "
                           << s.circle.radius;
    }
}

TEST(Tangent3ThreeCircles, AllEightCirclesTouchingThreeCirclesApart) {
    struct Case {
        const char* name;
        TGeomPrimitive p1, p2, p3;
        std::vector<TAnalyticCircle> circles;
    };
    const std::vector<Case> cases{
        // Three Ø10 circles on a 20 mm triangle: the inner and the outer
        // circle, and three each holding one or two of them.
        {"equilateral",
         circle(0, 0, 5),
         circle(20, 0, 5),
         circle(10, 17.3205f, 5),
         {{10.0000, 5.7735, 6.5470},
          {10.0000, 11.8301, 10.4904},
          {15.2452, 2.7452, 10.4904},
          {4.7548, 2.7452, 10.4904},
          {2.2548, 10.2452, 15.4904},
          {17.7452, 10.2452, 15.4904},
          {10.0000, -3.1699, 15.4904},
          {10.0000, 5.7735, 16.5470}}},
        {"unequal",
         circle(0, 0, 3),
         circle(20, 0, 5),
         circle(6, 15, 4),
         {{8.9049, 4.4413, 6.9510},
          {5.9229, 1.8076, 9.1926},
          {8.6060, 9.6627, 9.9395},
          {14.1013, 2.0759, 11.2533},
          {4.8870, 7.2974, 11.7826},
          {11.0347, -2.6423, 14.3466},
          {11.1206, 5.0322, 15.2062},
          {15.6996, 9.3030, 15.2489}}},
        {"wide",
         circle(0, 0, 2),
         circle(40, 0, 6),
         circle(25, 20, 3),
         {{17.9877, 2.2092, 16.1229},
          {17.8621, 7.5173, 17.3794},
          {15.9948, 1.0000, 18.0260},
          {15.7696, 6.7455, 19.1518},
          {24.0052, 1.0000, 22.0260},
          {24.1752, -5.8628, 22.8759},
          {22.0016, -0.8012, 24.0162},
          {22.1821, -8.6829, 25.8209}}},
    };
    for (const Case& c : cases) {
        const auto list = solveThreePrimitiveTangentCircles(c.p1, c.p2, c.p3);
        EXPECT_EQ(list.count, 8) << c.name;
        expectTheCircles(list, c.circles, 1e9, c.name);
        for (int i = 0; i < list.count; ++i)
            expectTouchesAll(list[i], c.p1, c.p2, c.p3, std::string(c.name) + " " + std::to_string(i));
    }
}

TEST(Tangent3ThreeMixed, CirclesTouchingTwoCirclesAndALine) {
    // Each listed circle touches all three where the resolved touch points
    // say: on the line, and r from the centre on each primitive circle.
    struct Case {
        const char* name;
        TGeomPrimitive p1, p2, p3;
        std::vector<TAnalyticCircle> circles;  // every one, of any size
    };
    const std::vector<Case> cases{
        {"twoCirclesOverALine",
         circle(0, 5, 5),
         circle(20, 6, 4),
         line(-10, -1, 30, -1),
         {{10.5500, 4.5592, 5.5592},
          {14.6548, 9.2619, 10.2619},
          {3.9330, 12.2341, 13.2341},
          {7.3205, 31.2949, 32.2949},
          {-7.9330, 35.9659, 36.9659},
          {40.3452, 73.4881, 74.4881},
          {-27.3205, 377.7051, 378.7051}}},
        {"unequalOverALine",
         circle(0, 8, 3),
         circle(15, 12, 6),
         line(-10, 0, 30, 0),
         {{7.0467, 4.7571, 4.7571},
          {3.4615, 6.6982, 6.6982},
          {12.4476, 9.5429, 9.5429},
          {8.4266, 12.6008, 12.6008},
          {-15.0000, 28.0000, 28.0000},
          {53.5524, 132.8571, 132.8571},
          {-54.1896, 135.9776, 135.9776},
          {-158.4266, 2515.3992, 2515.3992}}},
        {"tiltedLine",
         circle(0, 0, 3),
         circle(12, 2, 2),
         line(-10, 10, 30, 14),
         {{5.8084, 6.1178, 5.4359},
          {8.3486, 5.0461, 6.7551},
          {2.6217, 3.6945, 7.5302},
          {5.1984, 2.6438, 8.8320},
          {57.4456, -75.9177, 92.2024},
          {-34.0653, -150.4125, 157.2218},
          {298.8683, -1158.3282, 1193.2636},
          {4718.5019, -56744.3647, 56943.2071}}},
    };
    for (const Case& c : cases) {
        const auto list = solveThreePrimitiveTangentCircles(c.p1, c.p2, c.p3);
        // Those of a size the figure shows are all there; the far larger
        // ones lie beyond the search and need not be.
        expectTheCircles(list, c.circles, 30.0, c.name);
        for (int i = 0; i < list.count; ++i) {
            const std::string where = std::string(c.name) + " " + std::to_string(i);
            const TGeomResolvedTangentCircle r = resolveTangentCircle3(list[i], c.p1, c.p2, c.p3);
            ASSERT_TRUE(r.valid) << where;
            const TPointF centre = r.circle.center;
            const double tol = 1e-4 * std::max(1.0, r.circle.radius / 10.0);
            for (TPointF t : {r.tangentPoint1, r.tangentPoint2, r.tangentPoint3})
                EXPECT_NEAR(pointDistance(centre, t), r.circle.radius, tol) << where;
            EXPECT_NEAR(pointDistance(c.p1.circle.center, r.tangentPoint1), c.p1.circle.radius, tol) << where;
            EXPECT_NEAR(pointDistance(c.p2.circle.center, r.tangentPoint2), c.p2.circle.radius, tol) << where;
            EXPECT_NEAR(c.p3.line.toLineEq().distanceToPoint(r.tangentPoint3), 0.0, tol) << where;
        }
    }
    // Two concentric circles and a line: the circles in the ring between
    // them, and those holding the inner one.
    const TGeomPrimitive inner = circle(0, 0, 4), outer = circle(0, 0, 10), across = line(-20, 7, 20, 7);
    const auto ring = solveThreePrimitiveTangentCircles(inner, outer, across);
    EXPECT_GT(ring.count, 0);
    for (int i = 0; i < ring.count; ++i)
        expectTouchesAll(ring[i], inner, outer, across, "ring " + std::to_string(i));
}

TEST(Tangent3ThreeBadInput, NoCandidateAndNothingNonFinite) {
    struct Case {
        const char* name;
        TGeomPrimitive p1, p2, p3;
    };
    const std::vector<Case> cases{
        {"parallelLines", line(0, 0, 10, 0), line(0, 5, 10, 5), line(0, 9, 10, 9)},
        {"coincidentLines", kBase, line(8, 0, 12, 0), kUpright},
        {"zeroLengthLine", kBase, line(2, 2, 2, 2), kUpright},
        {"coincidentCircles", circle(0, 0, 5), circle(0, 0, 5), circle(20, 0, 5)},
        {"threeConcentricCircles", circle(0, 0, 2), circle(0, 0, 5), circle(0, 0, 9)},
        {"zeroRadius", circle(0, 0, 0), circle(20, 0, 5), circle(10, 17, 5)},
        {"nanLine", kBase, line(kNaN, 0, 0, 3), kUpright},
        {"nanCircle", circle(0, 0, 5), circle(20, kNaN, 5), circle(10, 17, 5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(solveThreePrimitiveTangentCircles(c.p1, c.p2, c.p3).count, 0) << c.name;
}

TEST(Tangent3Seeds, ThreePrimitiveListHolds79PointsOr82ForThreeCircles) {
    const auto lines = threePrimitiveSeeds(kBase, kHypotenuse, kUpright);
    EXPECT_EQ(lines.size(), 79u);
    EXPECT_EQ(threePrimitiveSeeds(circle(0, 0, 1), circle(9, 0, 1), kBase).size(), 79u);
    const auto circles = threePrimitiveSeeds(circle(0, 0, 1), circle(30, 0, 1), circle(0, 30, 1));
    ASSERT_EQ(circles.size(), 82u);
    // G, the anchors, then their midpoints twice over for three circles.
    EXPECT_EQ(circles[0], TPointF(10, 10));
    EXPECT_EQ(circles[2], TPointF(30, 0));
    EXPECT_EQ(circles[4], circles[7]);
    EXPECT_EQ(circles[6], circles[9]);
    // The rings start at angle 0: perimeter 30 + 30 + 42.43 times 0.08 from G.
    const double q = 60.0 + std::sqrt(1800.0);
    EXPECT_NEAR(circles[10].x, 10 + q * 0.08, 1e-4);
    EXPECT_NEAR(circles[10].y, 10, 1e-4);
}

// ---- Resolving --------------------------------------------------------------

TEST(Tangent3Resolve, TouchPointsOfTheInscribedCircle) {
    const auto r = resolveTangentCircle3({true, {{1, 1}, 1.0}, 1, 1, 1}, kBase, kHypotenuse, kUpright);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.tangentPoint1, TPointF(1, 0));
    EXPECT_NEAR(r.tangentPoint2.x, 1.6f, 1e-6);
    EXPECT_NEAR(r.tangentPoint2.y, 1.8f, 1e-6);
    EXPECT_EQ(r.tangentPoint3, TPointF(0, 1));
    // A circle inside a primitive circle touches it on the far side from the
    // primitive's centre, one around it on the far side from its own.
    EXPECT_EQ(tangentPointOnPrimitive({2, 0}, 3, circle(0, 0, 5), -1), TPointF(5, 0));
    EXPECT_EQ(tangentPointOnPrimitive({8, 0}, 3, circle(0, 0, 5), 1), TPointF(5, 0));
    EXPECT_EQ(tangentPointOnPrimitive({2, 0}, 7, circle(0, 0, 5), -1), TPointF(-5, 0));
    EXPECT_FALSE(resolveTangentCircle3({}, kBase, kHypotenuse, kUpright).valid);
}
