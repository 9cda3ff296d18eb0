// Invariants under test: in the running window the hole commands are
// reached as the user reaches them (the Tools menu, Ctrl+Del, the canvas's
// context menu), act on the selection made with the pointer, show their
// count in the status bar and a message, and each change is one step.
#include "main_window_fixture.h"

#include "model/shape_list.h"
#include "stitching/press.h"
#include "support/test_irons.h"
#include "tools/hole_actions.h"
#include "widgets/canvas_widget.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <vector>

namespace {

// Drives the hole commands through a started window, from synthetic mouse events to the resulting
// document. SetUp lays down one line and four holes, and the mouse helpers turn model points into
// canvas positions and send them as Qt events, so the selection comes from the canvas's own
// handling. Menu entries are then found by object name and triggered. The outcome is read from the
// document, the status label, the recorded prompts and the undo count. The window has to be
// started before the helpers are used, since w() dereferences it.
class HoleActionsWindowTest : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }

    void SetUp() override {
        MainWindowTest::SetUp();
        start(quietServices());
        TVek_Path line(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1);
        line.drawLinePath({0, 0}, {40, 0});
        addShape(w(), line);
        // Three holes sit on the line at x 0, 20 and 40, and the fourth lies 10 units off it. The
        // colour test compares results in this order, so reordering the points changes its
        // expected list.
        for (TPointF centre : {TPointF{0, 0}, TPointF{20, 0}, TPointF{40, 0}, TPointF{20, 10}})
            addShape(w(), makeStitchHole(centre, iron("D", 1, 2, 45), false, 90.0f, 0xFF000000));
    }
    // Goes through the view's current transform, so the tests can speak in model units whatever
    // the zoom or scroll position.
    QPointF at(TPointF model) const {
        const TPointF s = window->canvasController().canvas().view().realToScreen(model);
        return {s.x, s.y};
    }
    // sendEvent delivers before it returns and takes no ownership, so the event can live on the
    // stack. The button argument is the one that changed, while buttons holds those still down
    // afterwards: a release passes NoButton there and a move passes it for button.
    void send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        auto* canvas = w().findChild<TCanvasWidget*>();
        QMouseEvent event(type, pos, canvas->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    }
    void click(TPointF model, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, at(model), button, button);
        send(QEvent::MouseButtonRelease, at(model), button, Qt::NoButton);
    }
    // Keeps the left button down through two moves, one halfway and one at the end, so the canvas
    // sees a drag and not a jump from press to release.
    void band(TPointF from, TPointF to) {
        send(QEvent::MouseButtonPress, at(from), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, (at(from) + at(to)) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, at(to), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at(to), Qt::LeftButton, Qt::NoButton);
    }
    // The entry of a menu as it is shown.
    QAction* entry(QMenu* menu, const char* name) {
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        // Records the failure without ending the test; the null return lets a caller stop with its
        // own ASSERT.
        ADD_FAILURE() << name << " is not in " << menu->objectName().toStdString();
        return nullptr;
    }
    QAction* toolsEntry(const char* name) { return entry(w().menuBar()->findChild<QMenu*>("miTools"), name); }
    QString holesLabel() { return w().findChild<QLabel*>(QStringLiteral("lblNumOfStitches"))->text(); }
    int steps() { return w().editorCore().history().undoCount(); }
    std::vector<TPointF> holeCentres() {
        std::vector<TPointF> out;
        for (int i : getStitchingHoles(w().editorCore().document()))
            out.push_back(w().editorCore().document().at(i).Center());
        return out;
    }
};

}  // namespace

TEST_F(HoleActionsWindowTest, TheToolsMenuCountsAndCtrlDelDeletesTheHolesOnThePickedLine) {
    QAction* count = toolsEntry("actCountNumOfStitchingHolesOnSelectedPaths");
    QAction* remove = toolsEntry("actDeleteStitchingHolesOnSelectedPaths");
    ASSERT_TRUE(count && remove);
    EXPECT_EQ(count->text(), QStringLiteral("Count the number of stitching holes on the selected stitching lines"));
    EXPECT_EQ(remove->text(), QStringLiteral("Delete stitching holes on the selected line(s)"));
    EXPECT_FALSE(count->isEnabled()) << "nothing selected";

    // x 10 lies midway between the holes at 0 and 20, so the click picks the line and not a hole.
    click({10, 0});
    ASSERT_TRUE(count->isEnabled());
    // Taken after the click, so that the later comparisons cover the commands alone.
    const int before = steps();
    count->trigger();
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("Number of stitching holes: 3")});
    EXPECT_EQ(holesLabel(), QStringLiteral("# of selected holes:3  "));
    EXPECT_EQ(steps(), before);

    // Ctrl+Del, as the key reaches the window's action.
    QAction* byKey = nullptr;
    for (QAction* a : w().findChildren<QAction*>())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Delete))
            byKey = a;
    ASSERT_EQ(byKey, remove);
    byKey->trigger();
    // The hole 10 units away from the picked line is the one that survives.
    EXPECT_EQ(holeCentres(), std::vector<TPointF>{TPointF(20, 10)});
    EXPECT_EQ(steps(), before + 1);
    // Five shapes less the three deleted holes leaves the line and the hole beside it.
    EXPECT_EQ(w().editorCore().document().count(), 2) << "the line stays";

    w().findChild<QAction*>(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(holeCentres().size(), 4u);
}

TEST_F(HoleActionsWindowTest, TheContextMenuGivesTheBandedHolesAThreadColour) {
    // The hole at (20, 10) shares its x with a banded one but lies beyond the band's y limit of 3.
    band({15, -3}, {45, 3});  // the holes at 20 and 40, not the line
    ASSERT_EQ(w().editorCore().selectionCommands().countSelectedShapes(false, false), 2);
    // The right click lands on a hole that is already selected and must keep the other one
    // selected too, or the colour would reach a single hole.
    click({20, 0}, Qt::RightButton);
    auto* menu = w().findChild<QMenu*>(QStringLiteral("pmForSelectedItems"));
    ASSERT_TRUE(menu->isVisible());
    QAction* colour = entry(menu, "actChangeThreadColor");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->text(), QStringLiteral("Change thread color for stitching simulator"));
    menu->hide();

    const int before = steps();
    // The answer is queued before the trigger because the command asks for its colour while it
    // runs.
    prompts.colours = {TAlphaColor(0xFFFF0000)};
    colour->trigger();
    EXPECT_EQ(prompts.colourPresets, std::vector<TAlphaColor>{kUnsetThreadColor});
    std::vector<TAlphaColor> threads;
    for (int i : getStitchingHoles(w().editorCore().document()))
        threads.push_back(w().editorCore().document().at(i).ThreadColor());
    // In the order the holes were added: the middle two, at 20 and 40, take the colour, and the
    // first and last keep the unset value.
    EXPECT_EQ(threads, (std::vector<TAlphaColor>{kUnsetThreadColor, 0xFFFF0000, 0xFFFF0000, kUnsetThreadColor}));
    EXPECT_EQ(steps(), before + 1);

    // Only holes selected: Ctrl+Del has no line to work on.
    entry(menu, "actDeleteStitchingHolesOnSelectedPaths")->trigger();
    EXPECT_EQ(holeCentres().size(), 4u);
    // A command that changes nothing must not leave an empty undo step, so the total is still the
    // one step of the colour change.
    EXPECT_EQ(steps(), before + 1);
}
