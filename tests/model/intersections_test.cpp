// Invariants under test: every pairing of kinds finds the points where the
// shapes really meet (ellipses as ellipses, arcs only within their sweep), in
// the routine's order, and flags an X or a T as crossing but an end-to-end or
// tangent touch as not; the list refuses only a repeated point of the same
// pair; the polyline finder honours its extend flag and independent layers.
#include "model/intersections.h"

#include "support/doc_shapes.h"
#include "core/random.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>

using namespace doc_shapes;

namespace {

// One entry the finder should return. The coordinates are compared within the case's tolerance,
// the crossing flag exactly.
struct Expected {
    float x, y;
    bool crossing;
};

// One row of a table test. The shapes are given as functions, so they are built when the row runs.
// The points must stand in the order the finder returns them, because checkCase compares index by
// index. Rows with curves that the finder meets less exactly widen tol beyond its 0.001 default.
struct PairCase {
    const char* name;
    std::function<TVek_Path()> a;
    std::function<TVek_Path()> b;
    std::vector<Expected> points;
    float tol = 1e-3f;
};

// Gives an ellipse of full width w and height h, turned about its own centre. The matrix product
// works from left to right: the centre goes to the origin, the turn is made there, and the centre
// goes back. The angle is in degrees for setRotation but in radians for the matrix. With w 20, h
// 10 and 90 degrees about (3, 4), the half-width of 10 stands upright and reaches from y = -6 to y
// = 14.
TVek_Path turnedEllipse(TPointF c, float w, float h, float deg) {
    TVek_Path s = ellipse(c, w, h);
    s.setRotation(deg);
    s.mutableData().applyMatrix(TMatrix::translation(-c.x, -c.y) * TMatrix::rotation(deg * std::numbers::pi / 180.0) *
                                TMatrix::translation(c.x, c.y));
    // Done last, once the points have been moved to their final places through mutableData.
    s.resetBoundary();
    return s;
}

// A symmetric Bézier whose highest point is (5, 7.5): at t = 0.5, y is 30 · 0.25 = 7.5 and x is 30
// · 0.25 − 20 · 0.125 = 5. The tangent cases depend on this point.
TVek_Path arch() { return bezier({0, 0}, {0, 10}, {10, 10}, {10, 0}); }

// Runs one row, with keys 1 and 2 in argument order. The size check is an ASSERT, so a wrong count
// leaves this function before the loop could index past the expected points, and the caller still
// goes on to its next row.
void checkCase(const PairCase& c) {
    SCOPED_TRACE(c.name);
    const TVek_Path a = c.a(), b = c.b();
    const auto got = calcPathIntersections(TKeyedShape{a, 1}, TKeyedShape{b, 2});
    ASSERT_EQ(got.size(), c.points.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // Adds the index to the failure message, so that a wrong order can be told from a wrong
        // point.
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].Point.x, c.points[i].x, c.tol);
        EXPECT_NEAR(got[i].Point.y, c.points[i].y, c.tol);
        EXPECT_EQ(got[i].IsCrossing, c.points[i].crossing);
    }
}

}  // namespace

// A touch counts as crossing when it falls inside one of the two lines, as in the T, and not when
// both lines end there, as in the L. Lines lying on one another yield at most a shared end. In the
// last row the unbounded lines would meet at (0.46, 0.46), about 0.15 before the second line
// begins, which is too far to count.
TEST(AnalyticFinder, LineWithLine) {
    const std::vector<PairCase> cases = {
        {"X", [] { return line({0, 0}, {10, 10}); }, [] { return line({0, 10}, {10, 0}); }, {{5, 5, true}}},
        {"L at ends", [] { return line({0, 0}, {10, 0}); }, [] { return line({10, 0}, {10, 10}); }, {{10, 0, false}}},
        {"T", [] { return line({0, 0}, {10, 0}); }, [] { return line({5, 0}, {5, 10}); }, {{5, 0, true}}},
        {"parallel apart", [] { return line({0, 0}, {10, 0}); }, [] { return line({0, 0.05f}, {10, 0.05f}); }, {}},
        {"coincident sharing an end", [] { return line({0, 0}, {10, 0}); }, [] { return line({0, 0}, {5, 0}); },
         {{0, 0, false}}},
        {"coincident without shared end", [] { return line({0, 0}, {10, 0}); }, [] { return line({2, 0}, {5, 0}); },
         {}},
        {"no contact", [] { return line({0, 0}, {1, 1}); }, [] { return line({0.5f, 0.6f}, {0.9f, 2}); }, {}},
    };
    for (const auto& c : cases)
        checkCase(c);
}

