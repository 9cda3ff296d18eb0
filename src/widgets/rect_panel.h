#pragma once

#include "widgets/tool_panel.h"

// The rectangle tool's options: a fixed width and height, each ticked by a
// typed value.
class TRectPanel : public TToolPanel {
public:
    TRectPanel(QWidget* parent, TEditorCore& core);
    void writeOptions() override;

private:
    QCheckBox* FWidthFixed;
    TNumberBox* FWidth;
    QCheckBox* FHeightFixed;
    TNumberBox* FHeight;
};
