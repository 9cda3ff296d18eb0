/*
 * Builds puzzles through make(), which runs makeJigsawPuzzle with its own id counter and random
 * generator, and checks the returned lines of shapes: kinds, groups, joints, scaling and
 * flattening. A line holds the edges along one grid row or column, rows first. Random use is
 * checked by comparing the final seed with seedAfter(), which replays the expected number of
 * draws, so an added or dropped draw fails even if the shapes look right. The last test covers the
 * limits on settings without building anything.
 */
#include "generators/jigsaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>

namespace {

const TShapeStyle kStyle{3, 0xFF112233, 0.5f, TStrokeDash::Solid};

std::uint32_t seedAfter(std::uint32_t seed, int draws) {
    TRandomGenerator g(seed);
    for (int i = 0; i < draws; ++i)
        g.real();
    return g.seed();
}

struct Puzzle {
    std::vector<std::vector<TVek_Path>> lines;
    int ids = 0;
    std::uint32_t seedAfter = 0;
};

Puzzle make(TJigsawSettings s) {
    TShapeIdCounter ids;
    ids.setLastID(100);
    // The tests expect final seeds counted from 65535, so this 7 must be replaced by the settings'
    // seed before the first draw.
    TRandomGenerator random(7);
    Puzzle p;
    p.lines = makeJigsawPuzzle(s, kStyle, ids, random);
    p.ids = ids.lastID() - 100;
    p.seedAfter = random.seed();
    return p;
}

std::vector<TVek_Path> all(const Puzzle& p) {
    std::vector<TVek_Path> out;
    for (const auto& line : p.lines)
        out.insert(out.end(), line.begin(), line.end());
    return out;
}

bool near(TPointF a, TPointF b, float tol) { return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol; }

TEST(Jigsaw, ProgramGeneratorSequence) {
    TRandomGenerator g(65535);
    EXPECT_EQ(g.below(2), 0);
    EXPECT_EQ(g.seed(), 2080144380u);
}

TEST(Jigsaw, TwoByTwoWithStraightBorder) {
    const Puzzle p = make({});
    EXPECT_EQ(p.lines.size(), 6u);  // three rows, three columns
    EXPECT_EQ(p.ids, 66);
    // 2 × 3 edges lie in rows and 2 × 3 in columns, and each takes nine draws, flat border edges
    // included: 1 + 9 × 12 = 109.
    EXPECT_EQ(p.seedAfter, seedAfter(65535, 1 + 9 * (2 * 3 + 2 * 3)));
    std::map<QString, int> kinds;
    std::set<int> groups;
    for (const TVek_Path& s : all(p)) {
        ++kinds[s.ShapeType()];
        groups.insert(s.GroupID());
        EXPECT_EQ(s.PalletIndex(), 3);
    }
    // The eight border edges are straight; the four inner ones are two curves and an arc each.
    EXPECT_EQ(kinds, (std::map<QString, int>{{"LINE", 8}, {"BEZIER", 8}, {"ARC", 4}}));
    EXPECT_EQ(groups.size(), 6u);

    // Each knob edge runs from its grid point to the next without a gap, and
    // each inner edge is drawn once: both pieces beside it share it exactly.
    std::set<std::pair<std::pair<float, float>, std::pair<float, float>>> knobEdges;
    for (const auto& line : p.lines) {
        for (size_t i = 0; i + 2 < line.size(); ++i) {
            if (line[i].ShapeType() != "BEZIER")
                continue;
            // The arc is stored last but lies between the two curves: b1 ends where it starts, and
            // b2 starts where it ends.
            const TVek_Path &b1 = line[i], &b2 = line[i + 1], &arc = line[i + 2];
            ASSERT_EQ(arc.ShapeType(), "ARC");
            const TPathData& a = arc.Data();
            EXPECT_TRUE(near(b1.EndPt(), a[0].point, 0.001f));
            EXPECT_TRUE(near(a[a.count() - 1].point, b2.StartPt(), 0.001f));
            // insert reports false for a key already present, so an edge drawn twice fails here.
            EXPECT_TRUE(knobEdges.insert({{b1.StartPt().x, b1.StartPt().y}, {b2.EndPt().x, b2.EndPt().y}}).second);
            i += 2;
        }
    }
    const decltype(knobEdges) inner{{{0, 30}, {30, 30}}, {{30, 30}, {60, 30}}, {{30, 0}, {30, 30}}, {{30, 30}, {30, 60}}};
    EXPECT_EQ(knobEdges, inner);
}

TEST(Jigsaw, SameSeedSamePuzzleAndLengthOnlyScales) {
    TJigsawSettings s;
    s.NumPiecesX = 3;
    s.FlatEdge = false;
    const auto a = all(make(s)), b = all(make(s));
    ASSERT_EQ(a.size(), b.size());
    // Without flat borders each edge is three shapes: 3 × 3 edges in rows and 2 × 4 in columns
    // make 17 edges and 51 shapes.
    ASSERT_EQ(a.size(), size_t(3 * (3 * 3 + 2 * 4)));
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].Data(), b[i].Data()) << i;

    // Double the default of 30. The same draws must give the same form, so end points, control
    // points, centers and widths all double.
    s.PieceLength = 60;
    const auto twice = all(make(s));
    ASSERT_EQ(twice.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(near(twice[i].StartPt(), a[i].StartPt() * 2, 1e-3f)) << i;
        EXPECT_TRUE(near(twice[i].EndPt(), a[i].EndPt() * 2, 1e-3f)) << i;
        if (a[i].ShapeType() == "BEZIER") {
            EXPECT_TRUE(near(twice[i].BezierCp1(), a[i].BezierCp1() * 2, 1e-3f)) << i;
            EXPECT_TRUE(near(twice[i].BezierCp2(), a[i].BezierCp2() * 2, 1e-3f)) << i;
        }
        if (a[i].ShapeType() == "ARC") {
            EXPECT_TRUE(near(twice[i].StoredCenter(), a[i].StoredCenter() * 2, 1e-3f)) << i;
            EXPECT_NEAR(twice[i].Width(), a[i].Width() * 2, 1e-3f) << i;
        }
    }
}

