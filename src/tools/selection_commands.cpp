/*
 * Changes which shapes are selected and runs the commands that act on them: clicks, range
 * selection, connected chains, groups, deletion and stitch links. The selection holds shape keys
 * while the methods walk the document by index, so an index is turned into its key before the
 * selection is asked or set. Document edits go through a change object and its commit. Selection
 * changes are followed by updateSelectionActions, which recounts the selection, works out labels
 * and action states and notifies the window; helpers such as select and setGroupSelection leave
 * that call to their caller.
 */
#include "tools/selection_commands.h"

#include "model/construction.h"

#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "model/duplicate_shapes.h"
#include "model/groups.h"
#include "model/intersection_upkeep.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/align_commands.h"
#include "tools/editor_window.h"
#include "tools/hit_testing.h"
#include "tools/hole_actions.h"
#include "tools/layer_commands.h"
#include "tools/prompts.h"
#include "tools/stitch_order.h"
#include "tools/trim_shapes.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace {

// The values are separate bits of one mask, so Shift and Ctrl held together arrive as 5 and each
// is tested with &.
constexpr TShiftState kShift = 1;
constexpr TShiftState kAlt = 2;
constexpr TShiftState kCtrl = 4;

bool isChainKind(const QString& kind) {
    return kind == shape_kind::Line || kind == shape_kind::Bezier || kind == shape_kind::Arc;
}

bool isClosedOutline(const TVek_Path& shape) {
    return shape.ShapeType() == shape_kind::Other && shape.fillPath();
}

// With no palette entry hidden no shape is hidden by its entry, whichever
// entry it stands for: selecting thousands of shapes skips finding each one's.
bool everyPaletteEntryShown(const TPalletList& palette) {
    for (int i = 0; i < TPalletList::count(); ++i)
        if (!palette.at(i).FIsVisible)
            return false;
    return true;
}

}  // namespace

// ---- Free queries ------------------------------------------------------------------

std::vector<int> getSelectedPaths(const TShapeList& doc, const TSelection& selection, bool excludeDots,
                                  bool excludeHoles, int& selectionCount) {
    // Set before the early return, so an empty selection reports 0 instead of the caller's old
    // count.
    selectionCount = 0;
    std::vector<int> result;
    if (selection.isEmpty())
        return result;
    std::unordered_set<int> represented;
    for (int i : selection.indicesIn(doc)) {
        const TVek_Path& shape = doc.at(i);
        // Counted before the mandala and kind filters, so the count can exceed the size of the
        // result. Three selected copies of one set and two dots, with dots excluded, count 5 but
        // return one index.
        ++selectionCount;
        const int mandala = shape.MandalaID();
        if (mandala != 0 && represented.count(mandala))
            continue;
        // This test stands before the set is marked as represented: an excluded dot or hole must
        // not use up its set's place, or a later line of the same set would be lost from the
        // result.
        if ((excludeDots && shape.ShapeType() == shape_kind::Dot) ||
            (excludeHoles && shape.ShapeType() == shape_kind::Hole))
            continue;
        result.push_back(i);
        if (mandala >= 1)
            represented.insert(mandala);
    }
    return result;
}

// Counts mandala copies one by one and applies the exclusions to the count itself, unlike the
// count that getSelectedPaths reports. Three selected copies of one set give 3 here.
int countSelectedShapes(const TShapeList& doc, const TSelection& selection, bool excludeDots, bool excludeHoles) {
    int count = 0;
    if (selection.isEmpty())
        return count;
    for (int i = 0; i < doc.count(); ++i) {
        if (!selection.contains(doc.keyAt(i)))
            continue;
        const TVek_Path& shape = doc.at(i);
        if ((excludeDots && shape.ShapeType() == shape_kind::Dot) ||
            (excludeHoles && shape.ShapeType() == shape_kind::Hole))
            continue;
        ++count;
    }
    return count;
}

