#pragma once

#include "widgets/tool_panel.h"

// The arc tool's options: three points, a fixed radius or a semicircle
// ratio (percent), as one radio group.
class TArcPanel : public TToolPanel {
public:
    TArcPanel(QWidget* parent, TEditorCore& core);
    void writeOptions() override;
    QRadioButton* threePoints() const { return FThreePoints; }

private:
    QRadioButton* FThreePoints;
    QRadioButton* FRadiusMode;
    QRadioButton* FHalfMoonMode;
    TNumberBox* FRadius;
    TNumberBox* FRatio;
};
