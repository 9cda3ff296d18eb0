#pragma once

// The route network: along which shapes, and how far, one gets from a start
// point to a goal point when travel is allowed only along the shapes,
// turning at shape ends and at every crossing, also one in the middle of a
// shape (the document's intersections cut each shape into edges). It is grown on demand from the
// start toward the goal, then every reached vertex is labelled with its
// shortest distance from the start. The network reads the document and never
// changes it; it must not outlive the shapes and intersections it was built
// over (a new network is made for every new pair of points).

#include "core/geometry_types.h"
#include "model/vek_path.h"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

class TShapeList;
class TIntersections;
struct TIntersection;

// One end of an edge: a point on a shape, maybe a shape end or an
// intersection.
struct TConnectionPointInfo {
    const TVek_Path* FPath = nullptr;  // the shape the point lies on (the document's)
    std::uint64_t FKey = 0;            // that shape's runtime key
    bool FIsStartPt = false;           // the point is near the shape's start
    bool FIsEndPt = false;             // ... else near its end
    const TIntersection* FIntersection = nullptr;
    TPointF FPoint{-10000.0f, -10000.0f};
};

struct TRouteVertex;

// An edge: the piece of one shape between two connection points.
struct TJointInfo {
    const TVek_Path* FPath = nullptr;
    std::uint64_t FKey = 0;
    float FLength = 0.0f;  // along the shape between the two points
    // The end the edge was grown from, then the far end.
    std::array<const TConnectionPointInfo*, 2> FPoints{};
    // The vertices at those points, once the network has grown (none where
    // a point became no vertex).
    std::array<TRouteVertex*, 2> FPointVertices{};

    // A copy of the shape whose outline runs only between the edge's points,
    // for drawing the edge.
    TVek_Path getActualPath() const;
    // The edge's other end: the far one (1) when pt is the same point as the
    // first, else the first (0); its point and its vertex.
    std::size_t opponentEnd(TPointF pt) const;
    TPointF getOpponent(TPointF pt) const;
    TRouteVertex* opponentVertex(TPointF pt) const;
    // The edge runs along the shape and pt is near one of its points.
    bool hasPoint(const TVek_Path* path, TPointF pt) const;
};

struct TRouteVertex {
    TPointF FPoint;                      // rounded to 0.01 mm per coordinate
    std::vector<TJointInfo*> FJoints;    // the edges touching the vertex
    float FMinDist = 0.0f;               // shortest distance from the start; 0 when unlabelled
    TJointInfo* FMinDistJoint = nullptr; // the edge of the best route in
    TRouteVertex* FMinDistFromVertex = nullptr;
    bool FLabelled = false;              // the start counts as labelled
    // The edges by which the vertex waits in the labelling queue.
    std::vector<const TJointInfo*> FQueuedBy;
};

class TVertexNetwork {
public:
    // An empty network over the shapes and intersections (kept by
    // reference); nothing is computed yet.
    TVertexNetwork(const TShapeList& shapes, const TIntersections& intersections);
    ~TVertexNetwork();
    TVertexNetwork(const TVertexNetwork&) = delete;
    TVertexNetwork& operator=(const TVertexNetwork&) = delete;

    // Grows the network from rp1 toward rp2 and labels every reached vertex
    // with its shortest distance from rp1. False, building nothing, when the
    // points are the same to 0.01 mm or either is not finite; false when rp2
    // did not become a vertex. A network is connected once.
    bool dpConnect(TPointF rp1, TPointF rp2);
    // The two halves of dpConnect. The growth and the labels do not depend on
    // the goal: a network grown from a start answers every goal reached
    // from it, while the shapes stay as they were. growFrom grows and labels
    // from rp1 (false, building nothing, when rp1 is not finite); endAt
    // makes rp2 the end vertex, as dpConnect would have for the same start.
    bool growFrom(TPointF rp1);
    bool endAt(TPointF rp2);
    // The first vertex that is the same point as pt (0.01 mm), else null.
    TRouteVertex* GetVertex(TPointF pt);
    const TRouteVertex* GetVertex(TPointF pt) const;
    // Frees every vertex, edge and connection point; the network is empty.
    void clearAll();

