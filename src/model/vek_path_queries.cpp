// Measuring and testing a shape, and the few operations that rewrite its
// geometry in place (reversal, arc splitting, arc to Bézier).
#include "model/vek_path.h"

#include "geometry/curve_bounds.h"
#include "geometry/geometry_routines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// What calcLengthBetween answers for a walk that cannot be made. NaN is unequal even to itself, so
// callers have to test for it with std::isnan, not with ==.
constexpr float kQuietNaN = std::numeric_limits<float>::quiet_NaN();

// The bound is absolute: around 1.0 neighbouring floats lie about 1e-7 apart, so for float values
// of that size or larger only equal ones pass.
bool isZero(double x) { return std::abs(x) <= 1e-12; }

// The straight pieces of an outline: a move sets the current point, a line
// adds a piece; close and curve points add nothing.
template <typename Add>
void walkPieces(const TPathData& path, Add&& add) {
    TPointF current;
    for (const TPathPoint& p : path.points()) {
        if (p.kind == TPathPointKind::MoveTo) {
            current = p.point;
        } else if (p.kind == TPathPointKind::LineTo) {
            add(current, p.point);
            current = p.point;
        }
    }
}

// flatten works in place, hence the copy: FData keeps its curves. getIntervals and
// calcLengthFromAnIndex both come here, so they measure the same straight pieces.
TPathData flattenedCopy(const TPathData& path) {
    TPathData copy = path;
    copy.flatten(0.25f);
    return copy;
}

// A piece is kept as a TRectF with its start in topLeft and its end in bottomRight. The corners
// are not sorted, so left may exceed right; the diagonal is the length.
float pieceLength(const TRectF& r) { return distanceBetween(r.topLeft(), r.bottomRight()); }

// Borders count as inside. A rectangle with left > right or top > bottom holds no point, which is
// why inRange and isInRect go through normalised first.
bool insideClosed(TPointF p, const TRectF& r) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

