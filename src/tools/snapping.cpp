#include "tools/snapping.h"

#include "model/selection.h"

#include "core/rounding.h"
#include "geometry/geometry_routines.h"
#include "model/construction.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

TPointF TPointerView::screenToReal(TPointF screen) const {
    const float x = static_cast<float>((double(screen.x) - FOffset.x) / FScale.x);
    const float y = static_cast<float>((double(screen.y) - FOffset.y) / FScale.y);
    return rounding::roundPointToMicrons({x, y});
}

TPointF TPointerView::realToScreen(TPointF model) const {
    return {model.x * FScale.x + FOffset.x, model.y * FScale.y + FOffset.y};
}

namespace {

// The running best of one search.
struct TSnapBest {
    TPointF M;
    float T = 0.0f;
    bool found = false;
    float best = 0.0f;
    TPointF point;

    // A candidate right under the pointer (distance 0) is the nearest and
    // is taken like any other.
    void offer(TPointF p) {
        const double dx = double(p.x) - M.x, dy = double(p.y) - M.y;
        const float d = float(std::sqrt(dx * dx + dy * dy));
        if (d <= T && (!found || d < best)) {
            best = d;
            point = p;
            found = true;
        }
    }
};

// A long list of candidate points ordered by x, kept while the list stays
// the same, so that the search of each pointer move reads only the points
// near the pointer instead of the whole list. It keeps a shared copy of the
// list: a list changed since has another block of data.
class TSnapPointIndex {
public:
    // The positions in points of those within box (edges included), in
    // list order.
    const std::vector<int>& within(const QList<TPointF>& points, const TRectF& box) {
        if (points.constData() != points_.constData() || points.size() != points_.size()) {
            points_ = points;
            byX_.resize(std::size_t(points.size()));
            for (int i = 0; i < int(byX_.size()); ++i)
                byX_[std::size_t(i)] = i;
            // A point with a NaN coordinate is never within a box: it goes last.
            std::stable_sort(byX_.begin(), byX_.end(), [this](int a, int b) {
                const float xa = points_.at(a).x, xb = points_.at(b).x;
                return std::isnan(xb) ? !std::isnan(xa) : xa < xb;
            });
        }
        found_.clear();
        auto first = std::lower_bound(byX_.begin(), byX_.end(), box.left, [this](int i, float left) {
            return !std::isnan(points_.at(i).x) && points_.at(i).x < left;
        });
        for (auto it = first; it != byX_.end(); ++it) {
            const TPointF p = points_.at(*it);
            if (!(p.x <= box.right))
                break;
            if (p.y >= box.top && p.y <= box.bottom)
                found_.push_back(*it);
        }
        std::sort(found_.begin(), found_.end());
        return found_;
    }

private:
    QList<TPointF> points_;  // read through at() only: a write would copy it
    std::vector<int> byX_;  // positions in points_, by x
    std::vector<int> found_;
};

// The index of a list: the tangent points and the tool's candidates stay
// the same from move to move, each kept in a slot of its own.
TSnapPointIndex& keptIndexOf(const QList<TPointF>& points) {
    struct Slot {
        const void* data = nullptr;
        TSnapPointIndex index;
    };
    thread_local std::array<Slot, 2> slots;
    thread_local std::size_t next = 0;
    for (Slot& s : slots)
        if (s.data == points.constData())
            return s.index;
    Slot& s = slots[next];
    next = (next + 1) % slots.size();
    s.data = points.constData();
    return s.index;
}

// Several searches over one scene, each offered every candidate in the same
// order. A candidate reaches only the searches in the cells of a grid as
// wide as the tolerance around it, so many searched points spread over the
// drawing cost no more than a few.
struct TSnapSearches {
    // Lists this long or shorter are read whole.
    static constexpr int kIndexedList = 64;

    std::vector<TSnapBest> searches;
    TRectF box;  // the searched points
    float cell = 1.0f;
    std::unordered_map<std::uint64_t, std::vector<int>> cells;

    static std::uint64_t cellKey(std::int64_t ix, std::int64_t iy) {
        return (std::uint64_t(ix) << 32) ^ (std::uint64_t(iy) & 0xFFFFFFFFull);
    }
    std::int64_t cellOf(float v) const { return std::int64_t(std::floor(double(v) / cell)); }

    void prepare() {
        box = TRectF(searches.front().M, searches.front().M);
        for (const TSnapBest& s : searches) {
            box.left = std::min(box.left, s.M.x);
            box.top = std::min(box.top, s.M.y);
            box.right = std::max(box.right, s.M.x);
            box.bottom = std::max(box.bottom, s.M.y);
        }
        if (searches.size() < 8)
            return;
        cell = searches.front().T;
        for (int k = 0; k < int(searches.size()); ++k)
            cells[cellKey(cellOf(searches[k].M.x), cellOf(searches[k].M.y))].push_back(k);
    }

