/*
 * Turns a document into an export plan: it filters the shapes, measures their bounds, sorts them
 * into one list per group and joins touching lines, Béziers and arcs into chains. planExport
 * drives the work and builds a TChainList for each non-empty list. It asks the list for a chain's
 * first piece, then for each following piece, and takes every piece as it is written out. Searches
 * look up end points in a hashed grid built once per list, and liveness flags hide the pieces
 * already taken. The plan holds plain pointers, so the turned copies must be moved into it before
 * their list is destroyed.
 */
#include "io/export_chain.h"

#include "geometry/geometry_routines.h"
#include "model/draw_pallet.h"
#include "model/groups.h"
#include "model/selection.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_map>
#include <utility>

namespace {

// Ends closer than this join (strictly).
constexpr float kChainTolerance = 0.2f;
// Grid cells wider than the reach of a search, so that it looks into at
// most 2 × 2 cells, and most often into one.
constexpr double kCellSize = 0.5;

// Shapes of other kinds still enter a TChainList and are written alone, but their ends never enter
// its grid, so no search can find them.
bool isChainKind(const TVek_Path& s) {
    const QString& k = s.ShapeType();
    return k == shape_kind::Line || k == shape_kind::Bezier || k == shape_kind::Arc;
}

}  // namespace

std::vector<TArrowHead> arrowHeadsOf(const TVek_Path& shape) {
    std::vector<TArrowHead> heads;
    if (shape.ShapeType() != shape_kind::Line || !(shape.ShowArrowSt() || shape.ShowArrowEd())
        || distanceBetween(shape.StartPt(), shape.EndPt()) <= 0.0f)
        return heads;
    // The length test above comes first because a line of no length has no direction. For a line
    // from (0,0) to (10,0) with arrow length 2, the start arms end at about (1.73, ±1) and the end
    // arms at about (8.27, ±1).
    const TPointF dir = unitVector(shape.StartPt(), shape.EndPt());
    const float length = shape.ArrowLen();
    const auto head = [length](TPointF tip, TPointF along) {
        return TArrowHead{tip, tip + rotatedUnitVector(along, 30.0f) * length,
                          tip + rotatedUnitVector(along, -30.0f) * length};
    };
    if (shape.ShowArrowSt())
        heads.push_back(head(shape.StartPt(), dir));
    // The direction is negated here so that the arms lead from the end point back over the line.
    if (shape.ShowArrowEd())
        heads.push_back(head(shape.EndPt(), -dir));
    return heads;
}

// The comparison is exact, with no tolerance for thickness, and ignores the palette entry, which
// TShape::joins also compares.
bool hasSameStroke(const TVek_Path& a, const TVek_Path& b) {
    return a.Color() == b.Color() && a.Thickness() == b.Thickness() && a.Dash() == b.Dash();
}

// ---- TChainList -------------------------------------------------------------

namespace {

// The product's low bits depend only on the key's low bits, so the shift moves higher ones down to
// where the callers mask. Different keys may still share a slot; probing in the constructor and in
// cellRun sorts that out.
std::size_t cellHash(std::uint64_t key) { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 20); }

// How far around a point the cells searched reach: the tolerance and a
// margin for the rounding of the distance.
constexpr double kSearchReach = double(kChainTolerance) + 0.01;

}  // namespace

std::int64_t TChainList::cellOf(double v) {
    if (!std::isfinite(v))
        return 0;
    // Far-away coordinates share the outermost cells; the distance test
    // still decides.
    constexpr double kLimit = 1 << 30;
    // The clamp must come before the conversion, which is undefined for values out of range. It
    // also keeps a cell number within the 32 bits cellKey gives each axis, so two cells never
    // share a key.
    return std::int64_t(std::clamp(std::floor(v / kCellSize), -kLimit, kLimit));
}

TChainList::TShape TChainList::TShape::of(const TVek_Path& s) {
    return {&s, isChainKind(s), s.StartPt(), s.EndPt(), s.PalletIndex(), s.Color(), s.Thickness(), s.Dash()};
}

