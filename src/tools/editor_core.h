#pragma once

#include "core/length_format.h"
#include "io/export_progress.h"
#include "stitching/pitch_walk.h"
#include "tools/editor_change.h"
#include "tools/editor_state.h"
#include "tools/hit_testing.h"
#include "tools/snapping.h"
#include "tools/tool_options.h"
#include "tools/tool_table.h"
#include "tools/window_notice.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class TEditorWindow;
class TMandalaCommands;
class TVek_Options;
class TSelectionCommands;
class TStitchOrder;
class TVek_Path;

// What the window shows or knows that the tools read: written by the window
// as it changes (its measuring tape, its side bar, its start-up), read by the
// tools and commands; the defaults stand where there is no window.
struct TWindowFacts {
    bool measuringTapeShown = false;  // the measuring tape is on the canvas
    bool ironPageShown = false;       // the side bar shows the pricking-iron page
    QString dataFolder;               // where the demo projects are unpacked
    // How long an open, save or export runs before its progress shows.
    std::chrono::milliseconds fileProgressDelay = TProgressGate::kDelay;
    // The repository part the repository window shows selected, as it was
    // when selected or renamed; none while the window is hidden or shows no
    // part. The dot and marking tools place copies of it.
    std::shared_ptr<const TVek_Path> shownTemplate;
};

// The running state that commands and tools change, the one way to change the
// document (change(), tools/editor_change.h) and its history. The main window
// holds one and feeds it the canvas's pointer events; views only read it.
class TEditorCore : private TUndoListener {
public:
    explicit TEditorCore(TEditorWindow& window, TToolTable tools = TToolTable::standard());
    ~TEditorCore();
    TEditorCore(const TEditorCore&) = delete;
    TEditorCore& operator=(const TEditorCore&) = delete;

    TEditorWindow& window() const { return FWindow; }
    // Tells the window (tools/window_notice.h): at once, or, while a change
    // is open, after the outermost change ends and before its repaint, in
    // the order sent.
    void notify(const TWindowNotice& notice);

    // ---- Options --------------------------------------------------------
    // The user's options (io/vek_options.h): the window's options store once
    // it connected it (useOptions), else the core's own defaults. The options
    // dialog and the window's menus write them; the tools read them.
    const TVek_Options& userOptions() const { return *FUserOptions; }
    TVek_Options& userOptions() { return *FUserOptions; }
    void useOptions(TVek_Options& options) { FUserOptions = &options; }
    // How lengths and coordinates are written, in the user's unit.
    const TLengthFormatSettings& lengthFormat() const;
    TUnitMode unitMode() const;
    // How the stitch tool's pitch search runs, from the options.
    TPitchSearch pitchSearch() const;
    // What the window shows or knows that the tools read.
    TWindowFacts& windowFacts() { return FWindowFacts; }
    const TWindowFacts& windowFacts() const { return FWindowFacts; }

    // ---- State ----------------------------------------------------------
    // The document is read here and written through change().
    const TDocumentState& documentState() const { return FDocument; }
    const TShapeList& document() const { return FDocument.PathList; }
    const TIntersectionUpkeep& intersections() const { return FDocument.FIntersections; }
    // The intersection markers' switch, and the pause of intersection
    // finding while a drag is under way: view state, no part of a step.
    void setShowIntersections(bool show) { FDocument.FIntersections.setShowIntersections(show); }
    void setIntersectionsPaused(bool paused) { FDocument.FIntersections.setPaused(paused); }
    // The cache of group frames; computed from the document, written by
    // anyone who reads it.
    TGroupBoundaries& groupBoundaries() { return FDocument.FGroupBoundary; }
    // Which shapes are selected; the selection commands and the commands that
    // select what they make write it, everyone else reads it.
    const TSelection& selection() const { return FSelection; }
    TSelection& selection() { return FSelection; }
    const TShapeIdCounter& ids() const { return FDocument.FIds; }
    // An identifier for a shape made before it is added, when it must have
    // one at once (a change's add gives one to a shape without).
    int newShapeID() { return FDocument.FIds.newShapeID(); }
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
    TMandalaState& mandala() { return FMandala; }
    const TMandalaState& mandala() const { return FMandala; }
    // The features the dispatcher calls: picking and the selection's
    // commands, the mandala mode's commands.
    TSelectionCommands& selectionCommands() { return *FSelectionCommands; }
    const TSelectionCommands& selectionCommands() const { return *FSelectionCommands; }
    TMandalaCommands& mandalaCommands() { return *FMandalaCommands; }
    const TMandalaCommands& mandalaCommands() const { return *FMandalaCommands; }
    // The stitch order's actions and the select-next mode (tools/stitch_order.h).
    TStitchOrder& stitchOrder() { return *FStitchOrder; }
    const TStitchOrder& stitchOrder() const { return *FStitchOrder; }
    // The canvas's view and grid as the window has them now.
    TPointerView view() const;
    // The colour, thickness and dash new shapes are made in.
    TShapeStyle currentStyle() const;