// Points come in order along the line, so reversing the line reverses the list. A line that ends
// on the circle still counts as crossing, since a closed curve has no end to meet it with.
TEST(AnalyticFinder, LineWithEllipse) {
    // The circle helper takes a radius but the ellipse helper takes the full width and height, so
    // ellipse 20 by 10 reaches 10 sideways and 5 up and down.
    const std::vector<PairCase> cases = {
        {"through the centre, nearer start first", [] { return line({-10, 0}, {10, 0}); },
         [] { return circle({0, 0}, 5); }, {{-5, 0, true}, {5, 0, true}}},
        {"reversed line", [] { return line({10, 0}, {-10, 0}); }, [] { return circle({0, 0}, 5); },
         {{5, 0, true}, {-5, 0, true}}},
        {"tangent", [] { return line({-10, 5}, {10, 5}); }, [] { return circle({0, 0}, 5); }, {{0, 5, false}}},
        {"line ending on the circle", [] { return line({5, 0}, {10, 0}); }, [] { return circle({0, 0}, 5); },
         {{5, 0, true}}},
        {"chord inside, no contact", [] { return line({-1, 0}, {1, 0}); }, [] { return circle({0, 0}, 5); }, {}},
        // An ellipse is met as itself, not as the circle of its width.
        {"ellipse across its short axis", [] { return line({0, -20}, {0, 20}); },
         [] { return ellipse({0, 0}, 20, 10); }, {{0, -5, true}, {0, 5, true}}},
        {"ellipse tangent", [] { return line({-20, 5}, {20, 5}); }, [] { return ellipse({0, 0}, 20, 10); },
         {{0, 5, false}}},
        {"turned ellipse", [] { return line({0, -20}, {0, 20}); },
         [] { return turnedEllipse({0, 0}, 20, 10, 90); }, {{0, -10, true}, {0, 10, true}}},
        {"turned ellipse off centre", [] { return line({3, -20}, {3, 20}); },
         [] { return turnedEllipse({3, 4}, 20, 10, 90); }, {{3, -6, true}, {3, 14, true}}},
    };
    for (const auto& c : cases)
        checkCase(c);
}

// For this pairing the finder puts the line first whichever way the shapes are passed. The keys
// and the path identifiers must swap together, so Key1 need not be the key of the first argument.
TEST(AnalyticFinder, EllipseFirstGivesLineAsFirstShape) {
    const TVek_Path c = circle({0, 0}, 5, 10), l = line({-10, 0}, {10, 0}, 20);
    const auto got = calcPathIntersections(TKeyedShape{c, 1}, TKeyedShape{l, 2});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].Key1, 2u);
    EXPECT_EQ(got[0].Key2, 1u);
    EXPECT_EQ(got[0].PathID1, 20);
    EXPECT_EQ(got[0].PathID2, 10);
}

// The line is met with the whole circle and the result is then held against the sweep. At y = 3 a
// circle of radius 5 is met at x = -4 and x = 4, but a sweep from 0 to 90 degrees keeps only (4,
// 3). There is a small slack at the arc's ends: 0.005 past the end is accepted, 0.05 is not. The
// radial line that crossed a full circle at (5, 0) is here an end-to-end touch, because the arc
// ends there too.
TEST(AnalyticFinder, LineWithArc) {
    const std::vector<PairCase> cases = {
        {"crossing within the sweep", [] { return line({-10, 3}, {10, 3}); }, [] { return arc({0, 0}, 5, 0, 90); },
         {{4, 3, true}}},
        {"circle crossed only outside the sweep", [] { return line({-0.05f, -10}, {-0.05f, 10}); },
         [] { return arc({0, 0}, 5, 0, 90); }, {}},
        {"just past the arc's end counts", [] { return line({-0.005f, 0}, {-0.005f, 10}); },
         [] { return arc({0, 0}, 5, 0, 90); }, {{-0.005f, 5, true}}},
        {"tangent", [] { return line({-10, 5}, {10, 5}); }, [] { return arc({0, 0}, 5, 0, 180); }, {{0, 5, false}}},
        {"end to end", [] { return line({5, 0}, {10, 0}); }, [] { return arc({0, 0}, 5, 0, 90); }, {{5, 0, false}}},
        {"negative sweep", [] { return line({-10, -3}, {10, -3}); }, [] { return arc({0, 0}, 5, 0, -90); },
         {{4, -3, true}}},
        {"no contact", [] { return line({-1, 1}, {1, 1}); }, [] { return arc({0, 0}, 5, 0, 180); }, {}},
    };
    for (const auto& c : cases)
        checkCase(c);
}

