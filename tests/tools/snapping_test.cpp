// Invariants under test: the snap search takes the nearest candidate within
// the tolerance, one at distance 0 included, keeps the earlier of equal ones
// (shapes in document order, then intersections), offers the grid only as a
// last resort (ties to even, a third of the tolerance while dragging, never
// while its step is unknown) and the mandala centre before it; the spatial
// prefilter gives the same answers as the plain walk, and a search of many
// points at once gives each the answer of its own search.
#include "tools/snapping.h"

#include "core/random.h"
#include "model/intersections.h"
#include "model/selection.h"
#include "model/shape_list.h"
#include "support/doc_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace doc_shapes;

namespace {

// At 10 pixels per millimetre the 5-pixel tolerance is 0.5 mm.
struct SnapCase {
    const char* name;
    // Runs after the fixture has wired the scene to the empty lists and set the view, so a row
    // states only what differs. Rows that want the grid clear selectToolDown, since the scene
    // starts with it set.
    std::function<void(TShapeList&, TIntersections&, TSnapScene&)> setUp;
    // Turned into a pixel through the view before the search, so a row's distances can be read
    // directly against the 0.5 mm tolerance.
    TPointF pointer;  // model millimetres
    std::optional<TPointF> expected;
};

void lineFromTo(TShapeList& doc, TPointF a, TPointF b) { doc.add(line(a, b), 0); }

const SnapCase kSnapCases[] = {
    {"PointerOnAKeyPointTakesIt",
     [](TShapeList& d, TIntersections&, TSnapScene&) { lineFromTo(d, {0, 0}, {10, 0}); }, {0, 0}, TPointF(0, 0)},
    {"PointerOnAKeyPointTakesItOverAFartherOne",
     [](TShapeList& d, TIntersections&, TSnapScene&) {
         // The farther start comes first in the list at 0.3 mm, then the second line's start at 0
         // replaces it. A distance of 0 must count as a real match and not as "nothing found yet".
         lineFromTo(d, {0.3f, 0}, {0.3f, 10});
         lineFromTo(d, {0, 0}, {10, 0});
     },
     {0, 0}, TPointF(0, 0)},
    {"PointerOnAnIntersectionTakesItOverANearbyKeyPoint",
     [](TShapeList& d, TIntersections& x, TSnapScene&) {
         lineFromTo(d, {0.3f, 0}, {30, 0});
         // Both keys name the same line because the row is about the point alone; keys matter when
         // selected shapes are skipped, which the parameterised tests don't ask for.
         x.Add(TIntersection({0, 0}, d.keyAt(0), d.keyAt(0)));
     },
     {0, 0}, TPointF(0, 0)},
    {"EqualDistancesKeepTheEarlierShape",
     [](TShapeList& d, TIntersections&, TSnapScene&) {
         // Both starts are 0.3 mm from the pointer. A later candidate must be strictly nearer to
         // replace an earlier one, so the first line's start stays; the next row swaps the lines
         // to show that order decides, not the side.
         lineFromTo(d, {0.3f, 0}, {30, 0});
         lineFromTo(d, {-0.3f, 0}, {-30, 0});
     },
     {0, 0}, TPointF(0.3f, 0)},
    {"EqualDistancesKeepTheEarlierShapeReversed",
     [](TShapeList& d, TIntersections&, TSnapScene&) {
         lineFromTo(d, {-0.3f, 0}, {-30, 0});
         lineFromTo(d, {0.3f, 0}, {30, 0});
     },
     {0, 0}, TPointF(-0.3f, 0)},
    {"KeyPointsComeBeforeIntersectionsAtEqualDistance",
     [](TShapeList& d, TIntersections& x, TSnapScene&) {
         lineFromTo(d, {0.3f, 0}, {30, 0});
         // Also 0.3 mm away, but intersections are looked at after the shapes, so the tie goes to
         // the line's start.
         x.Add(TIntersection({0, 0.3f}, d.keyAt(0), d.keyAt(0)));
     },
     {0, 0}, TPointF(0.3f, 0)},
    {"ANearerIntersectionWins",
     [](TShapeList& d, TIntersections& x, TSnapScene&) {
         lineFromTo(d, {0.3f, 0}, {30, 0});
         // At 0.2 mm against 0.3 mm the intersection wins: coming later in the order costs it only
         // ties.
         x.Add(TIntersection({0, 0.2f}, d.keyAt(0), d.keyAt(0)));
     },
     {0, 0}, TPointF(0, 0.2f)},
    {"OutsideTheToleranceNothing",
     [](TShapeList& d, TIntersections&, TSnapScene&) { lineFromTo(d, {0.6f, 0}, {30, 0}); }, {0, 0}, std::nullopt},
    {"GridNodeTiesGoToEven",
     [](TShapeList&, TIntersections&, TSnapScene& s) {
         // With step 1 the pointer's x of 1.5 lies halfway between nodes 1 and 2 and goes to the
         // even one. The node is then exactly 0.5 mm away, so the row also shows that the limit
         // itself is within the tolerance.
         s.view.FShowGrid = true;
         s.view.FGridTick = 1;
         s.selectToolDown = false;
     },
     {1.5f, 2}, TPointF(2, 2)},
    {"GridWithoutAPaintedStepIsSkipped",
     [](TShapeList&, TIntersections&, TSnapScene& s) {
         s.view.FShowGrid = true;
         // A step of 0 marks a grid whose step isn't known yet. No node can be worked out from it,
         // so the search has to pass over the grid although it is shown.
         s.view.FGridTick = 0;
         s.selectToolDown = false;
     },
     {0.2f, 0.1f}, std::nullopt},
    {"GridOnlyAfterEveryShapeCandidate",
     [](TShapeList& d, TIntersections&, TSnapScene& s) {
         // From the pointer at (0.1, 0) this start is 0.35 mm away and the grid node (0, 0) only
         // 0.1 mm. The line still wins, because the grid is not weighed against other candidates
         // but asked only when they yield nothing.
         lineFromTo(d, {0.45f, 0}, {30, 0});
         s.view.FShowGrid = true;
         s.view.FGridTick = 1;
         s.selectToolDown = false;
     },
     {0.1f, 0}, TPointF(0.45f, 0)},
    {"SelectToolOffersNoGrid",
     [](TShapeList&, TIntersections&, TSnapScene& s) {
         s.view.FShowGrid = true;
         s.view.FGridTick = 1;
     },
     {0.2f, 0.1f}, std::nullopt},
    {"SelectToolOffersTheGridWhileAHandleIsDragged",
     [](TShapeList&, TIntersections&, TSnapScene& s) {
         s.view.FShowGrid = true;
         s.view.FGridTick = 1;
         // The select tool is still down as in the row above; this flag alone brings the grid
         // back.
         s.bezierEditing = true;
     },
     {0.2f, 0.1f}, TPointF(0, 0)},
    {"ShapeDragNeedsTheGridWithinAThird",
     [](TShapeList&, TIntersections&, TSnapScene& s) {
         s.view.FShowGrid = true;
         s.view.FGridTick = 1;
         s.selectToolDown = false;
         // While a shape is dragged the grid's reach shrinks to 0.5 / 3, about 0.167 mm. The node
         // at 0.2 mm is therefore out of reach here, and the one at 0.15 mm in the next row is
         // within it.
         s.shapeDragging = true;
     },
     {0.2f, 0}, std::nullopt},
    {"ShapeDragTakesTheGridWithinAThird",
     [](TShapeList&, TIntersections&, TSnapScene& s) {
         s.view.FShowGrid = true;
         s.view.FGridTick = 1;
         s.selectToolDown = false;
         s.shapeDragging = true;
     },
     {0.15f, 0}, TPointF(0, 0)},
    {"MandalaCentreInsteadOfTheGrid",
     [](TShapeList&, TIntersections&, TSnapScene& s) {
         s.view.FShowGrid = true;
         s.view.FGridTick = 1;
         s.selectToolDown = false;
         s.mandalaMode = true;
         // The centre is 0.3 mm from the pointer and the grid node (0, 0) about 0.14 mm, so the
         // centre is taken for its rank and not for its distance.
         s.mandalaCenter = {0.4f, 0.1f};
     },
     {0.1f, 0.1f}, TPointF(0.4f, 0.1f)},
    {"MandalaGuidesCompeteWithTheCentre",
     [](TShapeList&, TIntersections&, TSnapScene& s) {
         s.mandalaMode = true;
         s.mandalaCenter = {0.4f, 0.1f};
         // Guides and centre share one rank, so distance decides between them: 0.1 mm for the
         // guide against 0.3 mm for the centre.
         s.mandalaGuides = {{0.2f, 0.1f}};
     },
     {0.1f, 0.1f}, TPointF(0.2f, 0.1f)},
    {"FreeOutlineAndTextWithoutRadiusOfferNothing",
     [](TShapeList& d, TIntersections&, TSnapScene&) {
         // Both shapes start 0.2 mm from the pointer, so an ordinary line in their place would
         // answer. Their kinds keep their points out of the search.
         TVek_Path other = line({0.2f, 0}, {30, 0});
         other.setShapeType(shape_kind::Other);
         d.add(other, 0);
         TVek_Path text = line({0.2f, 0}, {30, 0});
         text.setShapeType(shape_kind::Text);
         d.add(text, 0);
     },
     {0, 0}, std::nullopt},
    {"TextOffersItsRadiusPoint",
     [](TShapeList& d, TIntersections&, TSnapScene&) {
         // The radius point lies 40.3 mm to the right of the start, at -40 + 40.3 = 0.3. It is far
         // from the outline, which ends at -30, so a prefilter that went by the outline alone
         // would lose it.
         TVek_Path text = line({-40, 0}, {-30, 0});
         text.setShapeType(shape_kind::Text);
         text.setTextRadius(40.3f);
         d.add(text, 0);
     },
     {0, 0}, TPointF(0.3f, 0)},
    {"ArcCentreFarFromItsOutline",
     [](TShapeList& d, TIntersections&, TSnapScene&) { d.add(arc({0.2f, 0}, 50, -10, 20), 0); }, {0, 0},
     TPointF(0.2f, 0)},
    {"TangentAndStitchPointsAreTargets",
     [](TShapeList&, TIntersections&, TSnapScene& s) {
         // The scene keeps only pointers to these lists, and the search runs after this lambda has
         // returned, so they have to be static.
         static const QList<TPointF> tangent{{0.3f, 0}};
         static const QList<TPointF> stitch{{0.2f, 0}};
         s.snapPoints = &tangent;
         s.stitchIntersections = &stitch;
     },
     {0, 0}, TPointF(0.2f, 0)},
};

// Runs each row twice, once through the spatial prefilter and once as a plain walk, and holds both
// to the same expected target.
class Snap : public ::testing::TestWithParam<std::tuple<SnapCase, bool>> {
protected:
    // The case's drawing in a view of 10 pixels a millimetre.
    const SnapCase& setUpCase() {
        // Binds references into the parameter that the framework keeps for the running test, so
        // returning c by reference is valid after this method ends.
        const auto& [c, linear] = GetParam();
        scene.shapes = &doc;
        scene.intersections = &crossings;
        scene.view.FScale = {10, 10};
        // A shifted origin keeps pixels and model points from coinciding by accident: model (0, 0)
        // is pixel (400, 300).
        scene.view.FOffset = {400, 300};
        scene.linearWalk = linear;
        c.setUp(doc, crossings, scene);
        return c;
    }

