/*
 * Works out where the holes of a pricking-iron press fall and answers distance queries around
 * them, without changing any shape it is given. nextHoleCount gives the reach that pressLine turns
 * into a row of positions, and bladeWindow gives the indices into that row that get a hole.
 * THoleGrid files hole centres with their document indices, so its answers hold only while those
 * indices do.
 */
#include "stitching/press.h"

#include "geometry/geometry_routines.h"
#include "model/construction.h"
#include "model/draw_pallet.h"
#include "model/intersection_upkeep.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>

// Named, not anonymous: the folder is compiled in batches.
namespace press_detail {

bool pressFinite(TPointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double pressDistance(TPointF a, TPointF b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// Projects p onto the line through a and b and clamps to the segment: p (5,3) against (0,0)-(4,0)
// gives t = 1.25, clamped to 1, so the distance is measured to b, about 3.16. A zero-length
// segment gives the distance to a.
double pressSegmentDistance(TPointF p, TPointF a, TPointF b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(double(p.x) - (a.x + t * dx), double(p.y) - (a.y + t * dy));
}

}  // namespace press_detail

using namespace press_detail;

// With four blades the first press covers positions 0 to 3 and a later one 1 to 4, since position
// 0 is then the hole already there. When nextHoleCount was reduced to 3, pressLine ends at
// position 3, so the window must also be bounded by the row's own length.
TBladeWindow bladeWindow(int blades, int stitchingCount, bool preview, bool skipFirst) {
    // The preview shows the press the next click makes: the sequence has one
    // click fewer then.
    const bool firstPress = preview ? stitchingCount <= 1 : stitchingCount <= 2;
    TBladeWindow w;
    if (blades == 1)
        w = firstPress ? TBladeWindow{0, preview ? 0 : 1} : TBladeWindow{1, 1};
    else
        w = firstPress ? TBladeWindow{0, blades - 1} : TBladeWindow{1, blades};
    // A one-blade preview of the first press becomes 1 to 0 here, an empty window, so callers must
    // accept first > last.
    if (skipFirst)
        ++w.first;
    return w;
}

int nextHoleCount(int blades, int stitchingCount, bool reduceOneBlade) {
    // One blade keeps its full reach of one pitch; subtracting would leave only the last hole's
    // own position.
    if (blades < 2)
        return blades;
    if (stitchingCount == 1 || reduceOneBlade)
        return blades - 1;
    return blades;
}

QList<TPointF> nextPressCandidates(const TShapeList& shapes, TPointF lastHole, float radius) {
    QList<TPointF> points;
    if (!(radius > 0.0f) || !pressFinite(lastHole))
        return points;
    // The circle is a temporary shape and the crossings go into a local list, so the document's
    // own intersections stay untouched.
    TVek_Path circle(0, 0, 1.0f, TStrokeDash::Solid, -1);
    circle.drawEllipsePath(lastHole, 2.0f * radius, 2.0f * radius);
    TIntersections crossings;
    addIntersectionsOfPath(shapes, crossings, TKeyedShape{circle, 0});
    for (const TIntersection& x : crossings)
        points.append(x.Point);
    return points;
}

bool isOnIntersection(const QList<TPointF>& points, TPointF pt) {
    return std::any_of(points.begin(), points.end(), [&](TPointF p) { return isSamePoint(p, pt); });
}

std::optional<TPressLine> pressLine(TPointF lastHole, TPointF toward, int nextHoleCount, float pitch) {
    if (!pressFinite(lastHole) || !pressFinite(toward) || !std::isfinite(pitch) || isSamePoint(lastHole, toward))
        return std::nullopt;
    const TDirectionAndAngle d = getDirectionAndAngle(lastHole, toward);
    TPressLine line{d.direction, d.angle, {}};
    TPointF pos = lastHole;
    // The bound is inclusive: a count of 3 at pitch 4 gives four positions, at 0, 4, 8 and 12 mm.
    for (int i = 0; i <= nextHoleCount; ++i) {
        line.positions.push_back(pos);
        pos += d.direction * pitch;
    }
    return line;
}

TVek_Path makeStitchHole(TPointF center, const TPrickingIronRef& iron, bool inverted, float angle,
                         TAlphaColor colour) {
    TVek_Path hole(TPalletList::kStitchingHole, colour, 1.0f, TStrokeDash::Dot, -1);
    hole.createStichPath(center, inverted, iron, angle, 0.0f);
    return hole;
}

namespace press_detail {
// The cell size affects only speed, because findNear visits every cell its radius touches.
constexpr float kHoleCell = 8.0f;  // mm; a press looks within half a pitch
constexpr int kHoleCellLimit = 1 << 24;
}  // namespace press_detail

int THoleGrid::cellOf(float v) {
    // Floor, not truncation, puts -0.5 in cell -1 instead of sharing cell 0 with 0.5. The clamp
    // keeps the cast within int; NaN would pass through it, so callers check for finite points
    // first.
    return int(std::clamp(std::floor(double(v) / kHoleCell), double(-kHoleCellLimit), double(kHoleCellLimit)));
}

THoleGrid::THoleGrid(const TShapeList& shapes, int layer) {
    for (int i = 0; i < shapes.count(); ++i) {
        const TVek_Path& s = shapes.at(i);
        if (s.ShapeType() == shape_kind::Hole && s.LayerID() == layer)
            add(s.Center(), i);
    }
}

void THoleGrid::add(TPointF centre, int index) {
    if (!pressFinite(centre))
        return;
    cells_[{cellOf(centre.x), cellOf(centre.y)}].push_back({centre, index});
    ++count_;
}

std::optional<int> THoleGrid::findNear(TPointF pt, float radius) const {
    if (!pressFinite(pt) || !(radius > 0.0f))
        return std::nullopt;
    std::optional<int> best;
    const auto look = [&](const std::vector<TEntry>& entries) {
        // Cells come in no useful order, so the lowest index is kept explicitly.
        for (const TEntry& e : entries)
            if ((!best || e.index < *best) && pressDistance(e.centre, pt) < radius)
                best = e.index;
    };
    const int x0 = cellOf(pt.x - radius), x1 = cellOf(pt.x + radius);
    const int y0 = cellOf(pt.y - radius), y1 = cellOf(pt.y + radius);
    // When the square spans more cells than are occupied, walking the occupied ones is cheaper.
    // The product is taken in double because a huge radius would overflow int.
    if ((double(x1) - x0 + 1) * (double(y1) - y0 + 1) > double(cells_.size())) {
        for (const auto& cell : cells_)
            look(cell.second);
        return best;
    }
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            if (const auto it = cells_.find({x, y}); it != cells_.end())
                look(it->second);
    return best;
}

std::optional<int> findStitchingHoleNear(const THoleGrid& holes, TPointF pt, float radius) {
    return holes.findNear(pt, radius);
}

std::vector<int> stitchHoleOnPaths(std::span<const TVek_Path* const> shapes, TPointF c, float tolerance) {
    std::vector<int> holding;
    if (!pressFinite(c))
        return holding;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const TVek_Path& s = *shapes[i];
        const QString& kind = s.ShapeType();
        // An end match counts whatever the tolerance; the continue keeps the shape from being
        // listed twice.
        if ((kind == shape_kind::Bezier || kind == shape_kind::Line || kind == shape_kind::Arc) &&
            (isSamePoint(c, s.StartPt()) || isSamePoint(c, s.EndPt()))) {
            holding.push_back(int(i));
            continue;
        }
        for (const TRectF& piece : s.getIntervals(false)) {
            const TPointF a = piece.topLeft(), b = piece.bottomRight();
            if (a != b && pressSegmentDistance(c, a, b) <= tolerance) {
                holding.push_back(int(i));
                break;
            }
        }
    }
    return holding;
}

std::optional<TPointF> findNearestEndpoint(std::span<const TVek_Path* const> shapes, TPointF pt) {
    std::optional<TPointF> best;
    double bestDistance = INFINITY;
    for (const TVek_Path* s : shapes) {
        const TPointF st = s->StartPt(), ed = s->EndPt();
        if (!pressFinite(st) || !pressFinite(ed))
            continue;
        const TRectF box = s->getBoundary();
        // Equal ends alone do not exclude a shape: a closed outline has them too, but its box has
        // some extent.
        if (st == ed && box.right - box.left <= 0.0f && box.bottom - box.top <= 0.0f)
            continue;
        const double ds = pressDistance(st, pt), de = pressDistance(ed, pt);
        const TPointF nearer = ds < de ? st : ed;
        const double d = std::min(ds, de);
        // Strictly less keeps the first shape on a tie, and a pt that is not finite never passes,
        // so the result stays empty.
        if (d < bestDistance) {
            bestDistance = d;
            best = nearer;
        }
    }
    return best;
}

std::optional<TPointF> findNearestIntersection(const TIntersections& intersections, TPointF pt) {
    std::optional<TPointF> best;
    double bestDistance = INFINITY;
    for (const TIntersection& x : intersections) {
        const double d = pressDistance(x.Point, pt);
        if (d < bestDistance) {
            bestDistance = d;
            best = x.Point;
        }
    }
    return best;
}
