// What the tool previews read from the window: the tool tabs and the click
// steps' hooks as the next click gets them, the current style, the length
// format, the rubber band and the text being placed.
#include "mainwindow/main_window.h"

#include "canvas/tool_previews.h"
#include "tools/drawing_tools.h"

TToolPreviewInputs TfrmTesvano::toolPreviewInputs() {
    TToolPreviewInputs in;
    TDrawingSession session = drawingSession(FCore);
    in.options = std::move(session.options);
    in.hooks = std::move(session.hooks);
    in.currentColor = FStyle.FCurrentColor;
    in.currentThickness = FStyle.FCurrentThickness;
    in.currentDash = FStyle.FCurrentDash;
    in.lengthFormat = FServices.FOptions.LengthFormatSettings();
    in.rangeSelecting = FTool.FIsRangeSelecting;
    in.editingText = FText.FNewText ? &*FText.FNewText : FDocument.PathList.findPathByID(FText.FEditingText);
    return in;
}
