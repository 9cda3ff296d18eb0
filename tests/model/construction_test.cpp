// Invariants under test: each construction answers its edge cases (diameter
// chords, collinear points, points on or inside a circle, the cross-product
// distance tolerance of the segment search, chains that do not close) and
// never invents a result.
#include "model/construction.h"

#include "geometry/geometry_routines.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TVek_Path shape() { return TVek_Path(0, 0xFF000000, 1, TStrokeDash::Solid, 1); }

TVek_Path line(TPointF a, TPointF b) {
    TVek_Path s = shape();
    s.drawLinePath(a, b);
    return s;
}

TVek_Path circle(TPointF c, float r) {
    TVek_Path s = shape();
    s.drawEllipsePath(c, 2 * r, 2 * r);
    return s;
}

void expectNear(TPointF a, TPointF b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

}  // namespace

TEST(Construction, CircleCentresThroughTwoPoints) {
    const auto c = calcCircleCentersThrough2Points({0, 0}, {6, 0}, 5);
    ASSERT_TRUE(c);
    expectNear(c->first, {3, 4});  // the chord direction turned by +90°
    expectNear(c->second, {3, -4});
    const auto d = calcCircleCentersThrough2Points({0, 0}, {10, 0}, 5);
    ASSERT_TRUE(d);
    expectNear(d->first, {5, 0.0009f}, 1e-6f);
    expectNear(d->second, {5, -0.0009f}, 1e-6f);
    EXPECT_FALSE(calcCircleCentersThrough2Points({0, 0}, {10, 0}, 4.9f));
}

TEST(Construction, CentreFromThreePoints) {
    TPointF p2{0, 5}, p3{5, 0};
    const auto c = calcCenterFrom3Points({-5, 0}, p2, p3);
    ASSERT_TRUE(c);
    expectNear(c->centre, {0, 0}, 1e-3f);
    // p1–p2 was not the longest chord: p2 and p3 come back exchanged.
    EXPECT_EQ(p2, TPointF(5, 0));
    EXPECT_EQ(p3, TPointF(0, 5));
    EXPECT_TRUE(c->turnDirection == 1 || c->turnDirection == -1);

    TPointF q2{1, 1}, q3{2, 2};
    EXPECT_FALSE(calcCenterFrom3Points({0, 0}, q2, q3));
}

TEST(Construction, TangentPointsToACircle) {
    const TVek_Path c = circle({0, 0}, 5);
    const auto t = calcTangentPointsToCircle(c, {10, 0});
    ASSERT_TRUE(t);
    for (TPointF p : {t->first, t->second}) {
        EXPECT_NEAR(std::hypot(p.x, p.y), 5, 1e-3);
        // The radius to a touch point is perpendicular to the line from pt.
        EXPECT_NEAR(p.x * (10 - p.x) + p.y * (0 - p.y), 0, 0.05);
    }
    EXPECT_NE(t->first.y > 0, t->second.y > 0);
    EXPECT_FALSE(calcTangentPointsToCircle(c, {1, 1}));
    EXPECT_FALSE(calcTangentPointsToCircle(c, {0, 0}));
    const auto on = calcTangentPointsToCircle(c, {5, 0});
    ASSERT_TRUE(on);
    expectNear(on->first, on->second);

    // Just outside a large circle the two touch points stay apart.
    const auto near = calcTangentPointsToCircle(circle({0, 0}, 100), {100.5f, 0});
    ASSERT_TRUE(near);
    for (TPointF p : {near->first, near->second}) {
        EXPECT_NEAR(p.x, 99.5025, 1e-4);
        EXPECT_NEAR(std::fabs(p.y), 9.9627, 1e-4);
    }
    EXPECT_NE(near->first.y > 0, near->second.y > 0);
}

TEST(Construction, LinesByPointAndDirection) {
    const auto p = intersectLines({0, 0}, {1, 0}, {0, 1}, {3, 7});
    ASSERT_TRUE(p);
    expectNear(*p, {3, 0}, 1e-3f);
    EXPECT_FALSE(intersectLines({0, 0}, {1, 0}, {1, 0}, {0, 5}));
}

// The tolerance is a distance from the piece (0.01 mm), whatever its length,
// and the nearest piece wins whichever side of it the point lies.
TEST(Construction, NearestSegmentIsTheNearestPieceWithinAHundredthMillimetre) {
    struct Case {
        const char* name;
        std::vector<TVek_Path> pieces;
        TPointF point;
        int expected;  // index of the shape found, −1 none
    };
    const Case cases[] = {
        {"beside a long line", {line({0, 0}, {100, 0})}, {50, 0.008f}, 0},
        {"beside a short line", {line({0, 5}, {2, 5})}, {1, 5.004f}, 0},
        {"too far beside", {line({0, 0}, {10, 0})}, {5, 0.02f}, -1},
        {"past the end", {line({0, 0}, {10, 0})}, {10.05f, 0}, -1},
        // The second piece lies 0.009 mm on the negative side: its signed
        // cross would be smaller than the first piece's 0.
        {"on a piece beats one beside it", {line({0, 0}, {10, 0}), line({4.5f, 0.009f}, {5.5f, 0.009f})}, {5, 0}, 0},
        {"on the later piece", {line({4.5f, 0.009f}, {5.5f, 0.009f}), line({0, 0}, {10, 0})}, {5, 0}, 1},
        {"equal distances keep the first", {line({0, 0.005f}, {10, 0.005f}), line({0, -0.005f}, {10, -0.005f})}, {5, 0}, 0},
    };
    for (const Case& c : cases) {
        std::vector<const TVek_Path*> shapes;
        for (const TVek_Path& p : c.pieces)
            shapes.push_back(&p);
        const auto hit = findNearestSegment(shapes, c.point);
        EXPECT_EQ(hit ? hit->shapeIndex : -1, c.expected) << c.name;
        if (hit)
            expectNear(hit->direction, unitVector(c.pieces[std::size_t(c.expected)].StartPt(),
                                                  c.pieces[std::size_t(c.expected)].EndPt()));
    }
}

