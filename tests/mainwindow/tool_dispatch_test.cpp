// Invariants under test: the canvas's pointer events reach a tool that only
// the test registers through the window's forwarding and the core's
// dispatcher; its shape is one history step that the window's undo takes
// back and redo gives again.
#include "main_window_fixture.h"

#include "widgets/canvas_widget.h"
#include "model/intersections.h"
#include "support/two_click_tool.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>

namespace {

class ToolDispatchTest : public MainWindowTest {
protected:
    TfrmTesvano& startOwn() { return start(quietServices()); }
};

}  // namespace

TEST_F(ToolDispatchTest, TwoClicksOnTheCanvasMakeOneShapeThatUndoAndRedoTakeBackAndGiveAgain) {
    TfrmTesvano& w = startOwn();
    auto* canvas = w.findChild<TCanvasWidget*>();
    ASSERT_NE(canvas, nullptr);
    TVek_Path crossing(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1);
    crossing.drawLinePath(w.canvasController().canvas().view().screenToReal({10, 30}),
                          w.canvasController().canvas().view().screenToReal({90, 30}));
    addShape(w, crossing);
    const int steps = w.editorCore().history().undoCount();

    w.editorCore().tools().add(TwoClickLine::row());
    w.editorCore().selectTool(TwoClickLine::kKind);
    clicks({{50, 10}});
    EXPECT_EQ(w.editorCore().document().count(), 1);
    clicks({{50, 50}});
    ASSERT_EQ(w.editorCore().document().count(), 2);
    EXPECT_EQ(w.editorCore().document().at(1).StartPt(), w.canvasController().canvas().view().screenToReal({50, 10}));
    EXPECT_EQ(w.editorCore().documentState().FIntersections.intersections().count(), 1);
    EXPECT_EQ(w.editorCore().history().undoCount(), steps + 1);

    w.findChild<QAction*>(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(w.editorCore().document().count(), 1);
    EXPECT_EQ(w.editorCore().documentState().FIntersections.intersections().count(), 0);
    w.findChild<QAction*>(QStringLiteral("actRedo"))->trigger();
    EXPECT_EQ(w.editorCore().document().count(), 2);
    EXPECT_EQ(w.editorCore().documentState().FIntersections.intersections().count(), 1);
}
