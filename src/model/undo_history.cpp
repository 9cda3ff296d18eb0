/*
 * Keeps the history as two stacks of whole-document snapshots, the back of the undo stack
 * mirroring the current state. Recording appends there and empties the redo stack. Undo and redo
 * move one snapshot between the stacks, then rebuild the document from the new back of the undo
 * stack. Both first turn owed wheel steps into a snapshot, so those become a step of their own.
 */
#include "model/undo_history.h"

void TUndoHistory::takeUndoSnapshot(TShapeList& doc, const TIntersections& intersections, const QDateTime& now,
                                    const TBackdropList* backdrops) {
    // Time, changed mark and rounding go into the document before it is copied, so the stored step
    // matches the live document.
    doc.setLastOperatedTime(now);
    setProjectChanged(doc, true, now);
    roundAllLineCoordinates(doc);
    std::vector<TBackdrop> images;
    if (backdrops) {
        images.reserve(std::size_t(backdrops->size()));
        for (const auto& image : *backdrops)
            images.push_back(*image);
    }
    FUndoList.push_back(
        TUndoSnapshot{doc.snapshot(), intersections, FSelection ? *FSelection : TSelection(), std::move(images)});
    // This also sends historyChanged(), so it has to follow the push for the listener to see the
    // new undo count.
    clearRedoStacks();
}

bool TUndoHistory::flushPendingTransformSnapshot(TShapeList& doc, const TIntersections& intersections,
                                                 const QDateTime& now, const TBackdropList* backdrops) {
    if (FRequireSnapshotRotate == 0 && FRequireSnapshotScale == 0)
        return false;
    // Zeroed first because taking the snapshot calls the listener, which then finds nothing owed.
    FRequireSnapshotRotate = 0;
    FRequireSnapshotScale = 0;
    takeUndoSnapshot(doc, intersections, now, backdrops);
    return true;
}

void TUndoHistory::replaceDocument(TShapeList& doc, TIntersections& intersections, TBackdropList* backdrops,
                                   const TUndoSnapshot& snapshot, bool deselect, const QDateTime& now) const {
    // The copy keeps the snapshot's runtime keys, so its intersection list
    // applies unchanged.
    TShapeList restored = snapshot.shapes;
    // What the history does not cover is read from the live document here, before the move below
    // overwrites it.
    restored.setMemo(doc.Memo());
    restored.printPages() = doc.printPages();
    restored.setLastSavedTime(doc.LastSavedTime());
    restored.setLastOperatedTime(now);
    setProjectChanged(restored, true, now);
    if (FSelection) {
        if (deselect)
            FSelection->clear();  // the snapshot keeps its own selection for redo
        else
            *FSelection = snapshot.selection;
    }
    restored.countNumOfAlwaysShowStitchSimulator();
    doc = std::move(restored);
    intersections = snapshot.intersections;
    if (backdrops) {
        TBackdropList images;
        for (const TBackdrop& image : snapshot.backdrops)
            images.append(std::make_shared<TBackdrop>(image));
        *backdrops = std::move(images);
    }
}

bool TUndoHistory::performDocumentUndo(TShapeList& doc, TIntersections& intersections, const QDateTime& now,
                                       TBackdropList* backdrops) {
    flushPendingTransformSnapshot(doc, intersections, now, backdrops);
    // The back is the current state, so a step needs one more below it: A, B moves B to the redo
    // side and restores A, while A alone stays.
    if (FUndoList.size() < 2)
        return false;
    if (FListener)
        FListener->beforeDocumentReplaced(TDocumentChange::Undo);
    FRedoList.push_back(std::move(FUndoList.back()));
    FUndoList.pop_back();
    replaceDocument(doc, intersections, backdrops, FUndoList.back(), true, now);
    if (FListener) {
        FListener->documentReplaced(TDocumentChange::Undo);
        FListener->historyChanged();
    }
    return true;
}

bool TUndoHistory::performDocumentRedo(TShapeList& doc, TIntersections& intersections, const QDateTime& now,
                                       TBackdropList* backdrops) {
    flushPendingTransformSnapshot(doc, intersections, now, backdrops);
    // A flush just above has emptied this stack, so a redo with wheel steps owed ends here with
    // false although a snapshot was taken.
    if (FRedoList.empty())
        return false;
    if (FListener)
        FListener->beforeDocumentReplaced(TDocumentChange::Redo);
    FUndoList.push_back(std::move(FRedoList.back()));
    FRedoList.pop_back();
    replaceDocument(doc, intersections, backdrops, FUndoList.back(), false, now);
    if (FListener) {
        FListener->documentReplaced(TDocumentChange::Redo);
        FListener->historyChanged();
    }
    return true;
}

// The redo stack and the owed counts stay as they are; current() is null until a snapshot is on
// the undo stack again.
void TUndoHistory::clearUndoStacks() {
    FUndoList.clear();
    if (FListener)
        FListener->historyChanged();
}

void TUndoHistory::clearRedoStacks() {
    FRedoList.clear();
    if (FListener)
        FListener->historyChanged();
}
