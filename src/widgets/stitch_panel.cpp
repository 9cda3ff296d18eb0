/*
 * Builds the controls for the stitch tool's options and copies them to and from the TStitchOptions
 * held by the editor core. The constructor sets starting values, wires the controls and then
 * writes the options once, so that both sides agree from the start. From then on writeOptions
 * carries the controls into the options, and showOptions carries the options back with the
 * controls' signals blocked. A new option needs a line in both, and its control a place among the
 * blockers.
 */
#include "widgets/stitch_panel.h"

#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/stitch_options.h"
#include "widgets/number_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

TStitchPanel::TStitchPanel(QWidget* parent, TEditorCore& editor, QAction* openToolbox)
    : TToolPanel(parent, "tabTop_Pricking", editor) {
    FInverted = addCheck("chkInverted", QStringLiteral("Reverse"));
    FReduceOneBlade = addCheck("chkReduceOneBlade", QStringLiteral("Reduce 1 Blade"));
    FReduceOneBlade->setChecked(true);
    addLabel(QStringLiteral("Auto Pricking Mode:"), "lblAutoPrickingMode");
    FAutoPitch = addRadio("rbAutoPitchAdjust", QStringLiteral("Auto Pitch"));
    FAutoPitch->setChecked(true);
    FFixedPitch = addRadio("rbFixedPitch", QStringLiteral("Fixed Pitch:"));
    FPitch = addLengthBox("nbFixedPitchLen1", 3, 0.5, 1000, 1.0);
    FSetNumOfHoles = addRadio("rbSetNumOfHoles", QStringLiteral("Set # of holes:"));
    FNumOfHoles = addNumberBox("nbNumOfStitchingHoles", 0, 3, 1000, 10);
    FShowStitchPattern = addCheck("chkShowStitchPattern", QStringLiteral("Show Stitches"));
    FShowOdd = addCheck("chkShowOddStitches", QStringLiteral("Odd"));
    FShowEven = addCheck("chkShowEvenStitches", QStringLiteral("Even"));
    FShowOdd->setChecked(true);
    FShowEven->setChecked(true);
    // A null command leaves the panel without the toolbox button.
    if (openToolbox) {
        auto* toolbox = new QToolButton(this);
        toolbox->setObjectName(QStringLiteral("btnOpenPrickingToolbox"));
        toolbox->setDefaultAction(openToolbox);
        add(toolbox);
    }
    finishRow();
    enableModeBoxes();

    // Registered after the starting values are set, so setting them above is not taken for a
    // change; the single writeOptions() below covers them all.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             FInverted, FReduceOneBlade, FAutoPitch, FFixedPitch, FSetNumOfHoles, FShowStitchPattern, FShowOdd,
             FShowEven})
        writeOnChange(b);
    for (TNumberBox* box : {FPitch, FNumOfHoles})
        writeOnChange(box);
    // Auto Pitch needs no connection of its own: choosing it switches off one of these two, and
    // that toggle updates the boxes.
    for (QRadioButton* mode : {FFixedPitch, FSetNumOfHoles})
        connect(mode, &QAbstractButton::toggled, this, &TStitchPanel::enableModeBoxes);
    // Typing a count chooses the mode that uses it.
    auto chooseCount = [this] {
        if (!FSetNumOfHoles->isChecked())
            FSetNumOfHoles->setChecked(true);
    };
    connect(FNumOfHoles, &QLineEdit::textEdited, this, chooseCount);
    connect(FNumOfHoles, &TNumberBox::valueChanged, this, chooseCount);
    writeOptions();
}

void TStitchPanel::enableModeBoxes() {
    FPitch->setEnabled(FFixedPitch->isChecked());
    FNumOfHoles->setEnabled(FSetNumOfHoles->isChecked());
}

void TStitchPanel::writeOptions() {
    TStitchOptions& o = core().toolOptions().get<TStitchOptions>();
    o.FIsInvertedStitchMode = FInverted->isChecked();
    o.reduceOneBlade = FReduceOneBlade->isChecked();
    // Auto is what remains when neither of the other two is checked. The pitch and the hole count
    // are stored in every mode, so the unused one keeps its value.
    o.pitchMode = FFixedPitch->isChecked()      ? TPitchMode::Fixed
                  : FSetNumOfHoles->isChecked() ? TPitchMode::SetNumber
                                                : TPitchMode::Auto;
    o.fixedPitch = mm(*FPitch);
    o.numOfStitchingHoles = int(FNumOfHoles->value());
    o.FShowStitchPattern = FShowStitchPattern->isChecked();
    o.showOddStitches = FShowOdd->isChecked();
    o.showEvenStitches = FShowEven->isChecked();
}

void TStitchPanel::showOptions() {
    const TStitchOptions& o = core().toolOptions().get<TStitchOptions>();
    // o refers to the same options that writeOptions fills. Unblocked, the first setChecked could
    // write the half-loaded controls over values still to be read below, and setting the count
    // could switch the mode through chooseCount.
    const QSignalBlocker blocks[] = {QSignalBlocker(FInverted),      QSignalBlocker(FReduceOneBlade),
                                     QSignalBlocker(FAutoPitch),     QSignalBlocker(FFixedPitch),
                                     QSignalBlocker(FSetNumOfHoles), QSignalBlocker(FPitch),
                                     QSignalBlocker(FNumOfHoles),    QSignalBlocker(FShowStitchPattern),
                                     QSignalBlocker(FShowOdd),       QSignalBlocker(FShowEven)};
    FInverted->setChecked(o.FIsInvertedStitchMode);
    FReduceOneBlade->setChecked(o.reduceOneBlade);
    FAutoPitch->setChecked(o.pitchMode == TPitchMode::Auto);
    FFixedPitch->setChecked(o.pitchMode == TPitchMode::Fixed);
    FSetNumOfHoles->setChecked(o.pitchMode == TPitchMode::SetNumber);
    TLengthFormatSettings units = core().lengthFormat();
    // The pitch is stored in millimetres but must be shown in the unit that the box itself uses.
    units.UnitMode = FPitch->unitMode();
    setNumberBoxValueFromMm(o.fixedPitch, FPitch, units);
    FNumOfHoles->setValue(o.numOfStitchingHoles);
    FShowStitchPattern->setChecked(o.FShowStitchPattern);
    FShowOdd->setChecked(o.showOddStitches);
    FShowEven->setChecked(o.showEvenStitches);
    // The blocked toggles did not reach this, so it is called by hand.
    enableModeBoxes();
}
