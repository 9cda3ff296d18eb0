/*
 * Keeps the running state of the editor and carries out its undo, redo, tool switches and document
 * replacement, while the window is told of each result by notices. Notices and repaints go through
 * a small queue: requests raise flags or add entries, and flushRefresh empties them once no change
 * is open and no action holds the repaint. Undo and redo first settle what the wheel owes, then
 * end pointer work, then let the history swap the document, around which beforeDocumentReplaced
 * and documentReplaced drop whatever named the old shapes. Snap and hover searches run on scenes
 * built from the same state, and their last answers are kept.
 */
#include "tools/editor_core.h"

#include "i18n/messages.h"
#include "io/vek_options.h"
#include "model/vek_path.h"
#include "tools/distance_marks.h"
#include "tools/editor_window.h"
#include "tools/mandala_commands.h"
#include "tools/selection_commands.h"
#include "tools/stitch_order.h"
#include "tools/transform_commands.h"

#include <algorithm>
#include <utility>
#include <variant>
#include <cmath>

// Members are built in the order the class declares them, so the command objects receive this core
// before FTools and FToolState exist; their constructors must not reach for the tools.
TEditorCore::TEditorCore(TEditorWindow& window, TToolTable tools)
    : FWindow(window),
      FOwnOptions(std::make_unique<TVek_Options>()),
      FUserOptions(FOwnOptions.get()),
      FSelectionCommands(std::make_unique<TSelectionCommands>(*this)),
      FMandalaCommands(std::make_unique<TMandalaCommands>(*this)),
      FStitchOrder(std::make_unique<TStitchOrder>(*this)),
      FTools(std::move(tools)) {
    // The history holds the address of a member, which stays valid because the core can be neither
    // copied nor assigned.
    FUndo.FHistory.trackSelection(&FSelection);
    FUndo.FHistory.setListener(this);
    // The state of the tool it starts with, as a switch to it makes.
    if (const TToolRow* row = FTools.find(FCurrentTool); row && row->makeState)
        FToolState = row->makeState();
}

// Defined here, where the command classes are complete types; the header only declares them, and
// unique_ptr needs the full type to delete its object.
TEditorCore::~TEditorCore() = default;

TShapeStyle TEditorCore::currentStyle() const {
    TShapeStyle style;
    style.color = FStyle.FCurrentColor;
    style.thickness = FStyle.FCurrentThickness;
    style.dash = FStyle.FCurrentDash;
    return style;
}

QDateTime TEditorCore::now() const { return FWindow.now(); }

const TLengthFormatSettings& TEditorCore::lengthFormat() const { return FUserOptions->LengthFormatSettings(); }

TUnitMode TEditorCore::unitMode() const { return FUserOptions->UnitMode(); }

// The four values are matched to TPitchSearch by position, so their order here has to follow that
// type.
TPitchSearch TEditorCore::pitchSearch() const {
    const TVek_Options& o = *FUserOptions;
    return {o.FAutoPitchPrecision, o.FAutoPitchSteps, o.FAutoPitchStopGap, o.FForceFitLastPrick};
}

// Only an open change delays a notice. THeldRefresh does not, so during an undo or a tool switch
// the window hears of it before the held repaint.
void TEditorCore::notify(const TWindowNotice& notice) {
    if (FOpenChange)
        FNoticesOwed.push_back(notice);
    else
        deliver(notice);
}

void TEditorCore::deliver(const TWindowNotice& notice) {
    if (!std::holds_alternative<TTracingImageValues>(notice)) {
        FWindow.notify(notice);
        return;
    }
    // The tracing image editor's boxes are filled: their change events do
    // nothing meanwhile.
    bool& filling = FTracing.FBackdropSelectionChanging;
    // The earlier value is kept and put back, instead of plain false, so that a delivery nested in
    // another one does not end the outer one's protection early.
    const bool wasFilling = std::exchange(filling, true);
    try {
        FWindow.notify(notice);
    } catch (...) {
        filling = wasFilling;
        throw;
    }
    filling = wasFilling;
}

// The request is only a flag, so repeated ones merge: three calls inside one held action give a
// single repaint when the action ends.
void TEditorCore::requestRefresh() {
    FRefreshOwed = true;
    flushRefresh();
}

void TEditorCore::requestRulerRefresh() {
    FRulerRefreshOwed = true;
    flushRefresh();
}

