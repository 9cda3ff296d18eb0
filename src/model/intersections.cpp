#include "model/intersections.h"

#include "geometry/geometry_routines.h"
#include "core/large_pages.h"
#include "core/rounding.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <new>
#include <numbers>
#include <optional>

// ---- Records ---------------------------------------------------------------------

TIntersection TIntersection::createCopy() const {
    TIntersection c = *this;
    c.PathID1 = -1;
    c.PathID2 = -1;
    return c;
}

std::uint64_t TIntersections::pairHash(std::uint64_t k1, std::uint64_t k2) {
    const std::uint64_t lo = std::min(k1, k2), hi = std::max(k1, k2);
    return (lo * 0x9E3779B97F4A7C15ull) ^ (hi + 0x632BE59BD9B4E019ull + (lo << 6) + (lo >> 2));
}

std::uint64_t TIntersections::nextRevision() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

bool TIntersections::append(const TIntersection& ict) {
    if (!appendUnfiled(ict))
        return false;
    placeAppended();
    return true;
}

bool TIntersections::appendUnfiled(const TIntersection& ict) {
    if (full()) {
        overBudget_ = true;
        return false;
    }
    touch();
    const std::uint64_t h = pairHash(ict.Key1, ict.Key2);
    items_.append(ict);
    pairs_.append(h);
    if (pairCounts_.isEmpty())
        pairCounts_.resize(qsizetype(1) << kBucketBits, 0);
    quint8& c = pairCounts_[bucketOf(h)];
    if (c < 255)
        ++c;
    return true;
}

void TIntersections::forget(std::uint64_t hash) {
    if (pairCounts_.isEmpty())
        return;
    const qsizetype b = bucketOf(hash);
    const quint8 c = std::as_const(pairCounts_)[b];
    if (c > 0 && c < 255)  // a saturated bucket no longer knows its count
        pairCounts_[b] = quint8(c - 1);
}

bool TIntersections::mayHold(std::uint64_t hash) const {
    return !pairCounts_.isEmpty() && pairCounts_.at(bucketOf(hash)) != 0;
}

namespace {

bool samePairAndPoint(const TIntersection& e, const TIntersection& ict) {
    const bool samePair =
        (e.Key1 == ict.Key1 && e.Key2 == ict.Key2) || (e.Key1 == ict.Key2 && e.Key2 == ict.Key1);
    return samePair && isSamePoint(e.Point, ict.Point, 0.0f);
}

}  // namespace

namespace {

// Makes room for more entries than list can take, in a new block that is
// advised before anything is written to it. It grows eightfold: room never
// written takes no memory, and each move copies what was written so far.
template <typename T>
void growAhead(QList<T>& list, qsizetype needed, qsizetype budget) {
    if (needed <= list.capacity())
        return;
    QList<T> larger;
    larger.reserve(std::max(needed, std::min(std::max(8 * list.size(), qsizetype(4096)), budget)));
    adviseLargePages(larger.constData(), std::size_t(larger.capacity()) * sizeof(T));
    larger.append(list);
    list.swap(larger);
}

}  // namespace

void TIntersections::appendNew(const TIntersection* entries, std::size_t count) {
    const qsizetype room = std::max<qsizetype>(0, budget_ - items_.size());
    growAhead(items_, items_.size() + std::min(room, qsizetype(count)), budget_);
    growAhead(pairs_, pairs_.size() + std::min(room, qsizetype(count)), budget_);
    for (std::size_t i = 0; i < count; ++i)
        if (!appendUnfiled(entries[i]))
            return;
}

int TIntersections::Add(const TIntersection& ict) {
    const std::uint64_t h = pairHash(ict.Key1, ict.Key2);
    const std::uint64_t* p = pairs_.constData();
    for (qsizetype i = 0, n = mayHold(h) ? pairs_.size() : 0; i < n; ++i)
        if (p[i] == h && samePairAndPoint(items_.at(i), ict))
            return -1;
    if (!append(ict))
        return -1;
    return static_cast<int>(items_.size()) - 1;
}

int TIntersections::addAll(const std::vector<TIntersection>& batch, bool pairIsNew) {
    if (batch.empty())
        return 0;
    const std::uint64_t h = pairHash(batch.front().Key1, batch.front().Key2);
    for (const TIntersection& e : batch)
        if (pairHash(e.Key1, e.Key2) != h) {
            int added = 0;
            for (const TIntersection& each : batch)
                added += Add(each) >= 0 ? 1 : 0;
            return added;
        }
    std::vector<qsizetype> samePair;
    const std::uint64_t* p = pairs_.constData();
    for (qsizetype i = 0, n = pairIsNew || !mayHold(h) ? 0 : pairs_.size(); i < n; ++i)
        if (p[i] == h)
            samePair.push_back(i);
    int added = 0;
    for (const TIntersection& ict : batch) {
        const bool duplicate = std::any_of(samePair.begin(), samePair.end(),
                                           [&](qsizetype i) { return samePairAndPoint(items_.at(i), ict); });
        if (duplicate)
            continue;
        if (!append(ict))
            break;
        samePair.push_back(items_.size() - 1);
        ++added;
    }
    return added;
}

// ---- Entries by place -----------------------------------------------------------

// The filed entries in square cells hashed into buckets, as compressed rows:
// bucket b holds order[starts[b] .. starts[b + 1]), ascending. A bucket may
// hold several cells, so a query still tests each point it meets.
struct TIntersections::Places {
    double cell = 1.0;  // millimetres
    int bits = 0;       // 2^bits buckets
    int placed = 0;     // entries [0, placed) are filed
    std::vector<int> starts;
    std::vector<int> order;
    // The entries' points in the order of order, so a query reads its
    // buckets' points from one run of memory instead of from the entries.
    std::vector<TPointF> points;
};

