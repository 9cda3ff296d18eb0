#pragma once

#include "widgets/tool_panel.h"

// The trimming tool's options: notch mode (two clicks cut a V instead of
// trimming), the notch's depth and opening angle. Choosing the tool ends
// notch mode.
class TTrimmingPanel : public TToolPanel {
public:
    TTrimmingPanel(QWidget* parent, TEditorCore& core);
    void writeOptions() override;
    void toolChosen() override;
    TNumberBox* depth() const { return FDepth; }

private:
    QCheckBox* FNotchMode;
    TNumberBox* FDepth;
    TNumberBox* FAngle;
};
