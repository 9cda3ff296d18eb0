#pragma once

#include "widgets/tool_panel.h"

// The ellipse tool's options: a fixed width and, once the width is fixed, a
// fixed height; each ticked by a typed value.
class TEllipsePanel : public TToolPanel {
public:
    TEllipsePanel(QWidget* parent, TEditorCore& core);
    void writeOptions() override;
    // The size boxes, which Enter also gives the selected ellipses.
    QCheckBox* widthFixed() const { return FWidthFixed; }
    TNumberBox* width() const { return FWidth; }
    QCheckBox* heightFixed() const { return FHeightFixed; }
    TNumberBox* height() const { return FHeight; }

private:
    QCheckBox* FWidthFixed;
    TNumberBox* FWidth;
    QCheckBox* FHeightFixed;
    TNumberBox* FHeight;
};
