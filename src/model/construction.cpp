/*
 * Computes circle centres, tangent points, crossings, directions and distances from plain points,
 * and follows touching shapes round a closed outline. The functions share no state; what passes
 * between them is arguments and results. A construction without an answer returns an empty
 * optional or an empty list, so callers test the result first. The larger searches rest on the
 * small measures: findNearestSegment judges each piece with distanceOnPiece, and collectClosedLoop
 * asks chainEndsAt what meets at a point, which in turn uses distanceIfWithin.
 */
#include "model/construction.h"

#include "geometry/geometry_routines.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numbers>

namespace {

// A quarter turn that takes +x to +y: (1, 0) becomes (0, 1). The length is kept, so a unit vector
// stays one.
TPointF turned90(TPointF unit) { return {-unit.y, unit.x}; }

}  // namespace

std::optional<std::pair<TPointF, TPointF>> calcCircleCentersThrough2Points(TPointF p1, TPointF p2, float radius) {
    const TPointF m((p1.x + p2.x) / 2.0f, (p1.y + p2.y) / 2.0f);
    // Half the chord, the radius and the distance h from chord to centre form a right triangle.
    // For (0, 0), (6, 0) and radius 5: a = 3, h2 = 25 - 9 = 16, h = 4, and the centres are (3, 4)
    // and (3, -4).
    const double a = distanceBetween(p1, m);
    const float h2 = float(double(radius) * radius - a * a);
    double h;
    if (h2 > 0)
        h = std::sqrt(double(h2));
    else if (h2 == 0)
        h = 0.0009;  // one diameter apart: keep the two centres apart
    else
        return std::nullopt;
    const TPointF n = turned90(unitVector(p1, p2));
    return std::pair{TPointF(float(m.x + n.x * h), float(m.y + n.y * h)),
                     TPointF(float(m.x - n.x * h), float(m.y - n.y * h))};
}

std::optional<TCircleThrough3> calcCenterFrom3Points(TPointF p1, TPointF& p2, TPointF& p3) {
    const float d12 = distanceBetween(p1, p2), d23 = distanceBetween(p2, p3), d13 = distanceBetween(p1, p3);
    // After the exchange p3 is the point both bisected chords share. The exchange stays in the
    // caller's variables even when no centre is found.
    if (d13 > d12 || d23 > d12)
        std::swap(p2, p3);
    const TPointF m1((p1.x + p3.x) / 2.0f, (p1.y + p3.y) / 2.0f);
    const TPointF m2((p2.x + p3.x) / 2.0f, (p2.y + p3.y) / 2.0f);
    // The centre is where the perpendicular bisectors of p1–p3 and p2–p3 cross, each drawn 10000
    // mm to both sides of its midpoint. For (0, 0), (0, 3), (4, 0) the last two are exchanged
    // first, and the bisectors meet at (2, 1.5).
    const TPointF w1 = turned90(unitVector(p1, p3)) * 10000.0f;
    const TPointF w2 = turned90(unitVector(p2, p3)) * 10000.0f;
    const auto centre = calcLineIntersection(m1 + w1, m1 - w1, m2 + w2, m2 - w2);
    if (!centre)
        return std::nullopt;
    return TCircleThrough3{*centre, calcTurnDirection(p1, p3, *centre)};
}

std::optional<std::pair<TPointF, TPointF>> calcTangentPointsToCircle(const TVek_Path& circle, TPointF pt) {
    const double r = circle.Width() / 2.0f;
    const TPointF C = circle.Center();
    const double d = std::hypot(double(pt.x) - C.x, double(pt.y) - C.y);
    if (!(d > 0.0))
        return std::nullopt;
    // The arc cosine gives 0 to 180 degrees and so loses whether pt lies above or below the
    // centre; s puts that back further down.
    const double phi = std::acos(std::clamp((double(pt.x) - C.x) / d, -1.0, 1.0));
    // Tested in single precision, so a point inside the circle by less than a float can show still
    // counts as on it. The clamp below then keeps acos from returning NaN for a ratio slightly
    // over 1.
    const float q = float(r / d);
    if (!(q >= -1.0f && q <= 1.0f))
        return std::nullopt;
    // The ratio unrounded: rounded to two decimals, a point just outside a
    // large circle would touch it at the same point twice.
    const double alpha = std::acos(std::clamp(r / d, -1.0, 1.0));
    const double a1 = phi + alpha, a2 = phi - alpha;
    if (std::isnan(a1) || std::isnan(a2))
        return std::nullopt;
    // Mirrors the result for a point below the centre. At equal height it merely exchanges the two
    // points: radius 3 about (0, 0) seen from (5, 0) gives (1.8, -2.4), then (1.8, 2.4).
    const double s = pt.y > C.y ? 1.0 : -1.0;
    return std::pair{TPointF(float(C.x + r * std::cos(a1)), float(C.y + s * r * std::sin(a1))),
                     TPointF(float(C.x + r * std::cos(a2)), float(C.y + s * r * std::sin(a2)))};
}

