/*
 * Builds the dimension tool's row of controls and keeps it in step with the editor's shared
 * TDimensionOptions. Changes in the row go out through writeOptions(), which copies every control
 * at once; showOptions() brings back just the four check boxes. The texts of the palette entries
 * come from translateTexts(), which the constructor calls once itself so that they are not blank
 * before a language is applied.
 */
#include "widgets/dimension_panel.h"

#include "tools/dimension_tool.h"
#include "tools/editor_core.h"
#include "io/vek_options.h"
#include "widgets/number_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include <cmath>
#include <utility>

TDimensionPanel::TDimensionPanel(QWidget* parent, TEditorCore& editor)
    : TToolPanel(parent, "tabTop_Dimension", editor) {
    FEntry = new QComboBox(this);
    FEntry->setObjectName(QStringLiteral("cmbDim_Pallet"));
    // The entries are named in the language chosen later: the box follows.
    FEntry->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Only the number of entries is fixed here, as translateTexts() renames the existing entries
    // and adds none. Index 7 below is the entry shown as number 8.
    for (int i = 1; i <= 39; ++i)
        FEntry->addItem(QString());
    FEntry->setCurrentIndex(7);
    add(FEntry);
    QLabel* gap = addLabel(QStringLiteral("Gap:"), "lblDim_Gap");
    FGap = addLengthBox("nbDim_Gap1", 2, optionlimits::kDimensionGap.min, optionlimits::kDimensionGap.max, 0.5,
                        kEvaluateOnEnter);
    gap->setBuddy(FGap);
    QLabel* fontSize = addLabel(QStringLiteral("Font Size:"), "lblDMS_FontSize");
    FFontSize = addNumberBox("nbDMS_FontSize", 1, optionlimits::kDimensionFontSize.min,
                             optionlimits::kDimensionFontSize.max, 2, kEvaluateOnEnter);
    fontSize->setBuddy(FFontSize);
    QLabel* precision = addLabel(QStringLiteral("Decimals:"), "lblDMS_Precision");
    FPrecision = addNumberBox("nbDMS_Precision", 0, optionlimits::kDimensionPrecision.min,
                              optionlimits::kDimensionPrecision.max, 1, kEvaluateOnEnter);
    precision->setBuddy(FPrecision);
    FSingleLine = addCheck("chkDms_SingleLine", QStringLiteral("Single Line"));
    FInside = addCheck("chkDms_TextInside", QStringLiteral("Inside"));
    FInside->setEnabled(false);
    FArrowOnly = addCheck("chkDms_ArrowOnly", QStringLiteral("Arrow Only"));
    FReverse = addCheck("chkDms_TextReverse", QStringLiteral("Reverse Text"));
    finishRow();
    // A lookup that finds nothing makes translateTexts() use its built-in English words.
    translateTexts([](const QString&) { return QString(); });
    // Disabling the box does not untick it, so textInside can still be written as true while
    // Single Line is off.
    connect(FSingleLine, &QCheckBox::toggled, this, [this] { FInside->setEnabled(FSingleLine->isChecked()); });
    writeOnChange(FEntry);
    for (TNumberBox* box : {FGap, FFontSize, FPrecision})
        writeOnChange(box);
    for (QCheckBox* box : {FSingleLine, FInside, FArrowOnly, FReverse})
        writeOnChange(box);
    // The starting values were set before the controls were hooked up, so they are written to the
    // options once here.
    writeOptions();
}

void TDimensionPanel::writeOptions() {
    TDimensionOptions& o = core().toolOptions().get<TDimensionOptions>();
    // Zero-based, one less than the number in the entry's text.
    o.paletteIndex = FEntry->currentIndex();
    o.gapMm = mm(*FGap);
    o.fontSize = float(FFontSize->value());
    // Rounded because the box holds a floating point number: a plain cast would turn 1.9999 into
    // 1.
    o.precision = int(std::lround(FPrecision->value()));
    o.singleLine = FSingleLine->isChecked();
    o.textInside = FInside->isChecked();
    o.arrowOnly = FArrowOnly->isChecked();
    o.textReverse = FReverse->isChecked();
}

void TDimensionPanel::translateTexts(TFunctionRef<QString(const QString&)> lookup) {
    QString prefix = lookup(QStringLiteral("LineTypeNumber"));
    if (prefix.isEmpty())
        prefix = QStringLiteral("Line Type #");
    // Renames in place, so the chosen index survives a change of language.
    for (int i = 0; i < FEntry->count(); ++i)
        FEntry->setItemText(i, prefix + QString::number(i + 1));
    QString hotkey = lookup(QStringLiteral("HotkeyHint"));
    if (hotkey.isEmpty())
        hotkey = QStringLiteral("hotkey: ");
    // The key letters are the same in every language; only the words in front of them are looked
    // up.
    const std::pair<QCheckBox*, char> hints[] = {{FSingleLine, 'S'}, {FInside, 'I'}, {FArrowOnly, 'W'}, {FReverse, 'R'}};
    for (const auto& [box, key] : hints)
        box->setToolTip(hotkey + QLatin1Char(key));
}

void TDimensionPanel::showOptions() {
    const TDimensionOptions& o = core().toolOptions().get<TDimensionOptions>();
    // The four values are copied before any box is touched, because o refers to the live options
    // that a write-back would change.
    const std::pair<QCheckBox*, bool> boxes[] = {
        {FSingleLine, o.singleLine}, {FInside, o.textInside}, {FArrowOnly, o.arrowOnly}, {FReverse, o.textReverse}};
    for (const auto& [box, checked] : boxes) {
        // Blocked: a box written back one by one would read its neighbours
        // before they are shown.
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
    // With the signals blocked, the toggled handler from the constructor did not run, so the
    // enabled state is set by hand.
    FInside->setEnabled(FSingleLine->isChecked());
}