    // Offers each point of a list, passing over at once those outside the
    // searched box (a tool may hold thousands of candidates); a long list
    // through its kept index, which names those in the box.
    void offerAll(const QList<TPointF>& points) {
        const float T = searches.front().T;
        const float left = box.left - T, top = box.top - T, right = box.right + T, bottom = box.bottom + T;
        if (points.size() > kIndexedList) {
            for (int i : keptIndexOf(points).within(points, TRectF(left, top, right, bottom)))
                offer(points[i]);
            return;
        }
        // One test of all four sides, which a far point fails without a
        // branch of its own (a point with a NaN coordinate is no target).
        for (const TPointF& p : points)
            if ((p.x >= left) & (p.x <= right) & (p.y >= top) & (p.y <= bottom))
                offer(p);
    }

    void offer(TPointF p) {
        const float T = searches.front().T;
        if (p.x < box.left - T || p.x > box.right + T || p.y < box.top - T || p.y > box.bottom + T)
            return;
        if (cells.empty()) {
            for (TSnapBest& s : searches)
                s.offer(p);
            return;
        }
        const std::int64_t cx = cellOf(p.x), cy = cellOf(p.y);
        for (std::int64_t ix = cx - 1; ix <= cx + 1; ++ix)
            for (std::int64_t iy = cy - 1; iy <= cy + 1; ++iy)
                if (const auto it = cells.find(cellKey(ix, iy)); it != cells.end())
                    for (int k : it->second)
                        searches[k].offer(p);
    }
};

// skip: the shape is selected and selected shapes are skipped.
bool offersKeyPoints(const TVek_Path& shape, bool skip, bool skipHoles) {
    if (skip)
        return false;
    const QString& type = shape.ShapeType();
    if (type == shape_kind::Other)
        return false;
    if (type == shape_kind::Text && !(shape.TextRadius() > 0.0f))
        return false;
    return !(skipHoles && type == shape_kind::Hole);
}

// moving: the shape follows the pointer in a shape drag.
void offerKeyPoints(TSnapSearches& search, const TVek_Path& shape, bool moving) {
    const QString& type = shape.ShapeType();
    if (type == shape_kind::Text) {
        search.offer(shape.StartPt() + TPointF(shape.TextRadius(), 0.0f));
        return;
    }
    const TPointFArray points = type == shape_kind::Bezier ? shape.getControlPoints(false, false, !moving)
                                                           : shape.getControlPoints(true, false, false);
    for (TPointF p : points)
        search.offer(p);
}

}  // namespace

std::optional<TPointF> findSnapPoint(const TSnapScene& scene, TPointF screen, float tolerancePx,
                                     bool skipSelected, bool skipHoles) {
    return findSnapPoints(scene, std::vector<TPointF>{screen}, tolerancePx, skipSelected, skipHoles).front();
}

TSnapQuestion snapQuestion(const TSnapScene& scene, TPointF screen, float tolerancePx, bool skipSelected,
                           bool skipHoles) {
    TSnapQuestion q;
    q.screen = screen;
    q.tolerancePx = tolerancePx;
    q.skipSelected = skipSelected;
    q.skipHoles = skipHoles;
    if (const TShapeList* shapes = scene.shapes) {
        q.shapes = shapes;
        q.shapesRevision = shapes->revision();
        q.layers.reserve(shapes->Layers().size());
        for (int id : shapes->Layers())
            q.layers.emplace_back(id, shapes->GetlayerVisible(id));
    }
    if (scene.selection)
        q.selectionRevision = scene.selection->revision();
    if (scene.intersections) {
        q.intersections = scene.intersections;
        q.intersectionsRevision = scene.intersections->revision();
    }
    if (scene.snapPoints)
        q.snapPoints = *scene.snapPoints;
    if (scene.stitchIntersections)
        q.stitchIntersections = *scene.stitchIntersections;
    q.scale = scene.view.FScale;
    q.offset = scene.view.FOffset;
    q.showGrid = scene.view.FShowGrid;
    q.gridTick = scene.view.FGridTick;
    q.shapeDragging = scene.shapeDragging;
    q.bezierEditing = scene.bezierEditing;
    q.edgesDragging = scene.edgesDragging;
    q.selectToolDown = scene.selectToolDown;
    q.mandalaMode = scene.mandalaMode;
    q.mandalaCenterChangeMode = scene.mandalaCenterChangeMode;
    q.mandalaCenter = scene.mandalaCenter;
    q.mandalaGuides = scene.mandalaGuides;
    q.linearWalk = scene.linearWalk;
    return q;
}

