#include "tools/editor_core.h"

#include "model/vek_path.h"
#include "tools/editor_window.h"

#include <algorithm>

TEditorCore::TEditorCore(TEditorWindow& window, TToolTable tools) : FWindow(window), FTools(std::move(tools)) {
    TUndoHooks& hooks = FUndo.FHistory.hooks;
    hooks.beforeReplace = [this](TDocumentChange change) { beforeDocumentReplaced(change); };
    hooks.documentReplaced = [this](TDocumentChange change) { documentReplaced(change); };
    hooks.historyChanged = [this] { FWindow.historyChanged(); };
}

TEditorCore::~TEditorCore() = default;

TShapeStyle TEditorCore::currentStyle() const {
    TShapeStyle style;
    style.color = FStyle.FCurrentColor;
    style.thickness = FStyle.FCurrentThickness;
    style.dash = FStyle.FCurrentDash;
    return style;
}

void TEditorCore::commitChange(std::span<const int> changedShapeIds) {
    TShapeList& doc = FDocument.PathList;
    if (!changedShapeIds.empty()) {
        // Mandala sections share their master's identifier: each place with
        // a changed identifier is renewed. All entries go before any come
        // back, so two changed shapes that meet are entered once.
        std::vector<int> places;
        for (int i = 0; i < doc.count(); ++i)
            if (std::find(changedShapeIds.begin(), changedShapeIds.end(), doc.at(i).ID()) != changedShapeIds.end())
                places.push_back(i);
        for (int i : places)
            FDocument.FIntersections.removeIntersectionsOfPath(doc.keyAt(i));
        for (int i : places)
            FDocument.FIntersections.addIntersectionsOfIndex(doc, i);
    }
    FUndo.FHistory.takeUndoSnapshot(doc, FDocument.FIntersections.intersections(), FWindow.now());
    FWindow.refresh();
}

int TEditorCore::addShape(TVek_Path shape) {
    if (shape.ID() < 0)
        shape.updateId(FDocument.FIds.newShapeID());
    else if (shape.ID() > FDocument.FIds.lastID())
        FDocument.FIds.setLastID(shape.ID());
    const int id = shape.ID();
    const int index = FDocument.PathList.add(std::move(shape), FLayers.FActiveLayer);
    commitChange(std::vector<int>{id});
    return index;
}

void TEditorCore::startHistory() {
    TShapeList& doc = FDocument.PathList;
    FUndo.FHistory.clearUndoStacks();
    FUndo.FHistory.takeUndoSnapshot(doc, FDocument.FIntersections.intersections(), FWindow.now());
    setProjectChanged(doc, false);
    doc.setLastChangeTime(QDateTime());
    doc.setLastSavedTime(QDateTime());
}

void TEditorCore::selectTool(TToolKind kind) {
    if (FUndo.FHistory.flushPendingTransformSnapshot(FDocument.PathList, FDocument.FIntersections.intersections(),
                                                     FWindow.now()))
        FWindow.historyChanged();
    FPointer.Clicked_Points.clear();
    FCurrentTool = kind;
    const TToolRow* row = FTools.find(kind);
    FToolState = row && row->makeState ? row->makeState() : nullptr;
}

void TEditorCore::pointerPressed(const TPointerEvent& event) {
    if (FUndo.FHistory.flushPendingTransformSnapshot(FDocument.PathList, FDocument.FIntersections.intersections(),
                                                     FWindow.now()))
        FWindow.historyChanged();
    FPointer.FFirstMousePos = FPointer.FLastMousePos = event.screen;
    FPointer.FLastShiftState = event.shift;
    if (event.button == TPointerButton::Left)
        FPointer.FIsMouseDown = true;
    if (event.button == TPointerButton::Right || event.button == TPointerButton::Middle) {
        FPointer.FIsScreenDragging = true;
        FWindow.startViewDrag();
    }
    if (FToolState)
        FToolState->pointerPressed(*this, event);
}

void TEditorCore::pointerMoved(const TPointerEvent& event) {
    FPointer.FLastShiftState = event.shift;
    if (FToolState)
        FToolState->pointerMoved(*this, event);
    if (FPointer.FIsScreenDragging)
        FWindow.dragView(event.screen - FPointer.FFirstMousePos);
    FPointer.FLastMousePos = event.screen;
}

void TEditorCore::pointerReleased(const TPointerEvent& event) {
    FPointer.FLastShiftState = event.shift;
    if (FToolState)
        FToolState->pointerReleased(*this, event);
    FPointer.FIsMouseDown = false;
    FPointer.FIsScreenDragging = false;
}

void TEditorCore::beforeDocumentReplaced(TDocumentChange change) {
    if (change == TDocumentChange::Undo)
        FPointer.Clicked_Points.clear();
    FWindow.beforeDocumentReplaced(change);
}

void TEditorCore::documentReplaced(TDocumentChange change) {
    // Identifiers and indices of the old shapes may name other shapes now,
    // or none; so may a half-made shape of the current tool.
    FPointer.FFirstSelection = kNoShape;
    FPointer.FBezierEditInfo = {};
    FPointer.FIsEdgeDragging = false;
    FPointer.FIsShapeDragging = false;
    if (change != TDocumentChange::Redo)
        FPointer.Clicked_Points.clear();
    if (change != TDocumentChange::Redo) {
        const TToolRow* row = FTools.find(FCurrentTool);
        FToolState = row && row->makeState ? row->makeState() : nullptr;
    }
    FDocument.FGroupBoundary.clear();
    const std::vector<int>& layers = FDocument.PathList.Layers();
    if (!FDocument.PathList.hasLayer(FLayers.FActiveLayer) && !layers.empty())
        FLayers.FActiveLayer = layers.front();
    FWindow.documentReplaced(change);
}
