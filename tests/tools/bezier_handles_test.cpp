// Invariants under test: the three handle commands' new control points
// (flat, same length, symmetric); the handle grabbed is the first selected,
// ungrouped curve's, control point 1 before 2; the joined neighbour is the
// only curve at the anchor or the selected one; a Shift release of a handle
// mirrors the joined curve's handle through the joint; the symmetric
// command turns a joined line into the curve's tangent continuation; no
// command acts without a handle under edit or on a curve that left the
// document, and none then takes a snapshot; a double click on a handle
// makes the joined handle symmetric.
#include "drag_fixture.h"

#include "tools/bezier_handles.h"

TEST(OpponentControlPoint, CommandsPlaceTheNeighboursHandle) {
    const TPointF A{0, 0}, C{-3, -4};  // the edited arm, length 5
    struct Case {
        const char* name;
        TPointF got, expected;
    };
    const Case cases[] = {
        {"flat: on the continuation, own length 2", flatOpponentPoint(A, C, A, {0, 2}), {1.2f, 1.6f}},
        {"flat with the control point on its anchor: onto the joint", flatOpponentPoint(A, A, A, {0, 2}), A},
        {"same length: own direction, length 5", sameLengthOpponentPoint(A, C, A, {0, 2}), {0, 5}},
        {"same length pointing along the edited arm", sameLengthOpponentPoint(A, C, A, {-0.6f, -0.8f}), C},
        {"symmetric: mirrored through the joint", symmetricOpponentPoint(A, C, A), {3, 4}},
        {"symmetric about a joint elsewhere", symmetricOpponentPoint({10, 10}, {10, 7}, {10, 10}), {10, 13}},
    };
    for (const Case& c : cases)
        expectNear(c.got, c.expected, 1e-5f, c.name);
}

TEST_F(DragTest, HandleHitPrefersTheEarlierCurveAndItsFirstControlPointAndSkipsGroups) {
    const int a = bezier({0, 0}, {20, 20}, {24, 20}, {40, 0}, true);
    const int b = bezier({0, 40}, {21, 21}, {30, 40}, {40, 40}, true);
    TBezierEditingInfo hit = hitBezierHandle(core, {22, 20});
    EXPECT_TRUE(hit.IsBezierEditing);
    EXPECT_EQ(hit.p, shape(a).ID());
    EXPECT_TRUE(hit.IsCP1) << "control point 1 before 2";
    editShape(core, a, [](TVek_Path& s) { s.setGroupID(5); });
    hit = hitBezierHandle(core, {22, 20});
    EXPECT_EQ(hit.p, shape(b).ID()) << "a grouped curve's handles cannot be grabbed";
    EXPECT_FALSE(hitBezierHandle(core, {22, 30}).IsBezierEditing);
}

TEST_F(DragTest, JoinedNeighbourIsTheOnlyCurveAtTheAnchorOrTheSelectedOne) {
    const int edited = bezier({0, 0}, {5, 5}, {15, 5}, {20, 0}, true);
    const int first = bezier({20, 0}, {25, -5}, {35, -5}, {40, 0});
    auto n = findJoinedNeighbour(core.document(), core.selection(), edited, false, false);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->index, first);
    EXPECT_TRUE(n->handle.IsCP1) << "it starts at the anchor";
    const int second = bezier({40, 20}, {30, 20}, {25, 5}, {20, 0});
    EXPECT_FALSE(findJoinedNeighbour(core.document(), core.selection(), edited, false, false))
        << "two, neither selected";
    core.selection().select(core.document().keyAt(second));
    n = findJoinedNeighbour(core.document(), core.selection(), edited, false, false);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->index, second);
    EXPECT_FALSE(n->handle.IsCP1) << "it ends at the anchor";
}