    const TRouteVertex* startVertex() const { return FStartVertex; }
    const TRouteVertex* endVertex() const { return FEndVertex; }
    const std::deque<TRouteVertex>& vertices() const { return FVertices; }
    const std::deque<TJointInfo>& joints() const { return FJoints; }
    // The edges of the best route into v, from v back toward the start;
    // empty when v has no route (or is the start).
    std::vector<const TJointInfo*> routeTo(const TRouteVertex* v) const;

private:
    struct TGrowTarget {
        TConnectionPointInfo* from;
        const TVek_Path* shape;
        std::uint64_t key;
        TPointF toward;
        bool towardEnd;  // toward the shape's end, else its start
    };
    // A shape's outline measured from its start, and the document's
    // crossings on it (ends excluded) by their length from the start.
    struct TAlong {
        std::vector<TRectF> pieces;  // curves only: lines are measured directly
        std::vector<double> lengths;  // of each piece
        double total = 0.0;
        std::vector<std::pair<double, TPointF>> crossings;  // in order along the shape
    };
    const TAlong& alongShape(const TVek_Path* shape, std::uint64_t key);
    // The length from the shape's start to pt, or −1 when pt lies on no piece.
    static double positionOn(const TVek_Path& shape, const TAlong& along, TPointF pt);
    TRouteVertex* vertexAt(TPointF pt) const;
    TRouteVertex* addVertex(TPointF pt);
    // atEnd: a point both near the start and near the end (a closed shape)
    // is its end.
    TConnectionPointInfo* newPoint(const TVek_Path* shape, std::uint64_t key, TPointF pt, bool atEnd = false);
    std::vector<TConnectionPointInfo*> searchEdgeAndIntersections(TPointF pt);
    // Document indices of the shapes taking part with an end near pt, in document order.
    std::vector<int> shapesEndingNear(TPointF pt);
    std::vector<TGrowTarget> growTargets(TPointF pt);
    void dpConnectAddJoints(TPointF from);
    const TJointInfo* findJoint(const TVek_Path* shape, TPointF a, TPointF b) const;
    void checkJoints();
    void dpProcessQueue(TPointF start);
    void addToQueue(TRouteVertex* v, const TJointInfo* excluded, TPointF start);
    std::span<const int> intersectionsAt(TPointF pt);

    const TShapeList& FPathList;
    const TIntersections& FIntersections;

    // Arenas: links between the records are plain pointers into them.
    std::deque<TRouteVertex> FVertices;
    std::deque<TJointInfo> FJoints;
    std::deque<TConnectionPointInfo> FPoints;

public:
    // A point's cell on the 0.01 mm grid: points of one cell are the same point.
    struct TCell {
        long long x = 0, y = 0;
        auto operator<=>(const TCell&) const = default;
    };

private:
    struct TCellHash {
        std::size_t operator()(const TCell& c) const {
            return std::size_t((std::uint64_t(c.x) * 0x9E3779B97F4A7C15ull) ^ std::uint64_t(c.y));
        }
    };
    // Indices filed under keys, read back in the order they were filed:
    // one sorted run instead of a list per key, built in one go.
    template <typename Key>
    class TFiled {
    public:
        void file(Key key, int index) { filed_.emplace_back(key, index); }
        // After the last file().
        void seal();
        std::span<const int> at(const Key& key) const;
        void clear() {
            filed_.clear();
            keys_.clear();
            indices_.clear();
        }

    private:
        std::vector<std::pair<Key, int>> filed_;
        std::vector<Key> keys_;
        std::vector<int> indices_;
    };
    // Look-ups by the point's 0.01 mm grid cell.
    std::unordered_map<TCell, TRouteVertex*, TCellHash> FVertexAt;
    std::unordered_map<const TVek_Path*, std::vector<const TJointInfo*>> FJointsAtShape;  // in order of adding
    TFiled<TCell> FIntersectionsAt;
    TFiled<TCell> FShapeEnds;  // document indices by end cell
    bool FEndsIndexed = false;
    bool FIntersectionsIndexed = false;
    TFiled<std::uint64_t> FIntersectionsOfKey;
    bool FKeysIndexed = false;
    std::unordered_map<const TVek_Path*, TAlong> FAlong;

    struct TQueued {
        TRouteVertex* vertex;
        TJointInfo* joint;
    };
    std::deque<TQueued> FVertexQueue;

    TRouteVertex* FStartVertex = nullptr;
    TPointF FStartPoint;  // what the network was grown from
    TRouteVertex* FEndVertex = nullptr;
};

// Lengths and points along one shape, as the network measures them.
// The length along the shape between two points on it.
float calcPathLen(const TVek_Path& shape, TPointF a, TPointF b);
// The shape takes part in routes: not a hole, text, dot or ellipse (whose
// start and end are no ends of its outline), and of non-zero length.
bool travelsAlong(const TVek_Path& shape);
// The distance from pt to the nearest straight piece of the shape's outline.
float distanceToOutline(const TVek_Path& shape, TPointF pt);
