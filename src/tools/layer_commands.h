#pragma once

#include "core/function_ref.h"
#include "core/geometry_types.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class TChange;
class TShapeList;
class TVek_Path;

class TEditorCore;

// The editor core's layer state the layer commands work on, by reference;
// the document they change through the core's changes.
struct TLayerCommandState {
    int& activeLayer;      // FActiveLayer: new and pasted shapes go there
    int& oldActiveLayer;   // FOldActiveLayer: the layer last chosen by a click in the list
    bool& layerMoveMode;   // FIsLayerMoveMode: the next chosen layer receives the selection
    bool& ignoreLayer;     // FIgnoreLayer
};

// The document indices of the shapes under a screen point on the visible
// layers, top-most first (the 4-pixel pick); with freeOutlinesByBox a free
// outline is hit anywhere inside its bounding box.
using TLayerHitTest = std::function<std::vector<int>(TPointF screenPoint, bool freeOutlinesByBox)>;

// The first shape under a point whose layer is not the active one: hits
// asked first without, then with free outlines by their box; a hit on the
// active layer alone ends the search; hidden layers are never searched.
std::optional<int> shapeOnOtherLayer(const TShapeList& doc, int activeLayer,
                                     TFunctionRef<std::vector<int>(bool freeOutlinesByBox)> hits);

// Which layer actions are enabled, from the number of layers and the
// position of the active one (−1 for none).
struct TLayerActionStates {
    bool moveUp = false;
    bool moveDown = false;
    bool mergeIntoBelow = false;
    bool flattenAll = false;
    bool deleteLayer = false;
    bool hideOthers = false;
    bool showAll = false;
    bool operator==(const TLayerActionStates&) const = default;
};
TLayerActionStates layerActionStates(int layerCount, int selectedIndex);

// The opacity factor the shape painters apply: 1 while printing or
// previewing the print, when highlighting is switched off, in layer-ignore
// mode, or for a shape on the active layer; 0.5 otherwise.
float getLayerHighlightOpacity(const TVek_Path& path, int activeLayer, bool noLayerHighlight, bool ignoreLayer,
                               bool printing);

// Every layer command of the main window, without widgets. The layer list
// shows the document's layer table with the active layer chosen; after a
// command the list is rebuilt from the table (refreshLayerList), so the
// commands speak of layers, not of list items.
//
// Every command that changes shapes or the layer table ends with one undo
// snapshot (which marks the project changed); showing and hiding through
// the hide-others, show-all and double-click commands take none. The active
// layer always names a layer of the table when a command returns: new
// shapes never land on a layer that does not exist.
class TLayerCommands {
public:
    explicit TLayerCommands(TEditorCore& core);

    // Tests put a hit test of their own in place of the core's.
    void replaceHitTest(TLayerHitTest test) { FHitTest = std::move(test); }
    const TShapeList& document() const;
    int activeLayer() const { return FState.activeLayer; }
    int oldActiveLayer() const { return FState.oldActiveLayer; }
    bool isLayerMoveMode() const { return FState.layerMoveMode; }
    bool isIgnoreLayer() const { return FState.ignoreLayer; }

    // Position of a layer in the display order, or −1.
    int positionOf(int layerId) const;
    int activePosition() const { return positionOf(FState.activeLayer); }
    int countPathsOnLayer(int layerId) const;
    TLayerActionStates actionStates() const;

    // The repair of refreshLayerList: when the active layer names no layer of
    // the table, the first visible layer becomes active, else the first
    // layer (a default layer is added when the table is empty). The
    // remembered layer is repaired the same way, to the active one.
    void fixActiveLayer();
    // The layer a new or pasted shape goes to: the active layer, repaired first.
    int activeLayerForNewShapes();

