// What the tool previews read from the window: the core whose current tool
// paints its preview, the current style, the length format, the rubber band
// and the text being placed.
#include "mainwindow/main_window.h"

#include "canvas/tool_previews.h"

TToolPreviewInputs TfrmTesvano::toolPreviewInputs() {
    TToolPreviewInputs in;
    in.core = &FCore;
    in.currentColor = FStyle.FCurrentColor;
    in.currentThickness = FStyle.FCurrentThickness;
    in.currentDash = FStyle.FCurrentDash;
    in.lengthFormat = FServices.FOptions.LengthFormatSettings();
    in.rangeSelecting = FTool.FIsRangeSelecting;
    in.editingText = FText.FNewText ? &*FText.FNewText : FDocument.PathList.findPathByID(FText.FEditingText);
    return in;
}
