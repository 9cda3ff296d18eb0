/*
 * Carries out layer commands on the document's layer table and on the layer numbers stored in its
 * shapes. A command that alters the table or the shapes opens a change on the core, writes through
 * it and commits with or without an undo step. Reordering runs through moveLayerInOrder into
 * setLayerOrder, and shapes switch layers through moveShapeToLayer, which keeps the intersections
 * in step. The active and remembered layers and the two mode flags belong to the core and are
 * shared by reference. Code that needs the active layer to exist either calls fixActiveLayer first
 * or checks for position −1.
 */
#include "tools/layer_commands.h"

#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/hit_testing.h"
#include "tools/prompts.h"
#include "tools/selection_commands.h"

#include "model/intersection_upkeep.h"
#include "model/shape_ids.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "model/vek_path.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

// With 3 layers and index 2, moveUp is on while moveDown and mergeIntoBelow are off, because no
// layer lies below the last one. With a single layer every action is off, since each of them needs
// a second layer to work on.
TLayerActionStates layerActionStates(int layerCount, int selectedIndex) {
    TLayerActionStates s;
    const bool several = layerCount > 1;
    s.moveUp = selectedIndex > 0 && several;
    s.moveDown = selectedIndex < layerCount - 1 && several;
    s.mergeIntoBelow = s.moveDown && several;
    s.flattenAll = several;
    s.deleteLayer = several;
    s.hideOthers = several;
    s.showAll = several;
    return s;
}

float getLayerHighlightOpacity(const TVek_Path& path, int activeLayer, bool noLayerHighlight, bool ignoreLayer,
                               bool printing) {
    if (printing || noLayerHighlight || ignoreLayer || path.LayerID() == activeLayer)
        return 1.0f;
    return 0.5f;
}

void setLayerOrder(TShapeList& doc, const std::vector<int>& order) {
    // The table has no reordering of its own: build the new order in a
    // scratch list and copy its table over.
    TShapeList scratch;
    // The loop runs over a copy of the identifiers, because deleteLayer shrinks the very vector
    // that Layers() refers to.
    for (int id : std::vector<int>(scratch.Layers()))
        scratch.deleteLayer(id);
    // Name, visibility and the independent flag are carried over by hand. A further property of a
    // layer would have to be copied here too, or it would be lost at each reordering.
    for (int id : order) {
        scratch.addLayer(id, doc.GetLayerName(id), doc.GetlayerVisible(id));
        scratch.SetIsIndependentLayer(id, doc.GetIsIndependentLayer(id));
    }
    doc.copyLayersFrom(scratch);
}

namespace {
// The document indices of the selected shapes in document order, with one
// shape per mandala set (its first selected shape).
std::vector<int> selectedOnePerSet(const TShapeList& doc, const TSelection& selection) {
    // For four selected shapes with mandala numbers 0, 5, 5, 0 the result is indices 0, 1 and 3:
    // the second shape of set 5 is dropped, while shapes numbered 0 or less belong to no set and
    // are all kept.
    std::vector<int> result;
    std::set<int> sets;
    for (int i = 0; i < doc.count(); ++i) {
        if (!selection.contains(doc.keyAt(i)))
            continue;
        const TVek_Path& s = doc.at(i);
        // insert() reports false in its second member when the set number was already there, so
        // test and bookkeeping happen in one step.
        if (s.MandalaID() > 0 && !sets.insert(s.MandalaID()).second)
            continue;
        result.push_back(i);
    }
    return result;
}
}  // namespace

// FState binds references to the core's own fields, so an assignment to FState here is at once
// visible to the rest of the editor. The core must outlive this object.
TLayerCommands::TLayerCommands(TEditorCore& core)
    : FCore(core),
      FState{core.layers().FActiveLayer, core.layers().FOldActiveLayer, core.layers().FIsLayerMoveMode,
             core.layers().FIgnoreLayer} {}

const TShapeList& TLayerCommands::document() const { return FCore.document(); }

QDateTime TLayerCommands::now() const { return FCore.window().now(); }

