/*
 * Answers questions about groups by walking the shapes: which identifiers occur, which shapes
 * carry one and what rectangle they fill. The rectangle functions feed optional boxes into one
 * small joiner, so a shape without a box leaves the result untouched. Separately, path data is
 * turned into line and Bézier shapes in a given style. The cache at the end builds on the one-walk
 * rectangle function and checks the document revision on each request, so its invalidate methods
 * only drop entries early.
 */
#include "model/groups.h"

#include "model/selection.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <algorithm>
#include <unordered_set>

namespace {

// A null selectedOnly means the whole document; otherwise only the selected indices are looked at.
std::vector<int> distinctGroups(const TShapeList& shapes, const TSelection* selectedOnly) {
    std::vector<int> ids;
    // An import gives every element a group: the ones met are looked up,
    // not searched for in the list.
    std::unordered_set<int> seen;
    // insert reports whether the identifier is new, which keeps the order of first appearance:
    // groups 5, 0, 3, 5 give 5, 3.
    auto take = [&](int i) {
        const int group = shapes.at(i).GroupID();
        if (group > 0 && seen.insert(group).second)
            ids.push_back(group);
    };
    if (selectedOnly)
        for (int i : selectedOnly->indicesIn(shapes))
            take(i);
    else
        for (int i = 0; i < shapes.count(); ++i)
            take(i);
    return ids;
}

// The pointers refer to shapes held by the list, so use them up before the list changes.
std::vector<const TVek_Path*> pointersOf(const TShapeList& shapes, const std::vector<int>& indices) {
    std::vector<const TVek_Path*> v;
    v.reserve(indices.size());
    for (int i : indices)
        v.push_back(&shapes.at(i));
    return v;
}

}  // namespace

std::vector<int> getAllGroupIDs(const TShapeList& shapes) { return distinctGroups(shapes, nullptr); }

std::vector<int> getSelectedGroupIDs(const TShapeList& shapes, const TSelection& selection) {
    return distinctGroups(shapes, &selection);
}

// The identifier is not checked: 0 gives the shapes whose GroupID is 0, and an unknown one gives
// an empty list.
std::vector<int> getPathsOfGroup(const TShapeList& shapes, int groupId) {
    std::vector<int> idx;
    for (int i = 0; i < shapes.count(); ++i)
        if (shapes.at(i).GroupID() == groupId)
            idx.push_back(i);
    return idx;
}

namespace {

// Joins the boxes in turn; (0, 0, 0, 0) when there is none.
class TBoxJoin {
public:
    void add(const std::optional<TRectF>& box) {
        if (!box)
            return;
        // The first box is copied, not joined with the zero rectangle. Otherwise a lone box (10,
        // 10, 20, 20) would grow to (0, 0, 20, 20).
        if (!FSeen) {
            FBox = *box;
            FSeen = true;
            return;
        }
        FBox.left = std::min(FBox.left, box->left);
        FBox.top = std::min(FBox.top, box->top);
        FBox.right = std::max(FBox.right, box->right);
        FBox.bottom = std::max(FBox.bottom, box->bottom);
    }
    TRectF box() const { return FBox; }

private:
    TRectF FBox;
    bool FSeen = false;
};

}  // namespace

std::vector<TRectF> getBoundariesOfGroups(const TShapeList& shapes, std::span<const int> groupIds) {
    // Each group joins its shapes' boxes in document order, as
    // getBoundaryOfPaths joins the list getPathsOfGroup gives.
    std::unordered_map<int, std::size_t> slotOf;
    slotOf.reserve(groupIds.size());
    // Slots are numbered in order of first request, and a repeated identifier keeps its slot: 7,
    // 3, 7 gives slots 0 and 1, so two joins.
    for (int id : groupIds)
        slotOf.try_emplace(id, slotOf.size());
    std::vector<TBoxJoin> joins(slotOf.size());
    if (!joins.empty())
        for (int i = 0; i < shapes.count(); ++i)
            if (const auto it = slotOf.find(shapes.at(i).GroupID()); it != slotOf.end())
                joins[it->second].add(shapes.extentAt(i));
    std::vector<TRectF> boxes;
    boxes.reserve(groupIds.size());
    // Going through the request again, not the map, gives one box per requested identifier: 7, 3,
    // 7 returns three, the first and last equal. Each identifier was entered above, so at finds
    // it.
    for (int id : groupIds)
        boxes.push_back(joins[slotOf.at(id)].box());
    return boxes;
}

// Computes each extent from the shape itself, so the shapes need not belong to a document.
TRectF getBoundaryOfPaths(std::span<const TVek_Path* const> paths) {
    TBoxJoin join;
    for (const TVek_Path* s : paths)
        join.add(drawnExtentOf(*s));
    return join.box();
}

// The list keeps each shape's box, so a large selection joins stored boxes.
TRectF getBoundaryOfPaths(const TShapeList& shapes, const std::vector<int>& indices) {
    TBoxJoin join;
    for (int i : indices)
        join.add(shapes.extentAt(i));
    return join.box();
}