// Mind the parameter order: the two directions stand side by side between the points. The reach
// grows tenfold up to twice, and the first one that yields a crossing is used.
std::optional<TPointF> intersectLines(TPointF point1, TPointF dir1, TPointF dir2, TPointF point2) {
    for (float L : {1000.0f, 10000.0f, 100000.0f}) {
        const auto pt = calcLineIntersection(point1 + dir1 * L, point1 - dir1 * L, point2 + dir2 * L, point2 - dir2 * L);
        if (pt)
            return pt;
    }
    return std::nullopt;
}

std::optional<float> distanceOnPiece(TPointF a, TPointF b, TPointF pt, double tolerance) {
    const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
    const double px = double(pt.x) - a.x, py = double(pt.y) - a.y;
    const double len2 = ex * ex + ey * ey;
    if (!(len2 > 0.0))
        return std::nullopt;
    // The dot product places the foot of pt along the piece: 0 is at a, len2 at b. For a = (0, 0),
    // b = (10, 0), the point (4, 0.005) gives 40 of 100 and distance 0.05 / 10 = 0.005, which is
    // accepted; (11, 0) gives 110 and is refused.
    const double dot = px * ex + py * ey;
    if (dot < 0.0 || dot > len2)
        return std::nullopt;
    const double distance = std::fabs(py * ex - px * ey) / std::sqrt(len2);
    if (!(distance <= tolerance))
        return std::nullopt;
    return float(distance);
}

std::optional<TNearestSegment> findNearestSegment(std::span<const TVek_Path* const> shapes, TPointF pt) {
    float best = std::numeric_limits<float>::infinity();
    std::optional<TNearestSegment> result;
    for (size_t i = 0; i < shapes.size(); ++i) {
        TPointF last;
        for (const TPathPoint& p : shapes[i]->Data().points()) {
            if (p.kind == TPathPointKind::MoveTo) {
                last = p.point;
            } else if (p.kind == TPathPointKind::LineTo) {
                // The start point is not moved on here, so a run of tiny steps is measured as one
                // piece once it has grown long enough.
                if (isSamePoint(last, p.point))
                    continue;
                const std::optional<float> distance = distanceOnPiece(last, p.point, pt);
                if (distance && *distance < best) {
                    best = *distance;
                    result = TNearestSegment{unitVector(last, p.point), int(i)};
                }
                last = p.point;
            }
        }
    }
    return result;
}

TDirectionAndAngle getDirectionAndAngle(TPointF from, TPointF to) {
    const TPointF d = to - from;
    // Vertical directions are answered exactly, without rounding from cos and sin. Two equal
    // points also end here and count as pointing along +y.
    if (d.x == 0.0f)
        return d.y >= 0 ? TDirectionAndAngle{{0, 1}, 0.0f} : TDirectionAndAngle{{0, -1}, 180.0f};
    // Measured from +y, so +x gives -90 and -x gives 90. The result is not normalised: (-1, -1)
    // gives -225, not 135.
    const double b = std::atan2(double(d.y), double(d.x));
    return {TPointF(float(std::cos(b)), float(std::sin(b))), float((b - std::numbers::pi / 2) * 180.0 / std::numbers::pi)};
}

float distanceIfWithin(TPointF a, TPointF b, float limit) {
    const float d = float(std::hypot(double(a.x) - b.x, double(a.y) - b.y));
    // A distance equal to the limit is still within it. Callers test for >= 0, since 0 is a valid
    // distance.
    return d > limit ? -1.0f : d;
}

