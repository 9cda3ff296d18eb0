// Invariants under test: the blade window and the reach follow the blade
// count and the seam; a press line has no direction toward its own start; a
// hole is found by its centre on its layer; a hole lies on the shapes whose
// outline passes within a distance in millimetres, however long the shape;
// the nearest end ignores shapes that have none.
#include "stitching/press.h"

#include "model/intersections.h"
#include "model/shape_list.h"
#include "support/doc_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using doc_shapes::line;

namespace {

// Stands for a coordinate that is not finite; the searches below must answer it with nothing
// instead of a point or an index.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Makes a new iron on each call and sets only its blade type, so the holes in these tests do not
// share one.
TPrickingIronRef diamondIron() {
    auto iron = std::make_shared<TPrickingIron>();
    iron->setBladeType(QStringLiteral("D"));
    return iron;
}

}  // namespace

TEST(PressWindow, BladesAndReachFollowTheSeam) {
    struct Case {
        const char* name;
        int blades, count;
        bool preview, skip;
        int first, last;
    };
    // Both bounds are inclusive: 0 to 3 is four blades. A later press leaves out position 0 and
    // reaches one further, 1 to 4. A preview counts as first at 1 where a press does at 2. The
    // skip flag raises the lower bound alone, so 0 to 3 becomes 1 to 3.
    const Case cases[] = {
        {"one blade, first press", 1, 2, false, false, 0, 1},
        {"one blade, first preview", 1, 1, true, false, 0, 0},
        {"one blade, later press", 1, 3, false, false, 1, 1},
        {"one blade, later preview", 1, 2, true, false, 1, 1},
        {"four blades, first press", 4, 2, false, false, 0, 3},
        {"four blades, first preview", 4, 1, true, false, 0, 3},
        {"four blades, later press", 4, 3, false, false, 1, 4},
        {"four blades, later preview", 4, 2, true, false, 1, 4},
        {"shift on a first press", 4, 2, false, true, 1, 3},
    };
    for (const Case& c : cases) {
        const TBladeWindow w = bladeWindow(c.blades, c.count, c.preview, c.skip);
        EXPECT_EQ(w.first, c.first) << c.name;
        EXPECT_EQ(w.last, c.last) << c.name;
    }
    // One blade at count 1 gives 1, not 1 − 1 = 0. With four blades, count 2 gives 3 or 4
    // depending on the flag.
    EXPECT_EQ(nextHoleCount(1, 1, true), 1);
    EXPECT_EQ(nextHoleCount(4, 1, false), 3) << "the first press sits on the start";
    EXPECT_EQ(nextHoleCount(4, 2, true), 3);
    EXPECT_EQ(nextHoleCount(4, 2, false), 4);
}

TEST(PressLine, RunsFromTheLastHoleAndHasNoDirectionTowardItself) {
    // A reach of 3 at pitch 4 gives four positions, the start included: y = 0, −4, −8 and −12. The
    // target 30 mm away sets the direction, not the length.
    const std::optional<TPressLine> line = pressLine({0, 0}, {0, -30}, 3, 4.0f);
    ASSERT_TRUE(line);
    ASSERT_EQ(line->positions.size(), 4u);
    EXPECT_EQ(line->positions[3], TPointF(0, -12));
    EXPECT_FLOAT_EQ(line->angle, 180.0f);
    // 5.004 and 4.996 both round to 5.00, so that target counts as the start itself and gives no
    // line, just as a NaN does.
    for (TPointF toward : {TPointF(5, 5), TPointF(5.004f, 4.996f), TPointF(kNaN, 0)})
        EXPECT_FALSE(pressLine({5, 5}, toward, 3, 4.0f)) << toward.x << "," << toward.y;
}

