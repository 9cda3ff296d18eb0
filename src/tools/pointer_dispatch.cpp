// The canvas's pointer handlers: they keep the pointer state, start and end
// the drags, and hand a click without movement to the current tool's step.
// Steps of the features the core owns (the selection, the drags, the Bézier
// handles, the mandala) are called directly; the window is asked through
// TEditorWindow.
#include "tools/editor_core.h"

#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "model/vek_path.h"
#include "tools/bezier_handles.h"
#include "tools/edge_drag.h"
#include "io/vek_options.h"
#include "tools/editor_window.h"
#include "tools/hit_testing.h"
#include "tools/mandala_commands.h"
#include "tools/selection_commands.h"
#include "tools/shape_drag.h"
#include "tools/snapping.h"
#include "tools/transform_commands.h"
#include "tools/trim_shapes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

namespace {

// Bits of the modifier mask that arrives in event.shift. They are tested with &, so Shift and Alt
// held together give 3 and both tests succeed.
constexpr std::uint32_t kPointerShift = 1, kPointerAlt = 2, kPointerCtrl = 4;

// A handler that ends by an exception (a tool or feature step threw) leaves
// no drag, band or pressed button behind: the next press starts afresh.
class TPointerRecovery {
public:
    // The number of exceptions in flight at entry is kept so that the destructor can tell a throw
    // inside this handler from one that was already unwinding when the handler began.
    explicit TPointerRecovery(TPointerToolState& pointer)
        : FPointer(pointer), FExceptions(std::uncaught_exceptions()) {}
    ~TPointerRecovery() {
        // Entered with 0 in flight, a throw makes the count 1, which is above 0, so the reset
        // runs. Entered with 1 and left normally, the count is still 1 and the state stays. A drag
        // held by the tool state itself is not touched here.
        if (std::uncaught_exceptions() <= FExceptions)
            return;
        FPointer.FIsMouseDown = false;
        FPointer.FIsRangeSelecting = false;
        FPointer.FIsScreenDragging = false;
        FPointer.FIsShapeDragging = false;
        FPointer.FIsEdgeDragging = false;
        FPointer.FDraggingEdges.clear();
        FPointer.FBezierEditInfo = {};
    }
    TPointerRecovery(const TPointerRecovery&) = delete;
    TPointerRecovery& operator=(const TPointerRecovery&) = delete;

private:
    TPointerToolState& FPointer;
    int FExceptions;
};

float screenDistance(TPointF a, TPointF b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return float(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

bool TEditorCore::isClickWithoutMove(TPointF screen) const {
    return screenDistance(FPointer.FFirstMousePos, screen) < 1.0f;
}

// While a sticky point exists it wins and the screen argument is ignored. The sticky point is the
// one found by the latest pointer move, so a click lands on the point that move found.
TPointF TEditorCore::toolPoint(TPointF screen) const {
    return FPointer.FStickyExists ? FPointer.FStickyPoint : view().screenToReal(screen);
}

// Holding Ctrl switches snapping off. The key is read from FLastShiftState, so handlers must store
// the event's modifiers there before calling this if the current keys are to count.
TPointF TEditorCore::screenToRealSnapped(TPointF screen) const {
    if (!(FPointer.FLastShiftState & kPointerCtrl))
        if (const auto target = findSnapPoint(screen, 5.0f, false, false))
            return *target;
    return view().screenToReal(screen);
}

void TEditorCore::updateCursorStatus(TPointF screen) {
    notify(TWindowText{TWindowText::Kind::CursorStatus, cursorStatusText(screen)});
}

// ---- Press -------------------------------------------------------------------

void TEditorCore::pboxMouseDown(const TPointerEvent& event) {
    const THeldRefresh held(*this);
    settleOwedSnapshot();
    const bool left = event.button == TPointerButton::Left;
    notify(TWindowEvent::PointerPressed);
    if (left)
        FPointer.FIsMouseDown = true;
    // Shapes that already follow the pointer (a drag a command began, no
    // press) keep where their drag began: the release puts them down.
    if (!(left && FPointer.FIsShapeDragging)) {
        FPointer.FFirstMousePos = event.screen;
        FPointer.FCummulativeShiftDistance = {};
    }
    FPointer.FLastMousePos = event.screen;
    // Cleared on every press, because the release uses it to decide whether a tool already made
    // something and the click or context menu must be skipped.
    FPointer.FShapeCreated = false;
    // The handle under the pointer is decided once, at the press. If one is hit, the tool does not
    // get the press, no band opens and dragStart counts as busy until the release has dealt with
    // the handle.
    FPointer.FBezierEditInfo = hitBezierHandle(*this, event.screen);
    FPointer.FLastShiftState = event.shift;
    if (event.button == TPointerButton::Right || event.button == TPointerButton::Middle) {
        FPointer.FIsScreenDragging = true;
        // The view drag is measured from FFirstMousePos, set above. Returning here keeps the tool
        // and the selection band out of right and middle presses.
        notify(TWindowEvent::StartViewDrag);
        return;
    }
    if (left && !FPointer.FBezierEditInfo.IsBezierEditing) {
        // A tool that answers true owns this press, so Ctrl or Alt opens no selection band for it.
        if (FToolState && FToolState->pointerPressed(*this, event))
            return;
        // Setting the band at the press also makes dragStart see a busy pointer, so with Ctrl or
        // Alt held a selected shape under the pointer is not dragged.
        if (event.shift & (kPointerCtrl | kPointerAlt))
            FPointer.FIsRangeSelecting = true;
    }
}

// ---- Move --------------------------------------------------------------------

void TEditorCore::pboxMouseMove(const TPointerEvent& event) {
    const THeldRefresh held(*this);
    const TPointerRecovery recovery(FPointer);
    notify(TWindowEvent::PointerMoving);
    TPointerToolState& p = FPointer;
    bool repaint = false;

    if (FMandala.FIsMandalaCenterChangeMode) {
        FMandala.FLastMandalaCenter = screenToRealSnapped(event.screen);
        repaint = true;
    }
    // A tool's own drag takes the moves first. Otherwise dragStart is tried on each move with the
    // button down until a shape drag begins, and its own busy test makes the repeated calls
    // harmless to a running edge drag, band or handle edit.
    if (FToolState && FToolState->dragging())
        FToolState->pointerMoved(*this, event);
    else if (p.FIsMouseDown && !p.FIsShapeDragging)
        dragStart(event);

    if (p.FIsScreenDragging) {
        // The offset is the whole way from the press point, not the step since the last move. View
        // dragging is tested before shape dragging, so while both flags are set only the view
        // moves.
        notify(TViewMove{TViewMove::Kind::Drag, event.screen - p.FFirstMousePos});
        repaint = true;
    } else if (p.FIsShapeDragging) {
        moveSelectedShapes(*this, event.screen, event.shift);
        repaint = true;
    } else if (const TToolRow* row = FTools.find(FCurrentTool);
               p.FIsMouseDown && ((row && row->dragSelects) || (event.shift & kPointerAlt)) &&
               !p.FBezierEditInfo.IsBezierEditing && !p.FIsEdgeDragging) {
        // No threshold: the first move with the button down opens the band.
        p.FIsRangeSelecting = true;
        repaint = true;
    }
    // Updated after the drag steps above, so during those steps FLastMousePos still holds the
    // position of the previous event.
    p.FLastMousePos = event.screen;
    p.FLastShiftState = event.shift;

    // The search runs after the drag steps, so dragStart above worked with the sticky point of the
    // previous move. A repaint is asked only when the point appears, changes or disappears;
    // resting on the same point costs none.
    const std::optional<TPointF> sticky = findSnapPoint(event.screen, 5.0f, false, false);
    if (sticky) {
        if (!p.FStickyExists || p.FStickyPoint != *sticky) {
            p.FStickyExists = true;
            p.FStickyPoint = *sticky;
            repaint = true;
        }
    } else if (p.FStickyExists) {
        p.FStickyExists = false;
        repaint = true;
    }

    // The tool is told after the sticky point and the last position are up to date, so it can read
    // both from the pointer state. Whether it wants a repaint is asked afterwards, when it has
    // seen the move.
    if (FToolState)
        FToolState->pointerMoving(*this, event);
    const bool toolRepaints = FToolState && FToolState->repaintsOnMove(*this);
    if (repaint || FWindowFacts.measuringTapeShown || p.FIsRangeSelecting || p.FIsEdgeDragging ||
        p.FBezierEditInfo.IsBezierEditing || toolRepaints)
        requestRefresh();
    else
        requestRulerRefresh();
    updateCursorStatus(event.screen);
}

// Decides what a move with the button down begins: an edge drag if a grab handle lies at a sticky
// point, a resize if the handle is an ellipse's corner, or else a drag of the whole selection if a
// selected shape was hit. If none fits it returns with no drag started, and the next move tries
// again.
void TEditorCore::dragStart(const TPointerEvent& event) {
    TPointerToolState& p = FPointer;
    const THitScene scene = hitScene();
    TPathHits hits = findPathsAtScreenPoint(scene, true, event.screen, false, false, false);
    // The second, different search runs only when the first finds nothing, so its hits never
    // compete with those of the first.
    if (hits.shapes.empty())
        hits = findPathsAtScreenPoint(scene, true, event.screen, false, true, false);
    const bool busy =
        p.FIsEdgeDragging || p.FIsShapeDragging || p.FIsRangeSelecting || p.FBezierEditInfo.IsBezierEditing;
    // Tested before the shape hits are used, so at a sticky point a grab handle wins over dragging
    // the shape. A true answer from collectGrabHandlesAt must mean that FDraggingEdges has an
    // entry, as front() is read next.
    if (!busy && p.FStickyExists && collectGrabHandlesAt(*this, event.screen, false)) {
        p.FIsEdgeDragging = true;
        const TEdgeDraggingInfo& first = p.FDraggingEdges.front();
        // For a line, tangent points are collected as seen from the end that stays put: when the
        // start is dragged, EndPt is passed, and the other way round.
        if (const TVek_Path* shape = FDocument.PathList.findPathByKey(first.FVekPath);
            shape && shape->ShapeType() == shape_kind::Line)
            collectCircleTangentSnapPoints(FDocument.PathList,
                                           first.FDraggingStartPt ? shape->EndPt() : shape->StartPt(),
                                           p.FSnapPoints);
        setShowIntersections(true);
        FSelectionCommands->setMentoriMode(false);
        return;
    }
    // The handle search runs only if no shape was hit, and it fills FDraggingEdges, which the
    // ellipse test below reads.
    if (busy || (hits.shapes.empty() && !collectGrabHandlesAt(*this, event.screen, true)))
        return;
    // A selected ellipse's corner resizes it: an edge drag of its corner.
    if (hits.shapes.empty() && std::any_of(p.FDraggingEdges.begin(), p.FDraggingEdges.end(), [&](const auto& c) {
            const TVek_Path* shape = FDocument.PathList.findPathByKey(c.FVekPath);
            return c.FDraggingEndPt && shape && shape->ShapeType() == shape_kind::Ellipse;
        })) {
        p.FIsShapeDragging = false;
        p.FIsEdgeDragging = true;
        setShowIntersections(true);
        FSelectionCommands->setMentoriMode(false);
        return;
    }
    const TShapeList& doc = FDocument.PathList;
    bool selectedHit = false;
    // One selected shape among the hits is enough. A press on shapes that are not selected starts
    // no drag and leaves the move to the band selection.
    for (int i : hits.shapes)
        selectedHit = selectedHit || FSelection.contains(doc.keyAt(i));
    if (!selectedHit && !p.FIsShapeDragging)
        return;
    p.FIsShapeDragging = true;
    setShowIntersections(true);
    FSelectionCommands->setMentoriMode(false);
    // The dragged shapes meet nothing until the release puts them down.
    FDragStart.clear();
    {
        // The records and the removed intersections form a change without an undo step. The step
        // belongs to endShapeDrag, so undo does not stop halfway through a drag.
        auto dragStart = change();
        for (int i = 0; i < doc.count(); ++i)
            if (FSelection.contains(doc.keyAt(i))) {
                const TVek_Path& shape = doc.at(i);
                const TPointF first = shape.Data().count() > 0 ? shape.Data().points().front().point : TPointF();
                FDragStart.push_back({doc.keyAt(i), shape.StartPt(), shape.EndPt(), first});
                dragStart.intersections().removeIntersectionsOfPath(doc.keyAt(i));
            }
        dragStart.commitWithoutStep();
    }
    // A rotation centre that is already specified is kept. Otherwise it is sought on the shapes
    // under the pointer, not on the whole selection being dragged.
    if (!p.FIsRotationCenterSpecified) {
        std::vector<std::uint64_t> keys;
        for (int i : hits.shapes)
            keys.push_back(doc.keyAt(i));
        snapRotationCenterToKeyPoint(*this, keys);
    }
}

// ---- Release -----------------------------------------------------------------

void TEditorCore::pboxMouseUp(const TPointerEvent& event) {
    const THeldRefresh held(*this);
    TPointerToolState& p = FPointer;
    const TPointerRecovery recovery(p);
    // pboxDblClick has already done the work of a double click, so the release that follows it
    // just clears the flag. Without this the release would run as another click and could change
    // the selection again.
    if (p.FDoubleClicked) {
        p.FDoubleClicked = false;
        return;
    }
    const TPointF at = event.screen;
    // This threshold differs from the exact test for a drag in place. A shape drag released half a
    // pixel from its press point has moved false but dragInPlace false too, so it ends as a real
    // drag and is committed.
    const bool moved = !isClickWithoutMove(at);
    const bool left = event.button == TPointerButton::Left;
    // A drag released exactly at its press point counts as a click; its
    // shapes still get back what the drag start took from them.
    const bool dragInPlace = p.FIsShapeDragging && at == p.FFirstMousePos;
    // A centre that was not set by hand lasts for one drag: it is dropped at the release, and the
    // next drag looks for a new one.
    if (p.FIsRotationCenterSpecified && !p.FIsSnapPointManuallySet)
        p.FIsRotationCenterSpecified = false;
    // The left click that places the mandala centre ends the mode and returns early, so it neither
    // reaches the tool nor changes the selection.
    if (FMandala.FIsMandalaCenterChangeMode && left) {
        FMandala.FIsMandalaCenterChangeMode = false;
        p.FIsMouseDown = false;
        requestRefresh();
        return;
    }
    if (FToolState && FToolState->dragging()) {
        // The last argument compares the press point with the last recorded move, not with this
        // release. The handler then goes on, so the steps below still run after a tool drag.
        FToolState->pointerReleased(*this, event, !isSamePoint(p.FFirstMousePos, p.FLastMousePos));
    } else if (p.FIsShapeDragging && !p.FIsScreenDragging) {
        // A drag that moved is finished here. One released in place goes on below as a click, with
        // FIsMouseDown already cleared by endShapeDrag.
        endShapeDrag(dragInPlace);
        if (!dragInPlace)
            return;
    }

    // Read before the flag is cleared, because the Bézier branch below acts only on a release
    // whose press was still open.
    const bool wasDown = p.FIsMouseDown;
    p.FIsMouseDown = false;
    p.FLastShiftState = event.shift;
    p.FIsScreenDragging = false;

    // A middle click without movement deletes the selection; with movement it was a view drag and
    // deletes nothing.
    if (event.button == TPointerButton::Middle && !moved) {
        FSelectionCommands->deleteSelectedShapes();
        requestRefresh();
        return;
    }
    if (left && FToolState && FToolState->leftReleased(*this, event)) {
        p.FIsRangeSelecting = false;
        releaseTail();
        return;
    }
    if (!(event.shift & kPointerAlt)) {
        if (left && FToolState) {
            // Only the first point of a figure snaps here. With Clicked_Points empty and a sticky
            // point present that point is used; once a point has been clicked, the plain pointer
            // position is passed.
            const TPointF point = p.Clicked_Points.isEmpty() && p.FStickyExists ? p.FStickyPoint
                                                                                 : view().screenToReal(at);
            const TToolClick click{point, at, event.shift, false};
            // No value means the tool has no step for this release, and FShapeCreated keeps what
            // it had. A value replaces it, and true keeps the click and context menu branches
            // below from running.
            if (const std::optional<bool> made = FToolState->releaseStep(*this, click)) {
                p.FShapeCreated = *made;
                requestRefresh();
            }
        }
    }

    if (p.FIsEdgeDragging && moved) {
        // The collected edges must last until finishEdgeDragging has run; clearing them first
        // would leave it nothing to finish.
        finishEdgeDragging(*this);
        p.FIsEdgeDragging = false;
        clearDraggingEdges();
        requestRefresh();
        FSelectionCommands->showAngleBetweenLines();
        releaseTail();
        return;
    }
    if (p.FBezierEditInfo.IsBezierEditing && wasDown) {
        if (moved) {
            // Moving the handle and, with Shift, mirroring its neighbour share one change, so a
            // single undo takes back both. The flag is cleared in the pointer state and in the
            // local copy before the geometry is touched.
            auto handleChange = change();
            TBezierEditingInfo handle = p.FBezierEditInfo;
            p.FBezierEditInfo.IsBezierEditing = false;
            handle.IsBezierEditing = false;
            applyBezierControlPoint(*this, handle, screenToRealSnapped(p.FLastMousePos));
            if (event.shift & kPointerShift)
                mirrorNeighbourControlPoint(*this, handle);
            p.FBezierEditInfo = {};
            handleChange.commit();
        }
        releaseTail();
        return;
    }
    // Such a tool gets its click even when the pointer moved between press and release, which the
    // ordinary click path would refuse. An open selection band takes precedence.
    if (FToolState && FToolState->takesEveryRelease() && !p.FIsRangeSelecting && left) {
        FToolState->click(*this, TToolClick{toolPoint(at), at, event.shift, false});
        requestRefresh();
    } else if (p.FIsRangeSelecting && moved) {
        // The band spans from the press point to the release. A band that did not move falls
        // through to the click below, which is how Ctrl+click still reaches leftClick.
        p.FIsRangeSelecting = false;
        FSelectionCommands->selectShapesInRange(p.FFirstMousePos, at, event.shift);
        FSelectionCommands->ungroupOrSelectGroups(false);
        FSelectionCommands->updateSelectionActions();
    } else if (left && !p.FShapeCreated) {
        // False means the click is fully dealt with, and the common ending in releaseTail is
        // skipped.
        if (!leftClick(event, moved))
            return;
    } else if (event.button == TPointerButton::Right && !p.FShapeCreated && !moved) {
        notify(TContextMenuAt{at});
    }
    releaseTail();
}

// Compares the document with the records made in dragStart, point by point and exactly, so even a
// tiny shift by snapping counts as movement.
bool TEditorCore::selectedShapesMoved() const {
    const TShapeList& doc = FDocument.PathList;
    for (const TDragStart& was : FDragStart) {
        // Shapes are looked up by key because their indices may have changed since the drag began.
        // One that is gone counts as a change, so the step is kept.
        const int i = doc.indexOfKey(was.key);
        if (i < 0)
            return true;
        const TVek_Path& shape = doc.at(i);
        const TPointF first = shape.Data().count() > 0 ? shape.Data().points().front().point : TPointF();
        if (shape.StartPt() != was.start || shape.EndPt() != was.end || first != was.first)
            return true;
    }
    return false;
}

// Puts the dragged shapes down in one change: tangent snapping first, then intersections, then
// mandala copies, then group and selection boundaries. Each stage builds on the geometry left by
// the one before.
void TEditorCore::endShapeDrag(bool releasedInPlace) {
    TPointerToolState& p = FPointer;
    p.FIsShapeDragging = false;
    auto dragChange = change();
    const TShapeList& doc = dragChange.document();
    TIntersectionUpkeep& intersections = dragChange.intersections();
    const bool skipIntersections = FMandala.FIsMandalaMode && FMandala.FSkipMandalaIntersections;
    std::set<int> mandalaSets;
    std::vector<std::uint64_t> changed;
    for (int i = 0; i < doc.count(); ++i) {
        const std::uint64_t key = doc.keyAt(i);
        if (FSelection.contains(key)) {
            // Tangent snapping is tried for a lone selected ellipse and must come before the
            // intersections are computed, or they would belong to the place before the snap. An
            // offset of (0.2,0) moves a centre at (10,10) to (10.2,10), with width and height
            // unchanged.
            if (p.FSelectionCount == 1 && doc.at(i).ShapeType() == shape_kind::Ellipse)
                if (const TCircleTangentSnap snap = snapCircleTangentToLines(doc, FSelection, doc.at(i), view());
                    snap.snapped && !isSamePoint(snap.modelOffset, TPointF())) {
                    TVek_Path& circle = dragChange.edit(i);
                    circle.drawEllipsePath(circle.Center() + snap.modelOffset, circle.Width(), circle.Height());
                }
            // The intersections removed at the drag start come back, also
            // for a drag that ended where it began.
            if (!skipIntersections) {
                // Removing before adding replaces whatever is recorded for this shape instead of
                // adding to it.
                intersections.removeIntersectionsOfPath(key);
                intersections.addIntersectionsOfIndex(doc, i);
            }
            FSelectionCommands->showShapeInfo(i);
        }
    }
    // The copies of each set follow the shape the drag moved (the set's
    // first selected shape); in mandala mode every other set is laid again
    // from its first shape.
    for (int i : selectedShapesOnePerSet(doc, FSelection))
        if (doc.at(i).MandalaID() > 0 && mandalaSets.insert(doc.at(i).MandalaID()).second)
            changed.push_back(doc.keyAt(i));
    // The set of identifiers lets each mandala set in once. If set 3 has shapes at indices 2, 5
    // and 8 and was not taken above, only the key at 2 is added.
    for (int i = 0; i < doc.count() && FMandala.FIsMandalaMode; ++i)
        if (doc.at(i).MandalaID() > 0 && mandalaSets.insert(doc.at(i).MandalaID()).second)
            changed.push_back(doc.keyAt(i));
    // Keys are collected first and the copies laid afterwards, so the loops above do not walk a
    // list while it is being changed.
    for (std::uint64_t key : changed)
        FMandalaCommands->updateMandalaCopies(key, true);
    FSelectionCommands->showAngleBetweenLines();
    FDocument.FGroupBoundary.invalidateSelectedGroupBoundaries(doc, FSelection);
    FSelectionCommands->updateSelectionBoundary();
    requestRefresh();
    // Needed here because pboxMouseUp returns straight after a real drag, before its own line that
    // clears the button.
    p.FIsMouseDown = false;
    // A drag released at its press point moved nothing unless snapping did;
    // either way the intersections it took away are back.
    if (!releasedInPlace || selectedShapesMoved())
        dragChange.commit();
    else
        dragChange.commitWithoutStep();
    // Cleared last, since selectedShapesMoved has just compared against these records.
    FDragStart.clear();
}

// Handles a left release that made no shape so far. The order matters: split a Bézier, clear the
// selection, refuse a moved pointer, offer the click to the tool, and pick shapes if the tool made
// nothing. Returns false only after a split, which ends the release.
bool TEditorCore::leftClick(const TPointerEvent& event, bool moved) {
    TPointerToolState& p = FPointer;
    const TPointF at = event.screen;
    // Alt+click on a selected Bezier splits it there; the release ends.
    if ((event.shift & kPointerAlt) && splitSelectedBezierAt(*this, at)) {
        p.FIsRangeSelecting = false;
        return false;
    }
    // This comes before the test for movement, so a press and release apart also clears the
    // selection. Shift, Ctrl, the incremental option or the tool can each prevent it.
    if (!(event.shift & (kPointerShift | kPointerCtrl)) && !FUserOptions->FIncrementalSelectionMode &&
        !(FToolState && FToolState->keepsSelectionOnClick(*this)))
        FSelectionCommands->deselectAllShapes();
    if (moved) {
        // A drawing tool's press and release apart make nothing.
        notify(TWindowText{TWindowText::Kind::RangeText, i18n::text(QStringLiteral("PointerMovedOnClick")) +
                     QString::number(double(screenDistance(p.FFirstMousePos, at)), 'g', 15)});
        return true;
    }
    TToolClick click;
    click.point = toolPoint(at);
    click.screen = at;
    click.shift = event.shift;
    // Exact equality with the last clicked point marks a repeat. Two clicks on the same sticky
    // point (5,5) make the second one a repeat, which reaches the tool only if it accepts repeats.
    click.again = !p.Clicked_Points.isEmpty() && p.Clicked_Points.last() == click.point;
    if (!(event.shift & kPointerAlt) && FToolState && (!click.again || FToolState->clicksAgain()))
        p.FShapeCreated = FToolState->click(*this, click);
    // With Alt held the tool was not asked, so the click picks shapes even while a drawing tool is
    // active.
    if (!p.FShapeCreated)
        FSelectionCommands->pickShapesAt(click.screen, click.shift);
    return true;
}

// Common ending of most releases. The tool's afterRelease runs before the selection boundary is
// computed, so a selection it alters there is already taken into account.
void TEditorCore::releaseTail() {
    FPointer.FIsRangeSelecting = false;
    if (FToolState)
        FToolState->afterRelease(*this);
    FSelectionCommands->updateSelectionBoundary();
    requestRulerRefresh();
}

// ---- Double click ----------------------------------------------------------------

void TEditorCore::pboxDblClick() {
    const THeldRefresh held(*this);
    TPointerToolState& p = FPointer;
    p.FIsMouseDown = false;
    p.FDoubleClicked = true;
    // For a tool that takes every release a double click does nothing more, yet the flag set above
    // still swallows the release that follows.
    if (FToolState && FToolState->takesEveryRelease())
        return;
    const TBezierEditingInfo handle = hitBezierHandle(*this, p.FLastMousePos);
    if (handle.IsBezierEditing) {
        // makeOpponentSymmetric receives just the core, so the handle has to be put into the
        // pointer state before the call and its flag cleared afterwards.
        p.FBezierEditInfo = handle;
        makeOpponentSymmetric(*this);
        p.FBezierEditInfo.IsBezierEditing = false;
        return;
    }
    FSelectionCommands->selectConnectedChain(p.FLastMousePos, false);
    const TShapeList& doc = FDocument.PathList;
    bool anySelected = false;
    for (int i = 0; i < doc.count() && !anySelected; ++i) {
        const TVek_Path& shape = doc.at(i);
        // Dots and holes do not count as a selection here: if nothing else is selected, the double
        // click activates the layer under the pointer.
        anySelected = FSelection.contains(doc.keyAt(i)) && shape.ShapeType() != shape_kind::Dot &&
                      shape.ShapeType() != shape_kind::Hole;
    }
    if (!anySelected) {
        notify(TWindowEvent::ActivateLayerUnderPointer);
        return;
    }
    p.FIsRangeSelecting = false;
    if (FToolState)
        FToolState->afterRelease(*this);
    FSelectionCommands->updateSelectionBoundary();
    FSelectionCommands->updateSelectionActions();
    requestRefresh();
}
