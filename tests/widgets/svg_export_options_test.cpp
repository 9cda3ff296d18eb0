// Invariants under test: the export options dialog starts with its designed
// defaults, shows the DXF controls only for DXF, moves the stored options in
// and out (the box shows a diameter, the options keep a radius), evaluates an
// expression on Enter without closing, and keeps "mm" after the diameter in
// inch mode; its texts follow the language.
#include "widgets/svg_export_options.h"

#include "widgets/form_translation.h"
#include "widgets/number_box.h"
#include "i18n/multi_lang.h"
#include "io/vek_options.h"
#include "support/recording_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Delivers the press synchronously and straight to the target, so the outcome can be checked on
// the next line. Qt passes a key press that a widget ignores on to its parent, which is how Enter
// in a box could reach the dialog and close it.
void pressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

}  // namespace

TEST(SvgExportOptions, StartsWithTheDesignedDefaults) {
    RecordingPrompts prompts;
    TfrmSVGExportOptions d(prompts);
    EXPECT_TRUE(d.rbHole_AsDot->isChecked());
    EXPECT_FALSE(d.rbHole_AsIs->isChecked());
    // The box holds a diameter: 1.0 here stands for a radius of 0.5 in the stored options.
    EXPECT_DOUBLE_EQ(d.nbSVGDotRadius->value(), 1.0);
    EXPECT_DOUBLE_EQ(d.nbSVGDotRadius->minimum(), 0.01);
    EXPECT_DOUBLE_EQ(d.nbSVGDotRadius->maximum(), 3.0);
    EXPECT_DOUBLE_EQ(d.nbSVGDotRadius->step(), 0.05);
    EXPECT_FALSE(d.chkSVGOPT_ExportOnlySelected->isChecked());
    EXPECT_TRUE(d.chkSVGOPT_DoNotOutputStrokeDash->isChecked());
    EXPECT_TRUE(d.chkSVGOPT_DoNotExportHiddenLineType->isChecked());
    EXPECT_TRUE(d.rbDxfR14->isChecked());
    // The box starts disabled because R14 is the version chosen at the start, and inverting Y is
    // offered for R12 alone.
    EXPECT_FALSE(d.chkDXFExportFlipY->isEnabled());
    EXPECT_EQ(d.lblSVG_DiameterUnit->text(), QStringLiteral("mm"));
}

