#pragma once

#include "widgets/tool_panel.h"

// The arc tool's options: three points, a fixed radius or a semicircle
// ratio (percent), as one radio group.
class TArcPanel : public TToolPanel {
public:
    TArcPanel(QWidget* parent, const TToolPanelContext& context);
    void writeOptions() override;

private:
    QRadioButton* FRadiusMode;
    QRadioButton* FHalfMoonMode;
    TNumberBox* FRadius;
    TNumberBox* FRatio;
};
