// The document seen from the window: adding shapes, history steps, undo and
// redo, the clipboard file, and the reset of every state that named shapes
// of a replaced document.
#include "mainwindow/main_window.h"

#include "dialogs/pallet_panel.h"
#include "dialogs/prompts.h"
#include "mainwindow/backdrop_commands.h"
#include "model/vek_path.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json_read.h"
#include "io/clipboard.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

int TfrmTesvano::addShapeToDocument(TVek_Path shape) {
    if (shape.ID() < 0)
        shape.updateId(FDocument.FIds.newShapeID());
    else if (shape.ID() > FDocument.FIds.lastID())
        FDocument.FIds.setLastID(shape.ID());
    TShapeList& doc = FDocument.PathList;
    const int index = doc.add(std::move(shape), FLayers.FActiveLayer);
    FDocument.FIntersections.addIntersectionsOfIndex(doc, index);
    takeUndoSnapshot();
    refreshCanvas();
    return index;
}

void TfrmTesvano::takeUndoSnapshot() {
    if (FHooks.takeUndoSnapshot)
        FHooks.takeUndoSnapshot();
}

void TfrmTesvano::setProjectChanged(bool changed) {
    if (FHooks.setProjectChanged)
        FHooks.setProjectChanged(changed);
}

int TfrmTesvano::countSelectedShapes() const {
    int count = 0;
    for (const TVek_Path& shape : FDocument.PathList)
        count += shape.Selected() ? 1 : 0;
    return count;
}

void TfrmTesvano::deselectAllShapes() {
    TShapeList& doc = FDocument.PathList;
    for (int i = 0; i < doc.count(); ++i)
        if (doc.at(i).Selected())
            doc.edit(i).setSelected(false);
    FTool.FSelectionCount = 0;
}

void TfrmTesvano::createDocument() {
    // The history and the caches belong to the document being replaced.
    FUndo.FHistory.clearUndoStacks();
    FDocument.FGroupBoundary.clear();
    clearDocument(FDocument.PathList, FDocument.FIntersections.intersections(),
                  [this](TDocumentChange change) { documentReplaced(change); });
    FLayers.FActiveLayer = FDocument.PathList.Layers().empty() ? 0 : FDocument.PathList.Layers().front();
}

void TfrmTesvano::beforeDocumentReplaced(TDocumentChange change) {
    FText.FEditingText = kNoShape;
    FStitching.FStitchingCount = 0;
    if (change == TDocumentChange::Undo)
        FTool.Clicked_Points.clear();
}

void TfrmTesvano::documentReplaced(TDocumentChange change) {
    // Identifiers and indices of the old shapes may name other shapes now,
    // or none.
    FTool.FFirstSelection = kNoShape;
    FTool.FLastRightClickMousePosItem = kNoShape;
    FTool.FBezierEditInfo = {};
    FTool.FDraggingEdges.clear();
    FTool.FIsEdgeDragging = false;
    FTool.FIsShapeDragging = false;
    FTool.FIsRangeSelecting = false;
    FClipboard.FIsPasted = false;
    FText.FEditingText = kNoShape;
    FStitching.FLastStitch = kNoShape;
    FStitching.FStitchingCount = 0;
    FStitching.FSelectNextStitchingHoleMode = false;
    if (change != TDocumentChange::Redo)
        FTool.Clicked_Points.clear();
    FDocument.FGroupBoundary.clear();
    const std::vector<int>& layers = FDocument.PathList.Layers();
    if (!FDocument.PathList.hasLayer(FLayers.FActiveLayer) && !layers.empty())
        FLayers.FActiveLayer = layers.front();
    if (FHooks.refreshLayerList)
        FHooks.refreshLayerList();
    updateSelectionActions();
    refreshCanvas();
}

void TfrmTesvano::updateSelectionActions() {
    FTool.FSelectionCount = countSelectedShapes();
    const bool anySelected = FTool.FSelectionCount > 0;
    const bool tracing = backdropToolDown();
    action("actCopyToClipboard")->setEnabled(anySelected);
    action("actCutToClipboard")->setEnabled(anySelected);
    action("actUndo")->setEnabled(FUndo.FHistory.canUndo() || tracing);
    action("actRedo")->setEnabled(FUndo.FHistory.canRedo() || tracing);
}

void TfrmTesvano::actUndoExecute() {
    // With the tracing tool down, undo belongs to the chosen image.
    if (backdropToolDown()) {
        FBackdropCommands->performBackdropUndo();
        return;
    }
    if (FUndo.FHistory.performDocumentUndo(FDocument.PathList, FDocument.FIntersections.intersections()))
        refreshCanvas();
    updateSelectionActions();
}

void TfrmTesvano::actRedoExecute() {
    if (backdropToolDown()) {
        FBackdropCommands->performBackdropRedo();
        return;
    }
    if (FUndo.FHistory.performDocumentRedo(FDocument.PathList, FDocument.FIntersections.intersections()))
        refreshCanvas();
    updateSelectionActions();
}

void TfrmTesvano::actCopyToClipboardExecute() {
    copySelectionToClipboard(FDocument.PathList, FClipboard.FCopyBuffer, FServices.FAppDataPath);
    updateSelectionActions();
}