// A kind already waiting is not queued again, so a tool that changes several options in one action
// has its page updated once.
void TEditorCore::toolOptionsChanged(TToolKind kind) {
    if (std::find(FOptionsOwed.begin(), FOptionsOwed.end(), kind) == FOptionsOwed.end())
        FOptionsOwed.push_back(kind);
    flushRefresh();
}

// Called after each request and at the end of each hold; it does nothing while a change is open.
// The order is notices first, then option pages, then one repaint, and the loop starts over after
// every delivery because a handler may have queued something more urgent.
void TEditorCore::flushRefresh() {
    // The window's answers may ask for more: the running flush takes it.
    if (FOpenChange || FFlushing)
        return;
    FFlushing = true;
    try {
        for (;;) {
            // Notices wait for the change only; the repaint for the action too.
            if (!FNoticesOwed.empty()) {
                // Taken out of the queue before delivery, so a handler that adds notices cannot
                // disturb it and one that throws does not get the same notice again.
                const TWindowNotice notice = std::move(FNoticesOwed.front());
                FNoticesOwed.erase(FNoticesOwed.begin());
                deliver(notice);
                continue;
            }
            // Tested after the notices and again on each round, so an action's hold keeps back
            // option pages and repaints but no notices.
            if (FRefreshHolds > 0)
                break;
            if (!FOptionsOwed.empty()) {
                const TToolKind kind = FOptionsOwed.front();
                FOptionsOwed.erase(FOptionsOwed.begin());
                FWindow.notify(TToolOptionsChanged{kind});
                continue;
            }
            if (!FRefreshOwed && !FRulerRefreshOwed)
                break;
            const bool whole = FRefreshOwed;
            // Both flags fall before the window is called: a request made during the repaint is
            // then seen as new and gets another round. A handler must therefore not answer every
            // repaint with a further request, or the loop would not end. A whole repaint covers
            // the rulers, so it settles both flags.
            FRefreshOwed = FRulerRefreshOwed = false;
            FWindow.notify(whole ? TWindowEvent::Refresh : TWindowEvent::RefreshRulers);
        }
    } catch (...) {
        // Without this reset every later flush would return at once and the window would get no
        // more repaints. What is still queued waits for the next flush.
        FFlushing = false;
        throw;
    }
    FFlushing = false;
}

// After this the newest history step and the document agree, which is what the cleared flag
// records.
void TEditorCore::takeSnapshot() {
    FUndo.FHistory.takeUndoSnapshot(FDocument.PathList, FDocument.FIntersections.intersections(), now(),
                                    &FTracing.FBackdrops);
    FAheadOfHistory = false;
}

void TEditorCore::startHistory() {
    TShapeList& doc = FDocument.PathList;
    FUndo.FHistory.clearUndoStacks();
    FUndo.FHistory.forgetOwedSnapshot();
    takeSnapshot();
    // Comes after the snapshot, since taking one marks the document changed. The two times are
    // emptied last, so nothing set on the way remains in them.
    setProjectChanged(doc, false);
    doc.setLastChangeTime(QDateTime());
    doc.setLastSavedTime(QDateTime());
}

void TEditorCore::clearHistory() {
    FUndo.FHistory.forgetOwedSnapshot();
    FUndo.FHistory.clearUndoStacks();
}

void TEditorCore::newDocument() {
    clearHistory();
    FDocument.FGroupBoundary.clear();
    // The callback hands the kind of change on to documentReplaced, so an emptied document goes
    // through the same clean-up as a loaded one.
    clearDocument(FDocument.PathList, FDocument.FIntersections.intersections(),
                  [this](TDocumentChange change) { documentReplaced(change); });
}

// Shapes, intersections and counter are all in place before documentReplaced runs, because that
// reads the layers of the new list and tells the window it may look at the result.
void TEditorCore::replaceDocument(TShapeList shapes, const TIntersections& intersections, int lastId) {
    FDocument.PathList = std::move(shapes);
    FDocument.FIntersections.setIntersections(intersections);
    FDocument.FIds.setLastID(lastId);
    documentReplaced(TDocumentChange::Reset);
}

void TEditorCore::setChanged(bool changed, const QDateTime& now) {
    setProjectChanged(FDocument.PathList, changed, now);
}

