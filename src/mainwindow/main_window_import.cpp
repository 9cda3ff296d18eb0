// Import SVG: the command with the window's selection, view and font.
#include "mainwindow/main_window.h"

#include "tools/import_commands.h"

void TfrmTesvano::actImportSVGExecute() { ::actImportSVGExecute(FCore); }