void TLayerCommands::repaint() { FCore.requestRefresh(); }

void TLayerCommands::deselectAll() { FCore.selectionCommands().deselectAllShapes(); }

int TLayerCommands::positionOf(int layerId) const {
    const std::vector<int>& layers = document().Layers();
    auto it = std::find(layers.begin(), layers.end(), layerId);
    return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

int TLayerCommands::countPathsOnLayer(int layerId) const {
    return static_cast<int>(std::count_if(document().begin(), document().end(),
                                          [layerId](const TVek_Path& s) { return s.LayerID() == layerId; }));
}

TLayerActionStates TLayerCommands::actionStates() const {
    return layerActionStates(static_cast<int>(document().Layers().size()), activePosition());
}

// The active layer is repaired before the remembered one, because the latter falls back on the
// former. When both already name existing layers, nothing is written.
void TLayerCommands::fixActiveLayer() {
    const TShapeList& doc = document();
    if (!doc.hasLayer(FState.activeLayer)) {
        const std::vector<int>& layers = doc.Layers();
        // The search follows the display order, so the first visible layer in the list wins, not
        // the one with the lowest identifier.
        auto visible = std::find_if(layers.begin(), layers.end(), [&](int id) { return doc.GetlayerVisible(id); });
        if (visible != layers.end()) {
            FState.activeLayer = *visible;
        } else {
            if (layers.empty()) {
                // The table is never empty; the repair is no step of its own.
                auto change = FCore.change();
                change.wholeList().addLayer(-1);
                change.commitWithoutStep();
            }
            FState.activeLayer = doc.Layers().front();
        }
    }
    // The remembered layer is where a tick of a check box sends the active
    // layer back to: it must never name a layer that is gone.
    if (!doc.hasLayer(FState.oldActiveLayer))
        FState.oldActiveLayer = FState.activeLayer;
}

int TLayerCommands::activeLayerForNewShapes() {
    fixActiveLayer();
    return FState.activeLayer;
}

// ---- Choosing and showing ----------------------------------------------------

bool TLayerCommands::chooseLayer(int layerId, bool clicked) {
    // Leaving here happens before the move mode is looked at, so choosing the layer that is
    // already active keeps the mode armed and the selection in place.
    if (!document().hasLayer(layerId) || layerId == FState.activeLayer)
        return false;
    // Without a click the layer being left is remembered; with one, the new layer is. From active
    // 3, choosing 8 without a click gives active 8 and remembered 3, while a click gives 8 for
    // both.
    if (!clicked)
        FState.oldActiveLayer = FState.activeLayer;
    // The selection has to move before deselectAll() below empties it. The mode serves for one
    // choice and is then switched off, even when nothing was selected.
    if (FState.layerMoveMode) {
        moveSelectionToLayer(layerId);
        FState.layerMoveMode = false;
    }
    FState.activeLayer = layerId;
    if (clicked)
        FState.oldActiveLayer = layerId;
    fixActiveLayer();
    deselectAll();
    repaint();
    return true;
}

void TLayerCommands::setLayerVisibleFromList(int layerId, bool visible) {
    const TShapeList& doc = document();
    // An unchanged check box opens no change, so it leaves no empty undo step behind.
    if (doc.hasLayer(layerId) && doc.GetlayerVisible(layerId) != visible) {
        auto change = FCore.change();
        change.wholeList().SetlayerVisible(layerId, visible);
        change.commit();
    }
    // An unclicked chooseLayer stores the layer it leaves in oldActiveLayer. Taking that value
    // back here undoes such a switch when it came along with the tick.
    if (doc.hasLayer(FState.oldActiveLayer))
        FState.activeLayer = FState.oldActiveLayer;
    fixActiveLayer();
    repaint();
}

void TLayerCommands::showLayerOrAll(int layerId) {
    if (!document().hasLayer(layerId))
        return;
    auto change = FCore.change();
    TShapeList& doc = change.wholeList();
    const std::vector<int>& layers = doc.Layers();
    // Worked out before the loop, since the loop overwrites the same flags. With A and B visible
    // and C hidden, a call for B leaves only B visible.
    const bool allVisible =
        std::all_of(layers.begin(), layers.end(), [&](int id) { return doc.GetlayerVisible(id); });
    for (int id : layers)
        doc.SetlayerVisible(id, id == layerId || allVisible);
    change.commitWithoutStep();
    repaint();
}

void TLayerCommands::hideOtherLayers() {
    // The repair comes first: if the active layer named no layer of the table, the comparison
    // below would match none and hide them all.
    fixActiveLayer();
    auto change = FCore.change();
    TShapeList& doc = change.wholeList();
    for (int id : doc.Layers())
        doc.SetlayerVisible(id, id == FState.activeLayer);
    change.commitWithoutStep();
    repaint();
}

void TLayerCommands::showAllLayers() {
    auto change = FCore.change();
    TShapeList& doc = change.wholeList();
    for (int id : doc.Layers())
        doc.SetlayerVisible(id, true);
    change.commitWithoutStep();
    repaint();
}

void TLayerCommands::toggleIgnoreLayer() {
    FState.ignoreLayer = !FState.ignoreLayer;
    repaint();
}

void TLayerCommands::armLayerMoveMode() {
    FState.layerMoveMode = true;
    repaint();
}

// ---- Table commands ------------------------------------------------------------

void TLayerCommands::moveLayerInOrder(TChange& change, int from, int to) {
    // The position to counts in the finished order, after the layer has been taken out. Moving
    // from 3 to 1 in A, B, C, D first leaves A, B, C and then gives A, D, B, C. The position from
    // must exist, as at() throws otherwise.
    std::vector<int> order = document().Layers();
    const int id = order.at(from);
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, id);
    setLayerOrder(change.wholeList(), order);
}