// Shapes that coincide or share a centre without meeting give no points. The slack for touching
// circles depends on their size: the same gap of 0.004 is accepted at radius 1, with the point
// midway at 1.002, and refused at radius 2.
TEST(AnalyticFinder, EllipseWithEllipse) {
    // Exact answers for the four-point rows. The 20 by 10 ellipse is x² + 4y² = 100; with x² + y²
    // = 49 that gives y² = 17 and x² = 32, and with 4x² + y² = 100 it gives x² = y² = 20.
    const float s17 = std::sqrt(17.0f), s32 = std::sqrt(32.0f), s20 = std::sqrt(20.0f);
    // The four-point rows expect the points by rising angle, from the quadrant where x and y are
    // both positive. In the last row the bounding boxes touch along y = 5 while the curves stay
    // apart, so comparing boxes would not be enough.
    const std::vector<PairCase> cases = {
        {"two circles crossing", [] { return circle({0, 0}, 5); }, [] { return circle({8, 0}, 5); },
         {{4, 3, true}, {4, -3, true}}},
        {"touching outside", [] { return circle({0, 0}, 5); }, [] { return circle({10, 0}, 5); }, {{5, 0, false}}},
        {"2.004 apart, radius 1: within slack", [] { return circle({0, 0}, 1); }, [] { return circle({2.004f, 0}, 1); },
         {{1.002f, 0, false}}},
        {"4.004 apart, radius 2: beyond slack", [] { return circle({0, 0}, 2); }, [] { return circle({4.004f, 0}, 2); },
         {}},
        {"concentric", [] { return circle({0, 0}, 5); }, [] { return circle({0, 0}, 3); }, {}},
        {"coincident circles", [] { return circle({2, 2}, 5); }, [] { return circle({2, 2}, 5); }, {}},
        {"coincident ellipses", [] { return ellipse({2, 2}, 20, 10); }, [] { return ellipse({2, 2}, 20, 10); }, {}},
        {"one inside the other", [] { return circle({0, 0}, 5); }, [] { return circle({1, 0}, 1); }, {}},
        {"ellipse and circle crossing four times", [] { return ellipse({0, 0}, 20, 10); },
         [] { return circle({0, 0}, 7); },
         {{s32, s17, true}, {-s32, s17, true}, {-s32, -s17, true}, {s32, -s17, true}},
         2e-3f},
        {"circle inside an ellipse touching twice", [] { return ellipse({0, 0}, 20, 10); },
         [] { return circle({0, 0}, 5); }, {{0, 5, false}, {0, -5, false}}, 2e-3f},
        {"two ellipses crossing", [] { return ellipse({0, 0}, 20, 10); }, [] { return ellipse({0, 0}, 10, 20); },
         {{s20, s20, true}, {-s20, s20, true}, {-s20, -s20, true}, {s20, -s20, true}}, 2e-3f},
        {"ellipses apart", [] { return ellipse({0, 0}, 20, 10); }, [] { return ellipse({9, 6}, 4, 2); }, {}},
    };
    for (const auto& c : cases)
        checkCase(c);
}

// A point must lie within the sweeps of both arcs. Circles of radius 5 centred 8 apart meet at (4,
// 3) and (4, -3). The first row keeps (4, 3), which is at about 37 degrees on one arc and 143 on
// the other, and drops its mirror image. An arc lying on a curve that coincides with it gives
// nothing, even when that curve is an ellipse 0.001 out of round.
TEST(AnalyticFinder, ArcWithArcAndEllipse) {
    const std::vector<PairCase> cases = {
        {"arcs that really cross", [] { return arc({0, 0}, 5, 0, 90); }, [] { return arc({8, 0}, 5, 90, 90); },
         {{4, 3, true}}},
        {"circles cross outside both sweeps", [] { return arc({0, 0}, 5, 180, 90); },
         [] { return arc({8, 0}, 5, 0, 90); }, {}},
        {"arcs end to end", [] { return arc({0, 0}, 5, 0, 90); }, [] { return arc({10, 0}, 5, 180, 90); },
         {{5, 0, false}}},
        {"arc and circle", [] { return arc({0, 0}, 5, 0, 90); }, [] { return circle({8, 0}, 5); }, {{4, 3, true}}},
        {"circle and arc", [] { return circle({8, 0}, 5); }, [] { return arc({0, 0}, 5, 0, 90); }, {{4, 3, true}}},
        {"arc and a true ellipse", [] { return arc({0, 0}, 7, 0, 90); }, [] { return ellipse({0, 0}, 20, 10); },
         {{std::sqrt(32.0f), std::sqrt(17.0f), true}}, 2e-3f},
        {"arc on its own circle", [] { return arc({0, 0}, 5, 0, 90); }, [] { return circle({0, 0}, 5); }, {}},
        {"arc on a coincident ellipse", [] { return arc({0, 0}, 5, 0, 90); },
         [] { return turnedEllipse({0, 0}, 10, 10.001f, 30); }, {}},
        {"arc tangent inside a circle", [] { return arc({0, 0}, 5, 0, 180); }, [] { return circle({0, 2}, 3); },
         {{0, 5, false}}},
    };
    for (const auto& c : cases)
        checkCase(c);
}