TEST(PressCandidates, LieWhereTheReachCircleMeetsTheShapes) {
    TShapeList doc;
    doc.append(line({0, 0}, {100, 0}, 1));
    doc.append(line({10, -50}, {10, 50}, 2));
    // The circle of radius 12 meets shape 1 at (12,0) only, as that line begins at the centre. It
    // meets shape 2 at x = 10, y = ±√(144 − 100), about ±6.633, which makes three points.
    QList<TPointF> points = nextPressCandidates(doc, {0, 0}, 12.0f);
    ASSERT_EQ(points.size(), 3);
    EXPECT_TRUE(isOnIntersection(points, {12, 0}));
    // The match allows a small difference: 10.004 is accepted for 10.
    EXPECT_TRUE(isOnIntersection(points, {10.004f, 6.633f}));
    EXPECT_FALSE(isOnIntersection(points, {-12, 0}));
    EXPECT_TRUE(nextPressCandidates(doc, {0, 0}, 0.0f).isEmpty());
    EXPECT_TRUE(nextPressCandidates(doc, {kNaN, 0}, 12.0f).isEmpty());
}

TEST(HoleNear, FindsHolesByCentreOnTheLayer) {
    TShapeList doc;
    doc.addLayer(1);
    // This hole lies exactly on the point asked for below but on layer 1, so a search of layer 0
    // must pass it over for the one 0.5 mm away.
    const int onOther = doc.add(makeStitchHole({10, 0}, diamondIron(), false, 0, 0xFFFFFFFF), 1);
    doc.add(line({0, 0}, {20, 0}, 5), 0);
    const int near = doc.add(makeStitchHole({10.5f, 0}, diamondIron(), false, 0, 0xFFFFFFFF), 0);
    const THoleGrid layer0(doc, 0), layer1(doc, 1);
    EXPECT_EQ(findStitchingHoleNear(layer0, {10, 0}, 1.0f), near);
    EXPECT_EQ(findStitchingHoleNear(layer1, {10, 0}, 1.0f), onOther);
    EXPECT_FALSE(findStitchingHoleNear(layer0, {10, 0}, 0.5f)) << "closer than the radius, strictly";
    EXPECT_FALSE(findStitchingHoleNear(layer0, {kNaN, 0}, 1.0f));
    EXPECT_FALSE(findStitchingHoleNear(layer0, {2, 0}, 1.0f)) << "the line is no hole";
    // Only the hole at (10.5,0) is counted; the line and the hole on the other layer stay out.
    EXPECT_EQ(layer0.count(), 1u);
}

TEST(HoleNear, FindsOneAmongManyThroughTheGrid) {
    TShapeList doc;
    // 20 columns by 20 rows at 4 mm, so the hole in column c and row r has index 20r + c.
    for (int i = 0; i < 400; ++i)
        doc.add(makeStitchHole({float(i % 20) * 4.0f, float(i / 20) * 4.0f}, diamondIron(), false, 0, 0xFFFFFFFF), 0);
    THoleGrid grid(doc, 0);
    // (40,40) is √2, about 1.41 mm, away; the next nearest are more than 3 mm off, outside the
    // radius of 2.
    const std::optional<int> found = findStitchingHoleNear(grid, {41, 39}, 2.0f);
    ASSERT_TRUE(found);
    EXPECT_EQ(doc.at(*found).Center(), TPointF(40, 40));
    // Of several within the radius, the first in the document; a radius
    // wider than the grid looks at every cell.
    EXPECT_EQ(findStitchingHoleNear(grid, {42, 42}, 3.0f), 210);
    // From (−500,−500) the nearest hole is about 707 mm away and the farthest about 815, so all
    // 400 qualify and index 0 comes first.
    EXPECT_EQ(findStitchingHoleNear(grid, {-500, -500}, 1000.0f), 0);
    // A hole added later is found where it lies.
    grid.add({300, 300}, 400);
    // The document's indices end at 399, so 400 can only come from the grid, and the point lies
    // far outside the area it was built over.
    EXPECT_EQ(findStitchingHoleNear(grid, {300.5f, 300}, 1.0f), 400);
}

