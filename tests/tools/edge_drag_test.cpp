// Invariants under test: an arc end's angle from the fixed end snaps to
// 5 degrees within 1, else to a whole degree within 0.1, and not with Ctrl;
// the geometry of a dragged end by kind (a line's start with Shift keeps its
// direction, an ellipse's centre carries it, its corner with Shift makes a
// circle, an arc's end stays on its circle with its sweep's sense, a
// grouped shape stays); a closed curve grabbed at its joint stays closed;
// the release rebuilds every grabbed shape and takes one snapshot; a dot
// and a hole keep their own size and iron; candidates whose shapes left the
// document are dropped.
#include "drag_fixture.h"

#include "model/pricking_iron.h"
#include "tools/edge_drag.h"

#include <cmath>

// 90.9 shows which snap comes first: 91 is about 0.1 away, but 90 is within 1 degree, so the
// result is 90. 47.3 is 2.3 from 45 and 0.3 from 47, outside both ranges, so it stays as it is.
TEST(ArcDragAngle, SnapsToFiveDegreesThenToWholeDegrees) {
    const struct {
        float in, out;
    } cases[] = {{44.5f, 45}, {43.05f, 43}, {42.5f, 42.5f}, {47.3f, 47.3f}, {90.9f, 90}, {12.95f, 13}, {0.4f, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(snapArcDragAngle(c.in), c.out) << c.in;
}

namespace {

// One grabbed end and the geometry expected from it. For an ellipse, expectStart is the centre and
// expectEnd the corner half a width and half a height away.
struct GeometryCase {
    const char* name;
    TVek_Path shape;
    bool start;  // the start (an ellipse's centre) is grabbed, else the end
    // The pointer's position, then whether Shift and Ctrl are held.
    TEdgeDragPointer at;
    TPointF expectStart, expectEnd;
    // In degrees and compared for arcs only; the other kinds leave it at zero.
    float expectSweep = 0.0f;
};

TVek_Path lineOf(TPointF a, TPointF b) {
    TVek_Path s = blankShape();
    s.drawLinePath(a, b);
    return s;
}
TVek_Path ellipseOf(TPointF c, float w, float h) {
    TVek_Path s = blankShape();
    s.drawEllipsePath(c, w, h);
    return s;
}
// A quarter arc of radius 10 about the origin from (10, 0) to (0, 10).
TVek_Path quarterArc() {
    TVek_Path s = blankShape();
    s.drawArcPath({0, 0}, {10, 10}, {10, 0}, {0, 10}, 90);
    return s;
}
// Angles run from +x toward +y, so 0 and 90 degrees give the two ends of quarterArc. The maths is
// done in double and narrowed to float at the end.
TPointF onCircle(float degrees) {
    const double a = degrees * 3.14159265358979 / 180.0;
    return {float(10 * std::cos(a)), float(10 * std::sin(a))};
}

}  // namespace

TEST(EdgeDragGeometry, GrabbedEndsFollowThePointerByKind) {
    const float k = 10.0f / std::sqrt(2.0f);
    std::vector<GeometryCase> cases;
    // The new length is the pointer's distance from the fixed end, not its projection on the line:
    // from (10, 0) to (-5, 3) is sqrt(225 + 9) = 15.2971, so the start lands at 10 - 15.2971 =
    // -5.2971.
    cases.push_back({"line start with Shift keeps its direction", lineOf({0, 0}, {10, 0}), true,
                     {{-5, 3}, true, false}, {-5.2971f, 0}, {10, 0}});
    cases.push_back({"line end without Shift follows", lineOf({0, 0}, {10, 0}), false, {{7, 4}, false, false},
                     {0, 0}, {7, 4}});
    // The corner starts at (4, 2), half of 8 by 4, and moves with the centre by (5, 5) to (9, 7).
    cases.push_back({"ellipse centre carries the ellipse", ellipseOf({0, 0}, 8, 4), true, {{5, 5}, false, false},
                     {5, 5}, {9, 7}});
    // The pointer is 10 from the centre, and so is the resulting corner: k is 10 / sqrt(2), about
    // 7.071, which makes both half sizes equal.
    cases.push_back({"ellipse corner with Shift makes a circle", ellipseOf({0, 0}, 8, 4), false,
                     {{10, 0}, true, false}, {0, 0}, {k, k}});
    cases.push_back({"arc end at 44.5 degrees snaps to 45", quarterArc(), false, {onCircle(44.5f), false, false},
                     {10, 0}, onCircle(45), 45});
    // The pointer is at radius 15 here, so only its angle may count: the end must come back to
    // radius 10.
    cases.push_back({"arc end at 43.05 degrees snaps to 43", quarterArc(), false,
                     {onCircle(43.05f) * 1.5f, false, false}, {10, 0}, onCircle(43), 43});
    cases.push_back({"with Ctrl nothing snaps", quarterArc(), false, {onCircle(44.5f), false, true}, {10, 0},
                     onCircle(44.5f), 44.5f});
    // The end at -60 degrees could also be reached by a sweep of -60; the arc keeps its positive
    // sense and goes the long way, 360 - 60 = 300.
    cases.push_back({"across the centre line the sweep stays positive", quarterArc(), false,
                     {onCircle(-60), false, false}, {10, 0}, onCircle(-60), 300});
    for (GeometryCase& c : cases) {
        TPointerToolState pointer;
        pointer.FIsEdgeDragging = true;
        // The grabbed end belongs to the shape with key 7. The same state asked about key 8 must
        // therefore give no geometry.
        pointer.FDraggingEdges.push_back({c.start, !c.start, std::nullopt, 7, 0});
        const auto g = calcEdgeDragGeometry(pointer, c.at, c.shape, 7);
        ASSERT_TRUE(g) << c.name;
        expectNear(g->modelStart, c.expectStart, 2e-3f, c.name);
        expectNear(g->modelEnd, c.expectEnd, 2e-3f, c.name);
        if (c.shape.ShapeType() == shape_kind::Arc)
            EXPECT_NEAR(g->sweep, c.expectSweep, 1e-3f) << c.name;
        EXPECT_FALSE(calcEdgeDragGeometry(pointer, c.at, c.shape, 8)) << c.name << ": another shape stays";
        // This changes the case's own shape, which is why the loop takes it by non-const reference
        // and why this check comes last.
        c.shape.setGroupID(4);
        EXPECT_FALSE(calcEdgeDragGeometry(pointer, c.at, c.shape, 7)) << c.name << ": grouped shapes stay";
    }
}

TEST(EdgeDragGeometry, AClosedCurveGrabbedAtItsJointStaysClosed) {
    TVek_Path curve = blankShape();
    curve.drawBezierPath({0, 0}, {10, -10}, {10, 10}, {0, 0});
    TPointerToolState pointer;
    pointer.FIsEdgeDragging = true;
    // A grab at the joint is two entries with the same key, one for the start and one for the end,
    // and both ends must land on the pointer.
    pointer.FDraggingEdges.push_back({true, false, std::nullopt, 7, 0});
    pointer.FDraggingEdges.push_back({false, true, std::nullopt, 7, 0});
    const auto g = calcEdgeDragGeometry(pointer, {{3, 4}, false, false}, curve, 7);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->modelStart, TPointF(3, 4));
    EXPECT_EQ(g->modelEnd, TPointF(3, 4));
}

// The press is half a unit off the joint on both axes, yet the ends land exactly on the release
// point. Carrying them by the pointer's movement of (11.5, 12.5) would give (51.5, 12.5) instead.
TEST_F(DragTest, JoinedLinesDraggedAtTheirJointMoveTogetherInOneSnapshot) {
    const int a = line({0, 0}, {40, 0}, true);
    const int b = line({40, 0}, {40, 40}, true);
    const int before = steps();
    drag({40.5f, 0.5f}, {52, 13});
    EXPECT_FALSE(core.pointer().FIsEdgeDragging);
    EXPECT_EQ(shape(a).EndPt(), TPointF(52, 13));
    EXPECT_EQ(shape(b).StartPt(), TPointF(52, 13));
    EXPECT_EQ(shape(a).StartPt(), TPointF(0, 0));
    EXPECT_EQ(steps(), before + 1) << "one step for the whole drag";
    EXPECT_EQ(intersectionsOf(core).count(), 1) << "the joint is met again, and nothing where the old lines lay";

    // A single undo has to bring back both lines, since they moved in one step.
    ASSERT_TRUE(undo());
    EXPECT_EQ(shape(a).EndPt(), TPointF(40, 0));
    EXPECT_EQ(shape(b).StartPt(), TPointF(40, 0));
}

// The end moves by (20, 20), from (40, 0) to (60, 20), so the second control point goes from (30,
// 10) to (50, 30). The first belongs to the other end and stays at (10, 10) throughout.
TEST_F(DragTest, BezierEndCarriesItsControlPointUnlessShiftIsHeld) {
    const int curve = bezier({0, 0}, {10, 10}, {30, 10}, {40, 0}, true);
    drag({40.5f, 0.5f}, {60, 20});
    EXPECT_EQ(shape(curve).EndPt(), TPointF(60, 20));
    EXPECT_EQ(shape(curve).BezierCp2(), TPointF(50, 30)) << "the arm keeps its offset";
    // The second drag starts from the result of the first, so it presses near (60, 20); the last
    // argument holds Shift.
    drag({60.5f, 20.5f}, {80, 20}, 1);
    EXPECT_EQ(shape(curve).EndPt(), TPointF(80, 20));
    EXPECT_EQ(shape(curve).BezierCp2(), TPointF(50, 30)) << "with Shift the control point stays";
    EXPECT_EQ(shape(curve).BezierCp1(), TPointF(10, 10));
}

// A radius of 2.5 gives the width of 5 checked below. The centre lands on the release point
// itself, although the press was half a unit beside it.
TEST_F(DragTest, DotAndHoleDraggedByTheirCentreKeepTheirOwnSizeAndIron) {
    TVek_Path dot = blank();
    dot.drawDotPath({10, 10}, 2.5f);
    const int d = add(std::move(dot), true);
    drag({10.5f, 10}, {30, 30});
    EXPECT_EQ(shape(d).Center(), TPointF(30, 30));
    EXPECT_FLOAT_EQ(shape(d).Width(), 5.0f) << "its own radius, not the standard one";

    // The hole uses the same press and release points as the dot, so the document is emptied
    // first.
    reset();
    auto iron = std::make_shared<TPrickingIron>();
    iron->setBladeType(QStringLiteral("D"));
    TVek_Path hole = blank();
    hole.createStichPath({10, 10}, true, iron, 30.0f, 0);
    const int h = add(std::move(hole), true);
    drag({10.5f, 10}, {30, 30});
    EXPECT_EQ(shape(h).Center(), TPointF(30, 30));
    EXPECT_TRUE(shape(h).StitchInversed());
    EXPECT_FLOAT_EQ(shape(h).Rotation(), 30.0f);
    // Compares pointers: the rebuilt hole must refer to the same iron object, not to an equal
    // copy.
    EXPECT_EQ(shape(h).PrickingIron(), iron);
}

// The drag state is set by hand so that the shape can vanish between the grab and the release.
TEST_F(DragTest, ShapesThatLeftTheDocumentAreDroppedFromTheDrag) {
    const int a = line({0, 0}, {40, 0}, true);
    core.pointer().FIsEdgeDragging = true;
    // The drag entry refers to the shape by key and the Bezier edit state by identifier; both are
    // read while the shape is still in the document.
    core.pointer().FDraggingEdges.push_back({false, true, std::nullopt, core.document().keyAt(a), 0});
    core.pointer().FBezierEditInfo = {true, shape(a).ID(), true};
    removeShape(core, a);
    // Counted after the removal, so that only a step taken by the release itself could change the
    // number.
    const int before = steps();
    finishEdgeDragging(core);
    EXPECT_TRUE(core.pointer().FDraggingEdges.empty());
    EXPECT_FALSE(core.pointer().FIsEdgeDragging);
    EXPECT_FALSE(core.pointer().FBezierEditInfo.IsBezierEditing);
    EXPECT_EQ(steps(), before) << "nothing was rebuilt";
}
