// Invariants under test: a shape drag gets back the intersections its start
// removed, also when released at its press point, and takes a history step
// only when a shape really moved; the tool step gets the sticky point; undo
// drops every drag state that named the old shapes.
#include "tools/editor_core.h"

#include "model/vek_path.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"

#include <gtest/gtest.h>

namespace {

class Dispatch : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};

    void SetUp() override {
        addLine({0, 0}, {100, 0}, true);
        addLine({50, -50}, {50, 50}, false);
        core.startHistory();
    }
    void addLine(TPointF a, TPointF b, bool selected) {
        TVek_Path line(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
        line.drawLinePath(a, b);
        const int i = addCommittedShape(core, std::move(line));
        core.selection().set(core.document().keyAt(i), selected);
    }
    // The view is the identity: canvas pixels are millimetres.
    static TPointerEvent at(TPointF p, TPointerButton button = TPointerButton::None) {
        return {p, p, button, button == TPointerButton::Left ? 8u : 0u};
    }
    void drag(TPointF from, TPointF over, TPointF to) {
        core.pboxMouseDown(at(from, TPointerButton::Left));
        core.pboxMouseMove(at(over));
        core.pboxMouseMove(at(to));
        core.pboxMouseUp(at(to, TPointerButton::Left));
    }
    int crossings() { return intersectionsOf(core).count(); }
};

}  // namespace

TEST_F(Dispatch, DragReleasedAtItsPressPointRestoresIntersectionsAndTakesNoStep) {
    ASSERT_EQ(crossings(), 1);
    const int steps = core.history().undoCount();
    core.pboxMouseDown(at({20, 0}, TPointerButton::Left));
    core.pboxMouseMove(at({25, 0}));
    ASSERT_TRUE(core.pointer().FIsShapeDragging);
    EXPECT_EQ(crossings(), 0) << "the dragged line meets nothing while it moves";
    core.pboxMouseMove(at({20, 0}));
    core.pboxMouseUp(at({20, 0}, TPointerButton::Left));
    EXPECT_FALSE(core.pointer().FIsShapeDragging);
    EXPECT_EQ(crossings(), 1);
    EXPECT_EQ(core.history().undoCount(), steps) << "nothing moved";
}

TEST_F(Dispatch, DragThatMovedAShapeTakesOneStepEvenWhenReleasedAtItsPressPoint) {
    // A snap target 2 mm beside the line's start, the key point the drag
    // carries: back at its press point the line snaps onto it.
    core.pointer().FSnapPoints.append(TPointF(0, 2));
    const int steps = core.history().undoCount();
    drag({20, 0}, {25, 0}, {20, 0});
    EXPECT_EQ(core.history().undoCount(), steps + 1);
    EXPECT_EQ(crossings(), 1) << "the moved line meets the other again";
    drag({20, 2}, {30, 2}, {40, 2});
    EXPECT_EQ(core.history().undoCount(), steps + 2) << "a drag released elsewhere";
}

TEST_F(Dispatch, UndoDropsEdgesHandlesAndTheStickyPoint) {
    core.pboxMouseMove(at({0.5f, 0.5f}));
    ASSERT_TRUE(core.pointer().FStickyExists);
    core.pointer().FDraggingEdges.push_back({true, false, std::nullopt, core.document().keyAt(0), 0});
    core.pointer().FIsEdgeDragging = true;
    core.pointer().FBezierEditInfo = {true, 1, true};
    addLine({0, 10}, {10, 10}, false);
    ASSERT_TRUE(core.undo());
    EXPECT_TRUE(core.pointer().FDraggingEdges.empty());
    EXPECT_FALSE(core.pointer().FIsEdgeDragging);
    EXPECT_FALSE(core.pointer().FBezierEditInfo.IsBezierEditing);
    EXPECT_FALSE(core.pointer().FStickyExists);
}

TEST_F(Dispatch, StatusLineShowsScalePositionStickyMarkAndOwedSteps) {
    core.pboxMouseMove(at({0.5f, 0.5f}));
    EXPECT_EQ(window.statuses.last(), QStringLiteral("Scale 1, Pos: (0.00 mm, 0.00 mm)<Sticky>"));
    core.change(TChange::Kind::WheelStep).commitOwingSnapshot(2, 0);
    core.pboxMouseMove(at({30, 30}));
    EXPECT_EQ(window.statuses.last(), QStringLiteral("Scale 1, Pos: (30.00 mm, 30.00 mm);  Rotate: 2"));
}
