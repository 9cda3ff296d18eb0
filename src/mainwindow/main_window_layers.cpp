// The layer panel of the side bar, its Layer menu and the project memo box.
#include "mainwindow/main_window.h"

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
    auto* layout = static_cast<QVBoxLayout*>(pnlRight2->layout());
    const int at = layout->indexOf(lbLayers);
    layout->removeWidget(lbLayers);
    delete lbLayers;
    FLayerPanel = new TLayerPanel(*FLayerCommands, FPrompts, pnlRight2);
    layout->insertWidget(at, FLayerPanel, 1);
    lbLayers = FLayerPanel->list();
    FLayerPanel->lastMousePosition = [this] { return FCore.pointer().FLastMousePos; };
    connect(FLayerPanel, &TLayerPanel::highlightChanged, this, [this] { refreshCanvas(); });
    connect(FLayerPanel, &TLayerPanel::layersChanged, this, [this] {
        updateSelectionActions();
        refreshCanvas();
    });

    QMenu* menu = new QMenu(tr("Layer"), this);
    menu->setObjectName(QStringLiteral("miLayer"));
    menu->addActions(FLayerPanel->layerActions());
    menuBar()->insertMenu(miLanguage->menuAction(), menu);

    FProjectMemo = new TProjectMemo(memoProject, *FLayerCommands, this);
}
