#pragma once

#include "model/backdrop.h"
#include "model/intersection_upkeep.h"
#include "model/intersections.h"
#include "model/selection.h"
#include "model/shape_ids.h"
#include "model/shape_list.h"

#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

class TEditorCore;
class TVek_Path;

// One change of the document: the only way to write it. A command opens one
// with TEditorCore::change(), writes through it and ends it with commit():
// the intersections of the changed shapes are computed again, one undo
// snapshot of the shapes and tracing images is taken (which marks the
// document changed) and a refresh is asked for, in that order. A snapshot
// the wheel owes is taken first, as a step of its own, when the change
// writes for the first time.
//
// A change that ends without commit (an exception went through it, or the
// command found nothing to do) leaves the document, its intersections, the
// selection, the identifier counter and, when it wrote them, the tracing
// images as they were when it began.
//
// A change opened while another is open joins it: its writes go to the
// outer change, its commit only adds the shapes it names, and the outer
// change's end decides for both. So features can call each other freely and
// a command is still one undo step.
class TChange {
public:
    // A wheel step leaves the owed snapshot owed: it ends with
    // commitOwingSnapshot.
    enum class Kind { Command, WheelStep };
    explicit TChange(TEditorCore& core, Kind kind = Kind::Command);
    ~TChange();
    TChange(const TChange&) = delete;
    TChange& operator=(const TChange&) = delete;

    // ---- Reading ------------------------------------------------------------
    // The core it writes, for the steps that go with a change (its style).
    TEditorCore& core() const { return FCore; }
    // The document as the change has written it so far.
    const TShapeList& document() const;

    // ---- Writing ------------------------------------------------------------
    // The whole list, for the document library's operations that go over it
    // (paste, cut, duplicates, stitch links, layers, the mandala sets): the
    // change keeps all of it first, as add, remove and move do. edit and
    // replace keep only the shape they write.
    TShapeList& wholeList();
    TIntersectionUpkeep& intersections();
    TShapeIdCounter& ids();
    // The tracing images, written only here: the change keeps them first.
    TBackdropList& backdrops();
    // Mutable access to one shape (cloned first when a snapshot shares it).
    TVek_Path& edit(int index);
    // A new shape: a new identifier unless it has one (the counter follows a
    // larger one), on the given layer or the active one. Returns its index.
    int add(TVek_Path shape, std::optional<int> layer = std::nullopt);
    void replace(int index, TVek_Path shape);
    // The shape at this index goes, its intersections with it.
    void remove(int index);
    // The shape at from moves to index to of the painting order (the last
    // is painted on top).
    void move(int from, int to);

    // ---- Ending -------------------------------------------------------------
    // Intersections of the shapes with these identifiers renewed (every place
    // of a mandala set that shares one), one undo snapshot, a refresh.
    void commit(std::span<const int> changedShapeIds = {});
    void commit(const std::vector<int>& changedShapeIds) { commit(std::span<const int>(changedShapeIds)); }
    // A wheel step: the change stays on the document and its intersections
    // are renewed, but the snapshot is owed until the wheel stops (the next
    // press, key release, tool switch, undo or change takes it). The steps
    // count the notches each way (+1, -1) for the status line.
    void commitOwingSnapshot(int rotationSteps, int scalingSteps, std::span<const int> changedShapeIds = {});
    // The writes stay with no history step of their own: the moves of a drag
    // (the release commits) and upkeep that never was a step. Joined, the
    // outer change decides; alone, the next step holds them.
    void commitWithoutStep();
    bool committed() const { return FCommitted; }

private:
    void begin();
    // The whole list as it was, for a change that adds, removes or takes the
    // list (the shapes edited so far put back into the copy).
    void keepWholeList();
    void renewIntersections(std::span<const int> changedShapeIds);
    void rollBack();

    TEditorCore& FCore;
    Kind FKind;
    TChange* FOuter = nullptr;  // the open change this one joined
    bool FBegun = false;
    bool FCommitted = false;
    // What the document was when the first write came (when the history's
    // newest step does not hold it already).
    std::optional<TShapeList> FShapesBefore;
    // Until then only the shapes it edits are kept, by index: a drag's move
    // edits a few shapes of thousands, and copying the list (with its search
    // grid) on every move would cost more than the move.
    std::unordered_map<int, std::shared_ptr<const TVek_Path>> FEditedBefore;
    std::optional<TIntersections> FIntersectionsBefore;
    bool FRestoreFromHistory = false;
    int FLastIdBefore = 0;
    TSelection FSelectionBefore;
    // The images as they were before the first write to them (copies that
    // share the pictures).
    std::optional<std::vector<TBackdrop>> FBackdropsBefore;
    std::vector<int> FJoinedIds;  // identifiers joined changes committed
};