TEST(Jigsaw, SmallestPuzzleAndExtremeSeeds) {
    TJigsawSettings s;
    s.NumPiecesX = s.NumPiecesY = 1;
    const Puzzle one = make(s);
    const auto shapes = all(one);
    ASSERT_EQ(shapes.size(), 4u);
    for (const TVek_Path& shape : shapes)
        EXPECT_EQ(shape.ShapeType(), "LINE");
    // One draw plus nine for each of the four edges, although all of them are flat.
    EXPECT_EQ(one.seedAfter, seedAfter(65535, 37));

    s.NumPiecesX = s.NumPiecesY = 2;
    s.Seed = INT_MIN;
    const auto low = all(make(s));
    s.Seed = INT_MAX;
    const auto high = all(make(s));
    ASSERT_EQ(low.size(), high.size());
    // Shapes 0 and 1 are the straight first border row, which no seed changes; shape 3 is the
    // second curve of the first knob edge.
    EXPECT_NE(low[3].Data(), high[3].Data());
}

TEST(Jigsaw, FlattenedLinesAreFreeOutlines) {
    TJigsawSettings s;
    s.FlattenPath = true;
    const Puzzle p = make(s);
    ASSERT_EQ(p.lines.size(), 6u);
    for (const auto& line : p.lines) {
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0].ShapeType(), "OTHER");
        EXPECT_EQ(line[0].PalletIndex(), 36);
        EXPECT_EQ(line[0].GroupID(), 0);
    }
    // The middle row holds two knob edges: six shapes, six subpaths.
    const TPathData& middle = p.lines[1][0].Data();
    EXPECT_EQ(std::count_if(middle.points().begin(), middle.points().end(),
                            [](const TPathPoint& q) { return q.kind == TPathPointKind::MoveTo; }),
              6);
}

TEST(Jigsaw, SettingsBeyondTheDialogsLimitsAreRefused) {
    EXPECT_TRUE(checkJigsawSettings({}).isEmpty());
    TJigsawSettings s;
    s.NumPiecesX = 51;
    EXPECT_EQ(checkJigsawSettings(s), "The number of pieces across and down must lie between 1 and 50.");
    // Back at the limit, so that the piece length is what gets refused next.
    s.NumPiecesX = 50;
    s.PieceLength = 4;
    EXPECT_EQ(checkJigsawSettings(s), "The piece length must lie between 5 mm and 1000 mm.");
    // Width and height, pieces × length, within 5000 mm: the largest accepted either way.
    struct Case {
        // The last row is 100 mm given as 3.937008 inches; rounding in single precision must not
        // push 50 such pieces over 5000.
        int nx, ny;
        float length;
        bool accepted;
    } const sizes[] = {{50, 50, 100, true}, {5, 5, 1000, true}, {50, 1, 100.5f, false},
                       {1, 6, 1000, false}, {50, 50, 3.937008f * 25.4f, true}};
    for (const Case& c : sizes) {
        s.NumPiecesX = c.nx;
        s.NumPiecesY = c.ny;
        s.PieceLength = c.length;
        EXPECT_EQ(checkJigsawSettings(s).isEmpty(), c.accepted) << c.nx << " x " << c.ny << " x " << c.length;
    }
    // Each value is allowed on its own, but 6 × 1000 = 6000 is too wide.
    EXPECT_EQ(checkJigsawSettings(s = {.PieceLength = 1000, .NumPiecesX = 6}),
              "The puzzle must fit within 5000 mm across and down (pieces × piece length).");
}

}  // namespace
