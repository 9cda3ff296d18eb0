#include "model/shape_list.h"

#include "i18n/messages.h"
#include "core/errors.h"

#include <algorithm>
#include <bit>
#include <atomic>
#include <cmath>

namespace {

std::uint64_t nextRevision() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

std::uint64_t nextShapeKey() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// Grid of 16 mm cells: shapes of a pattern are mostly a few centimetres long.
constexpr float kCell = 16.0f;
// A shape covering more cells than this is kept on a short list that every
// query walks, so one huge outline does not fill thousands of cells.
constexpr long kMaxCells = 256;
constexpr int kCellLimit = 1 << 20;

int cellOf(float v) {
    const double c = std::floor(double(v) / kCell);
    return static_cast<int>(std::clamp(c, double(-kCellLimit), double(kCellLimit)));
}

std::int64_t cellKey(int x, int y) {
    return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(y);
}

bool finiteRect(const TRectF& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

bool overlapsWithin(const TRectF& a, const TRectF& b, float margin) {
    return a.left - margin <= b.right && b.left <= a.right + margin && a.top - margin <= b.bottom &&
           b.top <= a.bottom + margin;
}

// A stitching hole or a dot keeps an end point it never uses (often the
// origin), and a line edited without its outline may keep ends off it. A
// box stretched to such a stray end would make the shape near to every
// query between the two, and a hole at the far side of the sheet near to
// every pointer. So the lookup files a stray end (an end farther than a
// cell off the outline's box) as an entry of its own under a derived key,
// found by outline queries only; the shape's own entry keeps the rest. Every
// caller judges a found shape by its outline, its key points or its ends,
// so a query returns each shape it returned before that lies near rect by
// any of them.
constexpr std::uint64_t kStrayBits[2] = {std::uint64_t(1) << 63, std::uint64_t(1) << 62};
constexpr std::uint64_t kStrayMask = kStrayBits[0] | kStrayBits[1];

bool isStrayKey(std::uint64_t key) { return (key & kStrayMask) != 0; }

// The shape's box without its stray ends, which are handed back apart.
struct TBoxAndStrays {
    TRectF box;
    TPointF strays[2];
    int count = 0;
};

TBoxAndStrays boxAndStrays(const TVek_Path& shape) {
    TBoxAndStrays out;
    const TRectF b = shape.getBoundary();
    TPointF s = shape.StartPt();
    TPointF e = shape.EndPt();
    const bool finiteBody = finiteRect(b);
    const TRectF body(std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right),
                      std::max(b.top, b.bottom));
    auto stray = [&](TPointF p) {
        return finiteBody && std::isfinite(p.x) && std::isfinite(p.y) &&
               !overlapsWithin(body, TRectF(p, p), kCell);
    };
    // A stray end gives way to a corner of the outline's box, which leaves
    // the box as the outline alone makes it.
    if (stray(s)) {
        out.strays[out.count++] = s;
        s = b.topLeft();
    }
    if (stray(e)) {
        out.strays[out.count++] = e;
        e = b.topLeft();
    }
    out.box = TRectF(std::min({b.left, b.right, s.x, e.x}), std::min({b.top, b.bottom, s.y, e.y}),
                     std::max({b.left, b.right, s.x, e.x}), std::max({b.top, b.bottom, s.y, e.y}));
    return out;
}

// The box joined with the points the snap search and the hover handles
// offer (TShapeList::keyPointBoxOf); a stray end only when it is one.
TRectF joinKeyPoints(TRectF r, const TVek_Path& shape) {
    auto join = [&r](TPointF p) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    };
    const QString& type = shape.ShapeType();
    if (type == shape_kind::Bezier) {
        join(shape.StartPt());
        join(shape.EndPt());
        join(shape.BezierCp1());
        join(shape.BezierCp2());
        return r;
    }
    if (type == shape_kind::Text)
        join(shape.StartPt() + TPointF(shape.TextRadius(), 0.0f));
    for (TPointF p : shape.getControlPoints(true, false, false))
        join(p);
    return r;
}

}  // namespace