// Joins hole h to hole last by writing the link on both sides, and returns the document indices of
// the holes it altered, sorted and without repeats. Links are shape identifiers, negative for
// none, while h and last are indices that must be valid.
std::vector<int> linkStitchAfter(TShapeList& doc, int h, int last) {
    std::vector<int> changed;
    // Writes only when the value differs, so a hole that already has the link is neither opened
    // for editing nor reported as changed.
    auto setPrev = [&](int index, int id) {
        if (doc.at(index).PrevStitchID() == id)
            return;
        doc.edit(index).setPrevStitchID(id);
        changed.push_back(index);
    };
    auto setNext = [&](int index, int id) {
        if (doc.at(index).NextStitchID() == id)
            return;
        doc.edit(index).setNextStitchID(id);
        changed.push_back(index);
    };
    // The partner a link named before it was overwritten loses its link back.
    auto dropNextOf = [&](int partnerId, int id) {
        // A negative identifier or one the document no longer holds ends up as -1 and is skipped.
        // The partner loses its link only while it still points back at this hole; one linked
        // elsewhere is left alone.
        const int p = partnerId < 0 ? -1 : doc.indexOfID(partnerId);
        if (p >= 0 && doc.at(p).NextStitchID() == id)
            setNext(p, -1);
    };
    auto dropPrevOf = [&](int partnerId, int id) {
        const int p = partnerId < 0 ? -1 : doc.indexOfID(partnerId);
        if (p >= 0 && doc.at(p).PrevStitchID() == id)
            setPrev(p, -1);
    };

    const int hId = doc.at(h).ID();
    const int lId = doc.at(last).ID();
    const TVek_Path& L = doc.at(last);
    // Only a hole with a next but no previous partner, the head of a chain, takes h in front of
    // it. In the chain A, B, C, a last of C appends h and a last of A makes h the new head. A last
    // of B puts h after B, and C loses its previous link.
    const bool after = L.NextStitchID() < 0 || L.PrevStitchID() >= 0;
    if (after) {
        // h follows L: h's old previous and L's old next lose their partner.
        const int oldPrev = doc.at(h).PrevStitchID();
        // Both old partners are read before any link is written, because setPrev and setNext below
        // overwrite the values they come from.
        const int oldNext = L.NextStitchID();
        if (oldPrev != lId)
            dropNextOf(oldPrev, hId);
        if (oldNext != hId)
            dropPrevOf(oldNext, lId);
        setPrev(h, lId);
        setNext(last, hId);
        // If h already led to L, the new link would close a ring of two holes. Cutting the old
        // direction on both holes turns the pair round, so that L leads to h.
        if (doc.at(h).NextStitchID() == lId)
            setNext(h, -1);
        if (doc.at(last).PrevStitchID() == hId)
            setPrev(last, -1);
    } else {
        // h goes before L, which has a next hole but no previous one.
        const int oldNext = doc.at(h).NextStitchID();
        if (oldNext != lId)
            dropPrevOf(oldNext, hId);
        setNext(h, lId);
        setPrev(last, hId);
        // The same guard for the other direction: when L led to h, the pair ends up as h leading
        // to L instead of a ring.
        if (doc.at(h).PrevStitchID() == lId)
            setPrev(h, -1);
        if (doc.at(last).NextStitchID() == hId)
            setNext(last, -1);
    }
    // A hole can be written twice, for instance h when a pair is turned round, so repeats are
    // dropped. Sorting first is required, since unique removes only neighbouring equals.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}

// ---- The commands ------------------------------------------------------------------

TSelectionCommands::TSelectionCommands(TEditorCore& core) : FCore(core) {}

TPointF TSelectionCommands::toModel(TPointF screen) const { return FCore.view().screenToReal(screen); }

std::vector<int> TSelectionCommands::hitsAt(TPointF screen, const THitQuery& query) const {
    // A function set in FHitTest answers in place of the editor's own search. Its indices are
    // passed on unchecked, so callers test them against the document's count before using them.
    if (FHitTest)
        return FHitTest(screen, query);
    return pickPathsAtScreenPoint(FCore, query.nearHit, screen, query.wide, query.insideOther, query.anyLayer).shapes;
}

std::vector<int> TSelectionCommands::pathsEndingAt(TPointF p) const { return getPathsEndingAt(FCore.document(), p); }

TLengthFormatSettings TSelectionCommands::lengthFormat() const { return FCore.lengthFormat(); }

bool TSelectionCommands::isSelected(int index) const {
    return FCore.selection().contains(FCore.document().keyAt(index));
}

void TSelectionCommands::select(int index, bool selected) {
    FCore.selection().set(FCore.document().keyAt(index), selected);
}

void TSelectionCommands::showSelectionState() { FCore.notify(TWindowEvent::SelectionStateChanged); }

// Not a pure query: it also stores the full count in FSelectionCount, which showShapeInfo later
// hands to the labels.
std::vector<int> TSelectionCommands::getSelectedPaths(bool excludeDots, bool excludeHoles) {
    return ::getSelectedPaths(FCore.document(), FCore.selection(), excludeDots, excludeHoles,
                              FCore.pointer().FSelectionCount);
}

int TSelectionCommands::countSelectedShapes(bool excludeDots, bool excludeHoles) const {
    return ::countSelectedShapes(FCore.document(), FCore.selection(), excludeDots, excludeHoles);
}

bool TSelectionCommands::countSelectedOfType(const QString& shapeType, int& count) const {
    return ::countSelectedOfType(FCore.document(), FCore.selection(), shapeType, count);
}

std::optional<int> TSelectionCommands::findSelectedShapeAt(TPointF screen) const {
    // Looks close to the outlines first, on every layer, and tries the inside of free outlines
    // only when that finds nothing at all. An unselected shape hit in the first pass therefore
    // prevents the second.
    THitQuery query{.nearHit = true, .wide = false, .insideOther = false, .anyLayer = true};
    std::vector<int> hits = hitsAt(screen, query);
    if (hits.empty()) {
        query.insideOther = true;
        hits = hitsAt(screen, query);
    }
    const TShapeList& doc = FCore.document();
    for (int i : hits)
        if (i >= 0 && i < doc.count() && isSelected(i))
            return i;
    return std::nullopt;
}

// ---- Selection changes -------------------------------------------------------------

void TSelectionCommands::deselectAllShapes() {
    const TShapeList& doc = FCore.document();
    TSelection& selection = FCore.selection();
    FCore.pointer().FSelectionCount = 0;
    const TShapeId editing = FCore.window().editingText();
    bool releaseText = false;
    // Whether the text under edit is among the selected shapes must be found out before the
    // selection is cleared, because the keys are gone afterwards. A key that no longer names a
    // shape is skipped.
    if (editing != kNoShape) {
        for (std::uint64_t key : selection.keys()) {
            const TVek_Path* shape = doc.findPathByKey(key);
            releaseText = releaseText || (shape && shape->ID() == editing);
        }
    }
    selection.clear();
    if (releaseText)
        FCore.notify(TWindowEvent::ForgetEditingText);
    // A rotation centre or snap point set by hand does not outlive the selection.
    FCore.pointer().FIsRotationCenterSpecified = false;
    FCore.pointer().FIsSnapPointManuallySet = false;
    updateSelectionActions();
}

void TSelectionCommands::deleteSelectedShapes() {
    FCore.notify(TWindowEvent::CancelTextEditing);
    FCore.pointer().FFirstSelection = kNoShape;
    auto change = FCore.change();
    const TShapeList& doc = FCore.document();

    // Gathers the mandala sets that have a selected member on any layer. The walk below then takes
    // every copy of those sets on the active layer: with copies 3 and 4 there and 9 on another
    // layer, selecting 4 removes 3 and 4 and leaves 9.
    std::unordered_set<int> sets;
    for (int i = 0; i < doc.count(); ++i)
        if (isSelected(i) && doc.at(i).MandalaID() >= 1)
            sets.insert(doc.at(i).MandalaID());

    const int active = FCore.layers().FActiveLayer;
    std::vector<int> doomed;
    for (int i = 0; i < doc.count(); ++i) {
        const TVek_Path& shape = doc.at(i);
        if (shape.LayerID() != active)
            continue;
        if (isSelected(i) || (shape.MandalaID() >= 1 && sets.count(shape.MandalaID()))) {
            doomed.push_back(i);
            // Done while index i still names this shape; the removals below shift the indices.
            change.intersections().removeIntersectionsOfPath(doc.keyAt(i));
        }
    }

    // The text under edit goes with the rest; its edit ends, so no later
    // commit of the text box can bring it back.
    const TShapeId editing = FCore.window().editingText();
    bool textGone = false;
    TSelectionState& st = FState;
    std::unordered_set<int> goneIds;
    // Removal runs from the highest index down. With 2, 5 and 8 doomed, taking out 8 first leaves
    // 2 and 5 valid, whereas starting at 2 would move the others to 4 and 7.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        const int id = doc.at(*it).ID();
        goneIds.insert(id);
        textGone = textGone || (editing != kNoShape && id == editing);
        if (id == st.FLastRightClickMousePosItem)
            st.FLastRightClickMousePosItem = kNoShape;
        change.remove(*it);
    }
    if (textGone)
        FCore.notify(TWindowEvent::ForgetEditingText);
    // Holes linked to a deleted one lose that link.
    if (!goneIds.empty())
        dropStitchLinksTo(change.wholeList(), goneIds);

    // The stored group boundaries are dropped because a group may have lost members. With nothing
    // removed there is no commit and hence no history step, only a repaint.
    if (!doomed.empty()) {
        FCore.groupBoundaries().clear();
        change.commit();  // snapshot and repaint
    } else {
        FCore.requestRefresh();
    }
    updateSelectionActions();
}

