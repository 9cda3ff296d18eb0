#include "tools/editor_change.h"

#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/stitch_order.h"

#include <algorithm>

TChange::TChange(TEditorCore& core, Kind kind) : FCore(core), FKind(kind) {
    if (core.FOpenChange)
        FOuter = core.FOpenChange;
    else
        core.FOpenChange = this;
}

TChange::~TChange() {
    if (FOuter)
        return;
    FCore.FOpenChange = nullptr;
    if (FBegun && !FCommitted)
        rollBack();
    // What the change asked to repaint, once, now that it is over.
    FCore.flushRefresh();
}

void TChange::begin() {
    if (FOuter) {
        FOuter->begin();
        return;
    }
    if (FBegun)
        return;
    // Wheel steps before a command are a step of their own. Begun only
    // after: a failing step leaves nothing to put back.
    if (FKind == Kind::Command)
        FCore.settleOwedSnapshot();
    FBegun = true;
    TDocumentState& state = FCore.FDocument;
    FLastIdBefore = state.FIds.lastID();
    FSelectionBefore = FCore.FSelection;
    // The history's newest step is the document as it stands unless a wheel
    // step or an edit outside the history changed it since: then the
    // intersections are copied (they share their items) and the shapes are
    // kept as the change writes them (edit, keepWholeList).
    const TUndoSnapshot* current = FCore.FUndo.FHistory.current();
    FRestoreFromHistory = current && !FCore.FAheadOfHistory &&
                          current->shapes.revision() == state.PathList.revision() &&
                          FCore.FUndo.FHistory.requireSnapshotRotate() == 0 &&
                          FCore.FUndo.FHistory.requireSnapshotScale() == 0;
    if (!FRestoreFromHistory)
        FIntersectionsBefore = state.FIntersections.intersections();
}

void TChange::keepWholeList() {
    if (FRestoreFromHistory || FShapesBefore)
        return;
    FShapesBefore = FCore.FDocument.PathList;
    for (auto& [index, shape] : FEditedBefore)
        FShapesBefore->edit(index) = *shape;
    FEditedBefore.clear();
}

void TChange::rollBack() {
    TDocumentState& state = FCore.FDocument;
    TShapeList& doc = state.PathList;
    if (FRestoreFromHistory) {
        const TUndoSnapshot& snapshot = *FCore.FUndo.FHistory.current();
        // Memo, pages, flags and times are not part of a history step: the
        // document's own stay.
        const QString memo = doc.Memo();
        const std::vector<TPrintPage> pages = doc.printPages();
        const bool changed = doc.IsChanged();
        const QDateTime lastChange = doc.LastChangeTime(), lastSaved = doc.LastSavedTime(),
                        lastOperated = doc.LastOperatedTime();
        doc = snapshot.shapes;
        doc.setMemo(memo);
        doc.printPages() = pages;
        doc.setIsChanged(changed);
        doc.setLastChangeTime(lastChange);
        doc.setLastSavedTime(lastSaved);
        doc.setLastOperatedTime(lastOperated);
        doc.countNumOfAlwaysShowStitchSimulator();
        state.FIntersections.setIntersections(snapshot.intersections);
    } else {
        if (FShapesBefore)
            doc = *FShapesBefore;
        else
            for (auto& [index, shape] : FEditedBefore)
                doc.edit(index) = *shape;
        state.FIntersections.setIntersections(*FIntersectionsBefore);
    }
    state.FIds.setLastID(FLastIdBefore);
    FCore.FSelection = std::move(FSelectionBefore);
    state.FGroupBoundary.clear();
    if (FBackdropsBefore) {
        TBackdropList images;
        for (const TBackdrop& image : *FBackdropsBefore)
            images.append(std::make_shared<TBackdrop>(image));
        FCore.FTracing.FBackdrops = std::move(images);
        FCore.FTracing.FDraggingBackdrop = -1;
    }
}

const TShapeList& TChange::document() const { return FCore.FDocument.PathList; }

TShapeList& TChange::wholeList() {
    if (FOuter)
        return FOuter->wholeList();
    begin();
    keepWholeList();
    return FCore.FDocument.PathList;
}

