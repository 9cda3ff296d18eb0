// Invariants under test: a line's trim range runs between the intersections
// nearest to the click on either side, the line's own ends standing in for
// missing ones; a curve's runs from the picked outline point to the nearest
// intersection each way along it, its ends when there are none (a click
// keeps the picked piece in the core); other kinds have no curve range.
#include "drag_fixture.h"

#include "tools/trim_ranges.h"

TEST_F(DragTest, LineTrimRangeRunsBetweenTheCutsNearestTheClick) {
    const int cut = line({0, 0}, {100, 0});
    const TIntersections& x = intersectionsOf(core);
    const std::uint64_t key = core.document().keyAt(cut);
    struct Case {
        const char* name;
        std::vector<float> crossings;  // x of vertical lines crossing it
        float click;
        TPointF a, b;
    };
    const Case cases[] = {
        {"no intersections: the whole line", {}, 50, {0, 0}, {100, 0}},
        {"one between the start and the click", {30}, 50, {30, 0}, {100, 0}},
        {"one on each side, more beyond", {10, 30, 70, 90}, 50, {30, 0}, {70, 0}},
    };
    for (const Case& c : cases) {
        {
            TChange change = core.change();
            while (change.document().count() > 1)
                change.wholeList().removeAt(1);
            change.intersections().clear();
            change.commit();
        }
        for (float at : c.crossings)
            line({at, -10}, {at, 10});
        const auto [a, b] = getLineTrimRange(x, shape(cut), key, {c.click, 0});
        expectNear(a, c.a, 1e-4f, c.name);
        expectNear(b, c.b, 1e-4f, c.name);
    }
}

TEST_F(DragTest, CurveTrimRangeRunsToTheNearestCutsAlongTheOutline) {
    TVek_Path arc = blank();
    arc.drawArcPath({0, 0}, {10, 10}, {10, 0}, {-10, 0}, 180);
    const int a = add(std::move(arc), false);
    const std::uint64_t key = core.document().keyAt(a);
    const TIntersections& x = intersectionsOf(core);
    // A click on the arc's middle, away from its first piece, as a user picks it.
    const TPointF middle = shape(a).Data().points().at(shape(a).Data().points().size() / 2).point;
    core.pboxMouseMove(at(middle));
    core.pboxMouseDown(at(middle, TPointerButton::Left));
    core.pboxMouseUp(at(middle, TPointerButton::Left));
    ASSERT_EQ(core.pointer().FClickedPiece.key, key);
    const TClickedPiece clicked = core.pointer().FClickedPiece;
    auto range = getCurveTrimRange(x, shape(a), key, clicked);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, shape(a).StartPt()) << "no intersections: start to end";
    EXPECT_EQ(range->second, shape(a).EndPt());

    line({5, -20}, {5, 20});  // crosses the arc once, on the start's side
    range = getCurveTrimRange(x, shape(a), key, clicked);
    ASSERT_TRUE(range);
    EXPECT_NEAR(range->first.x, 5.0f, 0.05f) << "the cut toward the start";
    EXPECT_EQ(range->second, shape(a).EndPt());

    EXPECT_FALSE(getCurveTrimRange(x, shape(1), core.document().keyAt(1), clicked)) << "a line has no curve range";
    const auto unpicked = getCurveTrimRange(x, shape(a), key, TClickedPiece{core.document().keyAt(1), 3});
    ASSERT_TRUE(unpicked);
    EXPECT_EQ(unpicked->first, shape(a).StartPt()) << "another shape's pick: from the first point";
}
