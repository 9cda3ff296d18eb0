#pragma once

#include "core/function_ref.h"
#include "core/length_format.h"
#include "tools/prompts.h"
#include "widgets/form_translation.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class TNumberBox;

// Asks how a stitched chain laid out straight is to be compensated for the
// leather's stretch: not at all, to an actual length, or by a ratio in
// percent. The length box shows the chain's length in the user's unit and
// answers in millimetres; Enter in either box evaluates its text as
// arithmetic.
class TfrmLengthAdjustDialog : public QDialog {
    Q_OBJECT
public:
    // A malformed expression typed into a box is shown through prompts.
    explicit TfrmLengthAdjustDialog(Prompts& prompts, QWidget* parent = nullptr);

    // Hooks the shared expression editor to the length box and converts it
    // when the unit changed since the last call.
    void setUnitMode(const TLengthFormatSettings& settings);
    TUnitMode currentUnitMode() const { return FCurrentUnitMode; }
    // The length box shows a length given in millimetres.
    void setLengthMm(double lengthMm);
    // Puts the language's texts in (a key without a phrase keeps its text);
    // in inch mode the unit word follows.
    void translate(TFunctionRef<QString(const QString& key)> lookup);
    // What the boxes and buttons hold now, the length in millimetres.
    TLengthCompensation compensation() const;

    // The boxes each follow their own button.
    void rbNoAdjustmentChange();
    // The length box's hint shows it in both units.
    void nbLengthMouseEnter();

    QLabel* lblLA_Title = nullptr;
    QLabel* lblLA_Description = nullptr;
    QRadioButton* rbNoAdjustment = nullptr;
    QRadioButton* rbUseLength = nullptr;
    TNumberBox* nbLength = nullptr;
    QLabel* lblLengthUnit = nullptr;
    QRadioButton* rbUseRatio = nullptr;
    TNumberBox* nbAdjustRate = nullptr;
    QLabel* lblRateUnit = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TLengthFormatSettings FSettings;
    TUnitMode FCurrentUnitMode = TUnitMode::umMM;
    TMmInchDict FMmInch;
};

// Shows the dialog for a request: the unit and the chain's length put in,
// translated by lookup; the answer, or nothing when cancelled.
std::optional<TLengthCompensation> askLengthCompensation(TfrmLengthAdjustDialog& dialog,
                                                         const TLengthCompensationRequest& request,
                                                         TFunctionRef<QString(const QString& key)> lookup);
