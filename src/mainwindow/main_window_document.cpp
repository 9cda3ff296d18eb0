// The document seen from the window: a new or cleared document, the
// selection's action states, and the wiring of the document's actions (undo,
// redo and the clipboard are edit_commands.cpp).
#include "mainwindow/main_window.h"
#include "mainwindow/edit_commands.h"
#include "mainwindow/language_menu.h"
#include "mainwindow/canvas_controller.h"
#include "widgets/canvas_widget.h"

#include "widgets/layer_panel.h"

#include "widgets/pallet_panel.h"
#include "widgets/prompts.h"
#include "tools/backdrop_commands.h"
#include "model/vek_path.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json_read.h"
#include "io/clipboard.h"
#include "tools/clipboard_commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

void TfrmTesvano::setProjectChanged(bool changed) {
    FCore.setChanged(changed);
}

void TfrmTesvano::createDocument() {
    // The history and the caches belong to the document being replaced.
    FCore.newDocument();
    const auto& layers = FCore.document().Layers();
    FCore.layers().FActiveLayer = layers.empty() ? 0 : layers.front();
}

void TfrmTesvano::updateSelectionActions() {
    // The history reports its first steps while the window is still being built.
    if (FSelection)
        FSelection->updateSelectionActions();
}

void TfrmTesvano::actClearAllExecute() {
    const QString question =
        FLanguage->text(QStringLiteral("OK2RemoveAll"), QStringLiteral("Is it okay to delete all the shapes?"));
    if (FPrompts.ask(Prompts::Kind::Confirmation, question, {Prompts::Answer::Yes, Prompts::Answer::No}) !=
        Prompts::Answer::Yes)
        return;
    // The next press of the mandala tool centres the view on the mandala again.
    FBuilt.sbMandala->setProperty("Tag", 0);
    // The text under edit goes with the shapes.
    endTextEditing();
    {
        // One step, so one undo brings the drawing back; the file name, the
        // tracing images, the palette and the earlier steps stay.
        auto change = FCore.change();
        TShapeList& doc = change.wholeList();  // kept as it was before the running state lets go
        FCore.beforeDocumentReplaced(TDocumentChange::Reset);
        doc.clearAll();
        change.intersections().clear();
        FCore.documentReplaced(TDocumentChange::Reset);
        change.commit();
    }
    FLink.setMemoText(QString());
}

void TfrmTesvano::connectDocumentActions() {
    createSelectionCommands();
    createDragCommands();
    FEditCommands->connectActions();
    connectToolButtons();
}
