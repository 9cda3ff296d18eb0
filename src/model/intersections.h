#pragma once

#include "core/geometry_types.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class TVek_Path;
class TShapeList;

// A shape and the key it is known by in an intersection list: the document's
// runtime key of its place (TShapeList::keyAt), or 0 for a shape outside the
// document (a preview).
struct TKeyedShape {
    const TVek_Path& shape;
    std::uint64_t key = 0;
};

// A point where two shapes meet. It names its shapes by runtime key (which
// tells mandala section copies apart although they share an identifier) and
// keeps their identifiers for files and snapshots; resolve a key through the
// document (TShapeList::findPathByKey).
struct TIntersection {
    TPointF Point;
    std::uint64_t Key1 = 0;
    std::uint64_t Key2 = 0;
    // True when the shapes cross (or one ends on the other's interior); false
    // when they only touch, end to end or tangentially.
    bool IsCrossing = false;
    int PathID1 = -1;
    int PathID2 = -1;

    TIntersection() = default;
    // Point and shapes set; identifiers −1, not crossing.
    TIntersection(TPointF pt, std::uint64_t key1, std::uint64_t key2) : Point(pt), Key1(key1), Key2(key2) {}

    // Same point, shapes and flag; identifiers −1.
    TIntersection createCopy() const;
    bool refersTo(std::uint64_t key) const { return Key1 == key || Key2 == key; }
    bool operator==(const TIntersection&) const = default;
};
// The document's list of intersections: an implicitly shared value, so an
// undo snapshot copies it for nothing. It refuses a second entry for the same
// two shapes at the same 0.01 mm grid point.
//
// It holds at most kBudget entries. A point where n shapes meet takes an
// entry for each of their n (n − 1) / 2 pairs, so a few thousand lines
// through one point would need gigabytes; past the budget entries are
// refused and the list remembers that some are missing (overBudget), which
// the window tells the user. The drawing itself is untouched.
class TIntersections {
public:
    static constexpr int kBudget = 2'000'000;

    TIntersections() = default;
    // A list with a smaller budget (tests show the budget on small drawings).
    explicit TIntersections(int budget) : budget_(budget) {}
    int budget() const { return budget_; }

    // The index of the appended entry, or −1 when refused as a duplicate or
    // for the budget.
    int Add(const TIntersection& ict);
    // Add for each entry in order, with one walk over the list for a batch
    // whose entries all name the same two shapes (what a finder returns).
    // With pairIsNew the caller knows the list holds nothing of that pair
    // (a rebuild meets each pair once), so only the batch itself is checked.
    // Returns how many were appended.
    int addAll(const std::vector<TIntersection>& batch, bool pairIsNew = false);
    // Appends entries known to be new: the list names none of their pairs
    // and no two of them name the same pair at the same grid point. They
    // are not filed by place: a bulk fill ends with fileByPlace, so the
    // list is filed once instead of again and again as it grows.
    void appendNew(const TIntersection* entries, std::size_t count);

    int count() const { return static_cast<int>(items_.size()); }
    // Since the list was last cleared, entries were offered while it was
    // full: some points where shapes meet are missing.
    bool overBudget() const { return overBudget_; }
    bool full() const { return items_.size() >= budget_; }
    // For a caller that stopped finding entries because the list was full.
    void markOverBudget() { overBudget_ = true; }
    bool isEmpty() const { return items_.isEmpty(); }
    // Changes with every change of the entries; equal revisions mean equal
    // entries (a copy takes the revision of what it copies), so a search over
    // the list can keep its answer until the list changes.
    std::uint64_t revision() const { return revision_; }
    const TIntersection& at(int i) const { return items_.at(i); }
    const QList<TIntersection>& items() const { return items_; }
    void removeAt(int i) {
        touch();
        forget(pairs_.at(i));
        items_.removeAt(i);
        pairs_.removeAt(i);
        const int gone[] = {i};
        unplace(gone);
    }
    // Removes every entry for which pred holds; returns how many.
    template <typename Pred>
    int removeIf(Pred pred) {
        std::vector<int> gone;
        qsizetype w = 0;
        for (qsizetype r = 0; r < items_.size(); ++r) {
            if (pred(std::as_const(items_)[r])) {
                forget(std::as_const(pairs_)[r]);
                gone.push_back(int(r));
                continue;
            }
            if (w != r) {
                items_[w] = std::as_const(items_)[r];
                pairs_[w] = std::as_const(pairs_)[r];
            }
            ++w;
        }
        const int removed = static_cast<int>(items_.size() - w);
        if (removed) {
            touch();
            items_.resize(w);
            pairs_.resize(w);
            unplace(gone);
        }
        return removed;
    }
    void clear() {
        touch();
        items_.clear();
        pairs_.clear();
        pairCounts_.clear();
        places_.reset();
        overBudget_ = false;
    }
    // Indices, in list order, of the entries whose point lies within rect,
    // edges included (a point with a NaN coordinate lies nowhere). The
    // entries are filed by place, so the cost follows what lies near rect,
    // not the length of the list.
    std::vector<int> indicesWithin(const TRectF& rect) const;
    // Files every entry by place now. Appending files as it goes, leaving
    // the latest entries for the queries to walk; a bulk fill ends with this.
    void fileByPlace();
    auto begin() const { return items_.cbegin(); }
    auto end() const { return items_.cend(); }

private:
    static std::uint64_t nextRevision();
    void touch() { revision_ = nextRevision(); }
    static std::uint64_t pairHash(std::uint64_t k1, std::uint64_t k2);
    static qsizetype bucketOf(std::uint64_t hash) { return qsizetype(hash >> (64 - kBucketBits)); }
    // False, and the list marked over budget, when it is full.
    bool append(const TIntersection& ict);
    // The same, leaving the entry to the queries' walk of the unfiled tail.
    bool appendUnfiled(const TIntersection& ict);
    void forget(std::uint64_t hash);
    // False only when no entry names the pair with this hash.
    bool mayHold(std::uint64_t hash) const;
    // The filing by place: entries appended since the last filing are
    // walked by every query until they are many, then all are filed again;
    // removals (indices in ascending order) renumber the filed ones.
    struct Places;
    int placedCount() const;
    void placeAppended();
    void unplace(std::span<const int> gone);