// Without modifiers the range takes shown shapes of the active layer and replaces the selection.
// Ctrl keeps what was selected, Shift limits the pick to holes, and Alt adds every shape in range
// on any visible layer, whatever its kind or palette entry, even together with Shift.
void TSelectionCommands::selectShapesInRange(TPointF p1, TPointF p2, TShiftState shift) {
    if (!(shift & kCtrl))
        deselectAllShapes();
    const TPointF m1 = toModel(p1);
    const TPointF m2 = toModel(p2);
    const TShapeList& doc = FCore.document();
    const TPalletList& palette = FCore.style().FPalletList;
    const int active = FCore.layers().FActiveLayer;
    const bool shiftHeld = (shift & kShift) != 0;
    const bool altHeld = (shift & kAlt) != 0;
    const bool allShown = everyPaletteEntryShown(palette);

    // A shape lies in the band when its box does; each shape keeps its box,
    // so testing them in turn is cheaper than gathering candidates from the
    // search grid, whose cost grows with the band.
    int lastSelected = -1;
    for (int i = 0; i < doc.count(); ++i) {
        const TVek_Path& shape = doc.at(i);
        if (!shape.inRange(m1, m2, false))
            continue;
        const bool layerVisible = doc.GetlayerVisible(shape.LayerID());
        if (!shiftHeld || shape.ShapeType() == shape_kind::Hole) {
            // A shape with a catalogue identifier counts as shown even when its palette entry is
            // hidden.
            const bool shown = allShown || palette.isPathVisible(shape) || !shape.CatalogGUID().isNull();
            if (shown && shape.LayerID() == active && layerVisible)
                select(i, true);
        }
        if (altHeld && layerVisible)
            select(i, true);
        // Also true for shapes in range that were selected before and kept by Ctrl, so the labels
        // may report one of those.
        if (isSelected(i))
            lastSelected = i;
    }
    // Every selected shape is reported in turn; the labels keep the last.
    if (lastSelected >= 0)
        showShapeInfo(lastSelected);
    showAngleBetweenLines();
    updateSelectionActions();
    FCore.requestRefresh();
}

