#include "model/intersection_upkeep.h"

#include "geometry/geometry_routines.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Pairs farther apart than this are rejected by both finders before any
// formula (0.1 mm box slack), so the neighbourhood query may stop there.
constexpr float kNeighbourMargin = 0.11f;

bool isSkippedByRebuild(const TVek_Path& s) {
    const QString& t = s.ShapeType();
    return t == shape_kind::Hole || t == shape_kind::Text || t == shape_kind::Other;
}

bool mayMeet(const TShapeList& shapes, const TVek_Path& a, const TVek_Path& b) {
    if (a.LayerID() == b.LayerID())
        return true;
    return !shapes.GetIsIndependentLayer(a.LayerID()) && !shapes.GetIsIndependentLayer(b.LayerID());
}

}  // namespace

bool takesPartInIntersections(const TVek_Path& shape) {
    const QString& t = shape.ShapeType();
    return !(t == shape_kind::Hole || t == shape_kind::Other || t == shape_kind::Text || shape.IsDimensionLine());
}

bool isCircularPair(const TVek_Path& shape1, const TVek_Path& shape2) {
    auto circular = [](const TVek_Path& s) {
        return (s.ShapeType() == shape_kind::Ellipse || s.ShapeType() == shape_kind::Arc) &&
               std::fabs(s.Width() - s.Height()) <= 0.01f;
    };
    return circular(shape1) && circular(shape2);
}

namespace {

void addIntersectionsOf(const TShapeList& shapes, TIntersections& intersections, const TKeyedShape& path,
                        bool pathIsNew) {
    if (!takesPartInIntersections(path.shape))
        return;
    for (int i : shapes.indicesNear(TShapeList::searchBoxOf(path.shape), kNeighbourMargin)) {
        if (path.key != 0 && shapes.keyAt(i) == path.key)
            continue;
        const TVek_Path& other = shapes.at(i);
        if (&other == &path.shape)
            continue;
        if (!shapes.GetlayerVisible(other.LayerID()) || !mayMeet(shapes, path.shape, other) ||
            !takesPartInIntersections(other))
            continue;
        intersections.addAll(calcPathIntersections(path, TKeyedShape{other, shapes.keyAt(i)}), pathIsNew);
    }
}

}  // namespace

void addIntersectionsOfPath(const TShapeList& shapes, TIntersections& intersections, const TKeyedShape& path) {
    addIntersectionsOf(shapes, intersections, path, false);
}

void addIntersectionsOfNewIndex(const TShapeList& shapes, TIntersections& intersections, int index) {
    addIntersectionsOf(shapes, intersections, TKeyedShape{shapes.at(index), shapes.keyAt(index)}, true);
}

void addIntersectionsOfIndex(const TShapeList& shapes, TIntersections& intersections, int index) {
    addIntersectionsOfPath(shapes, intersections, TKeyedShape{shapes.at(index), shapes.keyAt(index)});
}

