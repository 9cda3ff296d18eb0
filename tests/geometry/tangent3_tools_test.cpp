#include "geometry/tangent3_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace tangent3;

namespace {

TGeomPrimitive line(float x1, float y1, float x2, float y2) { return TGeomPrimitive::fromLine({{x1, y1}, {x2, y2}}); }
TGeomPrimitive circle(float x, float y, double r) { return TGeomPrimitive::fromCircle({{x, y}, r}); }

// The triangle of the first three lines, the right angle at the origin.
const TGeomPrimitive kBase = line(0, 0, 4, 0);
const TGeomPrimitive kHypotenuse = line(4, 0, 0, 3);
const TGeomPrimitive kUpright = line(0, 3, 0, 0);

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void expectTouchesAll(const TGeomTangentCircleSolution3& s, const TGeomPrimitive& p1, const TGeomPrimitive& p2,
                      const TGeomPrimitive& p3, const std::string& where) {
    const double x = s.circle.center.x, y = s.circle.center.y, r = s.circle.radius;
    EXPECT_NEAR(primitiveResidual3(x, y, r, p1, s.sign1), 0.0, 1e-4) << where;
    EXPECT_NEAR(primitiveResidual3(x, y, r, p2, s.sign2), 0.0, 1e-4) << where;
    EXPECT_NEAR(primitiveResidual3(x, y, r, p3, s.sign3), 0.0, 1e-4) << where;
}

bool isFiniteCircle(const TGeomCircle& c) {
    return std::isfinite(c.center.x) && std::isfinite(c.center.y) && std::isfinite(c.radius) && c.radius > 1e-9;
}

}  // namespace

// ---- Supporting routines ----------------------------------------------------

TEST(Tangent3Angles, NormaliseIntoOneTurnAndDiffIntoHalfTurns) {
    struct Case {
        const char* name;
        double a;
        double b;
        double normalized;  // of a
        double diff;        // angleDiffDeg(a, b)
    };
    const std::vector<Case> cases{
        {"negative", -30, 10, 330, 40},
        {"twoTurns", 720, 90, 0, 90},
        {"acrossZero", 350, 10, 350, 20},
        {"acrossZeroBack", 10, 350, 10, -20},
        {"halfTurnIsPositive", 190, 10, 190, 180},
        {"halfTurnOtherWay", 10, 190, 10, 180},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(normalizeDeg(c.a), c.normalized, 1e-9) << c.name;
        EXPECT_NEAR(angleDiffDeg(c.a, c.b), c.diff, 1e-9) << c.name;
    }
    // Huge and non-finite angles return at once instead of looping.
    EXPECT_GE(normalizeDeg(1e300), 0.0);
    EXPECT_LT(normalizeDeg(1e300), 360.0);
    EXPECT_TRUE(std::isnan(normalizeDeg(std::numeric_limits<double>::infinity())));
    EXPECT_NEAR(vectorAngleDeg({0, 1}), 90.0f, 1e-5);
    EXPECT_EQ(normalizeVector({1e-10f, 0}), TPointF());
    EXPECT_NEAR(normalizeVector({3, 4}).y, 0.8f, 1e-7);
}

