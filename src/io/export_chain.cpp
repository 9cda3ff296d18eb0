#include "io/export_chain.h"

#include "geometry/geometry_routines.h"
#include "model/draw_pallet.h"
#include "model/groups.h"
#include "model/selection.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace {

// Ends closer than this join (strictly).
constexpr float kChainTolerance = 0.2f;
// Grid cells wider than the tolerance, so every end within it lies in the
// 3 × 3 cells around a point, rounding of the cell division included.
constexpr double kCellSize = 0.25;

bool isChainKind(const TVek_Path& s) {
    const QString& k = s.ShapeType();
    return k == shape_kind::Line || k == shape_kind::Bezier || k == shape_kind::Arc;
}

bool joins(const TVek_Path& a, const TVek_Path& b) {
    return a.PalletIndex() == b.PalletIndex() && hasSameStroke(a, b);
}

}  // namespace

std::vector<TArrowHead> arrowHeadsOf(const TVek_Path& shape) {
    std::vector<TArrowHead> heads;
    if (shape.ShapeType() != shape_kind::Line || !(shape.ShowArrowSt() || shape.ShowArrowEd())
        || distanceBetween(shape.StartPt(), shape.EndPt()) <= 0.0f)
        return heads;
    const TPointF dir = unitVector(shape.StartPt(), shape.EndPt());
    const float length = shape.ArrowLen();
    const auto head = [length](TPointF tip, TPointF along) {
        return TArrowHead{tip, tip + rotatedUnitVector(along, 30.0f) * length,
                          tip + rotatedUnitVector(along, -30.0f) * length};
    };
    if (shape.ShowArrowSt())
        heads.push_back(head(shape.StartPt(), dir));
    if (shape.ShowArrowEd())
        heads.push_back(head(shape.EndPt(), -dir));
    return heads;
}

bool hasSameStroke(const TVek_Path& a, const TVek_Path& b) {
    return a.Color() == b.Color() && a.Thickness() == b.Thickness() && a.Dash() == b.Dash();
}

// ---- TChainList -------------------------------------------------------------

std::int64_t TChainList::cellOf(float v) {
    if (!std::isfinite(v))
        return 0;
    // Far-away coordinates share the outermost cells; the distance test
    // still decides.
    constexpr double kLimit = 1 << 30;
    return std::int64_t(std::clamp(std::floor(double(v) / kCellSize), -kLimit, kLimit));
}

TChainList::TChainList(std::vector<TVek_Path> shapes)
    : FShapes(std::move(shapes)), FAlive(FShapes.size(), 1), FVisited(FShapes.size(), 0),
      FRemaining(int(FShapes.size())) {
    for (int i = 0; i < int(FShapes.size()); ++i) {
        const TVek_Path& s = FShapes[i];
        if (!isChainKind(s))
            continue;
        for (TPointF p : {s.StartPt(), s.EndPt()}) {
            std::vector<int>& cell = FEnds[cellKey(cellOf(p.x), cellOf(p.y))];
            if (cell.empty() || cell.back() != i)
                cell.push_back(i);
        }
    }
}

int TChainList::first() const { return FFirst; }

TVek_Path TChainList::take(int position) {
    FAlive[position] = 0;
    --FRemaining;
    while (FFirst < int(FShapes.size()) && !FAlive[FFirst])
        ++FFirst;
    return std::move(FShapes[position]);
}

std::optional<int> TChainList::firstTouching(TPointF p, const TVek_Path& like, bool skipVisited, int self) const {
    const std::int64_t cx = cellOf(p.x), cy = cellOf(p.y);
    int best = -1;
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            const auto cell = FEnds.find(cellKey(cx + dx, cy + dy));
            if (cell == FEnds.end())
                continue;
            for (int i : cell->second) {
                if ((best >= 0 && i >= best) || !FAlive[i] || i == self || (skipVisited && FVisited[i] == FWalk))
                    continue;
                const TVek_Path& s = FShapes[i];
                if (!joins(like, s))
                    continue;
                if (distanceBetween(s.StartPt(), p) < kChainTolerance
                    || distanceBetween(s.EndPt(), p) < kChainTolerance)
                    best = i;
            }
        }
    }
    return best >= 0 ? std::optional<int>(best) : std::nullopt;
}

