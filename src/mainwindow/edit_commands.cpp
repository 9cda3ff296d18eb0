/*
 * Runs undo, redo, copy, cut and paste on the window's editing core and then brings the
 * selection's actions up to date. Copy, cut and paste share the core's copy buffer and a clipboard
 * file in the data folder. Paste loads the buffer from that file first, so the file decides what
 * is pasted.
 */
#include "mainwindow/edit_commands.h"

#include "mainwindow/canvas_controller.h"
#include "mainwindow/language_menu.h"
#include "mainwindow/main_window.h"
#include "mainwindow/mandala_controls.h"
#include "widgets/canvas_widget.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json_read.h"
#include "io/clipboard.h"
#include "tools/clipboard_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QToolButton>

void TEditCommands::connectActions() {
    TWindowActions& actions = FWindow.FActions;
    actions.on("actUndo", [this] { undo(); });
    actions.on("actRedo", [this] { redo(); });
    actions.on("actCopyToClipboard", [this] { copy(); });
    actions.on("actCutToClipboard", [this] { cut(); });
    actions.on("actPasteFromClipboard", [this] { paste(); });
}

void TEditCommands::undo() {
    // One repaint for the step put back and the states that follow it.
    const TEditorCore::THeldRefresh held(FWindow.FCore);
    FWindow.FCore.undo();
    FWindow.updateSelectionActions();
}

void TEditCommands::redo() {
    // Held until the end of the method, so the update of the actions falls under the same repaint.
    const TEditorCore::THeldRefresh held(FWindow.FCore);
    FWindow.FCore.redo();
    FWindow.updateSelectionActions();
}

void TEditCommands::copy() {
    TEditorCore& core = FWindow.FCore;
    copySelectionToClipboard(core.document(), core.selection(), core.clipboard().FCopyBuffer,
                             FWindow.FServices.FAppDataPath);
    FWindow.updateSelectionActions();
}

void TEditCommands::cut() {
    cutSelectionCommand(FWindow.FCore, FWindow.FServices.FAppDataPath);
    FWindow.updateSelectionActions();
}

namespace {

// Whether the clipboard file holds what a copy writes: an object with a list
// of shapes (which may be empty).
bool holdsShapeList(const QString& path) {
    // A file that cannot be read or parsed and fails with a UserError counts as holding no list. A
    // missing "shapes" entry gives the same answer, since an undefined value is not an array.
    try {
        const QJsonObject root = jsonread::parseObject(readWholeFile(path));
        return root.value(QStringLiteral("shapes")).isArray();
    } catch (const UserError&) {
        return false;
    }
}

}  // namespace

void TEditCommands::paste() {
    TfrmTesvano& w = FWindow;
    TEditorCore& core = w.FCore;
    // Nothing was ever copied with this data folder: nothing to paste.
    const QString path = getCopiedShapesFilePath(w.FServices.FAppDataPath);
    if (!QFileInfo::exists(path))
        return;
    TPrickingIronResolver irons(w.FStitching.FPrickingIronGroups);
    const auto reportDamaged = [&] {
        w.FPrompts.showError(w.FLanguage->text(QStringLiteral("NotVekCFile"),
                                               QStringLiteral("Not a Tesvano CAD file or the file is corrupted.")) +
                             QLatin1Char('\n') + QDir::toNativeSeparators(path));
    };
    // Only a FormatError is reported as damage here; other errors leave the method.
    try {
        loadCopyBufferFile(core.clipboard().FCopyBuffer, w.FServices.FAppDataPath, irons, core.currentStyle());
    } catch (const FormatError&) {
        reportDamaged();
        return;
    }
    // An empty buffer has two meanings. A file with "shapes": [] is a valid copy of nothing and
    // ends the paste silently, while one without such a list is reported as damaged.
    if (core.clipboard().FCopyBuffer.empty()) {
        if (!holdsShapeList(path))
            reportDamaged();
        return;
    }
    TPasteOptions options;
    // The pasted group is centred where the pointer was last over the canvas.
    if (core.clipboard().FUseMousePasteMode)
        options.offset = mousePasteOffset(core.clipboard().FCopyBuffer,
                                          w.FCanvasPart->canvas().view().screenToReal(core.pointer().FLastMousePos));
    options.activeLayer = core.layers().FActiveLayer;
    options.mandala.active = core.mandala().FIsMandalaMode;
    options.mandala.center = core.mandala().FLastMandalaCenter;
    TPasteHooks hooks;
    // Called once offset, layer and mandala state are set, so that it meets them filled in.
    w.FMandala->fillPaste(options, hooks);
    // The select tool is switched on before the paste, and stays on even if nothing is pasted.
    w.FBuilt.sbSelect->setChecked(true);
    if (pasteCommand(core, options, hooks).empty())
        return;
    w.updateSelectionActions();
}