bool TSelectionCommands::selectConnectedChain(TPointF screen, bool allBranches) {
    const TShapeList& doc = FCore.document();
    int start = -1;
    // The first line, Bezier or arc among the hits starts the chain. It is not selected here, and
    // the result is true only when at least one further shape was added.
    for (int i : hitsAt(screen, THitQuery{.nearHit = false, .wide = true, .insideOther = false, .anyLayer = false}))
        if (i >= 0 && i < doc.count() && isChainKind(doc.at(i).ShapeType())) {
            start = i;
            break;
        }
    if (start < 0)
        return false;

    const TPalletList& palette = FCore.style().FPalletList;
    // Ctrl, as last recorded in the pointer state, lets the chain run across layers; otherwise it
    // stays on the layer of its first shape.
    const bool anyLayer = (FCore.pointer().FLastShiftState & kCtrl) != 0;
    const int layer = doc.at(start).LayerID();
    // The keys already visited, beginning with the start shape. Without them a closed loop would
    // feed its own end points back into the queue and the walk would not end.
    std::unordered_set<std::uint64_t> chain{doc.keyAt(start)};
    std::deque<TPointF> ends{doc.at(start).StartPt(), doc.at(start).EndPt()};
    bool added = false;
    while (!ends.empty()) {
        const TPointF p = ends.front();
        ends.pop_front();
        for (int i : pathsEndingAt(p)) {
            const TVek_Path& s = doc.at(i);
            if (!anyLayer && s.LayerID() != layer)
                continue;
            // An index outside the palette has no entry to hide it.
            const TDrawPallet* entry = palette.find(s.PalletIndex());
            if (entry && !entry->FIsVisible)
                continue;
            if (chain.count(doc.keyAt(i)))
                continue;
            select(i, true);
            chain.insert(doc.keyAt(i));
            const TVek_Path& now = doc.at(i);
            // Continues from the far end. A line from (10, 0) to (25, 0) reached at (10, 0) queues
            // (25, 0).
            ends.push_back(isSamePoint(now.StartPt(), p) ? now.EndPt() : now.StartPt());
            added = true;
            // Without allBranches a fork is not followed both ways: the first shape that passes
            // the tests is taken for this point and the others are left.
            if (!allBranches)
                break;
        }
    }
    return added;
}