    // ---- Changes --------------------------------------------------------
    // The one way to write the document (tools/editor_change.h).
    TChange change(TChange::Kind kind = TChange::Kind::Command) { return TChange(*this, kind); }

    // ---- Repaints ---------------------------------------------------------
    // One repaint of the canvas and the rulers, or of the rulers only. Asked
    // inside an open change or an action (THeldRefresh) it is held until the
    // outermost of them ends, then done once: a click, a key or a command
    // repaints the canvas once, and no window handler runs inside a change.
    void requestRefresh();
    void requestRulerRefresh();
    // A tool changed its own options in the core: its page (and whatever
    // shows them) follows, held like a repaint.
    void toolOptionsChanged(TToolKind kind);
    // An action under way: the repaints it asks for wait for its end.
    class THeldRefresh {
    public:
        explicit THeldRefresh(TEditorCore& core) : FCore(core) { ++FCore.FRefreshHolds; }
        ~THeldRefresh() {
            --FCore.FRefreshHolds;
            FCore.flushRefresh();
        }
        THeldRefresh(const THeldRefresh&) = delete;
        THeldRefresh& operator=(const THeldRefresh&) = delete;

    private:
        TEditorCore& FCore;
    };
    // The clock of history steps.
    QDateTime now() const;
    // After a new or opened document: it becomes the only history step and
    // counts as unchanged, without change or save time.
    void startHistory();
    // Before a new document: no step at all until startHistory.
    void clearHistory();
    // The document emptied for a new one (model/shape_ids.h clearDocument,
    // the history cleared, what named the old shapes dropped); no step at
    // all until startHistory.
    void newDocument();
    // A document that was read in place of this one: its shapes,
    // intersections and identifier counter; what named the old shapes is
    // dropped. The history is the caller's (startHistory).
    void replaceDocument(TShapeList shapes, const TIntersections& intersections, int lastId);

    // ---- Marks of the document that are no part of a step ------------------
    // The file it was read from or saved to; empty for a new document.
    void setFileName(const QString& fileName) { FDocument.FFilename = fileName; }
    // The changed mark; setting it also makes now the time of the last change.
    void setChanged(bool changed, const QDateTime& now = QDateTime::currentDateTime());
    // The changed mark alone, the times as they are.
    void setChangedFlag(bool changed) { FDocument.PathList.setIsChanged(changed); }
    void setSavedTime(const QDateTime& time) { FDocument.PathList.setLastSavedTime(time); }
    void setMemo(const QString& memo) { FDocument.PathList.setMemo(memo); }
    // The pages the print preview lays out.
    std::vector<TPrintPage>& printPages() { return FDocument.PathList.printPages(); }

    // ---- History --------------------------------------------------------
    bool canUndo() const { return FUndo.FHistory.canUndo(); }
    bool canRedo() const { return FUndo.FHistory.canRedo(); }
    // One step back or forward over shapes and tracing images, on the
    // window's clock. What the pointer holds ends first: a drag, band, edge
    // or handle drag under way stops (its release is swallowed), a dragged
    // image is let go, and for undo the clicks of a half-made shape go. An
    // owed wheel snapshot is taken first. Returns whether a step was made.
    bool undo();
    bool redo();
    // Takes the snapshot the wheel owes, as a step of its own. Returns
    // whether one was taken.
    bool settleOwedSnapshot();

    // ---- Tools ----------------------------------------------------------
    TToolTable& tools() { return FTools; }
    const TToolTable& tools() const { return FTools; }
    TToolKind currentTool() const { return FCurrentTool; }
    bool isToolDown(TToolKind kind) const { return FCurrentTool == kind; }
    TTool* currentToolState() const { return FToolState.get(); }
    // The tools' options, as their panels wrote them (tools/tool_options.h).
    TToolOptions& toolOptions() { return FToolOptions; }
    const TToolOptions& toolOptions() const { return FToolOptions; }
    // The widget-free part of a tool switch (the window adds its tabs and
    // check boxes): an owed wheel snapshot is taken first, the notch mode
    // ends, the clicks of a half-made shape, the tangent snap points and the
    // stitch candidates are dropped, the tool gets a fresh state, the
    // intersection markers and the mode flags follow the tool, the selection
    // is cleared for the tools that ask. byButton: the user clicked the
    // tool's button; it becomes FLastUsedTool unless it is the select tool.
    // Any other switch (keyboard, commands) clears FLastUsedTool.
    void selectTool(TToolKind kind, bool byButton = false);

