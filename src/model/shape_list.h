#pragma once

#include "core/geometry_types.h"
#include "model/vek_path.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// One print page: where it lies on the drawing, whether it is printed, and
// where its printed scale goes.
struct TPrintPage {
    TPointF offset;
    bool target = true;
    int scalePos = 0;
    bool operator==(const TPrintPage&) const = default;
};

// Look-up tables over the document's shapes: runtime key to index, and a
// grid of boxes that finds the shapes near a rectangle without walking the
// whole document. The document keeps them, since only it sees every change;
// a copy of the document starts without them and builds its own on first
// use, so snapshots stay cheap. A shape is filed under the box that also
// holds its key points, and its entry keeps its outline box beside it.
// Taking a shape out leaves its key in the cells (the entry decides what a
// key found there means): the cells are swept only when such leftovers
// outnumber the rest, so a drag that refiles the moved shapes on every move
// pays per shape, not per neighbour.
class TShapeLookup {
public:
    TShapeLookup() = default;
    TShapeLookup(const TShapeLookup&) {}
    TShapeLookup& operator=(const TShapeLookup&) {
        reset();
        return *this;
    }
    TShapeLookup(TShapeLookup&&) = default;
    TShapeLookup& operator=(TShapeLookup&&) = default;
    void reset();

private:
    friend class TShapeList;
    struct Entry {
        TRectF box;    // the outline's search box
        TRectF reach;  // the box with every key point in it
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // cells of reach
        bool big = false;
    };
    void insert(std::uint64_t key, const TRectF& box, const TRectF& reach);
    void erase(std::uint64_t key);
    void sweepCells();

    std::unordered_map<std::uint64_t, int> keyToIndex_;
    bool keysValid_ = false;

    bool gridBuilt_ = false;
    // A cell's place of an entry keeps a copy of the entry's reach, so a
    // query passes over the far ones without looking their entries up; a
    // place left by an entry since taken out or refiled keeps the old reach
    // (the entry's own places carry the new one).
    struct Place {
        std::uint64_t key = 0;
        TRectF reach;
    };
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::unordered_map<std::int64_t, std::vector<Place>> cells_;
    std::vector<std::uint64_t> big_;    // shapes too large (or too odd) for cells
    std::vector<std::uint64_t> dirty_;  // keys whose shape may have changed
    long liveRefs_ = 0;   // cell places of filed entries
    long staleRefs_ = 0;  // cell places left by entries taken out
};

// One place of the document: the (possibly shared) shape and its runtime key.
struct TShapeSlot {
    std::shared_ptr<TVek_Path> shape;
    std::uint64_t key = 0;
};

// The document: shapes in painting (and saving) order, the layer table, the
// print pages, the memo, the changed flag and its times.
//
// Shapes are held as shared pointers so that a copy of the list (an undo
// snapshot) shares every unchanged shape with the document. Each place in the
// list also holds a process-unique runtime key: it stays with the shape
// through edits, moves and snapshot copies, and tells apart shapes that share
// an identifier (mandala section copies share their master's). The
// intersection list names shapes by this key. Reading gives
// `const TVek_Path&`; every change goes through edit()/editById(), which first
// clone a shape that a snapshot still shares. Never keep a reference or
// pointer from here across another change of the document: keep the shape's
// identifier or runtime key instead.
class TShapeList {
public:
    // One default layer, no print page.
    TShapeList();
    TShapeList(const TShapeList&) = default;
    TShapeList(TShapeList&&) = default;
    TShapeList& operator=(TShapeList&&) = default;
    // Restoring a snapshot into a document keeps the document's look-up
    // tables for every shape the two share, so undo stays cheap.
    TShapeList& operator=(const TShapeList& other);

    // A copy shares the shapes (copy-on-write); spelled out where the intent matters.
    TShapeList snapshot() const { return *this; }

    // ---- Shapes ---------------------------------------------------------------
    int count() const { return static_cast<int>(shapes_.size()); }
    bool isEmpty() const { return shapes_.empty(); }
    const TVek_Path& at(int index) const { return *shapes_.at(index).shape; }
    // The shape as a shared, read-only value (for holders that outlive a change).
    std::shared_ptr<const TVek_Path> sharedAt(int index) const { return shapes_.at(index).shape; }
    std::uint64_t keyAt(int index) const { return shapes_.at(index).key; }
    // Mutable access; clones the shape first when anything else shares it.
    TVek_Path& edit(int index);
    // The first shape with that identifier, or nullptr.
    TVek_Path* editById(int id);

    // Sets the shape's layer and appends it under a new runtime key; returns its index.
    int add(TVek_Path shape, int layer);
    // Appends keeping the shape's own layer.
    int append(TVek_Path shape);
    // The same for a shape made on the heap by a reader: it is taken over,
    // not moved again, so a large read allocates each shape once.
    int append(std::unique_ptr<TVek_Path> shape);
    // Room for that many shapes, so a reader that knows the count appends
    // without the list growing step by step.
    void reserve(int shapes);
    void insert(int index, TVek_Path shape);
    // Removes and returns the shape (its key is gone with its place).
    TVek_Path take(int index);
    void removeAt(int index);
    // Moves one shape so it ends at index `to`.
    void move(int from, int to);
    // Removes every shape; layers, pages and memo stay.
    void clearShapes();

    // Index of the first shape with that identifier, or −1 (mandala section
    // copies share their master's identifier: the master comes first).
    int indexOfID(int id) const;
    const TVek_Path* findPathByID(int id) const;
    // Index of the shape with that runtime key, or −1.
    int indexOfKey(std::uint64_t key) const;
    const TVek_Path* findPathByKey(std::uint64_t key) const;

