// The tool buttons: one exclusive group, one button per row of the tool
// table. A switch runs the core's part (owed snapshot, emptied lists, mode
// flags, the last used tool) and then shows the tool's page of options.
#include "mainwindow/main_window.h"
#include "mainwindow/mandala_controls.h"
#include "mainwindow/canvas_controller.h"

#include "widgets/pallet_panel.h"
#include "widgets/prompts.h"
#include "tools/backdrop_commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QTreeWidget>
#include <QTabWidget>

#include <memory>

void TfrmTesvano::connectToolButtons() {
    // A button's id in the group is its row in the tool table. A click runs
    // the switch with its button; a check by the keyboard or a command
    // (which is no click) runs it without one. The check that a click
    // causes comes between its press and release and waits for the click.
    auto pressing = std::make_shared<bool>(false);
    connect(FBuilt.toolGroup, &QButtonGroup::idPressed, this, [pressing](int) { *pressing = true; });
    connect(FBuilt.toolGroup, &QButtonGroup::idReleased, this, [pressing](int) { *pressing = false; });
    connect(FBuilt.toolGroup, &QButtonGroup::idToggled, this, [this, pressing](int, bool checked) {
        guarded(FPrompts, [&] {
            if (checked && !*pressing)
                sbToolsClick(nullptr);
        });
    });
    connect(FBuilt.toolGroup, &QButtonGroup::idClicked, this,
            [this](int row) { guarded(FPrompts, [&] { sbToolsClick(FBuilt.toolGroup->button(row)); }); });
}

void TfrmTesvano::sbToolsClick(QAbstractButton* sender) {
    const int row = FBuilt.toolGroup->checkedId();
    if (row < 0)
        return;
    const TToolRow& tool = FCore.tools().rows().at(std::size_t(row));
    const char* sidePage = FLink.toolNames(tool.kind).sidePage;
    // The core first takes the owed wheel snapshot, then empties the clicked
    // points and the snap lists and sets the mode flags.
    FCore.selectTool(tool.kind, sender != nullptr);
    if (FBuilt.chkTangentCircleMode)
        FBuilt.chkTangentCircleMode->setChecked(false);
    FView.FShowDblClickLilneTypeChangeWarning = false;
    if (!sidePage && !FCore.mandala().FIsMandalaMode && FBuilt.tabRight->isVisible())
        FBuilt.tabRight->hide();
    FBackdropCommands->toolChanged(tool.kind == TToolKind::Backdrop);

    FBuilt.tabConTop->setCurrentWidget(FBuilt.tabTop_Home);
    if (const TToolPage* page = toolPage(tool.kind)) {
        FBuilt.tabConTop->setCurrentWidget(page->page);
        if (page->panel)
            page->panel->toolChosen();
    }
    if (tool.kind == TToolKind::Mandala)
        FMandala->enterTool();
    // New dimensions must be seen as they are drawn.
    if (tool.kind == TToolKind::DimensionLine)
        FView.FShowDimensionShapes = true;
    if (sidePage)
        for (int i = 0; i < FBuilt.tabRight->count(); ++i)
            if (FBuilt.tabRight->widget(i)->objectName() == QLatin1String(sidePage))
                FBuilt.tabRight->setCurrentIndex(i);
    FBuilt.tabRight->setVisible(sidePage || FCore.mandala().FIsMandalaMode);
    // The catalog export belongs to the leather page.
    FActions.require("actExportCatalog")->setEnabled(tool.kind == TToolKind::LeatherSimulator);
    updateSelectionActions();
    FCanvasPart->refresh();
}