// The other members take their sizes from FShapes, which works because it is declared before them.
TChainList::TChainList(std::span<const TShape> shapes)
    : FShapes(shapes.begin(), shapes.end()), FTurned(FShapes.size()), FAlive(FShapes.size(), 1),
      FVisited(FShapes.size(), 0), FRemaining(int(FShapes.size())) {
    FEnds.reserve(2 * FShapes.size());
    for (int i = 0; i < int(FShapes.size()); ++i) {
        const TShape& s = FShapes[i];
        if (!s.chains)
            continue;
        const std::uint64_t a = cellKey(cellOf(s.start.x), cellOf(s.start.y));
        const std::uint64_t b = cellKey(cellOf(s.end.x), cellOf(s.end.y));
        FEnds.push_back({a, i, s});
        // A short shape with both ends in one cell is entered once, so no run holds the same
        // position twice.
        if (b != a)
            FEnds.push_back({b, i, s});
    }
    // Sorting by cell and then by position makes each cell one contiguous run in ascending list
    // order, which firstTouching relies on to stop early.
    std::sort(FEnds.begin(), FEnds.end());
    std::size_t runs = 0;
    for (std::size_t e = 0; e < FEnds.size(); ++e)
        runs += e == 0 || FEnds[e].key != FEnds[e - 1].key;
    std::size_t slots = 16;
    // A power of two lets a mask replace the modulo, and at least half the slots stay empty, so
    // every probe ends. 20 runs need 40 slots and get 64.
    while (slots < 2 * runs)
        slots *= 2;
    FCells.assign(slots, TCellRun{});
    for (std::size_t e = 0; e < FEnds.size();) {
        std::size_t end = e + 1;
        while (end < FEnds.size() && FEnds[end].key == FEnds[e].key)
            ++end;
        std::size_t slot = cellHash(FEnds[e].key) & (slots - 1);
        while (FCells[slot].begin >= 0)
            slot = (slot + 1) & (slots - 1);
        FCells[slot] = {FEnds[e].key, int(e), int(end), FEnds[e].position};
        e = end;
    }
}

std::size_t TChainList::slotOf(std::uint64_t key) const { return cellHash(key) & (FCells.size() - 1); }

const TChainList::TCellRun* TChainList::cellRun(std::uint64_t key) const {
    const std::size_t mask = FCells.size() - 1;
    // Probes in the same order as the constructor filled the table. Nothing is ever removed from
    // it, so the first empty slot proves the cell has no ends.
    for (std::size_t slot = slotOf(key);; slot = (slot + 1) & mask) {
        const TCellRun& run = FCells[slot];
        if (run.begin < 0)
            return nullptr;
        if (run.key == key)
            return &run;
    }
}

void TChainList::prefetchSearches(int position) const {
#if defined(__GNUC__) || defined(__clang__)
    const TShape& s = FShapes[position];
    if (!s.chains)
        return;
    __builtin_prefetch(&FCells[slotOf(cellKey(cellOf(s.start.x), cellOf(s.start.y)))]);
    __builtin_prefetch(&FCells[slotOf(cellKey(cellOf(s.end.x), cellOf(s.end.y)))]);
#else
    (void)position;
#endif
}

int TChainList::first() const { return FFirst; }

// Call this once per position, since the count drops each time. FFirst moves only when the first
// remaining shape goes: of 0, 1 and 2, taking 2 leaves it at 0, and taking 0 then moves it to 1.
const TVek_Path& TChainList::take(int position) {
    FAlive[position] = 0;
    --FRemaining;
    while (FFirst < int(FShapes.size()) && !FAlive[FFirst])
        ++FFirst;
    return at(position);
}

// Only the owning pointers move, not the shapes they own, so addresses handed out by take stay
// good. Afterwards at() would give the unturned originals again, so this belongs after the last
// take.
std::vector<std::unique_ptr<TVek_Path>> TChainList::takeTurned() {
    std::vector<std::unique_ptr<TVek_Path>> turned;
    for (std::unique_ptr<TVek_Path>& copy : FTurned)
        if (copy)
            turned.push_back(std::move(copy));
    return turned;
}