// ---- Look-up tables ----------------------------------------------------------

void TShapeLookup::reset() {
    keyToIndex_.clear();
    keysValid_ = false;
    gridBuilt_ = false;
    entries_.clear();
    cells_.clear();
    big_.clear();
    dirty_.clear();
    liveRefs_ = staleRefs_ = 0;
}

void TShapeLookup::insert(std::uint64_t key, const TRectF& box, const TRectF& reach) {
    Entry e;
    e.box = box;
    e.reach = reach;
    if (!finiteRect(reach)) {
        e.big = true;
    } else {
        e.x0 = cellOf(reach.left);
        e.y0 = cellOf(reach.top);
        e.x1 = cellOf(reach.right);
        e.y1 = cellOf(reach.bottom);
        e.big = long(e.x1 - e.x0 + 1) * long(e.y1 - e.y0 + 1) > kMaxCells;
    }
    if (e.big) {
        big_.push_back(key);
    } else {
        for (int x = e.x0; x <= e.x1; ++x)
            for (int y = e.y0; y <= e.y1; ++y)
                cells_[cellKey(x, y)].push_back(Place{key, reach});
        liveRefs_ += long(e.x1 - e.x0 + 1) * long(e.y1 - e.y0 + 1);
    }
    entries_[key] = e;
}

void TShapeLookup::erase(std::uint64_t shapeKey) {
    // The shape's entry and those of its stray ends.
    for (const std::uint64_t key : {shapeKey, shapeKey | kStrayBits[0], shapeKey | kStrayBits[1]}) {
        auto it = entries_.find(key);
        if (it == entries_.end())
            continue;
        const Entry& e = it->second;
        if (e.big) {
            auto pos = std::find(big_.begin(), big_.end(), key);
            if (pos != big_.end()) {
                *pos = big_.back();
                big_.pop_back();
            }
        } else {
            const long refs = long(e.x1 - e.x0 + 1) * long(e.y1 - e.y0 + 1);
            liveRefs_ -= refs;
            staleRefs_ += refs;
        }
        entries_.erase(it);
    }
    if (staleRefs_ > liveRefs_ + kMaxCells)
        sweepCells();
}

void TShapeLookup::sweepCells() {
    // Only places the key's entry still covers with its present reach stay,
    // each once.
    for (auto c = cells_.begin(); c != cells_.end();) {
        const int x = int(c->first >> 32);
        const int y = int(std::int32_t(std::uint32_t(c->first)));
        std::vector<Place>& keys = c->second;
        std::erase_if(keys, [&](const Place& place) {
            auto e = entries_.find(place.key);
            return e == entries_.end() || e->second.big || x < e->second.x0 || x > e->second.x1 ||
                   y < e->second.y0 || y > e->second.y1 || !(place.reach == e->second.reach);
        });
        std::sort(keys.begin(), keys.end(), [](const Place& a, const Place& b) { return a.key < b.key; });
        keys.erase(std::unique(keys.begin(), keys.end(),
                               [](const Place& a, const Place& b) { return a.key == b.key; }),
                   keys.end());
        c = keys.empty() ? cells_.erase(c) : std::next(c);
    }
    staleRefs_ = 0;
}

// ---- Construction and state ----------------------------------------------------

TShapeList::TShapeList() : revision_(nextRevision()) { addLayer(-1); }

void TShapeList::touch() { revision_ = nextRevision(); }