void TfrmTesvano::actCutToClipboardExecute() {
    const bool removed = cutSelectionToClipboard(FDocument.PathList, FDocument.FIntersections.intersections(),
                                                 FClipboard.FCopyBuffer, FServices.FAppDataPath, FUndo.FHistory);
    if (removed) {
        FTool.FFirstSelection = kNoShape;
        FDocument.FGroupBoundary.clear();
        refreshCanvas();
    }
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
    TShapeStyle style;
    style.color = FStyle.FCurrentColor;
    style.thickness = FStyle.FCurrentThickness;
    style.dash = FStyle.FCurrentDash;
    const auto reportDamaged = [&] {
        FPrompts.showError(translated(QStringLiteral("NotVekCFile"),
                                      QStringLiteral("Not a Tesvano CAD file or the file is corrupted.")) +
                           QLatin1Char('\n') + QDir::toNativeSeparators(path));
    };
    try {
        loadCopyBufferFile(FClipboard.FCopyBuffer, FServices.FAppDataPath, irons, style);
    } catch (const FormatError&) {
        reportDamaged();
        return;
    }
    if (FClipboard.FCopyBuffer.empty()) {
        if (!holdsShapeList(path))
            reportDamaged();
        return;
    }
    TPasteOptions options;
    // The pasted group is centred where the pointer was last over the canvas.
    if (FClipboard.FUseMousePasteMode)
        options.offset = mousePasteOffset(FClipboard.FCopyBuffer, viewTransform().screenToReal(FTool.FLastMousePos));
    options.activeLayer = FLayers.FActiveLayer;
    options.mandala.active = FMandala.FIsMandalaMode;
    options.mandala.center = FMandala.FLastMandalaCenter;
    sbSelect->setChecked(true);
    const std::vector<int> pasted = pasteCopyBuffer(FDocument.PathList, FDocument.FIntersections.intersections(),
                                                    FClipboard.FCopyBuffer, options, FDocument.FIds,
                                                    FUndo.FHistory);
    if (pasted.empty())
        return;
    // The pasted shapes stay where they were put; their intersections are
    // computed now, since no drag follows that would add them.
    for (int id : pasted) {
        const int index = FDocument.PathList.indexOfID(id);
        if (index >= 0)
            FDocument.FIntersections.addIntersectionsOfIndex(FDocument.PathList, index);
    }
    FDocument.FIntersections.setShowIntersections(true);
    ++FClipboard.FPasteCount;
    updateSelectionActions();
    refreshCanvas();
}

void TfrmTesvano::connectDocumentActions() {
    onAction("actUndo", [this] { actUndoExecute(); });
    onAction("actRedo", [this] { actRedoExecute(); });
    onAction("actCopyToClipboard", [this] { actCopyToClipboardExecute(); });
    onAction("actCutToClipboard", [this] { actCutToClipboardExecute(); });
    onAction("actPasteFromClipboard", [this] { actPasteFromClipboardExecute(); });
    connect(toolGroup, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* button, bool checked) {
        guarded(FPrompts, [&] { toolChanged(button, checked); });
    });
}

void TfrmTesvano::toolChanged(QAbstractButton* button, bool checked) {
    const QString name = button->objectName();
    if (name == QLatin1String("sbLeatherSimulator") && FPalletPanel)
        FPalletPanel->togglePaletteVisibility(36);  // the holes' entry, on and off with the tool
    if (!checked)
        return;
    FBackdropCommands->toolChanged(name == QLatin1String("sbBackdrop"));
    FView.FShowDblClickLilneTypeChangeWarning = false;
    if (FUndo.FHistory.flushPendingTransformSnapshot(FDocument.PathList, FDocument.FIntersections.intersections()))
        updateSelectionActions();
    FTool.Clicked_Points.clear();
    // The tool's page of options above the canvas.
    static const std::pair<const char*, const char*> pages[] = {
        {"sbSelect", "tabTop_Home"},         {"sbLine", "tabTop_Line"},
        {"sbRect", "tabTop_Rect"},           {"sbCircle", "tabTop_Ellipse"},
        {"sbArc", "tabTop_Arc"},             {"sbText", "tabTop_Text"},
        {"sbDimensionLine", "tabTop_Dimension"}, {"sbCenterLine", "tabTop_CenterLine"},
        {"sbDistMarkLine", "tabTop_DistMarking"}, {"sbStitch", "tabTop_Pricking"},
        {"sbMentori", "tabTop_Mentori"},     {"sbOffset", "tabTop_Offset"},
        {"sbBackdrop", "tabTop_Backdrop"},   {"sbMandala", "tabTop_Mandara"},
        {"sbLeatherSimulator", "tabTop_Leather"}, {"sbTrimming", "tabTop_Trimming"},
    };
    for (const auto& [tool, page] : pages)
        if (name == QLatin1String(tool))
            if (auto* widget = tabConTop->findChild<QWidget*>(QString::fromLatin1(page)))
                tabConTop->setCurrentWidget(widget);
    updateSelectionActions();
    refreshCanvas();
}
