#pragma once

// The selection: picking with the pointer, the rubber band, connected
// chains, groups, deletion, and the status texts and action states that
// follow it. The selection itself is the editor core's (TEditorCore::selection):
// selecting writes no shape. Commands speak of document indices, which hold only until
// the next change of the document, and keep identifiers across changes.

#include "core/geometry_types.h"
#include "tools/editor_state.h"
#include "tools/selection_status.h"

#include <functional>
#include <optional>
#include <vector>

class TEditorCore;
class TSelection;
class TShapeList;

// Document indices of the selected shapes in document order, only the first
// of each mandala set (MandalaID > 0), without dots or stitching holes when
// asked. selectionCount receives the number of all selected shapes.
std::vector<int> getSelectedPaths(const TShapeList& doc, const TSelection& selection, bool excludeDots,
                                  bool excludeHoles, int& selectionCount);
// The selected shapes, without dots and/or holes when asked; mandala sets not merged.
int countSelectedShapes(const TShapeList& doc, const TSelection& selection, bool excludeDots, bool excludeHoles);

// Links hole h after hole last in the stitch order (links are identifiers,
// −1 none): h follows last when last has no next hole or has both links,
// else h goes before it. A link overwritten on either hole clears the old
// partner's link back to it, so links stay in pairs. Returns the document
// indices that changed.
std::vector<int> linkStitchAfter(TShapeList& doc, int h, int last);

// How the hit test behind a pick is asked: 7 pixels when nearHit, else 10
// when wide, else 4; free outlines hit inside with insideOther; every visible
// layer with anyLayer, else the active one.
struct THitQuery {
    bool nearHit = false;
    bool wide = false;
    bool insideOther = false;
    bool anyLayer = false;
};

// Document indices of the shapes under a canvas point, top-most first.
using THitTest = std::function<std::vector<int>(TPointF screen, const THitQuery& query)>;

// The selection's own running state.
struct TSelectionState {
    TRectF FSelectedBoundary;                      // the selection's bounds when last counted
    TShapeId FLastRightClickMousePosItem = kNoShape;  // selected shape under the last right click
    TPointF FLastRightClickPos;                    // canvas point of the last right click that opened the menu
    TSelectionLabels labels;                       // status texts the window shows
    TSelectionActionStates actions;                // enabled states the window applies
    TSelectionActionStates menuActions;            // the selected-items menu's line, arc and Bézier commands
};

// What a pick tells the pointer dispatcher.
enum class TPickOutcome {
    Done,       // the release goes on to its common end
    ReturnNow,  // line symmetry took the click: the release ends at once
};

// The editor core holds one (TEditorCore::selection()).
class TSelectionCommands {
public:
    explicit TSelectionCommands(TEditorCore& core);

    // Tests put a hit test of their own in place of the core's.
    void replaceHitTest(THitTest test) { FHitTest = std::move(test); }
    TSelectionState& state() { return FState; }
    const TSelectionState& state() const { return FState; }
    const TSelectionLabels& labels() const { return FState.labels; }
    const TSelectionActionStates& actionStates() const { return FState.actions; }

    // ---- Queries --------------------------------------------------------------
    // getSelectedPaths over the document; recounts FSelectionCount.
    std::vector<int> getSelectedPaths(bool excludeDots, bool excludeHoles);
    int countSelectedShapes(bool excludeDots, bool excludeHoles) const;
    bool countSelectedOfType(const QString& shapeType, int& count) const;
    // The first selected shape under a canvas point (7 pixels, any visible
    // layer, free outlines by their inside when nothing else is hit).
    std::optional<int> findSelectedShapeAt(TPointF screen) const;

    // ---- Selection changes ----------------------------------------------------
    // Clears the selection, its hand-picked marks and what hangs on it; updates the action states. Does not repaint.
    void deselectAllShapes();
    // Deletes the selected shapes of the active layer and every shape of the
    // mandala sets involved; one history step when anything went.
    void deleteSelectedShapes();
    // Rubber band between two canvas points; shift: the release's modifiers.
    void selectShapesInRange(TPointF p1, TPointF p2, TShiftState shift);
    // The chain of lines, curves and arcs joined end to end from the shape
    // under a canvas point. True when a shape was added.
    bool selectConnectedChain(TPointF screen, bool allBranches);
    // Sets every shape of the group to the state; true when any changed.
    bool setGroupSelection(int groupID, bool selected);
    // Dissolves (ungroup) or completes (else) the groups of the selection;
    // a history step when anything changed.
    void ungroupOrSelectGroups(bool ungroup);
    // Recounts the selection and keeps its bounds.
    void updateSelectionBoundary();
    void setMentoriMode(bool enter);

    // A left click that no tool step took: the shapes under the canvas point are picked.
    TPickOutcome pickShapesAt(TPointF screen, TShiftState shift);
    // A right click: whether the selected-items menu opens there (something
    // selected, or a shape of another layer under the pointer). Remembers the
    // selected shape under the pointer for the menu's commands.
    bool prepareSelectedItemsMenu(TPointF screen);
    // The first shape of another layer than the active one under a canvas
    // point (the 4-pixel pick, free outlines by their box when nothing else
    // is hit; hidden layers never).
    std::optional<int> findShapeOnOtherLayer(TPointF screen) const;

    // ---- Status and action states -----------------------------------------
    void updateSelectionActions();
    void showShapeInfo(int index);
    void showAngleBetweenLines();

    // ---- Actions ------------------------------------------------------------
    void actSelectAllExecute();
    void actDeselectAllExecute();
    void actDeleteSelectedShapesExecute();
    void actDeleteDuplicatesExecute();
    void actCreateGroupExecute();
    void actUngroupExecute();
    // The select tool's button pressed with its home page; false where the
    // window has no buttons.
    bool activateSelectTool();
    void actBackToSelectModeExecute() { activateSelectTool(); }

    // After undo, redo or a load replaced the document.
    void documentReplaced();

private:
    TPointF toModel(TPointF screen) const;
    std::vector<int> hitsAt(TPointF screen, const THitQuery& query) const;
    std::vector<int> pathsEndingAt(TPointF p) const;
    TLengthFormatSettings lengthFormat() const;
    bool isSelected(int index) const;
    void select(int index, bool selected);
    void showSelectionState();

    TEditorCore& FCore;
    THitTest FHitTest;  // empty: the core's
    TSelectionState FState;
};