TEST(HoleOnPaths, FlagsTheShapesThatHoldTheCentre) {
    const TVek_Path a = line({0, 0}, {10, 0}, 1);
    const TVek_Path b = line({10, 0}, {20, 0}, 2);        // starts where a ends
    const TVek_Path c = line({2, 0.05f}, {8, 0.05f}, 3);  // lies along a
    // Rises 1 mm over 300, so it passes through (150,0.5), well away from both of its ends.
    const TVek_Path longLine = line({0, 0}, {300, 1}, 4);
    const TVek_Path arc = doc_shapes::arc({0, 0}, 10, 0, 90, 5);
    const TVek_Path d = line({150, 0.5f}, {150, 10}, 6);  // stands on longLine
    struct Case {
        const char* name;
        std::vector<const TVek_Path*> shapes;
        TPointF centre;
        // Positions in the list handed over, counted from 0, not shape IDs: {&c, &b} flags 1 for
        // b.
        std::vector<int> flagged;
    };
    const Case cases[] = {
        {"on the ends of two lines: both", {&a, &b}, {10, 0}, {0, 1}},
        {"on an end of the second", {&c, &b}, {10, 0}, {1}},
        {"on an end, after a line it lies in the middle of", {&longLine, &d}, {150, 0.5f}, {0, 1}},
        {"in the middle, before a line ending on it", {&d, &longLine}, {150, 0.5f}, {0, 1}},
        {"on two overlapping pieces", {&a, &c, &b}, {5, 0.02f}, {0, 1}},
        {"in the middle of a long line", {&longLine}, {150, 0.52f}, {0}},
        {"beside a long line", {&longLine}, {150, 1.0f}, {}},
        {"on an arc", {&arc}, {float(10 * std::cos(0.5)), float(10 * std::sin(0.5))}, {0}},
        {"off everything", {&a, &b, &c}, {5, 3}, {}},
        {"not finite", {&a}, {kNaN, 0}, {}},
    };
    for (const Case& k : cases) {
        // With a distance of 0.1, the centre at (150,0.52) is about 0.02 mm from the long line and
        // counts, while (150,1.0) is 0.5 mm off and does not.
        EXPECT_EQ(stitchHoleOnPaths(k.shapes, k.centre, 0.1f), k.flagged) << k.name;
        // The yes-or-no form must agree with the list: true exactly when some shape is flagged.
        EXPECT_EQ(isStitchHoleOnPaths(k.shapes, k.centre, 0.1f), !k.flagged.empty()) << k.name;
    }
}

TEST(NearestPoints, SkipShapesWithoutEndsAndListsWithoutEntries) {
    const TVek_Path a = line({0, 0}, {10, 0}, 1);
    const TVek_Path b = line({20, 5}, {30, 5}, 2);
    const TVek_Path dot = line({11, 0}, {11, 0}, 3);
    const TVek_Path broken = line({kNaN, 0}, {12, 0}, 4);
    EXPECT_EQ(findNearestEndpoint(std::vector<const TVek_Path*>{&a, &b}, {18, 4}), TPointF(20, 5));
    // The dot and the end (12,0) of the broken line are both 0.5 mm from the point, nearer than
    // (10,0) at 1.5. A shape with one bad end is dropped whole, its finite end included.
    EXPECT_EQ(findNearestEndpoint(std::vector<const TVek_Path*>{&a, &dot, &broken}, {11.5f, 0}), TPointF(10, 0));
    EXPECT_FALSE(findNearestEndpoint(std::vector<const TVek_Path*>{}, {0, 0}));
    EXPECT_FALSE(findNearestEndpoint(std::vector<const TVek_Path*>{&a}, {kNaN, 0}));

    TIntersections list;
    EXPECT_FALSE(findNearestIntersection(list, {0, 0}));
    list.Add(TIntersection({5, 5}, 1, 2));
    list.Add(TIntersection({1, 1}, 1, 3));
    list.Add(TIntersection({-1, -1}, 2, 3));
    // About 1.27 mm to (1,1) against 1.56 to (−1,−1). From the origin both are √2 away, and the
    // one added earlier is returned.
    EXPECT_EQ(findNearestIntersection(list, {0.1f, 0.1f}), TPointF(1, 1));
    EXPECT_EQ(findNearestIntersection(list, {0, 0}), TPointF(1, 1)) << "the first of equals";
}
