// The box-stitch commands on the window: their actions, the Box Stitch menu
// under Tools and in the canvas's pop-up. The commands are the core's
// (tools/box_stitch.h); the stretch asks for its compensation through the
// prompts, which show the length dialog.
#include "mainwindow/stitching_controls.h"

#include "mainwindow/main_window.h"

#include "tools/box_stitch.h"

#include <QAction>
#include <QMenu>

void TStitchingControls::createBoxStitchMenu(QMenu* tools) {
    TfrmTesvano& w = FWindow;
    w.FActions.makeOn("actBoxStitch", TfrmTesvano::tr("Project stitching holes on the selected line(s)"), [&w] {
        actBoxStitchExecute(w.FCore, w.FServices.FOptions.FBoxStitchDistance);
        w.updateSelectionActions();
    });
    w.FActions.makeOn("actExtractAsBoxStitchLine", TfrmTesvano::tr("Stretch selected curves to linear shape"), [&w] {
        actExtractAsBoxStitchLineExecute(w.FCore);
        w.updateSelectionActions();
    });
    auto* menu = new QMenu(TfrmTesvano::tr("Box Stitch"), &w);
    menu->setObjectName(QStringLiteral("miBoxStitch"));
    w.FActions.addEntries(menu, {"actBoxStitch", "actExtractAsBoxStitchLine"});
    tools->addSeparator();
    tools->addMenu(menu);
    w.FBuilt.miBoxStitch = menu;
}
