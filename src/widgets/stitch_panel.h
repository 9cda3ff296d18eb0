#pragma once

#include "widgets/tool_panel.h"

class QAction;
class QToolButton;

// The stitch tool's options (TStitchOptions): the blade slant, whether a
// later press overlaps the last hole by one blade, the pitch mode with its
// fixed pitch and number of holes, and the stitch simulation's switches.
// The chosen iron and blade count come from the iron tree, not from here.
class TStitchPanel : public TToolPanel {
public:
    // openToolbox: the window's command that opens the pricking-iron toolbox.
    TStitchPanel(QWidget* parent, TEditorCore& core, QAction* openToolbox);
    void writeOptions() override;
    void showOptions() override;

    QCheckBox* showStitchPattern() const { return FShowStitchPattern; }
    QRadioButton* fixedPitch() const { return FFixedPitch; }
    QRadioButton* autoPitch() const { return FAutoPitch; }
    TNumberBox* pitchBox() const { return FPitch; }

private:
    // A box is enabled exactly while its pitch mode is chosen.
    void enableModeBoxes();

    QCheckBox* FInverted;
    QCheckBox* FReduceOneBlade;
    QRadioButton* FAutoPitch;
    QRadioButton* FFixedPitch;
    TNumberBox* FPitch;
    QRadioButton* FSetNumOfHoles;
    TNumberBox* FNumOfHoles;
    QCheckBox* FShowStitchPattern;
    QCheckBox* FShowOdd;
    QCheckBox* FShowEven;
};
