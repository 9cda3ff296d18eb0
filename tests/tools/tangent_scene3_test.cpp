/*
 * Drives the three-primitive tangent scene through its pointer calls and checks which circle it
 * highlights and hands over. Primitives are set first; a move then solves the circles touching all
 * three and highlights one by how far the pointer lies from each outline; a release returns that
 * highlight or nothing. The choice rule is also tested by itself on hand-made lists, so its margin
 * is checked without any solving.
 */
#include "tools/tangent_scene3.h"

#include "support/tangent_views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tangent;
using namespace tangent_views;

TEST(TangentScene3, OffersNothingBeforeTheFirstMoveThenTheCircleNearThePointer) {
    TScaledView view;
    TGeomTangentScene3 scene(&view);
    scene.setThreeLines(kBase, kHypotenuse, kUpright);
    EXPECT_EQ(scene.threePrimCandidates().count, 0);
    EXPECT_FALSE(scene.highlighted().valid);
    EXPECT_FALSE(scene.mouseUp(canvasAt(1.5f, 1)));

    scene.mouseMove(canvasAt(1.5f, 1));
    // Three lines that form a triangle are touched by four circles, one inscribed and three
    // escribed. The pointer is 0.5 from the inscribed centre (1, 1), so 0.5 from its outline of
    // radius 1.
    ASSERT_EQ(scene.threePrimCandidates().count, 4);
    EXPECT_EQ(scene.selectedThreePrimIndex(), 3);
    const auto res = scene.mouseUp(canvasAt(1.5f, 1));
    ASSERT_TRUE(res);
    EXPECT_TRUE(res->valid);
    EXPECT_NEAR(res->circle.center.x, 1, 1e-4);
    EXPECT_NEAR(res->circle.center.y, 1, 1e-4);
    EXPECT_NEAR(res->circle.radius, 1, 1e-4);
    EXPECT_NEAR(res->tangentPoint1.x, 1, 1e-4);
    EXPECT_NEAR(res->tangentPoint3.y, 1, 1e-4);
    const auto built = scene.highlighted();
    EXPECT_TRUE(built.valid);
    EXPECT_EQ(built.circle.center, res->circle.center);

    // Moving on re-chooses among the same circles: the escribed one beyond the hypotenuse.
    scene.mouseMove(canvasAt(6, 12.5f));
    EXPECT_EQ(scene.threePrimCandidates().count, 4);
    EXPECT_EQ(scene.selectedThreePrimIndex(), 1);
    // New primitives are solved afresh at the next move.
    scene.setThreePrimitives(TGeomPrimitive::fromCircle({{0, 0}, 5}), TGeomPrimitive::fromCircle({{20, 0}, 5}),
                             TGeomPrimitive::fromCircle({{10, 17.3205f}, 5}));
    // The centre between the three is (10, 5.7735), 11.547 from each given centre. Less their
    // radius 5 that leaves 6.547, so the pointer lies on the inner circle.
    scene.mouseMove(canvasAt(10, 5.7735f + 6.547f));
    ASSERT_GT(scene.threePrimCandidates().count, 0);
    const auto inner = scene.mouseUp(canvasAt(10, 5.7735f + 6.547f));
    ASSERT_TRUE(inner);
    EXPECT_NEAR(inner->circle.radius, 6.547, 1e-3);
}

// A candidate is compared with the choice held so far, not with its neighbour: in 5, 4.5, 4 the
// second gains only 0.5 and is passed over, while the third gains 1 on the first and wins. A gain
// of exactly 0.75 is too small.
TEST(TangentScene3, HighlightMovesOnlyToAClearlyBetterCandidate) {
    struct Case {
        const char* name;
        std::vector<double> radii;  // centred on the pointer, so each scores its radius
        int chosen;
    };
    const std::vector<Case> cases{
        {"halfLowerKeepsTheFirstOneLowerTakesTheThird", {5.0, 4.5, 4.0}, 2},
        {"onlyTheFirst", {5.0}, 0},
        {"exactly0.75IsNotEnough", {5.0, 4.25}, 0},
        {"laterMustBeatTheNewChoice", {5.0, 4.0, 3.5, 3.0}, 3},
        {"none", {}, -1},
    };
    const TPointF pointer{7, 7};
    for (const Case& c : cases) {
        TGeomTangentCircleSolution3Array list;
        for (double r : c.radii)
            list.push({true, {pointer, r}, 1, 1, 1});
        EXPECT_EQ(selectThreePrimitiveCandidate(list, pointer), c.chosen) << c.name;
    }
}

TEST(TangentScene3, ReleaseReportsNothingWithoutAHighlight) {
    // Three parallel lines have no circle to offer.
    TGeomTangentScene3 parallel;
    parallel.setThreeLines({{0, 0}, {10, 0}}, {{0, 4}, {10, 4}}, {{0, 9}, {10, 9}});
    parallel.mouseMove({5, 2});
    EXPECT_EQ(parallel.threePrimCandidates().count, 0);
    EXPECT_FALSE(parallel.mouseUp({5, 2}));
}

TEST(TangentScene3, ThePointerOnACircleAddsThatOneOfAllEight) {
    // Three Ø10 circles on a 20 mm triangle: eight circles touch all three,
    // the one round them all (r 16.547) and the one between them (r 6.547)
    // sharing a centre.
    TScaledView view;
    TGeomTangentScene3 scene(&view);
    scene.setThreePrimitives(TGeomPrimitive::fromCircle({{0, 0}, 5}), TGeomPrimitive::fromCircle({{20, 0}, 5}),
                             TGeomPrimitive::fromCircle({{10, 17.3205f}, 5}));
    struct Case {
        const char* name;
        TPointF pointer;
        double radius;
    };
    const Case cases[] = {
        {"on the outer circle", {10 + 16.547f, 5.7735f}, 16.547},
        {"on the inner circle", {10, 5.7735f + 6.547f}, 6.547},
        {"back on the outer circle", {10 - 16.547f, 5.7735f}, 16.547},
    };
    // One scene serves all three pointers, so an earlier highlight must not hold on. The shared
    // centre leaves only the radius to tell the two apart: on the outer outline the inner circle
    // scores 10.
    for (const Case& c : cases) {
        scene.mouseMove(canvasAt(c.pointer.x, c.pointer.y));
        ASSERT_EQ(scene.threePrimCandidates().count, 8) << c.name;
        const auto added = scene.mouseUp(canvasAt(c.pointer.x, c.pointer.y));
        ASSERT_TRUE(added) << c.name;
        EXPECT_NEAR(added->circle.radius, c.radius, 1e-3) << c.name;
        EXPECT_NEAR(added->circle.center.x, 10, 1e-3) << c.name;
        EXPECT_NEAR(added->circle.center.y, 5.7735, 1e-3) << c.name;
    }
}