TIntersectionUpkeep& TChange::intersections() {
    begin();
    return FCore.FDocument.FIntersections;
}

TShapeIdCounter& TChange::ids() {
    begin();
    return FCore.FDocument.FIds;
}

TBackdropList& TChange::backdrops() {
    if (FOuter)
        return FOuter->backdrops();
    begin();
    TBackdropList& images = FCore.FTracing.FBackdrops;
    if (!FBackdropsBefore) {
        FBackdropsBefore.emplace();
        for (const auto& image : images)
            FBackdropsBefore->push_back(*image);
    }
    return images;
}

TVek_Path& TChange::edit(int index) {
    if (FOuter)
        return FOuter->edit(index);
    begin();
    TShapeList& doc = FCore.FDocument.PathList;
    if (!FRestoreFromHistory && !FShapesBefore)
        FEditedBefore.try_emplace(index, doc.sharedAt(index));
    return doc.edit(index);
}

int TChange::add(TVek_Path shape, std::optional<int> layer) {
    TShapeIdCounter& counter = ids();
    if (shape.ID() < 0)
        shape.updateId(counter.newShapeID());
    else if (shape.ID() > counter.lastID())
        counter.setLastID(shape.ID());
    return wholeList().add(std::move(shape), layer.value_or(FCore.FLayers.FActiveLayer));
}

void TChange::replace(int index, TVek_Path shape) { edit(index) = std::move(shape); }

void TChange::remove(int index) {
    TShapeList& doc = wholeList();
    FCore.FDocument.FIntersections.removeIntersectionsOfPath(doc.keyAt(index));
    doc.removeAt(index);
}

void TChange::move(int from, int to) { wholeList().move(from, to); }

void TChange::renewIntersections(std::span<const int> changedShapeIds) {
    if (changedShapeIds.empty())
        return;
    begin();
    const TShapeList& doc = FCore.FDocument.PathList;
    TIntersectionUpkeep& upkeep = FCore.FDocument.FIntersections;
    // Mandala sections share their master's identifier: each place with a
    // changed identifier is renewed. All entries go before any come back, so
    // two changed shapes that meet are entered once.
    std::vector<int> places;
    for (int i = 0; i < doc.count(); ++i)
        if (std::find(changedShapeIds.begin(), changedShapeIds.end(), doc.at(i).ID()) != changedShapeIds.end())
            places.push_back(i);
    for (int i : places)
        upkeep.removeIntersectionsOfPath(doc.keyAt(i));
    for (int i : places)
        upkeep.addIntersectionsOfIndex(doc, i);
}

void TChange::commit(std::span<const int> changedShapeIds) {
    if (FOuter) {
        FOuter->FJoinedIds.insert(FOuter->FJoinedIds.end(), changedShapeIds.begin(), changedShapeIds.end());
        FCommitted = true;
        return;
    }
    begin();
    std::vector<int> ids(changedShapeIds.begin(), changedShapeIds.end());
    ids.insert(ids.end(), FJoinedIds.begin(), FJoinedIds.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    renewIntersections(ids);
    // Shapes the change removed leave the selection with it.
    if (!FCore.FSelection.isEmpty())
        FCore.FSelection.prune(FCore.FDocument.PathList);
    FCore.takeSnapshot();
    FCommitted = true;
    // Only a kept change ends the select-next mode whose hole it removed.
    FCore.FStitchOrder->documentChanged();
    FCore.requestRefresh();
}

void TChange::commitOwingSnapshot(int rotationSteps, int scalingSteps, std::span<const int> changedShapeIds) {
    if (FOuter) {
        commit(changedShapeIds);
        return;
    }
    begin();
    renewIntersections(changedShapeIds);
    TUndoHistory& history = FCore.FUndo.FHistory;
    history.oweRotationSnapshot(rotationSteps);
    history.oweScalingSnapshot(scalingSteps);
    FCommitted = true;
    FCore.requestRefresh();
}

void TChange::commitWithoutStep() {
    FCommitted = true;
    if (!FOuter && FBegun)
        FCore.FAheadOfHistory = true;
}