namespace {

// Lists shorter than this are walked whole; past it the unfiled tail may
// grow to a sixteenth of the filed entries before all are filed again: each
// query walks at most that, and a list filled from empty is filed about
// seventeen passes' worth in all (a bulk fill files once at its end).
constexpr int kUnfiledTail = 1024;
constexpr int kUnfiledShare = 16;

// Cell coordinates, clamped so that far or infinite points share the edge
// cells; the clamp keeps the order, so a point within a rectangle lies in
// the rectangle's cells.
std::int64_t cellIndex(float v, double cell) {
    constexpr double kLimit = 1099511627776.0;  // 2^40
    double q = std::floor(double(v) / cell);
    if (!(q >= -kLimit))  // NaN too
        q = -kLimit;
    if (q > kLimit)
        q = kLimit;
    return std::int64_t(q);
}

std::uint32_t cellBucket(std::int64_t ix, std::int64_t iy, int bits) {
    std::uint64_t h = std::uint64_t(ix) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(iy) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ull;
    return std::uint32_t(h >> (64 - bits));
}

bool pointWithin(TPointF p, const TRectF& r) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace

int TIntersections::placedCount() const { return places_ ? places_->placed : 0; }

void TIntersections::placeAppended() {
    const int placed = placedCount();
    if (count() - placed > std::max(kUnfiledTail, placed / kUnfiledShare))
        fileByPlace();
}

void TIntersections::fileByPlace() {
    const int n = count();
    if (n <= kUnfiledTail || n == placedCount())
        return;
    auto places = std::make_shared<Places>();
    const TIntersection* e = items_.constData();
    // Cells about twice as wide as the entries' mean spacing over their box.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const TPointF p = e[i].Point;
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        x0 = any ? std::min(x0, p.x) : p.x;
        y0 = any ? std::min(y0, p.y) : p.y;
        x1 = any ? std::max(x1, p.x) : p.x;
        y1 = any ? std::max(y1, p.y) : p.y;
        any = true;
    }
    const double area = std::max(double(x1) - x0, 1.0) * std::max(double(y1) - y0, 1.0);
    places->cell = std::clamp(2.0 * std::sqrt(area / n), 0.25, 1.0e6);
    places->bits = 9;
    while (places->bits < 20 && (std::int64_t(1) << places->bits) < n / 2)
        ++places->bits;
    places->placed = n;
    const std::size_t buckets = std::size_t(1) << places->bits;
    std::vector<std::uint32_t> bucket(static_cast<std::size_t>(n));
    places->starts.assign(buckets + 1, 0);
    for (int i = 0; i < n; ++i) {
        const TPointF p = e[i].Point;
        bucket[std::size_t(i)] =
            cellBucket(cellIndex(p.x, places->cell), cellIndex(p.y, places->cell), places->bits);
        ++places->starts[bucket[std::size_t(i)] + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b)
        places->starts[b + 1] += places->starts[b];
    places->order.resize(static_cast<std::size_t>(n));
    std::vector<int> next(places->starts.begin(), places->starts.end() - 1);
    for (int i = 0; i < n; ++i)
        places->order[std::size_t(next[bucket[std::size_t(i)]]++)] = i;
    places->points.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        places->points[std::size_t(k)] = e[places->order[std::size_t(k)]].Point;
    places_ = std::move(places);
}

void TIntersections::unplace(std::span<const int> gone) {
    if (!places_ || gone.empty() || gone.front() >= places_->placed)
        return;  // only unfiled entries went: the filed keep their indices
    const Places& old = *places_;
    auto places = std::make_shared<Places>();
    places->cell = old.cell;
    places->bits = old.bits;
    places->placed = old.placed - int(std::lower_bound(gone.begin(), gone.end(), old.placed) - gone.begin());
    places->starts.resize(old.starts.size());
    places->order.reserve(static_cast<std::size_t>(places->placed));
    places->points.reserve(static_cast<std::size_t>(places->placed));
    places->starts[0] = 0;
    for (std::size_t b = 0; b + 1 < old.starts.size(); ++b) {
        for (int k = old.starts[b]; k < old.starts[b + 1]; ++k) {
            const int i = old.order[std::size_t(k)];
            const auto at = std::lower_bound(gone.begin(), gone.end(), i);
            if (at != gone.end() && *at == i)
                continue;
            places->order.push_back(i - int(at - gone.begin()));
            places->points.push_back(old.points[std::size_t(k)]);
        }
        places->starts[b + 1] = int(places->order.size());
    }
    places_ = std::move(places);
}

std::vector<int> TIntersections::indicesWithin(const TRectF& rect) const {
    std::vector<int> result;
    const TIntersection* e = items_.constData();
    const int n = count();
    int walkFrom = 0;
    if (const Places* places = places_.get(); places && rect.left <= rect.right && rect.top <= rect.bottom) {
        const std::int64_t cx0 = cellIndex(rect.left, places->cell), cx1 = cellIndex(rect.right, places->cell);
        const std::int64_t cy0 = cellIndex(rect.top, places->cell), cy1 = cellIndex(rect.bottom, places->cell);
        // A query over most buckets walks the list instead.
        if (double(cx1 - cx0 + 1) * double(cy1 - cy0 + 1) <= double(places->starts.size()) / 4.0) {
            std::vector<std::uint32_t> buckets;
            for (std::int64_t y = cy0; y <= cy1; ++y)
                for (std::int64_t x = cx0; x <= cx1; ++x)
                    buckets.push_back(cellBucket(x, y, places->bits));
            std::sort(buckets.begin(), buckets.end());
            buckets.erase(std::unique(buckets.begin(), buckets.end()), buckets.end());
            for (std::uint32_t b : buckets)
                for (int k = places->starts[b]; k < places->starts[b + 1]; ++k)
                    if (pointWithin(places->points[std::size_t(k)], rect))
                        result.push_back(places->order[std::size_t(k)]);
            std::sort(result.begin(), result.end());
            walkFrom = places->placed;
        }
    }
    for (int i = walkFrom; i < n; ++i)
        if (pointWithin(e[i].Point, rect))
            result.push_back(i);
    return result;
}

namespace {

// ---- Small helpers of the analytic finder ------------------------------------------

constexpr double kNear = 0.008;      // per-axis nearness of points and ends
constexpr double kParamSlack = 0.008;  // segment parameters may run this far past 0 and 1
constexpr double kBoxSlack = 0.1;

struct DPt {
    double x = 0, y = 0;
};
DPt dp(TPointF p) { return {p.x, p.y}; }
TPointF fp(DPt p) { return TPointF(float(p.x), float(p.y)); }
DPt operator+(DPt a, DPt b) { return {a.x + b.x, a.y + b.y}; }
DPt operator-(DPt a, DPt b) { return {a.x - b.x, a.y - b.y}; }
DPt operator*(DPt a, double f) { return {a.x * f, a.y * f}; }
double dot(DPt a, DPt b) { return a.x * b.x + a.y * b.y; }
double cross(DPt a, DPt b) { return a.x * b.y - a.y * b.x; }
double norm2(DPt a) { return dot(a, a); }

bool isNearPerAxis(DPt a, DPt b, double tol) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; }
bool isNearPerAxis(TPointF a, TPointF b, double tol) { return isNearPerAxis(dp(a), dp(b), tol); }

// The one or two points (or parameters) a segment routine gives, kept off
// the heap: the finders call those routines for every piece of a curve.
template <typename T>
struct Few {
    T v[2];
    int n = 0;
    Few() = default;
    explicit Few(T x) : n(1) { v[0] = x; }
    void push_back(T x) { v[n++] = x; }
    const T* begin() const { return v; }
    const T* end() const { return v + n; }
    template <typename Pred>
    void keepOnly(Pred keep) {
        int w = 0;
        for (int r = 0; r < n; ++r)
            if (keep(v[r]))
                v[w++] = v[r];
        n = w;
    }
};

template <typename Points>
void addUniquePoint(Points& pts, DPt p) {
    for (const DPt& q : pts)
        if (isNearPerAxis(q, p, kNear))
            return;
    pts.push_back(p);
}

DPt normalised(DPt v) {
    const double l = std::sqrt(norm2(v));
    return l <= 1e-12 ? DPt{} : DPt{v.x / l, v.y / l};
}

TRectF normalisedRect(const TRectF& r) {
    return TRectF(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                  std::max(r.top, r.bottom));
}

bool rectsOverlapWithin(const TRectF& r1, const TRectF& r2, double w) {
    return r2.right + w >= r1.left && r1.right >= r2.left - w && r2.bottom + w >= r1.top && r1.bottom >= r2.top - w;
}

TRectF segmentRect(TPointF a, TPointF b) { return normalisedRect(TRectF(a, b)); }

enum class Kind { Line, Ellipse, Arc, Bezier, Other };

// The kind of a type text written in ASCII capitals, as the program writes
// every type, without the Unicode case folding of the general comparison.
std::optional<Kind> kindOfCapitals(const QString& t) {
    if (t == shape_kind::Line)
        return Kind::Line;
    if (t == shape_kind::Bezier)
        return Kind::Bezier;
    if (t == shape_kind::Ellipse)
        return Kind::Ellipse;
    if (t == shape_kind::Arc)
        return Kind::Arc;
    const bool capitals = std::all_of(t.begin(), t.end(), [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
    });
    if (capitals)
        return Kind::Other;
    return std::nullopt;
}

Kind kindOf(const TVek_Path& s) {
    const QString& t = s.ShapeType();
    if (const std::optional<Kind> kind = kindOfCapitals(t))
        return *kind;
    if (t.compare(shape_kind::Line, Qt::CaseInsensitive) == 0)
        return Kind::Line;
    if (t.compare(shape_kind::Ellipse, Qt::CaseInsensitive) == 0)
        return Kind::Ellipse;
    if (t.compare(shape_kind::Arc, Qt::CaseInsensitive) == 0)
        return Kind::Arc;
    if (t.compare(shape_kind::Bezier, Qt::CaseInsensitive) == 0)
        return Kind::Bezier;
    return Kind::Other;
}

// A circle or an ellipse, possibly turned. An ELLIPSE whose width and height
// differ is met as that ellipse, not as the circle of its width; an ARC is the
// circle of its radius (Width).
struct Conic {
    DPt c;
    double a = 0, b = 0;  // semi-axes along the turned x and y
    double cs = 1, sn = 0;
    bool circle = true;
    bool valid() const { return a > 1e-12 && b > 1e-12; }

