#pragma once

// The steps of the pointer dispatcher that belong to features built apart
// from it: picking and menus, the rubber band, the drags, the Bezier
// handles, the mandala and the constructions. Each feature installs its own
// slots (TEditorCore::hooks()) when it is set up; a slot left empty does
// nothing, and one that answers counts as "no", "not consumed" or "none",
// so the dispatcher runs whole before any of them lands.
//
// Shapes are named by their runtime key in the document
// (TShapeList::keyAt), which tells mandala section copies apart; points
// named "screen" are canvas pixels, the others model millimetres.

#include "core/geometry_types.h"
#include "tools/editor_state.h"
#include "tools/tool_table.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TVek_Path;

// Calls a slot when it is installed; an empty slot gives the result type's
// default (false, nullopt, an empty list).
template <typename R, typename... Params, typename... Args>
R callHook(const std::function<R(Params...)>& slot, Args&&... args) {
    if (!slot)
        return R();
    return slot(std::forward<Args>(args)...);
}

struct TEditorHooks {
    // Picking, menus and the selection's status.
    struct Selection {
        // A plain left click that no tool step consumed: picks what lies
        // under the pointer (toggling with Ctrl, adding with Shift).
        std::function<void(const TToolClick& click)> pickShapesAt;
        // A right click that did not move and made nothing: the menus.
        std::function<void(TPointF screen)> showContextMenu;
        // The rubber band released: the shapes inside the screen rectangle.
        std::function<void(TPointF screenFrom, TPointF screenTo, TShiftState shift)> selectShapesInRange;
        std::function<void(bool ungroup)> ungroupOrSelectGroups;
        // A double click: the chain of shapes connected to the one under it.
        std::function<void(TPointF screen, bool add)> selectConnectedChain;
        // After a chain was selected: the stitching holes on the selected paths too.
        std::function<void()> selectHolesOnSelectedPaths;
        // A double click that selected nothing: the layer of the shape under it becomes active.
        std::function<void()> activateLayerOfSelectedShape;
        std::function<void()> deselectAllShapes;
        // The middle button's click.
        std::function<void()> deleteSelectedShapes;
        // Ctrl+Alt click: the palette entry (0 to 39) of the shape under the pointer.
        std::function<void(int paletteIndex)> selectPaletteEntry;
        std::function<void()> updateSelectionBoundary;
        std::function<void()> updateSelectionActions;
        std::function<void(std::uint64_t shape)> showShapeInfo;
        std::function<void()> showAngleBetweenLines;
        std::function<void()> invalidateSelectedGroupBoundaries;
        // The bevel mode on or off (which also runs the tool switch).
        std::function<void(bool on)> setMentoriMode;
        // Shift: while the pasted shapes still follow the pointer.
        std::function<bool()> pastedShapesFollowPointer;
    } selection;

    // Dragging the selected shapes and their ends.
    struct Dragging {
        // Every move of a shape drag: the selected shapes follow the pointer.
        std::function<void(TPointF screen, TShiftState shift)> moveSelectedShapes;
        // At the drag start: the grabbed key point among the shapes under the pointer.
        std::function<void(const std::vector<std::uint64_t>& shapesUnderPointer)> snapRotationCenterToKeyPoint;
        // The model offset that makes a lone dragged circle touch the lines
        // near it; nullopt when none is near.
        std::function<std::optional<TPointF>(std::uint64_t circle)> snapCircleTangentToLines;
        // The release of an edge drag: the shapes of FDraggingEdges rebuilt, one snapshot.
        std::function<void()> finishEdgeDragging;
    } drag;

    // The control handles of a selected Bezier.
    struct Bezier {
        // The handle within 7 pixels of the canvas point; IsBezierEditing false when none.
        std::function<TBezierEditingInfo(TPointF screen)> hitBezierHandle;
        std::function<void(const TBezierEditingInfo& handle, TPointF point)> applyBezierControlPoint;
        std::function<void(const TBezierEditingInfo& handle)> mirrorNeighbourControlPoint;
        // The double click on a handle: the joined neighbour's handle made point-symmetric.
        std::function<void(const TBezierEditingInfo& handle)> makeOpponentSymmetric;
    } bezier;

    // The mandala (symmetric) drawing mode; its state is TEditorCore::mandala().
    struct Mandala {
        // The copies of the shape's set in the other sections laid again.
        std::function<void(std::uint64_t shape, bool withIntersections)> updateMandalaCopies;
        // The mode's guide points, snap targets while it is on.
        std::function<std::vector<TPointF>()> guidePoints;
        // The click tools in mandala mode: each shape (not in the document)
        // becomes a new mandala set, one copy per section, selected when
        // asked; one undo snapshot at the end when asked. The caller empties
        // Clicked_Points.
        std::function<void(const std::vector<TVek_Path>& shapes, bool select, bool takeSnapshot)> addMandalaShapes;
        // The mandala tool chosen: the mode on; the first time the view is centred on it.
        std::function<void()> enterMandalaTool;
    } mandala;

    // Geometric constructions and stitching, and the click steps of tools
    // whose classes live with them.
    struct Constructions {
        // The tangent tool is open (the circle tool's tangent mode).
        std::function<bool()> tangentToolActive;
        std::function<void(TPointF screen)> tangentMouseDown;
        std::function<void(TPointF screen)> tangentMouseMove;
        std::function<void(TPointF screen, TShiftState shift)> tangentToolMouseUp;
        // The stitch tool's release (any movement, no rubber band).
        std::function<void(TPointF screen)> stitchToolClick;
        // The bevel tool after each release and double click.
        std::function<void()> applyMentoriToSelectedLines;
        // Alt click on a selected Bezier: split there; true when it was split.
        std::function<bool(std::uint64_t bezier, TPointF point)> splitBezierAtPoint;
        // Tool steps that answer whether they consumed the click.
        std::function<bool(TPointF point)> trimShapeAtPoint;
        std::function<bool(TPointF point)> notchToolStep;
        std::function<bool(TPointF point)> placeDistanceMark;
        std::function<bool(TPointF point, TShiftState shift)> addCenterLinesByClick;
        std::function<bool(TPointF point, TShiftState shift)> addDimensionByClick;
    } constructions;

    // Subsystems the keyboard reaches that live apart from the editor core.
    struct Keys {
        // Esc: a tangent construction under way (two or three shapes) is
        // dropped and its check box cleared; true when one was.
        std::function<bool()> cancelTangentScene;
        // Esc: holes were being linked one by one; true when that ended.
        std::function<bool()> endNextStitchingHoleMode;
        // Esc: the stitch tool's run of presses ends (count 0, candidates gone).
        std::function<void()> endStitchingRun;
        // The circle tool's tangent mode starts from the selection.
        std::function<void()> startTangentTool;
        std::function<void()> openRepository;         // "Y"
        std::function<void()> leatherSimulatorClick;  // "U", after its tool is pressed
    } keys;

    // Widgets of the window the dispatcher touches (number boxes, the
    // mandala template box, side bar); empty in widget-free tests.
    struct Window {
        // Every move: typed values in the number boxes are committed.
        std::function<void()> commitTypedValues;
        // Every press: the mandala template box loses the focus.
        std::function<void()> defocusMandalaTemplate;
        // Every move: the side bar follows its pin.
        std::function<void()> foldSideBar;
        // lblRange's text (a drawing tool's release away from its press).
        std::function<void(const QString& text)> showRangeText;
        // Repaint the rulers only (refreshCanvas(true)).
        std::function<void()> refreshRulers;
    } window;
};
