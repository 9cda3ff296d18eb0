#pragma once

#include "core/geometry_types.h"
#include "core/large_pages.h"
#include "model/vek_path.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class TPalletList;
class TSelection;
class TShapeList;

// What leaves the program when the drawing is exported, and in which order:
// the shapes that pass the export filter, group by group, with touching
// lines, Béziers and arcs of one line style joined into chains. The SVG and
// DXF writers both write such a plan.
//
// The plan refers to the document's shapes and copies only the pieces a
// chain needs turned round: the document is never changed by an export, and
// a large drawing is not copied to be written. A plan lives no longer than
// the document it was made of. Writers apply the options' dash choice and
// hole colour as they write; the pieces keep the document's fields.

// The choices of the export dialog and the window that decide what goes out.
struct TExportOptions {
    bool holesAsDots = true;          // stitching holes as dot circles
    float dotRadius = 0.5f;           // mm
    bool withTemplates = false;       // free outlines ("OTHER")
    bool withText = false;            // text shapes and dimension lines
    const TSelection* onlySelected = nullptr;  // only the shapes selected in it; none: every shape
    bool skipHiddenLineTypes = true;  // leave out shapes whose palette entry is hidden
    bool strokeDash = false;          // dash attributes in SVG
    bool showDimensionShapes = true;  // dimension lines are shown on the canvas
    TAlphaColor holeColour = 0;       // stitching holes are written in this colour
    bool useDXFR14 = true;            // DXF as R14, else as R12
    bool dxfInvertY = true;           // y times -1 in R12 (R14 always points y up)
};

// The pieces of one item, read as shapes in order.
class TExportPieces {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TVek_Path;
        using difference_type = std::ptrdiff_t;
        using pointer = const TVek_Path*;
        using reference = const TVek_Path&;
        iterator() = default;
        explicit iterator(const TVek_Path* const* at) : FAt(at) {}
        reference operator*() const { return **FAt; }
        pointer operator->() const { return *FAt; }
        iterator& operator++() {
            ++FAt;
            return *this;
        }
        iterator operator++(int) {
            iterator was = *this;
            ++FAt;
            return was;
        }
        bool operator==(const iterator&) const = default;

    private:
        const TVek_Path* const* FAt = nullptr;
    };

    TExportPieces() = default;
    explicit TExportPieces(std::span<const TVek_Path* const> pieces) : FPieces(pieces) {}
    std::size_t size() const { return FPieces.size(); }
    const TVek_Path& operator[](std::size_t i) const { return *FPieces[i]; }
    const TVek_Path& front() const { return *FPieces.front(); }
    const TVek_Path& back() const { return *FPieces.back(); }
    iterator begin() const { return iterator(FPieces.data()); }
    iterator end() const { return iterator(FPieces.data() + FPieces.size()); }
    const TVek_Path* const* data() const { return FPieces.data(); }

private:
    std::span<const TVek_Path* const> FPieces;
};

// One element of the output: a shape alone (one piece) or a chain of two or
// more pieces, each running from where the previous one ends. The pieces
// lie in the plan that made the item.
struct TExportItem {
    TExportPieces pieces;
    bool isChain() const { return pieces.size() > 1; }
};

// The shapes that passed the filter but that the dialog's kind check boxes
// left out, by kind: the report of an export names them, so that a user
// whose outline counted as a template learns why it is missing.
struct TExportLeftOut {
    int freeOutlines = 0;    // "OTHER", without withTemplates
    int texts = 0;           // text shapes, without withText
    int dimensionLines = 0;  // shapes of dimension lines (their texts too), without withText
    bool any() const { return freeOutlines > 0 || texts > 0 || dimensionLines > 0; }
    bool operator==(const TExportLeftOut&) const = default;
};

// Every piece lies in one array in output order and the items point into
// it, so a plan of many shapes makes few allocations. A plan is moved, never
// copied: the items point into its own array.
struct TExportPlan {
    TExportPlan() = default;
    TExportPlan(TExportPlan&&) = default;
    TExportPlan& operator=(TExportPlan&&) = default;
    TExportPlan(const TExportPlan&) = delete;
    TExportPlan& operator=(const TExportPlan&) = delete;

    TRectF bounds;  // of every shape that passed the filter, also those left out later, arrow heads included
    std::vector<const TVek_Path*> pieces;  // the document's shapes, or copies in `turned`
    std::vector<std::unique_ptr<TVek_Path>> turned;  // the pieces a chain turned round
    std::vector<TExportItem> items;
    int count = 0;  // shapes written, chain pieces one by one
    TExportLeftOut leftOut;

    // Asks for the pieces a few places after the item's, each once over a
    // walk through the items in order: writers call it as they reach an item.
    void prefetchAfter(const TExportItem& item) const;
};

// One arrow head as the canvas and the print draw it: two arms from the tip.
struct TArrowHead {
    TPointF tip, arm1, arm2;
};

// The heads a shape shows, at its start and at its end: arms ArrowLen long,
// 30 degrees either side of the line pointing back along it. Only lines
// carry heads; none for any other kind or a line of no length.
std::vector<TArrowHead> arrowHeadsOf(const TVek_Path& shape);

