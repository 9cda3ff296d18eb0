#include "geometry/tangent_solvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace tangent;

namespace {

void expectEq(const TGeomLineEq& e, double a, double b, double c, const std::string& what) {
    EXPECT_NEAR(e.a, a, 1e-9) << what;
    EXPECT_NEAR(e.b, b, 1e-9) << what;
    EXPECT_NEAR(e.c, c, 1e-9) << what;
}

void expectPoint(TPointF p, double x, double y, double tol, const std::string& what = {}) {
    EXPECT_NEAR(p.x, x, tol) << what;
    EXPECT_NEAR(p.y, y, tol) << what;
}

TGeomPrimitive circle(float x, float y, double r) { return TGeomPrimitive::fromCircle({{x, y}, r}); }
TGeomPrimitive line(float x1, float y1, float x2, float y2) { return TGeomPrimitive::fromLine({{x1, y1}, {x2, y2}}); }

}  // namespace

TEST(TangentRecords, LineEquationsAndTheirEdgeCases) {
    expectEq(TGeomLineEq::create(0, 0, 5), 0, 0, 0, "create of no normal");
    expectEq(TGeomLineEq::create(3, 4, 10), 0.6, 0.8, 2, "create normalises");
    expectEq(TGeomLineEq::fromPoints({2, 3}, {2, 3}), 1, 0, -2, "fromPoints of one point");
    expectEq(TGeomLine{{2, 3}, {2, 3}}.toLineEq(), 0, 0, 0, "toLineEq of one point");
    expectEq(normalizeLineEq({-1, 0, 3}), 1, 0, -3, "normalise negative a");
    expectEq(normalizeLineEq({0, -1, 2}), 0, 1, -2, "normalise negative b");
    expectEq(normalizeLineEq({0, 1, 2}), 0, 1, 2, "normalise keeps");

    const TGeomLineEq x = TGeomLine{{0, 0}, {10, 0}}.toLineEq();
    expectEq(x, 0, 1, 0, "normal to the left of the direction");
    EXPECT_NEAR(x.signedDistance({5, 2}), 2.0, 1e-9);
    expectPoint(x.footPoint({5, 2}), 5, 0, 1e-6);
    expectEq(offsetLineEq(x, 2), 0, 1, -2, "offset");
}

TEST(TangentRecords, IntersectionsAndLinearSolve) {
    const TPointPair touching = intersectCircles({0, 0}, 4, {10, 0}, 6);
    EXPECT_EQ(touching.count, 1);
    expectPoint(touching.p1, 4, 0, 1e-5);
    EXPECT_EQ(intersectCircles({0, 0}, 4, {0, 0}, 6).count, 0) << "concentric";
    EXPECT_EQ(intersectCircles({0, 0}, 4, {10.0001f, 0}, 6).count, 0) << "apart";

    const TPointPair atDistance = intersectLineEqCircle({0, 1, -5}, {0, 0}, 5);
    EXPECT_EQ(atDistance.count, 1);
    expectPoint(atDistance.p1, 0, 5, 1e-6);
    expectPoint(atDistance.p2, 0, 5, 1e-6);

    EXPECT_FALSE(intersectLineEqs({0, 1, 0}, {0, 1, -3})) << "parallel";
    const auto crossing = intersectLineEqs({0, 1, -2}, {1, 0, -3});
    ASSERT_TRUE(crossing);
    expectPoint(*crossing, 3, 2, 1e-6);

    EXPECT_FALSE(solveLinear3({{{1, 2, 3}, {1, 2, 3}, {0, 1, 1}}}, {1, 2, 3}));
    const auto x = solveLinear3({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1, 2, 3});
    ASSERT_TRUE(x);
    EXPECT_EQ(*x, (std::array<double, 3>{1, 2, 3}));
    // A zero first pivot takes the row below.
    const auto swapped = solveLinear3({{{0, 1, 0}, {1, 0, 0}, {0, 0, 2}}}, {5, 7, 8});
    ASSERT_TRUE(swapped);
    EXPECT_EQ(*swapped, (std::array<double, 3>{7, 5, 4}));
}

