#pragma once

#include "widgets/tool_panel.h"

// The line tool's options: the angle mode (none, relative to the lines at
// the start, horizontal or vertical), the relative angle and a fixed length.
// A typed angle or length ticks its option.
class TLinePanel : public TToolPanel {
public:
    TLinePanel(QWidget* parent, const TToolPanelContext& context);
    void writeOptions() override;
};
