// The document seen from the window: adding shapes, history steps, undo and
// redo, the clipboard file, and the reset of every state that named shapes
// of a replaced document.
#include "mainwindow/main_window.h"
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

void TfrmTesvano::actUndoExecute() {
    // One repaint for the step put back and the states that follow it.
    const TEditorCore::THeldRefresh held(FCore);
    FCore.undo();
    updateSelectionActions();
}

void TfrmTesvano::actRedoExecute() {
    const TEditorCore::THeldRefresh held(FCore);
    FCore.redo();
    updateSelectionActions();
}

void TfrmTesvano::actCopyToClipboardExecute() {
    copySelectionToClipboard(FCore.document(), FCore.selection(), FCore.clipboard().FCopyBuffer,
                             FServices.FAppDataPath);
    updateSelectionActions();
}

void TfrmTesvano::actCutToClipboardExecute() {
    cutSelectionCommand(FCore, FServices.FAppDataPath);
    updateSelectionActions();
}

namespace {

// Whether the clipboard file holds what a copy writes: an object with a list
// of shapes (which may be empty).
bool holdsShapeList(const QString& path) {
    try {
        const QJsonObject root = jsonread::parseObject(readWholeFile(path));
        return root.value(QStringLiteral("shapes")).isArray();
    } catch (const UserError&) {
        return false;
    }
}

}  // namespace

void TfrmTesvano::actPasteFromClipboardExecute() {
    // Nothing was ever copied with this data folder: nothing to paste.
    const QString path = getCopiedShapesFilePath(FServices.FAppDataPath);
    if (!QFileInfo::exists(path))
        return;
    TPrickingIronResolver irons(FStitching.FPrickingIronGroups);
    const auto reportDamaged = [&] {
        FPrompts.showError(FLanguage->text(QStringLiteral("NotVekCFile"),
                                           QStringLiteral("Not a Tesvano CAD file or the file is corrupted.")) +
                           QLatin1Char('\n') + QDir::toNativeSeparators(path));
    };
    try {
        loadCopyBufferFile(FCore.clipboard().FCopyBuffer, FServices.FAppDataPath, irons, FCore.currentStyle());
    } catch (const FormatError&) {
        reportDamaged();
        return;
    }
    if (FCore.clipboard().FCopyBuffer.empty()) {
        if (!holdsShapeList(path))
            reportDamaged();
        return;
    }
    TPasteOptions options;
    // The pasted group is centred where the pointer was last over the canvas.
    if (FCore.clipboard().FUseMousePasteMode)
        options.offset = mousePasteOffset(FCore.clipboard().FCopyBuffer,
                                          FCanvasPart->canvas().view().screenToReal(FCore.pointer().FLastMousePos));
    options.activeLayer = FCore.layers().FActiveLayer;
    options.mandala.active = FCore.mandala().FIsMandalaMode;
    options.mandala.center = FCore.mandala().FLastMandalaCenter;
    TPasteHooks hooks;
    fillMandalaPaste(options, hooks);
    FBuilt.sbSelect->setChecked(true);
    if (pasteCommand(FCore, options, hooks).empty())
        return;
    updateSelectionActions();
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
    FActions.on("actUndo", [this] { actUndoExecute(); });
    FActions.on("actRedo", [this] { actRedoExecute(); });
    FActions.on("actCopyToClipboard", [this] { actCopyToClipboardExecute(); });
    FActions.on("actCutToClipboard", [this] { actCutToClipboardExecute(); });
    FActions.on("actPasteFromClipboard", [this] { actPasteFromClipboardExecute(); });
    connectToolButtons();
}