TShapeList& TShapeList::operator=(const TShapeList& other) {
    if (this == &other)
        return *this;
    TShapeLookup old = std::move(lookup_);
    std::vector<TShapeSlot> oldShapes = std::move(shapes_);
    *this = TShapeList(other);  // shares the shapes, starts without tables
    if (!old.gridBuilt_)
        return *this;

    if (!old.keysValid_) {
        old.keyToIndex_.clear();
        for (int i = 0; i < int(oldShapes.size()); ++i)
            old.keyToIndex_.emplace(oldShapes[i].key, i);
    }
    // A place whose shape is another object than before is filed afresh.
    std::vector<std::uint64_t> changed;
    for (const TShapeSlot& slot : shapes_) {
        auto it = old.keyToIndex_.find(slot.key);
        if (it == old.keyToIndex_.end() || oldShapes[it->second].shape != slot.shape)
            changed.push_back(slot.key);
    }
    const bool sameOrder =
        oldShapes.size() == shapes_.size() &&
        std::equal(oldShapes.begin(), oldShapes.end(), shapes_.begin(),
                   [](const TShapeSlot& a, const TShapeSlot& b) { return a.key == b.key; });
    lookup_ = std::move(old);
    if (!sameOrder) {
        lookup_.keysValid_ = false;
        ensureKeys();
    }
    for (const TShapeSlot& slot : oldShapes)
        if (indexOfKey(slot.key) < 0)
            lookup_.erase(slot.key);
    lookup_.dirty_.insert(lookup_.dirty_.end(), changed.begin(), changed.end());
    return *this;
}

void TShapeList::markDirty(std::uint64_t key) {
    if (lookup_.gridBuilt_)
        lookup_.dirty_.push_back(key);
}

void TShapeList::orderChanged() { lookup_.keysValid_ = false; }

void TShapeList::ensureKeys() const {
    if (lookup_.keysValid_)
        return;
    lookup_.keyToIndex_.clear();
    lookup_.keyToIndex_.reserve(shapes_.size());
    for (int i = 0; i < count(); ++i)
        lookup_.keyToIndex_.emplace(shapes_[i].key, i);
    lookup_.keysValid_ = true;
}

TRectF TShapeList::searchBoxOf(const TVek_Path& shape) {
    const TRectF b = shape.getBoundary();
    const TPointF s = shape.StartPt();
    const TPointF e = shape.EndPt();
    return TRectF(std::min({b.left, b.right, s.x, e.x}), std::min({b.top, b.bottom, s.y, e.y}),
                  std::max({b.left, b.right, s.x, e.x}), std::max({b.top, b.bottom, s.y, e.y}));
}

TRectF TShapeList::keyPointBoxOf(const TVek_Path& shape) { return joinKeyPoints(searchBoxOf(shape), shape); }

void TShapeList::ensureGrid() const {
    // A shape's entry, and one for each stray end.
    auto file = [this](std::uint64_t key, const TVek_Path& shape) {
        const TBoxAndStrays found = boxAndStrays(shape);
        lookup_.insert(key, found.box, joinKeyPoints(found.box, shape));
        for (int k = 0; k < found.count; ++k) {
            const TPointF p = found.strays[k];
            lookup_.insert(key | kStrayBits[k], TRectF(p, p), TRectF(p, p));
        }
    };
    if (!lookup_.gridBuilt_) {
        lookup_.entries_.clear();
        lookup_.cells_.clear();
        lookup_.big_.clear();
        lookup_.dirty_.clear();
        lookup_.liveRefs_ = lookup_.staleRefs_ = 0;
        lookup_.entries_.reserve(shapes_.size());
        for (const TShapeSlot& s : shapes_)
            file(s.key, *s.shape);
        lookup_.gridBuilt_ = true;
        return;
    }
    if (lookup_.dirty_.empty())
        return;
    std::vector<std::uint64_t> dirty;
    dirty.swap(lookup_.dirty_);
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
    for (std::uint64_t key : dirty) {
        lookup_.erase(key);
        const int i = indexOfKey(key);
        if (i >= 0)
            file(key, *shapes_[i].shape);
    }
}

// ---- Shapes ----------------------------------------------------------------------

TVek_Path& TShapeList::edit(int index) {
    TShapeSlot& slot = shapes_.at(index);
    if (slot.shape.use_count() > 1)
        slot.shape = std::make_shared<TVek_Path>(*slot.shape);  // a snapshot keeps the old one
    touch();
    markDirty(slot.key);
    slot.shape->FIsExtentCached = false;
    slot.shape->FIsLengthCached = false;
    return *slot.shape;
}

