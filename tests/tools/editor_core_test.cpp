// Invariants under test: a tool that only the test registers is driven by
// pointer events through the core's dispatcher; the shape it makes ends
// as one change, one history step with its intersections, which undo and
// redo take back and give again; a tool change drops a half-made shape; a
// committed change renews the intersections of the shapes it names;
// choosing a mode tool enters its mode.
#include "tools/editor_core.h"
#include "tools/stitch_tool.h"

#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "support/two_click_tool.h"

#include <gtest/gtest.h>

namespace {

constexpr auto kTwoClickLine = TwoClickLine::kKind;

class EditorCore : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};

    void SetUp() override {
        core.tools().add(TwoClickLine::row());
        core.startHistory();
    }
    // A press and a release without movement at a model point (the view is
    // the identity here: canvas pixels and millimetres agree).
    void click(TPointF at) {
        const TPointerEvent event{at, at, TPointerButton::Left, 8};
        core.pboxMouseDown(event);
        core.pboxMouseUp(event);
    }
    void addLine(TPointF a, TPointF b) {
        TVek_Path line(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
        line.drawLinePath(a, b);
        addCommittedShape(core, std::move(line));
    }
    int shapes() const { return core.document().count(); }
    int crossings() const { return intersectionsOf(core).count(); }
};

}  // namespace

TEST_F(EditorCore, TwoClickToolAddsOneShapeAsOneStepThatUndoAndRedoTakeBackAndGiveAgain) {
    addLine({0, 5}, {10, 5});
    const int steps = core.history().undoCount();
    core.selectTool(kTwoClickLine);
    ASSERT_NE(core.currentToolState(), nullptr);

    click({5, 0});
    EXPECT_EQ(shapes(), 1) << "the first click only keeps its point";
    EXPECT_EQ(core.pointer().Clicked_Points.size(), 1);
    EXPECT_EQ(core.history().undoCount(), steps);

    const int refreshes = window.refreshes;
    click({5, 10});
    ASSERT_EQ(shapes(), 2);
    EXPECT_EQ(core.document().at(1).LayerID(), core.layers().FActiveLayer);
    EXPECT_EQ(crossings(), 1) << "the new line meets the first";
    EXPECT_EQ(core.history().undoCount(), steps + 1) << "one history step";
    EXPECT_GT(window.refreshes, refreshes);
    EXPECT_TRUE(core.document().IsChanged());
    ASSERT_NE(core.history().current(), nullptr);
    EXPECT_EQ(core.history().current()->intersections.count(), 1) << "the snapshot holds the crossing";

    ASSERT_TRUE(core.undo());
    EXPECT_EQ(shapes(), 1);
    EXPECT_EQ(crossings(), 0);
    ASSERT_TRUE(core.redo());
    EXPECT_EQ(shapes(), 2);
    EXPECT_EQ(crossings(), 1);
}

TEST_F(EditorCore, ToolChangeAndUndoDropAHalfMadeShape) {
    core.selectTool(kTwoClickLine);
    click({1, 1});
    core.selectTool(TToolKind::Select);
    core.selectTool(kTwoClickLine);
    click({2, 2});
    EXPECT_EQ(shapes(), 0) << "the click before the tool change was dropped";
    core.selectTool(kTwoClickLine);
    EXPECT_TRUE(core.pointer().Clicked_Points.isEmpty()) << "choosing the tool again starts afresh";

    addLine({0, 5}, {10, 5});
    addLine({0, 6}, {10, 6});
    click({3, 3});  // a first click again, then undo
    ASSERT_TRUE(core.undo());
    EXPECT_TRUE(core.pointer().Clicked_Points.isEmpty());
    click({5, 0});
    EXPECT_EQ(shapes(), 1) << "the next click starts a new shape";
}

