// Invariants under test: Enter in the line-length and ellipse boxes
// evaluates the text as arithmetic and applies the length or size to the
// selection in the box's unit; a malformed expression is reported and
// changes nothing; a unit switch ticks no option; the text box edits a text
// shape, and the font list dialog fills the font box.
#include "main_window_fixture.h"
#include "support/editor_shapes.h"

#include "widgets/font_list.h"
#include "widgets/number_box.h"
#include "widgets/options_dialog.h"
#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Works the length, size, text and font controls of a real main window and reads the result back
// from the document and the undo count. A test calls startShown first, since the other helpers
// reach the window through the fixture's pointer. Shapes are then added as selected or not,
// typeInto writes an expression and presses Return, and the test compares geometry, tick boxes and
// history. Dialogs are worked by a zero timer that is queued before the call that opens them.
class DrawingBoxes : public MainWindowTest {
protected:
    TfrmTesvano& startShown() {
        TfrmTesvano& w = start(quietServices());
        w.show();
        QApplication::processEvents();  // the first idle lists the length boxes
        return w;
    }
    template <typename T>
    T* child(const char* name) {
        // The lookup needs both the widget type and the object name to match. A miss is recorded
        // with EXPECT_NE, because ASSERT_NE returns no value and so cannot stand in a function
        // that returns a pointer.
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void pressKey(QWidget* target, int key) {
        // sendEvent delivers at once and takes no ownership, so the event can live on the stack
        // and its effects can be checked on the next line.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }
    void typeInto(const char* boxName, const QString& text) {
        auto* box = child<TNumberBox>(boxName);
        // The text alone is not yet applied; the Return that follows makes the box evaluate it.
        box->setText(text);
        pressKey(box, Qt::Key_Return);
    }
    void addSelected(TVek_Path shape, bool selected = true) {
        addCommittedShape(window->editorCore(), std::move(shape), selected);
    }
    float length(int i) {
        // Measures from start point to end point, so it suits lines only. The index follows the
        // order in which the test added its shapes.
        return distanceBetween(window->editorCore().document().at(i).StartPt(),
                               window->editorCore().document().at(i).EndPt());
    }
    void switchUnit(TUnitMode unit) {
        // Queued before the dialog is opened, so that the event loop can run it while the opening
        // call is still under way. The lambda picks the unit's radio button and accepts, as a user
        // would.
        QTimer::singleShot(0, window.get(), [this, unit] {
            TfrmOptions& d = *window->frmOptions();
            (unit == TUnitMode::umIN ? d.rbUnitModeImperial : d.rbUnitModeMetrics)->setChecked(true);
            d.accept();
        });
        window->actOpenOptionsExecute();
        QApplication::processEvents();
    }
};

}  // namespace

TEST_F(DrawingBoxes, LineLengthBoxTakesArithmeticInTheCurrentUnit) {
    TfrmTesvano& w = startShown();
    // A 3-4-5 line of length 5 and a vertical one of length 10 are selected; the third, of length
    // 5, is not and shows that unselected lines stay as they are.
    addSelected(doc_shapes::line({0, 0}, {3, 4}, -1));
    addSelected(doc_shapes::line({10, 10}, {10, 20}, -1));
    addSelected(doc_shapes::line({0, 50}, {5, 50}, -1), false);
    auto* chkLineLength = child<QCheckBox>("chkLineLength");
    const int steps = w.editorCore().history().undoCount();

    // 10*3 gives 30 for both selected lines. Each keeps its start and direction, so the vertical
    // line from (10, 10) now ends at (10, 10 + 30) = (10, 40). Both changes share one history
    // step.
    typeInto("nbLineLength1", QStringLiteral("10*3"));
    EXPECT_DOUBLE_EQ(child<TNumberBox>("nbLineLength1")->value(), 30.0);
    EXPECT_NEAR(length(0), 30.0f, 1e-4f);
    EXPECT_EQ(w.editorCore().document().at(0).StartPt(), TPointF(0, 0));
    EXPECT_EQ(w.editorCore().document().at(1).EndPt(), TPointF(10, 40));
    EXPECT_NEAR(length(2), 5.0f, 1e-4f);
    EXPECT_EQ(w.editorCore().history().undoCount(), steps + 1);
    EXPECT_TRUE(chkLineLength->isChecked()) << "a typed length ticks its option";

    typeInto("nbLineLength1", QStringLiteral("10**"));
    // Asserted, because back() on an empty vector is undefined.
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back().text, QStringLiteral("Invalid operator!"));
    // The refused text leaves the last good value in the box, and neither the line nor the history
    // moves.
    EXPECT_DOUBLE_EQ(child<TNumberBox>("nbLineLength1")->value(), 30.0);
    EXPECT_NEAR(length(0), 30.0f, 1e-4f);
    EXPECT_EQ(w.editorCore().history().undoCount(), steps + 1);

    // Unticked by hand, since the typed length had ticked it; otherwise the check after the unit
    // switch could not tell who set it.
    chkLineLength->setChecked(false);
    switchUnit(TUnitMode::umIN);
    EXPECT_FALSE(chkLineLength->isChecked()) << "the unit switch ticks nothing";
    typeInto("nbLineLength1", QStringLiteral("10*3"));
    // The document stays in millimetres: 30 inches are 30 * 25.4 = 762.
    EXPECT_NEAR(length(0), 762.0f, 1e-3f);
    EXPECT_NEAR(length(1), 762.0f, 1e-3f);
}

