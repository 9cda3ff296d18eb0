// Invariants under test: the move-or-copy boxes evaluate an expression on
// Enter and never stand empty; both dialogs convert their length boxes once
// per unit change, and a length shown in inches and left alone comes back
// as the same millimetres, so an untouched arc radius changes nothing; the
// dialogs read in the language shown.
#include "widgets/change_shape_size.h"
#include "widgets/move_or_copy.h"

#include "widgets/edit_pallet.h"
#include "widgets/font_list.h"
#include "widgets/form_translation.h"
#include "widgets/number_box.h"
#include "i18n/multi_lang.h"
#include "io/vek_options.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"
#include "tools/shape_size_commands.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The text is what a printing key would type. It can stay empty for Return, Backspace and Escape,
// which widgets recognise by their key code.
void press(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &event);
}

TEST(MoveOrCopyDialog, EnterEvaluatesAnExpressionAndAnEmptiedBoxShowsZero) {
    RecordingPrompts prompts;
    TfrmMoveOrCopy dialog(prompts);
    TVek_Options options;
    // The options are left at their default unit, millimetres, so the box's value and
    // distanceXInMm() agree below.
    dialog.setUnitMode(options);
    dialog.show();

    dialog.nbDistanceX->setText(QStringLiteral("10/4"));
    press(dialog.nbDistanceX, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(dialog.nbDistanceX->value(), 2.5);
    EXPECT_TRUE(dialog.isVisible()) << "Enter in a box does not close the dialog";
    EXPECT_DOUBLE_EQ(dialog.distanceXInMm(), 2.5);

    dialog.nbDistanceY->setFocus();
    // With everything selected, one Backspace empties the box. The zero must appear at once, with
    // no Enter and no change of focus.
    dialog.nbDistanceY->selectAll();
    press(dialog.nbDistanceY, Qt::Key_Backspace);
    EXPECT_EQ(dialog.nbDistanceY->text(), QStringLiteral("0"));

    dialog.nbDistanceX->setText(QStringLiteral("3+"));
    press(dialog.nbDistanceX, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(dialog.nbDistanceX->value(), 2.5) << "a malformed expression keeps the value";
    // Exactly one message so far: the malformed entry raised it, while "10/4" and the emptied box
    // raised none.
    EXPECT_EQ(prompts.messages.size(), 1u);

    // X still holds 2.5 from above, so with 7 here both boxes have something for the reset to
    // clear.
    dialog.nbDistanceY->setValue(7);
    dialog.btnMOC_reset_values->click();
    EXPECT_DOUBLE_EQ(dialog.nbDistanceX->value(), 0.0);
    EXPECT_DOUBLE_EQ(dialog.nbDistanceY->value(), 0.0);
}

// Every caption of a dialog, its title included, shows its key's phrase in
// the language, and no other language's text is left: a caption whose key
// the table lacks keeps the design's words in every language.
void expectEveryCaptionIn(QDialog& dialog, const char* lang) {
    // Static, so the table is built once and serves every dialog and language this function is
    // called for.
    static const TMultiLang store;
    // Hiragana and katakana, then the common CJK ideographs. One such character is enough to give
    // away Japanese text.
    static const QRegularExpression japanese(QStringLiteral("[\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}]"));
    const QString code = QString::fromLatin1(lang);
    TMmInchDict kept;
    translateForm(dialog, {[&](const QString& key) { return store.getTranslation(code, key); }, TUnitMode::umMM,
                           &kept});
    // The title is looked up under the dialog's object name, the other captions under
    // componentKey(). Renaming a dialog object therefore loses its title's translation.
    EXPECT_EQ(dialog.windowTitle(), store.getTranslation(code, dialog.objectName())) << lang;
    QStringList captions{dialog.windowTitle()};
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // The unit word "mm" follows the unit mode and not the language, so it has no phrase to be
        // compared with.
        if (!isCaptionControl(w) || captionText(w) == QLatin1String("mm"))
            continue;
        captions << captionText(w);
        EXPECT_EQ(captionText(w), store.getTranslation(code, componentKey(w)))
            << lang << " " << w->objectName().toStdString();
    }
    // The comparisons above take the expected text from the same table as the dialog, so a
    // Japanese phrase filed under another language would pass them. This looks at the characters
    // themselves.
    if (code != QLatin1String("ja"))
        for (const QString& caption : captions)
            EXPECT_FALSE(caption.contains(japanese)) << lang << " " << caption.toStdString();
}

TEST(DialogTexts, EveryCaptionIsInTheLanguage) {
    RecordingPrompts prompts;
    TfrmMoveOrCopy moveOrCopy(prompts);
    TfrmChangeShapeSize shapeSize;
    TfrmFontList fontList(nullptr, [] { return QStringList(); });
    TfrmEditPallet lineSettings(prompts);
    // Each dialog object goes through all three languages in turn. Japanese comes first, so a
    // caption that a later translation fails to replace is caught in the English or German pass.
    for (QDialog* dialog : std::initializer_list<QDialog*>{&moveOrCopy, &shapeSize, &fontList, &lineSettings})
        for (const char* lang : {"ja", "en", "de"})
            expectEveryCaptionIn(*dialog, lang);
}

// The frame cuts a title that is wider than the dialog short.
TEST(MoveOrCopyDialog, IsWiderThanItsTitleInEveryLanguage) {
    const TMultiLang store;
    RecordingPrompts prompts;
    TfrmMoveOrCopy dialog(prompts);
    TMmInchDict kept;
    for (const QString& code : store.languageIds()) {
        translateForm(dialog, {[&](const QString& key) { return store.getTranslation(code, key); }, TUnitMode::umMM,
                               &kept});
        // The width has to be worked out again after each translation, or the dialog would be
        // measured at the size that suited the previous language.
        dialog.adjustSize();
        const QString title = dialog.windowTitle();
        // Takes the wider of two measurements, in the title bar font of a sub-window and in the
        // dialog's own font, so the check holds for whichever is larger.
        const int titleWidth = std::max(QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title),
                                        dialog.fontMetrics().horizontalAdvance(title));
        // A title 200 pixels wide, for example, needs a dialog of at least 261.
        EXPECT_GT(dialog.width(), titleWidth + 60) << code.toStdString() << ": the frame's icon and buttons share the title bar";
    }
}