TRectF normalised(TPointF a, TPointF b) {
    return TRectF(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// Needs at least one point, because the box grows from the first; growing it from zero would pull
// it to the origin. Callers test for an empty list before.
TRectF boxOf(const TPointFArray& pts) {
    TRectF box(pts.front(), pts.front());
    for (const TPointF& p : pts) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

// The mean of the points, repetitions included.
TPointF meanOf(const TPointFArray& pts) {
    double sx = 0.0, sy = 0.0;
    for (const TPointF& p : pts) {
        sx += p.x;
        sy += p.y;
    }
    return TPointF(static_cast<float>(sx / pts.size()), static_cast<float>(sy / pts.size()));
}

}  // namespace

// ---- Pieces and lengths -------------------------------------------------------

std::vector<TRectF> TVek_Path::getIntervals(bool DoReverse) const {
    std::vector<TRectF> pieces;
    walkPieces(flattenedCopy(FData), [&](TPointF a, TPointF b) { pieces.emplace_back(a, b); });
    if (DoReverse) {
        // Both the order and each piece are turned round: A-B, B-C becomes C-B, B-A, so connected
        // pieces still join end to start.
        std::reverse(pieces.begin(), pieces.end());
        for (TRectF& r : pieces)
            r = TRectF(r.bottomRight(), r.topLeft());
    }
    return pieces;
}

// Walks FData as it stands, without flattening. Curves give no pieces here, so on a curved outline
// an index from isOnPath need not fit this list.
std::vector<TPathInterval> TVek_Path::getIntervalsFast(bool DoReverse) const {
    std::vector<TPathInterval> pieces;
    pieces.reserve(static_cast<size_t>(FData.count()));
    walkPieces(FData, [&](TPointF a, TPointF b) { pieces.push_back({a, b}); });
    if (DoReverse) {
        std::reverse(pieces.begin(), pieces.end());
        for (TPathInterval& i : pieces)
            std::swap(i.St, i.Ed);
    }
    return pieces;
}

float TVek_Path::calcTotalLength() const {
    double sum = 0.0;
    for (const TRectF& r : getIntervals(false))
        sum += pieceLength(r);
    return static_cast<float>(sum);
}

// Indices count the pieces of getIntervals(false), and both end pieces are included: with lengths
// 1, 2, 3 and 4, going forwards from index 1 to 2 gives 2 + 3 = 5.
float TVek_Path::calcLengthBetween(int fromIndex, int toIndex, int direction) const {
    if (direction == 0 && fromIndex != toIndex)
        return kQuietNaN;  // a walk that never moves never arrives
    // Going backwards from 1 to 3, or forwards from 3 to 1, has to run over the end of the list
    // and on from its other side, which is allowed for an ellipse alone.
    const bool passesEnd = (fromIndex < toIndex && direction < 0) || (fromIndex > toIndex && direction > 0);
    if (passesEnd && !isKind(shape_kind::Ellipse))
        return kQuietNaN;

    const std::vector<TRectF> pieces = getIntervals(false);
    const int n = static_cast<int>(pieces.size());
    const int step = direction > 0 ? 1 : (direction < 0 ? -1 : 0);
    float sum = 0.0f;
    // From fromIndex to the end of the list, then once more from the other end.
    int i = fromIndex;
    // On an ellipse of four pieces, from 3 forwards to 1: the first round adds piece 3 and leaves
    // at i = 4, the second starts at 0, adds pieces 0 and 1 and returns.
    for (int round = 0; round < 2; ++round) {
        while (i >= 0 && i < n) {
            sum += pieceLength(pieces[i]);
            if (i == toIndex)
                return sum;
            // Reached only with direction 0 and equal indices outside the list: the second round
            // then starts at piece 0, and without this return i would never move and the loop
            // never end.
            if (step == 0)
                return sum;
            i += step;
        }
        i = step < 0 ? n - 1 : 0;
    }
    return sum;
}

// Measures from the point to the end of the outline, or back to its start when direction is zero
// or negative. With three pieces of 10 and the point 4 into the middle one, forwards gives 6 + 10
// = 16 and backwards 4 + 10 = 14. A point off the path gives 0.
float TVek_Path::calcLengthFromAPoint(TPointF fromPt, int direction) const {
    const std::optional<int> at = isOnPath(fromPt, 0.1f);
    if (!at)
        return 0.0f;
    const std::vector<TRectF> pieces = getIntervals(false);
    const int n = static_cast<int>(pieces.size());
    const int idx = *at;
    const TRectF& own = pieces[idx];
    float sum = distanceBetween(fromPt, direction > 0 ? own.bottomRight() : own.topLeft());
    const int step = direction > 0 ? 1 : -1;
    for (int i = idx + step; i >= 0 && i < n; i += step)
        sum += pieceLength(pieces[i]);
    return sum;
}

// Here fromIndex counts the points of the flattened outline, not pieces as in calcLengthBetween.
// An index outside the points gives 0.
float TVek_Path::calcLengthFromAnIndex(int fromIndex, int direction) const {
    const TPathData flat = flattenedCopy(FData);
    const int n = static_cast<int>(flat.count());
    const int step = direction > 0 ? 1 : (direction < 0 ? -1 : 0);
    if (step == 0)
        return 0.0f;
    float sum = 0.0f;
    for (int i = fromIndex; i >= 0 && i < n && i + step >= 0 && i + step < n; i += step)
        sum += distanceBetween(flat[i].point, flat[i + step].point);
    return sum;
}

// ---- Key points -----------------------------------------------------------------

void TVek_Path::fillBezierQuarterCache() const {
    // The quarter points are spaced by arc length, not by t, which runs unevenly along most
    // curves. Start and end come first, then the inner points, and getControlPoints hands them on
    // in this order.
    const TCubicBezierSegment seg{FStartPt, FBezierCp1, FBezierCp2, FEndPt};
    const double L = seg.TotalArcLength();
    FControlPointsCache = std::make_shared<const std::array<TPointF, 5>>(std::array<TPointF, 5>{
        FStartPt, FEndPt, seg.PointAtArcLength(L * 0.25).point, seg.PointAtArcLength(L * 0.5).point,
        seg.PointAtArcLength(L * 0.75).point});
}

// With forceEachPathPoints the list comes from the outline and the shape's kind plays no part;
// otherwise the kind decides. Number and order of the points differ between kinds, so a position
// in the list means nothing without knowing the kind.
TPointFArray TVek_Path::getControlPoints(bool IncludeCenterForArc, bool forceEachPathPoints,
                                         bool DoBezierQuaters) const {
    TPointFArray result;
    if (forceEachPathPoints) {
        // The start of every drawn figure, every line point and every curve
        // point (one step late); a move followed by another move is skipped.
        bool pending = true;
        TPointF last;
        for (const TPathPoint& p : FData.points()) {
            switch (p.kind) {
            case TPathPointKind::MoveTo:
                // A figure that ended on a curve still owes its last point when the next one
                // begins; after a line the point goes in a second time.
                if (!pending)
                    result.push_back(last);
                pending = true;
                last = p.point;
                break;
            case TPathPointKind::LineTo:
            case TPathPointKind::CurveTo:
                if (pending)
                    result.push_back(last);
                // A curve point stores the point before it. Move A, then curve points P, Q, E give
                // A, A, P, Q, and E after the loop: the start stands twice, which shifts meanOf
                // but not boxOf.
                if (result.empty() || p.kind == TPathPointKind::CurveTo)
                    result.push_back(last);
                if (p.kind == TPathPointKind::LineTo)
                    result.push_back(p.point);
                pending = false;
                last = p.point;
                break;
            case TPathPointKind::Close:
                break;
            }
        }
        if (!result.empty() && !samePointFuzzy(result.back(), last))
            result.push_back(last);
        return result;
    }

    if (isKind(shape_kind::Ellipse)) {
        const TPointF C = FCenter;
        const float a = FWidth / 2.0f;
        const float b = FHeight / 2.0f;
        // A circle, to within 0.001, gets nine points: eight round the rim in steps of 45 degrees
        // from the smallest y, then the centre. Any other ellipse gets five, centre first. With a
        // = 10 the diagonal points lie 7.07 from the centre on both axes.
        if (std::abs(FWidth - FHeight) <= 0.001f) {
            const float k = static_cast<float>(1.0 / std::numbers::sqrt2);
            result = {C - TPointF(0.0f, b),      C + TPointF(k, -k) * a, C + TPointF(a, 0.0f),
                      C + TPointF(k, k) * a,     C + TPointF(0.0f, b),   C + TPointF(-k, k) * a,
                      C - TPointF(a, 0.0f),      C + TPointF(-k, -k) * a, C};
        } else {
            result = {C, C + TPointF(0.0f, b), C - TPointF(0.0f, b), C + TPointF(a, 0.0f), C - TPointF(a, 0.0f)};
        }
    } else if (isKind(shape_kind::Dot) || isKind(shape_kind::Hole)) {
        result = {FCenter};
    } else if (isKind(shape_kind::Arc)) {
        // For an arc FWidth is the radius, while the ellipse above halves it. The sweep is signed,
        // so the points fall on the drawn side: a sweep of -80 turns u by -20, -40 and -60.
        const TPointF u = unitVector(FCenter, FStartPt);
        result.push_back(FStartPt);
        for (float part : {0.25f, 0.5f, 0.75f})
            result.push_back(FCenter + rotatedUnitVector(u, FSweepAngle * part) * FWidth);
        result.push_back(FEndPt);
        if (IncludeCenterForArc)
            result.push_back(FCenter);
    } else if (isKind(shape_kind::Line)) {
        result = {FStartPt, (FStartPt * 3.0f + FEndPt) / 4.0f, (FStartPt + FEndPt) / 2.0f,
                  (FStartPt + FEndPt * 3.0f) / 4.0f, FEndPt};
    } else if (isKind(shape_kind::Bezier)) {
        if (DoBezierQuaters) {
            // Worked out at the first request and kept until the cache is reset, so whatever
            // changes the ends or the control points has to reset it.
            if (!FControlPointsCache)
                fillBezierQuarterCache();
            result.assign(FControlPointsCache->begin(), FControlPointsCache->end());
        } else {
            result = {FStartPt, FEndPt};
        }
    } else {
        // getBoundary calls back into this method, but with forceEachPathPoints set; that branch
        // returns before reaching here, so the two do not recurse without end.
        const TRectF b = getBoundary();
        result = {TPointF(b.left, b.top), TPointF(b.right, b.top), TPointF(b.right, b.bottom),
                  TPointF(b.left, b.bottom)};
    }
    return result;
}

// ---- Boxes and centres ----------------------------------------------------------

TRectF TVek_Path::getBoundary() const {
    if (FIsBoundaryCalculated)
        return FBoundaryCache;
    // Curve points count like line points, so the box may reach beyond the drawn curve;
    // drawnExtentOf works out a Bézier's extent from the curve itself.
    const TPointFArray pts = getControlPoints(false, true, false);
    // Without points the stored ends serve as the box. It is not cached, so a later change of the
    // ends or the outline shows at once.
    if (pts.empty())
        return TRectF(FStartPt, FEndPt);
    FBoundaryCache = boxOf(pts);
    FIsBoundaryCalculated = true;
    return FBoundaryCache;
}

// When asked to, the call that computes the box also moves the stored start and end to its corners
// and the centre to the mean of the points. While a box is cached the stored points stay as they
// are.
TRectF TVek_Path::getBoundary(bool SetStartEndCenter) {
    if (FIsBoundaryCalculated || !SetStartEndCenter)
        return std::as_const(*this).getBoundary();
    const TPointFArray pts = getControlPoints(false, true, false);
    if (pts.empty())
        return TRectF(FStartPt, FEndPt);
    FBoundaryCache = boxOf(pts);
    FIsBoundaryCalculated = true;
    FStartPt = FBoundaryCache.topLeft();
    FEndPt = FBoundaryCache.bottomRight();
    FCenter = meanOf(pts);
    return FBoundaryCache;
}

TRectF TVek_Path::getMinMaxRect() const {
    return FData.bounds();
}

TPointF TVek_Path::Center() const {
    if (isKind(shape_kind::Line))
        return (FStartPt + FEndPt) / 2.0f;
    if (isKind(shape_kind::Bezier))
        return getBoundary().center();
    // The mean of the outline points is not the middle of the box: x values 0, 0 and 9 give 3
    // rather than 4.5.
    if (isKind(shape_kind::Other) && !FIsBoundaryCalculated) {
        const TPointFArray pts = getControlPoints(false, true, false);
        return pts.empty() ? FCenter : meanOf(pts);
    }
    return FCenter;
}

// Unlike Center, this stores its answer in FCenter, and for an Other shape getBoundary(true) may
// replace the stored start and end too.
TPointF TVek_Path::GetCenter() {
    if (isKind(shape_kind::Line))
        FCenter = (FStartPt + FEndPt) / 2.0f;
    else if (isKind(shape_kind::Bezier))
        FCenter = getBoundary().center();
    else if (isKind(shape_kind::Other))
        getBoundary(true);
    return FCenter;
}

TPointF TVek_Path::calcCenter() {
    // The centre has to be read before the shift, and the cached box dropped after it, since that
    // box describes the old place. The shift itself moves FData alone, not the stored points.
    const TPointF c = getBoundary().center();
    FData.translate(-c.x, -c.y);
    resetBoundary();
    return TPointF();
}

// Yields the latest move and the first later point that differs from it: Move A, Line A, Line B
// gives A and B. If none differs pt2 keeps the caller's value, so both should be set beforehand.
void TVek_Path::getFirstTwoPoints(TPointF& pt1, TPointF& pt2) const {
    for (const TPathPoint& p : FData.points()) {
        if (p.kind == TPathPointKind::MoveTo) {
            pt1 = p.point;
        } else if (!samePointFuzzy(p.point, pt1)) {
            pt2 = p.point;
            return;
        }
    }
}

// Searches backwards for a point that differs from the last, whatever the kinds: A, B, B gives pt1
// = A and pt2 = B. An empty outline changes neither argument; one whose points all coincide sets
// pt2 alone.
void TVek_Path::getLastTwoPoints(TPointF& pt1, TPointF& pt2) const {
    if (FData.isEmpty())
        return;
    pt2 = FData[FData.count() - 1].point;
    for (qsizetype i = FData.count() - 2; i >= 0; --i) {
        if (!samePointFuzzy(FData[i].point, pt2)) {
            pt1 = FData[i].point;
            return;
        }
    }
}

TVek_Path::TBezierNearest TVek_Path::findNearestBezierT(TPointF pt) const {
    const TPointF P0 = FStartPt, P1 = FBezierCp1, P2 = FBezierCp2, P3 = FEndPt;
    TBezierNearest best;
    double bestDist = std::numeric_limits<double>::infinity();
    // Tries 10001 evenly spaced values of t, both ends included, so the answer is exact to the
    // 0.0001 step only and each call costs the same. The strict comparison below keeps the
    // smallest t among equal distances.
    for (int i = 0; i <= 10000; ++i) {
        const double t = i / 10000.0;
        const double u = 1.0 - t;
        const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        const TPointF q(static_cast<float>(b0 * P0.x + b1 * P1.x + b2 * P2.x + b3 * P3.x),
                        static_cast<float>(b0 * P0.y + b1 * P1.y + b2 * P2.y + b3 * P3.y));
        // Compared in double: single-precision distances tie between neighbouring samples.
        const double dx = double(q.x) - pt.x, dy = double(q.y) - pt.y;
        const double d = dx * dx + dy * dy;
        if (d < bestDist) {
            bestDist = d;
            best = {static_cast<float>(t), q};
        }
    }
    return best;
}

// ---- Straight lines ---------------------------------------------------------------

void TVek_Path::calcLineParam() {
    const TPointF d = FStartPt - FEndPt;
    // Tested before the horizontal case, so a line whose ends coincide counts as vertical.
    // Otherwise the line is y = a * x + b: ends (0, 1) and (2, 5) give a = 2 and b = 1.
    if (roundTo2Decimals(d.x) == 0.0f) {
        setLineParams(2147483648.0f, 0.0f, true, false);
    } else if (roundTo2Decimals(d.y) == 0.0f) {
        setLineParams(0.0f, FStartPt.y, false, true);
    } else {
        const float a = d.y / d.x;
        setLineParams(a, FStartPt.y - a * FStartPt.x, false, false);
    }
}

// Treats both lines as endless, so the crossing may lie beyond their ends. It reads the values
// calcLineParam stores, which must be up to date for both. Slopes that agree to two decimals count
// as parallel.
std::optional<TPointF> TVek_Path::calcCrossPointWith(const TVek_Path& line2) const {
    const float a = FLine_param_a, b = FLine_param_b;
    const float a2 = line2.FLine_param_a, b2 = line2.FLine_param_b;
    if ((FIsHorizontalLine && line2.FIsHorizontalLine) || (FIsVerticalLine && line2.FIsVerticalLine) ||
        roundTo2Decimals(a2 - a) == 0.0f)
        return std::nullopt;
    float x, y;
    // The order of the cases keeps the vertical line's huge slope out of the arithmetic, and the
    // parallel test above has ruled out a zero divisor.
    if (line2.FIsHorizontalLine) {
        y = b2;
        x = FIsVerticalLine ? FStartPt.x : (y - b) / a;
    } else if (line2.FIsVerticalLine) {
        x = line2.FStartPt.x;
        y = a * x + b;
    } else if (FIsHorizontalLine) {
        y = b;
        x = (y - b2) / a2;
    } else if (FIsVerticalLine) {
        x = FStartPt.x;
        y = a2 * x + b2;
    } else {
        // Both lines slope: y = 2x + 1 and y = -x + 4 meet at x = (4 - 1) / (2 + 1) = 1, y = 3.
        x = (b2 - b) / (a - a2);
        y = a * x + b;
    }
    return TPointF(x, y);
}

// ---- Tests --------------------------------------------------------------------------

std::optional<int> TVek_Path::isOnPath(TPointF rp, float Threshold) const {
    // The answer is an index into this list, which calcLengthFromAPoint builds again to use it.
    // Among the pieces within Threshold the one with the smallest cross wins, the earlier on a
    // tie.
    const std::vector<TRectF> pieces = getIntervals(false);
    std::optional<int> best;
    float bestCross = 0.0f;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TPointF st = pieces[i].topLeft(), ed = pieces[i].bottomRight();
        // A piece without length has no direction to test against; it is passed over but still
        // takes up its index.
        if (st == ed)
            continue;
        const TSegmentTest t = isPointOnSegment(st, ed, rp, Threshold);
        if (t && (!best || t.cross < bestCross)) {
            best = static_cast<int>(i);
            bestCross = t.cross;
        }
    }
    return best;
}

bool TVek_Path::inRange(TPointF rsp, TPointF rep, bool AllowPartial) const {
    // The two corners may come in any order. A full match needs the whole box inside, borders
    // included.
    const TRectF r = normalised(rsp, rep);
    const TRectF b = getBoundary();
    if (!AllowPartial)
        return b.left >= r.left && b.right <= r.right && b.top >= r.top && b.bottom <= r.bottom;
    if (isKind(shape_kind::Hole))
        return insideClosed({b.left, b.top}, r) || insideClosed({b.right, b.bottom}, r) ||
               insideClosed({b.left, b.bottom}, r) || insideClosed({b.right, b.top}, r);
    // Either range overlapping is enough: the painter only uses this to skip
    // shapes, so it may paint more than it needs, never less.
    const bool xOverlap = b.left <= r.right && b.right >= r.left;
    const bool yOverlap = b.top <= r.bottom && b.bottom >= r.top;
    return xOverlap || yOverlap;
}

// The box decides, not the outline: for a circle of radius 10 round the origin, (9, 9) counts as
// inside though it lies about 12.7 from the centre.
bool TVek_Path::isAPointInsideShape(TPointF pt) const { return insideClosed(pt, getBoundary()); }

bool TVek_Path::isInRect(TPointF rp) const { return insideClosed(rp, normalised(FStartPt, FEndPt)); }

bool TVek_Path::doesItIntersectWith(const TVek_Path& tp) const {
    const TRectF A = getBoundary();
    const TRectF B = tp.getBoundary();
    // The boxes are apart only if a gap of more than 0.01 separates them on some axis, so boxes
    // that touch still meet.
    return !(B.left - A.right > 0.01f || A.left - B.right > 0.01f || B.top - A.bottom > 0.01f ||
             A.top - B.bottom > 0.01f);
}

bool TVek_Path::isIdentical(const TVek_Path& p) const {
    if (FShapeType != p.FShapeType)
        return false;
    // Drawing direction does not matter for a line or an arc: A to B equals B to A.
    auto sameEnds = [&] {
        return (isSamePoint(FStartPt, p.FStartPt) && isSamePoint(FEndPt, p.FEndPt)) ||
               (isSamePoint(FStartPt, p.FEndPt) && isSamePoint(FEndPt, p.FStartPt));
    };
    if (isKind(shape_kind::Line))
        return sameEnds();
    if (isKind(shape_kind::Dot))
        return samePointFuzzy(FCenter, p.Center());
    if (isKind(shape_kind::Ellipse))
        return samePointFuzzy(FCenter, p.Center()) && FWidth == p.FWidth && FHeight == p.FHeight &&
               FRotation == p.FRotation;
    if (isKind(shape_kind::Hole))
        return samePointFuzzy(FStartPt, p.FStartPt);
    if (isKind(shape_kind::Arc))
        return sameEnds() && isSamePoint(FCenter, p.FCenter) && isZero(double(FWidth) - p.FWidth) &&
               isZero(double(FHeight) - p.FHeight);
    if (isKind(shape_kind::Bezier)) {
        // The same curve: the same four points, or all four reversed; ends
        // swapped alone make another curve.
        const bool forward = isSamePoint(FStartPt, p.FStartPt) && isSamePoint(FEndPt, p.FEndPt) &&
                             samePointFuzzy(FBezierCp1, p.FBezierCp1) && samePointFuzzy(FBezierCp2, p.FBezierCp2);
        const bool reversed = isSamePoint(FStartPt, p.FEndPt) && isSamePoint(FEndPt, p.FStartPt) &&
                              samePointFuzzy(FBezierCp1, p.FBezierCp2) && samePointFuzzy(FBezierCp2, p.FBezierCp1);
        return forward || reversed;
    }
    if (isKind(shape_kind::Text) || isKind(shape_kind::Other))
        return FData == p.FData;  // point for point, which is what equal path texts mean
    return false;
}

// ---- Rewriting geometry -----------------------------------------------------------

void TVek_Path::reversePath() {
    if (!(isKind(shape_kind::Bezier) || isKind(shape_kind::Line) || isKind(shape_kind::Arc)))
        return;
    if (!FData.isEmpty()) {
        const QList<TPathPoint>& pts = FData.points();
        TPathData reversed;
        TPointF added = pts.back().point;
        reversed.moveTo(added);
        // Back over the run of line points that ends the outline; repeated
        // points are dropped.
        for (qsizetype i = pts.size() - 2; i >= 0; --i) {
            // The later point's kind tells whether a line joins the two, so it is tested rather
            // than that of pts[i]. Move A, Line B, Line C becomes Move C, Line B, Line A.
            if (pts[i + 1].kind != TPathPointKind::LineTo)
                break;
            if (!samePointFuzzy(pts[i].point, added)) {
                reversed.lineTo(pts[i].point);
                added = pts[i].point;
            }
        }
        FData = reversed;
    }
    // These belong together: with the ends swapped, the control points must change places and the
    // sweep its sign for the fields to describe the same curve run backwards.
    std::swap(FStartPt, FEndPt);
    std::swap(FBezierCp1, FBezierCp2);
    FSweepAngle = -FSweepAngle;
    // The cached quarter points run from the old start; drop them with the box.
    resetBoundary();
}

std::vector<TVek_Path> TVek_Path::splitArc() {
    std::vector<TVek_Path> pieces;
    if (!isKind(shape_kind::Arc) || !(std::abs(FSweepAngle) > 90.0f))
        return pieces;
    // The added one keeps each part below 90 degrees even at exact multiples: a sweep of 180 gives
    // three parts of 60, not two of 90. b keeps the sign of the sweep.
    const int n = static_cast<int>(std::trunc(std::abs(FSweepAngle) / 90.0f)) + 1;
    const float b = FSweepAngle / n;
    const TPointF radius(FWidth, FHeight);
    // n - 1 pieces at most, so rounding in the remaining sweep cannot add one.
    for (int i = 0; i < n - 1 && std::abs(FSweepAngle) > 90.0f; ++i) {
        // Each piece is cut from the front, and this shape then starts where the piece ends. For
        // 180 the returned pieces cover 60 each, in order, and this shape keeps the last 60.
        TVek_Path piece = createCopy();
        const TPointF e = rotatePointAroundCenter(piece.FStartPt, b, piece.FCenter);
        piece.drawArcPath(piece.FCenter, radius, piece.FStartPt, e, b);
        pieces.push_back(std::move(piece));
        FStartPt = e;
        FSweepAngle -= b;
    }
    // The start and sweep have changed, so the outline has to be drawn anew for the part that
    // remains.
    drawArcPath(FCenter, radius, FStartPt, FEndPt, FSweepAngle);
    return pieces;
}

void TVek_Path::convertArcToBezier() {
    const float sweep = std::abs(FSweepAngle);
    if (sweep > 180.0f)
        return;
    // The usual handle length for a circular arc, 4/3 of the tangent of a quarter of the sweep;
    // dividing by 720 takes the quarter and turns degrees into radians. At 90 degrees k is about
    // 0.552, so a radius of 100 gives handles of 55.2.
    const double k = 4.0 / 3.0 * std::tan(sweep * std::numbers::pi / 720.0);
    // The sum points to the middle of the shorter arc between the ends, hence the limit of 180
    // degrees. At exactly 180 the two vectors cancel out, and the sign of the sweep has to pick
    // the side.
    TPointF q = unitVector(FCenter, FStartPt) + unitVector(FCenter, FEndPt);
    if (sweep == 180.0f)
        q = rotatedUnitVector(unitVector(FCenter, FStartPt), FSweepAngle > 0.0f ? 90.0f : -90.0f);
    auto handleDirection = [&](TPointF P) {
        const TPointF p = rotatedUnitVector(unitVector(FCenter, P), 90.0f);
        const TPointF r = -p;
        if (sweep == 180.0f)
            return q;
        // Of the two tangent directions at P, the one that leads nearer to the middle of the arc
        // is taken.
        const float dp = distanceBetween(FCenter + q, P + p);
        const float dr = distanceBetween(FCenter + q, P + r);
        return dp >= dr ? r : p;
    };
    const float handle = static_cast<float>(FWidth * k);
    FBezierCp1 = FStartPt + handleDirection(FStartPt) * handle;
    FBezierCp2 = FEndPt + handleDirection(FEndPt) * handle;
    drawBezierPath(FStartPt, FBezierCp1, FBezierCp2, FEndPt);
}

// ---- Perpendicular foot -------------------------------------------------------------

TPerpendicularFoot calcPerpendicularFoot(TPointF pt, const TVek_Path& line) {
    const TPointF S = line.StartPt();
    const TPointF E = line.EndPt();
    const TPointF n = perpendicularVector(unitVector(S, E), false);
    TPerpendicularFoot r;
    r.distance = triangleHeight(distanceBetween(pt, S), distanceBetween(pt, E), distanceBetween(S, E));
    const TPointF c1 = pt + n * r.distance;
    const TPointF c2 = pt - n * r.distance;
    // One candidate is the foot, the other lies twice the height away from it, further from S. For
    // S (0, 0), E (10, 0) and pt (3, 4) they are (3, 0) and (3, 8), and (3, 0) wins. The normal
    // runs from pt to the foot.
    if (distanceBetween(S, c2) > distanceBetween(S, c1)) {
        r.foot = c1;
        r.normal = n;
    } else {
        r.foot = c2;
        r.normal = -n;
    }
    // The foot may fall on the line's extension past S or E, so it is tested against the drawn
    // piece.
    r.onLine = line.isOnPath(r.foot, 0.1f).has_value();
    return r;
}

std::optional<TRectF> keyPointExtentOf(const TVek_Path& shape) {
    TPointFArray pts = shape.getControlPoints(false, false, false);
    if (pts.empty())
        return std::nullopt;
    // A line's key points already include both ends; for other kinds the outline may reach further
    // than the key points.
    if (shape.ShapeType() != shape_kind::Line)
        for (const TPathPoint& p : shape.Data().points())
            if (p.kind == TPathPointKind::LineTo || p.kind == TPathPointKind::CurveTo)
                pts.push_back(p.point);
    TPointF mn = pts.front(), mx = pts.front();
    for (TPointF p : pts) {
        mn.x = std::min(mn.x, p.x);
        mx.x = std::max(mx.x, p.x);
        mn.y = std::min(mn.y, p.y);
        mx.y = std::max(mx.y, p.y);
    }
    return TRectF(mn, mx);
}

std::optional<TRectF> drawnExtentOf(const TVek_Path& shape) {
    // Lines, Béziers, ellipses and drawn arcs are measured from their stored values, the rest from
    // the outline. The cached box is not used, as it may take in curve points that lie off the
    // drawn curve.
    const QString& kind = shape.ShapeType();
    if (kind == shape_kind::Line)
        return TRectF(std::min(shape.StartPt().x, shape.EndPt().x), std::min(shape.StartPt().y, shape.EndPt().y),
                      std::max(shape.StartPt().x, shape.EndPt().x), std::max(shape.StartPt().y, shape.EndPt().y));
    if (kind == shape_kind::Bezier)
        return cubicBezierBounds(shape.StartPt(), shape.BezierCp1(), shape.BezierCp2(), shape.EndPt());
    if (kind == shape_kind::Ellipse) {
        const TPointF c = shape.StoredCenter();
        // Width and height may be negative; without std::abs the box would come out with its sides
        // swapped.
        const float a = std::abs(shape.Width()) / 2.0f, b = std::abs(shape.Height()) / 2.0f;
        return TRectF(c.x - a, c.y - b, c.x + a, c.y + b);
    }
    // An arc too short to draw has no outline; its key points stand for it
    // (it is still written out from its centre, radii and angles).
    if (kind == shape_kind::Arc) {
        if (shape.Data().isEmpty())
            return keyPointExtentOf(shape);
        // An arc's width and height are handed over as radii, not halved as for the ellipse.
        return ellipseArcBounds(shape.StoredCenter(), TPointF(shape.Width(), shape.Height()), shape.StartAngle(),
                                shape.SweepAngle());
    }
    if (const std::optional<TRectF> drawn = drawnBoundsOf(shape.Data()))
        return drawn;
    // A dot and a hole show their disc whatever their outline holds; any
    // other outline that draws nothing (a lone move, an empty text) has no
    // place in an extent: its key points would pull the box to them.
    if (kind == shape_kind::Dot || kind == shape_kind::Hole)
        return keyPointExtentOf(shape);
    return std::nullopt;
}
