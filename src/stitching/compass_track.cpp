/*
 * Answers two questions about a set of shapes: where a circle of given centre and radius meets
 * them, and which piece lies under a point. Building a track turns each shape that takes part into
 * straight segments, or into one entry for a whole circle, and then files their boxes in a grid.
 * Both questions gather candidates through segmentsNear and do the exact geometry on those. That
 * search writes to scratch members even though it is const, so queries on one track must not
 * overlap. A simpler hashed grid of points answers nearness questions about holes.
 */
#include "stitching/compass_track.h"

#include "geometry/geometry_routines.h"
#include "model/construction.h"
#include "model/intersection_upkeep.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

// ---- TPointGrid ---------------------------------------------------------------

TPointGrid::TPointGrid(float cell) : cell_(cell > 0.0f && std::isfinite(cell) ? cell : 1.0f) {}

// Rounds down, not toward zero: with 4 mm cells, -1 gives cell -1 and 1 gives cell 0. The clamp
// also keeps the number within 32 bits, which keyOf needs to pack two of them into one key without
// collisions.
std::int64_t TPointGrid::cellOf(float v) const {
    const double c = std::floor(double(v) / cell_);
    // Far-off or broken coordinates share the outermost cells: still found,
    // only slower.
    return std::int64_t(std::clamp(std::isfinite(c) ? c : 0.0, -1.0e9, 1.0e9));
}

void TPointGrid::add(TPointF p) {
    // The size before the push is the index the new point is about to get, so this must come
    // before the push below.
    cells_[keyOf(cellOf(p.x), cellOf(p.y))].push_back(int(points_.size()));
    points_.push_back(p);
}

float TPointGrid::distanceTo(int index, TPointF p) const { return distanceBetween(points_[std::size_t(index)], p); }

bool TPointGrid::anyCloserThan(TPointF p, float radius) const {
    bool found = false;
    // The visitor's return value only ends the walk over the cells; the answer leaves through
    // `found`.
    visitCells(p, radius, [&](const std::vector<int>& ids) {
        for (int i : ids)
            if (distanceBetween(points_[std::size_t(i)], p) < radius) {
                found = true;
                return true;
            }
        return false;
    });
    return found;
}

// Each point is filed in exactly one cell, so no index comes twice. The visitor never stops the
// walk, as every match is wanted.
std::vector<int> TPointGrid::indicesWithin(TPointF p, float radius) const {
    std::vector<int> result;
    visitCells(p, radius, [&](const std::vector<int>& ids) {
        for (int i : ids)
            if (distanceBetween(points_[std::size_t(i)], p) <= radius)
                result.push_back(i);
        return false;
    });
    return result;
}

TPointGrid holesOnLayer(const TShapeList& shapes, int layer) {
    // The cell side affects only the speed of later queries, not their answers: a larger radius
    // simply reads more cells.
    TPointGrid holes(4.0f);
    for (const TVek_Path& s : shapes)
        if (s.ShapeType() == shape_kind::Hole && s.LayerID() == layer)
            holes.add(s.StoredCenter());
    return holes;
}

// ---- TCompassTrack ------------------------------------------------------------