TEST_F(EditorCore, ACommittedChangeRenewsTheIntersectionsOfTheShapesItNames) {
    addLine({0, 5}, {10, 5});
    addLine({5, 0}, {5, 10});
    ASSERT_EQ(crossings(), 1);
    // The second line moves away from the first; moving a shape does not
    // renew its entries, the commit does.
    const int id = core.document().at(1).ID();
    const int steps = core.history().undoCount();
    {
        TChange change = core.change();
        change.edit(1).drawLinePath({20, 0}, {20, 10});
        change.commit(std::vector<int>{id});
    }
    EXPECT_EQ(crossings(), 0);
    EXPECT_EQ(core.history().undoCount(), steps + 1);
    {
        TChange change = core.change();
        change.edit(1).drawLinePath({5, 0}, {5, 10});
        change.commit(std::vector<int>{id});
    }
    EXPECT_EQ(crossings(), 1);
}

// The corner tool clears the selection and enters the corner mode; the
// stitch tool starts a new run of presses.
TEST(ModeTools, ChoosingTheToolEntersItsMode) {
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    core.startHistory();
    addDrawnShape(core, doc_shapes::line({0, 0}, {10, 0}), true);
    core.selectTool(TToolKind::Mentori);
    EXPECT_TRUE(core.pointer().FIsMentoriMode);
    EXPECT_FALSE(isSelectedAt(core, 0));

    core.selectTool(TToolKind::Stitch);
    EXPECT_FALSE(core.pointer().FIsMentoriMode);
    EXPECT_TRUE(core.pointer().FIsStitchTool);
    const auto* stitch = static_cast<const TStitchTool*>(core.currentToolState());  // the stitch tool's state
    ASSERT_NE(stitch, nullptr);
    EXPECT_EQ(stitch->stitchingCount(), 0);
}

// Every switch tells the window whether the stitch simulation goes with the
// new tool: only the leather simulator shows it.
TEST(ModeTools, EverySwitchTellsTheWindowWhetherTheSimulationShows) {
    struct SimulationWindow : FakeEditorWindow {
        using FakeEditorWindow::FakeEditorWindow;
        void setStitchPatternVisible(bool show) override { told.push_back(show); }
        std::vector<bool> told;
    };
    RecordingPrompts prompts;
    SimulationWindow window{prompts};
    TEditorCore core{window};
    for (TToolKind kind : {TToolKind::Line, TToolKind::LeatherSimulator, TToolKind::LeatherSimulator,
                           TToolKind::Select})
        core.selectTool(kind);
    EXPECT_EQ(window.told, (std::vector<bool>{false, true, true, false}));
}

// What the core tells the window while a change is open waits for the
// outermost change to end: no window handler runs inside a change, the
// notices keep their order, and the one repaint comes after them.
TEST_F(EditorCore, NoticesInsideAChangeArriveAfterItEndsBeforeItsOneRepaint) {
    const auto status = [](const char* text) {
        return TWindowText{TWindowText::Kind::Status, QString::fromLatin1(text)};
    };
    window.notices.clear();
    {
        TChange outer = core.change();
        core.notify(status("outer"));
        {
            TChange inner = core.change();
            core.notify(status("inner"));
            TVek_Path line(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
            line.drawLinePath({0, 0}, {10, 0});
            inner.add(std::move(line));
            inner.commit();
        }
        EXPECT_TRUE(window.notices.empty()) << "the outer change is still open";
        outer.commit();
        EXPECT_TRUE(window.notices.empty()) << "committed, but not yet ended";
    }
    ASSERT_FALSE(window.notices.empty());
    EXPECT_EQ(window.statuses, (QStringList{"outer", "inner"}));
    EXPECT_EQ(window.count(TWindowEvent::Refresh), 1);
    EXPECT_GE(window.count(TWindowEvent::HistoryChanged), 1) << "the step taken";
    const auto* last = std::get_if<TWindowEvent>(&window.notices.back());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(*last, TWindowEvent::Refresh) << "the repaint comes last";

    // Outside a change a notice arrives at once.
    window.notices.clear();
    core.notify(status("now"));
    EXPECT_EQ(window.notices.size(), 1u);
}
