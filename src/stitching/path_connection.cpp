/*
 * Finds a short way between two points along the outlines of shapes, changing from one shape to
 * another at shared ends and crossings. Growth from the first point cuts the shapes into edges and
 * makes a vertex at each place reached; a queue then relaxes distances over the edges, and the
 * route is read backwards through the links left at the vertices. Vertices, edges and points refer
 * to one another by pointer, so they are cleared together. growFrom must succeed before endAt can,
 * and the lookup indexes are built on first need and kept until clearAll.
 */
#include "stitching/path_connection.h"

#include "geometry/geometry_routines.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>

// Named, not anonymous: the folder is compiled in batches.
namespace route_network {

// Points closer than this are the same place on a shape.
constexpr float kRouteNear = 0.02f;
// A point inside a shape lies within this of its outline.
constexpr float kRouteOnShape = 0.1f;

// The axis test uses twice the tolerance, so it only drops pairs that are clearly apart;
// borderline pairs are left to isSamePoint.
bool routeNear(TPointF a, TPointF b) {
    // Farther apart than that along either axis is farther apart in all:
    // no square root needed.
    if (std::abs(double(a.x) - b.x) > 2.0 * kRouteNear || std::abs(double(a.y) - b.y) > 2.0 * kRouteNear)
        return false;
    return isSamePoint(a, b, kRouteNear);
}

bool routeFinite(TPointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double routeDistance(TPointF a, TPointF b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// Shape ends are filed in cells of this size, larger than the distance
// that makes two points near.
constexpr double kEndCell = 0.1;
// A network with more vertices than this indexes the shape ends.
constexpr std::size_t kIndexEndsAfter = 64;

// floor keeps cells equally wide on both sides of zero: 0.05 falls in cell 0 and -0.05 in cell -1,
// where truncation would put both in 0. The point must be finite.
TVertexNetwork::TCell endCell(TPointF p) {
    return {std::llround(std::floor(double(p.x) / kEndCell)), std::llround(std::floor(double(p.y) / kEndCell))};
}

// The 0.01 mm grid cell of a point: equal cells are the same point.
TVertexNetwork::TCell routeCell(TPointF p) {
    // Rounding again after the multiplication absorbs float error, so 1.23 gives 123 even if the
    // product comes out just below it. Callers keep non-finite points away, since llround has no
    // defined result for them.
    return {std::llround(double(roundTo2Decimals(p.x)) * 100.0), std::llround(double(roundTo2Decimals(p.y)) * 100.0)};
}

// Distance from p to the nearest place on the segment a-b. t is the projection of p as a fraction
// of the segment, so for a = (0,0), b = (10,0) and p = (13,4) it is 1.3, clamped to 1, and the
// distance is 5. A segment of no length measures to a.
double routeSegmentDistance(TPointF p, TPointF a, TPointF b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(double(p.x) - (a.x + t * dx), double(p.y) - (a.y + t * dy));
}

// A point belongs to a piece from p to q of length len when it lies no
// farther than len from either end (the test the lengths and the edge
// outlines share).
bool routeInPiece(TPointF pt, TPointF p, TPointF q, double len) {
    // Farther than len from an end along either axis is farther in all: most
    // pieces of a long outline are passed over without a square root.
    const auto beyond = [len](TPointF a, TPointF b) {
        return std::abs(double(a.x) - b.x) > len || std::abs(double(a.y) - b.y) > len;
    };
    if (beyond(pt, p) || beyond(pt, q))
        return false;
    return len >= routeDistance(pt, p) && len >= routeDistance(pt, q);
}

}  // namespace route_network

using namespace route_network;

// Turns the filed pairs into two parallel arrays, keys and indices, that at() can search by
// bisection. File everything first and seal once: before that at() finds nothing, because keys_ is
// still empty.
template <typename Key>
void TVertexNetwork::TFiled<Key>::seal() {
    // Stable, so indices filed under one key keep the order in which they were filed.
    std::stable_sort(filed_.begin(), filed_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    keys_.reserve(filed_.size());
    indices_.reserve(filed_.size());
    for (const auto& [key, index] : filed_) {
        keys_.push_back(key);
        indices_.push_back(index);
    }
    filed_ = {};
}

template <typename Key>
std::span<const int> TVertexNetwork::TFiled<Key>::at(const Key& key) const {
    // A key that was not filed gives an empty range and so an empty span. The span points into
    // indices_ and ends with it.
    const auto [from, to] = std::equal_range(keys_.begin(), keys_.end(), key);
    return {indices_.data() + (from - keys_.begin()), std::size_t(to - from)};
}

// Tells whether a route may run along the shape. Every search for edges here filters through this,
// so later steps can count on finite end points and an outline with some extent.
bool travelsAlong(const TVek_Path& shape) {
    const QString& kind = shape.ShapeType();
    if (kind == shape_kind::Hole || kind == shape_kind::Text || kind == shape_kind::Dot ||
        kind == shape_kind::Ellipse)
        return false;
    if (!routeFinite(shape.StartPt()) || !routeFinite(shape.EndPt()))
        return false;
    const TRectF box = shape.getBoundary();
    // One side is enough: a horizontal line has a box of no height but can still be travelled.
    return box.right - box.left > 0.0f || box.bottom - box.top > 0.0f;
}

// Smallest distance to any flattened piece, each piece running from its rectangle's topLeft to its
// bottomRight. A shape without pieces gives infinity, which fails the caller's limit.
float distanceToOutline(const TVek_Path& shape, TPointF pt) {
    double best = INFINITY;
    for (const TRectF& piece : shape.getIntervals(false))
        best = std::min(best, routeSegmentDistance(pt, piece.topLeft(), piece.bottomRight()));
    return float(best);
}

// Length along the shape between a and b, whichever comes first. A line is measured directly and a
// pair of opposite shape ends takes the total length; otherwise the flattened pieces are walked
// and the two positions subtracted.
float calcPathLen(const TVek_Path& shape, TPointF a, TPointF b) {
    if (shape.ShapeType() == shape_kind::Line)
        return float(routeDistance(a, b));
    if ((routeNear(a, shape.StartPt()) && routeNear(b, shape.EndPt())) ||
        (routeNear(b, shape.StartPt()) && routeNear(a, shape.EndPt())))
        return shape.calcTotalLength();
    double walked = 0.0, posA = 0.0, posB = 0.0;
    bool foundA = false, foundB = false;
    for (const TRectF& piece : shape.getIntervals(false)) {
        const TPointF p = piece.topLeft(), q = piece.bottomRight();
        const double len = routeDistance(p, q);
        if (len <= 0.0)
            continue;
        // When several pieces hold the point, the last one decides. At the joint of pieces 3 and 4
        // long both agree: 3 from the first piece, 3 + 0 from the second.
        if (routeInPiece(a, p, q, len)) {
            posA = walked + routeDistance(a, p);
            foundA = true;
        }
        if (routeInPiece(b, p, q, len)) {
            posB = walked + routeDistance(b, p);
            foundB = true;
        }
        walked += len;
    }
    // A point found on no piece counts as the start of the shape. If neither is found, posA
    // becomes the walked length and posB 0, so the result is the whole length.
    if (!foundA)
        posA = foundB ? 0.0 : walked;
    if (!foundB)
        posB = 0.0;
    // Equal positions mean the whole way round, not zero: on a closed outline of 40, leaving and
    // returning to one place costs 40.
    return posA != posB ? float(std::abs(posB - posA)) : float(walked);
}

// ---- Edges ---------------------------------------------------------------------

std::size_t TJointInfo::opponentEnd(TPointF pt) const { return isSamePoint(pt, FPoints[0]->FPoint) ? 1 : 0; }

// A pt that matches neither end is treated as standing at the second one and gets the first back,
// so callers must pass a point of this edge.
TPointF TJointInfo::getOpponent(TPointF pt) const { return FPoints[opponentEnd(pt)]->FPoint; }

// Usable only once growFrom has filled FPointVertices; it is null where an end has no vertex.
TRouteVertex* TJointInfo::opponentVertex(TPointF pt) const { return FPointVertices[opponentEnd(pt)]; }

bool TJointInfo::hasPoint(const TVek_Path* path, TPointF pt) const {
    return path == FPath && (routeNear(pt, FPoints[0]->FPoint) || routeNear(pt, FPoints[1]->FPoint));
}

// Copy of the shape with its outline cut to the stretch between the edge's two points. With pieces
// (0,0)-(10,0)-(10,10) and the points (4,0) and (10,6), the outline becomes (4,0), (10,0), (10,6).
TVek_Path TJointInfo::getActualPath() const {
    TVek_Path copy = FPath->createCopy();
    const TConnectionPointInfo& first = *FPoints[0];
    const TConnectionPointInfo& second = *FPoints[1];
    // The edge spans the shape from end to end, so the original outline is kept, curves included,
    // instead of a flattened one.
    if ((first.FIsStartPt && second.FIsEndPt) || (first.FIsEndPt && second.FIsStartPt))
        return copy;
    TPathData data;
    if (FPath->ShapeType() == shape_kind::Line) {
        data.moveTo(first.FPoint);
        data.lineTo(second.FPoint);
        copy.setData(data);
        copy.setStartPt(first.FPoint);
        copy.setEndPt(second.FPoint);
        return copy;
    }
    // Walk the flattened pieces: the first of the two points met starts the
    // outline, the other ends it.
    // A shape's end belongs to its last piece only (on a closed shape it
    // also lies in the first).
    const std::vector<TRectF> pieces = FPath->getIntervals(false);
    std::size_t lastPiece = pieces.size();
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (routeDistance(pieces[i].topLeft(), pieces[i].bottomRight()) > 0.0)
            lastPiece = i;
    // Without the special case, the end point of a closed shape would be met in the first piece
    // and the cut would stop there.
    const auto holds = [&](const TConnectionPointInfo& c, std::size_t i, TPointF p, TPointF q, double len) {
        return c.FIsEndPt ? i == lastPiece : routeInPiece(c.FPoint, p, q, len);
    };
    // The point still to be met; null until the walk has reached the first one.
    const TConnectionPointInfo* other = nullptr;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const TPointF p = pieces[i].topLeft(), q = pieces[i].bottomRight();
        const double len = routeDistance(p, q);
        if (len <= 0.0)
            continue;
        if (!other) {
            const bool hasFirst = holds(first, i, p, q, len);
            const bool hasSecond = holds(second, i, p, q, len);
            // Both points lie in one piece, so the stretch between them is a single straight
            // segment.
            if (hasFirst && hasSecond) {
                data.moveTo(first.FPoint);
                data.lineTo(second.FPoint);
                break;
            }
            if (!hasFirst && !hasSecond)
                continue;
            data.moveTo(hasFirst ? first.FPoint : second.FPoint);
            other = hasFirst ? &second : &first;
            data.lineTo(q);
        } else if (holds(*other, i, p, q, len)) {
            data.lineTo(other->FPoint);
            break;
        } else {
            // A piece wholly between the two points goes in up to its far end.
            data.lineTo(q);
        }
    }
    // The ends follow the walking order of the outline, which may be the reverse of FPoints.
    if (data.count() > 0) {
        copy.setStartPt(data[0].point);
        copy.setEndPt(data.lastPoint());
    }
    copy.setData(data);
    return copy;
}

// ---- The network --------------------------------------------------------------

TVertexNetwork::TVertexNetwork(const TShapeList& shapes, const TIntersections& intersections)
    : FPathList(shapes), FIntersections(intersections) {}

TVertexNetwork::~TVertexNetwork() { clearAll(); }

// Empties the network for another growFrom. Each "indexed" flag has to fall with its index, or
// later lookups would take the emptied index for a complete one.
void TVertexNetwork::clearAll() {
    FVertexQueue.clear();
    FVertices.clear();
    FJoints.clear();
    FPoints.clear();
    FVertexAt.clear();
    FJointsAtShape.clear();
    FIntersectionsAt.clear();
    FIntersectionsIndexed = false;
    FShapeEnds.clear();
    FEndsIndexed = false;
    FIntersectionsOfKey.clear();
    FKeysIndexed = false;
    FAlong.clear();
    FStartVertex = FEndVertex = nullptr;
}

// Looks up by exact grid cell, without the tolerance of routeNear: points at 1.00 and 1.01 are
// different vertices.
TRouteVertex* TVertexNetwork::vertexAt(TPointF pt) const {
    if (!routeFinite(pt))
        return nullptr;
    const auto it = FVertexAt.find(routeCell(pt));
    return it == FVertexAt.end() ? nullptr : it->second;
}

TRouteVertex* TVertexNetwork::GetVertex(TPointF pt) { return vertexAt(pt); }

const TRouteVertex* TVertexNetwork::GetVertex(TPointF pt) const { return vertexAt(pt); }

// Call only when the cell has no vertex yet, because emplace would leave the old entry in the map.
// The address is handed out and stored, so FVertices must never move its elements.
TRouteVertex* TVertexNetwork::addVertex(TPointF pt) {
    TRouteVertex& v = FVertices.emplace_back();
    v.FPoint = TPointF(roundTo2Decimals(pt.x), roundTo2Decimals(pt.y));
    FVertexAt.emplace(routeCell(pt), &v);
    return &v;
}

// Records a point on a shape and marks it as start or end, never both. Where the two coincide on a
// closed shape, start wins unless atEnd says the point was reached by running to the end.
TConnectionPointInfo* TVertexNetwork::newPoint(const TVek_Path* shape, std::uint64_t key, TPointF pt, bool atEnd) {
    TConnectionPointInfo& c = FPoints.emplace_back();
    c.FPath = shape;
    c.FKey = key;
    c.FPoint = pt;
    const bool nearEnd = routeNear(pt, shape->EndPt());
    c.FIsStartPt = routeNear(pt, shape->StartPt()) && !(atEnd && nearEnd);
    c.FIsEndPt = !c.FIsStartPt && nearEnd;
    return &c;
}

// Distance from the shape's start to pt, measured over the flattened pieces, or -1 when no piece
// holds pt. If several do, the last one counts, as in calcPathLen.
double TVertexNetwork::positionOn(const TVek_Path& shape, const TAlong& along, TPointF pt) {
    if (shape.ShapeType() == shape_kind::Line)
        return routeDistance(shape.StartPt(), pt);
    double walked = 0.0, at = -1.0;
    for (std::size_t k = 0; k < along.pieces.size(); ++k) {
        const TPointF p = along.pieces[k].topLeft(), q = along.pieces[k].bottomRight();
        const double len = along.lengths[k];
        if (len <= 0.0)
            continue;
        if (routeInPiece(pt, p, q, len))
            at = walked + routeDistance(pt, p);
        walked += len;
    }
    return at;
}

// Gives the shape's pieces, total length and crossings sorted by position, worked out once per
// shape and then kept in FAlong. The first call also files all intersections by shape key.
const TVertexNetwork::TAlong& TVertexNetwork::alongShape(const TVek_Path* shape, std::uint64_t key) {
    if (const auto it = FAlong.find(shape); it != FAlong.end())
        return it->second;
    if (!FKeysIndexed) {
        FKeysIndexed = true;
        for (int i = 0; i < FIntersections.count(); ++i) {
            const TIntersection& x = FIntersections.at(i);
            FIntersectionsOfKey.file(x.Key1, i);
            // A shape crossing itself has the same key twice and is filed once, so its crossing is
            // not listed double.
            if (x.Key2 != x.Key1)
                FIntersectionsOfKey.file(x.Key2, i);
        }
        FIntersectionsOfKey.seal();
    }
    TAlong along;
    if (shape->ShapeType() == shape_kind::Line) {
        along.total = routeDistance(shape->StartPt(), shape->EndPt());
    } else {
        along.pieces = shape->getIntervals(false);
        along.lengths.reserve(along.pieces.size());
        for (const TRectF& piece : along.pieces) {
            along.lengths.push_back(routeDistance(piece.topLeft(), piece.bottomRight()));
            along.total += along.lengths.back();
        }
    }
    for (int i : FIntersectionsOfKey.at(key)) {
        const TPointF pt = FIntersections.at(i).Point;
        // Crossings at the shape's own ends are left out because an edge stops at the ends anyway.
        if (!routeFinite(pt) || routeNear(pt, shape->StartPt()) || routeNear(pt, shape->EndPt()))
            continue;
        if (const double at = positionOn(*shape, along, pt); at >= 0.0)
            along.crossings.emplace_back(at, pt);
    }
    std::sort(along.crossings.begin(), along.crossings.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return FAlong.emplace(shape, std::move(along)).first->second;
}

// Intersections in the same 0.01 mm cell as pt. The index is made on the first call and leaves out
// non-finite points, which have no cell.
std::span<const int> TVertexNetwork::intersectionsAt(TPointF pt) {
    if (!FIntersectionsIndexed) {
        FIntersectionsIndexed = true;
        for (int i = 0; i < FIntersections.count(); ++i)
            if (routeFinite(FIntersections.at(i).Point))
                FIntersectionsAt.file(routeCell(FIntersections.at(i).Point), i);
        FIntersectionsAt.seal();
    }
    return FIntersectionsAt.at(routeCell(pt));
}

// Indices of travellable shapes that start or end near pt. Both ways of searching only collect
// candidates; the filter at the end decides.
std::vector<int> TVertexNetwork::shapesEndingNear(TPointF pt) {
    // A network that reaches far files every shape's ends once instead of
    // asking the document's grid at each vertex.
    if (!FEndsIndexed && FVertices.size() > kIndexEndsAfter) {
        FEndsIndexed = true;
        for (int i = 0; i < FPathList.count(); ++i) {
            const TVek_Path& s = FPathList.at(i);
            if (!travelsAlong(s))
                continue;
            FShapeEnds.file(endCell(s.StartPt()), i);
            // A shape whose ends share a cell is filed there once.
            if (endCell(s.EndPt()) != endCell(s.StartPt()))
                FShapeEnds.file(endCell(s.EndPt()), i);
        }
        FShapeEnds.seal();
    }
    std::vector<int> near;
    if (FEndsIndexed) {
        // Near points can sit on either side of a cell border, as 0.09 and 0.11 do in cells 0 and
        // 1. Cells are wider than the near distance, so the eight neighbours suffice.
        const TCell c = endCell(pt);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (int i : FShapeEnds.at({c.x + dx, c.y + dy}))
                    near.push_back(i);
        // A shape with ends in two of the nine cells turns up twice; sorting brings the copies
        // together for unique.
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
    } else {
        near = FPathList.indicesNear(TRectF(pt.x, pt.y, pt.x, pt.y), kRouteNear);
    }
    std::erase_if(near, [&](int i) {
        const TVek_Path& s = FPathList.at(i);
        return !travelsAlong(s) || !(routeNear(pt, s.StartPt()) || routeNear(pt, s.EndPt()));
    });
    return near;
}

// Lists the places on shapes that pt stands for: shape ends and crossings first, and only if there
// are none, shapes whose outline passes within kRouteOnShape.
std::vector<TConnectionPointInfo*> TVertexNetwork::searchEdgeAndIntersections(TPointF pt) {
    std::vector<TConnectionPointInfo*> found;
    for (int i : shapesEndingNear(pt))
        found.push_back(newPoint(&FPathList.at(i), FPathList.keyAt(i), pt));
    for (int i : intersectionsAt(pt)) {
        const TIntersection& x = FIntersections.at(i);
        const TVek_Path* p1 = FPathList.findPathByKey(x.Key1);
        const TVek_Path* p2 = FPathList.findPathByKey(x.Key2);
        if (!p1 || !p2 || !travelsAlong(*p1) || !travelsAlong(*p2))
            continue;
        const auto atEnd = [&](const TVek_Path* s) { return routeNear(pt, s->StartPt()) || routeNear(pt, s->EndPt()); };
        // Both shapes end here, so shapesEndingNear has already supplied them.
        if (atEnd(p1) && atEnd(p2))
            continue;
        // The point carries the second shape; growTargets reaches the first through FIntersection.
        // If one of the two ends here it is listed twice, and the repeated directions are dropped
        // during growth.
        TConnectionPointInfo& c = FPoints.emplace_back();
        c.FPath = p2;
        c.FKey = x.Key2;
        c.FIntersection = &x;
        c.FPoint = pt;
        found.push_back(&c);
    }
    if (!found.empty())
        return found;
    for (int i : FPathList.indicesNear(TRectF(pt.x, pt.y, pt.x, pt.y), kRouteOnShape)) {
        const TVek_Path& s = FPathList.at(i);
        if (travelsAlong(s) && distanceToOutline(s, pt) <= kRouteOnShape)
            found.push_back(newPoint(&s, FPathList.keyAt(i), pt));
    }
    return found;
}

// Turns each place found at pt into directions to grow in. A shape's start leads only to its end
// and the reverse, while a crossing leads both ways along both shapes, four targets in all.
std::vector<TVertexNetwork::TGrowTarget> TVertexNetwork::growTargets(TPointF pt) {
    std::vector<TGrowTarget> targets;
    for (TConnectionPointInfo* c : searchEdgeAndIntersections(pt)) {
        const TVek_Path* s = c->FPath;
        if (c->FIsStartPt) {
            targets.push_back({c, s, c->FKey, s->EndPt(), true});
        } else if (c->FIsEndPt) {
            targets.push_back({c, s, c->FKey, s->StartPt(), false});
        } else if (c->FIntersection) {
            const TIntersection& x = *c->FIntersection;
            const TVek_Path* p1 = FPathList.findPathByKey(x.Key1);
            targets.push_back({c, p1, x.Key1, p1->StartPt(), false});
            targets.push_back({c, p1, x.Key1, p1->EndPt(), true});
            targets.push_back({c, s, x.Key2, s->StartPt(), false});
            targets.push_back({c, s, x.Key2, s->EndPt(), true});
        } else {
            // A point inside a shape: both ends are reached directly, the
            // farther one first.
            const bool endFarther = routeDistance(s->EndPt(), pt) > routeDistance(s->StartPt(), pt);
            targets.push_back({c, s, c->FKey, endFarther ? s->EndPt() : s->StartPt(), endFarther});
            targets.push_back({c, s, c->FKey, endFarther ? s->StartPt() : s->EndPt(), !endFarther});
        }
    }
    return targets;
}

// Finds an edge already made between two places on the shape, in either direction. This keeps
// growth from laying the same stretch again on the way back.
const TJointInfo* TVertexNetwork::findJoint(const TVek_Path* shape, TPointF a, TPointF b) const {
    const auto it = FJointsAtShape.find(shape);
    if (it == FJointsAtShape.end())
        return nullptr;
    for (const TJointInfo* j : it->second)
        if (j->hasPoint(shape, a) && j->hasPoint(shape, b))
            return j;
    return nullptr;
}

// Makes every edge that can be reached from start, with a vertex at each new point. An edge is
// entered only at the vertex it grew from; checkJoints adds it at the other.
void TVertexNetwork::dpConnectAddJoints(TPointF start) {
    // Depth first, as a recursion would go: each frame holds the edges still
    // to try from its point; a new edge's far point is grown before the next
    // edge of the frame.
    struct TFrame {
        TRouteVertex* vertex;
        std::vector<TGrowTarget> targets;
        std::size_t next = 0;
    };
    std::vector<TFrame> stack;
    const auto enter = [&](TPointF pt) {
        TRouteVertex* v = GetVertex(pt);
        if (!v)
            v = addVertex(pt);
        stack.push_back({v, growTargets(pt)});
    };
    enter(start);
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        if (frame.next == frame.targets.size()) {
            stack.pop_back();
            continue;
        }
        // Copied rather than referenced, because enter() may move the stack's frames. For the same
        // reason enter(toward) comes last in the loop body.
        const TGrowTarget t = frame.targets[frame.next++];
        if (!t.shape || !routeFinite(t.toward))
            continue;
        // The edge runs along the shape toward its end or start and stops
        // at the first crossing on the way.
        const TPointF from = t.from->FPoint;
        const TAlong& along = alongShape(t.shape, t.key);
        const bool nearStart = routeNear(from, t.shape->StartPt()), nearEnd = routeNear(from, t.shape->EndPt());
        // Where a closed shape starts and ends in one place, the direction picks the position.
        // With a total of 40, growth toward the end begins at 0 and growth toward the start at 40,
        // so both have the full length ahead.
        const double fromAt = nearStart && nearEnd ? (t.towardEnd ? 0.0 : along.total)
                              : nearStart          ? 0.0
                              : nearEnd            ? along.total
                                                   : positionOn(*t.shape, along, from);
        const double targetAt = t.towardEnd ? along.total : 0.0;
        const std::pair<double, TPointF>* stop = nullptr;
        // A negative position means that no piece holds the point; the edge then runs to the
        // shape's end without looking for crossings.
        if (fromAt >= 0.0) {
            if (fromAt == targetAt)
                continue;  // already there
            // Takes the nearest crossing ahead. From 20 with crossings at 10, 20 and 35, growth
            // toward the end stops at 35 and the edge is 15 long; toward the start it stops at 10
            // and is 10 long.
            for (const auto& x : along.crossings) {
                const bool between = t.towardEnd ? x.first > fromAt : x.first < fromAt;
                if (!between || routeNear(x.second, from))
                    continue;
                if (!stop || (t.towardEnd ? x.first < stop->first : x.first > stop->first))
                    stop = &x;
            }
        }
        const TPointF toward = stop ? stop->second : t.toward;
        if (findJoint(t.shape, from, toward))
            continue;
        TJointInfo& j = FJoints.emplace_back();
        j.FPath = t.shape;
        j.FKey = t.key;
        // Only an edge that ran through to the shape's end marks its far point as the end, which
        // matters on a closed shape.
        j.FPoints = {t.from, newPoint(t.shape, t.key, toward, !stop && t.towardEnd)};
        j.FLength = stop ? float(std::abs(stop->first - fromAt)) : calcPathLen(*t.shape, from, toward);
        FJointsAtShape[t.shape].push_back(&j);
        frame.vertex->FJoints.push_back(&j);
        enter(toward);
    }
}

// Enters each edge at the vertices of both its points, once each, so that the queue can travel it
// either way. It needs the finished growth, when all vertices exist.
void TVertexNetwork::checkJoints() {
    for (TJointInfo& j : FJoints)
        for (const TConnectionPointInfo* end : j.FPoints)
            if (TRouteVertex* v = GetVertex(end->FPoint);
                v && std::find(v->FJoints.begin(), v->FJoints.end(), &j) == v->FJoints.end())
                v->FJoints.push_back(&j);
}

// Queues the edges of v, each with its far vertex, for a new look after v's distance changed. The
// edge v was reached by is excluded, and so are edges leading back to the start.
void TVertexNetwork::addToQueue(TRouteVertex* v, const TJointInfo* excluded, TPointF start) {
    for (TJointInfo* e : v->FJoints) {
        if (e == excluded)
            continue;
        const std::size_t farEnd = e->opponentEnd(v->FPoint);
        const TPointF far = e->FPoints[farEnd]->FPoint;
        if (isSamePoint(far, start))
            continue;
        // A parallel copy of the excluded edge on the same shape.
        if (excluded && ((routeNear(excluded->FPoints[0]->FPoint, e->FPoints[0]->FPoint) &&
                          routeNear(excluded->FPoints[1]->FPoint, e->FPoints[1]->FPoint)) ||
                         (routeNear(excluded->FPoints[0]->FPoint, e->FPoints[1]->FPoint) &&
                          routeNear(excluded->FPoints[1]->FPoint, e->FPoints[0]->FPoint))))
            continue;
        TRouteVertex* farVertex = e->FPointVertices[farEnd];
        if (!farVertex)
            continue;
        // FQueuedBy mirrors the waiting queue entries of a vertex, so an edge waits at most once
        // per far vertex. dpProcessQueue removes the entry when it takes the pair, after which the
        // edge may be queued again.
        std::vector<const TJointInfo*>& queued = farVertex->FQueuedBy;
        if (std::find(queued.begin(), queued.end(), e) != queued.end())
            continue;
        queued.push_back(e);
        FVertexQueue.push_back({farVertex, e});
    }
}

// Relaxes distances until the queue is empty. A vertex whose distance is set or lowered queues its
// edges again, so an improvement spreads to everything behind it.
void TVertexNetwork::dpProcessQueue(TPointF start) {
    while (!FVertexQueue.empty()) {
        const TQueued pair = FVertexQueue.front();
        FVertexQueue.pop_front();
        std::vector<const TJointInfo*>& queued = pair.vertex->FQueuedBy;
        queued.erase(std::find(queued.begin(), queued.end(), pair.joint));

        TRouteVertex* a = pair.vertex;
        TJointInfo* e = pair.joint;
        TRouteVertex* n = e->opponentVertex(a->FPoint);
        if (!n)
            continue;
        // Distances are compared on the 0.01 grid, so float noise from summing does not pass for a
        // shorter way and requeue edges.
        const float dA = roundTo2Decimals(a->FMinDist + e->FLength);
        const float dN = roundTo2Decimals(n->FMinDist + e->FLength);
        if (!a->FLabelled) {
            // Neither end has a distance yet, so the edge has nothing to pass on.
            if (!n->FLabelled)
                continue;
            a->FLabelled = true;
            a->FMinDist = n->FMinDist + e->FLength;
            a->FMinDistJoint = e;
            a->FMinDistFromVertex = n;
            addToQueue(a, e, start);
        } else if (n->FLabelled && roundTo2Decimals(a->FMinDist) > dN) {
            // The way through n is shorter: with a at 30, n at 12 and an edge of 10, a drops to
            // 22.
            a->FMinDist = dN;
            a->FMinDistJoint = e;
            a->FMinDistFromVertex = n;
            addToQueue(a, e, start);
        } else if (a != FStartVertex && n != FStartVertex &&
                   (!n->FLabelled || roundTo2Decimals(n->FMinDist) > dA)) {
            // The same edge used the other way: with a at 5, n at 20 and an edge of 10, n drops to
            // 15. The start vertex is kept out so that it never gets a link and routes end there.
            n->FLabelled = true;
            n->FMinDist = dA;
            n->FMinDistJoint = e;
            n->FMinDistFromVertex = a;
            addToQueue(n, e, start);
        }
    }
}

// True when rp2 is a vertex of the network grown from rp1. It fails for equal or non-finite
// points, and on a network that has already been grown.
bool TVertexNetwork::dpConnect(TPointF rp1, TPointF rp2) {
    if (!routeFinite(rp1) || !routeFinite(rp2) || isSamePoint(rp1, rp2))
        return false;
    return growFrom(rp1) && endAt(rp2);
}

// Grows the network and measures it from rp1, once until clearAll. The result does not depend on a
// target, so endAt can be asked for several ends afterwards.
bool TVertexNetwork::growFrom(TPointF rp1) {
    if (!routeFinite(rp1) || FStartVertex)
        return false;
    dpConnectAddJoints(rp1);
    checkJoints();
    // No vertex is added from here on: each edge learns its two at once.
    for (TJointInfo& e : FJoints)
        e.FPointVertices = {vertexAt(e.FPoints[0]->FPoint), vertexAt(e.FPoints[1]->FPoint)};
    FStartPoint = rp1;
    // Not null, because growth begins by making the vertex of rp1.
    FStartVertex = GetVertex(rp1);
    FStartVertex->FLabelled = true;
    addToQueue(FStartVertex, nullptr, rp1);
    dpProcessQueue(rp1);
    return true;
}

// Picks the target in a grown network. It must fall in the cell of an existing vertex, as no edge
// is split for it; a failed call leaves FEndVertex null.
bool TVertexNetwork::endAt(TPointF rp2) {
    FEndVertex = nullptr;
    if (!FStartVertex || !routeFinite(rp2) || isSamePoint(FStartPoint, rp2))
        return false;
    FEndVertex = GetVertex(rp2);
    return FEndVertex != nullptr;
}

// Follows the links from v back to the start, so the edge nearest v comes first and the one at the
// start last. A null vertex, the start itself or a vertex without a link gives an empty route.
std::vector<const TJointInfo*> TVertexNetwork::routeTo(const TRouteVertex* v) const {
    std::vector<const TJointInfo*> route;
    // Links only ever shorten a route, so they hold no cycle; the bound
    // guards against one all the same.
    while (v && v->FMinDistJoint && route.size() <= FJoints.size()) {
        route.push_back(v->FMinDistJoint);
        v = v->FMinDistFromVertex;
    }
    return route;
}
