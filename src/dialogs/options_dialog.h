#pragma once

#include "model/length_format.h"

#include <QDialog>

class TVek_Options;
class QCheckBox;
class QDoubleSpinBox;
class QRadioButton;

// The options dialog: one page of group boxes. It keeps nothing between two
// showings; the main window fills it from the options before each showing
// and copies it back only when it is confirmed.
class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOptions(QWidget* parent = nullptr);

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
    QDoubleSpinBox* nbOP_AutoPitchPrecision = nullptr;
    QDoubleSpinBox* nbOP_AutoPitchSteps = nullptr;
    QDoubleSpinBox* nbOP_AutoPitchGapAllowance = nullptr;
    QCheckBox* chkUseAutoSave = nullptr;
    QCheckBox* chkIncrementalSelection = nullptr;
    // Shown ticked but neither filled nor read: that option changes only
    // through the options file.
    QCheckBox* chkMentoriWithoutCtrl = nullptr;
    QDoubleSpinBox* nbPrintCalibrationX = nullptr;
    QDoubleSpinBox* nbPrintCalibrationY = nullptr;
    QDoubleSpinBox* nbBoxStitchDistance = nullptr;
    QCheckBox* chkOP_ReverseZoomDirection = nullptr;
    QCheckBox* chkOP_ReverseKeyboardPanDirection = nullptr;
    QRadioButton* rbUnitModeMetrics = nullptr;
    QRadioButton* rbUnitModeImperial = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TUnitMode FShownUnit = TUnitMode::umMM;  // unit of the box-stitch distance as shown
};
