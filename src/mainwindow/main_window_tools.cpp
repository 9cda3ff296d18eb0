// The tool buttons: one exclusive group, one button per row of the tool
// table. A switch runs the core's part (owed snapshot, emptied lists, mode
// flags, the last used tool) and then shows the tool's page of options.
#include "mainwindow/main_window.h"

#include "widgets/pallet_panel.h"
#include "widgets/prompts.h"
#include "tools/backdrop_commands.h"

#include <QAbstractButton>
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
    connect(toolGroup, &QButtonGroup::idPressed, this, [pressing](int) { *pressing = true; });
    connect(toolGroup, &QButtonGroup::idReleased, this, [pressing](int) { *pressing = false; });
    connect(toolGroup, &QButtonGroup::idToggled, this, [this, pressing](int row, bool checked) {
        const TToolRow& tool = FCore.tools().rows().at(std::size_t(row));
        guarded(FPrompts, [&] {
            if (tool.kind == TToolKind::LeatherSimulator && FPalletPanel)
                FPalletPanel->togglePaletteVisibility(36);  // the holes' entry, on and off with the tool
            if (checked && !*pressing)
                sbToolsClick(nullptr);
        });
    });
    connect(toolGroup, &QButtonGroup::idClicked, this, [this](int row) {
        guarded(FPrompts, [&] { sbToolsClick(toolGroup->button(row)); });
    });
}

void TfrmTesvano::sbToolsClick(QAbstractButton* sender) {
    const int row = toolGroup->checkedId();
    if (row < 0)
        return;
    const TToolRow& tool = FCore.tools().rows().at(std::size_t(row));
    // The core first takes the owed wheel snapshot, then empties the clicked
    // points and the snap lists and sets the mode flags.
    FCore.selectTool(tool.kind, sender != nullptr);
    if (chkTangentCircleMode)
        chkTangentCircleMode->setChecked(false);
    FView.FShowDblClickLilneTypeChangeWarning = false;
    if (!tool.sidePage && !FCore.mandala().FIsMandalaMode && tabRight->isVisible())
        tabRight->hide();
    FBackdropCommands->toolChanged(tool.kind == TToolKind::Backdrop);

    tabConTop->setCurrentWidget(tabTop_Home);
    if (const TToolPage* page = toolPage(tool.kind)) {
        tabConTop->setCurrentWidget(page->page);
        if (page->panel)
            page->panel->toolChosen();
    }
    if (tool.kind == TToolKind::Mandala)
        enterMandalaTool();
    if (tool.sidePage)
        for (int i = 0; i < tabRight->count(); ++i)
            if (tabRight->widget(i)->objectName() == QLatin1String(tool.sidePage))
                tabRight->setCurrentIndex(i);
    FStitching.FIsStitchTool = FCore.pointer().FIsStitchTool;
    tabRight->setVisible(tool.sidePage || FCore.mandala().FIsMandalaMode);
    updateSelectionActions();
    refreshCanvas();
}
