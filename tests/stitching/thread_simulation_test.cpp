// Invariants under test: the thread joins the nearest pair of thread points
// of consecutive holes; each chain is drawn once from where it begins, a
// ring with its closing line once; the parity filters count lines along each
// chain; what shows is decided by the simulation switch or a hole's own
// always-show mark, and by the leaving hole's layer; a link to a shape that
// is not there draws nothing.
#include "stitching/thread_simulation.h"

#include "model/shape_list.h"
#include "model/vek_path.h"
#include "support/test_irons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace {

struct Link {
    int prev = -1;
    int next = -1;
};

// A default "D" hole turned 90° at a point.
TVek_Path diamond(TPointF at, int id, Link link = {}) {
    static const TPrickingIronRef d = iron("D", 0.8f, 2.2f, 32.0f);
    TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
    s.createStichPath(at, false, d, 90.0f, 0.0f);
    s.updateId(id);
    s.setPrevStitchID(link.prev);
    s.setNextStitchID(link.next);
    return s;
}

// Holes 1..n along the x axis, 5 mm apart, linked in a chain.
TShapeList chain(int n, int layer = -1) {
    TShapeList doc;
    const int l = layer < 0 ? doc.Layers().front() : layer;
    for (int id = 1; id <= n; ++id)
        doc.add(diamond({5.0f * float(id - 1), 0}, id, {id > 1 ? id - 1 : -1, id < n ? id + 1 : -1}), l);
    return doc;
}

TThreadSimulationSettings shown() {
    TThreadSimulationSettings s;
    s.showStitchPattern = true;
    return s;
}

// The hole (by identifier, holes 5 mm apart from x = 0) each line leaves
// from and the one it reaches, in the order drawn.
std::vector<std::pair<int, int>> holesOf(const std::vector<TThreadSegment>& lines) {
    std::vector<std::pair<int, int>> out;
    for (const TThreadSegment& s : lines)
        out.emplace_back(int(std::lround(s.from.x / 5.0f)) + 1, int(std::lround(s.to.x / 5.0f)) + 1);
    return out;
}

TEST(ThreadSimulation, ALineJoinsTheNearestThreadPointsOfTwoHoles) {
    TShapeList doc;
    doc.add(diamond({0, 0}, 1, {-1, 2}), doc.Layers().front());
    doc.add(diamond({4, 0}, 2, {1, -1}), doc.Layers().front());
    const std::vector<TThreadSegment> lines = drawStitchSimulation(doc, shown());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].from.x, 0.66994, 1e-4);
    EXPECT_NEAR(lines[0].from.y, -0.27713, 1e-4);
    EXPECT_NEAR(lines[0].to.x, 3.33006, 1e-4);
    EXPECT_NEAR(lines[0].to.y, 0.27713, 1e-4);
    EXPECT_FALSE(lines[0].arrowArms) << "arrow heads belong to the select-next mode";
}

TEST(ThreadSimulation, NearestPairIsTheFirstOfTheShortest) {
    const TPointF o{0, 0};
    struct Case {
        const char* name;
        TPointF aIn, aOut, bIn, bOut;
        TPointF from, to;
    };
    const Case cases[] = {
        {"out to in", {0, 1}, {1, 0}, {2, 0}, {9, 9}, {1, 0}, {2, 0}},
        {"in to out", {1, 0}, {0, 1}, {9, 9}, {2, 0}, {1, 0}, {2, 0}},
        {"in to in", {1, 0}, {0, 1}, {2, 0}, {9, 9}, {1, 0}, {2, 0}},
        {"out to out", {0, 1}, {1, 0}, {9, 9}, {2, 0}, {1, 0}, {2, 0}},
        {"a tie goes to out to in", o, o, o, o, o, o},
    };
    for (const Case& c : cases) {
        const auto [from, to] = nearestThreadPoints(c.aIn, c.aOut, c.bIn, c.bOut);
        EXPECT_EQ(from, c.from) << c.name;
        EXPECT_EQ(to, c.to) << c.name;
    }
    // A tie between all four keeps the leaving hole's exit and the next one's entry.
    const auto [from, to] = nearestThreadPoints({0, 0}, {1, 1}, {2, 2}, {3, 3});
    EXPECT_EQ(from, TPointF(1, 1));
    EXPECT_EQ(to, TPointF(2, 2));
}