bool TSelectionCommands::setGroupSelection(int groupID, bool selected) {
    const TShapeList& doc = FCore.document();
    TSelection& selection = FCore.selection();
    bool changed = false;
    // The call to set stands left of the || on purpose: the other way round, the first change
    // would short-circuit the rest and leave the remaining members untouched.
    for (int i = 0; i < doc.count(); ++i)
        if (doc.at(i).GroupID() == groupID)
            changed = selection.set(doc.keyAt(i), selected) || changed;
    return changed;
}

void TSelectionCommands::ungroupOrSelectGroups(bool ungroup) {
    const TShapeList& doc = FCore.document();
    TSelection& selection = FCore.selection();
    const std::vector<int> ids = getSelectedGroupIDs(doc, selection);
    if (ids.empty())
        return;
    const std::unordered_set<int> groups(ids.begin(), ids.end());
    auto change = FCore.change();
    bool changed = false;
    // One walk for every group, whatever their number.
    for (int i = 0; i < doc.count(); ++i) {
        const TVek_Path& shape = doc.at(i);
        // Group numbers of 0 or below mean no group, which is also what ungrouping writes.
        if (shape.GroupID() <= 0 || !groups.count(shape.GroupID()))
            continue;
        if (ungroup) {
            change.edit(i).setGroupID(0);
            // Released shapes are selected, including members that were not selected before, so
            // the former group remains selected as single shapes.
            selection.select(doc.keyAt(i));
            changed = true;
        } else {
            changed = selection.set(doc.keyAt(i), true) || changed;
        }
    }
    // Picking a group whose members are all selected already changes nothing, so repeated clicks
    // commit no further step.
    if (changed) {
        if (ungroup)
            FCore.groupBoundaries().clear();
        change.commit();
    }
}

void TSelectionCommands::updateSelectionBoundary() {
    const TShapeList& doc = FCore.document();
    std::vector<int> selected;
    if (!FCore.selection().isEmpty())
        for (int i = 0; i < doc.count(); ++i)
            if (isSelected(i))
                selected.push_back(i);
    // With nothing selected the count falls to 0 while FSelectedBoundary keeps its previous box.
    FCore.pointer().FSelectionCount = int(selected.size());
    if (!selected.empty())
        FState.FSelectedBoundary = getBoundaryOfPaths(doc, selected);
}

void TSelectionCommands::setMentoriMode(bool enter) {
    // A reference into the pointer state, so code called from the notices and the tool switch
    // already sees the new value. Leaving a mode that is off returns without touching the tool.
    bool& mode = FCore.pointer().FIsMentoriMode;
    if (enter) {
        mode = true;
        deselectAllShapes();
        FCore.notify(TWindowEvent::ShowCornerPage);
        return;
    }
    if (!mode)
        return;
    // Cleared first: the tool switch that follows leaves the mode again.
    mode = false;
    FCore.window().pressSelectTool(false);
}