namespace {

bool finiteBox(const TRectF& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

// The document's own query (indicesNear) files every shape, stitching holes
// included, and those may span half the sheet; a file being opened only
// needs the shapes that take part, each met by the shapes before it. So it
// gets its own grid of those shapes alone, filled once, and each query keeps
// to the shapes before its own.
class TakingPartGrid {
public:
    TakingPartGrid(const std::vector<TRectF>& boxes, const std::vector<char>& part) : boxes_(boxes) {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool any = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (!part[i] || !finiteBox(boxes[i]))
                continue;
            const TRectF& b = boxes[i];
            x0 = any ? std::min(x0, b.left) : b.left;
            y0 = any ? std::min(y0, b.top) : b.top;
            x1 = any ? std::max(x1, b.right) : b.right;
            y1 = any ? std::max(y1, b.bottom) : b.bottom;
            any = true;
        }
        left_ = x0;
        top_ = y0;
        // 16 mm cells, made coarser until there are at most a few per shape.
        const double limit = 4.0 * double(boxes.size()) + 64.0;
        cell_ = 16.0;
        for (;;) {
            const double cols = std::floor((double(x1) - x0) / cell_) + 1.0;
            const double rows = std::floor((double(y1) - y0) / cell_) + 1.0;
            if (cols * rows <= limit) {
                cols_ = int(cols);
                rows_ = int(rows);
                break;
            }
            cell_ *= 2.0;
        }
        cells_.resize(std::size_t(cols_) * std::size_t(rows_));
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (part[i])
                file(int(i));
    }

    // One thread's queries.
    class Query {
    public:
        explicit Query(const TakingPartGrid& grid) : grid_(grid), stamp_(grid.boxes_.size(), -1) {}

        // Shapes before shape i whose box lies within margin of its box, in
        // document order.
        const std::vector<int>& near(int i, float margin) {
            found_.clear();
            const TRectF& q = grid_.boxes_[std::size_t(i)];
            if (!finiteBox(q)) {
                for (int j : grid_.filed_) {
                    if (j >= i)
                        break;
                    found_.push_back(j);
                }
                return found_;  // filed_ is in document order
            }
            auto consider = [&](int j) {
                if (j >= i || stamp_[std::size_t(j)] == i)
                    return;
                stamp_[std::size_t(j)] = i;
                const TRectF& b = grid_.boxes_[std::size_t(j)];
                if (!finiteBox(b) || (q.left - margin <= b.right && b.left <= q.right + margin &&
                                      q.top - margin <= b.bottom && b.top <= q.bottom + margin))
                    found_.push_back(j);
            };
            const int cx0 = grid_.column(double(q.left) - margin), cx1 = grid_.column(double(q.right) + margin);
            const int cy0 = grid_.row(double(q.top) - margin), cy1 = grid_.row(double(q.bottom) + margin);
            for (int y = cy0; y <= cy1; ++y)
                for (int x = cx0; x <= cx1; ++x)
                    for (int j : grid_.cells_[std::size_t(y) * std::size_t(grid_.cols_) + std::size_t(x)]) {
                        if (j >= i)
                            break;  // each cell lists its shapes in document order
                        consider(j);
                    }
            for (int j : grid_.wide_) {
                if (j >= i)
                    break;
                consider(j);
            }
            std::sort(found_.begin(), found_.end());
            return found_;
        }

    private:
        const TakingPartGrid& grid_;
        std::vector<int> stamp_;  // the query that last met each shape
        std::vector<int> found_;
    };

private:
    static constexpr long kMaxCellsPerShape = 256;

    void file(int i) {
        filed_.push_back(i);
        const TRectF& b = boxes_[std::size_t(i)];
        if (!finiteBox(b)) {
            wide_.push_back(i);
            return;
        }
        const int cx0 = column(b.left), cx1 = column(b.right), cy0 = row(b.top), cy1 = row(b.bottom);
        if (long(cx1 - cx0 + 1) * long(cy1 - cy0 + 1) > kMaxCellsPerShape) {
            wide_.push_back(i);
            return;
        }
        for (int y = cy0; y <= cy1; ++y)
            for (int x = cx0; x <= cx1; ++x)
                cells_[std::size_t(y) * std::size_t(cols_) + std::size_t(x)].push_back(i);
    }

    int column(double x) const { return clampTo(std::floor((x - left_) / cell_), cols_); }
    int row(double y) const { return clampTo(std::floor((y - top_) / cell_), rows_); }
    static int clampTo(double c, int count) { return int(std::clamp(c, 0.0, double(count - 1))); }

    const std::vector<TRectF>& boxes_;
    double left_ = 0, top_ = 0, cell_ = 16;
    int cols_ = 1, rows_ = 1;
    std::vector<std::vector<int>> cells_;
    std::vector<int> wide_;   // too large for the cells, or without a finite box
    std::vector<int> filed_;  // every filed shape, in document order
};

// Shapes whose intersections are found together, on several threads, before
// they are added in order: enough for the threads to share, few enough that
// the found entries waiting to be added stay small beside the list.
constexpr int kShapesPerRound = 1024;
// Below this many shapes in a round one thread finds them all.
constexpr int kShapesPerWorker = 128;

}  // namespace