void TChainList::endAt(int position, TPointF p) {
    TVek_Path& s = FShapes[position];
    if (distanceBetween(s.EndPt(), p) > distanceBetween(s.StartPt(), p))
        s.reversePath();
}

void TChainList::startAt(int position, TPointF p) {
    TVek_Path& s = FShapes[position];
    if (distanceBetween(s.StartPt(), p) > distanceBetween(s.EndPt(), p))
        s.reversePath();
}

int TChainList::findChainStart(int position) {
    if (!isChainKind(FShapes[position]))
        return position;
    ++FWalk;
    FVisited[position] = FWalk;
    int current = position;
    while (true) {
        const TPointF start = FShapes[current].StartPt();
        const std::optional<int> before = firstTouching(start, FShapes[current], true, -1);
        if (!before)
            return current;
        endAt(*before, start);
        FVisited[*before] = FWalk;
        current = *before;
    }
}

std::optional<int> TChainList::findNextChainPath(int position) {
    if (!isChainKind(FShapes[position]))
        return std::nullopt;
    const TPointF end = FShapes[position].EndPt();
    const std::optional<int> next = firstTouching(end, FShapes[position], false, position);
    if (next)
        startAt(*next, end);
    return next;
}

// ---- The plan -----------------------------------------------------------------

TExportPlan planExport(const TShapeList& document, const TPalletList& palette, const TExportOptions& options) {
    TExportPlan plan;
    std::vector<const TVek_Path*> exported;
    exported.reserve(std::size_t(document.count()));
    for (int index = 0; index < document.count(); ++index) {
        const TVek_Path& s = document.at(index);
        if (s.IsDimensionLine() && !options.showDimensionShapes)
            continue;
        if (options.skipHiddenLineTypes && !palette.isPathVisible(s))
            continue;
        if (!document.GetlayerVisible(s.LayerID()))
            continue;
        if (options.onlySelected && !options.onlySelected->contains(document.keyAt(index)))
            continue;
        exported.push_back(&s);
    }
    plan.bounds = getBoundaryOfPaths(std::span<const TVek_Path* const>(exported));
    // Arrow heads reach past their line: the picture holds them whole.
    for (const TVek_Path* s : exported)
        for (const TArrowHead& h : arrowHeadsOf(*s))
            for (const TPointF p : {h.arm1, h.arm2}) {
                plan.bounds.left = std::min(plan.bounds.left, p.x);
                plan.bounds.top = std::min(plan.bounds.top, p.y);
                plan.bounds.right = std::max(plan.bounds.right, p.x);
                plan.bounds.bottom = std::max(plan.bounds.bottom, p.y);
            }

    // One list per group, in the order the groups first appear in the
    // document, then the shapes without a group. Shapes that are left out
    // by kind still widened the bounds; they never join a chain.
    const std::vector<int> groups = getAllGroupIDs(document);
    std::unordered_map<int, std::size_t> listOfGroup;
    for (std::size_t i = 0; i < groups.size(); ++i)
        listOfGroup.emplace(groups[i], i);
    std::vector<std::vector<TVek_Path>> lists(groups.size() + 1);
    for (const TVek_Path* s : exported) {
        if (s->ShapeType() == shape_kind::Other && !options.withTemplates)
            continue;
        if ((s->ShapeType() == shape_kind::Text || s->IsDimensionLine()) && !options.withText)
            continue;
        const std::size_t list = s->GroupID() > 0 ? listOfGroup.at(s->GroupID()) : groups.size();
        lists[list].push_back(*s);
        lists[list].back().setExportStrokeDashToSVG(options.strokeDash);
    }

    for (std::vector<TVek_Path>& list : lists) {
        if (list.empty())
            continue;
        TChainList L(std::move(list));
        std::optional<int> next;
        TExportItem chain;
        while (!L.isEmpty()) {
            const int current = next ? *next : L.findChainStart(L.first());
            next = L.findNextChainPath(current);
            ++plan.count;
            if ((chain.pieces.empty() && !next) || !isChainKind(L.at(current))) {
                TVek_Path alone = L.take(current);
                if (alone.ShapeType() == shape_kind::Hole)
                    alone.setColor(options.holeColour);
                plan.items.emplace_back().pieces.push_back(std::move(alone));
                continue;
            }
            chain.pieces.push_back(L.take(current));
            if (!next)
                plan.items.push_back(std::exchange(chain, TExportItem{}));
        }
    }
    return plan;
}