// The tolerances here are wider, up to 0.3, except where curves meet end to end. The two arcs
// round the arch's top show the sweep at work: from 180 over 180 degrees the arc takes the side
// with smaller y and meets the curve twice, while the other half lies at y = 7.5 or more, where it
// does not meet the arch. The outline in the last row starts on the arch's own start point and
// still yields nothing.
TEST(AnalyticFinder, BezierWithEveryKind) {
    // The arch runs y = 30t(1 − t); it reaches y = 5 at x ≈ 1.151 and 8.849.
    const std::vector<PairCase> cases = {
        {"line crossing twice", arch, [] { return line({-1, 5}, {11, 5}); },
         {{1.151f, 5, true}, {8.849f, 5, true}}, 0.15f},
        {"line first", [] { return line({-1, 5}, {11, 5}); }, arch,
         {{1.151f, 5, true}, {8.849f, 5, true}}, 0.15f},
        {"line end to end", arch, [] { return line({10, 0}, {20, 0}); }, {{10, 0, false}}},
        {"line tangent at the top", arch, [] { return line({0, 7.5f}, {10, 7.5f}); },
         {{5, 7.5f, false}}, 0.3f},
        {"line apart", arch, [] { return line({0, 9}, {10, 9}); }, {}},
        {"circle at the top", arch, [] { return circle({5, 7.5f}, 1); },
         {{4.009f, 7.367f, true}, {5.991f, 7.367f, true}}, 0.05f},
        {"arc over the top", arch, [] { return arc({5, 7.5f}, 1, 180, 180); },
         {{4.009f, 7.367f, true}, {5.991f, 7.367f, true}}, 0.05f},
        {"arc below the curve", arch, [] { return arc({5, 7.5f}, 1, 0, 180); }, {}},
        {"another bezier", arch,
         [] { return bezier({0, 10}, {0, 0}, {10, 0}, {10, 10}); }, {{1.151f, 5, true}, {8.849f, 5, true}}, 0.15f},
        {"bezier end to end", arch,
         [] { return bezier({10, 0}, {10, -10}, {20, -10}, {20, 0}); }, {{10, 0, false}}},
        {"bezier apart", arch, [] { return bezier({0, 20}, {0, 30}, {10, 30}, {10, 20}); }, {}},
        {"text takes no part", arch, [] { return outline("M0,0 L10,10 "); }, {}},
    };
    for (const auto& c : cases)
        checkCase(c);
}

// ---- The list ------------------------------------------------------------------------

TEST(Intersections, AddRefusesTheSamePairAtTheSameGridPointOnly) {
    TIntersections list;
    // Add returns the index of the new entry, or -1 when it refuses one. Here 1.001 and 1.004 both
    // fall on grid point 1.00, while 1.02 falls on another.
    EXPECT_EQ(list.Add(TIntersection({1.001f, 2}, 1, 2)), 0);
    EXPECT_EQ(list.Add(TIntersection({1.004f, 2}, 2, 1)), -1);  // same pair either way, same 0.01 point
    EXPECT_EQ(list.Add(TIntersection({1.001f, 2}, 1, 3)), 1);   // another pair
    EXPECT_EQ(list.Add(TIntersection({1.02f, 2}, 1, 2)), 2);    // another grid point
    EXPECT_EQ(list.count(), 3);
}

// A copied list must keep its entries when the original is changed afterwards. Copying a single
// entry resets both path identifiers to -1 but keeps the keys and the crossing flag.
TEST(Intersections, CopySharesUntilChangedAndCreateCopyDropsIdentifiers) {
    TIntersections list;
    TIntersection ict({1, 1}, 5, 6);
    ict.PathID1 = 10;
    ict.PathID2 = 11;
    ict.IsCrossing = true;
    list.Add(ict);
    const TIntersections snap = list;
    list.clear();
    EXPECT_EQ(snap.count(), 1);
    const TIntersection copy = snap.at(0).createCopy();
    EXPECT_EQ(copy.PathID1, -1);
    EXPECT_EQ(copy.PathID2, -1);
    EXPECT_TRUE(copy.IsCrossing);
    EXPECT_EQ(copy.Key1, 5u);
}

