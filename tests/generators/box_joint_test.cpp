/*
 * Checks the box generator from its parameters to the drawn lines: parameters are resolved by
 * readBoxValues, buildBoxPaths turns the values into cut, score and engrave paths, and the helpers
 * here split those into polylines that can be compared point by point. Much is found by position:
 * the edges come first in the cut path, in the order of boxEdges, and lid parts follow them, so a
 * change in drawing order fails these tests even if the shapes stay the same. Other tests check
 * rules instead of coordinates: pins meet slots, outlines close, and the predicted line count is
 * the drawn one.
 */
#include "generators/box_joint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Polyline = std::vector<TPointF>;

// Splits a path into one polyline for each MoveTo. Nothing is added to close a shape, so a closed
// rectangle shows as five points, the last equal to the first.
std::vector<Polyline> subpaths(const TPathData& path) {
    std::vector<Polyline> out;
    for (const TPathPoint& p : path.points()) {
        // The second condition opens a polyline even for a path that does not begin with a MoveTo,
        // so that back() below has something to return.
        if (p.kind == TPathPointKind::MoveTo || out.empty())
            out.emplace_back();
        out.back().push_back(p.point);
    }
    return out;
}

// Counts strokes, not points: a MoveTo draws nothing, so a closed rectangle of five points is four
// lines.
qsizetype lineCount(const TPathData& path) {
    return std::count_if(path.points().begin(), path.points().end(),
                         [](const TPathPoint& p) { return p.kind == TPathPointKind::LineTo; });
}

// The tolerance applies to each coordinate separately, not to the distance, and absorbs the
// rounding of float sums.
bool near(TPointF a, TPointF b, float tol = 1e-4f) {
    return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol;
}

void expectPolyline(const Polyline& got, const Polyline& want, const char* what) {
    // A failed ASSERT leaves only this helper, before the loop would index past the shorter
    // polyline; the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(near(got[i], want[i])) << what << " point " << i << ": (" << got[i].x << ", " << got[i].y
                                           << ") wanted (" << want[i].x << ", " << want[i].y << ")";
}

// The lid choice counts only for an open box, so both fields have to be set together.
TBoxJointParams openBox(TBoxLid lid) {
    TBoxJointParams p;
    p.ClosedBox = false;
    p.Lid = lid;
    return p;
}

TEST(BoxJoint, PinCountsFollowTheEdgeBetweenItsEndBoards) {
    // What matters is the length less both end boards: 45 - 3 - 3 leaves 39. Without a top board
    // the height keeps 50 - 3 = 47 instead of 44, which is enough for a fourth pin.
    struct Case {
        float len, x, y, w;
        int pins;
    } const cases[] = {
        {45, 3, 3, 5, 3},  // width of the default box
        {60, 3, 3, 5, 4},  // depth
        {50, 3, 3, 5, 3},  // height, closed
        {50, 3, 0, 5, 4},  // height, open: no top board
        {5, 1, 1, 5, 1},   // a tiny box keeps one pin
        {10, 3, 3, 5, 1},  // nothing left between the end boards
    };
    for (const Case& c : cases)
        EXPECT_EQ(pinCount(c.len, c.x, c.y, c.w), c.pins) << c.len << " " << c.x << " " << c.y;

    // The resolved values must give the same counts as the first four rows above, which shows that
    // the right end boards are passed for each direction.
    const TBoxValues closed = readBoxValues({});
    EXPECT_EQ(std::tuple(closed.Nw, closed.Nd, closed.Nh), std::tuple(3, 4, 3));
    EXPECT_EQ(readBoxValues(openBox(TBoxLid::NoLid)).Nh, 4);
}

TEST(BoxJoint, DefaultBoxDrawsTheNominalOutlineWithoutKerf) {
    const TBoxValues v = readBoxValues({});
    EXPECT_EQ(std::tuple(v.IW, v.IH, v.ID), std::tuple(39.0f, 44.0f, 54.0f));
    const TBoxPaths paths = buildBoxPaths(v);
    const auto edges = subpaths(paths.CutPath);
    // Six boards with four edges each, every edge a polyline of its own.
    ASSERT_EQ(edges.size(), 24u);
    // The inner width 39 holds three pins and two gaps of 5, together 25; the remaining 14 is
    // split into a lead-in and a lead-out of 7. The pins stand out by 3, the thickness of the
    // back, from y 58 to 55.
    expectPolyline(edges[0],
                   {{58, 58}, {65, 58}, {65, 55}, {70, 55}, {70, 58}, {75, 58}, {75, 55}, {80, 55}, {80, 58},
                    {85, 58}, {85, 55}, {90, 55}, {90, 58}, {97, 58}},
                   "bottom's back side");
    EXPECT_TRUE(paths.ScorePath.isEmpty());
    EXPECT_TRUE(paths.EngravePath.isEmpty());
}

