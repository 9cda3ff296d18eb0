#include "geometry/bezier_offset.h"

#include <cmath>

namespace {

struct TVec {
    double x, y;
};

TVec vec(TPointF p) { return {double(p.x), double(p.y)}; }
TPointF point(double x, double y) { return {float(x), float(y)}; }

}  // namespace

std::optional<TPointF> TLine::intersectWith(const TLine& other) const {
    if (!isValid() || !other.isValid())
        return std::nullopt;
    // Both normals are unit: det is the sine of the angle between the lines.
    const double det = a * other.b - other.a * b;
    if (std::fabs(det) < 1e-9)
        return std::nullopt;
    const double x = (c * other.b - other.c * b) / det;
    const double y = (a * other.c - other.a * c) / det;
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return point(x, y);
}

TLine lineThrough(TPointF p, TPointF q) {
    const TVec P = vec(p), Q = vec(q);
    const double dx = Q.x - P.x, dy = Q.y - P.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0) || !std::isfinite(length))
        return {};
    const double a = dy / length, b = -dx / length;
    return {a, b, a * P.x + b * P.y};
}

double bezierDerivative(double t, double c0, double c1, double c2, double c3) {
    const double u = 1.0 - t;
    return -3.0 * u * u * c0 + (9.0 * t * t - 12.0 * t + 3.0) * c1 + (-9.0 * t * t + 6.0 * t) * c2 +
           3.0 * t * t * c3;
}

TPointF bezierTangent(const TCubicPoints& z, double t) {
    return point(bezierDerivative(t, z[0].x, z[1].x, z[2].x, z[3].x),
                 bezierDerivative(t, z[0].y, z[1].y, z[2].y, z[3].y));
}

TPointF bezierEndDirection(const TCubicPoints& z, bool atEnd) {
    const TPointF from = atEnd ? z[3] : z[0];
    for (int k = 1; k < 4; ++k) {
        const TPointF other = atEnd ? z[3 - k] : z[k];
        if (!(other == from))
            return atEnd ? from - other : other - from;
    }
    return {};
}

TPointF offsetNormal(TPointF v, double d) {
    const double length = std::hypot(double(v.x), double(v.y));
    if (!(length > 0.0))
        return point(d, 0.0);
    return point(d * v.y / length, -d * v.x / length);
}

TCubicPoints calcOffsetControlPoints(const TCubicPoints& z, double d) {
    const TPointF w0 = offsetNormal(bezierEndDirection(z, false), d);
    const TPointF w1 = offsetNormal(bezierEndDirection(z, true), d);
    const TPointF q0 = z[0] + w0, q3 = z[3] + w1;
    // lineThrough's normal is ν of its direction, so moving by d shifts the
    // control line to the same side as the ends.
    const TLine control = lineThrough(z[1], z[2]).movedBy(d);
    const TLine firstLeg = lineThrough(q0, z[1] + w0);
    const TLine lastLeg = lineThrough(q3, z[2] + w1);
    const TPointF q1 = control.intersectWith(firstLeg).value_or(z[1] + w0);
    const TPointF q2 = control.intersectWith(lastLeg).value_or(z[2] + w1);
    return {q0, q1, q2, q3};
}

TPointF bezierPointAt(const TCubicPoints& z, double t) {
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
    return point(b0 * z[0].x + b1 * z[1].x + b2 * z[2].x + b3 * z[3].x,
                 b0 * z[0].y + b1 * z[1].y + b2 * z[2].y + b3 * z[3].y);
}

std::array<TCubicPoints, 2> splitCubicAt(const TCubicPoints& z, double t) {
    const double u = 1.0 - t;
    auto mix = [](TVec p, TVec q, double u, double t) { return TVec{u * p.x + t * q.x, u * p.y + t * q.y}; };
    const TVec p0 = vec(z[0]), p1 = vec(z[1]), p2 = vec(z[2]), p3 = vec(z[3]);
    const TVec a = mix(p0, p1, u, t), m = mix(p1, p2, u, t), c2 = mix(p2, p3, u, t);
    const TVec b = mix(a, m, u, t), c1 = mix(m, c2, u, t);
    const TVec q = mix(b, c1, u, t);
    auto pt = [](TVec v) { return point(v.x, v.y); };
    return {TCubicPoints{z[0], pt(a), pt(b), pt(q)}, TCubicPoints{pt(q), pt(c1), pt(c2), z[3]}};
}