void takeShapeStyle(TVek_Path& shape, const TShapeStyle& style) {
    shape.setPalletIndex(style.palletIndex);
    shape.setColor(style.color);
    shape.setThickness(style.thickness);
    shape.setDash(style.dash);
}

TRectF getBoundaryOfAllPaths(const TShapeList& shapes) {
    TBoxJoin join;
    for (int i = 0; i < shapes.count(); ++i)
        join.add(shapes.extentAt(i));
    return join.box();
}

TRectF getKeyPointBoundaryOfAllPaths(const TShapeList& shapes) {
    TBoxJoin join;
    for (int i = 0; i < shapes.count(); ++i)
        join.add(keyPointExtentOf(shapes.at(i)));
    return join.box();
}

TRectF getBoundaryOfPaths(const std::vector<TVek_Path>& paths) {
    std::vector<const TVek_Path*> v;
    for (const TVek_Path& s : paths)
        v.push_back(&s);
    return getBoundaryOfPaths(std::span<const TVek_Path* const>(v));
}

void pathDataToShapes(const TPathData& pathData, std::vector<TVek_Path>& shapes, int groupID, float scale,
                      const TShapeStyle& style, TFunctionRef<int()> newShapeID) {
    // Takes a new identifier on each call, so it is called only once a shape is certain to be
    // appended; moves and closes use none.
    auto make = [&] {
        TVek_Path s(style.palletIndex, style.color, style.thickness, style.dash, newShapeID());
        s.setGroupID(groupID);
        return s;
    };
    // The pen position, kept already scaled so that it must not be multiplied again.
    TPointF current;
    const qsizetype n = pathData.count();
    for (qsizetype i = 0; i < n; ++i) {
        const TPathPoint& p = pathData[i];
        switch (p.kind) {
        case TPathPointKind::MoveTo:
            current = p.point * scale;
            break;
        case TPathPointKind::LineTo: {
            TVek_Path s = make();
            s.drawLinePath(current, p.point * scale);
            current = p.point * scale;
            shapes.push_back(std::move(s));
            break;
        }
        case TPathPointKind::CurveTo: {
            // A curve takes three points, two controls and the end. With n = 4 a curve at 1 reads
            // up to 3 and fits; one at 2 would need 4, so reading ends and the shapes appended so
            // far stay.
            if (i + 2 >= n)
                return;  // a curve without its end: nothing more to read
            TVek_Path s = make();
            const TPointF end = pathData[i + 2].point * scale;
            s.drawBezierPath(current, p.point * scale, pathData[i + 1].point * scale, end);
            current = end;
            shapes.push_back(std::move(s));
            // Skips the second control and the end; the loop's own step passes the first.
            i += 2;
            break;
        }
        case TPathPointKind::Close:
            break;
        }
    }
}

// ---- Cache ---------------------------------------------------------------------------

TRectF TGroupBoundaries::getGroupBoundary(const TShapeList& shapes, int groupId) {
    return getGroupBoundaries(shapes, std::span<const int>(&groupId, 1)).front();
}

std::vector<TRectF> TGroupBoundaries::getGroupBoundaries(const TShapeList& shapes, std::span<const int> groupIds) {
    const std::uint64_t revision = shapes.revision();
    std::vector<int> missing;
    for (int id : groupIds) {
        const auto it = cache_.find(id);
        // An entry of another revision counts as missing and is overwritten below, so stale
        // rectangles are never returned.
        if (it == cache_.end() || it->second.revision != revision)
            missing.push_back(id);
    }
    if (!missing.empty()) {
        // Counts walks, not groups: five missing groups add one, a fully cached request none.
        ++documentWalks_;
        const std::vector<TRectF> found = getBoundariesOfGroups(shapes, missing);
        for (std::size_t i = 0; i < missing.size(); ++i)
            cache_[missing[i]] = Entry{found[i], revision};
    }
    std::vector<TRectF> boxes;
    boxes.reserve(groupIds.size());
    // Every requested identifier has a current entry by now, even one without shapes, which is
    // cached with the zero rectangle.
    for (int id : groupIds)
        boxes.push_back(cache_.at(id).rect);
    return boxes;
}

// Erasing a group that is not cached does nothing, so several shapes of one group are fine.
void TGroupBoundaries::invalidateGroupBoundaries(std::span<const TVek_Path* const> paths) {
    for (const TVek_Path* s : paths)
        if (s->GroupID() > 0)
            cache_.erase(s->GroupID());
}

void TGroupBoundaries::invalidateGroupBoundaries(const TShapeList& shapes, const std::vector<int>& indices) {
    const auto v = pointersOf(shapes, indices);
    invalidateGroupBoundaries(std::span<const TVek_Path* const>(v));
}

// Identifiers are read from the shapes as they are now: after a regrouping this drops the new
// group's entry, not the former one's.
void TGroupBoundaries::invalidateSelectedGroupBoundaries(const TShapeList& shapes, const TSelection& selection) {
    for (int id : getSelectedGroupIDs(shapes, selection))
        cache_.erase(id);
}