// Entries by place: every query names exactly the entries a walk over the
// list finds inside the rectangle, in list order, whatever the list went
// through (filed in bulk, appended one by one past the filing, removed
// from the filed and the unfiled part, copied as a snapshot, cleared), and
// whatever the rectangle (a point, a wide or inverted one, NaN, infinite).
TEST(Intersections, LookupByPlaceFindsWhatAWalkFinds) {
    // The reference answer: it tests each entry in turn and so yields indices in rising order,
    // which indicesWithin must match exactly.
    auto walk = [](const TIntersections& list, const TRectF& r) {
        std::vector<int> found;
        for (int i = 0; i < list.count(); ++i)
            if (r.contains(list.at(i).Point))
                found.push_back(i);
        return found;
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The fixed seed makes each run the same. The points and the rectangles draw from this one
    // generator, so adding a stage or a draw changes all data that follows.
    TRandomGenerator rnd(7);
    auto randomRect = [&]() {
        const float x = float(rnd.real() * 1200 - 100), y = float(rnd.real() * 1200 - 100);
        // About one rectangle in four may be up to 600 wide; the rest stay within 12, so both
        // large and small searches are tried.
        const float w = float(rnd.real() * (rnd.below(4) == 0 ? 600 : 12));
        return TRectF(x, y, x + w, y + w * 0.5f);
    };
    // Compares the query with the walk for the awkward fixed rectangles and then for 200 random
    // ones. The random part uses ASSERT, so the first mismatch ends this stage instead of
    // repeating the same failure.
    auto check = [&](const TIntersections& list, const char* stage) {
        SCOPED_TRACE(stage);
        const TRectF fixed[] = {
            {500, 500, 500, 500},         {-inf, -inf, inf, inf}, {10, 10, 5, 5},
            {nan, 0, 100, 100},           {0, 0, 1000, 1000},     {1e30f, 1e30f, inf, inf},
            {-inf, 3.25f, -1e30f, 3.25f},
        };
        for (const TRectF& r : fixed)
            EXPECT_EQ(list.indicesWithin(r), walk(list, r)) << r.left << ' ' << r.top << ' ' << r.right;
        for (int k = 0; k < 200; ++k) {
            const TRectF r = randomRect();
            ASSERT_EQ(list.indicesWithin(r), walk(list, r)) << r.left << ' ' << r.top << ' ' << r.right;
        }
    };

    TIntersections list;
    // Runs on through all batches, so that each entry has a pair of keys of its own. Add therefore
    // refuses none of them as a repeat, not even those sharing the point (250, 250).
    std::uint64_t key = 1;
    auto addRandom = [&](int n) {
        for (int i = 0; i < n; ++i, ++key) {
            // A few shared points, as where many shapes meet, and a few far off.
            TPointF p(float(rnd.real() * 1000), float(rnd.real() * 1000));
            if (rnd.below(20) == 0)
                p = {250, 250};
            // The rare far and NaN points replace whatever was chosen above. They check that
            // places without an ordinary position still agree with the walk.
            if (rnd.below(500) == 0)
                p = rnd.below(2) ? TPointF(inf, 5) : TPointF(1e30f, -1e30f);
            if (rnd.below(500) == 0)
                p = {nan, 5};
            list.Add(TIntersection(p, key, key + 1));
        }
    };
    // The list grows from 300 to 6300 and then to 7200 entries, with a check at each size, so that
    // lookup is tried before, at and after the bulk filing.
    addRandom(300);
    check(list, "short list");
    addRandom(6000);
    check(list, "filed");
    addRandom(900);
    check(list, "filed and a tail");
    // Taken before the removals, together with one answer, so that later work on the original can
    // be shown to leave the copy alone.
    const TIntersections snapshot = list;
    const std::vector<int> before = snapshot.indicesWithin({0, 0, 300, 300});

    // Drops the keys divisible by 3, spread over the whole list: 2400 of the 7200 entries.
    list.removeIf([](const TIntersection& e) { return e.Key1 % 3 == 0; });
    check(list, "thinned");
    // Key is 7201 here, so this drops entries with Key1 above 7151. They are the latest added, 32
    // of them being left after the thinning.
    list.removeIf([&](const TIntersection& e) { return e.Key1 + 50 > key; });
    check(list, "tail removed");
    // Taking out the first entry moves all the others down by one. Lookup answers in list
    // positions, so any index kept from before the removal would now name the wrong entry.
    list.removeAt(0);
    list.removeAt(list.count() / 2);
    check(list, "single removals");
    addRandom(4000);
    check(list, "refiled after removals");
    // Filing on demand may change how the lookup works, but not what it answers.
    list.fileByPlace();
    check(list, "filed at once");
    EXPECT_EQ(snapshot.indicesWithin({0, 0, 300, 300}), before) << "the snapshot keeps its filing";
    check(snapshot, "snapshot");

    // After clearing, a query must find nothing left over from the former entries, and entries
    // added later must be found at positions counted from 0 again.
    list.clear();
    check(list, "cleared");
    addRandom(2000);
    check(list, "filled again");
}

// ---- The polyline finder ------------------------------------------------------------------

TEST(PolylineFinder, ExtendReachesLinesThatStopShort) {
    // The second line stops 1 short of the first. Without the extend flag they do not meet; with
    // it the second is carried on to (5, 0), and the result counts as crossing. The null argument
    // stands for no shape list, so layers play no part.
    const TVek_Path a = line({0, 0}, {10, 0}), b = line({5, 1}, {5, 10});
    EXPECT_TRUE(findPathIntersections(a, b, nullptr, false).empty());
    const auto got = findPathIntersections(a, b, nullptr, true);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0].Point.x, 5, 1e-4);
    EXPECT_NEAR(got[0].Point.y, 0, 1e-4);
    EXPECT_TRUE(got[0].IsCrossing);
}