    // Measures a selection sums, kept with each shape until the list next
    // hands it out for a change (so a snapshot keeps them too): the box of
    // what it draws (drawnExtentOf) and its length (calcTotalLength).
    std::optional<TRectF> extentAt(int index) const;
    float totalLengthAt(int index) const;

    // Indices, in document order, of the shapes whose search box (or, by
    // key points, key point box) overlaps rect enlarged by margin on every side.
    enum class Near { Outline, KeyPoints };
    std::vector<int> indicesNear(const TRectF& rect, float margin, Near by = Near::Outline) const;

    // Changes with every change of the shapes; equal revisions mean equal
    // shapes (a document restored from a snapshot takes the snapshot's).
    std::uint64_t revision() const { return revision_; }
    // The box a shape is found under: its outline's box joined with its start
    // and end points, normalised.
    static TRectF searchBoxOf(const TVek_Path& shape);
    // The search box joined with every point the snap search and the hover
    // handles offer: an arc's centre and sweep points, an ellipse's axis
    // ends, a Bézier's control points (its quarter points lie in their
    // hull), a text's radius point. A shape whose box lies farther than d
    // from a point has no key point within d of it.
    static TRectF keyPointBoxOf(const TVek_Path& shape);

    class const_iterator {
    public:
        using Base = std::vector<TShapeSlot>::const_iterator;
        using value_type = TVek_Path;
        using difference_type = std::ptrdiff_t;
        using reference = const TVek_Path&;
        using pointer = const TVek_Path*;
        using iterator_category = std::forward_iterator_tag;
        const_iterator() = default;
        explicit const_iterator(Base b) : b_(b) {}
        reference operator*() const;
        pointer operator->() const { return &**this; }
        const_iterator& operator++() { ++b_; return *this; }
        const_iterator operator++(int) { auto t = *this; ++b_; return t; }
        bool operator==(const const_iterator&) const = default;

    private:
        Base b_;
    };
    const_iterator begin() const { return const_iterator(shapes_.cbegin()); }
    const_iterator end() const { return const_iterator(shapes_.cend()); }

    // ---- Layers -----------------------------------------------------------------
    // Layer identifiers in display order.
    const std::vector<int>& Layers() const { return layers_; }
    bool hasLayer(int id) const { return names_.count(id) != 0; }
    // A negative layerId adds a default layer: the next free identifier, named
    // through the translation of "lblLayerCaption", visible. Otherwise the
    // given identifier, name and visibility; FormatError when the identifier
    // exists already (the table is then left as it was). Returns the identifier.
    int addLayer(int layerId, const QString& name = QString(), bool visible = true);
    // Removes the layer from the tables; its shapes keep their LayerID.
    void deleteLayer(int layerId);
    // Replaces the layer table by a copy of another list's.
    void copyLayersFrom(const TShapeList& other);
    // Adds every layer a shape uses and the table lacks ("Layer " + (id + 1)).
    void restoreLayers();

    // Getters answer false / empty for an absent identifier; setters throw
    // UserError for one.
    bool GetlayerVisible(int id) const;
    void SetlayerVisible(int id, bool value);
    bool GetIsIndependentLayer(int id) const;
    void SetIsIndependentLayer(int id, bool value);
    QString GetLayerName(int id) const;
    void SetLayerName(int id, const QString& value);

    // ---- Print pages --------------------------------------------------------
    const std::vector<TPrintPage>& printPages() const { return pages_; }
    std::vector<TPrintPage>& printPages() { return pages_; }
    // One page: offset (0, 0), printed, scale position 0.
    void clearPrintPagesInfo();

    // ---- Document state -----------------------------------------------------
    const QString& Memo() const { return memo_; }
    void setMemo(const QString& memo) { memo_ = memo; }
    bool IsChanged() const { return changed_; }
    void setIsChanged(bool v) { changed_ = v; }
    // Null means "never" (the zero time).
    const QDateTime& LastChangeTime() const { return lastChange_; }
    void setLastChangeTime(const QDateTime& t) { lastChange_ = t; }
    const QDateTime& LastSavedTime() const { return lastSaved_; }
    void setLastSavedTime(const QDateTime& t) { lastSaved_ = t; }
    const QDateTime& LastOperatedTime() const { return lastOperated_; }
    void setLastOperatedTime(const QDateTime& t) { lastOperated_ = t; }
    int NumAlwaysShowStitchSimulator() const { return numAlwaysShowStitchSimulator_; }
    void countNumOfAlwaysShowStitchSimulator();

    // Empties the memo and the shapes, leaves one default layer and one print
    // page, clears the changed flag, the times and the simulator count.
    void clearAll();

private:
    void touch();
    void markDirty(std::uint64_t key);
    void orderChanged();
    void ensureKeys() const;
    void ensureGrid() const;
    static std::shared_ptr<TVek_Path> unmeasured(TVek_Path shape);

    std::vector<TShapeSlot> shapes_;

    std::vector<int> layers_;
    std::map<int, QString> names_;
    std::map<int, bool> visible_;
    std::map<int, bool> independent_;

    std::vector<TPrintPage> pages_;
    QString memo_;
    bool changed_ = false;
    QDateTime lastChange_;
    QDateTime lastSaved_;
    QDateTime lastOperated_;
    int numAlwaysShowStitchSimulator_ = 0;

    std::uint64_t revision_;
    mutable TShapeLookup lookup_;
};

inline TShapeList::const_iterator::reference TShapeList::const_iterator::operator*() const { return *b_->shape; }
