// Invariants under test: a Shift drag keeps the shapes on their starting
// line across the dominant axis through jitter and moves along it in
// 0.01 mm steps; the dragged shapes' ends snap to another shape's key point
// within 3 pixels, the nearest end leading, never to the dragged shapes'
// own points; a grabbed key point snaps to shapes first and to the grid
// only when no shape is in reach; a lone dragged circle clings to a line
// within 8 pixels (pushed out when it crosses), two never do; the key point
// grabbed at the drag start is the nearest one of the selected shapes under
// the pointer; a drag of a mandala set's shape lays its copies again.
#include "drag_fixture.h"

#include "geometry/geometry_routines.h"
#include "tools/mandala_commands.h"

#include <cmath>
#include <map>
#include <utility>

namespace {

constexpr TShiftState kShift = 1;

// One move of a shape drag as the dispatcher makes it: the step, then the
// pointer remembered.
void step(TEditorCore& core, TPointF screen, TShiftState shift) {
    core.pointer().FIsShapeDragging = true;
    moveSelectedShapes(core, screen, shift);
    core.pointer().FLastMousePos = screen;
}

void startAt(TEditorCore& core, TPointF screen) {
    core.pointer().FFirstMousePos = core.pointer().FLastMousePos = screen;
    core.pointer().FCummulativeShiftDistance = {};
}

}  // namespace

TEST_F(DragTest, ShiftDragKeepsTheStartingYThroughJitterAndMovesXInHundredths) {
    const int dragged = line({0, 0}, {10, 0}, true);
    struct Step {
        TPointF pointer;
        TShiftState shift;
        TPointF start;  // where the line's start is afterwards
    };
    const Step steps[] = {
        {{103, 102}, 0, {3, 2}},                    // free: both axes move
        {{106, 101}, kShift, {6, 0}},               // locked: the vertical movement is taken back
        {{109.337f, 99.2f}, kShift, {9.34f, 0}},    // x rounded to 0.01, jitter ignored
        {{112.004f, 100.9f}, kShift, {12.01f, 0}},  // 2.667 -> 2.67
    };
    startAt(core, {100, 100});
    int n = 0;
    for (const Step& s : steps) {
        step(core, s.pointer, s.shift);
        EXPECT_NEAR(shape(dragged).StartPt().x, s.start.x, 1e-4f) << "step " << n;
        if (s.shift)
            EXPECT_EQ(shape(dragged).StartPt().y, 0.0f) << "step " << n << ": exactly the starting y";
        ++n;
    }
    const Step vertical{{101, 120}, kShift, {}};
    step(core, vertical.pointer, vertical.shift);
    EXPECT_NEAR(shape(dragged).StartPt().x, 0.0f, 1e-4f) << "the vertical lock takes the x movement back";
}

TEST_F(DragTest, EndsSnapToOtherShapesWithinThreePixelsNearestFirstNeverToTheirOwn) {
    struct Case {
        const char* name;
        TPointF pointer;    // from (100, 100)
        TPointF expectEnd;  // the dragged line's end afterwards
    };
    const Case cases[] = {
        {"end within 3 px of the other line's start", {109.5f, 100.5f}, {40, 10}},
        {"end 4 px away: no snap", {106, 100}, {36, 10}},
        {"start nearer its target than the end to its own leads", {99, 90.2f}, {28.5f, 0}},
        {"the dragged line's own former end is no target", {100.5f, 100}, {30.5f, 10}},
    };
    for (const Case& c : cases) {
        reset();
        const int dragged = line({10, 10}, {30, 10}, true);
        line({40, 10}, {80, 10});                 // the other line's start at (40, 10)
        line({8.5f, 0}, {-30, -40});              // a key point for the start
        line({31, 1}, {31, -40});                 // a farther one for the end
        line({30.5f, 30}, {30.5f, 60}, true);     // a second dragged line
        startAt(core, {100, 100});
        step(core, c.pointer, 0);
        expectNear(shape(dragged).EndPt(), c.expectEnd, 1e-3f, c.name);
    }
}

TEST_F(DragTest, GrabbedKeyPointSnapsToShapesFirstAndToTheGridOnlyWhenNoShapeIsInReach) {
    window.view.FShowGrid = true;
    window.view.FGridTick = 10;
    struct Case {
        const char* name;
        bool shapeNearby;
        TPointF pointer;      // from (0, 0): the key point's raw position
        TPointF expectCentre; // where the key point lands
    };
    const Case cases[] = {
        {"grid node within 3 px", false, {18.5f, 0.3f}, {20, 0}},
        {"a shape's end beats the nearer grid node", true, {18.5f, 0.3f}, {17.5f, 0}},
        {"grid node 3.5 px away", false, {16.5f, 0}, {16.5f, 0}},
    };
    for (const Case& c : cases) {
        reset();
        const int dragged = line({0, 0}, {0, -30}, true);
        if (c.shapeNearby)
            line({17.5f, 0}, {17.5f, 40});
        startAt(core, {0, 0});
        core.pointer().FIsRotationCenterSpecified = true;
        core.pointer().FRotationCenter = {0, 0};
        step(core, c.pointer, 0);
        expectNear(core.pointer().FRotationCenter, c.expectCentre, 1e-3f, c.name);
        expectNear(shape(dragged).StartPt(), c.expectCentre, 1e-3f, c.name);
    }
}

