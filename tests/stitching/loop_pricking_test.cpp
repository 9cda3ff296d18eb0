// Invariants under test: a loop walk closes where its next position comes
// back between two it walked, and stops on a loop that never does; the ring
// of holes spaces neighbours by the pitch it reports, with the chord of a
// whole number of holes on a lone circle.
#include "stitching/loop_pricking.h"

#include "geometry/geometry_routines.h"
#include "stitching/compass_track.h"
#include "support/doc_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using doc_shapes::arc;
using doc_shapes::circle;
using doc_shapes::ellipse;
using doc_shapes::line;

const TPointGrid kNoHoles(4.0f);

TEST(LoopWalk, ClosesInTheLensOfTwoWalkedPositions) {
    struct Case {
        const char* name;
        std::vector<TPointF> placed;
        TPointF c;
        bool closed;
    };
    const Case cases[] = {
        {"nothing placed", {}, {0, 0}, false},
        {"one placed", {{0, 0}}, {0, 0}, false},
        {"between the first two", {{0, 0}, {4, 0}, {8, 0}}, {1, 0.5f}, true},
        {"on a walked position", {{0, 0}, {4, 0}}, {4, 0}, true},
        {"beside the pair", {{0, 0}, {4, 0}}, {2, 3.5f}, false},
        {"past the pair", {{0, 0}, {4, 0}}, {4.5f, 0}, false},
        // Lengths on the 0.01 grid: 4.004 counts as the chord's 4.00.
        {"a hair past, on the grid", {{0, 0}, {4, 0}}, {4.004f, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isLoopClosed(c.c, c.placed), c.closed) << c.name;
}

TEST(LoopWalk, StopsOnALoopThatNeverComesBack) {
    // A line taken for a loop: the walk runs along it and turns back at its
    // end, where its positions come back between two it walked.
    const TLoopWalk turned = placeHolesByCompass(TCompassTrack({line({0, 0}, {40, 0})}), {0, 0}, 4.0f, false);
    EXPECT_FALSE(turned.endlessLoop);
    EXPECT_EQ(turned.count(), 11);
    // Far too long to come back: the walk gives up past the longest walk.
    const TLoopWalk endless = placeHolesByCompass(TCompassTrack({line({0, 0}, {9000, 0})}), {0, 0}, 4.0f, false);
    EXPECT_TRUE(endless.endlessLoop);
    EXPECT_LE(float(endless.count()) * 4.0f, kLongestWalk + 8.0f);
    // A circle smaller than the compass: nothing crosses, the walk stays put.
    const TLoopWalk tiny = placeHolesByCompass(TCompassTrack({circle({0, 0}, 1)}), {-1, 0}, 4.0f, false);
    EXPECT_FALSE(tiny.endlessLoop);
    EXPECT_EQ(tiny.count(), 2);
}

void expectEvenRing(const TLoopPricking& ring, int holes, float chord, const char* name) {
    ASSERT_EQ(int(ring.holes.size()), holes) << name;
    EXPECT_EQ(ring.count, holes) << name;
    EXPECT_NEAR(ring.pitch, chord, 1e-4) << name;
    for (int i = 0; i < holes; ++i) {
        const TPointF a = ring.holes[std::size_t(i)].centre, b = ring.holes[std::size_t((i + 1) % holes)].centre;
        EXPECT_NEAR(distanceBetween(a, b), chord, 0.01) << name << " hole " << i;
        EXPECT_NEAR(distanceBetween(a, {0, 0}), 15.0, 0.01) << name << " hole " << i;
    }
}

TEST(LoopPricking, ACircleTakesTheChordOfAWholeNumberOfHoles) {
    const TCompassTrack loop({circle({0, 0}, 15)});
    const TPointF start(-15, 0);
    const float chord = float(30.0 * std::sin(std::numbers::pi / 24));  // 3.9158
    TPitchFitting fitting;
    fitting.pitch = 4.0f;

    fitting.mode = TPitchFitting::Mode::Auto;
    expectEvenRing(autoPrickLoop(loop, start, fitting, kNoHoles), 24, chord, "auto");

    fitting.mode = TPitchFitting::Mode::SetNumber;
    fitting.numOfHoles = 24;
    const TLoopPricking counted = autoPrickLoop(loop, start, fitting, kNoHoles);
    expectEvenRing(counted, 24, chord, "set number");
    EXPECT_EQ(counted.walks, 2);  // the measure and the ring: no search

    // Each hole turns with the circle: its direction is the tangent.
    for (const TPlannedHole& h : counted.holes) {
        const double radial = std::atan2(h.centre.y, h.centre.x) * 180.0 / std::numbers::pi;
        const double across = std::remainder(h.angle - radial, 180.0);
        EXPECT_NEAR(std::fabs(across), 0.0, 0.5) << h.centre.x << "," << h.centre.y;
    }
}

TEST(LoopPricking, ASquareIsSteppedAtThePitchUsed) {
    const TCompassTrack loop({line({0, 0}, {40, 0}), line({40, 0}, {40, 30}), line({40, 30}, {0, 30}),
                              line({0, 30}, {0, 0})});
    struct Case {
        const char* name;
        TPitchFitting::Mode mode;
        int wanted;
    };
    const Case cases[] = {
        {"auto", TPitchFitting::Mode::Auto, 10},
        {"fixed", TPitchFitting::Mode::Fixed, 10},
        {"set number", TPitchFitting::Mode::SetNumber, 30},
    };
    for (const Case& c : cases) {
        TPitchFitting fitting;
        fitting.mode = c.mode;
        fitting.pitch = 4.0f;
        fitting.numOfHoles = c.wanted;
        const TLoopPricking ring = autoPrickLoop(loop, {0, 0}, fitting, kNoHoles);
        ASSERT_GT(ring.holes.size(), 20u) << c.name;
        for (std::size_t i = 1; i < ring.holes.size(); ++i)
            EXPECT_NEAR(distanceBetween(ring.holes[i - 1].centre, ring.holes[i].centre), ring.pitch, 0.01)
                << c.name << " hole " << i;
        if (c.mode == TPitchFitting::Mode::Fixed)
            EXPECT_EQ(ring.pitch, 4.0f);
        if (c.mode == TPitchFitting::Mode::SetNumber)
            EXPECT_EQ(ring.count, c.wanted);
        // The closing interval is the one left over, at most about a pitch.
        EXPECT_LE(distanceBetween(ring.holes.back().centre, ring.holes.front().centre), 1.6f * ring.pitch) << c.name;
    }
}

std::vector<TVek_Path> rectangle(float w, float h) {
    return {line({0, 0}, {w, 0}), line({w, 0}, {w, h}), line({w, h}, {0, h}), line({0, h}, {0, 0})};
}

// A rectangle with its corners rounded by quarter circles of radius r.
std::vector<TVek_Path> roundedRectangle(float w, float h, float r) {
    const TPointF centres[] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
    std::vector<TVek_Path> corners;
    for (int i = 0; i < 4; ++i)
        corners.push_back(arc(centres[i], r, -90.0f + 90.0f * float(i), 90.0f));
    std::vector<TVek_Path> loop;
    for (int i = 0; i < 4; ++i) {
        loop.push_back(corners[std::size_t(i)]);
        loop.push_back(line(corners[std::size_t(i)].EndPt(), corners[std::size_t((i + 1) % 4)].StartPt()));
    }
    return loop;
}

TPointF firstOutlinePoint(const TVek_Path& shape) {
    TPointF first, second;
    shape.getFirstTwoPoints(first, second);
    return first;
}

TEST(LoopPricking, AutoPitchMakesAnEvenRingOfTheNearestWholeNumberOfHoles) {
    struct Case {
        const char* name;
        std::vector<TVek_Path> loop;
        TPointF start;
        int holes;
        float pitch;
        std::vector<TPointF> corners;  // positions a hole must fall on
    };
    const std::vector<TVek_Path> card = roundedRectangle(100, 65, 5);
    const TVek_Path oval = ellipse({20, 10}, 40, 20);
    const TVek_Path round = circle({15, 15}, 15);
    const Case cases[] = {
        // The iron's pitch divides the sides: a hole on every corner.
        {"20 mm square", rectangle(20, 20), {0, 0}, 20, 4.0f, {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {8, 20}}},
        {"30 x 15 rectangle", rectangle(30, 15), {0, 0}, 22, 3.9474f, {{0, 0}}},
        {"40 x 20 ellipse", {oval}, firstOutlinePoint(oval), 24, 4.0185f, {firstOutlinePoint(oval)}},
        {"rounded 100 x 65 card holder", card, card.front().StartPt(), 80, 4.0077f, {card.front().StartPt()}},
        // A circle's ring was even before: it stays as it was.
        {"30 mm circle", {round}, firstOutlinePoint(round), 24, 3.9158f, {firstOutlinePoint(round)}},
    };
    for (const Case& c : cases) {
        const TCompassTrack track(c.loop);
        TPitchFitting fitting;
        fitting.pitch = 4.0f;
        const TLoopPricking ring = autoPrickLoop(track, c.start, fitting, kNoHoles);
        const int n = int(ring.holes.size());
        ASSERT_EQ(n, c.holes) << c.name;
        EXPECT_EQ(ring.count, c.holes) << c.name;
        EXPECT_NEAR(ring.pitch, c.pitch, 1e-3) << c.name;
        // Every interval, the closing one included, is the pitch; every hole
        // is on the loop.
        for (int i = 0; i < n; ++i) {
            const TPointF a = ring.holes[std::size_t(i)].centre, b = ring.holes[std::size_t((i + 1) % n)].centre;
            EXPECT_NEAR(distanceBetween(a, b), ring.pitch, 0.01) << c.name << " interval " << i;
            EXPECT_TRUE(track.pieceAt(a)) << c.name << " hole " << i << " off the loop";
        }
        for (TPointF corner : c.corners) {
            const bool hit = std::any_of(ring.holes.begin(), ring.holes.end(), [&](const TPlannedHole& h) {
                return distanceBetween(h.centre, corner) < 0.01f;
            });
            EXPECT_TRUE(hit) << c.name << " no hole at " << corner.x << "," << corner.y;
        }
        // One hole more or fewer makes a ring farther from the iron's pitch.
        for (const int other : {c.holes - 1, c.holes + 1}) {
            fitting.mode = TPitchFitting::Mode::SetNumber;
            fitting.numOfHoles = other;
            const TLoopPricking worse = autoPrickLoop(track, c.start, fitting, kNoHoles);
            EXPECT_EQ(int(worse.holes.size()), other) << c.name;
            EXPECT_GT(std::fabs(worse.pitch - 4.0f), std::fabs(ring.pitch - 4.0f)) << c.name << " " << other;
            fitting.mode = TPitchFitting::Mode::Auto;
        }
    }
}

TEST(LoopPricking, ExistingHolesAreNotPrickedTwice) {
    const TCompassTrack loop({circle({0, 0}, 15)});
    TPitchFitting fitting;
    fitting.mode = TPitchFitting::Mode::SetNumber;
    fitting.numOfHoles = 24;
    const TLoopPricking first = autoPrickLoop(loop, {-15, 0}, fitting, kNoHoles);
    TPointGrid holes(4.0f);
    holes.add(first.holes[0].centre);
    holes.add(first.holes[5].centre);
    const TLoopPricking again = autoPrickLoop(loop, {-15, 0}, fitting, holes);
    EXPECT_EQ(again.count, 24);
    EXPECT_EQ(again.holes.size(), 22u);
}

}  // namespace