std::optional<int> TChainList::firstTouching(TPointF p, const TShape& like, bool skipVisited, int self) const {
    // Only the cells the tolerance around p reaches: one to four.
    const std::int64_t x0 = cellOf(double(p.x) - kSearchReach), x1 = cellOf(double(p.x) + kSearchReach);
    // The reach of 0.21 each way spans 0.42, less than a cell, so each axis gives one or two
    // cells: x = 0.25 stays in cell 0, while x = 0.1 touches cells -1 and 0.
    const std::int64_t y0 = cellOf(double(p.y) - kSearchReach), y1 = cellOf(double(p.y) + kSearchReach);
    int best = -1;
    for (std::int64_t cx = x0; cx <= x1; ++cx) {
        for (std::int64_t cy = y0; cy <= y1; ++cy) {
            const TCellRun* run = cellRun(cellKey(cx, cy));
            if (!run)
                continue;
            // Rejects a lone entry from the table alone, without loading its record from FEnds. An
            // entry that passes goes through the full test below.
            if (run->end - run->begin == 1) {
                const int i = run->firstPosition;
                if ((best >= 0 && i >= best) || !FAlive[i] || i == self || (skipVisited && FVisited[i] == FWalk))
                    continue;
            }
            for (int e = run->begin; e < run->end; ++e) {
                const int i = FEnds[e].position;
                if (best >= 0 && i >= best)
                    break;  // ascending in a cell: the rest come later in the list
                if (!FAlive[i] || i == self || (skipVisited && FVisited[i] == FWalk))
                    continue;
                const TShape& s = FEnds[e].shape;
                if (!like.joins(s))
                    continue;
                // Both ends are tested because the record in the grid keeps the direction the
                // shape had at first, even after a turn.
                if (distanceBetween(s.start, p) < kChainTolerance || distanceBetween(s.end, p) < kChainTolerance)
                    best = i;
            }
        }
    }
    return best >= 0 ? std::optional<int>(best) : std::nullopt;
}

// The first turn copies the document's shape and later turns reverse that same copy, so the
// original is never touched. The ends are read back because the searches and the next turn decide
// by them.
void TChainList::turn(int position) {
    if (!FTurned[position])
        FTurned[position] = std::make_unique<TVek_Path>(*FShapes[position].shape);
    TVek_Path& copy = *FTurned[position];
    copy.reversePath();
    FShapes[position].start = copy.StartPt();
    FShapes[position].end = copy.EndPt();
}

// When both ends lie within the tolerance the nearer one decides, and a tie leaves the shape as it
// is.
void TChainList::endAt(int position, TPointF p) {
    const TShape& s = FShapes[position];
    if (distanceBetween(s.end, p) > distanceBetween(s.start, p))
        turn(position);
}

void TChainList::startAt(int position, TPointF p) {
    const TShape& s = FShapes[position];
    if (distanceBetween(s.start, p) > distanceBetween(s.end, p))
        turn(position);
}

int TChainList::findChainStart(int position) {
    if (!FShapes[position].chains)
        return position;
    // A new walk number makes all earlier stamps stale without clearing the array. It is raised
    // before use, so the initial zeros never count as visited.
    ++FWalk;
    FVisited[position] = FWalk;
    int current = position;
    while (true) {
        const TPointF start = FShapes[current].start;
        // Skipping visited pieces ends the walk on a closed figure. For a square drawn as 0, 1, 2,
        // 3 it goes from 0 back over 3 and 2 to 1, and the chain is then written as 1, 2, 3, 0.
        const std::optional<int> before = firstTouching(start, FShapes[current], true, -1);
        if (!before)
            return current;
        endAt(*before, start);
        FVisited[*before] = FWalk;
        current = *before;
    }
}