void addIntersectionsInDocumentOrder(const TShapeList& shapes, TIntersections& intersections) {
    const int n = shapes.count();
    std::vector<TRectF> boxes(static_cast<std::size_t>(n));
    std::vector<char> part(std::size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const TVek_Path& shape = shapes.at(i);
        part[std::size_t(i)] = takesPartInIntersections(shape) ? 1 : 0;
        if (!part[std::size_t(i)])
            continue;
        // Also fills the shape's cached box (the finders' only cache), so
        // the threads below only read the shapes.
        boxes[std::size_t(i)] = TShapeList::searchBoxOf(shape);
    }
    const TakingPartGrid grid(boxes, part);

    // The entries of shape i with the shapes before it, pair by pair in the
    // order a shape-by-shape read adds them; each pair is met once, so the
    // list cannot hold it yet and only the pair's own points are compared.
    using Found = std::vector<std::vector<TIntersection>>;
    auto find = [&](TakingPartGrid::Query& query, int from, int to, Found& found) {
        for (int i = from; i < to; ++i) {
            if (!part[std::size_t(i)])
                continue;
            const TVek_Path& shape = shapes.at(i);
            const TKeyedShape path{shape, shapes.keyAt(i)};
            for (int j : query.near(i, kNeighbourMargin)) {
                const TVek_Path& other = shapes.at(j);
                if (shapes.keyAt(j) == path.key || &other == &shape)
                    continue;
                if (!shapes.GetlayerVisible(other.LayerID()) || !mayMeet(shapes, shape, other))
                    continue;
                std::vector<TIntersection> pair = calcPathIntersections(path, TKeyedShape{other, shapes.keyAt(j)});
                if (!pair.empty())
                    found.push_back(std::move(pair));
            }
        }
    };
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    std::vector<TakingPartGrid::Query> queries;
    queries.reserve(std::size_t(threads));
    queries.emplace_back(grid);
    std::vector<Found> found(static_cast<std::size_t>(threads));
    for (int round = 0; round < n; round += kShapesPerRound) {
        const int end = std::min(n, round + kShapesPerRound);
        const int workers = std::clamp((end - round) / kShapesPerWorker, 1, threads);
        while (int(queries.size()) < workers)
            queries.emplace_back(grid);
        auto bound = [&](int w) { return round + (end - round) * w / workers; };
        if (workers == 1) {
            find(queries[0], round, end, found[0]);
        } else {
            std::vector<std::thread> running;
            // Every started thread is joined however this round ends.
            struct Joiner {
                std::vector<std::thread>& threads;
                ~Joiner() {
                    for (std::thread& t : threads)
                        t.join();
                }
            } joiner{running};
            for (int w = 1; w < workers; ++w)
                running.emplace_back(
                    [&, w] { find(queries[std::size_t(w)], bound(w), bound(w + 1), found[std::size_t(w)]); });
            find(queries[0], bound(0), bound(1), found[0]);
        }
        for (int w = 0; w < workers; ++w) {
            for (const std::vector<TIntersection>& pair : found[std::size_t(w)])
                intersections.addAll(pair, true);
            found[std::size_t(w)].clear();
        }
    }
}

void removeIntersectionsOfPath(TIntersections& intersections, std::uint64_t key) {
    intersections.removeIf([key](const TIntersection& e) { return e.refersTo(key); });
}

std::vector<TIntersection> getIntersectionsOfPath(const TIntersections& intersections, std::uint64_t key) {
    std::vector<TIntersection> result;
    for (const TIntersection& e : intersections)
        if (e.refersTo(key))
            result.push_back(e);
    return result;
}

void clearIntersections(TIntersections& intersections) { intersections.clear(); }

void recalcIntersections(const TShapeList& shapes, TIntersections& intersections) {
    clearIntersections(intersections);
    for (int i = 0; i < shapes.count(); ++i) {
        const TVek_Path& a = shapes.at(i);
        if (isSkippedByRebuild(a))
            continue;
        for (int j : shapes.indicesNear(TShapeList::searchBoxOf(a), kNeighbourMargin)) {
            if (j <= i)
                continue;
            const TVek_Path& b = shapes.at(j);
            if (isSkippedByRebuild(b))
                continue;
            if (isCircularPair(a, b)) {
                const float d = distanceBetween(a.Center(), b.Center());
                if (d > 1.1f * a.Width() && d > 1.1f * b.Width())
                    continue;
            }
            intersections.addAll(
                findPathIntersections(TKeyedShape{a, shapes.keyAt(i)}, TKeyedShape{b, shapes.keyAt(j)}, &shapes, false),
                true);
        }
    }
}

// ---- The window's state ------------------------------------------------------------

void TIntersectionUpkeep::addIntersectionsOfIndex(const TShapeList& shapes, int index) {
    addIntersectionsOfPath(shapes, FIntersections, TKeyedShape{shapes.at(index), shapes.keyAt(index)});
}

void TIntersectionUpkeep::addIntersectionsOfPath(const TShapeList& shapes, TIntersections& list,
                                                 const TKeyedShape& path) const {
    if (FPaused)
        return;
    ::addIntersectionsOfPath(shapes, list, path);
}

void TIntersectionUpkeep::removeIntersectionsOfPath(std::uint64_t key) { ::removeIntersectionsOfPath(FIntersections, key); }

std::vector<TIntersection> TIntersectionUpkeep::getIntersectionsOfPath(std::uint64_t key) const {
    return ::getIntersectionsOfPath(FIntersections, key);
}

void TIntersectionUpkeep::recalc(const TShapeList& shapes) {
    recalcIntersections(shapes, FIntersections);
    FShow_intersections = true;
}