// Both counters at zero mean the wheel owes nothing. Otherwise the turned or scaled shapes become
// a step of their own: after three notches of rotation, undo first records them as a step and then
// takes that step back.
bool TEditorCore::settleOwedSnapshot() {
    const TUndoHistory& history = FUndo.FHistory;
    if (history.requireSnapshotRotate() == 0 && history.requireSnapshotScale() == 0)
        return false;
    if (!FUndo.FHistory.flushPendingTransformSnapshot(FDocument.PathList, FDocument.FIntersections.intersections(),
                                                      FWindow.now(), &FTracing.FBackdrops))
        return false;
    FAheadOfHistory = false;
    notify(TWindowEvent::HistoryChanged);
    return true;
}

void TEditorCore::endPointerWork(TDocumentChange change) {
    TPointerToolState& p = FPointer;
    // The release of a press made before the step must not act on the
    // replaced shapes.
    if (p.FIsMouseDown)
        p.FDoubleClicked = true;
    // Cleared only after the test above, which needs to know whether a press was still under way.
    p.FIsMouseDown = false;
    p.FIsRangeSelecting = false;
    p.FIsShapeDragging = false;
    FDragStart.clear();
    p.FIsEdgeDragging = false;
    clearDraggingEdges();
    p.FBezierEditInfo = {};
    // Minus one stands for no image being dragged.
    FTracing.FDraggingBackdrop = -1;
    // Redo skips this part, so the clicks collected so far and the tool's state outlive it.
    if (change == TDocumentChange::Undo) {
        p.Clicked_Points.clear();
        // A tool's own drag or held shape ends with its state.
        const TToolRow* row = FTools.find(FCurrentTool);
        FToolState = row && row->makeState ? row->makeState() : nullptr;
    }
}

// The hold spans the whole step, so the repaint comes once, after the document, the selection and
// the tool state fit together again.
bool TEditorCore::undo() {
    const THeldRefresh held(*this);
    settleOwedSnapshot();
    // Asked after settling, because the step just taken may be the very one to undo.
    if (!canUndo())
        return false;
    // Must come before the history replaces the shapes, while the drag data still refers to shapes
    // that exist.
    endPointerWork(TDocumentChange::Undo);
    const bool replaced = FUndo.FHistory.performDocumentUndo(
        FDocument.PathList, FDocument.FIntersections.intersections(), FWindow.now(), &FTracing.FBackdrops);
    if (replaced)
        requestRefresh();
    return replaced;
}

bool TEditorCore::redo() {
    const THeldRefresh held(*this);
    settleOwedSnapshot();
    // Asked after settling, since a newly taken step can change whether anything is left to redo.
    if (!canRedo())
        return false;
    endPointerWork(TDocumentChange::Redo);
    const bool replaced = FUndo.FHistory.performDocumentRedo(
        FDocument.PathList, FDocument.FIntersections.intersections(), FWindow.now(), &FTracing.FBackdrops);
    if (replaced)
        requestRefresh();
    return replaced;
}

// The owed snapshot comes first, so that it records the document before the switch touches
// anything, such as the temporary mark line or the selection.
void TEditorCore::selectTool(TToolKind kind, bool byButton) {
    const THeldRefresh held(*this);
    settleOwedSnapshot();
    FPointer.FIsNotchMode = false;
    removeTempDistMarkLine(*this);
    FPointer.Clicked_Points.clear();
    FPointer.FSnapPoints.clear();
    FCurrentTool = kind;
    const TToolRow* row = FTools.find(kind);
    // A tool without a row in the table counts as one that shows the intersections.
    FDocument.FIntersections.setShowIntersections(!(row && row->hidesIntersections));
    FToolState = row && row->makeState ? row->makeState() : nullptr;
    if (row && row->clearsSelection)
        FSelectionCommands->deselectAllShapes();
    // The mode flags are cleared before chosen() runs, so a flag that a tool sets there survives
    // the switch.
    FPointer.FIsOffsetMode = false;
    FPointer.FIsMentoriMode = false;
    FPointer.FIsStitchTool = false;
    if (FToolState)
        FToolState->chosen(*this);
    notify(TWindowSwitch{TWindowSwitch::Kind::StitchPattern, kind == TToolKind::LeatherSimulator});
    // Clicking the pen-like tools' buttons records them, while clicking the select button leaves
    // the earlier record alone, so it still names the tool used before. A switch by key or command
    // empties it.
    if (!byButton)
        FPointer.FLastUsedTool.reset();
    else if (kind != TToolKind::Select)
        FPointer.FLastUsedTool = kind;
}

TPointerView TEditorCore::view() const { return FWindow.pointerView(); }

