// Invariants under test: a route walk spaces its points by the chord, never
// steps back, fits the pitch so the last point lands on the end, and gives
// up (fitted pitch 0) rather than hang; the trials accept only fitted
// walks; the planned holes skip existing ones and force-fit the last.
#include "stitching/pitch_walk.h"

#include "geometry/geometry_routines.h"
#include "stitching/compass_track.h"
#include "support/doc_shapes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using doc_shapes::arc;
using doc_shapes::line;

const TPointGrid kNoHoles(4.0f);

void expectXs(const std::vector<TPointF>& points, const std::vector<float>& expected, const char* name) {
    ASSERT_EQ(points.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i], 0.01) << name << " point " << i;
        EXPECT_NEAR(points[i].y, 0.0, 0.01) << name << " point " << i;
    }
}

TEST(RouteWalk, SpacesByThePitchAndFitsItToTheEnd) {
    struct Case {
        const char* name;
        float length;  // a line from the origin along +x
        TPointF start;
        TPointF end;
        bool reverse;
        std::vector<float> points;
        float gap;
        float fitted;
        bool twoCandidates;
    };
    const Case cases[] = {
        {"ends on the end", 20, {0, 0}, {20, 0}, false, {0, 4, 8, 12, 16, 20}, 0, 4, false},
        // The last point stays 1 mm short; it will move onto the end.
        {"1 mm short", 21, {0, 0}, {21, 0}, false, {0, 4, 8, 12, 16, 20}, 1, 4 + 1.0f / 5, false},
        // More than half a pitch left: the end becomes one more point.
        {"2.5 mm left", 22.5f, {0, 0}, {22.5f, 0}, false, {0, 4, 8, 12, 16, 20, 22.5f}, 1.5f, 4 - 1.5f / 6, false},
        // Inside the line both crossings count: forward takes the one
        // nearer the end, which comes second; reverse keeps the first.
        {"inside, forward", 20, {10, 0}, {20, 0}, false, {10, 14, 18, 20}, 2, 4 - 2.0f / 3, true},
        {"inside, reverse", 20, {10, 0}, {20, 0}, true, {10, 6, 2, 20}, 14, 4 + 14.0f / 3, true},
        // One point within half a pitch of the end has no interval to fit.
        {"lone point", 1.5f, {0, 0}, {1.5f, 0}, false, {0}, 1.5f, 0, false},
    };
    for (const Case& c : cases) {
        const TCompassTrack route({line({0, 0}, {c.length, 0})});
        const TRouteWalk w = walkPathAtPitch(route, kNoHoles, c.start, c.end, 4.0f, c.reverse);
        expectXs(w.points, c.points, c.name);
        EXPECT_EQ(w.directions.size(), w.points.size()) << c.name;
        EXPECT_NEAR(w.gap, c.gap, 1e-3) << c.name;
        EXPECT_NEAR(w.fittedPitch, c.fitted, 1e-4) << c.name;
        EXPECT_EQ(w.twoCandidates, c.twoCandidates) << c.name;
        EXPECT_FALSE(w.endlessLoop) << c.name;
    }
}

TEST(RouteWalk, GivesUpPastTheLongestWalk) {
    const TCompassTrack route({line({0, 0}, {6000, 0})});
    const TRouteWalk w = walkPathAtPitch(route, kNoHoles, {0, 0}, {6000, 0}, 4.0f, false);
    EXPECT_TRUE(w.endlessLoop);
    EXPECT_EQ(w.fittedPitch, 0.0f);
    EXPECT_LE(float(w.points.size()) * 4.0f, kLongestWalk + 8.0f);
}

// Along an arc the chord between neighbours is the pitch, whatever the
// flattening of the arc.
TEST(RoutePricking, ChordsAlongAnArcEqualTheAcceptedPitch) {
    const TVek_Path quarter = arc({0, 0}, 50, 0, 90);
    const TCompassTrack route({quarter});
    TPitchFitting fitting;
    fitting.mode = TPitchFitting::Mode::Auto;
    fitting.pitch = 4.0f;
    const TRoutePricking best =
        fitPitchOnRoute(route, kNoHoles, quarter.StartPt(), quarter.EndPt(), quarter.calcTotalLength(), fitting);
    ASSERT_GT(best.count, 10);
    for (std::size_t i = 1; i + 1 < best.points.size(); ++i)
        EXPECT_NEAR(distanceBetween(best.points[i - 1], best.points[i]), best.pitch, 0.01) << i;
    EXPECT_LT(best.gap, fitting.search.stopGap);
    // Each direction runs along the arc: perpendicular to the radius.
    for (std::size_t i = 0; i < best.points.size(); ++i) {
        const TPointF radial = unitVector({0, 0}, best.points[i]);
        EXPECT_NEAR(radial.x * best.directions[i].x + radial.y * best.directions[i].y, 0.0, 0.02) << i;
    }
}