// Kerf is the shift of each side, not the full width of the cut: the pin from 65 to 70 is drawn
// from 64.9 to 70.1, so it grows by 0.2, and its tip moves from 55 to 54.9.
TEST(BoxJoint, KerfMovesEveryCutOutlineOutward) {
    TBoxJointParams p;
    p.Kerf = 0.1f;
    const auto edges = subpaths(buildBoxPaths(readBoxValues(p)).CutPath);
    const Polyline& first = edges.at(0);
    ASSERT_GE(first.size(), 4u);
    EXPECT_TRUE(near(first[0], {57.9f, 57.9f}));
    EXPECT_TRUE(near(first[1], {64.9f, 57.9f}));
    EXPECT_TRUE(near(first[2], {64.9f, 54.9f}));
    EXPECT_TRUE(near(first[3], {70.1f, 54.9f}));
}

// The outer plate covers the whole box, 45 by 60; the inner one is 39 by 54, the inner size. The
// glue outline is the inner plate's shape centred on the outer plate, with a margin of 3 all
// round.
TEST(BoxJoint, LidIsTwoPlatesWithGlueOutlineAndCrosses) {
    const TBoxValues v = readBoxValues(openBox(TBoxLid::WithLid));
    const TPointF O6 = panelOrigin(v, bbTop, 5);
    EXPECT_TRUE(near(O6, {160, 55}));
    const TBoxPaths paths = buildBoxPaths(v);
    const auto cut = subpaths(paths.CutPath);
    ASSERT_EQ(cut.size(), 22u);  // rows 1 to 20, then the two plates
    expectPolyline(cut[20], {{160, 55}, {205, 55}, {205, 115}, {160, 115}, {160, 55}}, "outer plate");
    expectPolyline(cut[21], {{163, 123}, {202, 123}, {202, 177}, {163, 177}, {163, 123}}, "inner plate");
    const auto score = subpaths(paths.ScorePath);
    ASSERT_EQ(score.size(), 5u);
    expectPolyline(score[0], {{163, 58}, {202, 58}, {202, 112}, {163, 112}, {163, 58}}, "glue outline");
    // A cross is two separate strokes of 4 by 4 around a plate's centre: 160 + 45/2 = 182.5 and 55
    // + 60/2 = 85. The lower pair does the same for the inner plate, around y 150.
    expectPolyline(score[1], {{180.5f, 83}, {184.5f, 87}}, "cross");
    expectPolyline(score[2], {{184.5f, 83}, {180.5f, 87}}, "cross");
    expectPolyline(score[3], {{180.5f, 148}, {184.5f, 152}}, "lower cross");
    expectPolyline(score[4], {{184.5f, 148}, {180.5f, 152}}, "lower cross");
    EXPECT_TRUE(paths.EngravePath.isEmpty());
}

TEST(BoxJoint, SlidingLidOutlineStripAndGrooves) {
    TBoxJointParams p = openBox(TBoxLid::WithSlidingLid);
    p.Kerf = 0.1f;
    const TBoxValues v = readBoxValues(p);
    // The lid's thickness 3 plus the groove offset 2.
    EXPECT_EQ(v.e, 5.0f);
    const TBoxPaths paths = buildBoxPaths(v);
    const auto cut = subpaths(paths.CutPath);
    ASSERT_EQ(cut.size(), 22u);
    // The full width is 45 plus twice the kerf, 45.2. The narrower tongue, 161.6 to 203.6, reaches
    // into the side grooves, and the lid widens again at y 112, where the inner depth ends.
    expectPolyline(cut[20],
                   {{205.2f, 115.2f}, {160, 115.2f}, {160, 112}, {161.6f, 112}, {161.6f, 56.6f}, {203.6f, 56.6f},
                    {203.6f, 112}, {205.2f, 112}, {205.2f, 115.2f}},
                   "lid");
    expectPolyline(cut[21], {{160, 120}, {205.2f, 120}, {205.2f, 122.2f}, {160, 122.2f}, {160, 120}}, "strip");
    const auto grooves = subpaths(paths.EngravePath);
    ASSERT_EQ(grooves.size(), 3u);
    // Measured from the board's top edge the groove runs nominally from 2 to 5, the lid's
    // thickness below the groove offset, and is widened by the kerf on both sides. The right
    // groove is the same band measured back from the board's end at 155.
    expectPolyline(grooves[0], {{56.5f, 1.9f}, {98.5f, 1.9f}, {98.5f, 5.1f}, {56.5f, 5.1f}, {56.5f, 1.9f}},
                   "back groove");
    expectPolyline(grooves[1], {{153.1f, 58}, {153.1f, 112}, {149.9f, 112}, {149.9f, 58}, {153.1f, 58}},
                   "right groove");
    expectPolyline(grooves[2], {{1.9f, 58}, {1.9f, 112}, {5.1f, 112}, {5.1f, 58}, {1.9f, 58}}, "left groove");
    EXPECT_TRUE(paths.ScorePath.isEmpty());
}