    // The scene points at the two lists above it and owns neither, so all three live side by side
    // in the fixture for the length of a test.
    TShapeList doc;
    TIntersections crossings;
    TSnapScene scene;
};

}  // namespace

TEST_P(Snap, FindsTheExpectedTarget) {
    const SnapCase& c = setUpCase();
    const auto found = findSnapPoint(scene, scene.view.realToScreen(c.pointer), 5.0f, false, false);
    // Has to stop the test on a mismatch, since the expected value is read below whenever
    // something was found.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
        // Compared with a margin because some targets are computed in float, such as the text's
        // -40 + 40.3f, which isn't exactly 0.3f.
        EXPECT_NEAR(found->x, c.expected->x, 1e-5);
        EXPECT_NEAR(found->y, c.expected->y, 1e-5);
    }
}

TEST_P(Snap, ASearchOfManyPointsAtOnceGivesEachItsOwnTarget) {
    const SnapCase& c = setUpCase();
    // The case's pointer among others around it and far off, each of which
    // must get what a search of its own gets.
    std::vector<TPointF> screens;
    // The zero offset comes first, so found[0] belongs to the row's own pointer. The others sit
    // around it, just past the tolerance at 0.6 mm, or far away, which mixes points that share
    // candidates with points that share none.
    for (TPointF d : {TPointF(0, 0), TPointF(0.2f, 0), TPointF(-0.4f, 0.1f), TPointF(0, 0.35f), TPointF(3, 3),
                      TPointF(-0.3f, -0.3f), TPointF(50, -20), TPointF(0.05f, 0.05f), TPointF(-0.6f, 0)})
        screens.push_back(scene.view.realToScreen(c.pointer + d));
    const auto found = findSnapPoints(scene, screens, 5.0f, false, false);
    ASSERT_EQ(found.size(), screens.size());
    ASSERT_EQ(found[0].has_value(), c.expected.has_value());
    if (found[0]) {
        EXPECT_NEAR(found[0]->x, c.expected->x, 1e-5);
        EXPECT_NEAR(found[0]->y, c.expected->y, 1e-5);
    }
    // Starts at 1 because entry 0 was held against the row's target above. These are compared
    // exactly: both searches must pick the same candidate, not merely a close one.
    for (std::size_t k = 1; k < screens.size(); ++k)
        EXPECT_EQ(found[k], findSnapPoint(scene, screens[k], 5.0f, false, false)) << "point " << k;
}

