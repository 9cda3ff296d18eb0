#pragma once

// The order in which the thread runs through the stitching holes: links
// cut after a hole, rebuilt nearest-first, or set hole by hole in the
// select-next mode, and the holes whose thread always shows. The editor
// core holds one (TEditorCore::stitchOrder()); the pick of the pointer
// dispatch, Esc, the canvas message and the simulation's arrow heads all
// read the mode here. Links are identifiers (−1 none) and every action
// keeps the links it writes two-sided: a partner left behind loses its
// link back, so a stale identifier never draws a stray thread.

#include "core/geometry_types.h"
#include "model/shape_ids.h"
#include "tools/editor_state.h"

#include <optional>
#include <vector>

class TEditorCore;
class TShapeList;

// The position in `holes` (document indices) of the hole whose centre lies
// nearest to the point; the first on equal distances; none for no holes.
std::optional<std::size_t> nearestHole(const TShapeList& doc, TPointF point, const std::vector<int>& holes);

class TStitchOrder {
public:
    explicit TStitchOrder(TEditorCore& core);
    TStitchOrder(const TStitchOrder&) = delete;
    TStitchOrder& operator=(const TStitchOrder&) = delete;

    // ---- The select-next mode -------------------------------------------------
    bool selectNextMode() const { return FLastHole != kNoShape; }
    // The hole the next click links after; kNoShape outside the mode.
    TShapeId lastHole() const { return FLastHole; }
    // Starts the mode at the first selected hole (nothing without one) and
    // switches the simulation on.
    void actSelectNextStitchingHoleExecute();
    // Whether a click on the hole at this document index links it: a hole
    // other than the last one, while the mode's hole still exists.
    bool takesClickOn(int index) const;
    // Links the hole after the last one (selection_commands.h
    // linkStitchAfter) as one step, or as part of the change under way;
    // it becomes the last hole.
    void linkClickedHole(int index);
    // Esc: true when the mode was on.
    bool endSelectNextMode();

    // ---- Actions on the selected holes (each one history step at most) --------
    // Cuts every selected hole's chain after it.
    void actEndsStitchHereExecute();
    // One chain through the selected holes, nearest-first from the hole
    // nearest the pointer.
    void actFixStitchingOrderExecute();
    // Flips each selected hole's always-show mark.
    void actToggleAlwaysShowStitchSimulatorExecute();

    // ---- Upkeep ---------------------------------------------------------------
    // After a change or a replacement of the document: the mode ends when
    // its hole is gone, and always with a new or opened document.
    void documentChanged();
    void documentReplaced(TDocumentChange change);

private:
    std::vector<int> selectedHoles() const;

    TEditorCore& FCore;
    TShapeId FLastHole = kNoShape;  // identifier of the hole linked last; none: the mode is off
};