TEST(BoxJoint, BackGrooveLiesBehindTheLidsTongue) {
    TBoxJointParams p = openBox(TBoxLid::WithSlidingLid);
    // With unequal boards a position derived from the back's thickness instead of the left's would
    // show: 6 - 1.5 is 4.5, while 2.5 is expected.
    p.PanelThickness = {3, 3, 3, 6, 4, 3};  // back 6, left 4
    const TBoxValues v = readBoxValues(p);
    const TBoxPaths paths = buildBoxPaths(v);
    // Back and top lie in different cells of the sheet, so positions can be compared only after
    // each cell's origin is subtracted.
    const TPointF O4 = panelOrigin(v, bbBack, 5), O6 = panelOrigin(v, bbTop, 5);
    const Polyline groove = subpaths(paths.EngravePath).at(0);
    const Polyline lid = subpaths(paths.CutPath).at(20);
    // The tongue's left side is its fourth point; the groove starts 0.1 left of it.
    EXPECT_NEAR(groove[0].x - O4.x, lid[3].x - O6.x - 0.1f, 1e-4);
    EXPECT_NEAR(groove[0].x - O4.x, 4 - 1.4f - 0.1f, 1e-4);
}

TEST(BoxJoint, SlidingLidShorteningIsRoundedToFourDecimals) {
    TBoxJointParams p = openBox(TBoxLid::WithSlidingLid);
    p.PanelThickness[5] = 0.1f;
    p.GrooveOffset = 0.2f;
    EXPECT_EQ(readBoxValues(p).e, 0.3f);  // 0.1f + 0.2f is 0.30000000447 before rounding
    // Closing the box must win over the lid and groove settings still stored in the parameters: no
    // shortening and no engraving remain.
    p.ClosedBox = true;
    EXPECT_EQ(readBoxValues(p).e, 0.0f);  // a closed box ignores the lid choice
    EXPECT_TRUE(buildBoxPaths(readBoxValues(p)).EngravePath.isEmpty());
}

// Maps a coordinate along an edge of a board's cell to the box's own axes:
// 0 width from the left, 1 depth from the back, 2 height from the bottom.
std::pair<int, double> boxAxis(const TBoxValues& v, int board, bool alongCellX, double value) {
    // Back, left and top lie in their cells with one axis reversed, so their values are subtracted
    // from the full height or width. Without this their fingers would be compared mirrored with
    // those of the neighbouring board.
    switch (board) {
    case bbBottom: return alongCellX ? std::pair(0, value) : std::pair(1, value);
    case bbRight: return alongCellX ? std::pair(2, value) : std::pair(1, value);
    case bbFront: return alongCellX ? std::pair(0, value) : std::pair(2, value);
    case bbBack: return alongCellX ? std::pair(0, value) : std::pair(2, v.H - value);
    case bbLeft: return alongCellX ? std::pair(2, v.H - value) : std::pair(1, value);
    case bbTop: return alongCellX ? std::pair(0, v.W - value) : std::pair(1, value);
    }
    return {-1, 0};
}