TEST_F(DragTest, LoneCircleClingsToALineWithinEightPixelsAndIsPushedOutOfOneItCrosses) {
    struct Case {
        const char* name;
        float lineY;     // a horizontal line below the circle
        bool twoCircles;
        float expectY;   // the circle's centre after a move down by 1
    };
    const Case cases[] = {
        {"4 px gap, 3 after the move: touches", 9, false, 4},
        {"crossing: pushed back out", 3, false, -2},
        {"14 px away: stays free", 20, false, 1},
        {"two circles never cling", 9, true, 1},
    };
    for (const Case& c : cases) {
        reset();
        const int lone = circle({0, 0}, 10, true);
        if (c.twoCircles)
            circle({100, 100}, 10, true);
        line({-20, c.lineY}, {20, c.lineY});
        startAt(core, {0, 0});
        step(core, {0, 1}, 0);
        EXPECT_NEAR(shape(lone).Center().y, c.expectY, 1e-3f) << c.name;
        EXPECT_NEAR(shape(lone).Center().x, 0.0f, 1e-3f) << c.name;
    }
}

TEST_F(DragTest, CircleTangentSnapOffersGuidesAndRefusesNonCircles) {
    circle({0, 0}, 10, true);
    line({-20, 8}, {20, 8});
    line({-20, -30}, {20, -30});
    line({-20, 50}, {20, 50});
    const TCircleTangentSnap snap = snapCircleTangentToLines(core.document(), core.selection(), shape(0), window.view);
    ASSERT_TRUE(snap.snapped);
    expectNear(snap.modelOffset, {0, 3}, 1e-4f, "onto the line at 8");
    ASSERT_EQ(snap.guides.size(), 2u) << "the two nearest lines";
    EXPECT_TRUE(snap.guides[0].touching);
    expectNear(snap.guides[0].foot, {0, 8}, 1e-3f, "foot on the nearest line");

    TVek_Path ellipse = blank();
    ellipse.drawEllipsePath({0, 0}, 10, 12);
    const TCircleTangentSnap none = snapCircleTangentToLines(core.document(), core.selection(), ellipse, window.view);
    EXPECT_FALSE(none.snapped);
    EXPECT_EQ(none.modelOffset, TPointF());
    EXPECT_EQ(none.screenOffset, TPointF());
}

TEST_F(DragTest, KeyPointAtTheDragStartIsTheNearestOfTheSelectedShapesUnderThePointer) {
    const int a = line({0, 0}, {20, 0}, true);
    const int b = line({18, 1}, {40, 1});  // unselected: offers nothing
    core.pointer().FLastMousePos = {17, 0.5f};
    snapRotationCenterToKeyPoint(core, {core.document().keyAt(b)});
    EXPECT_FALSE(core.pointer().FIsRotationCenterSpecified);
    snapRotationCenterToKeyPoint(core, {core.document().keyAt(a), core.document().keyAt(b)});
    ASSERT_TRUE(core.pointer().FIsRotationCenterSpecified);
    EXPECT_EQ(core.pointer().FRotationCenter, TPointF(20, 0));
}

TEST_F(DragTest, DraggedShapesMeetTheirNeighboursAgainAndAMandalaSetFollowsItsMovedShape) {
    const int dragged = line({0, 0}, {30, 0}, true);
    line({60, -10}, {60, 10});
    // A set of six sections about a centre far from the other shapes, so
    // that its copies offer the drag no snap target and meet nothing.
    const TPointF centre(0, 200);
    core.mandala().FLastMandalaCenter = centre;
    TVek_Path member = blank();
    member.drawLinePath({0, 50}, {30, 50});
    core.mandalaCommands().addMandalaShapes({member}, false, false);
    const TShapeList& doc = core.document();
    std::map<int, int> sections;  // section → document index
    for (int i = 0; i < doc.count(); ++i)
        if (doc.at(i).MandalaID() > 0)
            sections[doc.at(i).MandalaSectionID()] = i;
    ASSERT_EQ(sections.size(), 6u);
    core.selection().select(doc.keyAt(sections.at(0)));
    ++core.pointer().FSelectionCount;
    const TPointF copyWas = shape(sections.at(1)).StartPt();
    const int before = steps();
    // Grabbed nearer its end than its start but beyond the end's grab
    // handle (on the end the end alone would be dragged): the end becomes
    // the key point the drag snaps, and it lands on the other line's middle.
    drag({19, 0}, {48.5f, 0.4f});
    expectNear(shape(dragged).EndPt(), {60, 0}, 1e-4f, "snapped onto the other line's middle point");
    EXPECT_EQ(intersectionsOf(core).count(), 1);
    EXPECT_EQ(steps(), before + 1);
    // The copies are laid again from the moved shape of their set.
    // The copies are what laying the set again from the moved shape gives.
    EXPECT_GT(distanceBetween(shape(sections.at(1)).StartPt(), copyWas), 1.0f) << "the copies moved";
    auto ends = [&] {
        std::map<int, std::pair<TPointF, TPointF>> bySection;
        for (const TVek_Path& s : doc)
            if (s.MandalaID() > 0)
                bySection[s.MandalaSectionID()] = {s.StartPt(), s.EndPt()};
        return bySection;
    };
    const auto laid = ends();
    core.mandalaCommands().updateMandalaCopies(doc.keyAt(sections.at(0)), true);
    const auto relaid = ends();
    ASSERT_EQ(relaid.size(), laid.size());
    for (const auto& [section, was] : laid) {
        expectNear(relaid.at(section).first, was.first, 1e-3f, "start");
        expectNear(relaid.at(section).second, was.second, 1e-3f, "end");
    }
    ASSERT_TRUE(undo());
    EXPECT_EQ(shape(dragged).EndPt(), TPointF(30, 0));
}
