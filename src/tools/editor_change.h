#pragma once

#include "model/intersection_upkeep.h"
#include "model/intersections.h"
#include "model/selection.h"
#include "model/shape_ids.h"
#include "model/shape_list.h"

#include <optional>
#include <span>
#include <vector>

class TEditorCore;
class TVek_Path;

// One change of the document: the only way to write it. A command opens one
// with TEditorCore::change(), writes through it and ends it with commit():
// the intersections of the changed shapes are computed again, one undo
// snapshot is taken (which marks the document changed) and a refresh is
// asked for, in that order.
//
// A change that ends without commit (an exception went through it, or the
// command found nothing to do) leaves the document, its intersections, the
// selection and the identifier counter as they were when it began.
//
// A change opened while another is open joins it: its writes go to the
// outer change, its commit only adds the shapes it names, and the outer
// change's end decides for both. So features can call each other freely and
// a command is still one undo step.
class TChange {
public:
    explicit TChange(TEditorCore& core);
    ~TChange();
    TChange(const TChange&) = delete;
    TChange& operator=(const TChange&) = delete;

    // ---- Writing ------------------------------------------------------------
    // The document for commands that work on the whole list.
    TShapeList& document();
    TIntersectionUpkeep& intersections();
    TShapeIdCounter& ids();
    // Mutable access to one shape (cloned first when a snapshot shares it).
    TVek_Path& edit(int index);
    // A new shape: a new identifier unless it has one (the counter follows a
    // larger one), on the given layer or the active one. Returns its index.
    int add(TVek_Path shape, std::optional<int> layer = std::nullopt);
    void replace(int index, TVek_Path shape);
    void remove(int index);

    // ---- Ending -------------------------------------------------------------
    // Intersections of the shapes with these identifiers renewed (every place
    // of a mandala set that shares one), one undo snapshot, a refresh.
    void commit(std::span<const int> changedShapeIds = {});
    void commit(const std::vector<int>& changedShapeIds) { commit(std::span<const int>(changedShapeIds)); }
    // A wheel step: the change stays on the document and its intersections
    // are renewed, but the snapshot is owed until the wheel stops (the next
    // press, tool switch, undo or change takes it).
    void commitOwingSnapshot(std::span<const int> changedShapeIds = {});
    bool committed() const { return FCommitted; }

private:
    void begin();
    void renewIntersections(std::span<const int> changedShapeIds);
    void rollBack();

    TEditorCore& FCore;
    TChange* FOuter = nullptr;  // the open change this one joined
    bool FBegun = false;
    bool FCommitted = false;
    // What the document was when the first write came (when the history's
    // newest step does not hold it already).
    std::optional<TShapeList> FShapesBefore;
    std::optional<TIntersections> FIntersectionsBefore;
    bool FRestoreFromHistory = false;
    int FLastIdBefore = 0;
    TSelection FSelectionBefore;
    std::vector<int> FJoinedIds;  // identifiers joined changes committed
};