TPointF mirrorPoint(TPointF p, TPointF c) { return c - (p - c); }

bool areLinesParallel(const TVek_Path& line1, const TVek_Path& line2) {
    if (line1.ShapeType() != shape_kind::Line || line2.ShapeType() != shape_kind::Line)
        return false;
    const TPointF d1 = unitVector(line1.StartPt(), line1.EndPt());
    const TPointF d2 = unitVector(line2.StartPt(), line2.EndPt());
    // The negated direction covers lines drawn the opposite way round. Position plays no part, so
    // two lines on top of each other are parallel too.
    return isSamePoint(d1, d2) || isSamePoint(d1, -d2);
}

bool isCornerPair(const TVek_Path& a, const TVek_Path& b) {
    if (a.isIdentical(b))
        return false;
    const bool shareEnd = isSamePoint(a.StartPt(), b.StartPt()) || isSamePoint(a.StartPt(), b.EndPt()) ||
                          isSamePoint(a.EndPt(), b.StartPt()) || isSamePoint(a.EndPt(), b.EndPt());
    if (!shareEnd)
        return false;
    // The directions run from start to end and the kind of shape is not tested, so a curve passed
    // in would be judged by its chord.
    const TPointF d1 = unitVector(a.StartPt(), a.EndPt());
    const TPointF d2 = unitVector(b.StartPt(), b.EndPt());
    return !isSamePoint(d1, d2) && !isSamePoint(d1, -d2);
}

namespace {

bool isChainKind(const TVek_Path& shape) {
    const QString& t = shape.ShapeType();
    return t == shape_kind::Line || t == shape_kind::Bezier || t == shape_kind::Arc;
}

// The chain shapes with an end within 0.1 mm of p, in document order, a
// shape once for each of its ends there. The document's box grid finds the
// candidates, so a long chain costs what its neighbourhoods cost.
std::vector<int> chainEndsAt(const TShapeList& shapes, TPointF p) {
    constexpr float kReach = 0.1f;
    std::vector<int> result;
    // The search box is slightly wider than the reach so that rounding cannot drop a candidate at
    // its edge; the exact distance is tested below.
    for (int i : shapes.indicesNear(TRectF(p, p), kReach * 1.01f)) {
        const TVek_Path& shape = shapes.at(i);
        if (!isChainKind(shape))
            continue;
        if (distanceIfWithin(shape.StartPt(), p, kReach) >= 0)
            result.push_back(i);
        // Not an else: a curve that closes on itself has both ends at p and must count twice.
        if (distanceIfWithin(shape.EndPt(), p, kReach) >= 0)
            result.push_back(i);
    }
    return result;
}

}  // namespace

std::vector<int> collectClosedLoop(const TShapeList& shapes, int index) {
    if (index < 0 || index >= shapes.count())
        return {};
    const TVek_Path& first = shapes.at(index);
    if (!isChainKind(first) && first.ShapeType() != shape_kind::Ellipse)
        return {};
    std::vector<int> result{index};
    std::vector<char> taken(std::size_t(shapes.count()), 0);
    taken[std::size_t(index)] = 1;
    std::deque<TPointF> ends{first.StartPt(), first.EndPt()};
    while (!ends.empty()) {
        const TPointF p = ends.front();
        ends.pop_front();
        const std::vector<int> meeting = chainEndsAt(shapes, p);
        // One end here means the chain is open, three or more mean a branch; either discards what
        // was gathered so far.
        if (meeting.size() != 2)
            return {};
        for (int i : meeting) {
            // The shape the walk came from is already marked. As a shape is taken once and adds at
            // most two ends, the queue runs empty.
            if (taken[std::size_t(i)])
                continue;
            taken[std::size_t(i)] = 1;
            const TVek_Path& shape = shapes.at(i);
            // This comparison is finer than the 0.1 mm reach, so an end that meets p with a small
            // gap is queued too and must pass the same count at its own position.
            if (!isSamePoint(shape.StartPt(), p))
                ends.push_back(shape.StartPt());
            if (!isSamePoint(shape.EndPt(), p))
                ends.push_back(shape.EndPt());
            result.push_back(i);
        }
    }
    return result;
}
