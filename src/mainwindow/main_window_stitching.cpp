// The stitching parts of the window: the pricking-iron toolbox and what it
// leaves to rebuild, the simulation switch that follows the tool, and the
// commands on the holes of the selected lines and the stitch order's commands.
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

void TfrmTesvano::createStitchingCommands(QMenu* tools) {
    FActions.on("actChangeStitchingHoleShape", [this] { actChangeStitchingHoleShapeExecute(); });

    FActions.makeOn("actDeleteStitchingHolesOnSelectedPaths", tr("Delete stitching holes on the selected line(s)"),
                    [this] { actDeleteStitchingHolesOnSelectedPathsExecute(FCore); },
                    QKeySequence(Qt::CTRL | Qt::Key_Delete));
    FActions.makeOn("actCountNumOfStitchingHolesOnSelectedPaths",
                    tr("Count the number of stitching holes on the selected stitching lines"),
                    [this] { actCountNumOfStitchingHolesOnSelectedPathsExecute(FCore); });
    FActions.makeOn("actChangeThreadColor", tr("Change thread color for stitching simulator"),
                    [this] { actChangeThreadColorExecute(FCore); });
    FActions.addEntries(tools, {"", "actDeleteStitchingHolesOnSelectedPaths",
                               "actCountNumOfStitchingHolesOnSelectedPaths", "actChangeThreadColor"});

    // The stitch order's commands on the selected holes (tools/stitch_order.h).
    auto add = [this](const char* name, const QString& text, void (TStitchOrder::*command)()) {
        FActions.makeOn(name, text, [this, command] { std::invoke(command, FCore.stitchOrder()); });
    };
    using O = TStitchOrder;
    add("actSelectNextStitchingHole", tr("Specify the next stitching hole"), &O::actSelectNextStitchingHoleExecute);
    add("actEndsStitchHere", tr("Ends stitch here"), &O::actEndsStitchHereExecute);
    add("actFixStitchingOrder", tr("Auto fix the stitching simulation order"), &O::actFixStitchingOrderExecute);
    add("actToggleAlwaysShowStitchSimulator", tr("Toggle Always Show Stitch Simulator for selected items"),
        &O::actToggleAlwaysShowStitchSimulatorExecute);
}

void TfrmTesvano::showStitchPattern(bool show) {
    FCore.toolOptions().get<TStitchOptions>().FShowStitchPattern = show;
    FStitchPanel->showOptions();
    if (QAction* action = FActions.find("actShowHideStitchingSimulator"))
        action->setChecked(show);
}

void TfrmTesvano::setStitchPatternVisible(bool show) {
    const bool changed = FCore.toolOptions().get<TStitchOptions>().FShowStitchPattern != show;
    if (changed)
        showStitchPattern(show);
    // While the simulation shows the thread, the hole outlines are hidden.
    const TDrawPallet* holes = FCore.style().FPalletList.find(kHolePaletteEntry);
    if (FPalletPanel && holes && holes->FIsVisible == show)
        FPalletPanel->togglePaletteVisibility(kHolePaletteEntry);
    else if (changed)
        FCanvasPart->refresh();
}

void TfrmTesvano::actChangeStitchingHoleShapeExecute() {
    TfrmChangeStitchingHoleType dialog(FPrompts, this);
    dialog.setMultiLang(FServices.FLangID);
    dialog.setUnitMode(FServices.FOptions);
    dialog.setPrickingIronGroups(FStitching.FPrickingIronGroups);
    dialog.fillList();
    if (execDialog(&dialog) == QDialog::Accepted) {
        // The selected holes take the chosen group's iron (else keep their
        // own) and the dialog's slant, as one step.
        const TPrickingIronGroupRef group = dialog.getSelectedGroup();
        changeSelectedHoleShapes(FCore, group ? group->ironRef() : TPrickingIronRef(), dialog.invertBlade());
    }
    // Groups were added, deleted, moved or edited: the tree shows the set
    // again, and holes of edited irons take their new shape. The stitch
    // tool's chosen iron stays, also when its group went.
    if (dialog.isUpdated()) {
        FIrons->fillPrickingIronTree();
        rebuildHoleShapes(FCore);
    }
}
