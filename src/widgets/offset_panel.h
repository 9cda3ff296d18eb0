#pragma once

#include "widgets/tool_panel.h"

// The offset tool's option: how far the copies lie from their shapes.
class TOffsetPanel : public TToolPanel {
public:
    TOffsetPanel(QWidget* parent, TEditorCore& core);
    void writeOptions() override;
    TNumberBox* distance() const { return FDistance; }

private:
    TNumberBox* FDistance;
};
