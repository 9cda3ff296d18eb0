#include "model/intersection_upkeep.h"

#include "model/geometry_routines.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <cmath>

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

void addIntersectionsOfPath(const TShapeList& shapes, TIntersections& intersections, const TKeyedShape& path) {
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
        intersections.addAll(calcPathIntersections(path, TKeyedShape{other, shapes.keyAt(i)}));
    }
}

void addIntersectionsOfIndex(const TShapeList& shapes, TIntersections& intersections, int index) {
    addIntersectionsOfPath(shapes, intersections, TKeyedShape{shapes.at(index), shapes.keyAt(index)});
}

void addIntersectionsInDocumentOrder(const TShapeList& shapes, TIntersections& intersections) {
    for (int i = 0; i < shapes.count(); ++i) {
        const TVek_Path& shape = shapes.at(i);
        if (!takesPartInIntersections(shape))
            continue;
        const TKeyedShape path{shape, shapes.keyAt(i)};
        // Only the shapes before it were in the document when it came.
        for (int j : shapes.indicesNear(TShapeList::searchBoxOf(shape), kNeighbourMargin)) {
            if (j >= i)
                break;
            const TVek_Path& other = shapes.at(j);
            if (shapes.keyAt(j) == path.key || &other == &shape)
                continue;
            if (!shapes.GetlayerVisible(other.LayerID()) || !mayMeet(shapes, shape, other) ||
                !takesPartInIntersections(other))
                continue;
            // Each pair is met once, so the list cannot hold it yet.
            intersections.addAll(calcPathIntersections(path, TKeyedShape{other, shapes.keyAt(j)}), true);
        }
    }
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
            intersections.addAll(
                findPathIntersections(TKeyedShape{a, shapes.keyAt(i)}, TKeyedShape{b, shapes.keyAt(j)}, &shapes, false),
                true);
        }
    }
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
