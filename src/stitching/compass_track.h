#pragma once

#include "core/geometry_types.h"
#include "model/vek_path.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class TShapeList;

// Points filed in square cells, for "is a point already near here" asked
// once per compass step: the answer costs the cells around the point, not
// the points placed so far.
class TPointGrid {
public:
    // cell: the side of a cell in mm; a query of about that radius reads
    // nine cells.
    explicit TPointGrid(float cell);
    void add(TPointF p);
    int count() const { return int(points_.size()); }
    TPointF at(int index) const { return points_[std::size_t(index)]; }
    const std::vector<TPointF>& points() const { return points_; }
    // Some point lies closer than radius (strictly) to p.
    bool anyCloserThan(TPointF p, float radius) const;
    // Indices of the points within radius (inclusive) of p, in no set order.
    std::vector<int> indicesWithin(TPointF p, float radius) const;
    // visit(index) for each point within radius (inclusive) of p until it
    // returns true; true when one did.
    template <typename Visit>
    bool anyWithin(TPointF p, float radius, Visit visit) const {
        bool stopped = false;
        visitCells(p, radius, [&](const std::vector<int>& ids) {
            for (int i : ids)
                if (distanceTo(i, p) <= radius && visit(i))
                    return stopped = true;
            return false;
        });
        return stopped;
    }

private:
    float distanceTo(int index, TPointF p) const;
    std::int64_t keyOf(std::int64_t cx, std::int64_t cy) const { return (cx << 32) ^ (cy & 0xFFFFFFFF); }
    std::int64_t cellOf(float v) const;
    template <typename Visit>
    void visitCells(TPointF p, float radius, Visit visit) const {
        const std::int64_t x0 = cellOf(p.x - radius), x1 = cellOf(p.x + radius);
        const std::int64_t y0 = cellOf(p.y - radius), y1 = cellOf(p.y + radius);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > std::int64_t(cells_.size())) {
            for (const auto& entry : cells_)
                if (visit(entry.second))
                    return;
            return;
        }
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                const auto it = cells_.find(keyOf(cx, cy));
                if (it != cells_.end() && visit(it->second))
                    return;
            }
    }

    float cell_;
    std::vector<TPointF> points_;
    std::unordered_map<std::int64_t, std::vector<int>> cells_;
};

// The stitching holes of one layer of the document, by centre: no
// placement makes a hole where one already lies within half the pitch.
TPointGrid holesOnLayer(const TShapeList& shapes, int layer);

// Where a compass circle meets a piece of the track.
struct TCompassCrossing {
    TPointF point;
    int piece = 0;  // index of the piece given
};

// The shapes a pair of compasses steps along: the pieces of a route or the
// shapes of a closed loop. Their straight pieces are filed in a box grid,
// so each step meets only the pieces near its circle, not every piece of a
// long track. A full circle is met as the circle itself, so a ring of holes
// on it closes exactly.
//
// Pieces that meet nothing in the document's intersections (holes, free
// outlines, texts, dimension lines) and, when a document is given, pieces
// on its hidden layers are not filed: no step crosses them.
class TCompassTrack {
public:
    explicit TCompassTrack(std::vector<TVek_Path> pieces, const TShapeList* layers = nullptr);

    int count() const { return int(pieces_.size()); }
    const TVek_Path& piece(int index) const { return pieces_[std::size_t(index)]; }
    const std::vector<TVek_Path>& pieces() const { return pieces_; }
    // The piece is a full circle, met exactly.
    bool isCircle(int index) const;

    // Where the circle (centre, radius) meets the filed pieces: in piece
    // order, and along each piece in the way it runs.
    std::vector<TCompassCrossing> circleCrossings(TPointF centre, float radius) const;
    // The same into a list the caller keeps (emptied first).
    void circleCrossings(TPointF centre, float radius, std::vector<TCompassCrossing>& result) const;

    struct TPieceAt {
        TPointF direction;  // unit direction of the piece, the way it runs
        int piece = 0;
    };
    // The straight piece through pt as findNearestSegment finds it (within
    // 0.01 mm, nearest first, the earlier on a tie; a figure's closing
    // piece is not tested); a full circle counts as one piece, its tangent
    // as the direction.
    std::optional<TPieceAt> pieceAt(TPointF pt) const;

private:
    struct Segment {
        TPointF a, b;
        int piece = 0;
        bool closing = false;  // a figure's closing piece
        bool circle = false;   // stands for the whole circle of its piece
    };
    struct Circle {
        double cx = 0, cy = 0, r = 0;
        double startAngle = 0;  // of the outline's first point
        double winding = 1;     // +1: the outline runs toward larger angles
    };
    void fileSegments(int piece);
    void buildGrid();
    // Segment indices whose boxes overlap the box, ascending (list order).
    const std::vector<int>& segmentsNear(const TRectF& box) const;

    std::vector<TVek_Path> pieces_;
    std::vector<Segment> segments_;
    std::unordered_map<int, Circle> circles_;  // by piece
    float left_ = 0, top_ = 0, cell_ = 1;
    int cols_ = 0, rows_ = 0;
    // The cells' segment lists end to end: cell c holds
    // cellItems_[cellStart_[c] .. cellStart_[c + 1]).
    std::vector<int> cellStart_;
    std::vector<int> cellItems_;
    std::vector<int> big_;  // segments spanning too many cells, met by every query
    // Query scratch: a stamp per segment so one spanning several cells is
    // listed once. A track is read by one walk at a time.
    mutable std::vector<std::uint32_t> stamps_;
    mutable std::uint32_t epoch_ = 0;
    mutable std::vector<int> found_;
    mutable std::vector<TPointF> points_;
};