TEST(TangentRecords, UniqueSolutionsAndFilters) {
    TGeomTangentCircleSolutionArray list;
    EXPECT_TRUE(addUniqueSolution({true, {{0, 0}, 5}, 1, 1}, list));
    EXPECT_FALSE(addUniqueSolution({true, {{0.005f, 0}, 5.005}, -1, -1}, list)) << "a near copy";
    for (int i = 1; i < 32; ++i)
        EXPECT_TRUE(addUniqueSolution({true, {{float(i), 0}, 5}, 1, 1}, list));
    EXPECT_FALSE(addUniqueSolution({true, {{100, 0}, 5}, 1, 1}, list)) << "the 33rd";
    EXPECT_EQ(list.count, 32);

    EXPECT_TRUE(passesCircleFilter(-1, -1, TGeomTangentCircleFilter::All));
    EXPECT_TRUE(passesCircleFilter(1, 1, TGeomTangentCircleFilter::ExternalOnly));
    EXPECT_FALSE(passesCircleFilter(1, -1, TGeomTangentCircleFilter::ExternalOnly));
    EXPECT_TRUE(passesCircleFilter(1, -1, TGeomTangentCircleFilter::InternalOnly));
    EXPECT_FALSE(passesCircleFilter(1, 1, TGeomTangentCircleFilter::InternalOnly));
}

