// Invariants under test: under the tangent tool, Ctrl+
// clicks gather circles and lines (an ellipse that is no circle is dropped
// again), one or four and more shapes give a hint and no scene, and a plain
// click after a move adds the highlighted circle, arc or line (twice in
// symmetry mode) in the current style on the active layer, selected, with
// intersections, as one undo step, and hands back to the ellipse tool; an
// undo or a tool switch ends the picks, so none outlives its shape.
#include "tools/tangent_tool.h"

#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/drawing_constraints.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace doc_shapes;

constexpr std::uint32_t kCtrl = 4, kLeftDown = 8;

class TangentTool : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts, zoomedView(10)};  // 10 pixels per millimetre
    TEditorCore core{window};

    void SetUp() override {
        core.style().FCurrentColor = 0xFF123456;
        core.style().FCurrentThickness = 0.7f;
        core.selectTool(TToolKind::Tangent);
    }
    TPointerEvent at(TPointF model, TPointerButton button = TPointerButton::None, std::uint32_t shift = 0) const {
        const TPointF screen = model * 10.0f;
        return {screen, model, button, shift};
    }
    void ctrlClick(TPointF model) {
        core.pboxMouseDown(at(model, TPointerButton::Left, kCtrl | kLeftDown));
        core.pboxMouseUp(at(model, TPointerButton::Left, kCtrl));
    }
    // The scene follows a smoothed pointer: a pointer resting at a point
    // brings it there.
    void moveTo(TPointF model) {
        for (int i = 0; i < 40; ++i)
            core.pboxMouseMove(at(model));
    }
    void click(TPointF model) {
        core.pboxMouseDown(at(model, TPointerButton::Left, kLeftDown));
        core.pboxMouseUp(at(model, TPointerButton::Left));
    }
    // What the tangent tool holds now; nothing under another tool.
    const TTangentConstruction& tool() {
        held.reset();
        held = tangentConstruction(core);
        return held ? *held : none;
    }
    std::shared_ptr<const TTangentConstruction> held;
    const TTangentConstruction none{};
    // Two circles r 5 at (0, 0) and (20, 0), picked with Ctrl.
    void pickTwoCircles() {
        seedShapes(core, {circle({0, 0}, 5, 1), circle({20, 0}, 5, 2)});
        ctrlClick({0, 5});
        ctrlClick({20, 5});
    }
};

TEST_F(TangentTool, CtrlClicksGatherCirclesAndLinesAndHint) {
    seedShapes(core, {circle({0, 0}, 5, 1), ellipse({40, 0}, 10, 6, 2), line({-10, 20}, {30, 20}, 3),
                      circle({20, 0}, 5, 4), line({-10, 40}, {30, 40}, 5)});
    ctrlClick({0, 5});
    EXPECT_TRUE(isSelectedAt(core, 0));
    EXPECT_EQ(tool().hint(), TTangentConstruction::THint::OneMore);
    EXPECT_EQ(tool().scene(), nullptr);

    ctrlClick({45, 0});  // on the ellipse that is no circle: dropped again
    EXPECT_FALSE(isSelectedAt(core, 1));
    EXPECT_EQ(tool().scene(), nullptr);

    ctrlClick({0, 20});
    ASSERT_NE(tool().scene(), nullptr);
    EXPECT_EQ(tool().hint(), TTangentConstruction::THint::None);
    EXPECT_FALSE(tool().arcAndSymmetryEnabled()) << "a circle and a line";

    ctrlClick({20, 5});
    ctrlClick({0, 40});
    EXPECT_EQ(tool().scene(), nullptr);
    EXPECT_EQ(tool().hint(), TTangentConstruction::THint::TooMany);

    ctrlClick({0, 40});  // a Ctrl+click toggles off again
    ctrlClick({0, 20});
    EXPECT_NE(tool().scene(), nullptr);
    EXPECT_TRUE(tool().arcAndSymmetryEnabled()) << "two circles";
    EXPECT_EQ(core.document().count(), 5) << "picking makes nothing";
}

TEST_F(TangentTool, ClickAfterAMoveAddsTheHighlightedCircleAsOneStep) {
    pickTwoCircles();
    core.startHistory();
    const int steps = core.history().undoCount();
    moveTo({10, -12});
    ASSERT_TRUE(tool().scene() && tool().scene()->circleSolution().valid);
    const tangent::TGeomCircle expected = tool().scene()->circleSolution().circle;
    click({10, -12});

    ASSERT_EQ(core.document().count(), 3);
    const TVek_Path& made = core.document().at(2);
    EXPECT_EQ(made.ShapeType(), shape_kind::Ellipse);
    EXPECT_NEAR(made.Center().x, expected.center.x, 1e-3);
    EXPECT_NEAR(made.Center().y, expected.center.y, 1e-3);
    EXPECT_NEAR(made.Width(), 2 * expected.radius, 1e-3);
    EXPECT_EQ(made.Color(), 0xFF123456u);
    EXPECT_FLOAT_EQ(made.Thickness(), 0.7f);
    EXPECT_EQ(made.LayerID(), core.layers().FActiveLayer);
    EXPECT_TRUE(isSelectedAt(core, 2));
    EXPECT_FALSE(isSelectedAt(core, 0));
    EXPECT_FALSE(intersectionsOf(core).isEmpty()) << "the new circle touches both";
    EXPECT_EQ(core.history().undoCount(), steps + 1);
    EXPECT_FALSE(core.isToolDown(TToolKind::Tangent)) << "a result closes the tool";
    EXPECT_EQ(tool().scene(), nullptr);

    ASSERT_TRUE(core.undo());
    EXPECT_EQ(core.document().count(), 2);
}

