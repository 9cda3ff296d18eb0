#include "model/duplicate_shapes.h"

#include "geometry/geometry_routines.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <QHash>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Duplicates are judged unit by unit: a shape outside any mandala set is a
// unit, a whole set is one. Units are taken in the order of their first
// shape; a unit is a duplicate when one of its shapes equals a shape of a
// unit taken before it and kept (two shapes of one set are never compared).
// So of shapes or sets that coincide the first one always stays, and a
// duplicate's twin is never itself deleted.
//
// The kept shapes wait in buckets by layer, kind and a key that shapes
// isIdentical could call equal must share, so each shape is compared with a
// handful of candidates instead of every shape before it:
// - lines, arcs and Béziers: their two ends on the 0.01 grid, in either
//   order (the test compares the ends so);
// - texts and free outlines: the outline's points (compared exactly);
// - dots, ellipses and holes: a 1 mm cell of the point compared fuzzily,
//   looked up with its eight neighbours (the fuzzy tolerance stays below a
//   millimetre where |coordinate| < 400000; farther out, the few such shapes
//   are compared with each other directly).

enum class TKeyKind : std::uint8_t { Ends, Outline, Cell, Far };

struct TBucketKey {
    int layer = 0;
    QString kind;
    TKeyKind keyKind = TKeyKind::Ends;
    std::array<std::uint32_t, 4> bits{};
    std::size_t outlineHash = 0;
    bool operator==(const TBucketKey&) const = default;
};

struct TBucketKeyHash {
    // The part of the hash that does not depend on the bits.
    static std::size_t base(const TBucketKey& k) {
        return qHash(k.kind) ^ (std::size_t(k.layer) * 0x9E3779B97F4A7C15ull) ^ (std::size_t(k.keyKind) << 7) ^
               k.outlineHash;
    }
    static std::size_t withBits(std::size_t h, const std::array<std::uint32_t, 4>& bits) {
        for (std::uint32_t b : bits)
            h = (h ^ b) * 0x100000001B3ull;
        return h;
    }
    std::size_t operator()(const TBucketKey& k) const { return withBits(base(k), k.bits); }
};