TEST(SvgExportOptions, DxfControlsShowOnlyForDxfAndInvertYOnlyForR12) {
    RecordingPrompts prompts;
    TfrmSVGExportOptions d(prompts);
    d.setFormat(QStringLiteral("SVG"));
    // isVisible() is true only once the window itself is shown. Without this call the SVG checks
    // below would pass for no reason and the DXF ones could not pass.
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("SVG Export Options"));
    for (QWidget* w : {static_cast<QWidget*>(d.rbDxfR12), static_cast<QWidget*>(d.rbDxfR14),
                       static_cast<QWidget*>(d.chkDXFExportFlipY)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    d.setFormat(QStringLiteral("DXF"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("DXF Export Options"));
    EXPECT_TRUE(d.rbDxfR12->isVisible());
    EXPECT_TRUE(d.chkDXFExportFlipY->isVisible());
    // Two separate rules meet here: the format decides whether the box is visible, the chosen
    // version whether it is enabled.
    EXPECT_FALSE(d.chkDXFExportFlipY->isEnabled());
    d.rbDxfR12->setChecked(true);
    EXPECT_TRUE(d.chkDXFExportFlipY->isEnabled());
    d.rbDxfR14->setChecked(true);
    EXPECT_FALSE(d.chkDXFExportFlipY->isEnabled());
}

// The caption names the format in the language shown, also when the format
// is chosen after the dialog was translated.
TEST(SvgExportOptions, CaptionAndButtonsFollowTheLanguage) {
    // Declared before the dialog and so destroyed after it, which keeps the reference captured by
    // the lookup function valid as long as the dialog lives.
    const TMultiLang store;
    RecordingPrompts prompts;
    TfrmSVGExportOptions d(prompts);
    TMmInchDict kept;
    translateForm(d, {[&store](const QString& key) { return store.getTranslation(QStringLiteral("ja"), key); },
                      TUnitMode::umMM, &kept});
    d.setFormat(QStringLiteral("DXF"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("DXF エクスポートの設定"));
    EXPECT_EQ(d.Button1->text(), QStringLiteral("エクスポート"));
    EXPECT_EQ(d.Button2->text(), QStringLiteral("キャンセル"));
}

TEST(SvgExportOptions, StoredOptionsGoInAndOutWithTheDiameterShown) {
    RecordingPrompts prompts;
    TfrmSVGExportOptions d(prompts);
    // Dots and R14 are set against the dialog's own defaults, so the checks after loadFrom fail if
    // it leaves those buttons as they were.
    TVek_Options o;
    o.FSVG_with_text_shapes = true;
    o.FSVG_as_dots = false;
    o.FUseDXFR14 = false;
    o.FDXFExportInvertY = false;
    d.loadFrom(o);
    EXPECT_TRUE(d.chkSVG_Out_Text->isChecked());
    EXPECT_FALSE(d.chkSVG_Out_Template->isChecked());
    EXPECT_TRUE(d.rbHole_AsIs->isChecked());
    EXPECT_TRUE(d.rbDxfR12->isChecked());
    EXPECT_TRUE(d.chkDXFExportFlipY->isEnabled());
    // The radius was not set above, so this is the options' own default of 0.5, doubled for the
    // box.
    EXPECT_DOUBLE_EQ(d.nbSVGDotRadius->value(), 1.0);

    // The edits reverse what was loaded, except for the text shapes, which must come through
    // storeTo untouched.
    d.nbSVGDotRadius->setValue(1.2);
    d.chkSVG_Out_Template->setChecked(true);
    d.rbHole_AsDot->setChecked(true);
    d.rbDxfR14->setChecked(true);
    // Choosing R14 has just disabled this box. Code can still tick it, and storeTo must write the
    // tick although the box is disabled.
    d.chkDXFExportFlipY->setChecked(true);
    // A fresh object rather than o, so nothing loaded earlier can pass for a stored value.
    TVek_Options stored;
    d.storeTo(stored);
    // The box shows 1.2 and the options keep half of it, 0.6. Storing the diameter as it stands
    // would double the dots on each round trip.
    EXPECT_FLOAT_EQ(stored.FSVGDotRadius, 0.6f);
    EXPECT_TRUE(stored.FSVG_with_templates);
    EXPECT_TRUE(stored.FSVG_with_text_shapes);
    EXPECT_TRUE(stored.FSVG_as_dots);
    EXPECT_TRUE(stored.FUseDXFR14);
    EXPECT_TRUE(stored.FDXFExportInvertY);

    TfrmSVGExportOptions again(prompts);
    again.loadFrom(stored);
    // Compares the text the user reads, at two decimals, so the tiny error of halving and doubling
    // in floating point does not matter.
    EXPECT_EQ(again.nbSVGDotRadius->text(), QStringLiteral("1.20"));
}

TEST(SvgExportOptions, EnterInTheDiameterBoxEvaluatesTheExpressionAndKeepsTheDialogOpen) {
    RecordingPrompts prompts;
    TfrmSVGExportOptions d(prompts);
    d.show();
    d.nbSVGDotRadius->setFocus();
    // setText leaves the expression as typed; it is the key press that evaluates it. The result,
    // 1.5, lies within the box's range of 0.01 to 3.0, so no limit alters it.
    d.nbSVGDotRadius->setText(QStringLiteral("1+0.5"));
    pressKey(d.nbSVGDotRadius, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(d.nbSVGDotRadius->value(), 1.5);
    EXPECT_TRUE(d.isVisible());
    // QDialog::Rejected is also 0, so the result alone cannot tell an open dialog from a cancelled
    // one; the visibility check does that.
    EXPECT_EQ(d.result(), 0);

    // The keypad's Enter is a different key code from Return and must act the same. The malformed
    // expression leaves 1.5 in place.
    d.nbSVGDotRadius->setText(QStringLiteral("1+*2"));
    pressKey(d.nbSVGDotRadius, Qt::Key_Enter);
    EXPECT_DOUBLE_EQ(d.nbSVGDotRadius->value(), 1.5);
    // The whole list is compared, so this also shows that the valid expression before it raised no
    // message.
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("Invalid operator!")});
    EXPECT_TRUE(d.isVisible());

    pressKey(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), int(QDialog::Rejected));
}

TEST(SvgExportOptions, TheDiameterUnitStaysMillimetresInInchMode) {
    RecordingPrompts prompts;
    TfrmSVGExportOptions d(prompts);
    TMmInchDict dict;
    const TTranslationContext inch{[](const QString&) { return QString(); }, TUnitMode::umIN, &dict, nullptr};
    translateForm(d, inch);
    // Asserted so that the last check means something: had the label never become "in", finding
    // "mm" after show() would prove nothing.
    ASSERT_EQ(d.lblSVG_DiameterUnit->text(), QStringLiteral("in")) << "translation swaps the unit word";
    d.show();
    EXPECT_EQ(d.lblSVG_DiameterUnit->text(), QStringLiteral("mm"));
}