TEST(RoutePricking, ModesChooseTheFirstPitchAndTheSearch) {
    struct Case {
        const char* name;
        TPitchFitting::Mode mode;
        float length;
        int wanted;
        int count;
        float pitch;
        float basePitch;
        int trials;  // −1: not checked
    };
    const Case cases[] = {
        // 40 mm over 10 intervals: the first trial is already right.
        {"set number 11 on 40 mm", TPitchFitting::Mode::SetNumber, 40, 11, 11, 4, 4, 1},
        // Fixed: one trial, its fitted pitch reported as the estimate.
        {"fixed on 40.3 mm", TPitchFitting::Mode::Fixed, 40.3f, 10, 11, 4.03f, 4.03f, 1},
        // Auto: the search finds the pitch that ends on the end.
        {"auto on 41 mm", TPitchFitting::Mode::Auto, 41, 10, 11, 4.1f, 4.1f, -1},
        {"set number 8 on 41 mm", TPitchFitting::Mode::SetNumber, 41, 8, 8, 41.0f / 7, 41.0f / 7, -1},
    };
    for (const Case& c : cases) {
        const TCompassTrack route({line({0, 0}, {c.length, 0})});
        TPitchFitting fitting;
        fitting.mode = c.mode;
        fitting.pitch = 4.0f;
        fitting.numOfHoles = c.wanted;
        const TRoutePricking best = fitPitchOnRoute(route, kNoHoles, {0, 0}, {c.length, 0}, c.length, fitting);
        EXPECT_EQ(best.count, c.count) << c.name;
        EXPECT_NEAR(best.pitch, c.pitch, 2e-3) << c.name;
        EXPECT_NEAR(best.basePitch, c.basePitch, 2e-3) << c.name;
        if (c.trials >= 0)
            EXPECT_EQ(best.trials, c.trials) << c.name;
        EXPECT_FALSE(best.endlessLoop) << c.name;
    }
}

TEST(RoutePricking, AFirstTrialWithoutAFitPlacesNothing) {
    const TCompassTrack longRoute({line({0, 0}, {6000, 0})});
    TPitchFitting fitting;
    const TRoutePricking endless = fitPitchOnRoute(longRoute, kNoHoles, {0, 0}, {6000, 0}, 6000, fitting);
    EXPECT_TRUE(endless.endlessLoop);
    EXPECT_EQ(endless.count, 0);
    EXPECT_EQ(endless.trials, 1);  // no search round a pitch that was never found
    EXPECT_TRUE(planRouteHoles(endless, {6000, 0}, fitting, kNoHoles).empty());

    const TCompassTrack shortRoute({line({0, 0}, {1.5f, 0})});
    const TRoutePricking lone = fitPitchOnRoute(shortRoute, kNoHoles, {0, 0}, {1.5f, 0}, 1.5, fitting);
    EXPECT_EQ(lone.count, 0);
    EXPECT_TRUE(planRouteHoles(lone, {1.5f, 0}, fitting, kNoHoles).empty());
}

TEST(RoutePricking, FirstPitchOfASetNumberIsTheLengthToATenThousandth) {
    TPitchFitting fitting;
    fitting.mode = TPitchFitting::Mode::SetNumber;
    fitting.numOfHoles = 11;
    EXPECT_FLOAT_EQ(firstRoutePitch(fitting, 40.0), 4.0f);
    EXPECT_FLOAT_EQ(firstRoutePitch(fitting, 40.000049), 4.0f);
    EXPECT_FLOAT_EQ(firstRoutePitch(fitting, 40.000051), 4.00001f);
    fitting.mode = TPitchFitting::Mode::Auto;
    EXPECT_FLOAT_EQ(firstRoutePitch(fitting, 40.0), fitting.pitch);
}

TEST(RoutePricking, PlannedHolesForceFitTheLastAndSkipExistingOnes) {
    TRoutePricking best;
    for (int i = 0; i <= 10; ++i) {
        best.points.push_back(TPointF(4.0f * i, 0));
        best.directions.push_back(TPointF(1, 0));
    }
    best.pitch = 4.0f;
    best.count = 11;
    const TPointF end(41, 0);
    struct Case {
        const char* name;
        TPitchFitting::Mode mode;
        bool forceFit;
        std::vector<TPointF> existing;
        std::vector<float> holes;
    };
    const Case cases[] = {
        {"auto, force-fit", TPitchFitting::Mode::Auto, true, {}, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 41}},
        {"auto, no force-fit", TPitchFitting::Mode::Auto, false, {}, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40}},
        {"set number", TPitchFitting::Mode::SetNumber, true, {}, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40}},
        // A hole 1.9 mm away suppresses one; 2 mm away does not.
        {"existing holes", TPitchFitting::Mode::Fixed, true, {{9.9f, 0}, {22, 0}},
         {0, 4, 12, 16, 20, 24, 28, 32, 36, 40}},
    };
    for (const Case& c : cases) {
        TPitchFitting fitting;
        fitting.mode = c.mode;
        fitting.search.forceFitLastPrick = c.forceFit;
        TPointGrid holes(4.0f);
        for (TPointF h : c.existing)
            holes.add(h);
        const std::vector<TPlannedHole> planned = planRouteHoles(best, end, fitting, holes);
        std::vector<TPointF> centres;
        for (const TPlannedHole& h : planned) {
            centres.push_back(h.centre);
            EXPECT_NEAR(h.angle, -90.0f, 1e-3) << c.name;  // along +x
        }
        expectXs(centres, c.holes, c.name);
    }
}

}  // namespace