int TLayerCommands::addNewLayer() {
    auto change = FCore.change();
    fixActiveLayer();
    const int p = activePosition();
    // The count before adding is also the index of the new layer, which is added at the end. With
    // 3 layers and the active one at 0, the new layer is moved from 3 to 1; when the active layer
    // is the last, it already stands in the right place.
    const int before = static_cast<int>(document().Layers().size());
    const int id = change.wholeList().addLayer(-1);
    if (p < before - 1)
        moveLayerInOrder(change, before, p + 1);
    change.commit();
    return id;
}

bool TLayerCommands::deleteActiveLayer(TFunctionRef<bool()> confirm) {
    if (document().Layers().size() < 2)
        return false;
    fixActiveLayer();
    const int layer = FState.activeLayer;
    // The question comes before a change is opened, so a refusal leaves the document untouched. An
    // empty layer goes without asking.
    if (countPathsOnLayer(layer) > 0 && !confirm())
        return false;
    auto change = FCore.change();
    TShapeList& doc = change.wholeList();
    // Counting down keeps the indices still to be visited valid, as a removal only shifts the
    // shapes behind it.
    for (int i = doc.count() - 1; i >= 0; --i)
        if (doc.at(i).LayerID() == layer)
            change.remove(i);
    // The position must be read while the layer is still in the table. After the deletion the same
    // index names the layer that moved up: from 5, 7, 9, deleting 7 at position 1 activates 9, and
    // deleting 9 at position 2 falls back to 7 at position 1. At least two layers existed, so one
    // is left to choose.
    const int i = positionOf(layer);
    doc.deleteLayer(layer);
    const std::vector<int>& layers = doc.Layers();
    FState.activeLayer = i < static_cast<int>(layers.size()) ? layers[i] : layers[i - 1];
    // The deleted layer was the one remembered for the check boxes: forget it.
    if (!doc.hasLayer(FState.oldActiveLayer) || FState.oldActiveLayer == layer)
        FState.oldActiveLayer = FState.activeLayer;
    change.commit();
    return true;
}

void TLayerCommands::renameActiveLayer(const std::optional<QString>& name) {
    auto change = FCore.change();
    fixActiveLayer();
    TShapeList& doc = change.wholeList();
    if (name && !name->isEmpty())
        doc.SetLayerName(FState.activeLayer, *name);
    change.commit();
}