INSTANTIATE_TEST_SUITE_P(Cases, Snap, ::testing::Combine(::testing::ValuesIn(kSnapCases), ::testing::Bool()),
                         [](const auto& info) {
                             // The suffix keeps names apart, because every row appears once with
                             // the flag false and once with it true, and the framework needs
                             // unique test names.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Linear" : "_Indexed");
                         });

TEST(SnapExclusions, SelectedShapesAndTheirIntersectionsAndHolesAreSkippedWhenAsked) {
    TShapeList doc;
    TIntersections crossings;
    TSelection selection;
    // add() gives the index and keyAt() turns it into the key, which is what the selection and the
    // intersections refer to.
    selection.select(doc.keyAt(doc.add(line({0.1f, 0}, {30, 0}), 0)));
    doc.add(line({0, 0.4f}, {0, 30}), 0);
    // One of its two keys is the selected line's, and that is enough to leave it out when selected
    // shapes are skipped.
    crossings.Add(TIntersection({0.2f, 0}, doc.keyAt(0), doc.keyAt(1)));
    TSnapScene scene;
    scene.shapes = &doc;
    scene.selection = &selection;
    scene.intersections = &crossings;
    scene.view.FScale = {10, 10};
    EXPECT_EQ(findSnapPoint(scene, {0, 0}, 5, false, false), TPointF(0.1f, 0));
    // With the selected line gone, its start at 0.1 mm and the crossing at 0.2 mm both drop out,
    // and the other line's start at 0.4 mm is what remains.
    EXPECT_EQ(findSnapPoint(scene, {0, 0}, 5, true, false), TPointF(0, 0.4f));

    TShapeList holes;
    TVek_Path hole = blank();
    hole.drawDotPath({0.1f, 0}, 0.5f);
    hole.setShapeType(shape_kind::Hole);
    holes.add(hole, 0);
    scene.shapes = &holes;
    // The crossing at (0.2, 0) would still be within reach of the pointer and would answer in
    // place of the skipped hole, so the list is taken out.
    scene.intersections = nullptr;
    EXPECT_TRUE(findSnapPoint(scene, {0, 0}, 5, false, false).has_value());
    EXPECT_FALSE(findSnapPoint(scene, {0, 0}, 5, false, true).has_value());
}