std::uint32_t floatBits(float v) {
    v += 0.0f;  // -0 and +0 compare equal: one key
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

bool finitePoint(TPointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

constexpr float kFarCoordinate = 400000.0f;

// The point the fuzzy kinds are compared by.
TPointF fuzzyPointOf(const TVek_Path& s) {
    return s.ShapeType() == shape_kind::Hole ? s.StartPt() : s.StoredCenter();
}

// The bucket a shape belongs to; nothing for a shape no other can equal
// (an unknown kind, or a point that is not finite).
std::optional<TBucketKey> bucketOf(const TVek_Path& s) {
    const QString& t = s.ShapeType();
    TBucketKey key;
    key.layer = s.LayerID();
    key.kind = t;
    if (t == shape_kind::Line || t == shape_kind::Arc || t == shape_kind::Bezier) {
        const TPointF a(roundTo2Decimals(s.StartPt().x), roundTo2Decimals(s.StartPt().y));
        const TPointF b(roundTo2Decimals(s.EndPt().x), roundTo2Decimals(s.EndPt().y));
        if (!finitePoint(a) || !finitePoint(b))
            return std::nullopt;
        const bool swap = std::tie(b.x, b.y) < std::tie(a.x, a.y);
        const TPointF lo = swap ? b : a, hi = swap ? a : b;
        key.keyKind = TKeyKind::Ends;
        key.bits = {floatBits(lo.x), floatBits(lo.y), floatBits(hi.x), floatBits(hi.y)};
        return key;
    }
    if (t == shape_kind::Dot || t == shape_kind::Ellipse || t == shape_kind::Hole) {
        const TPointF p = fuzzyPointOf(s);
        if (!finitePoint(p))
            return std::nullopt;
        if (std::fabs(p.x) >= kFarCoordinate || std::fabs(p.y) >= kFarCoordinate) {
            key.keyKind = TKeyKind::Far;
            return key;
        }
        key.keyKind = TKeyKind::Cell;
        key.bits = {std::uint32_t(std::int32_t(std::floor(p.x))), std::uint32_t(std::int32_t(std::floor(p.y))), 0, 0};
        return key;
    }
    if (t == shape_kind::Text || t == shape_kind::Other) {
        key.keyKind = TKeyKind::Outline;
        std::size_t h = std::size_t(s.Data().count());
        for (const TPathPoint& p : s.Data().points())
            h = (h * 0x100000001B3ull) ^ (std::size_t(p.kind) + (std::size_t(floatBits(p.point.x)) << 3) +
                                          (std::size_t(floatBits(p.point.y)) << 29));
        key.outlineHash = h;
        return key;
    }
    return std::nullopt;
}

class TKeptShapes {
public:
    explicit TKeptShapes(const TShapeList& doc) : FDoc(doc) {}

    // Whether a kept shape equals the shape at index.
    bool holdsTwinOf(int index, const TBucketKey& key) const {
        if (key.keyKind != TKeyKind::Cell)
            return anyEqual(key, index);
        if (nearFar(index) && anyEqual(farKeyOf(key), index))
            return true;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                TBucketKey near = key;
                near.bits[0] = std::uint32_t(std::int32_t(key.bits[0]) + dx);
                near.bits[1] = std::uint32_t(std::int32_t(key.bits[1]) + dy);
                if (anyEqual(near, index))
                    return true;
            }
        return false;
    }
    void keep(int index, const TBucketKey& key) {
        FBuckets[key].push_back(index);
        if (key.keyKind == TKeyKind::Cell && nearFar(index))
            FBuckets[farKeyOf(key)].push_back(index);
    }

private:
    // A cell shape close enough to the far range to equal a far one.
    bool nearFar(int index) const {
        const TPointF p = fuzzyPointOf(FDoc.at(index));
        return std::fabs(p.x) >= kFarCoordinate - 2.0f || std::fabs(p.y) >= kFarCoordinate - 2.0f;
    }
    static TBucketKey farKeyOf(const TBucketKey& key) {
        TBucketKey far = key;
        far.keyKind = TKeyKind::Far;
        far.bits = {};
        return far;
    }

    bool anyEqual(const TBucketKey& key, int index) const {
        const auto it = FBuckets.find(key);
        if (it == FBuckets.end())
            return false;
        const TVek_Path& s = FDoc.at(index);
        for (int kept : it->second)
            if (FDoc.at(kept).isIdentical(s))
                return true;
        return false;
    }

    const TShapeList& FDoc;
    std::unordered_map<TBucketKey, std::vector<int>, TBucketKeyHash> FBuckets;
};

// How many shapes file under each key, by the keys' hashes: enough to tell
// a shape that no other shape could equal or look up. Keys of different
// shapes whose hashes collide only count as shared, so a shape is never
// passed over wrongly.
class TKeyCounts {
public:
    explicit TKeyCounts(std::size_t shapes) {
        std::size_t size = 64;
        while (size < 2 * shapes)
            size *= 2;
        slots_.resize(size);
    }
    static std::uint32_t digest(std::size_t hash) {
        const std::uint32_t d = std::uint32_t((std::uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> 32);
        return d == 0 ? 1 : d;
    }
    void add(std::uint32_t d) {
        for (std::size_t i = std::size_t(d) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1))
            if (slots_[i].digest == d || slots_[i].digest == 0) {
                slots_[i].digest = d;
                ++slots_[i].count;
                return;
            }
    }
    std::uint32_t count(std::uint32_t d) const {
        for (std::size_t i = std::size_t(d) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].digest == d)
                return slots_[i].count;
            if (slots_[i].digest == 0)
                return 0;
        }
    }

private:
    struct Slot {
        std::uint32_t digest = 0;  // 0: free
        std::uint32_t count = 0;
    };
    std::vector<Slot> slots_;
};

// Of each shape, what its judging needs, taken in one pass over the shapes.
struct TShapeFacts {
    enum Sharing : char { Alone, ByCount, Shares };
    std::size_t base = 0;  // TBucketKeyHash::base of its key
    std::uint32_t cellX = 0, cellY = 0;
    std::uint32_t digest = 0;  // of its own key
    int mandala = 0;
    Sharing sharing = Alone;  // Alone also when it has no key; ByCount until the keys are counted
    bool cell = false;
};

