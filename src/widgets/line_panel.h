#pragma once

#include "widgets/tool_panel.h"

class QCheckBox;
class QRadioButton;

// The line tool's options: the angle mode (none, relative to the lines at
// the start, horizontal or vertical), the relative angle and a fixed length.
// A typed angle or length ticks its option.
class TLinePanel : public TToolPanel {
public:
    TLinePanel(QWidget* parent, TEditorCore& core);
    void writeOptions() override;
    // The fixed length, which Enter also gives the selected lines.
    TNumberBox* length() const { return FLength; }

private:
    QRadioButton* FRelative;
    QRadioButton* FHorizontal;
    TNumberBox* FAngle;
    QCheckBox* FFixedLength;
    TNumberBox* FLength;
};
