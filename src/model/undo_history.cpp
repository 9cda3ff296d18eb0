#include "model/undo_history.h"

void TUndoHistory::takeUndoSnapshot(TShapeList& doc, const TIntersections& intersections, const QDateTime& now) {
    doc.setLastOperatedTime(now);
    setProjectChanged(doc, true, now);
    roundAllLineCoordinates(doc);
    FUndoList.push_back(TUndoSnapshot{doc.snapshot(), intersections, FSelection ? *FSelection : TSelection()});
    clearRedoStacks();
}

bool TUndoHistory::flushPendingTransformSnapshot(TShapeList& doc, const TIntersections& intersections,
                                                 const QDateTime& now) {
    if (FRequireSnapshotRotate == 0 && FRequireSnapshotScale == 0)
        return false;
    FRequireSnapshotRotate = 0;
    FRequireSnapshotScale = 0;
    takeUndoSnapshot(doc, intersections, now);
    return true;
}

void TUndoHistory::replaceDocument(TShapeList& doc, TIntersections& intersections, const TUndoSnapshot& snapshot,
                                   bool deselect, const QDateTime& now) const {
    // The copy keeps the snapshot's runtime keys, so its intersection list
    // applies unchanged.
    TShapeList restored = snapshot.shapes;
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
}

bool TUndoHistory::performDocumentUndo(TShapeList& doc, TIntersections& intersections, const QDateTime& now) {
    flushPendingTransformSnapshot(doc, intersections, now);
    if (FUndoList.size() < 2)
        return false;
    if (hooks.beforeReplace)
        hooks.beforeReplace(TDocumentChange::Undo);
    FRedoList.push_back(std::move(FUndoList.back()));
    FUndoList.pop_back();
    replaceDocument(doc, intersections, FUndoList.back(), true, now);
    if (hooks.documentReplaced)
        hooks.documentReplaced(TDocumentChange::Undo);
    if (hooks.historyChanged)
        hooks.historyChanged();
    return true;
}

bool TUndoHistory::performDocumentRedo(TShapeList& doc, TIntersections& intersections, const QDateTime& now) {
    flushPendingTransformSnapshot(doc, intersections, now);
    if (FRedoList.empty())
        return false;
    if (hooks.beforeReplace)
        hooks.beforeReplace(TDocumentChange::Redo);
    FUndoList.push_back(std::move(FRedoList.back()));
    FRedoList.pop_back();
    replaceDocument(doc, intersections, FUndoList.back(), false, now);
    if (hooks.documentReplaced)
        hooks.documentReplaced(TDocumentChange::Redo);
    if (hooks.historyChanged)
        hooks.historyChanged();
    return true;
}

void TUndoHistory::clearUndoStacks() {
    FUndoList.clear();
    if (hooks.historyChanged)
        hooks.historyChanged();
}

void TUndoHistory::clearRedoStacks() {
    FRedoList.clear();
    if (hooks.historyChanged)
        hooks.historyChanged();
}