// The spans of an edge's fingers (pins) or slots, in box coordinates: the runs
// along the edge that lie off its base line.
std::vector<std::pair<double, double>> fingerSpans(const TBoxValues& v, const TBoxEdge& edge,
                                                   const Polyline& line, int* axis) {
    // The gap of 5 between the cells must be the one the paths were drawn with, or every span
    // would be shifted.
    const TPointF origin = panelOrigin(v, edge.board, 5);
    const bool alongX = edge.d.x != 0;
    // The first point lies on the base line, since an edge starts with its lead-in.
    const float base = alongX ? line.front().y : line.front().x;
    std::vector<std::pair<double, double>> spans;
    for (size_t i = 1; i < line.size(); ++i) {
        const TPointF a = line[i - 1], b = line[i];
        const float offA = alongX ? a.y : a.x, offB = alongX ? b.y : b.x;
        // Skips the steps across the edge and the runs on the base line. Of the default bottom's
        // back side only the three runs at y 55 stay, such as 65 to 70, which is 10 to 15 once the
        // origin 55 is subtracted.
        if (offA != offB || std::abs(offA - base) < 1e-4f)
            continue;
        const double o = alongX ? origin.x : origin.y;
        auto [ax, lo] = boxAxis(v, edge.board, alongX, (alongX ? a.x : a.y) - o);
        auto [ax2, hi] = boxAxis(v, edge.board, alongX, (alongX ? b.x : b.y) - o);
        *axis = ax;
        // On a reversed axis the run's start has the larger value, so the ends are put in order
        // here.
        spans.emplace_back(std::min(lo, hi), std::max(lo, hi));
    }
    // Two edges may be drawn in opposite directions; sorting lets pin i be compared with slot i.
    std::sort(spans.begin(), spans.end());
    return spans;
}

TEST(BoxJoint, EveryPinMeetsItsSlot) {
    struct Case {
        const char* name;
        std::array<float, 6> t;
    } const cases[] = {
        {"equal", {3, 3, 3, 3, 3, 3}},
        {"left and right differ", {3, 2, 3, 3, 4.5f, 3}},
        {"front and back differ", {3, 3, 2.5f, 5, 3, 3}},
        {"all differ", {2, 3, 4, 5, 6, 2.5f}},
    };
    // The twelve edges of the box, each as the row with pins and the row with slots. Rows count
    // from 1 and each of the 24 appears exactly once.
    const std::pair<int, int> joints[] = {{1, 14}, {2, 9},   {3, 8},   {4, 19},  {5, 15},  {6, 11},
                                          {17, 16}, {18, 12}, {21, 13}, {22, 10}, {23, 20}, {24, 7}};
    for (const Case& c : cases) {
        TBoxJointParams p;
        // Three different sizes, so that width, height and depth cannot be mixed up unnoticed.
        // Kerf stays at its default, as it would move pins and slots apart.
        p.BoxWidth = 83;
        p.BoxHeight = 57;
        p.BoxDepth = 64;
        p.PinWidth = 4;
        p.PanelThickness = c.t;
        const TBoxValues v = readBoxValues(p);
        const auto edges = boxEdges(v);
        const auto lines = subpaths(buildBoxPaths(v).CutPath);
        ASSERT_EQ(lines.size(), 24u);
        for (auto [pinRow, slotRow] : joints) {
            const TBoxEdge& pin = edges[pinRow - 1];
            const TBoxEdge& slot = edges[slotRow - 1];
            ASSERT_TRUE(pin.pins && !slot.pins);
            // The two start values differ on purpose: if neither row yielded a span, the axes
            // would still compare unequal and the test would fail.
            int pinAxis = -1, slotAxis = -2;
            const auto pins = fingerSpans(v, pin, lines[pinRow - 1], &pinAxis);
            const auto slots = fingerSpans(v, slot, lines[slotRow - 1], &slotAxis);
            EXPECT_EQ(pinAxis, slotAxis) << c.name << " rows " << pinRow << "/" << slotRow;
            // Both counts are asserted before the loop, which uses one index for the two lists.
            ASSERT_EQ(pins.size(), size_t(pin.N)) << c.name << " row " << pinRow;
            ASSERT_EQ(slots.size(), pins.size()) << c.name << " rows " << pinRow << "/" << slotRow;
            for (size_t i = 0; i < pins.size(); ++i) {
                EXPECT_NEAR(pins[i].first, slots[i].first, 0.001) << c.name << " rows " << pinRow << "/" << slotRow;
                EXPECT_NEAR(pins[i].second, slots[i].second, 0.001) << c.name << " rows " << pinRow << "/" << slotRow;
            }
        }
    }
}

