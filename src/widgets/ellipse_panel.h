#pragma once

#include "widgets/tool_panel.h"

// The ellipse tool's options: a fixed width and, once the width is fixed, a
// fixed height; each ticked by a typed value.
class TEllipsePanel : public TToolPanel {
public:
    TEllipsePanel(QWidget* parent, const TToolPanelContext& context);
    void writeOptions() override;

private:
    QCheckBox* FWidthFixed;
    TNumberBox* FWidth;
    QCheckBox* FHeightFixed;
    TNumberBox* FHeight;
};