// A list long enough to be filed by place, points on a quarter-millimetre
// grid so that equal distances abound: each pointer, alone and all at once,
// takes what a walk over every entry in list order takes (the nearest
// within the tolerance, the earlier of equals, entries of selected shapes
// skipped when asked).
TEST(SnapExclusions, ALongIntersectionListSnapsAsAWalkOverItDoes) {
    TShapeList doc;
    TSelection selection;
    // These lines only lend their keys to the entries. At 5000 mm and beyond they are too far away
    // to offer a point of their own to the pointers below.
    doc.add(line({5000, 5000}, {5010, 5000}), 0);
    doc.add(line({6000, 5000}, {6010, 5000}), 0);
    selection.select(doc.keyAt(0));
    TIntersections crossings;
    TRandomGenerator rnd(11);
    for (int i = 0; i < 6000; ++i) {
        const TPointF p(float(rnd.below(400)) * 0.25f, float(rnd.below(400)) * 0.25f);
        // A different second key for each entry, so entries at the same place are still separate
        // ones.
        const std::uint64_t other = 100 + std::uint64_t(i);
        // About one entry in four belongs to the selected line, so skipping has plenty to remove.
        crossings.Add(TIntersection(p, rnd.below(4) == 0 ? doc.keyAt(0) : doc.keyAt(1), other));
    }
    TSnapScene scene;
    scene.shapes = &doc;
    scene.selection = &selection;
    scene.intersections = &crossings;
    scene.view.FScale = {10, 10};
    const float T = 0.5f;
    // The reference answer: one pass in list order with no index, against which both searches are
    // held.
    auto walk = [&](TPointF screen, bool skipSelected) {
        const TPointF m = scene.view.screenToReal(screen);
        std::optional<TPointF> taken;
        float best = 0;
        for (const TIntersection& x : crossings) {
            if (skipSelected && (selection.contains(x.Key1) || selection.contains(x.Key2)))
                continue;
            const double dx = double(x.Point.x) - m.x, dy = double(x.Point.y) - m.y;
            const float d = float(std::sqrt(dx * dx + dy * dy));
            // The test for an empty result is needed because best starts at 0, which no distance
            // could beat. The strict comparison keeps the earlier of equal entries.
            if (d <= T && (!taken || d < best)) {
                best = d;
                taken = x.Point;
            }
        }
        return taken;
    };
    for (bool skipSelected : {false, true}) {
        std::vector<TPointF> screens;
        for (int k = 0; k < 300; ++k)
            screens.push_back({float(rnd.real() * 1050 - 25), float(rnd.real() * 1050 - 25)});
        // One call for all pointers, made before the single searches, so each pointer has three
        // answers to agree: the walk, the single search and the joint one.
        const auto together = findSnapPoints(scene, screens, 5.0f, skipSelected, false);
        for (std::size_t k = 0; k < screens.size(); ++k) {
            const std::optional<TPointF> expected = walk(screens[k], skipSelected);
            ASSERT_EQ(findSnapPoint(scene, screens[k], 5.0f, skipSelected, false), expected)
                << screens[k].x << "," << screens[k].y << " skip " << skipSelected;
            ASSERT_EQ(together[k], expected) << k;
        }
    }
}