TEST_F(DrawingBoxes, EllipseBoxesApplyTheTickedSizes) {
    TfrmTesvano& w = startShown();
    // Radius 5 gives a width and height of 10, the value typed below as the one already there.
    addSelected(doc_shapes::circle({0, 0}, 5, -1));
    const int steps = w.editorCore().history().undoCount();
    auto* x = child<QCheckBox>("chkEllipseXlen");
    auto* y = child<QCheckBox>("chkEllipseYlen");
    // The Y option can be ticked only once the X option is.
    EXPECT_FALSE(y->isEnabled());

    // Enter on the value already there changes no value and ticks nothing.
    typeInto("nbEllipseXlen1", QStringLiteral("10"));
    EXPECT_FALSE(x->isChecked());
    EXPECT_EQ(w.editorCore().history().undoCount(), steps) << "nothing ticked: nothing changes";

    typeInto("nbEllipseXlen1", QStringLiteral("6*2"));
    EXPECT_TRUE(x->isChecked()) << "a typed size ticks its option";
    EXPECT_TRUE(y->isEnabled());
    EXPECT_FLOAT_EQ(w.editorCore().document().at(0).Width(), 12.0f);
    EXPECT_FLOAT_EQ(w.editorCore().document().at(0).Height(), 12.0f);
    // As with X above, typing 10 leaves the option unticked, so the height stays 12 from the X
    // size. The next entry, 4*2 = 8, differs and ticks it.
    typeInto("nbEllipseYlen1", QStringLiteral("10"));
    EXPECT_FALSE(y->isChecked());
    EXPECT_FLOAT_EQ(w.editorCore().document().at(0).Height(), 12.0f) << "only the width ticked: circles of X";
    typeInto("nbEllipseYlen1", QStringLiteral("4*2"));
    EXPECT_TRUE(y->isChecked());
    EXPECT_FLOAT_EQ(w.editorCore().document().at(0).Width(), 12.0f);
    EXPECT_FLOAT_EQ(w.editorCore().document().at(0).Height(), 8.0f) << "both ticked: X by Y";
}

TEST_F(DrawingBoxes, TextBoxEditsATextShape) {
    TfrmTesvano& w = startShown();
    auto* edText = child<QLineEdit>("edText");
    EXPECT_FALSE(edText->isEnabled());
    const int steps = w.editorCore().history().undoCount();

    w.beginTextEditing();
    EXPECT_TRUE(edText->isEnabled());
    // Cancelling must leave no half-made text shape behind, hence the count of 0.
    child<QPushButton>("btnCancelTextEditing")->click();
    EXPECT_FALSE(w.state().text.isEditing());
    EXPECT_FALSE(edText->isEnabled());
    EXPECT_EQ(w.editorCore().document().count(), 0);

    w.beginTextEditing();
    edText->setText(QStringLiteral("Hello"));
    pressKey(edText, Qt::Key_Return);
    ASSERT_EQ(w.editorCore().document().count(), 1);
    EXPECT_EQ(w.editorCore().document().at(0).Text(), QStringLiteral("Hello"));
    EXPECT_EQ(w.editorCore().history().undoCount(), steps + 1);

    child<TNumberBox>("nbFontSize")->setValue(20);
    EXPECT_FLOAT_EQ(w.editorCore().document().at(0).FontSize(), 20.0f);
    EXPECT_EQ(w.editorCore().history().undoCount(), steps + 1) << "a settings change takes no step";

    edText->setFocus();
    // Committing an empty text removes the shape instead of keeping an empty one. That is a
    // history step of its own, the second after the one that created the text.
    edText->setText(QString());
    pressKey(edText, Qt::Key_Return);
    EXPECT_EQ(w.editorCore().document().count(), 0);
    EXPECT_EQ(w.editorCore().history().undoCount(), steps + 2);
}

TEST_F(DrawingBoxes, FontListDialogFillsTheFontBox) {
    TfrmTesvano& w = startShown();
    QTimer::singleShot(0, &w, [&w] {
        auto* d = w.findChild<TfrmFontList*>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->fontNames(), QStringList{QStringLiteral("Arial")});
        EXPECT_TRUE(d->memoPreviewText->toPlainText().startsWith(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\n")));
        // Names are trimmed and blank lines dropped, so these four lines yield two fonts.
        d->memoFontList->setPlainText(QStringLiteral(" Yu Gothic UI \n\n  \nArial"));
        d->accept();
    });
    w.findChild<QAction*>(QStringLiteral("actEditFontList"))->trigger();
    auto* fonts = child<QComboBox>("cmbFontNames");
    ASSERT_EQ(fonts->count(), 2);
    EXPECT_EQ(fonts->itemText(0), QStringLiteral("Yu Gothic UI"));
    // The first entry becomes current, although Arial, the only font listed before, now stands at
    // index 1.
    EXPECT_EQ(fonts->currentIndex(), 0);
}