// Edges are drawn as separate polylines, so a board is closed only if neighbouring edges end at
// the same corner. The test collects the ends of all open polylines and pairs them up.
TEST(BoxJoint, EveryBoardOutlineIsClosed) {
    struct Case {
        const char* name;
        TBoxJointParams p;
    };
    std::vector<Case> cases;
    for (float k : {0.0f, 0.1f, 0.37f}) {
        // Each kerf starts from fresh parameters, but within a round the changes add up and
        // push_back stores a copy of the state so far. The glued lid case therefore still has the
        // bottom inset by 4, which the sliding lid case takes back.
        TBoxJointParams p;
        p.Kerf = k;
        p.PanelThickness = {3, 2, 4, 2.5f, 3.5f, 3};
        p.PinOverhang = 1;
        cases.push_back({"closed", p});
        p.BottomOffset = 4;
        cases.push_back({"inset bottom", p});
        p.ClosedBox = false;
        cases.push_back({"open, inset", p});
        p.Lid = TBoxLid::WithLid;
        cases.push_back({"lid", p});
        p.Lid = TBoxLid::WithSlidingLid;
        p.BottomOffset = 0;
        cases.push_back({"sliding lid", p});
        p.GrooveOffset = 5;  // lowers the front past its last slot's lead-out
        p.BoxHeight = 30;
        cases.push_back({"sliding lid, deep groove", p});
    }
    for (const Case& c : cases) {
        const TBoxValues v = readBoxValues(c.p);
        // The outline has to close only for boxes that pass the check, so a case that stops
        // passing is reported as such and not as a gap.
        ASSERT_TRUE(checkBox(v).ok()) << c.name;
        std::vector<TPointF> ends;
        for (const Polyline& line : subpaths(buildBoxPaths(v).CutPath)) {
            if (near(line.front(), line.back(), 1e-3f))
                continue;  // a hole, a plate, the lid
            ends.push_back(line.front());
            ends.push_back(line.back());
        }
        for (size_t i = 0; i < ends.size(); ++i) {
            int meets = 0;
            for (size_t j = 0; j < ends.size(); ++j)
                meets += i != j && near(ends[i], ends[j], 1e-3f);
            // Exactly one other end must lie at each corner: none means a gap, and more than one
            // means that corners of different boards coincide or an edge is drawn twice.
            EXPECT_EQ(meets, 1) << c.name << " k " << c.p.Kerf << " end (" << ends[i].x << ", " << ends[i].y << ")";
        }
    }
}

// The material around a hole is what stays, so its outline shrinks by k where an outer edge grows
// by it.
TEST(BoxJoint, InsetSlotsAreHolesKInsideTheirNominalExtent) {
    // One slot as wide as the edge: no lead-in, the holes still move in by k.
    TPathData path;
    const float k = 0.2f;
    // The slot starts 4 inside the edge and is 3 deep, so nominally it covers y 24 to 27 and x 10
    // to 15; with k = 0.2 it is drawn from 24.2 to 26.8 and from 10.2 to 14.8. The edge itself
    // stays a straight line, lengthened by k at both ends.
    addJointedEdge(path, {k, 5, 0}, {10, 20}, {1, 0}, {0, 1}, 5, 3, 4, 0, false, 1);
    const auto lines = subpaths(path);
    ASSERT_EQ(lines.size(), 2u);
    expectPolyline(lines[0], {{9.8f, 19.8f}, {15.2f, 19.8f}}, "straight edge");
    expectPolyline(lines[1], {{10.2f, 24.2f}, {10.2f, 26.8f}, {14.8f, 26.8f}, {14.8f, 24.2f}, {10.2f, 24.2f}},
                   "hole");

    // A wall with the bottom raised: every slot of its bottom edge a hole.
    TBoxJointParams p;
    p.BottomOffset = 2;
    p.Kerf = 0.1f;
    const TBoxValues v = readBoxValues(p);
    const auto all = subpaths(buildBoxPaths(v).CutPath);
    // Five points mark a closed rectangle. Two walls run along the depth and two along the width,
    // so 4 and 3 slots per edge make 14 holes.
    const size_t holes = std::count_if(all.begin(), all.end(), [](const Polyline& l) { return l.size() == 5; });
    EXPECT_EQ(holes, size_t(2 * v.Nd + 2 * v.Nw));
}

