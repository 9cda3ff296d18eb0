// Tracing images: what the tracing-image commands report shows on the
// tracing tool's panel.
#include "mainwindow/main_window.h"
#include "mainwindow/window_link.h"

#include "tools/backdrop_commands.h"
#include "widgets/backdrop_panel.h"

bool TfrmTesvano::backdropToolDown() const { return FCore.currentTool() == TToolKind::Backdrop; }

void TWindowLink::tracingImagesEdited() { FWindow.setProjectChanged(true); }

void TWindowLink::tracingImagesListed() { FWindow.FBackdropPanel->showImages(); }

void TWindowLink::showTracingImageValues(const TBackdropEditorValues& values) {
    FWindow.FBackdropPanel->showValues(values, FWindow.FServices.FOptions.LengthFormatSettings());
}