    DPt toLocal(DPt p) const {
        const DPt d = p - c;
        return {d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
    }
    DPt toWorld(DPt q) const { return {c.x + q.x * cs - q.y * sn, c.y + q.x * sn + q.y * cs}; }
    DPt at(double t) const { return toWorld({a * std::cos(t), b * std::sin(t)}); }
    double implicit(DPt p) const {
        const DPt q = toLocal(p);
        return (q.x / a) * (q.x / a) + (q.y / b) * (q.y / b) - 1.0;
    }
    // Rough distance of p from the curve: |F| ÷ |grad F|.
    double gap(DPt p) const {
        const DPt q = toLocal(p);
        const double gx = 2 * q.x / (a * a), gy = 2 * q.y / (b * b);
        const double g = std::sqrt(gx * gx + gy * gy);
        return g <= 1e-300 ? std::fabs(implicit(p)) * a : std::fabs(implicit(p)) / g;
    }
    DPt tangent(DPt p) const {
        const DPt q = toLocal(p);
        const DPt n{q.x / (a * a), q.y / (b * b)};
        const DPt tl{-n.y, n.x};
        return {tl.x * cs - tl.y * sn, tl.x * sn + tl.y * cs};
    }
};

Conic conicOf(const TVek_Path& s, Kind kind) {
    Conic k;
    k.c = dp(s.Center());
    if (kind == Kind::Ellipse) {
        const double w = std::fabs(double(s.Width())), h = std::fabs(double(s.Height()));
        k.circle = std::fabs(w - h) <= 1e-6 * std::max(w, h);
        if (k.circle) {
            k.a = k.b = s.Width() * 0.5;
        } else {
            k.a = w * 0.5;
            k.b = h * 0.5;
            const double phi = double(s.Rotation()) * std::numbers::pi / 180.0;
            k.cs = std::cos(phi);
            k.sn = std::sin(phi);
        }
    } else if (kind == Kind::Arc) {
        k.a = k.b = s.Width();
    }
    return k;
}


// ---- Point routines ----------------------------------------------------------------

Few<DPt> segmentSegment(DPt A, DPt B, DPt C, DPt D) {
    const DPt d1 = B - A, d2 = D - C, d3 = C - A;
    const double den = cross(d1, d2);
    if (std::fabs(den) <= 1e-12) {
        if (isNearPerAxis(A, C, kNear) || isNearPerAxis(A, D, kNear))
            return Few<DPt>(A);
        if (isNearPerAxis(B, C, kNear) || isNearPerAxis(B, D, kNear))
            return Few<DPt>(B);
        return {};
    }
    const double t = cross(d3, d2) / den;
    const double u = cross(d3, d1) / den;
    if (t >= -kParamSlack && t <= 1 + kParamSlack && u >= -kParamSlack && u <= 1 + kParamSlack)
        return Few<DPt>(A + d1 * t);
    return {};
}

// Parameters along A→B where the segment meets the circle (C, r); tol bounds
// |h² − r²| for a tangent touch.
Few<double> segmentCircleParams(DPt A, DPt B, DPt C, double r, double tol) {
    Few<double> ts;
    const DPt AB = B - A;
    const double e = norm2(AB);
    if (e <= 1e-12) {
        if (std::fabs(norm2(A - C) - r * r) <= tol)
            ts.push_back(0.0);
        return ts;
    }
    const double t0 = dot(C - A, AB) / e;
    const DPt F = A + AB * t0;
    const double h2 = norm2(C - F);
    if (h2 > r * r + tol)
        return ts;
    if (std::fabs(h2 - r * r) <= tol) {
        ts.push_back(t0);
    } else {
        const double w = std::sqrt(r * r - h2) / std::sqrt(e);
        ts.push_back(t0 - w);
        ts.push_back(t0 + w);
    }
    return ts;
}

Few<DPt> segmentConic(DPt A, DPt B, const Conic& k) {
    Few<DPt> pts;
    if (!k.valid())
        return pts;
    Few<double> ts;
    if (k.circle) {
        ts = segmentCircleParams(A, B, k.c, k.a, std::max(k.a * k.a, 1.0) * 5e-4);
    } else {
        // In the ellipse's own frame scaled to the unit circle; the segment
        // parameter is the same in both frames.
        auto unit = [&](DPt p) {
            const DPt q = k.toLocal(p);
            return DPt{q.x / k.a, q.y / k.b};
        };
        const double tol = 5e-4 * std::max(1.0, 1.0 / (k.a * k.b));
        ts = segmentCircleParams(unit(A), unit(B), DPt{}, 1.0, tol);
    }
    for (double t : ts)
        if (t >= -kParamSlack && t <= 1 + kParamSlack)
            addUniquePoint(pts, A + (B - A) * t);
    return pts;
}

std::vector<DPt> circleCircle(DPt C1, double r1, DPt C2, double r2) {
    std::vector<DPt> pts;
    if (r1 <= 1e-12 || r2 <= 1e-12)
        return pts;
    const DPt D = C2 - C1;
    const double d2 = norm2(D);
    if (d2 <= 1e-12)
        return pts;
    const double d = std::sqrt(d2);
    if (d > r1 + r2 + 0.005 || d < std::fabs(r1 - r2) - 0.005)
        return pts;
    const double a = (r1 * r1 - r2 * r2 + d2) / (2 * d);
    double h2 = r1 * r1 - a * a;
    if (h2 < 0) {
        if (h2 > -0.005)
            h2 = 0;
        else
            return pts;
    }
    const double h = std::sqrt(h2);
    const DPt base = C1 + D * (a / d);
    const DPt n{-D.y / d, D.x / d};
    addUniquePoint(pts, base + n * h);
    addUniquePoint(pts, base - n * h);
    return pts;
}

// Where the curve p (walked by its parameter) meets the curve q (its
// implicit form), for pairs that are not both circles. Sign changes of q's
// implicit function along p give crossings; a minimum of |F| that does not
// change sign is refined and gives a tangent touch when the curves come
// within 0.0025 mm, or two close crossings when the refined minimum changes sign.
std::vector<DPt> conicConic(const Conic& p, const Conic& q) {
    std::vector<DPt> pts;
    if (!p.valid() || !q.valid())
        return pts;
    constexpr int N = 720;
    const double step = 2 * std::numbers::pi / N;
    std::vector<double> f(N);
    bool coincident = true;
    for (int i = 0; i < N; ++i) {
        const DPt pt = p.at(i * step);
        f[i] = q.implicit(pt);
        coincident = coincident && q.gap(pt) <= 0.0025;
    }
    // One curve lying on the other has no single meeting point (as for
    // concentric circles and overlapping segments).
    if (coincident)
        return pts;
    auto F = [&](double t) { return q.implicit(p.at(t)); };
    auto bisect = [&](double lo, double hi) {
        double flo = F(lo);
        for (int it = 0; it < 60; ++it) {
            const double mid = (lo + hi) / 2, fm = F(mid);
            if ((fm < 0) == (flo < 0)) {
                lo = mid;
                flo = fm;
            } else {
                hi = mid;
            }
        }
        return (lo + hi) / 2;
    };
    std::vector<double> roots;
    auto signChange = [&](int i) {
        const double a = f[i], b = f[(i + 1) % N];
        return a == 0 || (a < 0) != (b < 0);
    };
    for (int i = 0; i < N; ++i) {
        if (f[i] == 0)
            roots.push_back(i * step);
        else if (signChange(i))
            roots.push_back(bisect(i * step, (i + 1) * step));
    }
    for (int i = 0; i < N; ++i) {
        const int prev = (i + N - 1) % N, next = (i + 1) % N;
        if (std::fabs(f[i]) > std::fabs(f[prev]) || std::fabs(f[i]) > std::fabs(f[next]))
            continue;
        if (signChange(prev) || signChange(i))
            continue;
        // Minimise s·F over [t(i−1), t(i+1)] (golden section), s the sign here.
        const double s = f[i] < 0 ? -1.0 : 1.0;
        double lo = (i - 1) * step, hi = (i + 1) * step;
        const double g = (std::sqrt(5.0) - 1) / 2;
        double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        double f1 = s * F(x1), f2 = s * F(x2);
        for (int it = 0; it < 80; ++it) {
            if (f1 < f2) {
                hi = x2;
                x2 = x1;
                f2 = f1;
                x1 = hi - g * (hi - lo);
                f1 = s * F(x1);
            } else {
                lo = x1;
                x1 = x2;
                f1 = f2;
                x2 = lo + g * (hi - lo);
                f2 = s * F(x2);
            }
        }
        const double tm = (lo + hi) / 2;
        if (s * F(tm) < 0) {
            roots.push_back(bisect((i - 1) * step, tm));
            roots.push_back(bisect(tm, (i + 1) * step));
        } else if (q.gap(p.at(tm)) <= 0.0025) {
            roots.push_back(tm);
        }
    }
    std::sort(roots.begin(), roots.end());
    for (double t : roots)
        addUniquePoint(pts, p.at(t));
    return pts;
}

std::vector<DPt> conicPair(const Conic& k1, const Conic& k2) {
    if (k1.circle && k2.circle)
        return circleCircle(k1.c, k1.a, k2.c, k2.a);
    return conicConic(k1, k2);
}

double angleOfPointDeg(DPt c, DPt p) {
    double a = std::atan2(p.y - c.y, p.x - c.x) * 180.0 / std::numbers::pi;
    if (a < 0)
        a += 360.0;
    if (a >= 360.0)
        a -= 360.0;
    return a;
}

double wrap360(double a) {
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

}  // namespace

// One shape as the analytic finder meets it: what its pair routines read,
// worked out once, so that they never go back to the shape itself.
struct TPreparedShapes::Shape {
    // A Bézier's flattened pieces (its own points, not copied) are filed in
    // runs of this many consecutive ones under the box of each run: pieces
    // of a run lie side by side along the curve, so a run's box is small and
    // most runs far from the other shape are passed over whole.
    static constexpr int kRun = 8;
    struct Run {
        TRectF box;       // of its pieces that are not points
        TPointF current;  // the point its first piece starts from
        int first, end;   // its points
    };