TEST_F(TangentTool, ArcModeAddsTheArcAndSymmetryItsMirrorImage) {
    const struct {
        const char* name;
        bool arc, symmetry, commonTangent;
        QString kind;
        int made;
    } cases[] = {
        {"arc", true, false, false, shape_kind::Arc, 1},
        {"arc and mirror", true, true, false, shape_kind::Arc, 2},
        {"circle and mirror", false, true, false, shape_kind::Ellipse, 2},
        {"common tangent and mirror", false, true, true, shape_kind::Line, 2},
    };
    for (const auto& c : cases) {
        clearDrawing(core);
        core.selectTool(TToolKind::Tangent);
        TTangentOptions& o = core.toolOptions().get<TTangentOptions>();
        o = {c.commonTangent, tangent::TGeomTangentCircleFilter::All, c.arc, c.symmetry};
        pickTwoCircles();
        moveTo({10, -5.5f});
        moveTo({10, -12});
        ASSERT_NE(tool().scene(), nullptr) << c.name;
        const auto res = tool().scene()->tryGetHighlightedResult();
        ASSERT_TRUE(res) << c.name;
        click({10, -12});
        ASSERT_EQ(core.document().count(), 2 + c.made) << c.name;
        for (int i = 2; i < core.document().count(); ++i) {
            EXPECT_EQ(core.document().at(i).ShapeType(), c.kind) << c.name;
            EXPECT_TRUE(isSelectedAt(core, i)) << c.name;
        }
        if (c.arc) {
            // The arc runs between the touch points, on the circles.
            const TVek_Path& arc = core.document().at(2);
            const tangent::TGeomResolvedArc& a = res->tangentCircle.preferredArc;
            EXPECT_NEAR(arc.StartPt().x, a.startPos.x, 1e-3) << c.name;
            EXPECT_NEAR(arc.EndPt().y, a.endPos.y, 1e-3) << c.name;
            const TPointF last = arc.Data().points().back().point;
            EXPECT_NEAR(last.x, a.endPos.x, 0.05) << c.name;
            EXPECT_NEAR(last.y, a.endPos.y, 0.05) << c.name;
        }
        if (c.symmetry)
            EXPECT_NEAR(core.document().at(2).StartPt().y, -core.document().at(3).StartPt().y, 1e-3) << c.name;
    }
}

TEST_F(TangentTool, NoHighlightNoShapeAndFixedDiameterFromTheCircleTool) {
    // A fixed diameter no circle between the two can have.
    TDrawingOptions& drawing = core.toolOptions().get<TDrawingOptions>();
    drawing.ellipseWidthFixed = true;
    drawing.ellipseWidth = 4;
    seedShapes(core, {circle({0, 0}, 10, 1), line({-20, 5}, {20, 5}, 2)});
    ctrlClick({0, -10});
    ctrlClick({-15, 5});
    moveTo({7.4f, 3});
    ASSERT_TRUE(tool().scene()->circleSolution().valid);
    EXPECT_NEAR(tool().scene()->circleSolution().circle.radius, 2.0, 1e-9);
    EXPECT_NEAR(tool().scene()->circleSolution().circle.center.x, 7.4162, 1e-3);

    // The line far off: the highlight goes, and the click adds nothing.
    clearDrawing(core);
    core.selectTool(TToolKind::Tangent);
    seedShapes(core, {circle({0, 0}, 10, 1), line({-20, 50}, {20, 50}, 2)});
    ctrlClick({0, -10});
    ctrlClick({-15, 50});
    moveTo({7.4f, 3});
    EXPECT_FALSE(tool().scene()->circleSolution().valid);
    core.startHistory();
    click({7.4f, 3});
    EXPECT_EQ(core.document().count(), 2);
    EXPECT_EQ(core.history().undoCount(), 1);
    EXPECT_TRUE(core.isToolDown(TToolKind::Tangent)) << "the tool stays";
}

TEST_F(TangentTool, UndoAndAToolSwitchEndThePicks) {
    const struct {
        const char* name;
        std::function<void()> end;
        TTangentConstruction::THint hint;
    } cases[] = {
        // The second circle was a step of its own: the undo takes it away.
        {"undo", [&] { ASSERT_TRUE(core.undo()); }, TTangentConstruction::THint::None},
        // Away to the ellipse tool, the second circle deleted there, and back:
        // the tool starts again from what is left of the selection.
        {"a switch",
         [&] {
             core.selectTool(TToolKind::Circle);
             removeShape(core, 1);
             core.selectTool(TToolKind::Tangent);
         },
         TTangentConstruction::THint::OneMore},
    };
    for (const auto& c : cases) {
        clearDrawing(core);
        core.selectTool(TToolKind::Tangent);
        seedShapes(core, {circle({0, 0}, 5, 1)});
        core.startHistory();
        addCommittedShape(core, circle({20, 0}, 5, 2));
        ctrlClick({0, 5});
        ctrlClick({20, 5});
        moveTo({10, -12});
        ASSERT_TRUE(tool().scene() && tool().scene()->circleSolution().valid) << c.name;
        c.end();
        ASSERT_TRUE(core.isToolDown(TToolKind::Tangent)) << c.name;
        EXPECT_EQ(tool().scene(), nullptr) << c.name;
        EXPECT_EQ(tool().hint(), c.hint) << c.name;
        ASSERT_EQ(core.document().count(), 1) << c.name;
        moveTo({10, -12});
        click({10, -12});
        EXPECT_EQ(core.document().count(), 1) << c.name << ": no circle touching a gone pick";
    }
}

}  // namespace