TEST(ThreadSimulation, ParityFiltersCountLinesAlongTheChain) {
    struct Case {
        bool odd, even;
        std::vector<std::pair<int, int>> lines;
    };
    const Case cases[] = {
        {true, true, {{1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {false, true, {{2, 3}, {4, 5}}},
        {true, false, {{1, 2}, {3, 4}}},
        {false, false, {}},
    };
    // The holes listed out of chain order: lines count from the chain's start.
    TShapeList doc = chain(5);
    doc.move(0, 4);
    for (const Case& c : cases) {
        TThreadSimulationSettings s = shown();
        s.showOdd = c.odd;
        s.showEven = c.even;
        EXPECT_EQ(holesOf(drawStitchSimulation(doc, s)), c.lines) << "odd " << c.odd << ", even " << c.even;
    }
}

TEST(ThreadSimulation, ARingIsDrawnOnceWithItsClosingLine) {
    TShapeList doc = chain(4);
    doc.edit(3).setNextStitchID(1);
    doc.edit(0).setPrevStitchID(4);
    // Walked back from hole 1 the ring starts at the hole after it.
    EXPECT_EQ(holesOf(drawStitchSimulation(doc, shown())),
              (std::vector<std::pair<int, int>>{{2, 3}, {3, 4}, {4, 1}, {1, 2}}));
}

TEST(ThreadSimulation, WhatShowsFollowsTheSwitchTheMarksAndTheLayers) {
    struct Case {
        const char* name;
        std::function<void(TShapeList&)> setUp;
        bool simulationOn;
        std::vector<std::pair<int, int>> lines;
    };
    const Case cases[] = {
        {"simulation off: nothing", [](TShapeList&) {}, false, {}},
        {"always-show draws to its next hole and stops there",
         [](TShapeList& d) { d.edit(1).setAlwaysShowStitchSimulator(true); }, false, {{2, 3}}},
        {"a hidden hole draws no line of its own, the line to it stays",
         [](TShapeList& d) {
             d.addLayer(7, QStringLiteral("hidden"), false);
             d.edit(1).setLayerID(7);
         },
         true, {{1, 2}, {3, 4}}},
        {"a link to a deleted hole draws nothing",
         [](TShapeList& d) { d.removeAt(2); }, true, {{1, 2}}},
        {"a hole linked only backward still draws",
         [](TShapeList& d) {
             for (int i = 0; i < d.count(); ++i)
                 d.edit(i).setNextStitchID(-1);
         },
         // each hole's line stops at a hole already drawn
         true, {{2, 1}, {3, 2}, {4, 3}}},
    };
    for (const Case& c : cases) {
        TShapeList doc = chain(4);
        c.setUp(doc);
        TThreadSimulationSettings s;
        s.showStitchPattern = c.simulationOn;
        EXPECT_EQ(holesOf(drawStitchSimulation(doc, s)), c.lines) << c.name;
    }
}

TEST(ThreadSimulation, HolesAreFoundByIdentifierHoweverSparse) {
    // Identifiers far apart, and one shared by two shapes: the first in the document names it.
    for (const int step : {1, 1000000}) {
        TShapeList doc;
        const int l = doc.Layers().front();
        doc.add(diamond({0, 0}, step, {-1, 2 * step}), l);
        doc.add(diamond({5, 0}, 2 * step, {step, 3 * step}), l);
        doc.add(diamond({10, 0}, 3 * step, {2 * step, -1}), l);
        doc.add(diamond({20, 0}, 3 * step), l);
        EXPECT_EQ(holesOf(drawStitchSimulation(doc, shown())), (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}}))
            << "identifiers " << step << " apart";
    }
}

TEST(ThreadSimulation, LinesCarryTheLeavingHolesColourAndTheStroke) {
    TShapeList doc = chain(3);
    doc.edit(0).setThreadColor(0xFFFF0000);
    doc.edit(1).setThreadColor(0x8000FF00);
    TThreadSimulationSettings s = shown();
    s.thickness = 2.0f;
    s.opacity = 0.5f;
    const std::vector<TThreadSegment> lines = drawStitchSimulation(doc, s);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].colour, 0xFFFF0000u);
    EXPECT_EQ(lines[1].colour, 0x8000FF00u);
    for (const TThreadSegment& l : lines) {
        EXPECT_EQ(l.width, 2.0f);
        EXPECT_EQ(l.opacity, 0.5f);
    }
}

TEST(ThreadSimulation, ArrowHeadsPointBackFromTheNextHole) {
    TShapeList doc = chain(2);
    TThreadSimulationSettings s = shown();
    s.arrowHeads = true;
    const std::vector<TThreadSegment> lines = drawStitchSimulation(doc, s);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0].arrowArms);
    const TPointF back = lines[0].from - lines[0].to;
    const float backLength = std::hypot(back.x, back.y);
    for (const TPointF arm : *lines[0].arrowArms) {
        const TPointF d = arm - lines[0].to;
        EXPECT_NEAR(std::hypot(d.x, d.y), 1.0f, 1e-5f) << "1 mm arms";
        const float cosine = (d.x * back.x + d.y * back.y) / backLength;
        EXPECT_NEAR(cosine, std::cos(20.0 * std::acos(-1.0) / 180.0), 1e-5) << "20° off the line";
    }
    const TPointF a = (*lines[0].arrowArms)[0] - lines[0].to, b = (*lines[0].arrowArms)[1] - lines[0].to;
    EXPECT_GT(std::abs(a.x * b.y - a.y * b.x), 0.5f) << "one arm each side";
}

}  // namespace