TEST(PolylineFinder, CrossingBeyondTheSlackIsDropped) {
    // The second line crosses the first one's line 0.06 past its end: dropped;
    // 0.04 past it: kept.
    const TVek_Path a = line({0, 0}, {10, 0});
    // Both second lines run from y = -1 to y = 1, so they cut y = 0 at their middle: (9 + 11.12) /
    // 2 = 10.06 here and (9 + 11.08) / 2 = 10.04 below. The slack past the end at x = 10 lies
    // between the two.
    EXPECT_TRUE(findPathIntersections(a, line({9, -1}, {11.12f, 1}), nullptr, false).empty());
    const auto kept = findPathIntersections(a, line({9, -1}, {11.08f, 1}), nullptr, false);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NEAR(kept[0].Point.x, 10.04, 1e-3);
}

TEST(PolylineFinder, FlagsAndLayers) {
    const auto x = findPathIntersections(line({0, 0}, {10, 10}), line({0, 10}, {10, 0}), nullptr, false);
    ASSERT_EQ(x.size(), 1u);
    EXPECT_TRUE(x[0].IsCrossing);
    const auto l = findPathIntersections(line({0, 0}, {10, 0}), line({10, 0}, {10, 10}), nullptr, false);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_FALSE(l[0].IsCrossing);

    // The two lines do cross at (5, 5). With one of them on the independent layer 1 and the other
    // on layer 0 the meeting is ignored; once both are on layer 0 it is found.
    TShapeList doc;
    doc.addLayer(1, "Independent", true);
    doc.SetIsIndependentLayer(1, true);
    TVek_Path a = line({0, 0}, {10, 10}), b = line({0, 10}, {10, 0});
    a.setLayerID(0);
    b.setLayerID(1);
    EXPECT_TRUE(findPathIntersections(a, b, &doc, false).empty());
    b.setLayerID(0);
    EXPECT_EQ(findPathIntersections(a, b, &doc, false).size(), 1u);
}

// The circles are met as polylines, so x is only expected within 0.3 of the exact 4, and more than
// two points are allowed.
TEST(PolylineFinder, CirclesMeetAtFlattenedCrossings) {
    const auto got = findPathIntersections(circle({0, 0}, 5), circle({8, 0}, 5), nullptr, false);
    ASSERT_GE(got.size(), 2u);
    for (const auto& i : got)
        EXPECT_NEAR(i.Point.x, 4, 0.3);
    // The outline's segment would cut the line at (0.5, 0.5), but outlines yield no points in this
    // finder either.
    const auto none = findPathIntersections(line({0, 0}, {1, 1}), outline("M0,1 L1,0 "), nullptr, false);
    EXPECT_TRUE(none.empty());
}