    // ---- Choosing and showing ---------------------------------------------
    // A layer chosen in the list (lbLayersChange). clicked: the choice came
    // from a click on the item (FLayerItemClicked), which makes it the
    // remembered layer as well. In move mode the selection moves there
    // first. Deselects every shape. False when the layer is already active
    // or is not in the table.
    bool chooseLayer(int layerId, bool clicked);
    // The visibility check box of an item (lbLayersChangeCheck): a change is
    // a history step; the active layer returns to the remembered one when
    // that still exists, so ticking a box never changes the active layer.
    void setLayerVisibleFromList(int layerId, bool visible);
    // Double click on an item: that layer shown, every other one shown when
    // all were, hidden otherwise. No history step.
    void showLayerOrAll(int layerId);
    // No history step and no change mark.
    void hideOtherLayers();
    void showAllLayers();
    void toggleIgnoreLayer();
    void armLayerMoveMode();
    void cancelLayerMoveMode() { FState.layerMoveMode = false; }

    // ---- Table commands -----------------------------------------------------
    // A default layer right after the active one; the active layer stays.
    // Returns the new identifier.
    int addNewLayer();
    // Deletes the active layer and its shapes. Nothing with fewer than two
    // layers. When shapes lie on it, confirm() is asked and false keeps
    // everything. The layer that moves into its place becomes active (the
    // one above when it was the last). Returns whether it was deleted.
    bool deleteActiveLayer(TFunctionRef<bool()> confirm);
    // name: the text the user confirmed, or nullopt when cancelled. A
    // non-empty text becomes the name; a history step in every case.
    void renameActiveLayer(const std::optional<QString>& name);
    // The active layer one place up or down the order. False at the end.
    bool moveActiveLayerUp();
    bool moveActiveLayerDown();
    // Flips the active layer's independent flag and computes every
    // intersection again: two history steps (the recalculation's and its own).
    void toggleIndependentLayer();
    // The layer below joins the active one: its shapes move there, it goes.
    bool mergeIntoBelow();
    // Every shape onto the first layer, which alone remains and becomes active.
    bool flattenAllLayers();

    // ---- Shapes between layers -----------------------------------------------
    // The selected shapes (one per mandala set, whose sections follow it)
    // onto the layer, with their intersections; one history step.
    void moveSelectionToLayer(int layerId);
    // Copies of the selected shapes onto the layer, which becomes
    // independent: new identifiers and one new group per distinct group;
    // a mandala set is copied whole as a new set with new identifiers;
    // stitch links kept between copied holes and cut (−1) to the others.
    // Every intersection computed again; one history step. Returns the
    // identifiers of the copies, in order.
    std::vector<int> duplicateSelectedToLayer(int layerId);
    // The same onto the layer below the active one, which then becomes
    // active. False when the active layer is the last.
    bool moveSelectedShapesToTheLayerBelow();
    bool duplicateSelectedShapesOnBelowLayer();

    // ---- The shape under the pointer ----------------------------------------
    // The document index of the first shape under the screen point whose
    // layer is not the active one: first without, then with free outlines
    // hit inside their box.
    std::optional<int> findShapeOnOtherLayer(TPointF screenPoint) const;
    // Makes that shape's layer active. Returns whether one was found.
    bool activateLayerOfShapeUnder(TPointF screenPoint);

    // ---- Project memo -------------------------------------------------------
    // While the user types: the project counts as changed once the text
    // differs from the committed memo. The memo itself is not taken over.
    void memoChangeTracking(const QString& boxText);
    // The box is left: a differing text becomes the memo and marks the
    // project changed. Never a history step.
    void commitMemo(const QString& boxText);

    // A refresh of the canvas (TEditorCore::requestRefresh).
    void repaint();

private:
    QDateTime now() const;
    void deselectAll();
    // Intersections of the shape at index removed, its layer set, added again.
    void moveShapeToLayer(TChange& change, int index, int layerId);
    void recalcIntersections();
    // Moves the layer at position from to position to of the order.
    void moveLayerInOrder(TChange& change, int from, int to);

    TEditorCore& FCore;
    TLayerCommandState FState;
    TLayerHitTest FHitTest;  // empty: the core's
};

// Display-order tools over the document's layer table.
// Reorders the table to the given order (a permutation of Layers()).
void setLayerOrder(TShapeList& doc, const std::vector<int>& order);