bool TLayerCommands::moveActiveLayerUp() {
    const int i = activePosition();
    // This covers the top layer at position 0 as well as an active layer that is not in the table,
    // at −1.
    if (i <= 0)
        return false;
    auto change = FCore.change();
    moveLayerInOrder(change, i, i - 1);
    change.commit();
    return true;
}

bool TLayerCommands::moveActiveLayerDown() {
    const int i = activePosition();
    if (i < 0 || i >= static_cast<int>(document().Layers().size()) - 1)
        return false;
    auto change = FCore.change();
    moveLayerInOrder(change, i, i + 1);
    change.commit();
    return true;
}

void TLayerCommands::recalcIntersections() {
    auto change = FCore.change();
    FCore.window().setBusyCursor(true);
    change.intersections().recalc(change.document());
    FCore.window().setBusyCursor(false);
    change.commit();
    // The warning waits until the busy cursor is gone and the change is committed, so the message
    // box does not appear in the middle of the recalculation.
    if (FCore.intersections().intersections().overBudget())
        FCore.window().prompts().showMessage(Prompts::Kind::Warning, intersectionsOverBudgetMessage());
}

void TLayerCommands::toggleIndependentLayer() {
    const int i = activePosition();
    if (i < 0)
        return;
    {
        auto change = FCore.change();
        TShapeList& doc = change.wholeList();
        const int id = doc.Layers()[i];
        doc.SetIsIndependentLayer(id, !doc.GetIsIndependentLayer(id));
        // The recalculation's step holds it.
        change.commitWithoutStep();
    }
    recalcIntersections();
    auto change = FCore.change();
    change.commit();
}

// The old intersections are removed while the shape still has its old layer, and the new ones are
// worked out once the new layer is set. In another order they would be computed for the wrong
// layer. The shape keeps its index, so callers may go on looping over indices.
void TLayerCommands::moveShapeToLayer(TChange& change, int index, int layerId) {
    TIntersectionUpkeep& intersections = change.intersections();
    const TShapeList& doc = change.document();
    intersections.removeIntersectionsOfPath(doc.keyAt(index));
    change.edit(index).setLayerID(layerId);
    intersections.addIntersectionsOfIndex(doc, index);
}

bool TLayerCommands::mergeIntoBelow() {
    const int i = activePosition();
    if (i < 0 || i >= static_cast<int>(document().Layers().size()) - 1)
        return false;
    auto change = FCore.change();
    TShapeList& doc = change.wholeList();
    // The identifier is copied, so it stays usable after the table has changed. The shapes move up
    // into the active layer, which survives with its own name and flags.
    const int below = doc.Layers()[i + 1];
    for (int k = 0; k < doc.count(); ++k)
        if (doc.at(k).LayerID() == below)
            moveShapeToLayer(change, k, FState.activeLayer);
    // Deleted only after its shapes have moved, so that no shape is left naming a layer that is
    // gone. The remembered layer may have been this one and is therefore set to the active layer.
    doc.deleteLayer(below);
    FState.oldActiveLayer = FState.activeLayer;
    change.commit();
    return true;
}

bool TLayerCommands::flattenAllLayers() {
    if (document().Layers().size() < 2)
        return false;
    auto change = FCore.change();
    TShapeList& doc = change.wholeList();
    const int first = doc.Layers().front();
    for (int k = 0; k < doc.count(); ++k)
        if (doc.at(k).LayerID() != first)
            moveShapeToLayer(change, k, first);
    // Layers are taken off the back, so the front one, which now holds all shapes, is never
    // touched.
    while (doc.Layers().size() > 1)
        doc.deleteLayer(doc.Layers().back());
    // The first layer alone remains, so it is the active one.
    FState.activeLayer = first;
    FState.oldActiveLayer = first;
    change.commit();
    return true;
}

// ---- Shapes between layers ---------------------------------------------------------