TEST(Intersections, BatchAddFollowsOneByOneAdd) {
    // A batch of one pair, one of mixed pairs, and repeats inside the batch.
    const std::vector<std::vector<TIntersection>> batches = {
        {TIntersection({1, 1}, 1, 2), TIntersection({1.001f, 1}, 2, 1), TIntersection({3, 3}, 1, 2)},
        {TIntersection({1, 1}, 2, 1), TIntersection({5, 5}, 2, 1)},
        {TIntersection({1, 1}, 1, 3), TIntersection({5, 5}, 1, 2), TIntersection({1, 1}, 3, 1)},
    };
    // The same batches go into both lists, one entry at a time and as a whole. The batches add 2,
    // 1 and 1 entries: the first repeats (1, 1) with its keys swapped, the second brings only (5,
    // 5) as new, and the third only the pair 1 and 3.
    TIntersections oneByOne, batched;
    for (const auto& batch : batches) {
        int added = 0;
        for (const auto& ict : batch)
            added += oneByOne.Add(ict) >= 0;
        EXPECT_EQ(batched.addAll(batch), added);
    }
    // Comparing the items also compares their order, not just which entries were kept.
    EXPECT_EQ(batched.items(), oneByOne.items());
    EXPECT_EQ(batched.count(), 4);
    // One entry refers to key 3. Removing it leaves three, and its point must be forgotten as
    // well, or the Add below would return -1 instead of index 3.
    EXPECT_EQ(batched.removeIf([](const TIntersection& e) { return e.refersTo(3); }), 1);
    EXPECT_EQ(batched.Add(TIntersection({1, 1}, 1, 3)), 3);  // the pair's entry is gone, so it is new again
}

// ---- Speed-ups keep the answers ---------------------------------------------------

namespace {

// FNV-1a over the exact bits of every entry, in order.
struct Fingerprint {
    // The standard 64-bit FNV starting value; the matching prime is the multiplier below.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    int entries = 0;
    void add(const void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            // FNV-1a mixes the byte in before multiplying. Swapping the two steps would give a
            // different hash and break the recorded figure.
            hash ^= static_cast<const unsigned char*>(p)[i];
            hash *= 0x100000001b3ull;
        }
    }
    // Feeds the fields one by one, so that padding inside the entry cannot affect the hash. The
    // path identifiers are left out, so a change in them alone goes unnoticed here. Adding,
    // dropping or reordering fields changes the recorded figure.
    void add(const TIntersection& e) {
        add(&e.Point.x, sizeof(float));
        add(&e.Point.y, sizeof(float));
        add(&e.Key1, sizeof(e.Key1));
        add(&e.Key2, sizeof(e.Key2));
        // The flag is turned into a byte of fixed value, 1 or 0, before it is hashed.
        const char c = e.IsCrossing ? 1 : 0;
        add(&c, 1);
        ++entries;
    }
};

// A dense random drawing of count lines, arcs, circles, long Béziers and,
// withEllipses, turned ellipses, starting within a square of the given size.
std::vector<TVek_Path> randomDrawing(std::uint32_t seed, int count, float spread, bool withEllipses) {
    // The draws are made one statement at a time, last argument first: the
    // order of a call's arguments is the compiler's choice, and the figures
    // below must not depend on it.
    TRandomGenerator rnd(seed);
    auto coord = [&](float range) { return float(rnd.real() * range); };
    // A displacement centred on zero: a range of 60 gives about -30 to 30 each way. The y value is
    // drawn before x.
    auto offset = [&](float range) {
        const float y = coord(range) - range / 2;
        const float x = coord(range) - range / 2;
        return TPointF(x, y);
    };
    std::vector<TVek_Path> shapes;
    for (int id = 1; id <= count; ++id) {
        // Drawn into a variable of its own, so that y comes before x in the random sequence.
        const float ay = coord(spread);
        const TPointF a(coord(spread), ay);
        // With ellipses there are five kinds, 3 being the ellipse and 4 the Bézier. Without them
        // there are four, and 3 falls through to the Bézier, so both settings still produce long
        // curves.
        switch (rnd.below(withEllipses ? 5 : 4)) {
        case 0: shapes.push_back(line(a, a + offset(60), id)); break;
        case 1: {
            // The sweep runs from about -150 to 150 degrees, so arcs turn both ways. Sweep, start
            // and radius must stay in this order, since swapping two draws would change this
            // shape.
            const float sweep = coord(300) - 150;
            const float start = coord(360);
            const float radius = 1 + coord(20);
            shapes.push_back(arc(a, radius, start, sweep, id));
            break;
        }
        case 2: shapes.push_back(circle(a, 1 + coord(15), id)); break;
        case 3:
            if (withEllipses) {
                const float angle = coord(180);
                const float ry = 4 + coord(30);
                const float rx = 4 + coord(30);
                // Unlike the other kinds, the turned ellipse is given no identifier. The two sizes
                // serve as full width and height.
                shapes.push_back(turnedEllipse(a, rx, ry, angle));
                break;
            }
            [[fallthrough]];
        default: {
            // The end lies within about 30 of the start each way and the control points within
            // about 40, so the curves can bend well beyond their ends.
            const TPointF end = a + offset(60);
            const TPointF c2 = a + offset(80);
            const TPointF c1 = a + offset(80);
            shapes.push_back(bezier(a, c1, c2, end, id));
        }
        }
    }
    return shapes;
}

}  // namespace

