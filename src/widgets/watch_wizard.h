#pragma once

#include "core/length_format.h"
#include "generators/watch_band.h"

#include <QDialog>

class Prompts;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TNumberBox;
class TVek_Options;

// The watch band wizard: the watch's and buckle's measurements and the
// wrist, the strap lengths on Calculate (one memo line each time), Create
// to draw. Create is enabled by Calculate only, and any change of a box
// after it disables Create again, so the strap is always drawn from the
// values it was calculated from. Created once; values and memo lines stay
// between openings.
class TfrmWatchWizard : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWatchWizard(Prompts& prompts, QWidget* parent = nullptr);

    // Hooks the shared expression editor to the five boxes and converts them
    // when the options' unit changed since the last call.
    void setUnitMode(const TVek_Options& options);
    TUnitMode currentUnitMode() const { return FCurrentUnitMode; }

    // The boxes in millimetres.
    TWatchBandInputs inputs() const;
    // What the last Calculate derived, and from which inputs.
    const TWatchBandCalc& calculation() const { return FCalc; }
    const TWatchBandInputs& calculatedInputs() const { return FCalcInputs; }

    // Return in a box: its text evaluated as an expression becomes its value;
    // a malformed one is shown through the prompts and the value stays.
    void nbWatchLength1KeyDown(TNumberBox* box);
    void btnWB_CalcClick();

    QLabel* lblWB_WatchLen = nullptr;
    QLabel* lblWB_LugInnerWidth = nullptr;
    QLabel* lblWB_BuckleInnerWidth = nullptr;
    QLabel* lblWB_BuckleInnerLen = nullptr;
    QLabel* lblWB_WristCircumference = nullptr;
    TNumberBox* nbWatchLength1 = nullptr;
    TNumberBox* nbBandWidthWatch1 = nullptr;
    TNumberBox* nbBandWidthBucke1 = nullptr;
    TNumberBox* nbBackleLen1 = nullptr;
    TNumberBox* nbWristLength1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnWB_Calc = nullptr;
    QPushButton* btnWB_Create = nullptr;
    QPushButton* btnWB_Close = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<TNumberBox*> boxes() const;
    TLengthFormatSettings lengthFormat() const;

    Prompts& FPrompts;
    const TVek_Options* FOptions = nullptr;
    TUnitMode FCurrentUnitMode = TUnitMode::umMM;
    TWatchBandCalc FCalc;
    TWatchBandInputs FCalcInputs;
};