// The shapes that can take part in the search: those filed under a key that
// another shape shares, or, for the fuzzy kinds, with another shape in their
// cell or a neighbouring one. The rest equal no shape and no shape looks them
// up, so leaving them out changes no answer. Far points and cells next to the
// far range always take part.
void judgeSharing(const TShapeList& doc, std::vector<TShapeFacts>& facts) {
    TKeyCounts counts(facts.size());
    for (std::size_t i = 0; i < facts.size(); ++i) {
        const TVek_Path& s = doc.at(int(i));
        TShapeFacts& f = facts[i];
        f.mandala = s.MandalaID();
        const std::optional<TBucketKey> key = bucketOf(s);
        if (!key)
            continue;
        f.base = TBucketKeyHash::base(*key);
        f.digest = TKeyCounts::digest(TBucketKeyHash::withBits(f.base, key->bits));
        counts.add(f.digest);
        f.sharing = TShapeFacts::ByCount;
        if (key->keyKind == TKeyKind::Far) {
            f.sharing = TShapeFacts::Shares;
        } else if (key->keyKind == TKeyKind::Cell) {
            f.cell = true;
            f.cellX = key->bits[0];
            f.cellY = key->bits[1];
            const TPointF p = fuzzyPointOf(s);
            if (std::fabs(p.x) >= kFarCoordinate - 2.0f || std::fabs(p.y) >= kFarCoordinate - 2.0f)
                f.sharing = TShapeFacts::Shares;
        }
    }
    for (TShapeFacts& f : facts) {
        if (f.sharing != TShapeFacts::ByCount)
            continue;
        std::uint32_t around = 0;
        if (!f.cell) {
            around = counts.count(f.digest);
        } else {
            for (int dx = -1; dx <= 1 && around < 2; ++dx)
                for (int dy = -1; dy <= 1 && around < 2; ++dy) {
                    const std::array<std::uint32_t, 4> near = {std::uint32_t(std::int32_t(f.cellX) + dx),
                                                               std::uint32_t(std::int32_t(f.cellY) + dy), 0, 0};
                    around += counts.count(TKeyCounts::digest(TBucketKeyHash::withBits(f.base, near)));
                }
        }
        f.sharing = around > 1 ? TShapeFacts::Shares : TShapeFacts::Alone;
    }
}

}  // namespace

TDuplicateShapes findDuplicateShapes(const TShapeList& doc) {
    std::vector<TShapeFacts> facts(static_cast<std::size_t>(doc.count()));
    judgeSharing(doc, facts);
    auto sharing = [&](int i) { return facts[std::size_t(i)].sharing == TShapeFacts::Shares; };
    std::unordered_map<int, std::vector<int>> sets;
    for (int i = 0; i < doc.count(); ++i)
        if (facts[std::size_t(i)].mandala >= 1)
            sets[facts[std::size_t(i)].mandala].push_back(i);

    TDuplicateShapes found;
    TKeptShapes kept(doc);
    std::vector<std::pair<int, TBucketKey>> unit;
    for (int i = 0; i < doc.count(); ++i) {
        const int set = facts[std::size_t(i)].mandala;
        if (set < 1 && !sharing(i))
            continue;
        unit.clear();
        if (set >= 1) {
            const std::vector<int>& members = sets[set];
            if (members.front() != i)
                continue;  // the set was judged at its first shape
            for (int m : members)
                if (sharing(m))
                    unit.emplace_back(m, *bucketOf(doc.at(m)));
        } else {
            unit.emplace_back(i, *bucketOf(doc.at(i)));
        }
        bool duplicate = false;
        for (const auto& [index, key] : unit)
            if (kept.holdsTwinOf(index, key)) {
                duplicate = true;
                break;
            }
        if (duplicate) {
            if (set >= 1)
                found.mandalaSets.push_back(set);
            else
                found.shapes.push_back(i);
            continue;
        }
        for (const auto& [index, key] : unit)
            kept.keep(index, key);
    }
    return found;
}

namespace {

// Removes the shapes at the indices (ascending) and every intersection that
// names one of them, in one pass over the intersection list.
void removeShapes(TShapeList& doc, TIntersections& intersections, const std::vector<int>& indices) {
    if (indices.empty())
        return;
    std::unordered_set<std::uint64_t> keys;
    for (int i : indices)
        keys.insert(doc.keyAt(i));
    intersections.removeIf([&keys](const TIntersection& e) { return keys.count(e.Key1) || keys.count(e.Key2); });
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        doc.removeAt(*it);
}

}  // namespace

int deleteMandalaSet(TShapeList& doc, TIntersections& intersections, int mandalaID) {
    std::vector<int> members;
    for (int i = 0; i < doc.count(); ++i)
        if (doc.at(i).MandalaID() == mandalaID)
            members.push_back(i);
    removeShapes(doc, intersections, members);
    return int(members.size());
}

int deleteDuplicateShapes(TShapeList& doc, TIntersections& intersections, bool countOnly) {
    const TDuplicateShapes found = findDuplicateShapes(doc);
    if (countOnly)
        return found.count();
    removeShapes(doc, intersections, found.shapes);
    for (int set : found.mandalaSets)
        deleteMandalaSet(doc, intersections, set);
    return found.count();
}
