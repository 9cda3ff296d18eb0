// Tracing images: what the tracing-image commands report shows on the
// tracing tool's panel; the panels' length boxes take the window's unit.
#include "mainwindow/main_window.h"
#include "mainwindow/window_link.h"

#include "tools/backdrop_commands.h"
#include "widgets/backdrop_panel.h"

bool TfrmTesvano::backdropToolDown() const { return FCore.currentTool() == TToolKind::Backdrop; }

TUnitMode TWindowLink::unitMode() const { return FWindow.FServices.FOptions.UnitMode(); }

void TWindowLink::tracingImagesEdited() { FWindow.setProjectChanged(true); }

void TWindowLink::tracingImagesListed() { FWindow.FBackdropPanel->showImages(); }

void TWindowLink::showTracingImageValues(const TBackdropEditorValues& values) {
    FWindow.FBackdropPanel->showValues(values, FWindow.FServices.FOptions.LengthFormatSettings());
}
