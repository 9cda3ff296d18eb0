/*
 * Maintains the thread order of stitching holes, which each hole stores as the identifiers of its
 * previous and next hole, -1 meaning none. Linking by clicks starts at the first selected hole,
 * kept in FLastHole; an accepted click links another hole after it and moves FLastHole on. Ending
 * a stitch and rebuilding the order write through TwoSidedLinks instead, and commit only when some
 * link ends up different.
 */
#include "tools/stitch_order.h"

#include "geometry/geometry_routines.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/selection_commands.h"
#include "tools/stitch_options.h"

#include <map>
#include <utility>

namespace {

bool isHole(const TVek_Path& s) { return s.ShapeType() == shape_kind::Hole; }

// Link writes that keep pairs: the partner a link named before it was
// overwritten loses its link back to the hole. Remembers what each touched
// hole held, so links rewritten to what they were count as no change.
class TwoSidedLinks {
public:
    explicit TwoSidedLinks(TChange& change) : change_(change), doc_(change.document()) {}

    // Writes one direction only, so a caller joining two holes also calls setPrev on the other.
    // With A and B linked, setNext(A, C) clears B's previous link and points A to C, but leaves
    // C's previous link alone.
    void setNext(int index, int id) {
        const TVek_Path& hole = doc_.at(index);
        if (hole.NextStitchID() == id)
            return;
        const int old = hole.NextStitchID() >= 0 ? doc_.indexOfID(hole.NextStitchID()) : -1;
        // The old partner is cleared only if it still points back here; a link it has since gained
        // to another hole must survive.
        if (old >= 0 && doc_.at(old).PrevStitchID() == hole.ID())
            edit(old).setPrevStitchID(-1);
        edit(index).setNextStitchID(id);
    }
    void setPrev(int index, int id) {
        const TVek_Path& hole = doc_.at(index);
        if (hole.PrevStitchID() == id)
            return;
        const int old = hole.PrevStitchID() >= 0 ? doc_.indexOfID(hole.PrevStitchID()) : -1;
        if (old >= 0 && doc_.at(old).NextStitchID() == hole.ID())
            edit(old).setNextStitchID(-1);
        edit(index).setPrevStitchID(id);
    }
    bool changed() const {
        for (const auto& [index, links] : before_)
            if (links != std::pair(doc_.at(index).PrevStitchID(), doc_.at(index).NextStitchID()))
                return true;
        return false;
    }

private:
    TVek_Path& edit(int index) {
        // try_emplace keeps the first entry, so later writes to the same hole don't replace its
        // starting links. Every write has to pass through here, or changed() would miss it.
        before_.try_emplace(index, doc_.at(index).PrevStitchID(), doc_.at(index).NextStitchID());
        return change_.edit(index);
    }

    TChange& change_;
    const TShapeList& doc_;
    std::map<int, std::pair<int, int>> before_;  // document index -> (previous, next) before the first write
};

}  // namespace