std::vector<std::optional<TPointF>> findSnapPoints(const TSnapScene& scene, const std::vector<TPointF>& screens,
                                                   float tolerancePx, bool skipSelected, bool skipHoles) {
    std::vector<std::optional<TPointF>> result(screens.size());
    const float T = tolerancePx / scene.view.FScale.x;
    if (screens.empty() || !(T > 0.0f))
        return result;
    TSnapSearches search;
    for (TPointF screen : screens) {
        TSnapBest one;
        one.M = scene.view.screenToReal(screen);
        one.T = T;
        search.searches.push_back(one);
    }
    search.prepare();

    if (scene.shapes) {
        const TShapeList& shapes = *scene.shapes;
        auto selected = [&](int i) { return scene.selection && scene.selection->contains(shapes.keyAt(i)); };
        auto visit = [&](int i) {
            const TVek_Path& shape = shapes.at(i);
            const bool sel = selected(i);
            if (offersKeyPoints(shape, skipSelected && sel, skipHoles))
                offerKeyPoints(search, shape, scene.shapeDragging && sel);
        };
        if (scene.linearWalk) {
            for (int i = 0; i < shapes.count(); ++i)
                visit(i);
        } else {
            // The document's lookup names the shapes whose key points may
            // lie near the searched points (the margin also covers the
            // rounding of the pointer's model point).
            for (int i : shapes.indicesNear(search.box, T + 1.0f, TShapeList::Near::KeyPoints))
                visit(i);
        }
    }
    if (scene.snapPoints)
        search.offerAll(*scene.snapPoints);
    if (scene.intersections) {
        const TShapeList* shapes = scene.shapes;
        const TSelection* selection = scene.selection;
        auto selected = [shapes, selection](std::uint64_t key) {
            return shapes && selection && selection->contains(key) && shapes->findPathByKey(key);
        };
        // The list's lookup by place names the entries in the box of the
        // searched points, in list order.
        const TRectF near(search.box.left - T - 0.001f, search.box.top - T - 0.001f, search.box.right + T + 0.001f,
                          search.box.bottom + T + 0.001f);
        for (int i : scene.intersections->indicesWithin(near)) {
            const TIntersection& ict = scene.intersections->at(i);
            if (skipSelected && (selected(ict.Key1) || selected(ict.Key2)))
                continue;
            search.offer(ict.Point);
        }
    }
    if (scene.stitchIntersections)
        search.offerAll(*scene.stitchIntersections);

    for (std::size_t k = 0; k < search.searches.size(); ++k) {
        TSnapBest& s = search.searches[k];
        if (!s.found) {
            if (scene.mandalaMode && !scene.mandalaCenterChangeMode) {
                s.offer(scene.mandalaCenter);
            } else if (scene.view.FShowGrid && scene.view.FGridTick > 0.0f &&
                       (!scene.selectToolDown || scene.bezierEditing || scene.edgesDragging ||
                        scene.mandalaCenterChangeMode)) {
                const float tick = scene.view.FGridTick;
                const TPointF grid(float(std::nearbyint(double(s.M.x) / tick) * tick),
                                   float(std::nearbyint(double(s.M.y) / tick) * tick));
                if (scene.shapeDragging)
                    s.T /= 3.0f;
                s.offer(grid);
            }
        }
        if (scene.mandalaMode)
            for (TPointF p : scene.mandalaGuides)
                s.offer(p);
        if (s.found)
            result[k] = s.point;
    }
    return result;
}

TPointF constrainPoint(TPointF from, TPointF to, bool lineToolDown) {
    const float dx = std::abs(to.x - from.x);
    const float dy = std::abs(to.y - from.y);
    if (lineToolDown)
        return dy > dx ? TPointF(from.x, to.y) : TPointF(to.x, from.y);
    const float sx = to.x > from.x ? 1.0f : -1.0f;
    const float sy = to.y > from.y ? 1.0f : -1.0f;
    const float L = dx > dy ? dx : dy;
    return {from.x + L * sx, from.y + L * sy};
}

std::vector<int> getIntersectionsAtPoint(const TIntersections& intersections, TPointF pt) {
    // Points equal on the 0.01 mm grid lie well within 0.02 mm of each other.
    std::vector<int> result;
    const TRectF around(pt.x - 0.02f, pt.y - 0.02f, pt.x + 0.02f, pt.y + 0.02f);
    for (int i : intersections.indicesWithin(around))
        if (isSamePoint(intersections.at(i).Point, pt))
            result.push_back(i);
    return result;
}

void collectCircleTangentSnapPoints(const TShapeList& shapes, TPointF fromPt, QList<TPointF>& snapPoints) {
    for (int i = 0; i < shapes.count(); ++i) {
        const TVek_Path& shape = shapes.at(i);
        if (shape.ShapeType() != shape_kind::Ellipse || shape.LayerID() < 0 ||
            !shapes.GetlayerVisible(shape.LayerID()) || std::abs(shape.Width() - shape.Height()) > 0.01f)
            continue;
        const auto touch = calcTangentPointsToCircle(shape, fromPt);
        if (!touch)
            continue;
        snapPoints.append(touch->first);
        if (!isSamePoint(touch->first, touch->second))
            snapPoints.append(touch->second);
    }
}
