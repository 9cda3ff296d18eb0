// Invariants under test: the jigsaw, cap, watch band and dice cup commands are reached
// as a user reaches them, from the generators menu and (jigsaw, watch band)
// the right panel's buttons, with the dialogs answered offscreen; each adds
// its shapes in one step that one undo removes; a cancelled dialog changes
// nothing, the program's generator included.
#include "shown_window.h"

#include "support/doc_shapes.h"
#include "core/random.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "widgets/dice_cup_dialog.h"
#include "widgets/jigsaw_dialog.h"
#include "widgets/number_box.h"
#include "widgets/watch_wizard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <map>

namespace {

// Each test notes the undo count, queues an answer where a dialog will open, triggers the command
// and then checks the kinds of shapes and the single undo step. The answer must be queued first,
// since the trigger does not return while the dialog is open.
class PieceGeneratorsWindowTest : public ShownWindowTest {
protected:
    // The right panel's button of the action.
    QToolButton* panelButton(const char* buttonName) {
        auto* b = w().findChild<QToolButton*>(QLatin1String(buttonName));
        EXPECT_NE(b, nullptr) << buttonName;
        return b;
    }
    // Runs edit on the dialog of type D once it is shown.
    template <typename D>
    void answer(std::function<void(D&)> edit, bool& shown) {
        // Cleared on each call, so a flag left true by an earlier dialog cannot hide one that
        // never opened. The timer's lambda keeps a reference to it, so the caller's variable must
        // live until the dialog has closed.
        shown = false;
        QTimer::singleShot(0, window.get(), [this, &shown, edit = std::move(edit)] {
            // The dialog is looked up by its type among the window's children, so the caller needs
            // no pointer to it before it exists.
            auto* d = w().findChild<D*>();
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(d->isVisible());
            shown = true;
            edit(*d);
        });
    }
    std::map<QString, int> kinds() { return doc_shapes::kindsOf(core().document()); }
    // One undo takes the drawing back to what it held before.
    void expectOneUndoRemoves(int stepsBefore, int shapesBefore) {
        // The count is compared before the undo: one more than at the start means that all the
        // generator's shapes went in as one step, however many there are.
        EXPECT_EQ(core().history().undoCount(), stepsBefore + 1);
        ASSERT_TRUE(core().undo());
        EXPECT_EQ(core().document().count(), shapesBefore);
    }
};

TEST_F(PieceGeneratorsWindowTest, JigsawFromTheMenuAndTheRightPanel) {
    const int steps = core().history().undoCount();
    bool shown = false;
    answer<TfrmJigsaw>(
        [](TfrmJigsaw& d) {
            d.nbJIGSAW_NumPiecesX->setValue(2);
            d.nbJIGSAW_NumPiecesY->setValue(2);
            // A fixed seed makes the random part of the cut the same on each run.
            d.nbJIGSAW_RandomSeed->setValue(65535);
            d.chkJIGSAW_FlatEdge->setChecked(true);
            d.chkJIGSAW_FlattenPath->setChecked(false);
            d.btnOK->click();
        },
        shown);
    generatorsMenuEntry("actJigSaw")->trigger();
    EXPECT_TRUE(shown);
    // A grid of 2 by 2 pieces has 8 outer edges and 4 inner ones. The counts fit one line for each
    // flat outer edge, and two beziers and an arc for each inner edge.
    EXPECT_EQ(kinds(), (std::map<QString, int>{{"LINE", 8}, {"BEZIER", 8}, {"ARC", 4}}));
    // The crossings of the new shapes are already there when the command returns.
    EXPECT_FALSE(core().intersections().intersections().isEmpty());
    expectOneUndoRemoves(steps, 0);

    // Cancel: nothing added, no step, the generator where it was.
    programRandom().setSeed(777);
    answer<TfrmJigsaw>(
        [](TfrmJigsaw& d) {
            d.btnJIGSAW_Random->click();
            d.Button2->click();
        },
        shown);
    panelButton("btnJigSaw")->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(core().document().count(), 0);
    EXPECT_EQ(programRandom().seed(), 777u);
    EXPECT_EQ(core().history().undoCount(), steps);
    EXPECT_TRUE(core().canRedo()) << "no step taken: the undone one can still be redone";

    answer<TfrmJigsaw>(
        [](TfrmJigsaw& d) {
            d.chkJIGSAW_FlattenPath->setChecked(true);
            d.btnOK->click();
        },
        shown);
    panelButton("btnJigSaw")->click();
    EXPECT_TRUE(shown);
    // Flattened, the pattern arrives as 6 shapes of kind OTHER in place of the 20 lines, beziers
    // and arcs above.
    EXPECT_EQ(kinds(), (std::map<QString, int>{{"OTHER", 6}}));
    expectOneUndoRemoves(steps, 0);
}

TEST_F(PieceGeneratorsWindowTest, CapPatternFromTheMenu) {
    const int steps = core().history().undoCount();
    // No answer is queued, because this command opens no dialog: the shapes are in the drawing
    // when trigger returns.
    generatorsMenuEntry("actMakeCapPattern")->trigger();
    EXPECT_EQ(kinds(), (std::map<QString, int>{{"OTHER", 2}}));
    EXPECT_TRUE(core().document().at(0).fillPath());
    expectOneUndoRemoves(steps, 0);
}

TEST_F(PieceGeneratorsWindowTest, WatchBandFromTheMenuAndTheRightPanel) {
    const int steps = core().history().undoCount();
    bool shown = false;
    answer<TfrmWatchWizard>(
        [](TfrmWatchWizard& d) {
            EXPECT_FALSE(d.btnWB_Create->isEnabled()) << "Create waits for Calculate";
            d.nbWristLength1->setValue(185);
            // The order matters: Create stays disabled until Calculate has run, and a click on a
            // disabled button does nothing.
            d.btnWB_Calc->click();
            d.btnWB_Create->click();
        },
        shown);
    panelButton("btnWatchBand")->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(kinds(), (std::map<QString, int>{{"LINE", 11}, {"DOT", 5}}));
    EXPECT_EQ(core().document().at(3).StartPt(), TPointF(116.2f, 12));
    EXPECT_EQ(core().style().FPalletList.getSelectedPalletIndex(), 0);

    // A drawing with shapes: the message, and no wizard.
    generatorsMenuEntry("actWatchBand")->trigger();
    // With shapes in the drawing the command stops at the message, so no answer is queued for a
    // wizard. It takes no undo step either, which is why the check below still finds just one.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "To use this feature, please perform \"New Project\" first.");
    expectOneUndoRemoves(steps, 0);

    answer<TfrmWatchWizard>(
        [](TfrmWatchWizard& d) {
            d.btnWB_Calc->click();
            d.btnWB_Close->click();
        },
        shown);
    // The undo has emptied the drawing, so the wizard opens again. Closing it after Calculate but
    // without Create leaves the drawing empty.
    generatorsMenuEntry("actWatchBand")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(core().document().count(), 0);
}

TEST_F(PieceGeneratorsWindowTest, DiceCupFromTheMenuWithItsDefaults) {
    const int steps = core().history().undoCount();
    bool shown = false;
    answer<TfrmDiceCup>(
        [](TfrmDiceCup& d) {
            EXPECT_EQ(d.windowTitle(), "Dice Cup Designer");
            // The defaults are checked inside the dialog before OK, since the shapes checked
            // afterwards are built from these values.
            const std::pair<TNumberBox*, double> defaults[] = {
                {d.nbDC_TopD, 60},
                {d.nbDC_BottomD, 50},
                {d.nbDC_CupHeight, 90},
                {d.nbDC_LeatherThickness, 2},
                {d.nbDC_OffsetToStitchLine_sb, 3},
                {d.nbDC_OffsetToStitchLine_ss, 2.5},
                {d.nbDC_OffsetToStitchLine_sd, 3},
                {d.nbDC_OffsetToStitchLine_st, 3},
                {d.nbDC_CompensationFactor, 58}};
            for (const auto& [box, value] : defaults)
                EXPECT_EQ(box->value(), value) << box->objectName().toStdString();
            EXPECT_TRUE(d.chkStitchTopRim->isChecked());
            d.btnOK->click();
        },
        shown);
    generatorsMenuEntry("actMakeDiceCup")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompts.messages.empty());
    // A reference to the live drawing and not a copy, so the count read after the undo and the
    // cancel is the current one.
    const TShapeList& doc = core().document();
    // Asserted, not just expected, because the checks below read up to index 14.
    ASSERT_GT(doc.count(), 14);
    EXPECT_EQ(doc.at(0).ShapeType(), "BEZIER");
    EXPECT_EQ(doc.at(13).ShapeType(), "ELLIPSE");
    EXPECT_EQ(doc.at(14).ShapeType(), "S_HOLE");
    // The expected x is 75 + 561.7449 - 443.2514 = 193.4935, compared within a thousandth because
    // the coordinates are floats.
    EXPECT_NEAR(doc.at(0).StartPt().x, 75 + 561.7449f - 443.2514f, 1e-3f);
    expectOneUndoRemoves(steps, 0);

    // Cancel adds nothing.
    answer<TfrmDiceCup>([](TfrmDiceCup& d) { d.btnBJ_Cancel->click(); }, shown);
    generatorsMenuEntry("actMakeDiceCup")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(doc.count(), 0);
    // The earlier undo brought the count back to its start, and the cancelled dialog must not
    // raise it again.
    EXPECT_EQ(core().history().undoCount(), steps);
}

}  // namespace
