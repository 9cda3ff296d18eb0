/*
 * Finds the two points between which a trim removes part of a shape. For curves, getCurveTrimRange
 * runs findTrimBoundary once each way from a picked outline point and compares lengths along the
 * path; for lines, getLineTrimRange compares straight distances from the click. Both only read the
 * intersections and fall back to the shape's own ends where no crossing qualifies.
 */
#include "tools/trim_ranges.h"

#include "geometry/geometry_routines.h"
#include "model/intersection_upkeep.h"
#include "model/vek_path.h"

#include <cmath>
#include <vector>

TPointF findTrimBoundary(const TIntersections& intersections, const TVek_Path& shape, std::uint64_t key,
                         int pointIndex, int direction) {
    const std::vector<TIntersection> crossings = getIntersectionsOfPath(intersections, key);
    const auto& points = shape.Data().points();
    std::optional<TPointF> winner;
    if (pointIndex >= 0 && pointIndex < points.size()) {
        // The picked point and each crossing are turned into path positions with the same 0.1
        // tolerance; a crossing that is not on the outline is passed over.
        if (const std::optional<int> i0 = shape.isOnPath(points[pointIndex].point, 0.1f)) {
            float best = 0.0f;
            for (const TIntersection& x : crossings) {
                const std::optional<int> i1 = shape.isOnPath(x.Point, 0.1f);
                if (!i1)
                    continue;
                const float length = shape.calcLengthBetween(*i0, *i1, direction);
                // A NaN taken as the first best would stick, since no later length compares less
                // than NaN.
                if (std::isnan(length))
                    continue;
                if (!winner || length < best) {
                    winner = x.Point;
                    best = length;
                }
            }
        }
    }
    if (winner)
        return *winner;
    return direction <= 0 ? shape.StartPt() : shape.EndPt();
}

std::optional<std::pair<TPointF, TPointF>> getCurveTrimRange(const TIntersections& intersections,
                                                             const TVek_Path& shape, std::uint64_t key,
                                                             const TClickedPiece& clicked) {
    const QString& type = shape.ShapeType();
    if (type != shape_kind::Ellipse && type != shape_kind::Bezier && type != shape_kind::Arc)
        return std::nullopt;
    const int index = clicked.key == key ? clicked.pathIndex : 0;
    return std::make_pair(findTrimBoundary(intersections, shape, key, index, -1),
                          findTrimBoundary(intersections, shape, key, index, 1));
}

std::pair<TPointF, TPointF> getLineTrimRange(const TIntersections& intersections, const TVek_Path& line,
                                             std::uint64_t key, TPointF pt) {
    // Seeding each side with the line's end keeps both lists non-empty, which side.front() below
    // relies on.
    std::vector<TPointF> startSide{line.StartPt()}, endSide{line.EndPt()};
    const float clickFromStart = distanceBetween(pt, line.StartPt());
    auto addTo = [](std::vector<TPointF>& side, TPointF p) {
        for (TPointF q : side)
            if (q == p)
                return;
        side.push_back(p);
    };
    for (int i = 0; i < intersections.count(); ++i) {
        const TIntersection& x = intersections.at(i);
        if (!x.refersTo(key))
            continue;
        // On a line from 0 to 10 clicked at 6, crossings at 2 and 8 go to the start and end side,
        // and the range becomes 2 to 8.
        addTo(distanceBetween(x.Point, line.StartPt()) < clickFromStart ? startSide : endSide, x.Point);
    }
    auto nearest = [pt](const std::vector<TPointF>& side) {
        TPointF best = side.front();
        float bestDistance = distanceBetween(best, pt);
        for (TPointF p : side)
            if (const float d = distanceBetween(p, pt); d < bestDistance) {
                best = p;
                bestDistance = d;
            }
        return best;
    };
    return {nearest(startSide), nearest(endSide)};
}