    std::uint64_t key = 0;
    std::uint64_t stamp = 0;  // tells prepared shapes apart for the samples a thread keeps; 0: none
    int id = -1;
    Kind kind = Kind::Other;
    float sweep = 0;
    TRectF box;  // getBoundary()
    TPointF start, end, cp1, cp2;
    Conic conic;  // ELLIPSE and ARC
    const TPathPoint* points = nullptr;
    std::vector<Run> runs;  // BEZIER

    // Calls piece(a, b) for each piece of the run that is not a point, in order.
    template <typename Piece>
    void forEachPiece(const Run& run, Piece&& piece) const {
        TPointF current = run.current;
        for (int i = run.first; i < run.end; ++i) {
            const TPathPoint& p = points[i];
            if (p.kind == TPathPointKind::MoveTo) {
                current = p.point;
            } else if (p.kind == TPathPointKind::LineTo) {
                if (!isNearPerAxis(current, p.point, kNear))
                    piece(current, p.point);
                current = p.point;
            }
        }
    }

    void prepare(const TKeyedShape& keyed, Kind k) {
        const TVek_Path& s = keyed.shape;
        key = keyed.key;
        id = s.ID();
        kind = k;
        sweep = s.SweepAngle();
        box = s.getBoundary();
        start = s.StartPt();
        end = s.EndPt();
        cp1 = s.BezierCp1();
        cp2 = s.BezierCp2();
        conic = Conic{};
        points = nullptr;
        runs.clear();
        if (kind == Kind::Ellipse || kind == Kind::Arc)
            conic = conicOf(s, kind);
        if (kind != Kind::Bezier)
            return;
        // The pieces getIntervalsFast gives: each LINETO from the point before.
        const QList<TPathPoint>& all = s.Data().points();
        points = all.constData();
        TPointF current;
        Run run{};
        int pieces = 0;
        for (int i = 0; i < int(all.size()); ++i) {
            const TPathPoint& p = points[i];
            if (pieces == 0) {
                run.first = i;
                run.current = current;
            }
            if (p.kind == TPathPointKind::MoveTo) {
                current = p.point;
            } else if (p.kind == TPathPointKind::LineTo) {
                if (!isNearPerAxis(current, p.point, kNear)) {
                    const TRectF b = segmentRect(current, p.point);
                    run.box = pieces == 0 ? b
                                          : TRectF(std::min(run.box.left, b.left), std::min(run.box.top, b.top),
                                                   std::max(run.box.right, b.right),
                                                   std::max(run.box.bottom, b.bottom));
                    ++pieces;
                }
                current = p.point;
            }
            if (pieces == kRun) {
                run.end = i + 1;
                runs.push_back(run);
                pieces = 0;
            }
        }
        if (pieces > 0) {
            run.end = int(all.size());
            runs.push_back(run);
        }
        runs.shrink_to_fit();
    }
};

namespace {

using Shape = TPreparedShapes::Shape;

bool isPointOnArc(DPt p, const Shape& arc) {
    const DPt C = arc.conic.c;
    const double r = arc.conic.a;
    if (r <= 1e-12)
        return false;
    if (std::fabs(norm2(p - C) - r * r) > 5e-4 * std::max(r * r, 1.0))
        return false;
    if (isNearPerAxis(p, dp(arc.start), kNear) || isNearPerAxis(p, dp(arc.end), kNear))
        return true;
    const double sweep = arc.sweep;
    const double s = std::fabs(sweep);
    if (s <= 1e-6)
        return false;
    if (s >= 359.999999)
        return true;
    const double a0 = angleOfPointDeg(C, dp(arc.start));
    const double a = angleOfPointDeg(C, p);
    const double d = sweep > 0 ? wrap360(a - a0) : wrap360(a0 - a);
    return d >= -1e-6 && d <= s + 1e-6;
}

bool isTransversal(DPt t1, DPt t2) {
    const double l1 = std::sqrt(norm2(t1)), l2 = std::sqrt(norm2(t2));
    if (l1 <= 1e-12 || l2 <= 1e-12)
        return true;
    return std::fabs(cross(t1, t2)) / (l1 * l2) > 0.001;
}

// A Bézier's 251 sample points, among which the parameter nearest a point is
// looked up for its tangent. They are looked at in groups under the box of
// each group: a group whose box lies farther from the point than the nearest
// sample so far holds no nearer one (the float sums only grow with each
// term), so most groups are passed over and the answer stays that of the
// plain walk.
class BezierSamples {
public:
    static constexpr int kSamples = 250;

