// Invariants under test: in the running window the pointer and the
// selection actions change the selection as the user expects, and after each
// step the status labels and the enabled actions follow it: a click picks, a
// Ctrl-click adds, a band takes what it encloses, a double click follows an
// outline, grouping and ungrouping are history steps, select all and deselect
// all act on the active layer; the context menu opens only over something to
// act on, and a history step back forgets the shape it was opened on; the
// line commands of that menu and line symmetry act on the line picked.
#include "main_window_fixture.h"
#include "support/editor_shapes.h"

#include "widgets/canvas_widget.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include <set>

namespace {

// Drives the canvas with synthetic mouse events given in model coordinates and reads the result
// back as shape ids, label texts and action states.
class SelectionWiringTest : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }
    TCanvasWidget* canvas = nullptr;

    void SetUp() override {
        MainWindowTest::SetUp();
        start(quietServices());
        canvas = w().findChild<TCanvasWidget*>();
        ASSERT_NE(canvas, nullptr);
    }
    // Shapes are given in model units and mouse events in pixels, so each position goes through
    // the current view.
    QPointF at(TPointF model) const {
        const TPointF s = window->canvasController().canvas().view().realToScreen(model);
        return {s.x, s.y};
    }
    void send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, pos, canvas->mapToGlobal(pos), button, buttons, modifiers);
        QCoreApplication::sendEvent(canvas, &event);
    }
    // In the press the button also counts as held; in the release it no longer does, as Qt reports
    // real clicks.
    void click(TPointF model, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, at(model), button, button, modifiers);
        send(QEvent::MouseButtonRelease, at(model), button, Qt::NoButton, modifiers);
    }
    // The second press arrives as a double click event after one complete click, so the line is
    // already picked when the double click extends the selection.
    void doubleClick(TPointF model) {
        click(model);
        send(QEvent::MouseButtonDblClick, at(model), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at(model), Qt::LeftButton, Qt::NoButton);
    }
    // The moves name no button of their own but report the left one as held, which makes them a
    // drag. The stop halfway gives the drag more than one step.
    void band(TPointF from, TPointF to) {
        send(QEvent::MouseButtonPress, at(from), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, (at(from) + at(to)) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, at(to), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at(to), Qt::LeftButton, Qt::NoButton);
    }
    QAction* act(const char* name) { return w().findChild<QAction*>(QString::fromLatin1(name)); }
    QString label(const char* name) { return w().findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    // Ids and not indexes, and as a set, so the order in which shapes were selected plays no part
    // in the comparisons.
    std::set<int> selectedIds() {
        std::set<int> ids;
        for (int i = 0; i < w().editorCore().document().count(); ++i)
            if (isSelectedAt(w().editorCore(), i))
                ids.insert(w().editorCore().document().at(i).ID());
        return ids;
    }
    // Gives 0 for a shape in no group. The id must exist in the document, since the result of the
    // search is used unchecked.
    int groupOf(int id) { return w().editorCore().document().findPathByID(id)->GroupID(); }
    int addLine(TPointF a, TPointF b) {
        TVek_Path line(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1);
        line.drawLinePath(a, b);
        // addShape gives an index; the id the shape has in the document is read back from there.
        return w().editorCore().document().at(addShape(w(), line)).ID();
    }
};

}  // namespace