// ---- Picking -----------------------------------------------------------------------

TPickOutcome TSelectionCommands::pickShapesAt(TPointF screen, TShiftState shift) {
    // One click can pick several shapes: the hits are walked in order, and each goes to stitch
    // linking, line symmetry or ordinary picking, depending on the mode. Only a click that handled
    // no shape is passed to the tool's pickedNothing.
    const TShapeList& doc = FCore.document();
    const bool ctrl = (shift & kCtrl) != 0;
    const bool alt = (shift & kAlt) != 0;
    // The tool's wishes; a tool without a state of its own wishes nothing.
    static TTool noTool;
    TTool& tool = FCore.currentToolState() ? *FCore.currentToolState() : noTool;
    const bool anyLayer = tool.picksOnAnyLayer();
    const TPointerToolState& ptr = FCore.pointer();

    // The wide search applies only without Ctrl and Shift. Alt, or a tool that asks for it,
    // extends the search to every layer.
    THitQuery query{.nearHit = false, .wide = !(ctrl || (shift & kShift)), .insideOther = false,
                    .anyLayer = alt || anyLayer};
    std::vector<int> hits = hitsAt(screen, query);
    if (hits.empty()) {
        query.insideOther = true;
        // The second pass accepts a click inside a free outline, and in line symmetry mode it also
        // looks on all layers, so the axis may lie on another one.
        query.anyLayer = alt || anyLayer || ptr.FInLineSymmetryMode;
        hits = hitsAt(screen, query);
    }
    // The loops below index the document without a check, so hits outside it are dropped here.
    std::erase_if(hits, [&](int i) { return i < 0 || i >= doc.count(); });

    bool closedHit = false;
    for (int i : hits)
        closedHit = closedHit || isClosedOutline(doc.at(i));
    const bool closedFirst = tool.picksClosedOutlinesFirst();
    TStitchOrder& order = FCore.stitchOrder();
    const bool linking = order.selectNextMode();
    const TPalletList& palette = FCore.style().FPalletList;
    const TLayerState& layers = FCore.layers();

    int counted = 0;
    for (int i : hits) {
        // The filter needs an actual outline among the hits; without one, the tool's preference
        // has no effect and the other shapes stay pickable.
        if (closedFirst && closedHit && !isClosedOutline(doc.at(i)))
            continue;
        if (linking) {
            // Hits the stitch order refuses are passed over until one is accepted. That one ends
            // the loop, so a click links at most one hole.
            if (!order.takesClickOn(i))
                continue;
            // The link and the selection of the linked hole are one step.
            auto change = FCore.change();
            order.linkClickedHole(i);
            select(i, true);
            ++counted;
            change.commit();
            break;
        }
        if (ptr.FInLineSymmetryMode) {
            // The first line among the hits becomes the axis, and the method returns without the
            // selection updates below. If no line was hit, the click counts as having picked
            // nothing.
            if (doc.at(i).ShapeType() != shape_kind::Line)
                continue;
            applyLineSymmetry(FCore, i);
            return TPickOutcome::ReturnNow;
        }
        const TVek_Path& shape = doc.at(i);
        if (!tool.mayPick(shape))
            continue;
        if (ctrl) {
            // Ctrl toggles, but only a shape with a visible palette entry on the active layer; Alt
            // or FIgnoreLayer lifts the layer condition.
            if (palette.isPathVisible(shape) &&
                (shape.LayerID() == layers.FActiveLayer || alt || layers.FIgnoreLayer))
                select(i, !isSelected(i));
        } else {
            // A plain click only adds, as nothing in this method clears earlier picks.
            // FFirstSelection keeps the first shape picked this way until it is reset to kNoShape.
            select(i, true);
            if (FCore.pointer().FFirstSelection == kNoShape)
                FCore.pointer().FFirstSelection = doc.at(i).ID();
        }
        // Read again after the step above, because Ctrl may have unselected the shape or left it
        // as it was.
        const bool nowSelected = isSelected(i);
        if (nowSelected && doc.at(i).MandalaID() > 0) {
            FCore.mandala().FLastMandalaCenter = doc.at(i).MandalaCenter();
            FCore.notify(TShapeShown{TShapeShown::Kind::MandalaSections, i});
        }
        FCore.selection().markHandPicked(doc.keyAt(i));
        showShapeInfo(i);
        ++counted;
        if (doc.at(i).ShapeType() == shape_kind::Text) {
            if (nowSelected)
                FCore.notify(TShapeShown{TShapeShown::Kind::TextPanel, i});
            else if (doc.at(i).ID() == FCore.window().editingText())
                FCore.notify(TWindowEvent::ForgetEditingText);
        }
    }
    showAngleBetweenLines();

    // counted holds the shapes handled, not those selected, so a Ctrl click that unselects a shape
    // does not reach pickedNothing.
    if (counted > 0) {
        ungroupOrSelectGroups(false);
        updateSelectionActions();
        FCore.requestRefresh();
    } else {
        tool.pickedNothing(FCore, shift);
    }
    return TPickOutcome::Done;
}

