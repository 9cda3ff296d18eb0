#pragma once

#include "widgets/tool_panel.h"

// The distance-marking tool's options: the chord distance between marks,
// the length of a mark, a mark at the start too, and whether each mark
// starts the next run.
class TMarkingPanel : public TToolPanel {
public:
    TMarkingPanel(QWidget* parent, TEditorCore& core);
    void writeOptions() override;

private:
    TNumberBox* FDistance;
    TNumberBox* FLength;
    QCheckBox* FFirstPos;
    QCheckBox* FContinuous;
};