// The scene holds pointers into this core and a lambda that captures it. It is meant for one
// question and must not outlive the core.
THitScene TEditorCore::hitScene() const {
    THitScene scene;
    scene.shapes = &FDocument.PathList;
    scene.selection = &FSelection;
    scene.palette = &FStyle.FPalletList;
    scene.view = view();
    scene.activeLayer = FLayers.FActiveLayer;
    scene.snappedScreenToReal = [this](TPointF screen) { return screenToRealSnapped(screen); };
    return scene;
}

TSnapScene TEditorCore::snapScene() const {
    TSnapScene scene;
    scene.shapes = &FDocument.PathList;
    scene.selection = &FSelection;
    scene.intersections = &FDocument.FIntersections.intersections();
    scene.snapPoints = &FPointer.FSnapPoints;
    // Null when the current tool has no state object, so readers of the scene have to allow for
    // that.
    scene.stitchIntersections = FToolState ? FToolState->snapCandidates() : nullptr;
    scene.view = view();
    scene.shapeDragging = FPointer.FIsShapeDragging;
    scene.bezierEditing = FPointer.FBezierEditInfo.IsBezierEditing;
    scene.edgesDragging = !FPointer.FDraggingEdges.empty();
    scene.selectToolDown = isToolDown(TToolKind::Select);
    scene.mandalaMode = FMandala.FIsMandalaMode;
    scene.mandalaCenterChangeMode = FMandala.FIsMandalaCenterChangeMode;
    scene.mandalaCenter = FMandala.FLastMandalaCenter;
    if (FMandala.FIsMandalaMode)
        scene.mandalaGuides = FMandalaCommands->guidePoints();
    return scene;
}

std::optional<TPointF> TEditorCore::findSnapPoint(TPointF screen, float tolerancePx, bool skipSelected,
                                                  bool skipHoles) const {
    const TSnapScene scene = snapScene();
    // The question is made from the scene, so a changed document, view or mode shows up as a
    // different question. An answer of no point is kept as well, which spares a repeated search
    // over empty canvas.
    TSnapQuestion question = snapQuestion(scene, screen, tolerancePx, skipSelected, skipHoles);
    if (FSnapMemo && FSnapMemo->question == question)
        return FSnapMemo->answer;
    // The leading colons choose the free function, which the member of the same name would
    // otherwise hide.
    const std::optional<TPointF> answer = ::findSnapPoint(scene, screen, tolerancePx, skipSelected, skipHoles);
    FSnapMemo = TSnapMemo{std::move(question), answer};
    return answer;
}

// The question must list everything the search depends on. If the search comes to read something
// new, it has to be added to THoverQuestion too, or an old answer would be given for a changed
// scene.
THoverControlPoints TEditorCore::hoverControlPoints(TPointF model, bool dragging) const {
    const THitScene scene = hitScene();
    const TShapeList& doc = FDocument.PathList;
    THoverQuestion question;
    question.model = model;
    question.dragging = dragging;
    question.shapes = &doc;
    question.shapesRevision = doc.revision();
    question.layers.reserve(doc.Layers().size());
    for (int id : doc.Layers())
        question.layers.emplace_back(id, doc.GetlayerVisible(id));
    // The selection matters only while dragging; a fixed zero otherwise lets the kept answer
    // survive a change of selection.
    question.selectionRevision = dragging ? FSelection.revision() : 0;
    static_assert(TPalletList::kCount <= 64, "one bit for each palette entry");
    // Each hidden palette entry sets the bit of its index: with entries 0 and 3 hidden the value
    // is 1 + 8 = 9.
    for (int i = 0; i < TPalletList::kCount; ++i)
        if (!FStyle.FPalletList.at(i).FIsVisible)
            question.hiddenEntries |= std::uint64_t(1) << i;
    question.scale = scene.view.FScale;
    question.offset = scene.view.FOffset;
    if (FHoverMemo && FHoverMemo->question == question)
        return FHoverMemo->answer;
    THoverControlPoints answer = getHoverControlPoints(scene, dragging, model);
    FHoverMemo = THoverMemo{std::move(question), answer};
    return answer;
}

void TEditorCore::clearDraggingEdges() {
    FPointer.FDraggingEdges.clear();
    FPointer.FSnapPoints.clear();
}