bool TSelectionCommands::prepareSelectedItemsMenu(TPointF screen) {
    const bool other = findShapeOnOtherLayer(screen).has_value();
    // The action states depend on a shape of another layer lying under the pointer, so they are
    // worked out anew before the menu uses them.
    if (other)
        updateSelectionActions();
    // No menu when nothing but dots is selected and no shape of another layer is under the
    // pointer.
    if (countSelectedShapes(true, false) == 0 && !other)
        return false;
    const std::optional<int> at = findSelectedShapeAt(screen);
    const TShapeList& doc = FCore.document();
    // Kept as an identifier, not an index, so that it can still be matched after other shapes are
    // removed; the delete commands reset it when its shape goes.
    FState.FLastRightClickMousePosItem = at ? doc.at(*at).ID() : kNoShape;
    FState.FLastRightClickPos = screen;
    const QString kind = at ? doc.at(*at).ShapeType() : QString();
    FState.menuActions.states = {
        {TSelectionAction::MakeSelectedLineHorizontal, kind == shape_kind::Line},
        {TSelectionAction::MakeSelectedLineVertical, kind == shape_kind::Line},
        {TSelectionAction::DrawGoldenSpiral, kind == shape_kind::Arc},
        {TSelectionAction::SplitHere, canSplitSelectedBezierAt(FCore, screen)},
    };
    showSelectionState();
    return true;
}

// ---- Status and action states --------------------------------------------------

void TSelectionCommands::updateSelectionActions() {
    // Runs before the labels are made because it also refreshes FSelectionCount.
    const std::vector<int> selection = getSelectedPaths(false, false);
    TSelectionActionInputs inputs;
    inputs.canUndo = FCore.canUndo();
    inputs.canRedo = FCore.canRedo();
    inputs.ironPageShown = FCore.windowFacts().ironPageShown;
    const std::vector<int>& layers = FCore.document().Layers();
    const auto active = std::find(layers.begin(), layers.end(), FCore.layers().FActiveLayer);
    // The search is tested first, since stepping past the end would be invalid. With layers 1, 4
    // and 6 the result is true for an active 4 and false for 6.
    inputs.layerRowNotLast = active != layers.end() && std::next(active) != layers.end();
    inputs.shapeOnOtherLayerUnderPointer = findShapeOnOtherLayer(FCore.pointer().FLastMousePos).has_value();
    // Passed as a function, so a loop is collected only for an index that updateSelectionStates
    // asks about.
    inputs.hasClosedLoop = [this](int index) { return !collectClosedLoop(FCore.document(), index).empty(); };
    inputs.mandalaMode = FCore.mandala().FIsMandalaMode;
    FState.actions =
        updateSelectionStates(FCore.document(), FCore.selection(), selection, inputs, lengthFormat(), FState.labels);
    showSelectionState();
}

void TSelectionCommands::showShapeInfo(int index) {
    ::showShapeInfo(FState.labels, FCore.document().at(index), FCore.pointer().FSelectionCount, lengthFormat(),
                    FCore.document().keyAt(index));
}

void TSelectionCommands::showAngleBetweenLines() {
    ::showAngleBetweenLines(FState.labels, FCore.document(), FCore.selection(), FCore.intersections().intersections());
}

// ---- Actions -------------------------------------------------------------------------