// A shape's measures are filled only here, so one that comes from outside
// starts without them, whatever was done to it since it was last measured.
std::shared_ptr<TVek_Path> TShapeList::unmeasured(TVek_Path shape) {
    shape.FIsExtentCached = false;
    shape.FIsLengthCached = false;
    return std::make_shared<TVek_Path>(std::move(shape));
}

std::optional<TRectF> TShapeList::extentAt(int index) const {
    const TVek_Path& shape = *shapes_.at(index).shape;
    if (!shape.FIsExtentCached) {
        const std::optional<TRectF> box = drawnExtentOf(shape);
        shape.FExtentCache = box.value_or(TRectF());
        shape.FIsExtentEmpty = !box;
        shape.FIsExtentCached = true;
    }
    return shape.FIsExtentEmpty ? std::nullopt : std::optional<TRectF>(shape.FExtentCache);
}

float TShapeList::totalLengthAt(int index) const {
    const TVek_Path& shape = *shapes_.at(index).shape;
    if (!shape.FIsLengthCached) {
        shape.FLengthCache = shape.calcTotalLength();
        shape.FIsLengthCached = true;
    }
    return shape.FLengthCache;
}

TVek_Path* TShapeList::editById(int id) {
    const int i = indexOfID(id);
    return i < 0 ? nullptr : &edit(i);
}

int TShapeList::add(TVek_Path shape, int layer) {
    shape.setLayerID(layer);
    return append(std::move(shape));
}

int TShapeList::append(std::unique_ptr<TVek_Path> shape) {
    shape->FIsExtentCached = false;
    shape->FIsLengthCached = false;
    ensureKeys();
    const std::uint64_t key = nextShapeKey();
    shapes_.push_back(TShapeSlot{std::shared_ptr<TVek_Path>(std::move(shape)), key});
    const int index = count() - 1;
    lookup_.keyToIndex_.emplace(key, index);
    touch();
    markDirty(key);
    return index;
}

void TShapeList::reserve(int shapes) {
    ensureKeys();
    shapes_.reserve(std::size_t(std::max(shapes, 0)));
    lookup_.keyToIndex_.reserve(std::size_t(std::max(shapes, 0)));
}

int TShapeList::append(TVek_Path shape) {
    ensureKeys();
    const std::uint64_t key = nextShapeKey();
    shapes_.push_back(TShapeSlot{unmeasured(std::move(shape)), key});
    const int index = count() - 1;
    lookup_.keyToIndex_.emplace(key, index);
    touch();
    markDirty(key);
    return index;
}

void TShapeList::insert(int index, TVek_Path shape) {
    if (index < 0 || index > count())
        throw std::out_of_range("TShapeList::insert");
    if (index == count()) {
        append(std::move(shape));
        return;
    }
    const std::uint64_t key = nextShapeKey();
    shapes_.insert(shapes_.begin() + index, TShapeSlot{unmeasured(std::move(shape)), key});
    orderChanged();
    touch();
    markDirty(key);
}

TVek_Path TShapeList::take(int index) {
    TVek_Path shape = *shapes_.at(index).shape;
    removeAt(index);
    return shape;
}

void TShapeList::removeAt(int index) {
    const std::uint64_t key = shapes_.at(index).key;
    shapes_.erase(shapes_.begin() + index);
    if (lookup_.gridBuilt_)
        lookup_.erase(key);
    if (index == count() && lookup_.keysValid_)
        lookup_.keyToIndex_.erase(key);  // the last one: the others keep their index
    else
        orderChanged();
    touch();
}

void TShapeList::move(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count())
        throw std::out_of_range("TShapeList::move");
    if (from == to)
        return;
    auto slot = std::move(shapes_[from]);
    shapes_.erase(shapes_.begin() + from);
    shapes_.insert(shapes_.begin() + to, std::move(slot));
    orderChanged();
    touch();
}

void TShapeList::clearShapes() {
    shapes_.clear();
    lookup_.reset();
    touch();
}

int TShapeList::indexOfID(int id) const {
    for (int i = 0; i < count(); ++i)
        if (shapes_[i].shape->ID() == id)
            return i;
    return -1;
}