TEST(ConstrainPoint, AxisWithTheLineToolElseDiagonal) {
    struct Case {
        bool lineTool;
        TPointF from, to, expected;
    };
    // With the line tool the smaller delta is dropped: (3, 5) becomes (0, 5). Otherwise both
    // deltas take the larger size and keep their own signs: (-1, 3) becomes (-3, 3).
    const Case cases[] = {
        {true, {0, 0}, {3, 5}, {0, 5}},    // vertical
        {true, {0, 0}, {5, 3}, {5, 0}},    // horizontal
        {true, {0, 0}, {4, -4}, {4, 0}},   // equal deltas: horizontal
        {false, {1, 1}, {1, 1}, {1, 1}},   // no movement
        {false, {0, 0}, {5, -2}, {5, -5}}, // both legs take the larger delta
        {false, {0, 0}, {-1, 3}, {-3, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(constrainPoint(c.from, c.to, c.lineTool), c.expected)
            << c.to.x << "," << c.to.y << " line tool " << c.lineTool;
}

TEST(IntersectionsAtPoint, EqualOnTheHundredthGrid) {
    TIntersections crossings;
    crossings.Add(TIntersection({1.001f, 2}, 1, 2));
    crossings.Add(TIntersection({5, 5}, 1, 3));
    // In hundredths 1.001 and 1.004 both round to 100 and match, while 1.006 rounds to 101 and
    // doesn't. The result holds positions in the list, so {0} means the first entry.
    EXPECT_EQ(getIntersectionsAtPoint(crossings, {1.004f, 2}), std::vector<int>{0});
    EXPECT_TRUE(getIntersectionsAtPoint(crossings, {1.006f, 2}).empty());
}

TEST(CircleTangentSnapPoints, TwoPointsOutsideOneOnTheCircleNoneInsideOrHidden) {
    TShapeList doc;
    doc.add(circle({0, 0}, 5), 0);
    QList<TPointF> points;
    // From 10 mm away a circle of radius 5 is touched at 60 degrees either side of the axis
    // (cosine 5 / 10), at about (2.5, 4.33) and (2.5, -4.33).
    collectCircleTangentSnapPoints(doc, {10, 0}, points);
    EXPECT_EQ(points.size(), 2);
    // Emptied before each call so that a count speaks for that call alone.
    points.clear();
    collectCircleTangentSnapPoints(doc, {5, 0}, points);
    // On the circle the two touching points fall together; the check accepts one or none but not
    // the same point twice.
    EXPECT_LE(points.size(), 1) << "a point on the circle touches it once";
    points.clear();
    collectCircleTangentSnapPoints(doc, {1, 0}, points);
    EXPECT_TRUE(points.isEmpty());
    // The same outside point gave two targets above, so an empty list now is due to the hidden
    // layer.
    doc.SetlayerVisible(0, false);
    collectCircleTangentSnapPoints(doc, {10, 0}, points);
    EXPECT_TRUE(points.isEmpty());
}

// Long tangent and candidate lists, which the search reads by place: on
// points of a quarter-millimetre grid (equal distances abound, a NaN among
// them) every pointer, alone and all at once, takes what a walk over both
// lists in order takes, and so it does again after the lists changed.
TEST(SnapExclusions, LongPointListsSnapAsAWalkOverThemDoes) {
    TRandomGenerator rnd(12);
    // Draws from the shared generator by reference, so the second list continues the sequence and
    // differs from the first.
    auto points = [&rnd](int n) {
        QList<TPointF> list;
        for (int i = 0; i < n; ++i)
            list.append({float(rnd.below(400)) * 0.25f, float(rnd.below(400)) * 0.25f});
        // A NaN makes the distance NaN, which fails d <= T, so the walk never takes it. Placed in
        // the middle, it also has valid points on either side that must still be found.
        list.insert(n / 2, {std::nanf(""), 10.0f});
        return list;
    };
    QList<TPointF> tangent = points(5000), stitch = points(3000);
    TSnapScene scene;
    scene.snapPoints = &tangent;
    scene.stitchIntersections = &stitch;
    scene.view.FScale = {10, 10};
    const float T = 0.5f;
    auto walk = [&](TPointF screen) {
        const TPointF m = scene.view.screenToReal(screen);
        std::optional<TPointF> taken;
        float best = 0;
        // Tangent points come before stitch candidates, which settles ties between the lists.
        // Reading the lists through the scene makes the walk follow the swap made after the second
        // round.
        for (const QList<TPointF>* list : {scene.snapPoints, scene.stitchIntersections})
            for (TPointF p : *list) {
                const double dx = double(p.x) - m.x, dy = double(p.y) - m.y;
                const float d = float(std::sqrt(dx * dx + dy * dy));
                if (d <= T && (!taken || d < best)) {
                    best = d;
                    taken = p;
                }
            }
        return taken;
    };
    // Round 0 searches the lists as built, round 1 after the changes in place, and round 2 with
    // the tangent list swapped for the stitch list.
    for (int round = 0; round < 3; ++round) {
        std::vector<TPointF> screens;
        for (int k = 0; k < 300; ++k)
            screens.push_back({float(rnd.real() * 1050 - 25), float(rnd.real() * 1050 - 25)});
        const auto together = findSnapPoints(scene, screens, 5.0f, false, false);
        for (std::size_t k = 0; k < screens.size(); ++k) {
            const std::optional<TPointF> expected = walk(screens[k]);
            ASSERT_EQ(findSnapPoint(scene, screens[k], 5.0f, false, false), expected) << round << ": " << k;
            ASSERT_EQ(together[k], expected) << round << ": " << k;
        }
        // Changed in place, and one of them replaced by another list.
        tangent.removeFirst();
        // Together with the removal above this leaves the length at 5001, so a check of the length
        // alone would not notice the change.
        tangent.append({50.0f, 50.25f});
        stitch[7] = {20.0f, 20.0f};
        // From here both pointers name the same list. Its second pass finds only equal distances,
        // which never replace the point already taken.
        if (round == 1)
            scene.snapPoints = &stitch;
    }
}
