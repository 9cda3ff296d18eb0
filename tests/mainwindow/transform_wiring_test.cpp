// Invariants under test: the transform shortcuts reach their commands in
// the running window; each committed change is one history step and none
// is left owed; the move-or-copy and size dialogs are answered offscreen and
// their numbers reach the shapes.
#include "widgets/change_shape_size.h"
#include "support/editor_shapes.h"
#include "widgets/move_or_copy.h"
#include "widgets/number_box.h"
#include "main_window_fixture.h"
#include "model/vek_path.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Drives a whole window through its actions and reads the outcome from the editor core's document
// and history. A test seeds committed shapes, queues an answer for any dialog it expects, then
// triggers the action by shortcut or object name. The answer has to be queued first, because the
// dialog runs inside the trigger and the test goes on only after it has closed.
class TransformWiringTest : public MainWindowTest {
protected:
    TfrmTesvano& startOwn() {
        TfrmTesvano& w = start(quietServices());
        w.show();
        QApplication::processEvents();
        return w;
    }
    static TVek_Path line(TPointF a, TPointF b) {
        TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
        s.drawLinePath(a, b);
        return s;
    }
    // The one action the key runs.
    static QAction* actionFor(TfrmTesvano& w, const QKeySequence& key) {
        // The loop does not stop at the first match, so a second action with the same shortcut is
        // reported too. Qt treats such a shortcut as ambiguous and would trigger neither action.
        QAction* found = nullptr;
        for (QAction* a : w.actions())
            if (a->shortcut() == key) {
                EXPECT_EQ(found, nullptr) << "two actions on " << key.toString().toStdString();
                found = a;
            }
        EXPECT_NE(found, nullptr) << key.toString().toStdString();
        return found;
    }
    // Triggers the action itself and sends no key event, so keyboard focus plays no part. Without
    // a match actionFor has already recorded the failure, and the null is skipped here.
    static void pressKey(TfrmTesvano& w, const QKeySequence& key) {
        if (QAction* a = actionFor(w, key))
            a->trigger();
    }
    // Runs answer on the dialog of type D once it is shown.
    template <typename D>
    static void answer(TfrmTesvano& w, std::function<void(D&)> edit, bool& shown) {
        // The zero timer fires in the next event loop that runs, which is the dialog's own. The
        // lambda keeps shown by reference, so the caller's flag must outlive the dialog; edit is
        // moved in because the parameter is gone by then.
        QTimer::singleShot(0, &w, [&w, &shown, edit = std::move(edit)] {
            auto* d = w.findChild<D*>();
            // A failed ASSERT leaves only this lambda. The flag then stays false, so the caller's
            // check of shown fails as well.
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(d->isVisible());
            shown = true;
            edit(*d);
        });
    }
};

