#include "model/intersection_upkeep.h"

#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <QList>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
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
        const std::vector<TIntersection> found = calcPathIntersections(path, TKeyedShape{other, shapes.keyAt(i)});
        if (found.empty())
            continue;
        // A full list refuses the rest: no need to look for it.
        if (intersections.full()) {
            intersections.markOverBudget();
            return;
        }
        intersections.addAll(found, pathIsNew);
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
// needs the shapes that take part, each met by the shapes before it on
// visible layers. So it gets its own grid of those shapes alone, filled once,
// and each query keeps to the shapes before its own.
class TakingPartGrid {
public:
    TakingPartGrid(const std::vector<TRectF>& boxes, const std::vector<char>& filed) : boxes_(boxes) {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool any = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (!filed[i] || !finiteBox(boxes[i]))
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
            if (filed[i])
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

// Shapes handed to a thread at a time, and how many finished blocks may wait
// to be added: the found entries waiting stay small beside the list.
constexpr int kShapesPerBlock = 256;
constexpr int kBlocksWaiting = 64;
// Below this many shapes one thread does it all.
constexpr int kShapesPerWorker = 512;

// Runs work(block, worker) for blocks 0 … count − 1 on up to workers threads,
// the calling one among them; the first exception is passed on once every
// thread has ended.
template <typename Work>
void forEachBlock(int count, int workers, const Work& work) {
    workers = std::clamp(workers, 1, std::max(count, 1));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    auto run = [&](int worker) {
        try {
            for (int b = next++; b < count && !failed; b = next++)
                work(b, worker);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(errorLock);
            if (!error)
                error = std::current_exception();
            failed = true;
        }
    };
    {
        std::vector<std::jthread> running;
        for (int w = 1; w < workers; ++w)
            running.emplace_back(run, w);
        run(0);
    }
    if (error)
        std::rethrow_exception(error);
}

// Opening waits for the list, so every core the machine has takes part.
int finderThreads() { return std::clamp(int(std::thread::hardware_concurrency()), 1, 16); }

void addInDocumentOrder(const TShapeList& shapes, TIntersections& intersections) {
    const int n = shapes.count();
    if (n == 0)
        return;
    const int blocks = (n + kShapesPerBlock - 1) / kShapesPerBlock;
    const int threads = n < 2 * kShapesPerWorker ? 1 : finderThreads();

    // What the pairs are judged by, worked out once per shape with the
    // threads sharing the shapes out: this also fills each shape's cached
    // box, so that afterwards the shapes are only read.
    struct Facts {
        std::uint64_t key = 0;
        int layer = 0;
        bool part = false, visible = false, independent = false;
    };
    std::vector<Facts> facts(static_cast<std::size_t>(n));
    std::vector<TRectF> boxes(static_cast<std::size_t>(n));
    std::vector<char> filed(std::size_t(n), 0);
    TPreparedShapes prepared(n);
    forEachBlock(blocks, threads, [&](int b, int) {
        for (int i = b * kShapesPerBlock, end = std::min(n, i + kShapesPerBlock); i < end; ++i) {
            const TVek_Path& shape = shapes.at(i);
            Facts& f = facts[std::size_t(i)];
            f.part = takesPartInIntersections(shape);
            if (!f.part)
                continue;
            f.key = shapes.keyAt(i);
            f.layer = shape.LayerID();
            f.visible = shapes.GetlayerVisible(f.layer);
            f.independent = shapes.GetIsIndependentLayer(f.layer);
            // Only a shape on a visible layer is met by the shapes after it.
            filed[std::size_t(i)] = f.visible ? 1 : 0;
            boxes[std::size_t(i)] = TShapeList::searchBoxOf(shape);
            prepared.prepare(i, TKeyedShape{shape, f.key});
        }
    });
    const TakingPartGrid grid(boxes, filed);
    // Without an independent layer every two layers meet, and the shapes
    // found need not be looked at again.
    const bool independentLayers = std::any_of(facts.begin(), facts.end(), [](const Facts& f) { return f.independent; });

    // The entries of the shapes of one block with the shapes before each,
    // pair by pair in the order a shape-by-shape read adds them. Each pair
    // is met once, so the list cannot hold it yet and only the pair's own
    // points are compared.
    struct Worker {
        explicit Worker(const TakingPartGrid& grid) : query(grid) {}
        TakingPartGrid::Query query;
        std::vector<TIntersection> pair;
    };
    std::vector<std::unique_ptr<Worker>> workers;
    for (int w = 0; w < threads; ++w)
        workers.push_back(std::make_unique<Worker>(grid));
    // A block's entries. The list grows its block in place where it can
    // (the entries are trivially copyable): a block of millions of entries
    // is then not copied at every doubling, nor is fresh memory touched for
    // each copy.
    using Found = QList<TIntersection>;
    // How the search of a block ended (0: not yet). What a block cut past
    // the budget found is the start of its entries in order, and with the
    // blocks before it more than the list takes; a block given up is found
    // again.
    enum Ended : char { kWhole = 1, kPastBudget, kGivenUp };
    // goOn(entries of the block so far, entries of the last pair) is asked
    // before each shape (with 0) and after each pair that gave entries; the
    // search stops with what it answers other than kWhole.
    auto find = [&](int b, Worker& worker, Found& found, auto&& goOn) -> Ended {
        for (int i = b * kShapesPerBlock, end = std::min(n, i + kShapesPerBlock); i < end; ++i) {
            if (const Ended e = goOn(found.size(), qsizetype(0)); e != kWhole)
                return e;
            const Facts& fi = facts[std::size_t(i)];
            if (!fi.part)
                continue;
            for (int j : worker.query.near(i, kNeighbourMargin)) {
                if (independentLayers) {
                    const Facts& fj = facts[std::size_t(j)];
                    if (fi.layer != fj.layer && (fi.independent || fj.independent))
                        continue;
                }
                prepared.intersect(i, j, worker.pair);
                const qsizetype first = found.size();
                for (const TIntersection& e : worker.pair) {
                    const bool again = std::any_of(found.begin() + std::ptrdiff_t(first), found.end(),
                                                   [&](const TIntersection& kept) {
                                                       return kept.Key1 == e.Key1 && kept.Key2 == e.Key2 &&
                                                              isSamePoint(kept.Point, e.Point, 0.0f);
                                                   });
                    if (!again)
                        found.push_back(e);
                }
                if (found.size() > first)
                    if (const Ended e = goOn(found.size(), found.size() - first); e != kWhole)
                        return e;
            }
        }
        return kWhole;
    };

    // One thread in document order from block first on: a cut then falls
    // exactly where the budget is passed.
    auto findInOrder = [&](int first) {
        Worker worker(grid);  // its queries start afresh
        Found found;
        for (int b = first; b < blocks; ++b) {
            found.clear();
            const qsizetype room = intersections.budget() - intersections.count();
            const Ended e = find(b, worker, found, [room](qsizetype inBlock, qsizetype) {
                return inBlock > room ? kPastBudget : kWhole;
            });
            intersections.appendNew(found.data(), found.size());
            if (e != kWhole) {
                intersections.markOverBudget();
                return;
            }
        }
    };
    if (threads == 1) {
        findInOrder(0);
        return;
    }

    // These threads find block after block while one more adds the finished
    // blocks in order, holding back a thread that runs too far ahead.
    //
    // Each block tells how many entries it has found, now and then and at
    // its end. The entries up to a block are at least what the blocks before
    // it told: once they pass the budget, the list fills within that block,
    // so it stops there and the blocks after it are not searched. Many
    // shapes through one point give a block millions of entries; the
    // threads then stop finding before the blocks waiting to be added hold
    // more than twice what the list takes (the blocks not yet added are
    // then found again in order).
    const qsizetype budget = intersections.budget();
    const qsizetype before = intersections.count();
    constexpr qsizetype kTellEvery = 4096;
    std::vector<std::atomic<qsizetype>> told(static_cast<std::size_t>(blocks));
    std::atomic<qsizetype> toldInAll{0};
    std::atomic<int> firstPastBudget{blocks};
    std::atomic<bool> giveUp{false};
    auto passesBudget = [&](int b, qsizetype own) {
        qsizetype upTo = before + own;
        for (int k = 0; k < b && upTo <= budget; ++k)
            upTo += told[std::size_t(k)].load(std::memory_order_relaxed);
        return upTo > budget;
    };
    auto lowerFirstPastBudget = [&](int b) {
        int seen = firstPastBudget.load();
        while (b < seen && !firstPastBudget.compare_exchange_weak(seen, b)) {
        }
    };

    std::vector<Found> done(static_cast<std::size_t>(blocks));
    std::vector<char> ready(std::size_t(blocks), 0);
    // Emptied blocks go back to the threads, so their memory is reused.
    std::vector<Found> spare;
    std::mutex lock;
    std::condition_variable readyChanged, roomChanged;
    int added = 0;
    bool stopped = false;
    auto finish = [&](int b, Found&& found, Ended e) {
        {
            const std::lock_guard<std::mutex> hold(lock);
            done[std::size_t(b)] = std::move(found);
            ready[std::size_t(b)] = e;
        }
        readyChanged.notify_all();
    };
    auto finder = [&](int b, int w) {
        {
            std::unique_lock<std::mutex> hold(lock);
            roomChanged.wait(hold, [&] { return stopped || b < added + kBlocksWaiting; });
            if (stopped)
                return;
        }
        Found found;
        {
            const std::lock_guard<std::mutex> hold(lock);
            if (!spare.empty()) {
                found = std::move(spare.back());
                spare.pop_back();
            }
        }
        qsizetype toldOwn = 0;
        Ended e = kGivenUp;
        try {
            e = find(b, *workers[std::size_t(w)], found, [&](qsizetype inBlock, qsizetype more) {
                if (giveUp.load(std::memory_order_relaxed) || firstPastBudget.load(std::memory_order_relaxed) < b)
                    return kGivenUp;
                const qsizetype own = inBlock;
                if (more == 0 || own - toldOwn < kTellEvery)
                    return kWhole;
                told[std::size_t(b)].store(own, std::memory_order_relaxed);
                const qsizetype inAll = toldInAll.fetch_add(own - toldOwn) + (own - toldOwn);
                toldOwn = own;
                if (inAll > 2 * budget) {
                    giveUp = true;
                    return kGivenUp;
                }
                if (passesBudget(b, own)) {
                    lowerFirstPastBudget(b);
                    return kPastBudget;
                }
                return kWhole;
            });
            if (e == kWhole) {
                told[std::size_t(b)].store(found.size(), std::memory_order_relaxed);
                toldInAll += found.size() - toldOwn;
            }
        } catch (...) {
            {
                const std::lock_guard<std::mutex> hold(lock);
                stopped = true;
            }
            readyChanged.notify_all();
            roomChanged.notify_all();
            throw;
        }
        finish(b, std::move(found), e);
    };
    // The first block given up: it and those after it are found again.
    int givenUp = blocks;
    std::exception_ptr addError;
    std::jthread adder([&] {
        auto stop = [&] {
            {
                const std::lock_guard<std::mutex> hold(lock);
                stopped = true;
            }
            roomChanged.notify_all();
        };
        try {
            for (int b = 0; b < blocks; ++b) {
                Found found;
                Ended e = kGivenUp;
                {
                    std::unique_lock<std::mutex> hold(lock);
                    readyChanged.wait(hold, [&] { return stopped || ready[std::size_t(b)]; });
                    if (stopped)
                        return;
                    found = std::move(done[std::size_t(b)]);
                    e = Ended(ready[std::size_t(b)]);
                }
                // A block cut past the budget fills the list; should it not,
                // it is found again like a block given up.
                const qsizetype room = budget - intersections.count();
                if (e == kGivenUp || (e == kPastBudget && found.size() <= room)) {
                    givenUp = b;
                    giveUp = true;
                    stop();
                    return;
                }
                intersections.appendNew(found.data(), found.size());
                if (e == kPastBudget || found.size() > room) {
                    // Full, and entries were left out: the rest is not needed.
                    intersections.markOverBudget();
                    lowerFirstPastBudget(b);
                    stop();
                    return;
                }
                found.clear();
                {
                    const std::lock_guard<std::mutex> hold(lock);
                    added = b + 1;
                    spare.push_back(std::move(found));
                }
                roomChanged.notify_all();
            }
        } catch (...) {
            addError = std::current_exception();
            giveUp = true;
            stop();
        }
    });
    try {
        forEachBlock(blocks, threads, finder);
    } catch (...) {
        adder.join();
        throw;
    }
    adder.join();
    if (addError)
        std::rethrow_exception(addError);
    // Past the memory bound the threads gave up where they happened to
    // stand: from the first block given up on, the entries are found again
    // on one thread, so the list holds exactly the first entries the budget
    // allows. The blocks found ahead are let go first: they may hold twice
    // as many entries as the list.
    if (givenUp < blocks) {
        done = {};
        spare = {};
        findInOrder(givenUp);
    }
}

}  // namespace

void addIntersectionsInDocumentOrder(const TShapeList& shapes, TIntersections& intersections) {
    addInDocumentOrder(shapes, intersections);
    // Opening is a bulk fill: its queries should walk nothing.
    intersections.fileByPlace();
}

QString intersectionsOverBudgetMessage() {
    return i18n::text(QStringLiteral("IntersectionsOverBudget")).arg(TIntersections::kBudget);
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
            const std::vector<TIntersection> found =
                findPathIntersections(TKeyedShape{a, shapes.keyAt(i)}, TKeyedShape{b, shapes.keyAt(j)}, &shapes, false);
            if (found.empty())
                continue;
            if (intersections.full()) {
                intersections.markOverBudget();
                return;
            }
            intersections.addAll(found, true);
        }
    }
    intersections.fileByPlace();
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
