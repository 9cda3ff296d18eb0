#pragma once

#include "tools/editor_state.h"
#include "tools/tool_table.h"

#include <memory>
#include <span>
#include <vector>

class TEditorWindow;
class TVek_Path;

// The running state that commands and tools change, and the one way a change
// ends. The main window holds one and feeds it the canvas's pointer events;
// views only read it.
//
// A command that changes shapes ends with commitChange: the intersections of
// the changed shapes are computed again, an undo snapshot is taken (which
// marks the document changed) and a refresh is asked for, in that order.
class TEditorCore {
public:
    explicit TEditorCore(TEditorWindow& window, TToolTable tools = TToolTable::standard());
    ~TEditorCore();
    TEditorCore(const TEditorCore&) = delete;
    TEditorCore& operator=(const TEditorCore&) = delete;

    TEditorWindow& window() const { return FWindow; }

    // ---- State ----------------------------------------------------------
    TDocumentState& documentState() { return FDocument; }
    const TDocumentState& documentState() const { return FDocument; }
    TShapeList& document() { return FDocument.PathList; }
    const TShapeList& document() const { return FDocument.PathList; }
    TIntersectionUpkeep& intersections() { return FDocument.FIntersections; }
    TShapeIdCounter& ids() { return FDocument.FIds; }
    TUndoState& undoState() { return FUndo; }
    TUndoHistory& history() { return FUndo.FHistory; }
    const TUndoHistory& history() const { return FUndo.FHistory; }
    TDrawingStyle& style() { return FStyle; }
    const TDrawingStyle& style() const { return FStyle; }
    TLayerState& layers() { return FLayers; }
    const TLayerState& layers() const { return FLayers; }
    TPointerToolState& pointer() { return FPointer; }
    const TPointerToolState& pointer() const { return FPointer; }
    TTracingImageState& tracing() { return FTracing; }
    const TTracingImageState& tracing() const { return FTracing; }
    TClipboardState& clipboard() { return FClipboard; }
    const TClipboardState& clipboard() const { return FClipboard; }
    // The colour, thickness and dash new shapes are made in.
    TShapeStyle currentStyle() const;

    // ---- Changes --------------------------------------------------------
    // The end of every command that changes the document: the intersections
    // of the shapes with these identifiers removed and added again, one undo
    // snapshot, a refresh.
    void commitChange(std::span<const int> changedShapeIds = {});
    void commitChange(const std::vector<int>& changedShapeIds) {
        commitChange(std::span<const int>(changedShapeIds));
    }
    // A shape a tool made: a new identifier unless it has one, the active
    // layer, then commitChange. Returns its index in the document.
    int addShape(TVek_Path shape);
    // After a new or opened document: it becomes the only history step and
    // counts as unchanged, without change or save time.
    void startHistory();

    // ---- Tools ----------------------------------------------------------
    TToolTable& tools() { return FTools; }
    const TToolTable& tools() const { return FTools; }
    TToolKind currentTool() const { return FCurrentTool; }
    TTool* currentToolState() const { return FToolState.get(); }
    // Makes the tool current: an owed wheel snapshot is taken, the clicks of
    // a half-made shape are dropped and the tool gets a fresh state.
    void selectTool(TToolKind kind);

    // ---- Pointer: the canvas's events, forwarded as they come ------------
    void pointerPressed(const TPointerEvent& event);
    void pointerMoved(const TPointerEvent& event);
    void pointerReleased(const TPointerEvent& event);

    // Around a wholesale replacement of the document (undo, redo, new, load):
    // drops every identifier, index and half-made shape that named the old
    // shapes, then lets the window drop its own.
    void beforeDocumentReplaced(TDocumentChange change);
    void documentReplaced(TDocumentChange change);

private:

    TEditorWindow& FWindow;
    TDocumentState FDocument;
    TUndoState FUndo;
    TDrawingStyle FStyle;
    TLayerState FLayers;
    TPointerToolState FPointer;
    TTracingImageState FTracing;
    TClipboardState FClipboard;
    TToolTable FTools;
    TToolKind FCurrentTool = TToolKind::Select;
    std::unique_ptr<TTool> FToolState;
};
