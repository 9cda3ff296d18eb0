#pragma once

#include "widgets/tool_panel.h"

class QComboBox;
class QPushButton;
class QSlider;
class TBackdropCommands;
struct TBackdropEditorValues;
struct TLengthFormatSettings;

// The tracing tool's page: adding and deleting images, the image list, the
// chosen image's place, angle and resolution, and the images' opacity. Its
// controls call the tracing-image commands; what the commands report comes
// back through the window into showImages and showValues. The panel makes
// the tracing tool's state, which drags the images with the commands.
class TBackdropPanel : public TToolPanel {
public:
    TBackdropPanel(QWidget* parent, TEditorCore& core, TBackdropCommands& commands);
    // The images live in the document, not in the tool options.
    void writeOptions() override {}

    // The image list again from the commands, the chosen one current; the
    // delete button works while there are images.
    void showImages();
    // The chosen image's placement, lengths in the unit of settings, or
    // disabled boxes.
    void showValues(const TBackdropEditorValues& values, const TLengthFormatSettings& settings);
    QSlider* opacity() const { return FOpacity; }

private:
    // A box's final change: the four texts into the chosen image.
    void applyBoxes();

    TBackdropCommands& FCommands;
    QComboBox* FImages;
    QPushButton* FDelete;
    TNumberBox* FX;
    TNumberBox* FY;
    TNumberBox* FAngle;
    TNumberBox* FDpi;
    QSlider* FOpacity;
};