const TVek_Path* TShapeList::findPathByID(int id) const {
    const int i = indexOfID(id);
    return i < 0 ? nullptr : shapes_[i].shape.get();
}

int TShapeList::indexOfKey(std::uint64_t key) const {
    ensureKeys();
    auto it = lookup_.keyToIndex_.find(key);
    return it == lookup_.keyToIndex_.end() ? -1 : it->second;
}

const TVek_Path* TShapeList::findPathByKey(std::uint64_t key) const {
    const int i = indexOfKey(key);
    return i < 0 ? nullptr : shapes_[i].shape.get();
}

std::vector<int> TShapeList::indicesNear(const TRectF& rect, float margin, Near by) const {
    ensureGrid();
    ensureKeys();
    const TRectF q(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                   std::max(rect.left, rect.right), std::max(rect.top, rect.bottom));
    const bool finiteQuery = finiteRect(q);
    // An entry too large for the cells is still judged by its box when the
    // box is finite; only an entry without a usable box is always near.
    const bool byKeyPoints = by == Near::KeyPoints;
    auto near = [&](const TShapeLookup::Entry& e) {
        const TRectF& box = byKeyPoints ? e.reach : e.box;
        return !finiteQuery || (e.big && !finiteRect(box)) || overlapsWithin(q, box, margin);
    };
    // A shape filed under several cells is met once per cell: the indices
    // are sorted and made unique at the end.
    std::vector<int> found;
    auto take = [&](std::uint64_t key) {
        auto k = lookup_.keyToIndex_.find(key & ~kStrayMask);
        if (k != lookup_.keyToIndex_.end())
            found.push_back(k->second);
    };
    // By key points a stray end counts for nothing.
    auto consider = [&](std::uint64_t key) {
        if (byKeyPoints && isStrayKey(key))
            return;
        auto it = lookup_.entries_.find(key);
        if (it != lookup_.entries_.end() && near(it->second))
            take(key);
    };
    // A place whose reach is not near cannot name a near entry: the box lies
    // within the reach, and an entry refiled since the place was made has
    // places of its own, with its present reach, in the cells it now covers.
    // Of the visited cells a reach covers, only the first (lowest column and
    // row) consults its entry; a refiled entry's places cover that cell too.
    const int qx0 = cellOf(q.left - margin), qy0 = cellOf(q.top - margin);
    const auto consult = [&](const TShapeLookup::Place& place, int x, int y) {
        if (overlapsWithin(q, place.reach, margin) && std::max(cellOf(place.reach.left), qx0) == x &&
            std::max(cellOf(place.reach.top), qy0) == y)
            consider(place.key);
    };
    if (!finiteQuery || long(cellOf(q.right + margin) - cellOf(q.left - margin) + 1) *
                                long(cellOf(q.bottom + margin) - cellOf(q.top - margin) + 1) >
                            long(lookup_.cells_.size()) + kMaxCells) {
        // A query wider than the grid itself: walking the entries is cheaper.
        for (const auto& [key, entry] : lookup_.entries_)
            if (!(byKeyPoints && isStrayKey(key)) && near(entry))
                take(key);
    } else {
        for (int x = cellOf(q.left - margin); x <= cellOf(q.right + margin); ++x)
            for (int y = cellOf(q.top - margin); y <= cellOf(q.bottom + margin); ++y) {
                auto c = lookup_.cells_.find(cellKey(x, y));
                if (c == lookup_.cells_.end())
                    continue;
                for (const TShapeLookup::Place& place : c->second)
                    consult(place, x, y);
            }
        for (std::uint64_t key : lookup_.big_)
            consider(key);
    }
    if (found.size() * 16 < shapes_.size()) {
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }
    // Many: marked in a bitmap over the document, read in order.
    std::vector<std::uint64_t> seen((shapes_.size() + 63) / 64, 0);
    for (int i : found)
        seen[std::size_t(i) / 64] |= std::uint64_t(1) << (std::size_t(i) % 64);
    std::vector<int> result;
    result.reserve(found.size());
    for (std::size_t w = 0; w < seen.size(); ++w)
        for (std::uint64_t bits = seen[w]; bits != 0; bits &= bits - 1)
            result.push_back(int(w * 64 + std::size_t(std::countr_zero(bits))));
    return result;
}