void TSelectionCommands::actSelectAllExecute() {
    const TShapeList& doc = FCore.document();
    const TPalletList& palette = FCore.style().FPalletList;
    const int active = FCore.layers().FActiveLayer;
    // Looked up once for the whole walk, as every eligible shape lies on the active layer.
    const bool activeVisible = doc.GetlayerVisible(active);
    const bool allShown = everyPaletteEntryShown(palette);
    auto eligible = [&](const TVek_Path& shape) {
        return activeVisible && shape.LayerID() == active && (allShown || palette.isPathVisible(shape));
    };
    FCore.selection().selectWhere(doc, eligible);
    // Searches backwards for the last eligible shape. Of six shapes with 1 and 3 eligible, last
    // goes from 5 down to 3; with none it ends at -1 and no shape is reported.
    int last = doc.count() - 1;
    while (last >= 0 && !eligible(doc.at(last)))
        --last;
    // Each shape is reported in turn; the labels keep the last.
    if (last >= 0)
        showShapeInfo(last);
    showAngleBetweenLines();
    updateSelectionBoundary();
    updateSelectionActions();
    FCore.requestRefresh();
}

void TSelectionCommands::actDeselectAllExecute() {
    deselectAllShapes();
    // The clicked points are separate from the selection, and deselectAllShapes leaves them in
    // place.
    FCore.pointer().Clicked_Points.clear();
    FCore.requestRefresh();
}

void TSelectionCommands::actDeleteSelectedShapesExecute() {
    deleteSelectedShapes();
    FCore.requestRefresh();
}

void TSelectionCommands::actDeleteDuplicatesExecute() {
    auto change = FCore.change();
    const TShapeList& doc = FCore.document();
    const int n = deleteDuplicateShapes(change.wholeList(), change.intersections().intersections(), false);
    if (n > 0) {
        // Identifiers kept across the change may name a deleted shape.
        TPointerToolState& ptr = FCore.pointer();
        // indexOfID is negative for an identifier the document no longer holds, so a remembered
        // shape that survived keeps its place.
        if (ptr.FFirstSelection != kNoShape && doc.indexOfID(ptr.FFirstSelection) < 0)
            ptr.FFirstSelection = kNoShape;
        if (FState.FLastRightClickMousePosItem != kNoShape && doc.indexOfID(FState.FLastRightClickMousePosItem) < 0)
            FState.FLastRightClickMousePosItem = kNoShape;
        FCore.groupBoundaries().clear();
        change.commit();
    } else {
        // Without duplicates the change is closed with no history step; the message below still
        // appears and reports 0.
        change.commitWithoutStep();
    }
    FCore.window().prompts().showInformation(i18n::text(QStringLiteral("duplicates_deleted")) + QLatin1Char(' ') +
                                             QString::number(n));
}

void TSelectionCommands::actCreateGroupExecute() {
    if (countSelectedShapes(false, false) < 2)
        return;
    auto change = FCore.change();
    const int group = change.ids().newShapeID();
    const TShapeList& doc = FCore.document();
    // A shape has one group number, so a member of another group moves to the new one. Members of
    // the old group that are not selected keep the old number.
    for (int i = 0; i < doc.count(); ++i)
        if (isSelected(i))
            change.edit(i).setGroupID(group);
    FCore.groupBoundaries().clear();
    change.commit();
}

void TSelectionCommands::actUngroupExecute() { ungroupOrSelectGroups(true); }

bool TSelectionCommands::activateSelectTool() { return FCore.window().pressSelectTool(true); }

std::optional<int> TSelectionCommands::findShapeOnOtherLayer(TPointF screen) const {
    // The callback repeats the search as shapeOnOtherLayer asks for it; its flag decides whether a
    // point inside a free outline counts as a hit.
    return shapeOnOtherLayer(FCore.document(), FCore.layers().FActiveLayer, [&](bool freeOutlinesByBox) {
        return hitsAt(screen, THitQuery{.nearHit = false, .wide = false, .insideOther = freeOutlinesByBox, .anyLayer = true});
    });
}

// The identifier belongs to the previous document and could match an unrelated shape in the new
// one.
void TSelectionCommands::documentReplaced() { FState.FLastRightClickMousePosItem = kNoShape; }
