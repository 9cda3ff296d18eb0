#pragma once

#include "widgets/tool_panel.h"

// The centre-line tool's options: the length of each line, the number of
// equal parts, and lines at the two picked points too.
class TCentreLinePanel : public TToolPanel {
public:
    TCentreLinePanel(QWidget* parent, TEditorCore& core);
    void writeOptions() override;

private:
    TNumberBox* FLength;
    TNumberBox* FParts;
    QCheckBox* FEdges;
};