// Returns a position in holes, not a document index, and nothing for an empty list. On equal
// distances the earlier entry stays.
std::optional<std::size_t> nearestHole(const TShapeList& doc, TPointF point, const std::vector<int>& holes) {
    std::optional<std::size_t> best;
    float bestDistance = 0.0f;
    for (std::size_t k = 0; k < holes.size(); ++k) {
        const float d = distanceBetween(point, doc.at(holes[k]).StartPt());
        if (!best || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

TStitchOrder::TStitchOrder(TEditorCore& core) : FCore(core) {}

std::vector<int> TStitchOrder::selectedHoles() const {
    int count = 0;
    std::vector<int> holes = getSelectedPaths(FCore.document(), FCore.selection(), true, false, count);
    std::erase_if(holes, [&](int i) { return !isHole(FCore.document().at(i)); });
    return holes;
}

// ---- The select-next mode ------------------------------------------------------

void TStitchOrder::actSelectNextStitchingHoleExecute() {
    const TShapeList& doc = FCore.document();
    int first = -1;
    for (int i = 0; i < doc.count() && first < 0; ++i)
        if (isHole(doc.at(i)) && FCore.selection().contains(doc.keyAt(i)))
            first = i;
    if (first < 0)
        return;
    // Kept as an identifier, because a document index may shift when shapes are added or removed.
    FLastHole = doc.at(first).ID();
    // The thread points are derived from the hole's own fields: bringing
    // them up to date is no step of its own.
    TVek_Path updated = doc.at(first);
    // Worked out on a copy first, so a change is opened only when the stored points are out of
    // date.
    updated.calcStitchInOutPos();
    if (updated.StitchIn() != doc.at(first).StitchIn() || updated.StitchOut() != doc.at(first).StitchOut()) {
        auto change = FCore.change();
        change.edit(first).calcStitchInOutPos();
        change.commitWithoutStep();
    }
    TStitchOptions& options = FCore.toolOptions().get<TStitchOptions>();
    if (!options.FShowStitchPattern) {
        options.FShowStitchPattern = true;
        FCore.toolOptionsChanged(TToolKind::Stitch);
    }
    FCore.requestRefresh();
}

bool TStitchOrder::takesClickOn(int index) const {
    const TShapeList& doc = FCore.document();
    if (!selectNextMode() || index < 0 || index >= doc.count())
        return false;
    const TVek_Path& hole = doc.at(index);
    // The last hole can't follow itself, and it must still exist, since its index is what
    // linkStitchAfter is given.
    return isHole(hole) && hole.ID() != FLastHole && doc.indexOfID(FLastHole) >= 0;
}

void TStitchOrder::linkClickedHole(int index) {
    if (!takesClickOn(index))
        return;
    auto change = FCore.change();
    const TShapeList& doc = change.document();
    linkStitchAfter(change.wholeList(), index, doc.indexOfID(FLastHole));
    const TShapeId linked = doc.at(index).ID();
    change.edit(index).calcStitchInOutPos();
    change.commit();
    // The hole just linked becomes the one the next click continues from, so successive clicks
    // build a chain.
    FLastHole = linked;
}

bool TStitchOrder::endSelectNextMode() {
    if (!selectNextMode())
        return false;
    FLastHole = kNoShape;
    return true;
}

// ---- Actions on the selected holes -------------------------------------------------

void TStitchOrder::actEndsStitchHereExecute() {
    auto change = FCore.change();
    const TShapeList& doc = change.document();
    TwoSidedLinks links(change);
    // With A, B and C chained and only B selected, B loses its next link and C its previous one,
    // leaving A to B and C apart.
    for (int i = 0; i < doc.count(); ++i)
        if (isHole(doc.at(i)) && FCore.selection().contains(doc.keyAt(i)))
            links.setNext(i, -1);
    if (links.changed())
        change.commit();
}

void TStitchOrder::actFixStitchingOrderExecute() {
    std::vector<int> list = selectedHoles();
    if (list.empty())
        return;
    const TPointF pointer = FCore.screenToRealSnapped(FCore.pointer().FLastMousePos);
    auto change = FCore.change();
    const TShapeList& doc = change.document();
    TwoSidedLinks links(change);
    auto take = [&](TPointF from) {
        // Dereferenced unchecked, so list must not be empty: the early return covers the first
        // call and the loop condition the others.
        const std::size_t k = *nearestHole(doc, from, list);
        const int index = list[k];
        list.erase(list.begin() + std::ptrdiff_t(k));
        return index;
    };
    int cur = take(pointer);
    links.setPrev(cur, -1);
    // Greedy walk to the nearest remaining hole. With the pointer at x = 4 and holes at 0, 3 and
    // 10 on a line, it takes 3, then 0, then 10.
    while (!list.empty()) {
        const int n = take(doc.at(cur).StartPt());
        links.setNext(cur, doc.at(n).ID());
        links.setPrev(n, doc.at(cur).ID());
        // Cuts the old onward link, so the last hole ends the chain. If the order was already
        // right, the next round restores the link and changed() stays false.
        links.setNext(n, -1);
        cur = n;
    }
    if (links.changed())
        change.commit();
}

void TStitchOrder::actToggleAlwaysShowStitchSimulatorExecute() {
    const std::vector<int> holes = selectedHoles();
    if (holes.empty())
        return;
    auto change = FCore.change();
    const TShapeList& doc = change.document();
    // Each hole flips its own flag, so a mixed selection stays mixed with the values swapped.
    for (int i : holes)
        change.edit(i).setAlwaysShowStitchSimulator(!doc.at(i).AlwaysShowStitchSimulator());
    change.wholeList().countNumOfAlwaysShowStitchSimulator();
    change.commit();
}

// ---- Upkeep --------------------------------------------------------------------------

void TStitchOrder::documentChanged() {
    if (selectNextMode() && FCore.document().indexOfID(FLastHole) < 0)
        FLastHole = kNoShape;
}

void TStitchOrder::documentReplaced(TDocumentChange change) {
    // Identifiers start afresh with another document: the old hole's may
    // name some other hole now.
    if (change == TDocumentChange::Reset)
        FLastHole = kNoShape;
    else
        documentChanged();
}