// Every ordered pair of a dense random drawing of long Béziers, lines, arcs,
// circles and turned ellipses, through the analytic finder. The figures are
// those of the plain finder that tried every piece of one shape against every
// piece of the other; a faster search must find the same points, flags and
// order to the bit.
TEST(AnalyticFinder, DenseRandomDrawingKeepsEveryEntryToTheBit) {
    // With 120 shapes that makes 14280 ordered pairs. Both orders are tried because the order of
    // the arguments can affect the keys and the order of the points.
    const std::vector<TVek_Path> shapes = randomDrawing(7, 120, 80, true);
    Fingerprint all;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = 0; j < shapes.size(); ++j)
            if (i != j)
                for (const TIntersection& e :
                     calcPathIntersections(TKeyedShape{shapes[i], i + 1}, TKeyedShape{shapes[j], j + 1}))
                    all.add(e);
    // The count stands beside the hash to help read a failure: a wrong count means entries were
    // gained or lost, while a wrong hash alone means that a point, key, flag or the order has
    // changed.
    EXPECT_EQ(all.entries, 1840);
    EXPECT_EQ(all.hash, 14009828616184480625ull);
}

// The prepared forms give the plain finder's answers pair for pair, while a
// thread keeps the samples of the shape it meets first.
TEST(AnalyticFinder, PreparedShapesFollowThePlainFinder) {
    const std::vector<TVek_Path> shapes = randomDrawing(11, 60, 50, false);
    const int n = int(shapes.size());
    // The places are numbered from 0 and the keys from 1, in step with the plain calls below,
    // since the keys go into the hash.
    TPreparedShapes prepared(n);
    for (int i = 0; i < n; ++i)
        prepared.prepare(i, TKeyedShape{shapes[std::size_t(i)], std::uint64_t(i + 1)});
    Fingerprint plain, fast;
    std::vector<TIntersection> found;
    // The first shape stays the same through the whole inner loop, which is where samples kept for
    // it get used again.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (i == j)
                continue;
            for (const TIntersection& e : calcPathIntersections(TKeyedShape{shapes[std::size_t(i)], std::uint64_t(i + 1)},
                                                                TKeyedShape{shapes[std::size_t(j)], std::uint64_t(j + 1)}))
                plain.add(e);
            // The same vector is passed each time. Its former contents must be replaced, or the
            // entry count would run ahead of the plain finder's.
            prepared.intersect(i, j, found);
            for (const TIntersection& e : found)
                fast.add(e);
        }
    // Guards against an empty comparison: two finders that found nothing would agree as well.
    EXPECT_GT(plain.entries, 100);
    EXPECT_EQ(fast.entries, plain.entries);
    EXPECT_EQ(fast.hash, plain.hash);
}

// A place prepared again answers for its new shape only: the samples kept
// for the Bézier that stood there before must not give the new one's
// tangent (the arch only touches the line at its top).
TEST(AnalyticFinder, PreparingAPlaceAgainForgetsItsFormerShape) {
    // All four control points lie on y = x, so this curve truly crosses the line, at (7.5, 7.5),
    // and its flag must be true.
    const TVek_Path diagonal = bezier({0, 0}, {3, 3}, {6, 6}, {10, 10});
    const TVek_Path top = line({0, 7.5f}, {10, 7.5f});
    TPreparedShapes prepared(2);
    prepared.prepare(1, TKeyedShape{top, 2});
    std::vector<TIntersection> found;
    prepared.prepare(0, TKeyedShape{diagonal, 1});
    prepared.intersect(0, 1, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].IsCrossing);
    const TVek_Path arched = arch();
    // Only place 0 is prepared anew; place 1 keeps its line. The flag must now turn false and the
    // point move to the arch's top near x = 5, which samples left from the diagonal would not
    // give.
    prepared.prepare(0, TKeyedShape{arched, 1});
    prepared.intersect(0, 1, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].Point.x, 5, 0.3);
    EXPECT_FALSE(found[0].IsCrossing);
}