    QList<TIntersection> items_;
    // Hash of each entry's unordered pair of keys, kept beside the entries so
    // the duplicate test walks a short array instead of the records.
    QList<std::uint64_t> pairs_;
    // How many entries fall in each bucket of pair hashes (saturating at
    // 255): a new shape's pairs mostly land in empty buckets, so adding its
    // entries skips the walk and costs what its neighbourhood costs.
    static constexpr int kBucketBits = 17;
    QList<quint8> pairCounts_;
    // Shared between copies like the entries; a change files anew into a
    // fresh one, so a snapshot's copy stays as it was.
    std::shared_ptr<const Places> places_;
    int budget_ = kBudget;
    bool overBudget_ = false;
    std::uint64_t revision_ = nextRevision();
};

// The analytic finder: exact line, circle, ellipse and arc formulas, Béziers
// through their flattened pieces, each point flagged crossing or touching.
// Results come in the pair routine's order; the first shape of each result
// is the one the routine takes first (for (ELLIPSE, LINE) that is the line).
// An ELLIPSE whose width and height differ is met as that ellipse, turned by
// its Rotation; an ARC as the circle of radius Width.
std::vector<TIntersection> calcPathIntersections(const TKeyedShape& path1, const TKeyedShape& path2);
inline std::vector<TIntersection> calcPathIntersections(const TVek_Path& path1, const TVek_Path& path2) {
    return calcPathIntersections(TKeyedShape{path1, 0}, TKeyedShape{path2, 0});
}

// The shapes of a document made ready for the analytic finder once each, so
// that meeting one shape with many others does not work its kind, box,
// circle and flattened pieces out again for every pair. Distinct places may
// be prepared on several threads at once; the shapes must stay unchanged
// while the prepared forms are used.
class TPreparedShapes {
public:
    explicit TPreparedShapes(int count);
    ~TPreparedShapes();
    TPreparedShapes(const TPreparedShapes&) = delete;
    TPreparedShapes& operator=(const TPreparedShapes&) = delete;

    void prepare(int index, const TKeyedShape& shape);
    // Replaces result with what calcPathIntersections gives for the shapes
    // prepared at index1 and index2, in that order.
    void intersect(int index1, int index2, std::vector<TIntersection>& result) const;

    struct Shape;

private:
    // Each place's shape is made where it is first prepared, on the thread
    // that prepares it, so no thread waits for the whole array to be filled.
    struct Free {
        void operator()(Shape* shapes) const;
    };
    int count_ = 0;
    std::unique_ptr<Shape, Free> shapes_;
    std::unique_ptr<char[]> made_;
    std::unique_ptr<TRectF[]> boxes_;  // each shape's box again, packed for the first test
};

// The polyline finder: the flattened outlines segment against segment. With
// shapes given, shapes on different layers meet only when neither layer is
// independent. With extend, segments count as infinite lines.
std::vector<TIntersection> findPathIntersections(const TKeyedShape& self, const TKeyedShape& tp,
                                                 const TShapeList* shapes, bool extend);
inline std::vector<TIntersection> findPathIntersections(const TVek_Path& self, const TVek_Path& tp,
                                                        const TShapeList* shapes, bool extend) {
    return findPathIntersections(TKeyedShape{self, 0}, TKeyedShape{tp, 0}, shapes, extend);
}