QString TEditorCore::cursorStatusText(TPointF screen) const {
    const TPointerView v = view();
    TPointF point = v.screenToReal(screen);
    QString suffix;
    if (FPointer.FStickyExists) {
        point = FPointer.FStickyPoint;
        suffix = QStringLiteral("<") + i18n::text(QStringLiteral("StatusSticky")) + QStringLiteral(">");
    }
    const QString pending = getPendingTransformText(FUndo.FHistory);
    if (!pending.isEmpty())
        suffix += QStringLiteral(";  ") + pending;
    // A copy is changed, so inches appear as decimals in the status line only and the user's own
    // setting stays as it is.
    TLengthFormatSettings format = v.FLengthFormat;
    format.InchDisplayMode = TInchDisplayMode::idmDecimal;
    // The scale is cut to two decimals, not rounded: 1.239 becomes 123.9, then 123, then 1.23.
    // Only the horizontal scale is shown.
    const double scale = std::trunc(double(v.FScale.x) * 100.0) / 100.0;
    return i18n::text(QStringLiteral("StatusScale")) + QStringLiteral(" ") + QString::number(scale, 'g', 15) +
           QStringLiteral(", ") + i18n::text(QStringLiteral("StatusPos")) + QStringLiteral(": (") +
           formatLength(point.x, format, true, true) + QStringLiteral(", ") + formatLength(point.y, format, true, true) +
           QStringLiteral(")") + suffix;
}

void TEditorCore::beforeDocumentReplaced(TDocumentChange change) {
    // A held arc or start mark leaves with the old shapes, and with it the
    // click that chose it (redo keeps the other tools' clicks).
    if (FPointer.FDimensionShape != 0 || FPointer.FTempDistMarkLine != 0)
        FPointer.Clicked_Points.clear();
    // Zeroed after the test above, which uses these two identifiers to decide whether the clicks
    // go.
    FPointer.FDimensionShape = 0;
    FPointer.FTempDistMarkLine = 0;
    // A new or opened drawing starts with nothing selected; undo and redo
    // set the selection themselves.
    if (change == TDocumentChange::Reset)
        FSelection.clear();
    if (change == TDocumentChange::Undo)
        FPointer.Clicked_Points.clear();
    // False says the old document is still in place; documentReplaced sends the same notice with
    // true once the new one is.
    notify(TDocumentReplacement{change, false});
}

void TEditorCore::historyChanged() { notify(TWindowEvent::HistoryChanged); }

// Runs with the new document already in place. It repeats some of the clearing done by
// beforeDocumentReplaced, because replaceDocument calls only this one.
void TEditorCore::documentReplaced(TDocumentChange change) {
    // Identifiers and indices of the old shapes may name other shapes now,
    // or none; so may a half-made shape of the current tool.
    FAheadOfHistory = false;
    FPointer.FFirstSelection = kNoShape;
    FPointer.FBezierEditInfo = {};
    FPointer.FIsEdgeDragging = false;
    FPointer.FDraggingEdges.clear();
    FPointer.FIsShapeDragging = false;
    FDragStart.clear();
    FPointer.FStickyExists = false;
    FPointer.FStickyPoint = {};
    // A load comes here without the announcement above.
    FPointer.FDimensionShape = 0;
    FPointer.FTempDistMarkLine = 0;
    // A new or opened drawing starts with nothing selected; undo and redo
    // set the selection themselves.
    if (change == TDocumentChange::Reset)
        FSelection.clear();
    if (change != TDocumentChange::Redo)
        FPointer.Clicked_Points.clear();
    // Undo and a new document give the tool a fresh state. Redo keeps the present one and lets it
    // adapt in documentRedone, which has to drop whatever it held of the old shapes.
    if (change != TDocumentChange::Redo) {
        const TToolRow* row = FTools.find(FCurrentTool);
        FToolState = row && row->makeState ? row->makeState() : nullptr;
    } else if (FToolState) {
        FToolState->documentRedone(*this);
    }
    FDocument.FGroupBoundary.clear();
    const std::vector<int>& layers = FDocument.PathList.Layers();
    // The active layer may be missing from the new document. With layer 3 active and a list of 1
    // and 2, layer 1 becomes active; with no layers at all the old value stays.
    if (!FDocument.PathList.hasLayer(FLayers.FActiveLayer) && !layers.empty())
        FLayers.FActiveLayer = layers.front();
    FStitchOrder->documentReplaced(change);
    // Sent last, so a window that reads the core in reply finds the tool, the layer and the stitch
    // order already matched to the new document.
    notify(TDocumentReplacement{change, true});
}