    void fill(const Shape& shape) {
        static const Weights weights;
        const TPointF P0 = shape.start, P1 = shape.cp1, P2 = shape.cp2, P3 = shape.end;
        for (int i = 0; i <= kSamples; ++i) {
            xs_[std::size_t(i)] = weights.w0[std::size_t(i)] * P0.x + weights.w1[std::size_t(i)] * P1.x +
                                  weights.w2[std::size_t(i)] * P2.x + weights.w3[std::size_t(i)] * P3.x;
            ys_[std::size_t(i)] = weights.w0[std::size_t(i)] * P0.y + weights.w1[std::size_t(i)] * P1.y +
                                  weights.w2[std::size_t(i)] * P2.y + weights.w3[std::size_t(i)] * P3.y;
        }
        float spread = 0;  // stays 0 only while every sample is finite
        for (int i = 0; i <= kSamples; ++i)
            spread += (xs_[std::size_t(i)] - xs_[std::size_t(i)]) + (ys_[std::size_t(i)] - ys_[std::size_t(i)]);
        finite_ = spread == 0;
        for (int g = 0; g < kGroups; ++g) {
            const int first = g * kGroup, last = std::min(first + kGroup, kSamples + 1);
            float x0 = xs_[std::size_t(first)], y0 = ys_[std::size_t(first)], x1 = x0, y1 = y0;
            for (int i = first + 1; i < last; ++i) {
                x0 = std::min(x0, xs_[std::size_t(i)]);
                y0 = std::min(y0, ys_[std::size_t(i)]);
                x1 = std::max(x1, xs_[std::size_t(i)]);
                y1 = std::max(y1, ys_[std::size_t(i)]);
            }
            groups_[std::size_t(g)] = {x0, y0, x1, y1};
        }
    }

    // The sample nearest p (the first of equals), as a parameter.
    double nearest(DPt p) const {
        const float px = float(p.x), py = float(p.y);
        if (!finite_ || !std::isfinite(px) || !std::isfinite(py)) {
            int best = 0;
            float bestD = 0;
            for (int i = 0; i <= kSamples; ++i) {
                const float d = distance2(i, px, py);
                if (i == 0 || d < bestD) {
                    best = i;
                    bestD = d;
                }
            }
            return best / double(kSamples);
        }
        // The least distance a group's box allows, in the same float steps.
        std::array<float, kGroups> bound;
        int start = 0;
        for (int g = 0; g < kGroups; ++g) {
            const std::array<float, 4>& b = groups_[std::size_t(g)];
            const float dx = px < b[0] ? b[0] - px : (px > b[2] ? px - b[2] : 0.0f);
            const float dy = py < b[1] ? b[1] - py : (py > b[3] ? py - b[3] : 0.0f);
            bound[std::size_t(g)] = dx * dx + dy * dy;
            if (bound[std::size_t(g)] < bound[std::size_t(start)])
                start = g;
        }
        int best = -1;
        float bestD = 0;
        auto walk = [&](int g) {
            for (int i = g * kGroup; i < std::min((g + 1) * kGroup, kSamples + 1); ++i) {
                const float d = distance2(i, px, py);
                if (best < 0 || d < bestD || (d == bestD && i < best)) {
                    best = i;
                    bestD = d;
                }
            }
        };
        walk(start);
        for (int g = 0; g < kGroups; ++g)
            if (g != start && !(bound[std::size_t(g)] > bestD))
                walk(g);
        return best / double(kSamples);
    }

private:
    static constexpr int kGroup = 16;
    static constexpr int kGroups = (kSamples + 1 + kGroup - 1) / kGroup;

    // The weights of the four points at each sample's parameter.
    struct Weights {
        std::array<float, kSamples + 1> w0, w1, w2, w3;
        Weights() {
            for (int i = 0; i <= kSamples; ++i) {
                const float t = float(i) / float(kSamples), u = 1.0f - t;
                w0[std::size_t(i)] = u * u * u;
                w1[std::size_t(i)] = 3 * u * u * t;
                w2[std::size_t(i)] = 3 * u * t * t;
                w3[std::size_t(i)] = t * t * t;
            }
        }
    };