void TLayerCommands::moveSelectionToLayer(int layerId) {
    const TShapeList& doc = document();
    // Indices are enough here, because moving a shape between layers neither adds nor removes one.
    const std::vector<int> selected = selectedOnePerSet(doc, FCore.selection());
    if (selected.empty())
        return;
    auto change = FCore.change();
    for (int index : selected) {
        moveShapeToLayer(change, index, layerId);
        // The other sections of a mandala set go with it.
        const int set = doc.at(index).MandalaID();
        // The whole document is searched, so unselected sections follow as well. Sections already
        // on the target layer are skipped, which spares their intersections a needless
        // recalculation.
        if (set > 0)
            for (int k = 0; k < doc.count(); ++k)
                if (k != index && doc.at(k).MandalaID() == set && doc.at(k).LayerID() != layerId)
                    moveShapeToLayer(change, k, layerId);
    }
    change.commit();
}

std::vector<int> TLayerCommands::duplicateSelectedToLayer(int layerId) {
    std::vector<int> copies;
    if (!document().hasLayer(layerId))
        return copies;
    auto change = FCore.change();
    TShapeList& doc = change.wholeList();
    TShapeIdCounter& ids = change.ids();
    doc.SetIsIndependentLayer(layerId, true);

    const std::vector<int> selected = selectedOnePerSet(doc, FCore.selection());
    std::map<int, int> newGroup;
    // Gives each old group one new number, drawn when the group is first met. Sources in groups 4,
    // 4 and 7 use up two new numbers, and the first two copies stay grouped together. Values of 0
    // or less mean no group and are passed through.
    auto groupOf = [&](int oldGroup) {
        if (oldGroup <= 0)
            return oldGroup;
        auto [it, fresh] = newGroup.try_emplace(oldGroup, 0);
        if (fresh)
            it->second = ids.newShapeID();
        return it->second;
    };
    // Collected first: the copies are appended behind the shapes read here.
    std::vector<TVek_Path> made;
    std::vector<bool> madeSelected;  // a copy is selected when its source is
    std::map<int, int> newHoleId;  // stitch links follow the copies
    for (int index : selected) {
        const TVek_Path& source = doc.at(index);
        if (source.MandalaID() <= 0) {
            TVek_Path copy = source.createCopy();
            copy.updateId(ids.newShapeID());
            copy.setGroupID(groupOf(source.GroupID()));
            newHoleId.emplace(source.ID(), copy.ID());
            made.push_back(std::move(copy));
            madeSelected.push_back(true);
            continue;
        }
        // A mandala set is copied whole as a new set. Its shapes get new
        // identifiers too (sections that shared one keep sharing the new
        // one): a copy that kept the source's identifier would be confused
        // with the source by everything that looks shapes up by identifier.
        const int newSet = ids.newShapeID();
        std::map<int, int> newIds;
        // Every section of the set is copied, selected or not, since the selection list holds just
        // one shape of each set. Which copies end up selected is decided section by section
        // further down.
        for (int k = 0; k < doc.count(); ++k) {
            const TVek_Path& section = doc.at(k);
            if (section.MandalaID() != source.MandalaID())
                continue;
            auto [it, fresh] = newIds.try_emplace(section.ID(), 0);
            if (fresh)
                it->second = ids.newShapeID();
            TVek_Path copy = section.createCopy();
            copy.updateId(it->second);
            copy.setGroupID(groupOf(section.GroupID()));
            copy.setMandalaID(newSet);
            made.push_back(std::move(copy));
            madeSelected.push_back(FCore.selection().contains(doc.keyAt(k)));
        }
    }
    // A copied hole linked into the source's stitch chain would give the
    // source holes a second neighbour: links stay among the copies, and a
    // link to a hole that was not copied is cut.
    for (TVek_Path& copy : made) {
        if (copy.PrevStitchID() == -1 && copy.NextStitchID() == -1)
            continue;
        // Looks up the copy of a linked shape. Only shapes outside mandala sets were entered in
        // newHoleId, so if holes 10, 11 and 12 are chained and 10 and 11 are copied, the copy of
        // 11 keeps its link back and its link forward becomes −1.
        auto remap = [&](int id) {
            auto it = newHoleId.find(id);
            return it == newHoleId.end() ? -1 : it->second;
        };
        copy.setPrevStitchID(remap(copy.PrevStitchID()));
        copy.setNextStitchID(remap(copy.NextStitchID()));
        // The stitch positions of a hole are worked out again after its links have changed.
        if (copy.ShapeType() == shape_kind::Hole)
            copy.calcStitchInOutPos();
    }
    for (std::size_t k = 0; k < made.size(); ++k) {
        // The identifier is read before the shape is moved into the document, since made[k] must
        // not be relied on afterwards.
        copies.push_back(made[k].ID());
        const int at = doc.add(std::move(made[k]), layerId);
        if (madeSelected[k])
            FCore.selection().select(doc.keyAt(at));
    }
    recalcIntersections();
    change.commit();
    return copies;
}