TEST(Construction, DirectionAndAngle) {
    const auto up = getDirectionAndAngle({0, 0}, {0, -5});
    EXPECT_EQ(up.direction, TPointF(0, -1));
    EXPECT_EQ(up.angle, 180.0f);
    const auto right = getDirectionAndAngle({0, 0}, {5, 0});
    expectNear(right.direction, {1, 0});
    EXPECT_NEAR(right.angle, -90.0f, 1e-4);
    EXPECT_EQ(getDirectionAndAngle({1, 1}, {1, 1}).angle, 0.0f);
}

TEST(Construction, SmallHelpers) {
    EXPECT_EQ(distanceIfWithin({0, 0}, {3, 4}, 5), 5.0f);
    EXPECT_EQ(distanceIfWithin({0, 0}, {3, 4}, 4.9f), -1.0f);
    EXPECT_EQ(mirrorPoint({1, 2}, {3, 3}), TPointF(5, 4));

    const TVek_Path a = line({0, 0}, {10, 0}), b = line({10, 5}, {0, 5});
    EXPECT_TRUE(areLinesParallel(a, b));
    TVek_Path arc = shape();
    arc.drawArcPath({0, 0}, {5, 5}, {5, 0}, {0, 5}, 90);
    EXPECT_FALSE(areLinesParallel(a, arc));

    EXPECT_TRUE(isCornerPair(a, line({10, 0}, {10, 10})));
    EXPECT_FALSE(isCornerPair(a, line({10, 0}, {20, 0})));  // same direction
    EXPECT_FALSE(isCornerPair(a, line({10, 0}, {0, 0})));   // identical
    EXPECT_FALSE(isCornerPair(a, line({11, 0}, {11, 10})));  // no shared end
}

// A closed chain is found from any of its shapes, whatever way each shape
// runs; a chain that is open, branches, or has ends farther apart than
// 0.1 mm gives nothing.
TEST(Construction, ClosedLoopThroughAShape) {
    TVek_Path quarter = shape();
    quarter.drawArcPath({10, 10}, {10, 10}, {20, 10}, {10, 20}, 90);
    TVek_Path curve = shape();
    curve.drawBezierPath({10, 20}, {5, 25}, {0, 15}, {0, 10});
    struct Case {
        const char* name;
        std::vector<TVek_Path> shapes;
        int closedCount;  // shapes in the loop from each of the first `closedCount`; 0: no loop
    };
    const Case cases[] = {
        {"triangle", {line({0, 0}, {10, 0}), line({10, 0}, {5, 8}), line({5, 8}, {0, 0})}, 3},
        {"square of mixed directions",
         {line({0, 0}, {10, 0}), line({10, 10}, {10, 0}), line({10, 10}, {0, 10}), line({0, 0}, {0, 10})}, 4},
        {"lines, arc and Bezier", {line({0, 10}, {10, 0}), line({10, 0}, {20, 10}), quarter, curve}, 4},
        {"ends 0.05 apart", {line({0, 0}, {10, 0}), line({10.05f, 0}, {5, 8}), line({5, 8}, {0, 0})}, 3},
        {"ends 0.15 apart", {line({0, 0}, {10, 0}), line({10.15f, 0}, {5, 8}), line({5, 8}, {0, 0})}, 0},
        {"open polyline", {line({0, 0}, {10, 0}), line({10, 0}, {10, 10}), line({10, 10}, {0, 10})}, 0},
        {"fourth line at a corner",
         {line({0, 0}, {10, 0}), line({10, 0}, {5, 8}), line({5, 8}, {0, 0}), line({10, 0}, {20, 0})}, 0},
        {"circle", {circle({0, 0}, 5)}, 0},
    };
    for (const Case& c : cases) {
        TShapeList doc;
        for (const TVek_Path& s : c.shapes)
            doc.add(s, 0);
        for (int i = 0; i < doc.count(); ++i) {
            const std::vector<int> loop = collectClosedLoop(doc, i);
            if (c.closedCount == 0) {
                EXPECT_TRUE(loop.empty()) << c.name << " from " << i;
                continue;
            }
            ASSERT_EQ(int(loop.size()), c.closedCount) << c.name << " from " << i;
            EXPECT_EQ(loop.front(), i) << c.name;
            std::vector<int> sorted = loop;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << c.name;
        }
    }
    TShapeList doc;
    doc.add(TVek_Path(0, 0xFF000000, 1, TStrokeDash::Solid, 1), 0);  // a free outline
    EXPECT_TRUE(collectClosedLoop(doc, 0).empty());
}
