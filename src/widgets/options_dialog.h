#pragma once

#include "core/length_format.h"

#include <QDialog>

class TVek_Options;
class QCheckBox;
class Prompts;
class TNumberBox;
class QRadioButton;

// The options dialog: one page of group boxes. It keeps nothing between two
// showings; the main window fills it from the options before each showing
// and copies it back only when it is confirmed.
class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    // A malformed expression typed into a box is shown through prompts.
    explicit TfrmOptions(Prompts& prompts, QWidget* parent = nullptr);

    // Fills every control from the options; the box-stitch distance is shown
    // in the options' unit.
    void fillFrom(const TVek_Options& options);
    // Copies the controls back into the options, the box-stitch distance
    // converted to millimetres from the unit it was shown in. The unit
    // itself is left to the caller (chosenUnit), since changing it converts
    // the main window's boxes.
    void applyTo(TVek_Options& options) const;
    TUnitMode chosenUnit() const;

    // The controls, by their names.
    QRadioButton* rbAutoPitchAuto = nullptr;
    QRadioButton* rbAutoPitchFixed = nullptr;
    QCheckBox* chkForceFitLastPrick = nullptr;
    TNumberBox* nbOP_AutoPitchPrecision = nullptr;
    TNumberBox* nbOP_AutoPitchSteps = nullptr;
    TNumberBox* nbOP_AutoPitchGapAllowance = nullptr;
    QCheckBox* chkUseAutoSave = nullptr;
    QCheckBox* chkIncrementalSelection = nullptr;
    // Shown ticked but neither filled nor read: that option changes only
    // through the options file.
    QCheckBox* chkMentoriWithoutCtrl = nullptr;
    TNumberBox* nbPrintCalibrationX = nullptr;
    TNumberBox* nbPrintCalibrationY = nullptr;
    TNumberBox* nbBoxStitchDistance = nullptr;
    QCheckBox* chkOP_ReverseZoomDirection = nullptr;
    QCheckBox* chkOP_ReverseKeyboardPanDirection = nullptr;
    QRadioButton* rbUnitModeMetrics = nullptr;
    QRadioButton* rbUnitModeImperial = nullptr;

    // Enter in any box of the dialog evaluates its text as an expression
    // ("120/3+5") and takes the result as the value.
    void nbOP_AutoPitchPrecisionKeyDown(TNumberBox* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Prompts& FPrompts;
    TUnitMode FShownUnit = TUnitMode::umMM;  // unit of the box-stitch distance as shown
};