    float distance2(int i, float px, float py) const {
        const float x = xs_[std::size_t(i)], y = ys_[std::size_t(i)];
        return (x - px) * (x - px) + (y - py) * (y - py);
    }

    // Left unset until filled: most pairs never ask.
    std::array<float, kSamples + 1> xs_, ys_;
    std::array<std::array<float, 4>, kGroups> groups_;
    bool finite_ = true;
};

// Samples kept for the shape whose stamp they carry (0: none). A thread
// keeps those of the shape it meets first in each pair, which is the same
// shape for many pairs in a row; stamps are never given twice, so samples
// can never be taken for another shape's.
struct SampleSlot {
    BezierSamples samples;
    std::uint64_t stamp = 0;
};

std::atomic<std::uint64_t> gNextStamp{0};

// One shape of a pair with what its tangents need: for a Bézier its samples,
// worked out the first time the pair asks unless the slot has them already.
class Side {
public:
    Side(const Shape& shape, SampleSlot& slot) : shape(shape), slot_(slot) {}

    const Shape& shape;
    const Conic& conic() const { return shape.conic; }

    DPt tangentAt(DPt p) const {
        switch (shape.kind) {
        case Kind::Line:
            return normalised(dp(shape.end) - dp(shape.start));
        case Kind::Ellipse:
        case Kind::Arc:
            if (!shape.conic.valid())
                return {};
            return normalised(shape.conic.tangent(p));
        case Kind::Bezier: {
            const double t = samples().nearest(p), u = 1 - t;
            const DPt P0 = dp(shape.start), P1 = dp(shape.cp1), P2 = dp(shape.cp2), P3 = dp(shape.end);
            const DPt d = (P1 - P0) * (3 * u * u) + (P2 - P1) * (6 * u * t) + (P3 - P2) * (3 * t * t);
            return normalised(d);
        }
        case Kind::Other:
            break;
        }
        return {};
    }

private:
    const BezierSamples& samples() const {
        if (!ready_) {
            if (shape.stamp == 0 || slot_.stamp != shape.stamp) {
                slot_.samples.fill(shape);
                slot_.stamp = shape.stamp;
            }
            ready_ = true;
        }
        return slot_.samples;
    }

