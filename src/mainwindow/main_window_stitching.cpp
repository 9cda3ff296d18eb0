// The stitching parts of the window (stitching_controls.h): the commands, the
// pricking-iron toolbox and the simulation switch.
#include "mainwindow/stitching_controls.h"

#include "mainwindow/main_window.h"
#include "mainwindow/canvas_controller.h"
#include "mainwindow/pricking_iron_tree.h"

#include "tools/hole_actions.h"
#include "tools/stitch_options.h"
#include "tools/stitch_order.h"
#include "widgets/pallet_panel.h"
#include "widgets/pricking_iron_toolbox.h"
#include "widgets/stitch_panel.h"

#include <QAction>
#include <QMenu>

#include <functional>

namespace {

constexpr int kHolePaletteEntry = 36;

}  // namespace

void TStitchingControls::createCommands(QMenu* tools) {
    TWindowActions& actions = FWindow.FActions;
    TEditorCore& core = FWindow.FCore;
    actions.on("actChangeStitchingHoleShape", [this] { changeHoleShapes(); });

    actions.makeOn("actDeleteStitchingHolesOnSelectedPaths",
                   TfrmTesvano::tr("Delete stitching holes on the selected line(s)"),
                   [&core] { actDeleteStitchingHolesOnSelectedPathsExecute(core); },
                   QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actions.makeOn("actCountNumOfStitchingHolesOnSelectedPaths",
                   TfrmTesvano::tr("Count the number of stitching holes on the selected stitching lines"),
                   [&core] { actCountNumOfStitchingHolesOnSelectedPathsExecute(core); });
    actions.makeOn("actChangeThreadColor", TfrmTesvano::tr("Change thread color for stitching simulator"),
                   [&core] { actChangeThreadColorExecute(core); });
    actions.addEntries(tools, {"", "actDeleteStitchingHolesOnSelectedPaths",
                               "actCountNumOfStitchingHolesOnSelectedPaths", "actChangeThreadColor"});

    // The stitch order's commands on the selected holes (tools/stitch_order.h).
    auto add = [&actions, &core](const char* name, const QString& text, void (TStitchOrder::*command)()) {
        actions.makeOn(name, text, [&core, command] { std::invoke(command, core.stitchOrder()); });
    };
    using O = TStitchOrder;
    add("actSelectNextStitchingHole", TfrmTesvano::tr("Specify the next stitching hole"),
        &O::actSelectNextStitchingHoleExecute);
    add("actEndsStitchHere", TfrmTesvano::tr("Ends stitch here"), &O::actEndsStitchHereExecute);
    add("actFixStitchingOrder", TfrmTesvano::tr("Auto fix the stitching simulation order"),
        &O::actFixStitchingOrderExecute);
    add("actToggleAlwaysShowStitchSimulator", TfrmTesvano::tr("Toggle Always Show Stitch Simulator for selected items"),
        &O::actToggleAlwaysShowStitchSimulatorExecute);
}

void TStitchingControls::showStitchPattern(bool show) {
    TfrmTesvano& w = FWindow;
    w.FCore.toolOptions().get<TStitchOptions>().FShowStitchPattern = show;
    w.FStitchPanel->showOptions();
    if (QAction* action = w.FActions.find("actShowHideStitchingSimulator"))
        action->setChecked(show);
}

void TStitchingControls::setStitchPatternVisible(bool show) {
    TfrmTesvano& w = FWindow;
    const bool changed = w.FCore.toolOptions().get<TStitchOptions>().FShowStitchPattern != show;
    if (changed)
        showStitchPattern(show);
    // While the simulation shows the thread, the hole outlines are hidden.
    const TDrawPallet* holes = w.FCore.style().FPalletList.find(kHolePaletteEntry);
    if (w.FPalletPanel && holes && holes->FIsVisible == show)
        w.FPalletPanel->togglePaletteVisibility(kHolePaletteEntry);
    else if (changed)
        w.FCanvasPart->refresh();
}

void TStitchingControls::changeHoleShapes() {
    TfrmTesvano& w = FWindow;
    TfrmChangeStitchingHoleType dialog(w.FPrompts, &w);
    dialog.setMultiLang(w.FServices.FLangID);
    dialog.setUnitMode(w.FServices.FOptions);
    dialog.setPrickingIronGroups(w.FStitching.FPrickingIronGroups);
    dialog.fillList();
    if (w.execDialog(&dialog) == QDialog::Accepted) {
        // The selected holes take the chosen group's iron (else keep their
        // own) and the dialog's slant, as one step.
        const TPrickingIronGroupRef group = dialog.getSelectedGroup();
        changeSelectedHoleShapes(w.FCore, group ? group->ironRef() : TPrickingIronRef(), dialog.invertBlade());
    }
    // Groups were added, deleted, moved or edited: the tree shows the set
    // again, and holes of edited irons take their new shape. The stitch
    // tool's chosen iron stays, also when its group went.
    if (dialog.isUpdated()) {
        w.FIrons->fillPrickingIronTree();
        rebuildHoleShapes(w.FCore);
    }
}
