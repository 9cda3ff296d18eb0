#include "geometry/curve_bounds.h"

#include "geometry/path_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A box grown in double, rounded to single precision only when it is read.
class TCurveBox {
public:
    void addX(double x) {
        minX_ = std::min(minX_, x);
        maxX_ = std::max(maxX_, x);
    }
    void addY(double y) {
        minY_ = std::min(minY_, y);
        maxY_ = std::max(maxY_, y);
    }
    void add(double x, double y) {
        addX(x);
        addY(y);
        any_ = true;
    }
    void add(TPointF p) { add(p.x, p.y); }
    bool any() const { return any_; }
    TRectF rect() const { return TRectF(float(minX_), float(minY_), float(maxX_), float(maxY_)); }

private:
    double minX_ = HUGE_VAL, minY_ = HUGE_VAL, maxX_ = -HUGE_VAL, maxY_ = -HUGE_VAL;
    bool any_ = false;
};

// The values one coordinate of a cubic takes where it turns back inside
// (0, 1): the roots of its derivative, 3·(a·t² + b·t + c). The roots come
// from the form that loses no digits to cancellation, so a derivative that
// is nearly linear (a close to 0) still gives its one root; a tangent that
// only touches zero (no real roots after rounding) is no extreme.
template <typename Each>
void cubicTurns(double p0, double p1, double p2, double p3, Each&& each) {
    const double a = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
    const double b = 2.0 * (p0 - 2.0 * p1 + p2);
    const double c = p1 - p0;
    const auto at = [&](double t) {
        if (!(t > 0.0 && t < 1.0))
            return;
        const double u = 1.0 - t;
        each(u * u * u * p0 + 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t * p3);
    };
    if (a == 0.0) {
        if (b != 0.0)
            at(-c / b);
        return;
    }
    const double disc = b * b - 4.0 * a * c;
    if (!(disc >= 0.0))
        return;
    const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
    at(q / a);
    if (q != 0.0)
        at(c / q);
}

void addCubic(TCurveBox& box, TPointF p0, TPointF p1, TPointF p2, TPointF p3) {
    box.add(p0);
    box.add(p3);
    cubicTurns(p0.x, p1.x, p2.x, p3.x, [&box](double x) { box.addX(x); });
    cubicTurns(p0.y, p1.y, p2.y, p3.y, [&box](double y) { box.addY(y); });
}

}  // namespace

TRectF cubicBezierBounds(TPointF p0, TPointF p1, TPointF p2, TPointF p3) {
    TCurveBox box;
    addCubic(box, p0, p1, p2, p3);
    return box.rect();
}

TRectF ellipseArcBounds(TPointF centre, TPointF radius, float startAngle, float sweepAngle) {
    const double start = std::isfinite(startAngle) ? double(startAngle) : 0.0;
    const double sweep = std::isfinite(sweepAngle) ? std::clamp(double(sweepAngle), -360.0, 360.0) : 0.0;
    const double cx = centre.x, cy = centre.y, rx = radius.x, ry = radius.y;
    TCurveBox box;
    const auto pointAt = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180.0;
        box.add(cx + rx * std::cos(a), cy + ry * std::sin(a));
    };
    pointAt(start);
    pointAt(start + sweep);
    // Where the arc crosses an axis through the centre, one coordinate is at
    // its extreme; those points are taken exactly, not through cos and sin.
    const double lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    const double first = std::ceil(lo / 90.0);
    for (int i = 0; i < 5 && first + i <= hi / 90.0; ++i) {
        const double quadrant = std::fmod(first + i, 4.0);
        switch (int(quadrant < 0.0 ? quadrant + 4.0 : quadrant)) {
        case 0: box.add(cx + rx, cy); break;
        case 1: box.add(cx, cy + ry); break;
        case 2: box.add(cx - rx, cy); break;
        default: box.add(cx, cy - ry); break;
        }
    }
    return box.rect();
}

std::optional<TRectF> drawnBoundsOf(const TPathData& path) {
    TCurveBox box;
    TPointF current;
    std::optional<TPointF> figureStart;  // until something is drawn from it
    const auto drawFrom = [&] {
        if (figureStart)
            box.add(*figureStart);
        figureStart.reset();
    };
    const qsizetype n = path.count();
    for (qsizetype i = 0; i < n; ++i) {
        const TPathPoint& p = path[i];
        switch (p.kind) {
        case TPathPointKind::MoveTo:
            figureStart = p.point;
            current = p.point;
            break;
        case TPathPointKind::CurveTo:
            if (i + 2 < n) {
                drawFrom();
                addCubic(box, current, p.point, path[i + 1].point, path[i + 2].point);
                current = path[i + 2].point;
                i += 2;
                break;
            }
            [[fallthrough]];  // a curve without its end is read as a line, as flattening reads it
        case TPathPointKind::LineTo:
            drawFrom();
            box.add(p.point);
            current = p.point;
            break;
        case TPathPointKind::Close:
            current = p.point;
            break;
        }
    }
    if (!box.any())
        return std::nullopt;
    return box.rect();
}