TEST_F(SelectionWiringTest, PointerAndActionsDriveSelectionLabelsAndActionStates) {
    // A closed outline of four lines, and two loose lines beside it.
    const int a = addLine({0, 0}, {20, 0});
    const int b = addLine({20, 0}, {20, 20});
    const int c = addLine({20, 20}, {0, 20});
    const int d = addLine({0, 20}, {0, 0});
    const int e = addLine({40, 0}, {60, 0});
    const int f = addLine({40, 20}, {60, 20});
    const std::set<int> outline{a, b, c, d};

    for (auto [name, keys] : {std::pair{"actSelectAll", Qt::CTRL | Qt::Key_A}, {"actDeselectAll", Qt::CTRL | Qt::Key_D},
                              {"actCreateGroup", Qt::CTRL | Qt::Key_G}, {"actUngroup", Qt::CTRL | Qt::Key_U},
                              {"actBackToSelectMode", Qt::CTRL | Qt::Key_B}})
        EXPECT_EQ(act(name)->shortcut(), QKeySequence(keys)) << name;

    click({50, 0});
    EXPECT_EQ(selectedIds(), std::set<int>{e});
    EXPECT_EQ(label("lblID"), QStringLiteral("ID=%1; ").arg(e));
    EXPECT_EQ(label("lblLength"), "Length=20.00 mm; ");
    EXPECT_TRUE(act("actCopyToClipboard")->isEnabled());
    // Grouping needs at least two shapes, so it stays off until the Ctrl-click adds the second
    // line.
    EXPECT_FALSE(act("actCreateGroup")->isEnabled());

    click({50, 20}, Qt::ControlModifier);
    EXPECT_EQ(selectedIds(), (std::set<int>{e, f}));
    EXPECT_EQ(label("lblID"), QStringLiteral("(Sel=2) ID=%1; ").arg(f));
    EXPECT_EQ(label("lblTotalLength"), "Total Length=40.00 mm  ");
    EXPECT_TRUE(act("actCreateGroup")->isEnabled());

    // The band leaves 5 units around the square and ends at x 25, well short of the loose lines
    // that start at x 40.
    band({-5, -5}, {25, 25});
    EXPECT_EQ(selectedIds(), outline) << "the band replaces the selection";
    EXPECT_EQ(label("lblTotalLength"), "Total Length=80.00 mm  ");

    // An empty spot, so the click clears the selection and the double click starts from nothing.
    click({30, 40});
    EXPECT_EQ(selectedIds(), std::set<int>{});
    EXPECT_FALSE(act("actCopyToClipboard")->isEnabled());
    doubleClick({10, 0});
    EXPECT_EQ(selectedIds(), outline);
    EXPECT_EQ(label("lblTotalLength"), "Total Length=80.00 mm  ");

    // Grouping changes four shapes but must add a single history step.
    const int steps = w().editorCore().history().undoCount();
    act("actCreateGroup")->trigger();
    const int group = groupOf(a);
    EXPECT_GT(group, 0);
    EXPECT_EQ((std::set{groupOf(b), groupOf(c), groupOf(d)}), std::set{group});
    EXPECT_EQ(w().editorCore().history().undoCount(), steps + 1);
    EXPECT_TRUE(act("actUngroup")->isEnabled());
    EXPECT_FALSE(act("actCreateGroup")->isEnabled());

    // The outline is still selected after grouping, so it is deselected first. The next click then
    // hits only the right side of the square, and the other three lines can come only from the
    // group.
    click({30, 40});
    click({20, 10});
    EXPECT_EQ(selectedIds(), outline) << "one shape of a group picks the group";

    act("actUngroup")->trigger();
    EXPECT_EQ((std::set{groupOf(a), groupOf(b), groupOf(c), groupOf(d)}), std::set{0});
    // Ungrouping keeps the shapes selected, so they can be grouped again at once.
    EXPECT_EQ(selectedIds(), outline);
    EXPECT_FALSE(act("actUngroup")->isEnabled());
    EXPECT_TRUE(act("actCreateGroup")->isEnabled());

    act("actSelectAll")->trigger();
    EXPECT_EQ(selectedIds(), (std::set<int>{a, b, c, d, e, f}));
    EXPECT_EQ(label("lblTotalLength"), "Total Length=120.00 mm  ");
    EXPECT_EQ(label("lblID"), QStringLiteral("(Sel=5) ID=%1; ").arg(f));

    act("actDeselectAll")->trigger();
    EXPECT_EQ(selectedIds(), std::set<int>{});
    EXPECT_EQ(label("lblID"), "");
    EXPECT_EQ(label("lblTotalLength"), "");
    EXPECT_FALSE(act("actCopyToClipboard")->isEnabled());
    EXPECT_FALSE(act("actDeleteSelectedShapes")->isEnabled());
}

TEST_F(SelectionWiringTest, ContextMenuOpensOnlyOverSomethingToActOn) {
    const int e = addLine({40, 0}, {60, 0});
    auto* menu = w().findChild<QMenu*>(QStringLiteral("pmForSelectedItems"));
    ASSERT_NE(menu, nullptr);
    // A right click on a line that is not selected neither opens the menu nor counts as picking
    // the line.
    click({50, 0}, Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(menu->isVisible()) << "nothing selected: no menu";

    click({50, 0});
    click({50, 0}, Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    // The menu's commands work on the shape under the pointer, remembered by id when the menu
    // opens.
    EXPECT_EQ(w().editorCore().selectionCommands().state().FLastRightClickMousePosItem, e);
    EXPECT_TRUE(act("actDeleteSelectedShapes")->isEnabled());
    menu->hide();

    act("actUndo")->trigger();
    // A history step can take shapes away, so an id remembered from before it must not be acted on
    // later.
    EXPECT_EQ(w().editorCore().selectionCommands().state().FLastRightClickMousePosItem, kNoShape) << "undo forgets it";
}

// The line commands of the context menu and line symmetry act on the line the
// pointer picked.
TEST_F(SelectionWiringTest, RightClickedLineAndSymmetryPickReachTheLineCommands) {
    const int slanted = addLine({40, 0}, {60, 10});
    // (50, 5) is the middle of the slanted line. The left click selects it, and the right click
    // makes it the line the menu's command acts on.
    click({50, 5});
    click({50, 5}, Qt::NoModifier, Qt::RightButton);
    w().findChild<QMenu*>(QStringLiteral("pmForSelectedItems"))->hide();
    const int before = w().editorCore().history().undoCount();
    act("actMakeSelectedLineHorizontal")->trigger();
    // Looked up by id after the command, so the check reads the line as the document now holds it.
    const TVek_Path* line = w().editorCore().document().findPathByID(slanted);
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->StartPt().y, line->EndPt().y);
    EXPECT_EQ(w().editorCore().history().undoCount(), before + 1);

    const int axis = addLine({0, -20}, {30, -20});
    const int marked = addLine({0, -10}, {10, -10});
    // The line to mirror is selected before the command starts; the next click then names the
    // axis.
    click({5, -10});
    act("actLineSymmetry")->trigger();
    const int shapes = w().editorCore().document().count();
    // x 20 lies on the axis but beyond the end of the marked line, which stops at x 10.
    click({20, -20});
    ASSERT_EQ(w().editorCore().document().count(), shapes + 1) << "one mirrored copy";
    // The count taken before the click is also the index of the appended copy.
    const TVek_Path& copy = w().editorCore().document().at(shapes);
    EXPECT_NE(copy.ID(), marked);
    EXPECT_NE(copy.ID(), axis);
    // The marked line lies 10 above the axis value of -20, at -10, so its mirror image lies 10 on
    // the other side: 2 * -20 + 10 = -30.
    EXPECT_FLOAT_EQ(copy.StartPt().y, -30.0f);
    EXPECT_FLOAT_EQ(copy.EndPt().y, -30.0f);
}
