// Invariants under test: arcs between the touch points are the minor or the
// major one as asked; the highlight follows the pointer with the 0.75 / 0.5
// thresholds; a fixed-radius candidate inside a circle touches it where it
// really does; a release reports only a highlighted result; nothing
// non-finite is taken.
#include "tools/tangent_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace tangent;

namespace {

constexpr double kPi = std::numbers::pi;

TGeomPrimitive circle(float x, float y, double r) { return TGeomPrimitive::fromCircle({{x, y}, r}); }
TGeomPrimitive line(float x1, float y1, float x2, float y2) { return TGeomPrimitive::fromLine({{x1, y1}, {x2, y2}}); }

// Canvas pixels are millimetres shifted by (100, 100): the scene converts both ways.
class Shifted : public TTangentSceneView {
public:
    // The two conversions must stay inverse to each other: canvas (110, 88) is (10, -12) in
    // millimetres. The two flags of the way back are ignored.
    TPointF realToVirtual(TPointF p) const override { return p + TPointF(100, 100); }
    TPointF virtualToReal(TPointF p, bool, bool) const override { return p - TPointF(100, 100); }
};

}  // namespace

TEST(TangentScene, ResolvedArcsMinorAndMajor) {
    const TGeomCircle c{{0, 0}, 10};
    // A quarter from (10, 0) to (0, 10): y down, so the angle grows by π/2.
    const TGeomResolvedArc minor = buildResolvedArc(c, {10, 0}, {0, 10}, true);
    ASSERT_TRUE(minor.valid);
    // The middle of the quarter lies at 45 degrees, so both its coordinates are 10 * cos(π/4) =
    // 7.0711.
    EXPECT_NEAR(minor.sweepAngle, kPi / 2, 1e-9);
    EXPECT_NEAR(minor.midPos.x, 7.0711, 1e-4);
    EXPECT_NEAR(minor.midPos.y, 7.0711, 1e-4);
    EXPECT_TRUE(minor.isMinorArc);
    const TGeomResolvedArc major = buildResolvedArc(c, {10, 0}, {0, 10}, false);
    // The major arc keeps both ends and goes the other way round: π/2 - 2π = -3π/2, with its
    // middle at -3π/4. Its end angle stays the plain angle of the end point, π/2, and is not start
    // plus sweep.
    EXPECT_NEAR(major.sweepAngle, -3 * kPi / 2, 1e-9);
    EXPECT_NEAR(major.midPos.x, -7.0711, 1e-4);
    EXPECT_NEAR(major.midPos.y, -7.0711, 1e-4);
    EXPECT_NEAR(major.endAngle, kPi / 2, 1e-9);
    // Three quarters the other way round: the minor arc runs backwards.
    const TGeomResolvedArc back = buildResolvedArc(c, {0, 10}, {10, 0}, true);
    EXPECT_NEAR(back.sweepAngle, -kPi / 2, 1e-9);
    // A circle of radius 0 has no arc, which is reported through the valid flag.
    EXPECT_FALSE(buildResolvedArc({{0, 0}, 0}, {10, 0}, {0, 10}, true).valid);

    // On the arc: the distance from the circle; off it: from the nearer end.
    EXPECT_NEAR(arcDistance(minor, {8, 8}), std::hypot(8, 8) - 10, 1e-6);
    // (10, -3) lies outside the quarter, so the distance 3 to the end (10, 0) counts, plus 0.15 of
    // the 0.4403 by which the point is off the circle: about 3.066.
    EXPECT_NEAR(arcDistance(minor, {10, -3}), 3 + 0.15 * (std::hypot(10, 3) - 10), 1e-5);
    // An arc that is not valid gets a huge distance, so it loses against a real one when the
    // nearest is sought.
    EXPECT_EQ(arcDistance({}, {0, 0}), 1e100);
}

TEST(TangentScene, FixedRadiusInsideCandidateTouchesWhereItMeetsTheCircle) {
    const TGeomPrimitive c = circle(0, 0, 10), l = line(-20, 5, 20, 5);
    // Inside the circle and above the line, a centre is 10 - 2 = 8 from the origin and has y = 5 -
    // 2 = 3, so x = sqrt(64 - 9) = 7.4162. The touch point on the circle is that centre scaled by
    // 10 / 8: (9.2703, 3.75).
    const TGeomTangentCircleSolutionArray list = fixedRadiusTangentCircles(c, l, 2);
    const auto it = std::find_if(list.begin(), list.end(), [](const TGeomTangentCircleSolution& s) {
        return std::fabs(s.circle.center.x - 7.4162) < 1e-3 && std::fabs(s.circle.center.y - 3) < 1e-3;
    });
    // Must stop the test here, as the iterator is dereferenced next.
    ASSERT_NE(it, list.end());
    const TGeomResolvedCircle r = resolveCircleSolution(*it, c, l);
    EXPECT_NEAR(r.tangentPoint1.x, 9.2703, 1e-4);
    EXPECT_NEAR(r.tangentPoint1.y, 3.75, 1e-4);
    EXPECT_NEAR(r.tangentPoint2.x, 7.4162, 1e-4);
    EXPECT_NEAR(r.tangentPoint2.y, 5, 1e-4);
    // Both arcs run between the touch points.
    for (const TGeomResolvedArc* a : {&r.preferredArc, &r.oppositeArc}) {
        EXPECT_EQ(a->startPos, r.tangentPoint1);
        EXPECT_EQ(a->endPos, r.tangentPoint2);
    }
}