// boxLineCount works from the values without the paths, so a change to what is drawn has to be
// made there too. The cases cover closed, open, both lids, and an inset bottom with unequal boards
// and kerf.
TEST(BoxJoint, LineCountMatchesThePaths) {
    std::vector<TBoxJointParams> cases(5);
    cases[1].ClosedBox = false;
    cases[2] = openBox(TBoxLid::WithLid);
    cases[3] = openBox(TBoxLid::WithSlidingLid);
    cases[4].BottomOffset = 3;
    cases[4].PanelThickness = {3, 2, 4, 2.5f, 3.5f, 3};
    cases[4].Kerf = 0.2f;
    for (const TBoxJointParams& p : cases) {
        const TBoxValues v = readBoxValues(p);
        const TBoxPaths paths = buildBoxPaths(v);
        EXPECT_EQ(boxLineCount(v),
                  lineCount(paths.CutPath) + lineCount(paths.ScorePath) + lineCount(paths.EngravePath));
    }
}

TEST(BoxJoint, ChecksNameWhatDoesNotFit) {
    EXPECT_TRUE(checkBox(readBoxValues({})).ok());

    TBoxJointParams tiny;  // one pin wider than the bottom's inner width
    // The inner width is 10 - 3 - 3 = 4, but an edge keeps at least one pin, here 5 wide. The
    // first row that fails is reported, with the board on either side of the joint.
    tiny.BoxWidth = 10;
    const TBoxProblem row = checkBox(readBoxValues(tiny));
    EXPECT_EQ(row.kind, TBoxProblemKind::FingerRowTooLong);
    EXPECT_EQ(std::tuple(row.edgeRow, row.board, row.partner), std::tuple(1, int(bbBottom), int(bbBack)));
    EXPECT_EQ(boxProblemText(row),
              "The pins between Bottom and Back do not fit their edge: make the pin width smaller or the box larger.");

    TBoxJointParams low = openBox(TBoxLid::WithSlidingLid);
    // Equality is already refused; at 8.01 the limit is 5.01 and the lid passes.
    low.BoxHeight = 8;  // t6 + go = 5 reaches H − t1 = 5
    EXPECT_EQ(checkBox(readBoxValues(low)).kind, TBoxProblemKind::SlidingLidTooLow);
    low.BoxHeight = 8.01f;
    EXPECT_TRUE(checkBox(readBoxValues(low)).ok());

    // The worst cube the boxes allow with 5 mm pins fits; narrower pins do not.
    TBoxJointParams big;
    // The line limit has to leave room for the largest cube with 5 mm pins, over 90000 lines. Pins
    // of 4 mm mean more fingers on the same edges and go past it.
    big.BoxWidth = big.BoxHeight = big.BoxDepth = kBoxSizeRange.max;
    const TBoxValues worst = readBoxValues(big);
    EXPECT_TRUE(checkBox(worst).ok());
    EXPECT_GT(boxLineCount(worst), 90000);
    big.PinWidth = 4;
    const TBoxProblem many = checkBox(readBoxValues(big));
    EXPECT_EQ(many.kind, TBoxProblemKind::TooManyLines);
    EXPECT_GT(many.lines, kBoxMaxLines);
}

TEST(BoxJoint, InnerDimensionText) {
    TLengthFormatSettings mm;
    EXPECT_EQ(boxInnerDimensionText(readBoxValues({}), mm),
              "Inner Dimension: Width=39.00 mm / Height=44.00 mm / Depth=54.00 mm");
    // The lid and its groove offset take 5 from the height: 50 - 3 - 5 = 42.
    EXPECT_EQ(boxInnerDimensionText(readBoxValues(openBox(TBoxLid::WithSlidingLid)), mm),
              "Inner Dimension: Width=39.00 mm / Height=42.00 mm / Depth=54.00 mm");
    // A glued lid's inner plate takes its thickness from the height, 50 - 3 - 3; without a lid
    // only the bottom counts, 50 - 3 = 47.
    EXPECT_EQ(shownInnerHeight(readBoxValues(openBox(TBoxLid::WithLid))), 44.0f);
    EXPECT_EQ(shownInnerHeight(readBoxValues(openBox(TBoxLid::NoLid))), 47.0f);
    TLengthFormatSettings inch;
    inch.UnitMode = TUnitMode::umIN;
    inch.InchDisplayMode = TInchDisplayMode::idmDecimal;
    // The values are converted from millimetres by 25.4 and shown with six decimals: 39 / 25.4 =
    // 1.535433.
    EXPECT_EQ(boxInnerDimensionText(readBoxValues({}), inch),
              "Inner Dimension: Width=1.535433 in / Height=1.732283 in / Depth=2.125984 in");
}

}  // namespace