namespace {

TRectF boxOf(TPointF a, TPointF b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool finitePoint(TPointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Segment a–b against the circle, in the order the segment runs; a touching
// line gives its one point.
void segmentCircle(TPointF a, TPointF b, double cx, double cy, double r, std::vector<TPointF>& out) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double fx = double(a.x) - cx, fy = double(a.y) - cy;
    const double gx = double(b.x) - cx, gy = double(b.y) - cy;
    // Both ends well inside: the segment cannot reach the circle.
    const double inside = r * r * (1.0 - 1e-6);
    if (fx * fx + fy * fy < inside && gx * gx + gy * gy < inside)
        return;
    // Solves A t² + B t + C = 0 for the places on the line, t running from 0 at a to 1 at b. From
    // (0,0) to (10,0) with radius 4 about the origin: A = 100, B = 0, C = -16, so t is -0.4 or
    // 0.4, and only 0.4 lies on the segment, giving (4,0).
    const double A = dx * dx + dy * dy;
    // Written as a negation so that a NaN is turned away together with a segment of no length,
    // which would divide by zero below.
    if (!(A > 0.0))
        return;
    const double B = 2.0 * (fx * dx + fy * dy);
    const double C = fx * fx + fy * fy - r * r;
    const double disc = B * B - 4.0 * A * C;
    if (disc < 0.0)
        return;
    const double root = std::sqrt(disc);
    // A is positive, so t1 is never past t2; this gives the promised order along the segment.
    const double t1 = (-B - root) / (2.0 * A), t2 = (-B + root) / (2.0 * A);
    constexpr double kEnds = 1e-6;  // a crossing a hair past an end, from float inputs
    auto at = [&](double t) { return TPointF(float(a.x + t * dx), float(a.y + t * dy)); };
    if (t1 >= -kEnds && t1 <= 1.0 + kEnds)
        out.push_back(at(std::clamp(t1, 0.0, 1.0)));
    if (root > 0.0 && t2 >= -kEnds && t2 <= 1.0 + kEnds)
        out.push_back(at(std::clamp(t2, 0.0, 1.0)));
}

// Without a document there is no layer visibility to ask about, so only the kind of piece decides.
bool takesPart(const TVek_Path& piece, const TShapeList* layers) {
    if (!takesPartInIntersections(piece))
        return false;
    return layers == nullptr || layers->GetlayerVisible(piece.LayerID());
}

}  // namespace

// Pieces that are not filed still stay in pieces_, so indices remain those of the list given.
// Filing in index order also makes segment order follow piece order, which the order of the
// crossings rests on.
TCompassTrack::TCompassTrack(std::vector<TVek_Path> pieces, const TShapeList* layers) : pieces_(std::move(pieces)) {
    for (int i = 0; i < count(); ++i)
        if (takesPart(pieces_[std::size_t(i)], layers))
            fileSegments(i);
    buildGrid();
}

// Only fileSegments enters circles, so a full circle that was left out, say on a hidden layer,
// answers false here.
bool TCompassTrack::isCircle(int index) const { return circles_.count(index) != 0; }

void TCompassTrack::fileSegments(int piece) {
    const TVek_Path& shape = pieces_[std::size_t(piece)];
    TPathData data = shape.Data();
    const bool curved = std::any_of(data.points().begin(), data.points().end(),
                                    [](const TPathPoint& p) { return p.kind == TPathPointKind::CurveTo; });
    if (curved)
        data.flatten(0.3f);

    // The straight pieces as findNearestSegment walks them: a point on the
    // same 0.01 mm grid point as the last adds nothing.
    std::vector<Segment> own;
    TPointF last, figureStart;
    double area = 0.0;
    for (const TPathPoint& p : data.points()) {
        if (p.kind == TPathPointKind::MoveTo) {
            last = figureStart = p.point;
            continue;
        }
        const TPointF to = p.kind == TPathPointKind::Close ? figureStart : p.point;
        // `last` stays put when a point is skipped, so a run of tiny steps is measured from one
        // place until it amounts to a real segment.
        if (isSamePoint(last, to))
            continue;
        own.push_back({last, to, piece, p.kind == TPathPointKind::Close, false});
        // Sums twice the signed area; only its sign is used, to tell which way a circle's outline
        // runs. The corners (0,0), (1,0), (1,1) give +1, an outline running toward larger angles.
        area += double(last.x) * to.y - double(to.x) * last.y;
        last = to;
    }
    if (own.empty())
        return;

    // A whole circle (its outline comes back to where it began) is met as
    // the circle: holes then lie on it and a ring of equal chords closes.
    const bool circular = shape.ShapeType() == shape_kind::Ellipse && shape.Width() > 0.0f &&
                          std::fabs(shape.Width() - shape.Height()) <= 0.01f;
    if (circular && distanceBetween(own.front().a, own.back().b) <= 0.01f) {
        Circle c;
        const TPointF centre = shape.StoredCenter();
        c.cx = centre.x;
        c.cy = centre.y;
        c.r = shape.Width() / 2.0;
        c.startAngle = std::atan2(double(own.front().a.y) - c.cy, double(own.front().a.x) - c.cx);
        c.winding = area >= 0.0 ? 1.0 : -1.0;
        circles_[piece] = c;
        const float r = shape.Width() / 2.0f;
        // For a circle a and b are opposite corners of its box, not ends of a line: centre (5,5)
        // and width 6 give (2,2) and (8,8). The grid can then file it like any segment, while
        // queries must look at `circle` before using the ends.
        segments_.push_back({centre - TPointF(r, r), centre + TPointF(r, r), piece, false, true});
        return;
    }
    // An infinite coordinate would make the grid's extent infinite, and the loop in buildGrid that
    // coarsens the cells would never end.
    for (const Segment& s : own)
        if (finitePoint(s.a) && finitePoint(s.b))
            segments_.push_back(s);
}

void TCompassTrack::buildGrid() {
    // Stamps start at 0 and the first query raises epoch_ to 1, so no segment looks already
    // listed.
    stamps_.assign(segments_.size(), 0);
    if (segments_.empty())
        return;
    TRectF all = boxOf(segments_.front().a, segments_.front().b);
    for (const Segment& s : segments_) {
        const TRectF b = boxOf(s.a, s.b);
        all = {std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
               std::max(all.bottom, b.bottom)};
    }
    left_ = all.left;
    top_ = all.top;
    // 1 mm cells, made coarser until there are at most 16 per piece: a
    // compass box then reads a few cells of a few pieces each.
    const double limit = 16.0 * double(segments_.size()) + 64.0;
    // Ten segments over 100 by 50 mm allow 224 cells. Sides of 1, 2 and 4 mm need 5151, 1326 and
    // 338, so the side ends at 8 mm with 13 by 7 = 91 cells.
    double cell = 1.0;
    for (;;) {
        const double cols = std::floor((double(all.right) - all.left) / cell) + 1.0;
        const double rows = std::floor((double(all.bottom) - all.top) / cell) + 1.0;
        if (cols * rows <= limit) {
            cols_ = int(cols);
            rows_ = int(rows);
            break;
        }
        cell *= 2.0;
    }
    // The side is a power of two, so the float holds it exactly and matches the cells just
    // counted.
    cell_ = float(cell);
    // Two passes: count each cell's segments, then file them in place.
    const std::size_t cellCount = std::size_t(cols_) * std::size_t(rows_);
    cellStart_.assign(cellCount + 1, 0);
    constexpr int kMostCells = 64;
    // Both passes share this walk so that they choose the same cells; a difference would write
    // outside a cell's share of cellItems_. Cell -1 marks a segment whose box covers more than 64
    // cells, such as 13 by 5.
    auto fileEach = [&](auto file) {
        for (int i = 0; i < int(segments_.size()); ++i) {
            const TRectF b = boxOf(segments_[std::size_t(i)].a, segments_[std::size_t(i)].b);
            const int x0 = std::clamp(int((b.left - left_) / cell_), 0, cols_ - 1);
            const int x1 = std::clamp(int((b.right - left_) / cell_), 0, cols_ - 1);
            const int y0 = std::clamp(int((b.top - top_) / cell_), 0, rows_ - 1);
            const int y1 = std::clamp(int((b.bottom - top_) / cell_), 0, rows_ - 1);
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCells) {
                file(-1, i);
                continue;
            }
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    file(int(std::size_t(y) * std::size_t(cols_) + std::size_t(x)), i);
        }
    };
    fileEach([&](int c, int) {
        if (c >= 0)
            ++cellStart_[std::size_t(c) + 1];
    });
    // Counts were put one place late so that the running sum turns them into starts: counts 2, 0,
    // 3 are held as 0, 2, 0, 3 and become 0, 2, 2, 5.
    for (std::size_t c = 0; c < cellCount; ++c)
        cellStart_[c + 1] += cellStart_[c];
    cellItems_.resize(std::size_t(cellStart_[cellCount]));
    // The next free place in each cell, kept apart so that cellStart_ itself is not moved by the
    // filling.
    std::vector<int> filled(cellStart_.begin(), cellStart_.end() - 1);
    fileEach([&](int c, int i) {
        if (c < 0)
            big_.push_back(i);
        else
            cellItems_[std::size_t(filled[std::size_t(c)]++)] = i;
    });
}

