// Invariants under test: the Edit menu's Undo and Redo entries, as the menu
// shows them, and the action that Ctrl+Z runs all reach the editing core's
// one history: each takes back (or gives again) the newest step, whatever the
// tool, and Undo is enabled exactly while there is a step to take back.
#include "main_window_fixture.h"

#include "model/vek_path.h"

#include <QAction>
#include <QMenu>

namespace {

class UndoWiring : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }

    void SetUp() override {
        MainWindowTest::SetUp();
        start(quietServices());
    }
    void line(float y) {
        TVek_Path s(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1);
        s.drawLinePath({0, y}, {50, y});
        addShape(w(), s);
    }
    // The Edit menu's entry with this text.
    QAction* editEntry(const QString& text) {
        auto* edit = w().findChild<QMenu*>(QStringLiteral("miEdit"));
        EXPECT_NE(edit, nullptr);
        if (edit)
            for (QAction* a : edit->actions())
                if (a->text() == text)
                    return a;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
    // The one action the key runs.
    QAction* keyAction(const QKeySequence& key) {
        QAction* found = nullptr;
        for (QAction* a : w().actions())
            if (a->shortcut() == key)
                found = a;
        EXPECT_NE(found, nullptr) << key.toString().toStdString();
        return found;
    }
    int shapes() { return w().editorCore().document().count(); }
};

}  // namespace

TEST_F(UndoWiring, MenuEntryAndCtrlZTakeBackTheNewestStepWhateverTheTool) {
    QAction* undo = editEntry(QStringLiteral("Undo"));
    QAction* redo = editEntry(QStringLiteral("Redo"));
    QAction* ctrlZ = keyAction(QKeySequence(Qt::CTRL | Qt::Key_Z));
    ASSERT_TRUE(undo && redo && ctrlZ);
    EXPECT_FALSE(undo->isEnabled()) << "nothing to take back yet";

    line(10);
    line(20);
    line(30);
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(shapes(), 2);
    // The tracing tool once had an undo of its own.
    w().findChild<QAbstractButton*>(QStringLiteral("sbBackdrop"))->click();
    ctrlZ->trigger();
    EXPECT_EQ(shapes(), 1);
    EXPECT_EQ(w().editorCore().history().redoCount(), 2);

    redo->trigger();
    EXPECT_EQ(shapes(), 2);
    ctrlZ->trigger();
    ctrlZ->trigger();
    EXPECT_EQ(shapes(), 0);
    EXPECT_FALSE(undo->isEnabled());
}