TEST(Tangent3Linear, SolvesRegularSystemsAndRefusesSingularOrNaN) {
    const auto x = solveLinear3x3({{{0, 2, 0}, {1, 0, 0}, {0, 0, 4}}}, {4, 1, 8});
    ASSERT_TRUE(x);
    EXPECT_NEAR((*x)[0], 1.0, 1e-12);
    EXPECT_NEAR((*x)[1], 2.0, 1e-12);
    EXPECT_NEAR((*x)[2], 2.0, 1e-12);
    EXPECT_FALSE(solveLinear3x3({{{1, 2, 3}, {1, 2, 3}, {0, 0, 1}}}, {1, 2, 3}));
    // A pivot of 1e-13 is below this unit's bound though above zero.
    EXPECT_FALSE(solveLinear3x3({{{1, 0, 0}, {0, 1e-13, 0}, {0, 0, 1}}}, {1, 1, 1}));
    EXPECT_FALSE(solveLinear3x3({{{std::nan(""), 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1, 1, 1}));
}

TEST(Tangent3Vectors, UnitVectorsWithAGivenDot) {
    struct Case {
        const char* name;
        TPointF v;
        double x;
        int count;
    };
    const std::vector<Case> cases{
        {"two", {2, 0}, 0.0, 2},        {"tangent", {2, 0}, 2.0, 1},          {"tooLong", {2, 0}, 3.0, 0},
        {"zeroVector", {0, 0}, 0.0, 0}, {"nanDot", {2, 0}, std::nan(""), 0},
    };
    for (const Case& c : cases) {
        const auto us = unitVectorsWithDot(c.v, c.x);
        ASSERT_EQ(us.count(), c.count) << c.name;
        for (TPointF u : us) {
            EXPECT_NEAR(std::hypot(u.x, u.y), 1.0, 1e-6) << c.name;
            EXPECT_NEAR(u.x * c.v.x + u.y * c.v.y, c.x, 1e-6) << c.name;
        }
    }
}

TEST(Tangent3Residual, MeasuresFromTheRightSideAndStaysFiniteAtTheCentre) {
    const TGeomPrimitive c = circle(0, 0, 5);
    EXPECT_DOUBLE_EQ(primitiveResidual3(8, 0, 3, c, 1), 0.0);   // outside, touching
    EXPECT_DOUBLE_EQ(primitiveResidual3(2, 0, 3, c, -1), 0.0);  // inside, touching
    EXPECT_DOUBLE_EQ(primitiveResidual3(0, 0, 3, c, 1), -8.0);  // centre on the centre: no division
    EXPECT_DOUBLE_EQ(primitiveResidual3(1, 2, 2, kBase, 1), 0.0);
    EXPECT_DOUBLE_EQ(primitiveResidual3(1, -2, 2, kBase, -1), 0.0);
    EXPECT_EQ(threeResidualObjective(1, 1, 0, kBase, kHypotenuse, kUpright, 1, 1, 1), 1e100);
    EXPECT_EQ(throughPointObjective3(3, 3, 1, kBase, kUpright, {3, 3}, 1, 1), 1e100);
    EXPECT_EQ(primitiveAnchor3(line(-5, 2, 5, 2)), TPointF(0, 2));
}

TEST(Tangent3Unique, DropsNearDuplicatesNonFiniteCirclesAndThe65th) {
    TGeomTangentCircleSolution3Array list;
    EXPECT_TRUE(addUniqueSolution3({true, {{0, 0}, 1.0}, 1, 1, 1}, list));
    EXPECT_FALSE(addUniqueSolution3({true, {{0.005f, 0}, 1.005}, 1, 1, 1}, list));
    EXPECT_FALSE(addUniqueSolution3({true, {{kNaN, 0}, 1.0}, 1, 1, 1}, list));
    EXPECT_FALSE(addUniqueSolution3({true, {{50, 0}, std::numeric_limits<double>::infinity()}, 1, 1, 1}, list));
    for (int i = 1; i < 64; ++i)
        EXPECT_TRUE(addUniqueSolution3({true, {{float(i), 0}, 1.0}, 1, 1, 1}, list)) << i;
    EXPECT_EQ(list.count(), 64);
    EXPECT_FALSE(addUniqueSolution3({true, {{100, 0}, 1.0}, 1, 1, 1}, list));
    EXPECT_EQ(list.count(), 64);

    TGeomTangentCircleSolutionArray two;
    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE(addUniqueCircleSolution({true, {{float(i), 0}, 1.0}, 1, 1}, two));
    EXPECT_FALSE(addUniqueCircleSolution({true, {{100, 0}, 1.0}, 1, 1}, two));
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
    ASSERT_EQ(list.count(), 4);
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

TEST(Tangent3ThreeCircles, EveryListedCircleTouchesAllThreeAndTheInnerOneIsThere) {
    const TGeomPrimitive c1 = circle(0, 0, 5), c2 = circle(20, 0, 5), c3 = circle(10, 17.3205f, 5);
    const auto list = solveThreePrimitiveTangentCircles(c1, c2, c3);
    ASSERT_GT(list.count(), 0);
    bool inner = false;
    for (int i = 0; i < list.count(); ++i) {
        const auto& s = list[i];
        expectTouchesAll(s, c1, c2, c3, "circle " + std::to_string(i));
        if (std::abs(s.circle.center.x - 10) < 1e-3 && std::abs(s.circle.center.y - 5.7735) < 1e-3 &&
            std::abs(s.circle.radius - 6.5470) < 1e-3 && s.sign1 == 1 && s.sign2 == 1 && s.sign3 == 1)
            inner = true;
    }
    EXPECT_TRUE(inner);
}

TEST(Tangent3ThreeMixed, CirclesAndLinesTogetherTouchAllThree) {
    // Two circles standing on a line; the second case has two concentric
    // circles, whose tangent circles sit in the ring between them.
    struct Case {
        const char* name;
        TGeomPrimitive p1, p2, p3;
    };
    const std::vector<Case> cases{
        {"twoCirclesOnALine", circle(0, 5, 5), circle(20, 5, 5), line(-10, 0, 30, 0)},
        {"ringAndLine", circle(0, 0, 4), circle(0, 0, 10), line(-20, 7, 20, 7)},
    };
    for (const Case& c : cases) {
        const auto list = solveThreePrimitiveTangentCircles(c.p1, c.p2, c.p3);
        EXPECT_GT(list.count(), 0) << c.name;
        for (int i = 0; i < list.count(); ++i)
            expectTouchesAll(list[i], c.p1, c.p2, c.p3, std::string(c.name) + " " + std::to_string(i));
    }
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
        EXPECT_EQ(solveThreePrimitiveTangentCircles(c.p1, c.p2, c.p3).count(), 0) << c.name;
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

TEST(Tangent3Seeds, ThroughPointListIsCappedInsideThe25thDirection) {
    const TGeomCircle c1{{0, 0}, 5}, c2{{30, 0}, 5};
    const TPointF p{15, 10};
    const auto seeds = throughPointSeeds(c1, c2, p);
    ASSERT_EQ(seeds.count(), 256);
    EXPECT_EQ(seeds[0], p);
    EXPECT_EQ(seeds[1], TPointF(15, 0));
    // 7 fixed points and 10 per direction: the 256th is the 25th direction's
    // (270°) point P + dir·o at the largest factor.
    const double o = 30 + 5 + 5 + 10;
    EXPECT_NEAR(seeds[255].x, 15, 1e-4);
    EXPECT_NEAR(seeds[255].y, 10 - o, 1e-4);
    EXPECT_NEAR(seeds[254].y, 0 - o * 0.6 * 0.7, 1e-4);
}

// ---- Through a point --------------------------------------------------------

TEST(Tangent3ThroughPoint, EveryCandidatePassesThePointAndTouchesBoth) {
    struct Case {
        const char* name;
        TGeomPrimitive p1, p2;
        TPointF p;
        int atLeast;
    };
    const std::vector<Case> cases{
        {"circleCircle", circle(0, 0, 5), circle(30, 0, 5), {15, 10}, 1},
        {"circleLine", circle(0, 10, 4), line(-20, 0, 20, 0), {8, 3}, 2},
        {"lineCircle", line(-20, 0, 20, 0), circle(0, 10, 4), {8, 3}, 2},
        {"lineLine", kBase, kUpright, {2, 1}, 2},
    };
    for (const Case& c : cases) {
        const auto list = throughPointTangentCircles3(c.p1, c.p2, c.p);
        EXPECT_GE(list.count(), c.atLeast) << c.name;
        for (const auto& s : list) {
            const double x = s.circle.center.x, y = s.circle.center.y, r = s.circle.radius;
            EXPECT_LT(throughPointObjective3(x, y, r, c.p1, c.p2, c.p, s.sign1, s.sign2), 1e-6) << c.name;
            EXPECT_NEAR(primitiveResidual3(x, y, r, c.p1, s.sign1), 0.0, 1e-3) << c.name;
            EXPECT_NEAR(primitiveResidual3(x, y, r, c.p2, s.sign2), 0.0, 1e-3) << c.name;
        }
    }
    // Line–circle is circle–line with the signs exchanged.
    const auto cl = throughPointTangentCircles3(circle(0, 10, 4), line(-20, 0, 20, 0), {8, 3});
    const auto lc = throughPointTangentCircles3(line(-20, 0, 20, 0), circle(0, 10, 4), {8, 3});
    ASSERT_EQ(cl.count(), lc.count());
    for (int i = 0; i < cl.count(); ++i) {
        EXPECT_EQ(cl[i].circle.center, lc[i].circle.center);
        EXPECT_EQ(cl[i].sign1, lc[i].sign2);
        EXPECT_EQ(cl[i].sign2, lc[i].sign1);
    }
}

TEST(Tangent3ThroughPoint, ClosedFormCandidateLostToRoundingIsDropped) {
    // Two lines meeting at 179.94°, P on the bisector: the second circle has
    // its centre some 8 km away, where single precision cannot place it.
    const auto list = throughPointTangentCircles3(line(0, 0, 100, 0), line(0, 0, -100, 0.1f), {0, 1});
    ASSERT_EQ(list.count(), 1);
    EXPECT_NEAR(list[0].circle.radius, 0.5, 1e-3);
}

TEST(Tangent3ThroughPoint, BadInputGivesNothingOrOnlyFiniteCircles) {
    struct Case {
        const char* name;
        TGeomPrimitive p1, p2;
        TPointF p;
        bool none;
    };
    const std::vector<Case> cases{
        {"concentricCircles", circle(0, 0, 3), circle(0, 0, 8), {5, 0}, true},
        {"coincidentCircles", circle(0, 0, 3), circle(0, 0, 3), {5, 0}, true},
        {"coincidentLines", kBase, line(-3, 0, 1, 0), {1, 1}, true},
        {"zeroLengthLine", kBase, line(1, 1, 1, 1), {2, 2}, true},
        {"nanPoint", kBase, kUpright, {kNaN, 1}, true},
        {"pointOnLine", kBase, kUpright, {2, 0}, false},
        {"pointOnCircle", circle(0, 0, 5), circle(20, 0, 5), {5, 0}, false},
        {"pointOnCircleWithLine", circle(0, 0, 5), kHypotenuse, {0, 5}, false},
    };
    for (const Case& c : cases) {
        const auto list = throughPointTangentCircles3(c.p1, c.p2, c.p);
        if (c.none)
            EXPECT_EQ(list.count(), 0) << c.name;
        for (const auto& s : list)
            EXPECT_TRUE(isFiniteCircle(s.circle)) << c.name;
    }
}

// ---- Common tangents --------------------------------------------------------

TEST(Tangent3CommonTangents, TouchPointsLieOnBothCirclesAtRightAngles) {
    const TGeomCircle c1{{0, 0}, 3}, c2{{10, 0}, 2};
    const auto list = commonTangentSegments(c1, c2);
    ASSERT_EQ(list.count(), 4);
    int outer = 0;
    for (const auto& s : list) {
        const TPointF t1 = s.line.startPoint, t2 = s.line.endPoint;
        EXPECT_NEAR(std::hypot(t1.x - c1.center.x, t1.y - c1.center.y), c1.radius, 1e-5);
        EXPECT_NEAR(std::hypot(t2.x - c2.center.x, t2.y - c2.center.y), c2.radius, 1e-5);
        // The segment is perpendicular to both radii.
        const TPointF d = t2 - t1;
        EXPECT_NEAR(d.x * (t1.x - c1.center.x) + d.y * (t1.y - c1.center.y), 0.0, 1e-4);
        EXPECT_NEAR(d.x * (t2.x - c2.center.x) + d.y * (t2.y - c2.center.y), 0.0, 1e-4);
        // Outer tangents keep both circles on one side, inner ones between them.
        const bool sameSide = (t1.y > 0) == (t2.y > 0);
        EXPECT_EQ(sameSide, s.sign2 == 1);
        outer += s.sign2 == 1;
        EXPECT_EQ(s.sign1, 1);
    }
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(commonTangentSegments(TGeomCircle{{0, 0}, 3}, TGeomCircle{{0, 0}, 5}).count(), 0);
    EXPECT_EQ(commonTangentSegments(TGeomCircle{{0, 0}, 10}, TGeomCircle{{1, 0}, 2}).count(), 0);
    EXPECT_EQ(commonTangentSegments(circle(0, 0, 3), kBase).count(), 0);
}

// ---- Resolving --------------------------------------------------------------

TEST(Tangent3Resolve, ArcBetweenTouchPointsFacesTheReference) {
    struct Case {
        const char* name;
        TPointF ref;
        double sweep;
    };
    const std::vector<Case> cases{
        {"nearShortArc", {7, 7}, 90},
        {"farSideTakesTheLongArc", {-7, -7}, -270},
        {"besideTheLongArc", {-10, 0}, -270},
    };
    const TGeomCircle c{{0, 0}, 10};
    for (const Case& k : cases) {
        const auto arc = buildArc12(c, {10, 0}, {0, 10}, k.ref);
        EXPECT_TRUE(arc.valid) << k.name;
        EXPECT_NEAR(arc.startAngle, 0.0, 1e-9) << k.name;
        EXPECT_NEAR(arc.sweepAngle, k.sweep, 1e-4) << k.name;
    }
}

TEST(Tangent3Resolve, TouchPointsOfTheInscribedCircle) {
    const auto r = resolveTangentCircle3({true, {{1, 1}, 1.0}, 1, 1, 1}, kBase, kHypotenuse, kUpright);
    ASSERT_TRUE(r.valid);
    EXPECT_TRUE(r.hasThirdTangent);
    EXPECT_FALSE(r.hasArc12);
    EXPECT_EQ(r.tangentPoint1, TPointF(1, 0));
    EXPECT_NEAR(r.tangentPoint2.x, 1.6f, 1e-6);
    EXPECT_NEAR(r.tangentPoint2.y, 1.8f, 1e-6);
    EXPECT_EQ(r.tangentPoint3, TPointF(0, 1));
    // A circle inside a primitive circle touches it on the far side.
    EXPECT_EQ(tangentPointOnPrimitive3({2, 0}, 3, circle(0, 0, 5), -1), TPointF(5, 0));
    EXPECT_EQ(tangentPointOnPrimitive3({8, 0}, 3, circle(0, 0, 5), 1), TPointF(5, 0));
    EXPECT_FALSE(resolveTangentCircle3({}, kBase, kHypotenuse, kUpright).valid);

    const auto two = resolveTangentCircle2({true, {{1, 1}, 1.0}, 1, 1}, kBase, kUpright, {2, 2});
    ASSERT_TRUE(two.hasArc12);
    EXPECT_EQ(two.arc12.startPos, TPointF(1, 0));
    EXPECT_EQ(two.arc12.endPos, TPointF(0, 1));
    EXPECT_NEAR(two.arc12.sweepAngle, 270.0, 1e-4);  // (2, 2) faces the long way round
    const auto line = resolveCommonTangent3({true, {{0, 3}, {10, 2}}, 1, 1});
    EXPECT_EQ(line.touchPoint2, TPointF(10, 2));
}
