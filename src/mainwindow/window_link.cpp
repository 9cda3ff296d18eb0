// The window's answers to the editor core that are not about one concern:
// painting, the status bar, the clock, prompts, history and the pointer.
// The answers of the project, the selection and the keys sit beside the
// window's code for them (main_window_project.cpp, _selection.cpp, _keys.cpp).
#include "mainwindow/window_link.h"

#include "mainwindow/main_window.h"
#include "mainwindow/stitching_controls.h"
#include "mainwindow/canvas_controller.h"
#include "tools/backdrop_commands.h"
#include "tools/stitch_options.h"
#include "widgets/layer_panel.h"
#include "tools/tangent_tool.h"
#include "widgets/tangent_panel.h"
#include "widgets/tool_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>

void TWindowLink::refresh() { FWindow.FCanvasPart->refresh(); }

void TWindowLink::showStatus(const QString& text) {
    FWindow.FStatusBar.lblStatus->setText(text);
    FWindow.FStatusBar.showsCursor = false;
}

void TWindowLink::showCursorStatus(const QString& text) {
    FWindow.FStatusBar.lblStatus->setText(text);
    FWindow.FStatusBar.showsCursor = true;
}

void TWindowLink::setBusyCursor(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QDateTime TWindowLink::now() const { return QDateTime::currentDateTime(); }

Prompts& TWindowLink::prompts() { return FWindow.FPrompts; }

void TWindowLink::historyChanged() { FWindow.updateSelectionActions(); }

void TWindowLink::beforeDocumentReplaced(TDocumentChange) {
    // The edited text may leave with the old document.
    FWindow.endTextEditing();
}

void TWindowLink::documentReplaced(TDocumentChange change) {
    TfrmTesvano& w = FWindow;
    // Undo and redo bring back the tracing images of their step.
    if (w.FBackdropCommands && (change == TDocumentChange::Undo || change == TDocumentChange::Redo))
        w.FBackdropCommands->historyRestored();
    // The core has dropped its own; these name old shapes in the window's.
    w.FText.FEditingText = kNoShape;
    if (w.FSelection)
        w.FSelection->documentReplaced();
    if (w.FLayerPanel)
        w.FLayerPanel->refreshLayerList();
    w.updateSelectionActions();
    // Held by the core until the undo, redo or load is over: one repaint.
    w.FCore.requestRefresh();
}

bool TWindowLink::showsMeasuringTape() const { return FWindow.FView.FShowRuler; }

bool TWindowLink::incrementalSelection() const { return FWindow.FServices.FOptions.FIncrementalSelectionMode; }

bool TWindowLink::mentoriWithoutCtrl() const { return FWindow.FServices.FOptions.FMentoriWithoutCtrl; }

bool TWindowLink::beginTextAtPointer() { FWindow.beginTextEditing(); return true; }

void TWindowLink::showToolOptions() { FWindow.showToolOptions(); }

void TWindowLink::toolOptionsChanged(TToolKind kind) {
    if (const TfrmTesvano::TToolPage* page = FWindow.toolPage(kind); page && page->panel)
        page->panel->showOptions();
    // The simulation's menu entry shows the stitch options' switch too.
    if (kind == TToolKind::Stitch)
        if (QAction* action = FWindow.FActions.find("actShowHideStitchingSimulator"))
            action->setChecked(FWindow.FCore.toolOptions().get<TStitchOptions>().FShowStitchPattern);
    // The tangent tool: its box follows the core's tool (its handler opens
    // or closes the panel), and the panel shows its state.
    if (kind == TToolKind::Tangent) {
        if (QCheckBox* box = FWindow.FBuilt.chkTangentCircleMode;
            box && box->isChecked() != FWindow.FCore.isToolDown(TToolKind::Tangent))
            box->setChecked(FWindow.FCore.isToolDown(TToolKind::Tangent));
        if (auto* tangent = qobject_cast<TTangentPanel*>(FWindow.FBuilt.LayoutTangent))
            tangent->showState();
    }
}

void TWindowLink::setStitchPatternVisible(bool show) { FWindow.FStitchingControls->setStitchPatternVisible(show); }

