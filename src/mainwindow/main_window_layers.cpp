// The layer panel of the side bar, its Layer menu and the project memo box.
#include "mainwindow/main_window.h"
#include "mainwindow/canvas_controller.h"

#include "widgets/layer_panel.h"
#include "widgets/prompts.h"
#include "tools/layer_commands.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

void TfrmTesvano::createLayerPanel() {
    FLayerCommands = std::make_unique<TLayerCommands>(FCore);

    // The panel takes the place of the plain layer list.
    auto* layout = static_cast<QVBoxLayout*>(FBuilt.pnlRight2->layout());
    const int at = layout->indexOf(FBuilt.lbLayers);
    layout->removeWidget(FBuilt.lbLayers);
    delete FBuilt.lbLayers;
    FLayerPanel = new TLayerPanel(*FLayerCommands, FPrompts, FBuilt.pnlRight2);
    layout->insertWidget(at, FLayerPanel, 1);
    FBuilt.lbLayers = FLayerPanel->list();
    FLayerPanel->lastMousePosition = [this] { return FCore.pointer().FLastMousePos; };
    // Through the core: a list filled again during a command repaints with it.
    connect(FLayerPanel, &TLayerPanel::highlightChanged, this, [this] { FCore.requestRefresh(); });
    connect(FLayerPanel, &TLayerPanel::layersChanged, this, [this] {
        updateSelectionActions();
        FCore.requestRefresh();
    });

    QMenu* menu = new QMenu(tr("Layer"), this);
    menu->setObjectName(QStringLiteral("miLayer"));
    menu->addActions(FLayerPanel->layerActions());
    menuBar()->insertMenu(FBuilt.miLanguage->menuAction(), menu);

    FProjectMemo = new TProjectMemo(FBuilt.memoProject, *FLayerCommands, this);
}