// The list returned is the shared scratch found_, overwritten by the next call: finish with it
// before asking again.
const std::vector<int>& TCompassTrack::segmentsNear(const TRectF& box) const {
    found_.clear();
    if (segments_.empty())
        return found_;
    // When the counter wraps to 0, old stamps could match a new epoch and hide segments, so all
    // are cleared and counting resumes at 1.
    if (++epoch_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0);
        epoch_ = 1;
    }
    auto take = [&](int i) {
        if (stamps_[std::size_t(i)] == epoch_)
            return;
        // Stamped before the box test, so a segment that fails it is not tested again in its other
        // cells.
        stamps_[std::size_t(i)] = epoch_;
        const Segment& s = segments_[std::size_t(i)];
        if (boxOf(s.a, s.b).intersects(box))
            found_.push_back(i);
    };
    for (int i : big_)
        take(i);
    // Kept as doubles until the range check has passed, since a far-off box could give a cell
    // number too large for an int.
    const double fx0 = std::floor((double(box.left) - left_) / cell_), fx1 = std::floor((double(box.right) - left_) / cell_);
    const double fy0 = std::floor((double(box.top) - top_) / cell_), fy1 = std::floor((double(box.bottom) - top_) / cell_);
    if (!(fx1 >= 0 && fy1 >= 0 && fx0 < cols_ && fy0 < rows_))
        return found_;  // also refuses a box with a NaN
    const int x0 = int(std::max(fx0, 0.0)), x1 = int(std::min(fx1, double(cols_ - 1)));
    const int y0 = int(std::max(fy0, 0.0)), y1 = int(std::min(fy1, double(rows_ - 1)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const std::size_t c = std::size_t(y) * std::size_t(cols_) + std::size_t(x);
            for (int k = cellStart_[c]; k < cellStart_[c + 1]; ++k)
                take(cellItems_[std::size_t(k)]);
        }
    // Cells are read row by row and big segments first, so the list order must be restored:
    // circleCrossings relies on it for its order and pieceAt for its ties.
    std::sort(found_.begin(), found_.end());
    return found_;
}

