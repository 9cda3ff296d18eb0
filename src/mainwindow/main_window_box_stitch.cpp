// The box-stitch commands on the window: their actions, the Box Stitch menu
// under Tools and in the canvas's pop-up. The commands are the core's
// (tools/box_stitch.h); the stretch asks for its compensation through the
// prompts, which show the length dialog.
#include "mainwindow/main_window.h"

#include "tools/box_stitch.h"

#include <QAction>
#include <QMenu>

void TfrmTesvano::createBoxStitchCommands(QMenu* tools) {
    FActions.makeOn("actBoxStitch", tr("Project stitching holes on the selected line(s)"), [this] {
        actBoxStitchExecute(FCore, FServices.FOptions.FBoxStitchDistance);
        updateSelectionActions();
    });
    FActions.makeOn("actExtractAsBoxStitchLine", tr("Stretch selected curves to linear shape"), [this] {
        actExtractAsBoxStitchLineExecute(FCore);
        updateSelectionActions();
    });
    auto* menu = new QMenu(tr("Box Stitch"), this);
    menu->setObjectName(QStringLiteral("miBoxStitch"));
    FActions.addEntries(menu, {"actBoxStitch", "actExtractAsBoxStitchLine"});
    tools->addSeparator();
    tools->addMenu(menu);
    FBuilt.miBoxStitch = menu;
}