TEST(MoveOrCopyDialog, DistancesComeBackInMillimetresInInchMode) {
    RecordingPrompts prompts;
    TfrmMoveOrCopy dialog(prompts);
    TVek_Options options;
    options.SetUnitMode(TUnitMode::umIN);
    // Set while the box still counts in millimetres, so the switch to inches has to turn 25.4 into
    // 1.
    dialog.nbDistanceX->setValue(25.4);
    dialog.setUnitMode(options);
    // Converting again would divide by 25.4 a second time and leave about 0.039 in the box.
    dialog.setUnitMode(options);  // a second call converts nothing
    EXPECT_NEAR(dialog.nbDistanceX->value(), 1.0, 1e-9);
    EXPECT_NEAR(dialog.distanceXInMm(), 25.4, 1e-9);
}

TEST(ChangeShapeSizeDialog, AnArcRadiusLeftAloneInInchModeKeepsTheArc) {
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    // An arc's Width() is its radius, here 7.3 mm. That is about 0.2874 inches, a length that does
    // not come out even when rounded for display.
    TVek_Path a = doc_shapes::arc({0, 0}, 7.3f, 0, 90);
    seedShapes(core, {a}, true);
    const int index = 0;  // the only shape

    TfrmChangeShapeSize dialog;
    TVek_Options options;
    options.SetUnitMode(TUnitMode::umIN);
    dialog.setUnitMode(options);
    EXPECT_EQ(dialog.nbArcRadius->unitMode(), TUnitMode::umIN);
    EXPECT_EQ(dialog.nbArcAngle->unitMode(), TUnitMode::umMM) << "an angle box is no length";
    TLengthFormatSettings settings = options.LengthFormatSettings();
    // The settings carry a unit mode of their own, which has to match the one the box was switched
    // to.
    settings.UnitMode = TUnitMode::umIN;
    // The box must remember more than it displays. Read back from a display of 0.287 inches, the
    // radius would be 7.2898 mm and count as an edit.
    setNumberBoxValueFromMm(a.Width(), dialog.nbArcRadius, settings);
    dialog.nbArcAngle->setValue(a.SweepAngle());

    // Only the arc's two values are filled in; the rest keep their defaults, since the shape is an
    // arc.
    TShapeSizeValues values;
    values.arcSweep = dialog.nbArcAngle->value();
    values.arcRadius = getNumberBoxValueInMm(*dialog.nbArcRadius, TUnitMode::umIN);
    // False means that nothing changed. The undo count of 1 below is the entry left by seeding the
    // shape, so no empty undo step was added either.
    EXPECT_FALSE(applyShapeSize(core, index, values));
    EXPECT_EQ(core.history().undoCount(), 1);
    EXPECT_FLOAT_EQ(core.document().at(index).Width(), 7.3f);
}

TEST(ChangeShapeSizeDialog, EnterConfirmsAndEscapeCancels) {
    TfrmChangeShapeSize dialog;
    dialog.showPage(TfrmChangeShapeSize::TPage::LineLength);
    dialog.show();
    dialog.nbLineLength->setFocus();
    dialog.nbLineLength->setText(QStringLiteral("12.5"));
    // Unlike in the move-or-copy dialog, Enter in a box here does two things, in this order: it
    // commits the typed number, then accepts the dialog. The other way round, the caller would
    // read the old length.
    press(dialog.nbLineLength, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dialog.nbLineLength->value(), 12.5) << "the typed number is committed first";
    // Accepting has hidden the dialog, so it is shown again before it can be cancelled.
    dialog.show();
    // Sent to the box and not to the dialog, so the box has to let Escape through for the dialog
    // to be rejected.
    press(dialog.nbLineLength, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