TEST(TangentScene, PointerMovesFeedTheSmoothedPositionAndTheHighlight) {
    Shifted view;
    TGeomTangentScene scene(&view);
    scene.mouseMove({110, 88});
    EXPECT_TRUE(scene.hasMouse());
    EXPECT_EQ(scene.candidates().count, 0) << "no primitives yet";
    scene.setCircles({{0, 0}, 5}, {{20, 0}, 5});
    EXPECT_GT(scene.candidates().count, 0) << "primitives after a move compute at once";
    // The first move sets the smoothed position to the pointer itself; there is no earlier
    // position to ease from.
    EXPECT_EQ(scene.smoothedMouseReal(), TPointF(10, -12));
    scene.mouseMove({120, 88});
    // Later moves go 0.28 of the way to the pointer, here from 10 to 12.8, while the unsmoothed
    // position jumps to 20 at once.
    EXPECT_NEAR(scene.smoothedMouseReal().x, 10 + 0.28 * 10, 1e-4);
    EXPECT_EQ(scene.mouseReal(), TPointF(20, -12));
    ASSERT_TRUE(scene.circleSolution().valid);
    EXPECT_GE(scene.selectedCandidateIndex(), 0);

    TGeomTangentScene fresh(&view);
    fresh.setCircles({{0, 0}, 5}, {{20, 0}, 5});
    EXPECT_EQ(fresh.candidates().count, 0) << "nothing before the first move";
    EXPECT_FALSE(fresh.mouseUp({110, 88})) << "no highlight, no result";
}

TEST(TangentScene, HighlightTakesTheCandidateUnderThePointer) {
    // Candidates from the enumeration: each highlighted one's preferred arc
    // is the nearest to the smoothed pointer within the thresholds.
    TGeomTangentScene scene;
    scene.setCircles({{0, 0}, 5}, {{20, 0}, 5});
    for (TPointF p : {TPointF(10, -12), TPointF(10, 12), TPointF(10, -30)}) {
        // A new scene for each pointer keeps the smoothed position equal to the pointer and leaves
        // no former highlight to sway the choice.
        TGeomTangentScene s;
        s.setCircles({{0, 0}, 5}, {{20, 0}, 5});
        s.mouseMove(p);
        ASSERT_TRUE(s.circleSolution().valid);
        const TGeomTangentCircleSolutionArray& list = s.candidates();
        const TPointF m = s.smoothedMouseReal();
        auto g = [&](int i) { return arcDistance(resolveCircleSolution(list[i], s.primitive1(), s.primitive2()).preferredArc, m); };
        const int chosen = s.selectedCandidateIndex();
        // The chosen arc need not be the nearest: another may be up to 0.75 nearer and still lose
        // on the later measures. The extra 1e-9 absorbs rounding.
        for (int i = 0; i < list.count; ++i)
            EXPECT_GE(g(i), g(chosen) - 0.75 - 1e-9) << "candidate " << i << " is clearly nearer";
        // The highlight passes the pointer.
        EXPECT_NEAR(pointDistance(s.circleSolution().circle.center, m), s.circleSolution().circle.radius, 1e-3);
    }
}

// The measures are the distances to the arc, to its middle and to the last highlight, tried in
// that order. An arc 0.8 nearer wins whatever the rest says; at 0.7 the middle decides, with a
// margin of 0.5; within that too, the last highlight does. A full tie keeps the earlier index.
TEST(TangentScene, HighlightChoiceThresholds) {
    const struct {
        const char* name;
        THighlightMeasure first, second;
        int chosen;
    } cases[] = {
        {"arc clearly nearer", {5, 1, 0}, {4.2, 9, 9}, 1},
        {"arc within 0.75: the middle decides", {5, 1, 0}, {4.3, 9, 0}, 0},
        {"middle clearly nearer", {5, 9, 0}, {4.5, 8.4, 9}, 1},
        {"middle within 0.5: the last highlight decides", {5, 9, 3}, {4.5, 8.6, 2}, 1},
        {"all within: the earlier stays", {5, 9, 3}, {4.5, 8.6, 3}, 0},
        {"arc clearly farther", {4.2, 9, 9}, {5, 1, 0}, 0},
    };
    for (const auto& c : cases) {
        const THighlightMeasure measures[] = {c.first, c.second};
        EXPECT_EQ(chooseHighlight(measures, 2), c.chosen) << c.name;
    }
    // With nothing to choose from the answer is -1, and the null list is given with a count of 0.
    EXPECT_EQ(chooseHighlight(nullptr, 0), -1);
}