TEST_F(TransformWiringTest, ShortcutsTakeOneStepPerCommittedChange) {
    TfrmTesvano& w = startOwn();
    const int a = addCommittedShape(w.editorCore(), line({0, 0}, {10, 0}), true);
    const int b = addCommittedShape(w.editorCore(), line({20, 5}, {30, 15}), true);
    const int idA = w.editorCore().document().at(a).ID();
    // Read after seeding, so the steps made by adding the two lines are not counted below.
    int steps = w.editorCore().history().undoCount();
    // Raises the expected count by one at each call, so the calls must follow the commands one to
    // one. A command that records two steps, or none, fails here and shifts the later checks.
    auto expectStep = [&](const char* what) {
        EXPECT_EQ(w.editorCore().history().undoCount(), ++steps) << what;
        EXPECT_EQ(w.editorCore().history().requireSnapshotRotate(), 0) << what;
        EXPECT_EQ(w.editorCore().history().requireSnapshotScale(), 0) << what;
    };

    pressKey(w, QKeySequence(Qt::CTRL | Qt::Key_I));  // box 0..30: mirrored about x = 15
    expectStep("flip horizontally");
    EXPECT_EQ(w.editorCore().document().at(a).StartPt(), TPointF(30, 0));
    pressKey(w, QKeySequence(Qt::CTRL | Qt::Key_J));  // box 0..15: about y = 7.5
    expectStep("flip vertically");
    EXPECT_EQ(w.editorCore().document().at(a).StartPt(), TPointF(30, 15));

    // After both flips a runs from (30, 15) to (20, 15) and b from (10, 10) to (0, 0). Aligning
    // moves a by -20 so that its end lies at x = 0, while b is there already.
    pressKey(w, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
    expectStep("align left");
    EXPECT_EQ(w.editorCore().document().at(a).EndPt().x, 0.0f);
    EXPECT_EQ(std::min(w.editorCore().document().at(b).StartPt().x, w.editorCore().document().at(b).EndPt().x), 0.0f);

    // Here (10, 15). Reversing swaps the ends, so this point is expected as the end afterwards,
    // and the distances below are measured from it.
    const TPointF start = w.editorCore().document().at(a).StartPt();
    pressKey(w, QKeySequence(Qt::CTRL | Qt::Key_F));
    expectStep("reverse");
    EXPECT_EQ(w.editorCore().document().at(a).EndPt(), start);

    bool shown = false;
    answer<TfrmMoveOrCopy>(
        w,
        [](TfrmMoveOrCopy& d) {
            d.nbDistanceX->setValue(5);
            d.nbDistanceY->setValue(-2);
            d.chkCopyInsteadOfMove->setChecked(false);
            d.Button1->click();
        },
        shown);
    pressKey(w, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    EXPECT_TRUE(shown);
    expectStep("move by distance");
    EXPECT_EQ(w.editorCore().document().count(), 2);
    // The same ID at the same index shows that the shape was moved, not replaced by a copy.
    EXPECT_EQ(w.editorCore().document().at(a).ID(), idA);
    EXPECT_EQ(w.editorCore().document().at(a).EndPt(), start + TPointF(5, -2));

    shown = false;
    // No distance is entered this time: the dialog is expected to come up with the 5 and -2 of the
    // last use.
    answer<TfrmMoveOrCopy>(
        w,
        [](TfrmMoveOrCopy& d) {
            d.chkCopyInsteadOfMove->setChecked(true);
            d.Button1->click();
        },
        shown);
    pressKey(w, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    EXPECT_TRUE(shown);
    expectStep("copy by distance");
    ASSERT_EQ(w.editorCore().document().count(), 4);
    // Copies come after the originals, so index 2 is the copy of a. Its end was at (15, 13) after
    // the move and is at (20, 11) in the copy, twice the distance from start.
    EXPECT_EQ(w.editorCore().document().at(2).EndPt(), start + TPointF(10, -4));
    EXPECT_FALSE(isSelectedAt(w.editorCore(), a));

    shown = false;
    answer<TfrmMoveOrCopy>(w, [](TfrmMoveOrCopy& d) { d.Button2->click(); }, shown);
    pressKey(w, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.editorCore().history().undoCount(), steps) << "a cancelled dialog changes nothing";
    EXPECT_EQ(w.editorCore().document().count(), 4);
}

TEST_F(TransformWiringTest, SizeAndAngleDialogsReachTheShapes) {
    TfrmTesvano& w = startOwn();
    // Two lines of length 10 that share the end (0, 0) at a right angle, which is why the dialog
    // opens on its angle page with 90.
    const int a = addCommittedShape(w.editorCore(), line({0, 0}, {10, 0}), true);
    const int b = addCommittedShape(w.editorCore(), line({0, 0}, {0, 10}), true);
    int steps = w.editorCore().history().undoCount();

    bool shown = false;
    answer<TfrmChangeShapeSize>(
        w,
        [](TfrmChangeShapeSize& d) {
            EXPECT_EQ(d.page(), TfrmChangeShapeSize::TPage::LineAngle);
            EXPECT_NEAR(d.nbLineAngle->value(), 90.0, 1e-3);
            d.nbLineAngle->setValue(60);
            d.btnOK->click();
        },
        shown);
    w.findChild<QAction*>(QStringLiteral("actEditLineAngle"))->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.editorCore().history().undoCount(), ++steps);
    const TPointF da = w.editorCore().document().at(a).EndPt() - w.editorCore().document().at(a).StartPt();
    const TPointF db = w.editorCore().document().at(b).EndPt() - w.editorCore().document().at(b).StartPt();
    // Both vectors start at the shared end, so their dot product over 10 * 10 is the cosine of the
    // angle between them, 0.5 for 60 degrees. The fixed divisor also requires that the lengths
    // stayed 10.
    const float cosine = (da.x * db.x + da.y * db.y) / 100.0f;
    EXPECT_NEAR(cosine, 0.5f, 1e-3f);

    shown = false;
    answer<TfrmChangeShapeSize>(
        w,
        [](TfrmChangeShapeSize& d) {
            EXPECT_EQ(d.page(), TfrmChangeShapeSize::TPage::LineLength);
            d.nbLineLength->setValue(20);
            d.btnOK->click();
        },
        shown);
    w.findChild<QAction*>(QStringLiteral("actEditShapeSize"))->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.editorCore().history().undoCount(), ++steps);
    for (int i : {a, b}) {
        const TPointF d = w.editorCore().document().at(i).EndPt() - w.editorCore().document().at(i).StartPt();
        EXPECT_NEAR(std::hypot(d.x, d.y), 20.0f, 1e-3f);
    }

    // With one line left selected there is no angle to set, so a message is expected instead of
    // the dialog and no step is added. Its answer is queued before the trigger.
    setSelectedAt(w.editorCore(), b, false);
    prompts.answers.push_back(Prompts::Answer::Ok);
    w.findChild<QAction*>(QStringLiteral("actEditLineAngle"))->trigger();
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].text, QStringLiteral("To specify angle, please select two lines jointed at an end."));
    EXPECT_EQ(w.editorCore().history().undoCount(), steps);
}

}  // namespace
