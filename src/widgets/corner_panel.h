#pragma once

#include "widgets/tool_panel.h"

// The bevel tool's option: the radius of the arc that rounds a corner.
class TCornerPanel : public TToolPanel {
public:
    TCornerPanel(QWidget* parent, TEditorCore& core);
    void writeOptions() override;
    TNumberBox* radius() const { return FRadius; }

private:
    TNumberBox* FRadius;
};