std::vector<TCompassCrossing> TCompassTrack::circleCrossings(TPointF centre, float radius) const {
    std::vector<TCompassCrossing> result;
    circleCrossings(centre, radius, result);
    return result;
}

void TCompassTrack::circleCrossings(TPointF centre, float radius, std::vector<TCompassCrossing>& result) const {
    result.clear();
    const TRectF box(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
    std::vector<TPointF>& points = points_;
    for (int i : segmentsNear(box)) {
        const Segment& s = segments_[std::size_t(i)];
        points.clear();
        if (s.circle) {
            const Circle& c = circles_.at(s.piece);
            const double dx = c.cx - centre.x, dy = c.cy - centre.y;
            const double d = std::hypot(dx, dy);
            const double p = radius;
            // No crossing when the centres coincide, the circles lie apart, or one lies inside the
            // other.
            if (!(d > 0.0) || d > p + c.r || d < std::fabs(p - c.r))
                continue;
            // a is the distance from the compass centre to the chord the two circles share, h half
            // that chord. Radii 5 and 5 with centres 6 apart give a = 3 and h = 4; for centres
            // (0,0) and (6,0) the points are (3,4) and (3,-4).
            const double a = (p * p - c.r * c.r + d * d) / (2.0 * d);
            // Where the circles just touch, rounding can take the difference slightly below zero;
            // the max keeps the root from becoming NaN.
            const double h = std::sqrt(std::max(p * p - a * a, 0.0));
            const double mx = centre.x + a * dx / d, my = centre.y + a * dy / d;
            TPointF two[2] = {TPointF(float(mx - h * dy / d), float(my + h * dx / d)),
                              TPointF(float(mx + h * dy / d), float(my - h * dx / d))};
            // Along the circle the way its outline runs, from its first point.
            auto along = [&](TPointF x) {
                const double t = c.winding * (std::atan2(x.y - c.cy, x.x - c.cx) - c.startAngle);
                // Brings the angle into one turn from the outline's start, so that the two points
                // can be compared even when atan2 jumps from π to -π between them.
                return t - 2.0 * std::numbers::pi * std::floor(t / (2.0 * std::numbers::pi));
            };
            if (along(two[1]) < along(two[0]))
                std::swap(two[0], two[1]);
            points.push_back(two[0]);
            if (h > 0.0)
                points.push_back(two[1]);
        } else {
            segmentCircle(s.a, s.b, centre.x, centre.y, radius, points);
        }
        for (TPointF x : points) {
            // The end of one straight piece is the start of the next: one crossing there.
            if (!result.empty() && result.back().piece == s.piece && distanceBetween(result.back().point, x) < 1e-5f)
                continue;
            result.push_back({x, s.piece});
        }
    }
}

std::optional<TCompassTrack::TPieceAt> TCompassTrack::pieceAt(TPointF pt) const {
    constexpr float kReach = 0.01f;
    const TRectF box(pt.x - kReach, pt.y - kReach, pt.x + kReach, pt.y + kReach);
    float best = std::numeric_limits<float>::infinity();
    std::optional<TPieceAt> result;
    for (int i : segmentsNear(box)) {
        const Segment& s = segments_[std::size_t(i)];
        if (s.closing)
            continue;
        if (s.circle) {
            const Circle& c = circles_.at(s.piece);
            const double dx = double(pt.x) - c.cx, dy = double(pt.y) - c.cy;
            const double d = std::hypot(dx, dy);
            const float distance = float(std::fabs(d - c.r));
            // The centre itself has no direction and would divide by zero. The strict comparison
            // with `best` keeps the earlier piece on a tie.
            if (d > 0.0 && distance <= kReach && distance < best) {
                best = distance;
                // The radius turned a quarter turn, the way the outline runs: at the circle's
                // point of largest x, winding +1 gives (0,1).
                result = TPieceAt{TPointF(float(-c.winding * dy / d), float(c.winding * dx / d)), s.piece};
            }
            continue;
        }
        const std::optional<float> distance = distanceOnPiece(s.a, s.b, pt);
        if (distance && *distance < best) {
            best = *distance;
            // On a curve this is the direction of the flattened chord, not the exact tangent.
            result = TPieceAt{unitVector(s.a, s.b), s.piece};
        }
    }
    return result;
}