TEST_F(DragTest, ShiftReleaseOfAHandleMirrorsTheJoinedCurvesHandle) {
    const int edited = bezier({0, 0}, {20, 30}, {80, 30}, {100, 0}, true);
    const int next = bezier({100, 0}, {120, -30}, {180, -30}, {200, 0});
    const int before = steps();
    drag({80, 30}, {60, 70}, 1);
    EXPECT_EQ(shape(edited).BezierCp2(), TPointF(60, 70));
    EXPECT_EQ(shape(next).BezierCp1(), TPointF(140, -70)) << "mirrored through the joint (100, 0)";
    EXPECT_EQ(shape(next).BezierCp2(), TPointF(180, -30));
    EXPECT_EQ(steps(), before + 1);
    ASSERT_TRUE(undo());
    EXPECT_EQ(shape(edited).BezierCp2(), TPointF(80, 30));
    EXPECT_EQ(shape(next).BezierCp1(), TPointF(120, -30));
}

TEST_F(DragTest, SymmetricCommandTurnsAJoinedLineIntoTheTangentContinuation) {
    const int edited = bezier({0, 0}, {20, 30}, {70, -30}, {100, 0}, true);
    const int joined = line({130, 50}, {100, 0});
    core.pointer().FBezierEditInfo = {true, shape(edited).ID(), false};
    const int before = steps();
    ASSERT_TRUE(makeOpponentSymmetric(core));
    EXPECT_EQ(shape(joined).StartPt(), TPointF(100, 0));
    expectNear(shape(joined).EndPt(), {130, 30}, 1e-4f, "as long as the arm, away from its control point");
    EXPECT_FALSE(core.pointer().FBezierEditInfo.IsBezierEditing) << "the edit ends";
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(DragTest, HandleCommandsDoNothingWithoutAnEditOrOnACurveThatLeft) {
    const int edited = bezier({0, 0}, {20, 30}, {80, 30}, {100, 0}, true);
    bezier({100, 0}, {120, -30}, {180, -30}, {200, 0});
    const int before = steps() + 1;  // the removal below is a step of its own
    core.pointer().FBezierEditInfo = {false, shape(edited).ID(), false};
    EXPECT_FALSE(makeOpponentFlat(core));
    EXPECT_FALSE(makeOpponentSameLength(core));
    EXPECT_FALSE(makeOpponentSymmetric(core));
    core.pointer().FBezierEditInfo = {true, shape(edited).ID(), false};
    removeShape(core, edited);
    EXPECT_FALSE(makeOpponentFlat(core));
    EXPECT_FALSE(core.pointer().FBezierEditInfo.IsBezierEditing) << "the handle of a removed curve is dropped";
    EXPECT_EQ(steps(), before);
}

TEST_F(DragTest, FlatCommandLinesUpTheNeighboursHandleKeepingItsLength) {
    const int edited = bezier({0, 0}, {20, 30}, {70, -40}, {100, 0}, true);
    const int next = bezier({100, 0}, {100, 10}, {180, -30}, {200, 0});
    core.pointer().FBezierEditInfo = {true, shape(edited).ID(), false};
    ASSERT_TRUE(makeOpponentFlat(core));
    expectNear(shape(next).BezierCp1(), {106, 8}, 1e-4f, "on the line through (70, -40) and the joint");
    EXPECT_EQ(shape(edited).BezierCp2(), TPointF(70, -40));
}

TEST_F(DragTest, DoubleClickOnAHandleMakesTheJoinedHandleSymmetric) {
    bezier({0, 0}, {20, 30}, {80, 30}, {100, 0}, true);
    const int next = bezier({100, 0}, {110, -5}, {180, -30}, {200, 0});
    const int before = steps();
    core.pointer().FLastMousePos = {81, 31};
    core.pboxDblClick();
    EXPECT_EQ(shape(next).BezierCp1(), TPointF(120, -30));
    EXPECT_EQ(steps(), before + 1);
    core.pointer().FLastMousePos = {50, 50};
    core.pboxDblClick();
    EXPECT_EQ(steps(), before + 1) << "no handle there: nothing changes";
}