bool TLayerCommands::moveSelectedShapesToTheLayerBelow() {
    const int p = activePosition();
    const std::vector<int>& layers = document().Layers();
    if (p < 0 || p >= static_cast<int>(layers.size()) - 1)
        return false;
    // Copied out of the table, as the reference to the layers is not to be relied on across the
    // calls that follow.
    const int target = layers[p + 1];
    moveSelectionToLayer(target);
    // This also clears the selection, so it must come after the move. As it counts as no click,
    // the layer being left becomes the remembered one.
    chooseLayer(target, false);
    repaint();
    return true;
}

bool TLayerCommands::duplicateSelectedShapesOnBelowLayer() {
    const int p = activePosition();
    const std::vector<int>& layers = document().Layers();
    if (p < 0 || p >= static_cast<int>(layers.size()) - 1)
        return false;
    const int target = layers[p + 1];
    // The copying needs the selection, which chooseLayer clears along with the copies that were
    // just selected.
    duplicateSelectedToLayer(target);
    chooseLayer(target, false);
    repaint();
    return true;
}

// ---- The shape under the pointer -------------------------------------------------

std::optional<int> shapeOnOtherLayer(const TShapeList& doc, int activeLayer,
                                     TFunctionRef<std::vector<int>(bool freeOutlinesByBox)> hits) {
    // The pass with boxes runs only when the strict pass leaves no visible hit. If the strict pass
    // finds just a shape on the active layer, the search ends with nothing, even if a box hit on
    // another layer would exist.
    for (bool byBox : {false, true}) {
        std::vector<int> found = hits(byBox);
        // Hidden layers are never searched.
        std::erase_if(found, [&](int i) { return i < 0 || i >= doc.count() || !doc.GetlayerVisible(doc.at(i).LayerID()); });
        if (found.empty())
            continue;
        for (int i : found)
            if (doc.at(i).LayerID() != activeLayer)
                return i;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> TLayerCommands::findShapeOnOtherLayer(TPointF screenPoint) const {
    return shapeOnOtherLayer(document(), FState.activeLayer, [&](bool byBox) {
        if (FHitTest)
            return FHitTest(screenPoint, byBox);
        return findPathsAtScreenPoint(FCore.hitScene(), false, screenPoint, false, byBox, true).shapes;
    });
}

bool TLayerCommands::activateLayerOfShapeUnder(TPointF screenPoint) {
    const std::optional<int> index = findShapeOnOtherLayer(screenPoint);
    if (!index)
        return false;
    // Not a click, so the layer being left is remembered and a later tick of a check box returns
    // to it.
    return chooseLayer(document().at(*index).LayerID(), false);
}

// ---- Project memo --------------------------------------------------------------------

void TLayerCommands::memoChangeTracking(const QString& boxText) {
    // Once the project counts as changed, further typing does nothing here. Typing the old text
    // back does not clear the mark.
    const TShapeList& doc = document();
    if (!doc.IsChanged() && boxText != doc.Memo())
        FCore.setChanged(true, now());
}

void TLayerCommands::commitMemo(const QString& boxText) {
    // Leaving the box with its text unaltered must not mark the project as changed.
    if (boxText == document().Memo())
        return;
    FCore.setMemo(boxText);
    FCore.setChanged(true, now());
}