std::optional<int> TChainList::findNextChainPath(int position) {
    if (!FShapes[position].chains)
        return std::nullopt;
    const TPointF end = FShapes[position].end;
    // Visited stamps are ignored here, since the walk back has stamped the very pieces the chain
    // now runs through. The shape itself may not have been taken yet, so it is excluded by
    // position.
    const std::optional<int> next = firstTouching(end, FShapes[position], false, position);
    if (next)
        startAt(*next, end);
    return next;
}

// ---- The plan -----------------------------------------------------------------

namespace {

// Shapes read this far ahead of the one in hand.
constexpr int kPrefetchAhead = 8;

}  // namespace

void TExportPlan::prefetchAfter(const TExportItem& item) const {
    // The item must belong to this plan, as its place comes from subtracting pointers into the
    // same array. An item of three pieces at 10 asks for 18 to 20, and the next one, at 13, goes
    // on from 21.
    const std::size_t from = std::size_t(item.pieces.data() - pieces.data()) + kPrefetchAhead;
    const std::size_t to = std::min(pieces.size(), from + item.pieces.size());
    for (std::size_t k = from; k < to; ++k)
        prefetchShape(pieces[k]);
}

// Works in three steps: filter and measure in one pass, place the survivors by group, then chain
// each list. Chains therefore never cross from one group to another.
TExportPlan planExport(const TShapeList& document, const TPalletList& palette, const TExportOptions& options) {
    TExportPlan plan;
    const int n = document.count();
    // One pass over the document reads all the plan needs of each shape:
    // whether it goes out, its box and arrow heads, its list and its chain
    // record. The groups are numbered in the order they first appear in the
    // whole document, found in the same pass: a search of the groups seen so
    // far for every shape grows with shapes times groups.
    std::unordered_map<int, std::size_t> listOfGroup;
    TLargeVector<std::size_t> listOf;
    TLargeVector<TChainList::TShape> listed;
    listOf.reserve(std::size_t(n));
    listed.reserve(std::size_t(n));
    bool boxSeen = false;
    TRectF box;
    // Arrow heads reach past their line: the picture holds them whole. They
    // widen the box once every shape's box is in, in the order met.
    std::vector<TPointF> headEnds;
    for (int index = 0; index < n; ++index) {
        if (index + kPrefetchAhead < n)
            prefetchShape(&document.at(index + kPrefetchAhead));
        const TVek_Path& s = document.at(index);
        // This comes before the filters, so a group's number depends on its first shape even when
        // that shape is left out. Groups met as 7, 3, 7 get the numbers 0 and 1.
        if (s.GroupID() > 0)
            listOfGroup.try_emplace(s.GroupID(), listOfGroup.size());
        if (s.IsDimensionLine() && !options.showDimensionShapes)
            continue;
        if (options.skipHiddenLineTypes && !palette.isPathVisible(s))
            continue;
        if (!document.GetlayerVisible(s.LayerID()))
            continue;
        if (options.onlySelected && !options.onlySelected->contains(document.keyAt(index)))
            continue;
        if (const std::optional<TRectF> extent = document.extentAt(index)) {
            // The first extent is taken over whole, so that the default rectangle does not stretch
            // the bounds.
            if (!boxSeen) {
                box = *extent;
                boxSeen = true;
            } else {
                box.left = std::min(box.left, extent->left);
                box.top = std::min(box.top, extent->top);
                box.right = std::max(box.right, extent->right);
                box.bottom = std::max(box.bottom, extent->bottom);
            }
        }
        for (const TArrowHead& h : arrowHeadsOf(s)) {
            headEnds.push_back(h.arm1);
            headEnds.push_back(h.arm2);
        }
        // Shapes that are left out by kind still widened the bounds; they
        // never join a chain.
        if (s.ShapeType() == shape_kind::Other && !options.withTemplates) {
            ++plan.leftOut.freeOutlines;
            continue;
        }
        if ((s.ShapeType() == shape_kind::Text || s.IsDimensionLine()) && !options.withText) {
            ++(s.IsDimensionLine() ? plan.leftOut.dimensionLines : plan.leftOut.texts);
            continue;
        }
        // The number of groups is not known until the pass ends, so ungrouped shapes carry a
        // marker that is replaced below.
        listOf.push_back(s.GroupID() > 0 ? listOfGroup.at(s.GroupID()) : std::size_t(-1));
        listed.push_back(TChainList::TShape::of(s));
    }
    plan.bounds = box;
    for (const TPointF p : headEnds) {
        plan.bounds.left = std::min(plan.bounds.left, p.x);
        plan.bounds.top = std::min(plan.bounds.top, p.y);
        plan.bounds.right = std::max(plan.bounds.right, p.x);
        plan.bounds.bottom = std::max(plan.bounds.bottom, p.y);
    }

    // One list per group, in the order the groups first appear in the
    // document, then the shapes without a group: all lists lie one after
    // the other in one array, placed by counting.
    const std::size_t groupCount = listOfGroup.size();
    // Counts go one place further on, so that the running sum turns them into start positions,
    // with the total last. Lists 0, 2, 0, 1 with two groups count as 0, 2, 1, 1 and sum to 0, 2,
    // 3, 4.
    std::vector<std::size_t> listStart(groupCount + 2, 0);
    for (std::size_t& list : listOf) {
        if (list == std::size_t(-1))
            list = groupCount;
        ++listStart[list + 1];
    }
    for (std::size_t l = 1; l < listStart.size(); ++l)
        listStart[l] += listStart[l - 1];
    // The shapes in list order; only pieces turned round are copied.
    TLargeVector<TChainList::TShape> order(listed.size());
    {
        // One write position per list, advanced as shapes arrive, keeps document order within each
        // list.
        std::vector<std::size_t> next(listStart.begin(), listStart.end() - 1);
        for (std::size_t k = 0; k < listed.size(); ++k)
            order[next[listOf[k]]++] = listed[k];
    }
    listed = {};

    // Pieces in output order; items as ranges until the array stops moving.
    plan.pieces.reserve(order.size());
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t l = 0; l + 1 < listStart.size(); ++l) {
        // A group whose shapes were all left out still has its number but an empty list.
        if (listStart[l + 1] == listStart[l])
            continue;
        TChainList L(std::span<const TChainList::TShape>(order).subspan(listStart[l], listStart[l + 1] - listStart[l]));
        std::optional<int> next;
        std::size_t chainStart = plan.pieces.size();
        bool inChain = false;
        while (!L.isEmpty()) {
            if (L.first() + kPrefetchAhead < int(L.size()))
                L.prefetchSearches(L.first() + kPrefetchAhead);
            // A running chain goes on with the piece found last time. Otherwise the walk back
            // starts from the first remaining shape, so a chain entered in its middle is still
            // written from its beginning.
            const int current = next ? *next : L.findChainStart(L.first());
            next = L.findNextChainPath(current);
            ++plan.count;
            // A piece with no successor is a lone item only outside a chain; inside one it is the
            // last piece and must go on to close the range.
            if ((!inChain && !next) || !L.chains(current)) {
                ranges.emplace_back(plan.pieces.size(), 1);
                plan.pieces.push_back(&L.take(current));
                continue;
            }
            if (!inChain)
                chainStart = plan.pieces.size();
            inChain = true;
            // The pointer can be kept because a taken piece is no longer found by any search, so
            // it is not turned afterwards and its address stays that of the final version.
            plan.pieces.push_back(&L.take(current));
            if (!next) {
                ranges.emplace_back(chainStart, plan.pieces.size() - chainStart);
                inChain = false;
            }
        }
        // The list ends with this round of the loop, and the plan's pointers to turned pieces
        // would dangle if it still owned the copies.
        for (std::unique_ptr<TVek_Path>& copy : L.takeTurned())
            plan.turned.push_back(std::move(copy));
    }
    plan.items.reserve(ranges.size());
    // The spans are made only now that the array has its final size; moving the plan later keeps
    // them valid, as the vector hands over its storage.
    for (const auto& [from, size] : ranges)
        plan.items.push_back({TExportPieces(std::span<const TVek_Path* const>(plan.pieces).subspan(from, size))});
    return plan;
}
