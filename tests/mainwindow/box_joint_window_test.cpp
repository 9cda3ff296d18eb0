// Invariants under test: the box joint maker is reached from the Pattern
// Generators menu and from its right-panel button; the dialog's changes
// reach the shapes Make Pattern adds (lines only, on their palette entries,
// one undo step per outline, the palette showing the last entry); Cancel
// adds nothing and leaves the selection as it was.
#include "shown_window.h"

#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "tools/editor_core.h"
#include "widgets/box_joint_dialog.h"
#include "widgets/number_box.h"
#include "widgets/pallet_panel.h"

#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <set>

namespace {

// Opens the box joint maker from the shown main window, works its dialog and checks the shapes,
// history steps and selection left in the document. The call that opens the dialog returns only
// once the dialog has closed, so a test hands its edits to whenShown first and then triggers the
// entry or clicks the button. The queued edits end by clicking Make Pattern or Cancel, which lets
// that call return. The shown flag tells the test afterwards that its edits really ran.
class BoxJointWindowTest : public ShownWindowTest {
protected:
    QAction* menuEntry() {
        for (QAction* title : w().menuBar()->actions())
            if (QMenu* menu = title->menu(); menu && menu->objectName() == QLatin1String("actGeneratorsMenu"))
                for (QAction* a : menu->actions())
                    if (a->objectName() == QLatin1String("actBoxJoint"))
                        return a;
        // FAIL() returns without a value and would not compile in a function that returns a
        // pointer, so the failure is recorded and null handed back for the caller's ASSERT_NE.
        ADD_FAILURE() << "no Box Joint Maker in the Pattern Generators menu";
        return nullptr;
    }
    QToolButton* panelButton() {
        auto* panel = w().findChild<QWidget*>(QStringLiteral("pnlRightButtons"));
        return panel ? panel->findChild<QToolButton*>(QStringLiteral("btnBoxJoint")) : nullptr;
    }
    // Runs edit on the dialog once it is shown.
    void whenShown(std::function<void(TfrmBoxJoint&)> edit) {
        // Cleared on each call, because a test may open the dialog twice and the first run's true
        // must not vouch for the second.
        shown = false;
        // A zero timer fires when an event loop next runs, here the one that turns while the
        // dialog is open.
        QTimer::singleShot(0, &w(), [this, edit = std::move(edit)] {
            auto* dialog = w().findChild<TfrmBoxJoint*>();
            // A failed ASSERT leaves only this lambda, not the test. It leaves shown false, so the
            // test's own check of shown stops it.
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->isVisible());
            shown = true;
            edit(*dialog);
        });
    }
    int steps() { return w().editorCore().history().undoCount(); }
    bool shown = false;
};

}  // namespace

TEST_F(BoxJointWindowTest, MenuEntryMakesTheSlidingLidBoxAsTwoSteps) {
    QAction* entry = menuEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("Box Joint Maker"));
    const int before = steps();
    QString innerText;
    whenShown([&innerText](TfrmBoxJoint& d) {
        d.nbBJ_BoxWidth->setValue(60);
        d.chkBJ_IsSameThickness->click();
        d.nbBJ_Thickness[4]->setValue(4);  // the left board
        d.chkBJ_IsSameThickness->click();  // and back: all 3 again
        d.rbBJ_OpenBox->click();
        d.rbBJ_WithSlidingLid->click();
        // Read before Make Pattern is clicked, while the dialog is still there. The expected width
        // of 54 is 60 less two boards of 3.
        innerText = d.innerDimensionText();
        d.btnBJ_MakePattern->click();
    });
    entry->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(innerText, QStringLiteral("Inner Dimension: Width=54.00 mm / Height=42.00 mm / Depth=54.00 mm"));

    EXPECT_EQ(steps(), before + 2) << "cut and engrave, one step each";
    const TShapeList& doc = w().editorCore().document();
    ASSERT_GT(doc.count(), 0);
    std::set<int> entries;
    for (const TVek_Path& s : doc) {
        EXPECT_EQ(s.ShapeType(), shape_kind::Line);
        EXPECT_TRUE(isSelected(w().editorCore(), s));
        entries.insert(s.PalletIndex());
    }
    // The set drops repeats, so it proves that both entries are used and no other.
    EXPECT_EQ(entries, (std::set<int>{0, 2}));
    EXPECT_EQ(w().palletPanel()->selectedPaletteIndex(), 2) << "the palette shows the last entry used";
    float right = 0;
    for (const TVek_Path& s : doc)
        right = std::max({right, s.StartPt().x, s.EndPt().x});
    // The sum is 5 + 100 + 60 + 15 + 60 = 240, the largest x of any line end.
    EXPECT_NEAR(right, 5 + 2 * 50 + 60 + 3 * 5 + 60, 0.01) << "the lid's cell ends the layout, 60 wide";

    w().findChild<QAction*>(QStringLiteral("actUndo"))->trigger();
    // The engraved lines on entry 2 were the later step, so the first undo takes them and leaves
    // the cut lines on entry 0.
    EXPECT_EQ(steps(), before + 1);
    for (const TVek_Path& s : w().editorCore().document())
        EXPECT_EQ(s.PalletIndex(), 0) << "the grooves went first";
    w().findChild<QAction*>(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(w().editorCore().document().count(), 0);
}

TEST_F(BoxJointWindowTest, PanelButtonOpensItAndCancelChangesNothing) {
    addCommittedShape(w().editorCore(), doc_shapes::line({0, 0}, {10, 0}, -1), true);
    const int before = steps();
    QToolButton* button = panelButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    whenShown([](TfrmBoxJoint& d) { d.btnBJ_Cancel->click(); });
    button->click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(w().editorCore().document().count(), 1);
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(isSelectedAt(w().editorCore(), 0));

    // Again, kept values and all: a closed box on entry 0, right of the line.
    whenShown([](TfrmBoxJoint& d) {
        d.rbBJ_ClosedBox->click();
        d.btnBJ_MakePattern->click();
    });
    button->click();
    ASSERT_TRUE(shown);
    // The closed box adds one step where the sliding lid box added two, as it has nothing on entry
    // 2.
    EXPECT_EQ(steps(), before + 1);
    EXPECT_FALSE(isSelectedAt(w().editorCore(), 0));
    // Starts far beyond any drawing, so the check below also fails if no shape was added. The loop
    // skips index 0, the line drawn first.
    float left = 1e9f;
    for (int i = 1; i < w().editorCore().document().count(); ++i) {
        const TVek_Path& s = w().editorCore().document().at(i);
        EXPECT_EQ(s.PalletIndex(), 0);
        left = std::min({left, s.StartPt().x, s.EndPt().x});
    }
    // The line ends at x = 10 and the box starts 5 further right, at 15.
    EXPECT_FLOAT_EQ(left, 15.0f);
}
