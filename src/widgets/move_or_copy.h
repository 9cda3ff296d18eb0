#pragma once

#include "core/length_format.h"

#include <QDialog>

class Prompts;
class QCheckBox;
class QLabel;
class QPushButton;
class TNumberBox;
class TVek_Options;

// Asks for an X and a Y distance and whether to copy the selection instead
// of moving it. The distance boxes follow the options' unit; the command
// reads them back in millimetres.
class TfrmMoveOrCopy : public QDialog {
    Q_OBJECT
public:
    // A malformed expression typed into a distance box is shown through prompts.
    explicit TfrmMoveOrCopy(Prompts& prompts, QWidget* parent = nullptr);

    // Hooks the shared expression editor to the distance boxes and converts
    // them when the options' unit changed since the last call.
    void setUnitMode(const TVek_Options& options);
    TUnitMode currentUnitMode() const { return FCurrentUnitMode; }
    // The distances in millimetres.
    double distanceXInMm() const;
    double distanceYInMm() const;
    bool copyInsteadOfMove() const;

    void btnMOC_reset_valuesClick();
    // The box shows its length in both units (an emptied box shows "0" at
    // once, by its empty-entry rule, also under the expression editor).
    void nbDistanceXChangeTracking(TNumberBox* box);
    // Enter evaluates the box's text as an arithmetic expression.
    void nbDistanceXKeyDown(TNumberBox* box);
    void nbDistanceXMouseEnter(TNumberBox* box);

    QLabel* lblDistanceX = nullptr;
    QLabel* lblDistanceY = nullptr;
    TNumberBox* nbDistanceX = nullptr;
    TNumberBox* nbDistanceY = nullptr;
    QLabel* lblDistanceXUnit = nullptr;
    QLabel* lblDistanceYUnit = nullptr;
    QCheckBox* chkCopyInsteadOfMove = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* btnMOC_reset_values = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A new title (another language) widens the dialog to show it whole.
    void changeEvent(QEvent* event) override;

private:
    void fitTitle();

    Prompts& FPrompts;
    const TVek_Options* FOptions = nullptr;
    TUnitMode FCurrentUnitMode = TUnitMode::umMM;
};
