// Import SVG: the command with the window's selection, view and font.
#include "mainwindow/main_window.h"

#include "tools/import_commands.h"

#include <QComboBox>

void TfrmTesvano::actImportSVGExecute() {
    TImportCommandHooks hooks;
    hooks.deselectAll = [this] { deselectAllShapes(); };
    hooks.fitView = [this] { actResetViewExecute(); };
    hooks.fontFamily = [this] { return cmbFontNames ? cmbFontNames->currentText() : QString(); };
    ::actImportSVGExecute(FCore, hooks);
}