TEST(TangentSolvers, FixedRadiusBetweenTwoLinesTakesTheAnglesInSignOrder) {
    const TGeomPrimitive across = line(0, 0, 10, 0), up = line(0, 0, 0, 10);
    const TGeomTangentCircleSolutionArray list = fixedRadiusTangentCircles(across, up, 2);
    ASSERT_EQ(list.count, 4);
    const struct {
        float x, y;
        int s1, s2;
    } expected[] = {{2, -2, -1, -1}, {-2, -2, -1, 1}, {2, 2, 1, -1}, {-2, 2, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        expectPoint(list[i].circle.center, expected[i].x, expected[i].y, 1e-5, "entry " + std::to_string(i));
        EXPECT_EQ(list[i].sign1, expected[i].s1) << i;
        EXPECT_EQ(list[i].sign2, expected[i].s2) << i;
        EXPECT_DOUBLE_EQ(list[i].circle.radius, 2.0);
    }
    EXPECT_TRUE(fixedRadiusTangentCircles(across, line(0, 5, 10, 5), 2).empty()) << "parallel lines";
    EXPECT_TRUE(fixedRadiusTangentCircles(across, up, 0).empty());
    EXPECT_TRUE(fixedRadiusTangentCircles(across, up, -1).empty());
}

TEST(TangentSolvers, FixedRadiusLineThenCircleExchangesTheSigns) {
    const TGeomPrimitive c = circle(0, 0, 10), l = line(-20, 5, 20, 5);
    const TGeomTangentCircleSolutionArray circleFirst = fixedRadiusTangentCircles(c, l, 2);
    const TGeomTangentCircleSolutionArray lineFirst = fixedRadiusTangentCircles(l, c, 2);
    ASSERT_GT(circleFirst.count, 0);
    ASSERT_EQ(lineFirst.count, circleFirst.count);
    for (int i = 0; i < circleFirst.count; ++i) {
        EXPECT_EQ(lineFirst[i].circle.center, circleFirst[i].circle.center) << i;
        EXPECT_EQ(lineFirst[i].sign1, circleFirst[i].sign2) << i;
        EXPECT_EQ(lineFirst[i].sign2, circleFirst[i].sign1) << i;
    }
}

TEST(TangentSolvers, CommonTangentsOfTwoCirclesInBranchOrder) {
    const TGeomCircle c1{{0, 0}, 5}, c2{{20, 0}, 5};
    const TGeomCommonTangentSolutionArray list = enumerateCommonTangents(c1, c2);
    ASSERT_EQ(list.count, 8);
    expectEq(list[0].line, 0, 1, -5, "branch 0");
    expectPoint(list[0].tangentPoint1, 0, 5, 1e-5);
    expectPoint(list[0].tangentPoint2, 20, 5, 1e-5);
    EXPECT_NEAR(list[2].line.a, 0.5, 1e-4);
    EXPECT_NEAR(list[2].line.b, 0.8660, 1e-4);
    EXPECT_NEAR(list[2].line.c, -5, 1e-4);
    expectPoint(list[2].tangentPoint1, 2.5, 4.3301, 1e-4, "branch 2");
    expectPoint(list[2].tangentPoint2, 17.5, -4.3301, 1e-4, "branch 2");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(list[i].branchIndex, i);
    // Branches 4 to 7 give the lines of 3 to 0 again.
    for (int i = 4; i < 8; ++i) {
        expectEq(list[i].line, list[7 - i].line.a, list[7 - i].line.b, list[7 - i].line.c,
                 "branch " + std::to_string(i));
    }

    EXPECT_TRUE(pickCommonTangent(c1, c2, {10, -3.5f}, false, {}).valid);
    EXPECT_TRUE(enumerateCommonTangents(c1, {{0, 0}, 8}).empty()) << "concentric";
    EXPECT_TRUE(enumerateCommonTangents(c1, {{1, 0}, 2}).empty()) << "one inside the other";
}

TEST(TangentSolvers, TheCommonTangentUnderThePointerIsTheOnePicked) {
    // The outer tangents y = ±5 and the inner ones crossing at (10, 0).
    const TGeomCircle c1{{0, 0}, 5}, c2{{20, 0}, 5};
    const TGeomCommonTangentSolutionArray list = enumerateCommonTangents(c1, c2);
    auto branchOf = [&](double a, double b, double c) {
        for (const TGeomCommonTangentSolution& s : list)
            if (std::fabs(s.line.a - a) < 1e-4 && std::fabs(s.line.b - b) < 1e-4 && std::fabs(s.line.c - c) < 1e-4)
                return s;
        ADD_FAILURE() << "no line " << a << ", " << b << ", " << c;
        return TGeomCommonTangentSolution{};
    };
    const TGeomCommonTangentSolution below = branchOf(0, 1, -5), above = branchOf(0, 1, 5);
    const TGeomCommonTangentSolution rising = branchOf(0.5, 0.8660, -5), falling = branchOf(0.5, -0.8660, -5);
    struct Case {
        const char* name;
        TPointF pointer;
        const TGeomCommonTangentSolution* previous;
        const TGeomCommonTangentSolution* expected;
    };
    const Case cases[] = {
        {"on the outer line, the inner one held", {10, 5}, &rising, &below},
        {"on the other outer line", {10, -5}, &below, &above},
        {"just right of the crossing", {10.5f, 0.1f}, &rising, &falling},
        {"just left of the crossing", {9.5f, 0.1f}, &falling, &rising},
        {"on the crossing keeps the rising line", {10, 0}, &rising, &rising},
        {"on the crossing keeps the falling line", {10, 0}, &falling, &falling},
        {"on an inner line far out", {0, 5.7735f}, &below, &rising},
    };
    for (const Case& c : cases) {
        const TGeomCommonTangentSolution picked = pickCommonTangent(c1, c2, c.pointer, true, *c.previous);
        ASSERT_TRUE(picked.valid) << c.name;
        EXPECT_NEAR(picked.line.a, c.expected->line.a, 1e-4) << c.name;
        EXPECT_NEAR(picked.line.b, c.expected->line.b, 1e-4) << c.name;
        EXPECT_NEAR(picked.line.c, c.expected->line.c, 1e-4) << c.name;
    }
}

TEST(TangentSolvers, ThroughPointCirclesOfEveryPairPassThePointAndTouchBoth) {
    struct Case {
        const char* name;
        TGeomPrimitive p1, p2;
        TPointF p;
        int atLeast;
    };
    const Case cases[] = {
        {"circleCircle", circle(0, 0, 5), circle(30, 0, 5), {15, 10}, 1},
        {"circleLine", circle(0, 10, 4), line(-20, 0, 20, 0), {8, 3}, 2},
        {"lineCircle", line(-20, 0, 20, 0), circle(0, 10, 4), {8, 3}, 2},
        {"lineLine", line(0, 0, 4, 0), line(0, 3, 0, 0), {2, 1}, 2},
    };
    for (const Case& c : cases) {
        const TGeomTangentCircleSolutionArray list = enumerateTangentCircles(c.p1, c.p2, c.p);
        EXPECT_GE(list.count, c.atLeast) << c.name;
        for (const TGeomTangentCircleSolution& s : list) {
            EXPECT_LT(solutionResidual(s, c.p1, c.p2, c.p), 1e-4) << c.name;
            const TPointF t1 = tangentPointOnPrimitive(s.circle.center, s.circle.radius, c.p1, s.sign1);
            const TPointF t2 = tangentPointOnPrimitive(s.circle.center, s.circle.radius, c.p2, s.sign2);
            EXPECT_NEAR(pointDistance(s.circle.center, t1), s.circle.radius, 1e-3) << c.name;
            EXPECT_NEAR(pointDistance(s.circle.center, t2), s.circle.radius, 1e-3) << c.name;
        }
    }
}

TEST(TangentSolvers, ThroughPointCirclesPassThePointAndTouchBoth) {
    const TGeomPrimitive c1 = circle(0, 0, 5), c2 = circle(20, 0, 5);
    const TPointF p{10, -12};
    const TGeomTangentCircleSolutionArray list = enumerateTangentCircles(c1, c2, p);
    ASSERT_GT(list.count, 1);
    for (const TGeomTangentCircleSolution& s : list) {
        EXPECT_GT(s.circle.radius, 1e-9);
        EXPECT_LT(solutionResidual(s, c1, c2, p), 1e-4);
        // Each has its mirror image about x = 10 in the set.
        const TPointF mirror(20.0f - s.circle.center.x, s.circle.center.y);
        const bool found = std::any_of(list.begin(), list.end(), [&](const TGeomTangentCircleSolution& o) {
            return pointDistance(o.circle.center, mirror) < 1e-3 && std::fabs(o.circle.radius - s.circle.radius) < 1e-3;
        });
        EXPECT_TRUE(found) << s.circle.center.x << ", " << s.circle.center.y;
    }

    const TGeomTangentCircleSolution best = solveStickyTangentCircle(c1, c2, p, false, {});
    ASSERT_TRUE(best.valid);
    EXPECT_LT(solutionResidual(best, c1, c2, p), 1e-4);
    const TGeomTangentCircleSolution refined = refineTangentSolution(best, c1, c2, p);
    EXPECT_LE(solutionResidual(refined, c1, c2, p), solutionResidual(best, c1, c2, p));
}

TEST(TangentSolvers, DegeneratePrimitivesGiveNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        TGeomPrimitive a, b;
    } cases[] = {
        {"concentric circles", circle(0, 0, 5), circle(0, 0, 8)},
        {"coincident circles", circle(3, 3, 5), circle(3, 3, 5)},
        {"zero-length line", circle(0, 0, 5), line(10, 10, 10, 10)},
        {"one line twice", line(0, 0, 10, 0), line(20, 0, 30, 0)},
        {"NaN radius", circle(0, 0, nan), circle(20, 0, 5)},
        {"NaN end", line(0, 0, fnan, 0), circle(20, 0, 5)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(enumerateTangentCircles(c.a, c.b, {10, -12}).empty()) << c.name;
        EXPECT_TRUE(fixedRadiusTangentCircles(c.a, c.b, 2).empty()) << c.name;
        EXPECT_FALSE(solveStickyTangentCircle(c.a, c.b, {10, -12}, false, {}).valid) << c.name;
    }
    EXPECT_TRUE(enumerateTangentCircles(circle(0, 0, 5), circle(20, 0, 5), {fnan, 0}).empty()) << "NaN pointer";
    // A pointer on a primitive circle gives no circle of zero radius.
    for (const TGeomTangentCircleSolution& s : enumerateTangentCircles(circle(0, 0, 5), circle(20, 0, 5), {5, 0}))
        EXPECT_GT(s.circle.radius, 1e-9);
}