    SampleSlot& slot_;
    mutable bool ready_ = false;
};

// Merges pt into an entry within 0.008 per axis or appends a new one; two
// shapes meeting end to end never count as crossing.
void addIntersection(std::vector<TIntersection>& result, TPointF pt, const Shape& s1, const Shape& s2, bool crossing) {
    const bool touch = (isNearPerAxis(pt, s1.start, kNear) || isNearPerAxis(pt, s1.end, kNear)) &&
                       (isNearPerAxis(pt, s2.start, kNear) || isNearPerAxis(pt, s2.end, kNear));
    if (touch)
        crossing = false;
    for (TIntersection& e : result) {
        if (isNearPerAxis(e.Point, pt, kNear)) {
            if (touch)
                e.IsCrossing = false;
            else if (crossing)
                e.IsCrossing = true;
            return;
        }
    }
    TIntersection ict(pt, s1.key, s2.key);
    ict.IsCrossing = crossing;
    ict.PathID1 = s1.id;
    ict.PathID2 = s2.id;
    result.push_back(ict);
}

template <typename Points>
void emit(std::vector<TIntersection>& result, const Points& pts, const Side& s1, const Side& s2) {
    for (const DPt& p : pts)
        addIntersection(result, fp(p), s1.shape, s2.shape, isTransversal(s1.tangentAt(p), s2.tangentAt(p)));
}

// ---- Pair routines ---------------------------------------------------------------------

void lineLine(std::vector<TIntersection>& result, const Side& l1, const Side& l2) {
    emit(result,
         segmentSegment(dp(l1.shape.start), dp(l1.shape.end), dp(l2.shape.start), dp(l2.shape.end)), l1, l2);
}

void lineEllipse(std::vector<TIntersection>& result, const Side& line, const Side& ellipse) {
    emit(result, segmentConic(dp(line.shape.start), dp(line.shape.end), ellipse.conic()), line, ellipse);
}

void lineArc(std::vector<TIntersection>& result, const Side& line, const Side& arc) {
    Few<DPt> pts = segmentConic(dp(line.shape.start), dp(line.shape.end), arc.conic());
    pts.keepOnly([&](DPt p) { return isPointOnArc(p, arc.shape); });
    emit(result, pts, line, arc);
}

void ellipseEllipse(std::vector<TIntersection>& result, const Side& e1, const Side& e2) {
    emit(result, conicPair(e1.conic(), e2.conic()), e1, e2);
}

void ellipseArc(std::vector<TIntersection>& result, const Side& arc, const Side& ellipse) {
    std::vector<DPt> pts = conicPair(arc.conic(), ellipse.conic());
    std::erase_if(pts, [&](DPt p) { return !isPointOnArc(p, arc.shape); });
    emit(result, pts, arc, ellipse);
}

void arcArc(std::vector<TIntersection>& result, const Side& a1, const Side& a2) {
    std::vector<DPt> pts = conicPair(a1.conic(), a2.conic());
    std::erase_if(pts, [&](DPt p) { return !isPointOnArc(p, a1.shape) || !isPointOnArc(p, a2.shape); });
    emit(result, pts, a1, a2);
}

// Whether no piece within box can meet the circle k: every point
// segmentConic gives lies on a piece's line within the parameter slack of the
// piece, so within box grown by that share of its diagonal, and at most the
// square root of the touch tolerance off the circle (|h² − r²| ≤ tol gives
// |h − r| ≤ √tol); a grown box wholly inside the circle or wholly outside it,
// clear of that band, holds no such point.
bool missesCircle(const TRectF& box, const Conic& k) {
    const double r = k.a;
    const double band = std::sqrt(std::max(r * r, 1.0) * 5e-4) + 1e-6 * (1.0 + r);
    const double w = double(box.right) - box.left, h = double(box.bottom) - box.top;
    const double grow = kParamSlack * std::sqrt(w * w + h * h) + 1e-6;
    const double x0 = box.left - grow - k.c.x, x1 = box.right + grow - k.c.x;
    const double y0 = box.top - grow - k.c.y, y1 = box.bottom + grow - k.c.y;
    const double nx = std::max({x0, -x1, 0.0}), ny = std::max({y0, -y1, 0.0});
    const double fx = std::max(std::fabs(x0), std::fabs(x1)), fy = std::max(std::fabs(y0), std::fabs(y1));
    const double nearest = std::sqrt(nx * nx + ny * ny), farthest = std::sqrt(fx * fx + fy * fy);
    return nearest > r + band || farthest < r - band;
}

// The Bézier's pieces in order against the other shape; a run whose box
// lies apart from the other's holds no piece that comes near it.
void bezierWithOther(std::vector<TIntersection>& result, const Side& bezier, const Side& other) {
    const Shape& b = bezier.shape;
    const Shape& o = other.shape;
    const Kind ok = o.kind;
    if (ok != Kind::Line && ok != Kind::Ellipse && ok != Kind::Arc)
        return;
    const TRectF otherBox = normalisedRect(o.box);
    const bool circle = ok != Kind::Line && o.conic.circle && o.conic.valid();
    for (const Shape::Run& run : b.runs) {
        if (!rectsOverlapWithin(run.box, otherBox, kBoxSlack))
            continue;
        if (circle && missesCircle(run.box, o.conic))
            continue;
        b.forEachPiece(run, [&](TPointF st, TPointF ed) {
            if (!rectsOverlapWithin(segmentRect(st, ed), otherBox, kBoxSlack))
                return;
            Few<DPt> pts;
            if (ok == Kind::Line) {
                pts = segmentSegment(dp(st), dp(ed), dp(o.start), dp(o.end));
            } else {
                pts = segmentConic(dp(st), dp(ed), o.conic);
                if (ok == Kind::Arc)
                    pts.keepOnly([&](DPt p) { return isPointOnArc(p, o); });
            }
            emit(result, pts, bezier, other);
        });
    }
}

// Every piece of the first curve against every piece of the second whose box
// lies within the slack of its own, in the order of the plain double walk:
// a piece pair whose boxes overlap has run boxes that overlap too, so
// passing over the runs that do not overlap loses nothing and keeps the order.
void bezierBezier(std::vector<TIntersection>& result, const Side& b1, const Side& b2) {
    const Shape& p1 = b1.shape;
    const Shape& p2 = b2.shape;
    // Most pairs have few runs; their near lists stay off the heap.
    constexpr std::size_t kInline = 64;
    std::array<std::uint32_t, kInline> inlineNear;
    std::vector<std::uint32_t> heapNear;
    std::uint32_t* near = inlineNear.data();
    if (p2.runs.size() > kInline) {
        heapNear.resize(p2.runs.size());
        near = heapNear.data();
    }
    for (const Shape::Run& run1 : p1.runs) {
        std::size_t nearCount = 0;
        for (std::size_t r2 = 0; r2 < p2.runs.size(); ++r2)
            if (rectsOverlapWithin(run1.box, p2.runs[r2].box, kBoxSlack))
                near[nearCount++] = std::uint32_t(r2);
        if (nearCount == 0)
            continue;
        p1.forEachPiece(run1, [&](TPointF a, TPointF b) {
            const TRectF box1 = segmentRect(a, b);
            for (std::size_t k = 0; k < nearCount; ++k)
                p2.forEachPiece(p2.runs[near[k]], [&](TPointF c, TPointF d) {
                    if (!rectsOverlapWithin(box1, segmentRect(c, d), kBoxSlack))
                        return;
                    emit(result, segmentSegment(dp(a), dp(b), dp(c), dp(d)), b1, b2);
                });
        });
    }
}

// The pair routine of the two kinds; results in its order.
void intersectShapes(const Shape& a, const Shape& b, std::vector<TIntersection>& result, SampleSlot& slotA) {
    result.clear();
    if (!rectsOverlapWithin(a.box, b.box, kBoxSlack))
        return;
    const Kind k1 = a.kind, k2 = b.kind;
    if (k1 == Kind::Other || k2 == Kind::Other)
        return;
    SampleSlot slotB;
    const Side s1(a, slotA), s2(b, slotB);
    if (k1 == Kind::Line && k2 == Kind::Line)
        lineLine(result, s1, s2);
    else if (k1 == Kind::Line && k2 == Kind::Ellipse)
        lineEllipse(result, s1, s2);
    else if (k1 == Kind::Ellipse && k2 == Kind::Line)
        lineEllipse(result, s2, s1);
    else if (k1 == Kind::Line && k2 == Kind::Arc)
        lineArc(result, s1, s2);
    else if (k1 == Kind::Arc && k2 == Kind::Line)
        lineArc(result, s2, s1);
    else if (k1 == Kind::Ellipse && k2 == Kind::Ellipse)
        ellipseEllipse(result, s1, s2);
    else if (k1 == Kind::Arc && k2 == Kind::Ellipse)
        ellipseArc(result, s1, s2);
    else if (k1 == Kind::Ellipse && k2 == Kind::Arc)
        ellipseArc(result, s2, s1);
    else if (k1 == Kind::Arc && k2 == Kind::Arc)
        arcArc(result, s1, s2);
    else if (k1 == Kind::Bezier && k2 == Kind::Bezier)
        bezierBezier(result, s1, s2);
    else if (k1 == Kind::Bezier)
        bezierWithOther(result, s1, s2);
    else if (k2 == Kind::Bezier)
        bezierWithOther(result, s2, s1);
}

}  // namespace

// ---- The analytic finder -------------------------------------------------------------

std::vector<TIntersection> calcPathIntersections(const TKeyedShape& path1, const TKeyedShape& path2) {
    std::vector<TIntersection> result;
    if (!rectsOverlapWithin(path1.shape.getBoundary(), path2.shape.getBoundary(), kBoxSlack))
        return result;
    const Kind k1 = kindOf(path1.shape), k2 = kindOf(path2.shape);
    if (k1 == Kind::Other || k2 == Kind::Other)
        return result;
    Shape a, b;
    a.prepare(path1, k1);
    b.prepare(path2, k2);
    SampleSlot slotA;
    intersectShapes(a, b, result, slotA);
    return result;
}

TPreparedShapes::TPreparedShapes(int count)
    : count_(std::max(count, 0)),
      shapes_(static_cast<Shape*>(::operator new(sizeof(Shape) * std::size_t(count_)))),
      made_(std::make_unique<char[]>(std::size_t(count_))),
      boxes_(std::make_unique_for_overwrite<TRectF[]>(std::size_t(count_))) {
    adviseLargePages(shapes_.get(), sizeof(Shape) * std::size_t(count_));
}

TPreparedShapes::~TPreparedShapes() {
    for (int i = 0; i < count_; ++i)
        if (made_[std::size_t(i)])
            shapes_.get()[i].~Shape();
}

void TPreparedShapes::Free::operator()(Shape* shapes) const { ::operator delete(shapes); }

void TPreparedShapes::prepare(int index, const TKeyedShape& shape) {
    Shape* place = shapes_.get() + index;
    if (!made_[std::size_t(index)]) {
        new (place) Shape();
        made_[std::size_t(index)] = 1;
    }
    place->prepare(shape, kindOf(shape.shape));
    place->stamp = ++gNextStamp;
    boxes_[std::size_t(index)] = place->box;
}

void TPreparedShapes::intersect(int index1, int index2, std::vector<TIntersection>& result) const {
    if (!rectsOverlapWithin(boxes_[std::size_t(index1)], boxes_[std::size_t(index2)], kBoxSlack)) {
        result.clear();
        return;
    }
    thread_local SampleSlot first;
    intersectShapes(shapes_.get()[index1], shapes_.get()[index2], result, first);
}


// ---- The polyline finder --------------------------------------------------------------

namespace {

bool isExcludedFromPolyline(const TVek_Path& s) {
    const QString& t = s.ShapeType();
    return t == shape_kind::Other || t == shape_kind::Text || t == shape_kind::Hole;
}

float circleThreshold(const TVek_Path& s) {
    return float(rounding::halfEven(std::max(s.Width(), s.Height()) / 1.5 * 10000.0, 0));
}

double scaledDistance(TPointF a, TPointF c) { return std::hypot(double(a.x) - c.x, double(a.y) - c.y) * 10000.0; }

bool whollyBeside(TPointF a, TPointF b, const TRectF& box) {
    const float m = 0.01f;
    return (a.x < box.left - m && b.x < box.left - m) || (a.x > box.right + m && b.x > box.right + m) ||
           (a.y < box.top - m && b.y < box.top - m) || (a.y > box.bottom + m && b.y > box.bottom + m);
}

bool withinRange(TPointF p, TPointF a, TPointF b, float w) {
    return p.x >= std::min(a.x, b.x) - w && p.x <= std::max(a.x, b.x) + w && p.y >= std::min(a.y, b.y) - w &&
           p.y <= std::max(a.y, b.y) + w;
}

bool piecesApart(TPointF a, TPointF b, TPointF c, TPointF d, float gap) {
    return std::min(c.x, d.x) > std::max(a.x, b.x) + gap || std::max(c.x, d.x) < std::min(a.x, b.x) - gap ||
           std::min(c.y, d.y) > std::max(a.y, b.y) + gap || std::max(c.y, d.y) < std::min(a.y, b.y) - gap;
}

bool matchesEnd(TPointF p, const TVek_Path& s) { return isSamePoint(p, s.StartPt()) || isSamePoint(p, s.EndPt()); }

void accept(std::vector<TIntersection>& result, TIntersection ict, const TVek_Path& self, const TVek_Path& tp) {
    for (const TIntersection& e : result)
        if (distanceBetween(e.Point, ict.Point) < 0.1f)
            return;
    ict.PathID1 = self.ID();
    ict.PathID2 = tp.ID();
    result.push_back(ict);
}

bool anyPointNear(const TVek_Path& s, TPointF p) {
    for (const TPathPoint& q : s.Data().points())
        if (distanceBetween(q.point, p) < 0.1f)
            return true;
    return false;
}

}  // namespace

std::vector<TIntersection> findPathIntersections(const TKeyedShape& keyedSelf, const TKeyedShape& keyedTp,
                                                 const TShapeList* shapes, bool extend) {
    const TVek_Path& self = keyedSelf.shape;
    const TVek_Path& tp = keyedTp.shape;
    const std::uint64_t k1 = keyedSelf.key, k2 = keyedTp.key;
    std::vector<TIntersection> result;
    if (isExcludedFromPolyline(self) || isExcludedFromPolyline(tp))
        return result;
    if (shapes &&
        (shapes->GetIsIndependentLayer(self.LayerID()) || shapes->GetIsIndependentLayer(tp.LayerID())) &&
        self.LayerID() != tp.LayerID())
        return result;

    const bool selfEllipse = self.ShapeType() == shape_kind::Ellipse;
    const bool tpEllipse = tp.ShapeType() == shape_kind::Ellipse;
    const bool selfLine = self.ShapeType() == shape_kind::Line;
    const bool tpLine = tp.ShapeType() == shape_kind::Line;
    if (selfEllipse && tpEllipse) {
        for (TPointF a : {self.StartPt(), self.EndPt()})
            for (TPointF b : {tp.StartPt(), tp.EndPt()})
                if (distanceBetween(a, b) < 0.1f)
                    accept(result, TIntersection(a, k1, k2), self, tp);
    }
    if (self.IsDimensionLine() || tp.IsDimensionLine())
        return result;
    if (!extend && !self.doesItIntersectWith(tp))
        return result;

    const float thrSelf = selfEllipse && !tpLine ? circleThreshold(self) : 0.0f;
    const float thrTp = tpEllipse && !selfLine ? circleThreshold(tp) : 0.0f;
    const TRectF Bself = self.getBoundary();
    const TRectF Btp = tp.getBoundary();
    const TPointF selfCenter = self.Center();
    const TPointF tpCenter = tp.Center();

    std::vector<TIntersection> T;
    const TPathData& sd = self.Data();
    const TPathData& td = tp.Data();
    for (qsizetype i = 1; i < sd.count(); ++i) {
        TPointF a = sd[i - 1].point, b = sd[i].point;
        if (thrTp > 0 && (scaledDistance(a, tpCenter) > thrTp || scaledDistance(b, tpCenter) > thrTp))
            continue;
        a = rounding::roundPointHalfEven(a, 4);
        b = rounding::roundPointHalfEven(b, 4);
        if (isSamePoint(a, b, 0.01f) || sd[i].kind != TPathPointKind::LineTo)
            continue;
        if (!selfLine && whollyBeside(a, b, Btp))
            continue;
        for (qsizetype j = 1; j < td.count(); ++j) {
            const TPointF c = td[j - 1].point, d = td[j].point;
            if (thrSelf > 0 && (scaledDistance(c, selfCenter) > thrSelf || scaledDistance(d, selfCenter) > thrSelf))
                continue;
            if (samePointFuzzy(c, d) || td[j].kind != TPathPointKind::LineTo)
                continue;
            if (!tpLine && whollyBeside(c, d, Bself))
                continue;
            // Without extend a crossing must lie within 0.05 of both pieces'
            // ranges, so pieces whose boxes lie farther apart give nothing.
            if (!extend && piecesApart(a, b, c, d, 0.1f))
                continue;
            TPointF pt;
            if (isSamePoint(a, c) || isSamePoint(a, d)) {
                pt = a;
            } else if (isSamePoint(b, c) || isSamePoint(b, d)) {
                pt = b;
            } else {
                const auto x = calcLineIntersection(a, b, c, d);
                if (!x)
                    continue;
                pt = *x;
            }
            if (!extend && (!withinRange(pt, a, b, 0.05f) || !withinRange(pt, c, d, 0.05f)))
                continue;
            if (std::any_of(T.begin(), T.end(), [&](const TIntersection& e) { return isSamePoint(e.Point, pt); }))
                continue;
            TIntersection ict(pt, k1, k2);
            ict.IsCrossing = !(matchesEnd(pt, self) && matchesEnd(pt, tp));
            T.push_back(ict);
        }
    }
    for (const TIntersection& e : T)
        accept(result, e, self, tp);

    if (!selfEllipse) {
        for (TPointF p : {self.StartPt(), self.EndPt()})
            if (anyPointNear(tp, p))
                accept(result, TIntersection(p, k1, k2), self, tp);
    }
    if (!tpEllipse) {
        for (TPointF p : {tp.StartPt(), tp.EndPt()})
            if (anyPointNear(self, p))
                accept(result, TIntersection(p, k1, k2), self, tp);
    }
    return result;
}
