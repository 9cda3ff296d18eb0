#pragma once

#include "model/backdrop.h"
#include "model/intersections.h"
#include "model/selection.h"
#include "model/shape_ids.h"
#include "model/shape_list.h"

#include <QDateTime>

#include <deque>

// One step of the document's history: the shapes with their layer table, the
// intersection list, the selection and the tracing images, as they were after
// a change.
//
// The copy shares every shape with the document (copy-on-write) and keeps
// each shape's runtime key, so the intersection list is stored and put back
// as it is: its entries name the very places they named, and a mandala
// section copy is never mistaken for its master although they share an
// identifier. A later edit of the document clones the shape it changes, so
// an older snapshot never sees it.
struct TUndoSnapshot {
    TShapeList shapes;
    TIntersections intersections;
    TSelection selection;
    // Copies of their own that share the pictures (see TBackdrop): a step
    // never copies pixels.
    std::vector<TBackdrop> backdrops;
};

// Who hears of the history's wholesale replacements (the editor core).
class TUndoListener {
public:
    // Before the document is replaced by undo or redo: cancel a text edit,
    // reset a stitching operation in progress, and for undo only empty
    // Clicked_Points.
    virtual void beforeDocumentReplaced(TDocumentChange change) = 0;
    // After it was replaced: drop every identifier, index or selection anchor
    // that named the old shapes (FFirstSelection and the like), refresh the
    // layer list, request a repaint, update the actions.
    virtual void documentReplaced(TDocumentChange change) = 0;
    // After a snapshot was taken or the stacks were cleared: update the
    // enabled state of undo and redo.
    virtual void historyChanged() = 0;

protected:
    ~TUndoListener() = default;
};

// The undo and redo stacks and the snapshot the mouse wheel owes.
//
// The newest undo snapshot is always the current state of the document.
// Memo and print pages are not part of the history: undo and redo keep the
// document's, so a step back never discards pages the user set up or a memo
// edit. Neither are the time of the last save (the auto-save still sees the
// document as changed since then) nor the groups, palette, counter, view,
// active layer and file name. The tracing images are, when the caller hands
// them over: one order of steps covers shapes and images.
class TUndoHistory {
public:
    // None: the history tells no one.
    void setListener(TUndoListener* listener) { FListener = listener; }

    // The selection the steps keep (the editor core's): each snapshot stores
    // it, undo empties it, redo puts back the one its step stored. None: the
    // steps keep an empty selection.
    void trackSelection(TSelection* selection) { FSelection = selection; }

    // Records the document as the newest snapshot: rounds its lines (cloning
    // only the lines that change), marks it changed at now, empties the redo
    // side. No length limit.
    void takeUndoSnapshot(TShapeList& doc, const TIntersections& intersections,
                          const QDateTime& now = QDateTime::currentDateTime(),
                          const TBackdropList* backdrops = nullptr);

    // Steps back one snapshot: first the owed wheel snapshot, then, with two
    // or more snapshots, the document becomes the previous one with nothing
    // selected. Returns whether the document was replaced. With backdrops,
    // the images become the snapshot's too (new objects: the snapshot keeps
    // its own).
    bool performDocumentUndo(TShapeList& doc, TIntersections& intersections,
                             const QDateTime& now = QDateTime::currentDateTime(), TBackdropList* backdrops = nullptr);
    // Steps forward one snapshot; the selection becomes the one stored in it.
    // An owed wheel snapshot is a new change and empties the redo side first.
    bool performDocumentRedo(TShapeList& doc, TIntersections& intersections,
                             const QDateTime& now = QDateTime::currentDateTime(), TBackdropList* backdrops = nullptr);

    // Wheel steps of rotation and scaling: +1 one way, −1 the other.
    void oweRotationSnapshot(int step) { FRequireSnapshotRotate += step; }
    void oweScalingSnapshot(int step) { FRequireSnapshotScale += step; }
    int requireSnapshotRotate() const { return FRequireSnapshotRotate; }
    int requireSnapshotScale() const { return FRequireSnapshotScale; }
    // When either count is not zero: both to zero and a snapshot. Returns
    // whether one was taken. Steps that cancel out owe nothing.
    bool flushPendingTransformSnapshot(TShapeList& doc, const TIntersections& intersections,
                                       const QDateTime& now = QDateTime::currentDateTime(),
                                       const TBackdropList* backdrops = nullptr);
    // The owed counts forgotten: a snapshot that covers the wheel steps was
    // taken another way.
    void forgetOwedSnapshot() { FRequireSnapshotRotate = FRequireSnapshotScale = 0; }

    void clearUndoStacks();
    void clearRedoStacks();

    bool canUndo() const { return FUndoList.size() > 1; }
    bool canRedo() const { return !FRedoList.empty(); }
    int undoCount() const { return static_cast<int>(FUndoList.size()); }
    int redoCount() const { return static_cast<int>(FRedoList.size()); }
    // The newest snapshot (the current state), or nullptr before the first.
    const TUndoSnapshot* current() const { return FUndoList.empty() ? nullptr : &FUndoList.back(); }
    const std::deque<TUndoSnapshot>& undoList() const { return FUndoList; }
    const std::deque<TUndoSnapshot>& redoList() const { return FRedoList; }

private:
    void replaceDocument(TShapeList& doc, TIntersections& intersections, TBackdropList* backdrops,
                         const TUndoSnapshot& snapshot, bool deselect, const QDateTime& now) const;

    // Deques: a growing history never relocates its snapshots (a document
    // list has no non-throwing move, so a vector would copy them all).
    std::deque<TUndoSnapshot> FUndoList;  // oldest first
    std::deque<TUndoSnapshot> FRedoList;  // in the order undone; the last is redone next
    int FRequireSnapshotRotate = 0;
    int FRequireSnapshotScale = 0;
    TSelection* FSelection = nullptr;
    TUndoListener* FListener = nullptr;
};