void TShapeList::countNumOfAlwaysShowStitchSimulator() {
    numAlwaysShowStitchSimulator_ =
        static_cast<int>(std::count_if(shapes_.begin(), shapes_.end(),
                                       [](const TShapeSlot& s) { return s.shape->AlwaysShowStitchSimulator(); }));
}

// ---- Layers --------------------------------------------------------------------

int TShapeList::addLayer(int layerId, const QString& name, bool visible) {
    int id = layerId;
    QString layerName = name;
    if (layerId < 0) {
        id = layers_.empty() ? 0 : *std::max_element(layers_.begin(), layers_.end()) + 1;
        layerName = i18n::text(QStringLiteral("lblLayerCaption")) + QLatin1Char(' ') + QString::number(id + 1);
        visible = true;
    } else if (hasLayer(layerId) ||
               std::find(layers_.begin(), layers_.end(), layerId) != layers_.end()) {
        // A file naming one layer twice: refuse before touching any table.
        throw FormatError(QStringLiteral("Layer %1 is defined twice").arg(layerId));
    }
    layers_.push_back(id);
    names_[id] = layerName;
    visible_[id] = visible;
    independent_[id] = false;
    return id;
}

void TShapeList::deleteLayer(int layerId) {
    names_.erase(layerId);
    visible_.erase(layerId);
    independent_.erase(layerId);
    auto it = std::find(layers_.begin(), layers_.end(), layerId);
    if (it != layers_.end())
        layers_.erase(it);
}

void TShapeList::copyLayersFrom(const TShapeList& other) {
    layers_ = other.layers_;
    names_ = other.names_;
    visible_ = other.visible_;
    independent_ = other.independent_;
}

void TShapeList::restoreLayers() {
    for (const TShapeSlot& s : shapes_) {
        const int id = s.shape->LayerID();
        if (std::find(layers_.begin(), layers_.end(), id) != layers_.end())
            continue;
        layers_.push_back(id);
        visible_[id] = true;
        independent_[id] = false;
        // A fixed English name: the layer comes back from data, not from the user.
        names_[id] = QStringLiteral("Layer ") + QString::number(id + 1);
    }
}

namespace {
template <typename Map>
void setExisting(Map& map, int id, const typename Map::mapped_type& value) {
    auto it = map.find(id);
    if (it == map.end())
        throw UserError(QStringLiteral("Layer %1 not found").arg(id));
    it->second = value;
}
}  // namespace

bool TShapeList::GetlayerVisible(int id) const {
    auto it = visible_.find(id);
    return it != visible_.end() && it->second;
}

void TShapeList::SetlayerVisible(int id, bool value) { setExisting(visible_, id, value); }

bool TShapeList::GetIsIndependentLayer(int id) const {
    auto it = independent_.find(id);
    return it != independent_.end() && it->second;
}

void TShapeList::SetIsIndependentLayer(int id, bool value) { setExisting(independent_, id, value); }

QString TShapeList::GetLayerName(int id) const {
    auto it = names_.find(id);
    return it == names_.end() ? QString() : it->second;
}

void TShapeList::SetLayerName(int id, const QString& value) { setExisting(names_, id, value); }

// ---- Pages and reset -------------------------------------------------------------

void TShapeList::clearPrintPagesInfo() {
    pages_.clear();
    pages_.push_back(TPrintPage{});
}

void TShapeList::clearAll() {
    memo_.clear();
    clearShapes();
    layers_.clear();
    names_.clear();
    visible_.clear();
    independent_.clear();
    addLayer(-1);
    clearPrintPagesInfo();
    changed_ = false;
    lastChange_ = QDateTime();
    lastSaved_ = QDateTime();
    lastOperated_ = QDateTime();
    numAlwaysShowStitchSimulator_ = 0;
}