TEST(TangentScene, FixedRadiusWithoutCandidateClearsTheHighlight) {
    TGeomTangentScene scene;
    scene.useFixedRadius = true;
    scene.fixedRadius = 2;
    scene.setPrimitives(circle(0, 0, 10), line(-20, 5, 20, 5));
    // With the radius fixed the circle need not pass through the pointer, which here rests almost
    // on the centre of the candidate.
    scene.mouseMove({7.4f, 3});
    ASSERT_TRUE(scene.circleSolution().valid);
    EXPECT_NEAR(scene.circleSolution().circle.center.x, 7.4162, 1e-3);
    const auto res = scene.mouseUp({7.4f, 3});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->kind, TGeomResolvedKind::TangentCircle);

    // A radius no circle can have: the highlight of the last move goes too.
    scene.fixedRadius = 0;
    scene.mouseMove({7.4f, 3});
    EXPECT_FALSE(scene.circleSolution().valid);
    EXPECT_FALSE(scene.mouseUp({7.4f, 3}));
}

TEST(TangentScene, CommonTangentModeAndFilters) {
    TGeomTangentScene scene;
    scene.setMode(TTangentMode::CommonTangent);
    scene.setCircles({{0, 0}, 5}, {{20, 0}, 5});
    // Both circles have radius 5 and centres on y = 0, so their outer common tangents are y = -5
    // and y = 5. The pointer is 0.5 from the first.
    scene.mouseMove({10, -5.5f});
    const auto res = scene.mouseUp({10, -5.5f});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->kind, TGeomResolvedKind::CommonTangent);
    EXPECT_NEAR(res->commonTangent.tangentPoint1.y, -5, 1e-4);
    EXPECT_NEAR(res->commonTangent.tangentPoint2.y, -5, 1e-4);
    // Mirrored across the line of centres.
    const TGeomResolvedLine m = scene.getSymmetricalCommonTangent(res->commonTangent);
    EXPECT_NEAR(m.tangentPoint1.y, 5, 1e-4);

    TGeomTangentScene withLine;
    withLine.setMode(TTangentMode::CommonTangent);
    withLine.setPrimitives(circle(0, 0, 5), line(-20, 10, 20, 10));
    withLine.mouseMove({0, 8});
    EXPECT_FALSE(withLine.mouseUp({0, 8})) << "no common tangent with a line";

    TGeomTangentScene outer;
    outer.setCircleFilter(TGeomTangentCircleFilter::ExternalOnly);
    outer.setCircles({{0, 0}, 5}, {{20, 0}, 5});
    outer.mouseMove({10, -12});
    // Without this the loop below would pass on an empty list.
    ASSERT_GT(outer.candidates().count, 0);
    for (const TGeomTangentCircleSolution& s : outer.candidates())
        EXPECT_TRUE(s.sign1 == 1 && s.sign2 == 1);
    // With a line the filter does not apply.
    TGeomTangentScene lineFilter;
    lineFilter.setCircleFilter(TGeomTangentCircleFilter::ExternalOnly);
    lineFilter.setPrimitives(circle(0, 0, 5), line(-20, 10, 20, 10));
    lineFilter.mouseMove({0, 8});
    EXPECT_TRUE(std::any_of(lineFilter.candidates().begin(), lineFilter.candidates().end(),
                            [](const TGeomTangentCircleSolution& s) { return s.sign1 != 1 || s.sign2 != 1; }));
}

TEST(TangentScene, NothingOfDegenerateInput) {
    Shifted view;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TGeomTangentScene broken(&view);
    // The circles share a centre, and the scene offers no candidate for such a pair.
    broken.setPrimitives(circle(0, 0, 5), circle(0, 0, 9));
    broken.mouseMove({110, 88});
    // The smoothed position builds on its former value, so a NaN once taken in would stay through
    // later moves. The good move before gives it a finite value to keep.
    broken.mouseMove({nan, 88});
    EXPECT_EQ(broken.candidates().count, 0);
    EXPECT_FALSE(broken.mouseUp({110, 88}));
    EXPECT_TRUE(std::isfinite(broken.smoothedMouseReal().x));
}