    // ---- Pointer: the canvas's events, forwarded as they come ------------
    // (tools/pointer_dispatch.cpp). A double click arrives as
    // pboxDblClick instead of its second press; the release after it is
    // swallowed.
    void pboxMouseDown(const TPointerEvent& event);
    void pboxMouseMove(const TPointerEvent& event);
    void pboxMouseUp(const TPointerEvent& event);
    void pboxDblClick();
    // The release lies less than 1 pixel from its press.
    bool isClickWithoutMove(TPointF screen) const;
    // The point a click hands a tool step: the sticky point when one exists,
    // else the unsnapped model point of the canvas point.
    TPointF toolPoint(TPointF screen) const;
    // The canvas point in millimetres, snapped (5 pixels) unless Ctrl is
    // held; unsnapped and rounded to 0.001 mm when nothing is near.
    TPointF screenToRealSnapped(TPointF screen) const;
    // The status line's text for a pointer at this canvas point: scale,
    // position (the sticky point, marked "<Sticky>", when one exists) and
    // the owed wheel steps; updateCursorStatus shows it.
    QString cursorStatusText(TPointF screen) const;
    void updateCursorStatus(TPointF screen);
    // The snap search of this core's document (tools/snapping.h). The last
    // answer is kept with its question: the move, the paint and the tool
    // previews ask the same for one pointer, and the search runs once.
    std::optional<TPointF> findSnapPoint(TPointF screen, float tolerancePx, bool skipSelected,
                                         bool skipHoles) const;
    // The hover handles nearest a model point (tools/hit_testing.h), the
    // selection skipped while dragging; kept like the snap answer, since
    // every paint of the pointer ring asks for them.
    THoverControlPoints hoverControlPoints(TPointF model, bool dragging) const;
    // Empties FDraggingEdges and the tangent snap points.
    void clearDraggingEdges();
    // What a pick of this core's document looks at (tools/hit_testing.h).
    THitScene hitScene() const;
    TSnapScene snapScene() const;

    // Around a wholesale replacement of the document (undo, redo, new, load):
    // drops every identifier, index and half-made shape that named the old
    // shapes, then lets the window drop its own.
    void beforeDocumentReplaced(TDocumentChange change) override;
    void documentReplaced(TDocumentChange change) override;

private:
    // The history's steps change what the window enables.
    void historyChanged() override;
    friend class TChange;
    TChange* FOpenChange = nullptr;  // the outermost change under way
    // The repaints held for the end of the outermost change or action.
    int FRefreshHolds = 0;
    bool FRefreshOwed = false;
    bool FRulerRefreshOwed = false;
    std::vector<TToolKind> FOptionsOwed;
    std::vector<TWindowNotice> FNoticesOwed;
    bool FFlushing = false;
    // Hands a notice to the window.
    void deliver(const TWindowNotice& notice);
    // Does the held repaint once nothing holds it any more.
    void flushRefresh();
    // A change ended without a step since the newest step was taken or put
    // back: the history's newest step no longer holds the document.
    bool FAheadOfHistory = false;
    // The document, intersections and tracing images as a new history step:
    // the end of a change, and the first step of a new document.
    void takeSnapshot();

    // Steps of the dispatcher (pointer_dispatch.cpp).
    void dragStart(const TPointerEvent& event);
    void endShapeDrag(bool releasedInPlace);
    bool selectedShapesMoved() const;
    // False when an Alt click split a Bezier (the release ends there).
    bool leftClick(const TPointerEvent& event, bool moved);
    void releaseTail();
    // Before undo or redo replaces the document.
    void endPointerWork(TDocumentChange change);

    TEditorWindow& FWindow;
    std::unique_ptr<TVek_Options> FOwnOptions;
    TVek_Options* FUserOptions = nullptr;
    TWindowFacts FWindowFacts;
    TDocumentState FDocument;
    TSelection FSelection;
    TUndoState FUndo;
    TDrawingStyle FStyle;
    TLayerState FLayers;
    TPointerToolState FPointer;
    TTracingImageState FTracing;
    TClipboardState FClipboard;
    TMandalaState FMandala;
    std::unique_ptr<TSelectionCommands> FSelectionCommands;
    std::unique_ptr<TMandalaCommands> FMandalaCommands;
    std::unique_ptr<TStitchOrder> FStitchOrder;
    TToolTable FTools;
    TToolKind FCurrentTool = TToolKind::Select;
    std::unique_ptr<TTool> FToolState;
    TToolOptions FToolOptions;
    // Where the selected shapes stood when the drag started (start, end,
    // first outline point), to tell whether the release moved any.
    struct TDragStart {
        std::uint64_t key;
        TPointF start, end, first;
    };
    std::vector<TDragStart> FDragStart;
    struct TSnapMemo {
        TSnapQuestion question;
        std::optional<TPointF> answer;
    };
    mutable std::optional<TSnapMemo> FSnapMemo;
    // Everything the hover search reads, by value or by revision.
    struct THoverQuestion {
        TPointF model;
        bool dragging = false;
        const TShapeList* shapes = nullptr;
        std::uint64_t shapesRevision = 0;
        std::vector<std::pair<int, bool>> layers;  // identifier, visible
        std::uint64_t selectionRevision = 0;       // while dragging
        std::uint64_t hiddenEntries = 0;           // palette entries, one bit each
        TPointF scale, offset;
        bool operator==(const THoverQuestion&) const = default;
    };
    struct THoverMemo {
        THoverQuestion question;
        THoverControlPoints answer;
    };
    mutable std::optional<THoverMemo> FHoverMemo;
};