// Both shapes have the same colour, thickness and dash.
bool hasSameStroke(const TVek_Path& a, const TVek_Path& b);

// Asks the processor for a shape's record ahead of its use: a large
// drawing's shapes lie far apart in memory, and a walk through them in order
// would otherwise wait for each one in turn.
inline void prefetchShape(const TVek_Path* shape) {
#if defined(__GNUC__) || defined(__clang__)
    const char* at = reinterpret_cast<const char*>(shape);
    for (std::size_t line = 0; line < sizeof(TVek_Path); line += 64)
        __builtin_prefetch(at + line);
#else
    (void)shape;
#endif
}

// The working list of one group: the shapes still to write, in document
// order. Chains find their neighbours through a grid of end points, and the
// first shape in list order wins, as a walk down the list would choose.
class TChainList {
public:
    // A shape of the list with what chaining asks of it, read once: the
    // list then decides without going back to the shape.
    struct TShape {
        const TVek_Path* shape = nullptr;
        bool chains = false;  // a LINE, BEZIER or ARC
        TPointF start, end;
        int pallet = 0;
        TAlphaColor colour = 0;
        float thickness = 0.0f;
        TStrokeDash dash = TStrokeDash::Solid;
        static TShape of(const TVek_Path& s);
        bool joins(const TShape& o) const {
            return pallet == o.pallet && colour == o.colour && thickness == o.thickness && dash == o.dash;
        }
    };

    // The shapes stay where they are: a piece that must be turned round is
    // copied first, and the list keeps the copies until takeTurned().
    explicit TChainList(std::span<const TShape> shapes);

    bool isEmpty() const { return FRemaining == 0; }
    int size() const { return int(FShapes.size()); }
    // Position of the first shape still in the list.
    int first() const;
    const TVek_Path& at(int position) const {
        return FTurned[position] ? *FTurned[position] : *FShapes[position].shape;
    }
    // The shape at position is a LINE, BEZIER or ARC.
    bool chains(int position) const { return FShapes[position].chains; }
    // Leaves the shape out of the list; the piece stays where it lies.
    const TVek_Path& take(int position);
    // The copies turned round so far; the pieces taken stay valid.
    std::vector<std::unique_ptr<TVek_Path>> takeTurned();

    // The first piece of the chain that ends at the start of the shape at
    // `position`: walks back over pieces of the same palette entry and stroke
    // whose start or end lies closer than 0.2 mm to the current start,
    // turning each round so it ends there, until none is left. The shape
    // itself when it is not a LINE, BEZIER or ARC or nothing touches it.
    int findChainStart(int position);
    // The piece that goes on from the end of the shape at `position`: the
    // first other LINE, BEZIER or ARC of the same palette entry and stroke
    // with an end closer than 0.2 mm to that end, turned round to start
    // there when needed; nothing when there is none.
    std::optional<int> findNextChainPath(int position);
    // Asks for the grid cells the searches from the shape at position will
    // look into first, ahead of them.
    void prefetchSearches(int position) const;

private:
    // The first shape in list order, other than the excluded ones, that can
    // join `shape` at point p.
    std::optional<int> firstTouching(TPointF p, const TShape& shape, bool skipVisited, int self) const;
    // Turns the shape round when its end is farther from p than its start.
    void endAt(int position, TPointF p);
    void startAt(int position, TPointF p);
    void turn(int position);
    static std::uint64_t cellKey(std::int64_t cx, std::int64_t cy) {
        return (std::uint64_t(cx) << 32) ^ (std::uint64_t(cy) & 0xFFFFFFFFu);
    }
    static std::int64_t cellOf(double v);

    // The shapes' records; a turned shape's ends follow its copy.
    TLargeVector<TShape> FShapes;
    std::vector<std::unique_ptr<TVek_Path>> FTurned;  // the copies of pieces turned round
    std::vector<char> FAlive;
    // Shapes taken by the current walk back: those whose stamp is FWalk.
    std::vector<unsigned> FVisited;
    unsigned FWalk = 0;
    int FFirst = 0;
    int FRemaining = 0;
    // End points of the chainable shapes as (cell, position), sorted, and
    // an open-addressed table from a cell to its run in them; turning a
    // shape round keeps its two end points, so neither ever changes. The
    // record is kept beside its cell so a search touches no other memory.
    struct TCellEnd {
        std::uint64_t key;
        int position;
        TShape shape;
        bool operator<(const TCellEnd& o) const { return key != o.key ? key < o.key : position < o.position; }
    };
    TLargeVector<TCellEnd> FEnds;
    // A run also names its first shape: a search from the only end in its
    // cell (most ends lie alone) decides without reading the run.
    struct TCellRun {
        std::uint64_t key = 0;
        int begin = -1;  // -1: an empty slot
        int end = 0;
        int firstPosition = 0;
    };
    std::size_t slotOf(std::uint64_t key) const;
    // The run of FEnds in the cell; none when the cell is empty.
    const TCellRun* cellRun(std::uint64_t key) const;
    TLargeVector<TCellRun> FCells;
};

// Chooses, orders and chains the shapes of the document.
TExportPlan planExport(const TShapeList& document, const TPalletList& palette, const TExportOptions& options);
