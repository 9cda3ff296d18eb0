#include "geometry/bezier_offset.h"

#include <algorithm>
#include <cmath>

namespace {

struct TVec {
    double x, y;
};

TVec vec(TPointF p) { return {double(p.x), double(p.y)}; }
TPointF point(double x, double y) { return {float(x), float(y)}; }

TVec pointAt(const TCubicPoints& z, double t) {
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
    return {b0 * z[0].x + b1 * z[1].x + b2 * z[2].x + b3 * z[3].x, b0 * z[0].y + b1 * z[1].y + b2 * z[2].y + b3 * z[3].y};
}

TVec derivativeAt(const TCubicPoints& z, double t) {
    return {bezierDerivative(t, z[0].x, z[1].x, z[2].x, z[3].x), bezierDerivative(t, z[0].y, z[1].y, z[2].y, z[3].y)};
}

TVec secondDerivativeAt(const TCubicPoints& z, double t) {
    auto second = [t](double c0, double c1, double c2, double c3) {
        return 6.0 * (1.0 - t) * (c2 - 2.0 * c1 + c0) + 6.0 * t * (c3 - 2.0 * c2 + c1);
    };
    return {second(z[0].x, z[1].x, z[2].x, z[3].x), second(z[0].y, z[1].y, z[2].y, z[3].y)};
}

// The distance from p to the cubic's nearest point: the best of a coarse
// walk, refined by Newton's steps on (B(t) − p)·B′(t) = 0.
double gapToCubic(const TCubicPoints& z, TVec p) {
    constexpr int kWalk = 24;
    auto gapAt = [&](double t) {
        const TVec b = pointAt(z, t);
        return std::hypot(b.x - p.x, b.y - p.y);
    };
    double bestT = 0.0, best = gapAt(0.0);
    for (int k = 1; k <= kWalk; ++k) {
        const double t = double(k) / kWalk, g = gapAt(t);
        if (g < best) {
            best = g;
            bestT = t;
        }
    }
    double t = bestT;
    for (int step = 0; step < 8; ++step) {
        const TVec b = pointAt(z, t), d1 = derivativeAt(z, t), d2 = secondDerivativeAt(z, t);
        const TVec r{b.x - p.x, b.y - p.y};
        const double f = r.x * d1.x + r.y * d1.y;
        const double df = d1.x * d1.x + d1.y * d1.y + r.x * d2.x + r.y * d2.y;
        if (!(df > 0.0))
            break;
        t = std::clamp(t - f / df, 0.0, 1.0);
        best = std::min(best, gapAt(t));
    }
    return best;
}

// How far the cubic q strays from the true parallel curve of z at signed
// distance d, at samples both ways: the parallel curve's points from q,
// and q's points from the distance |d| off z.
double offsetPieceError(const TCubicPoints& z, const TCubicPoints& q, double d) {
    constexpr int kSamples = 16;
    double error = 0.0;
    for (int k = 1; k < kSamples; ++k) {
        const double t = double(k) / kSamples;
        const TVec b = pointAt(z, t), v = derivativeAt(z, t);
        const double length = std::hypot(v.x, v.y);
        if (length > 1e-9) {
            const TVec o{b.x + d * v.y / length, b.y - d * v.x / length};
            error = std::max(error, gapToCubic(q, o));
        }
        error = std::max(error, std::fabs(gapToCubic(z, pointAt(q, t)) - std::fabs(d)));
    }
    return error;
}

// The parallel cubic with calcOffsetControlPoints' ends and end tangents,
// its handles stretched so its middle lies on the true parallel curve's
// point at t = 0.5: far closer than the moved legs alone. The moved legs
// stay where the handles would turn back or the tangents are parallel.
TCubicPoints fittedOffsetPiece(const TCubicPoints& z, double d) {
    const TCubicPoints q = calcOffsetControlPoints(z, d);
    const TVec v = derivativeAt(z, 0.5), b = pointAt(z, 0.5);
    const double length = std::hypot(v.x, v.y);
    const TVec t0{double(q[1].x) - q[0].x, double(q[1].y) - q[0].y};
    const TVec t1{double(q[3].x) - q[2].x, double(q[3].y) - q[2].y};
    if (!(length > 1e-9))
        return q;
    // (q0 + 3(q0 + a·t0) + 3(q3 − c·t1) + q3) / 8 = the true middle.
    const TVec o{b.x + d * v.y / length, b.y - d * v.x / length};
    const TVec r{(8.0 * o.x - 4.0 * q[0].x - 4.0 * q[3].x) / 3.0, (8.0 * o.y - 4.0 * q[0].y - 4.0 * q[3].y) / 3.0};
    const double det = t0.x * -t1.y + t1.x * t0.y;
    const double scale = std::hypot(t0.x, t0.y) * std::hypot(t1.x, t1.y);
    if (!(std::fabs(det) > 1e-6 * scale))
        return q;
    const double a = (r.x * -t1.y + t1.x * r.y) / det, c = (t0.x * r.y - t0.y * r.x) / det;
    if (!(a > 0.0) || !(c > 0.0) || !std::isfinite(a) || !std::isfinite(c))
        return q;
    return {q[0], point(q[0].x + a * t0.x, q[0].y + a * t0.y), point(q[3].x - c * t1.x, q[3].y - c * t1.y), q[3]};
}

void appendOffsetPieces(const TCubicPoints& z, double d, double tolerance, int depthLeft,
                        std::vector<TCubicPoints>& pieces) {
    const TCubicPoints q = fittedOffsetPiece(z, d);
    if (depthLeft <= 0 || offsetPieceError(z, q, d) <= tolerance) {
        pieces.push_back(q);
        return;
    }
    const auto halves = splitCubicAt(z, 0.5);
    appendOffsetPieces(halves[0], d, tolerance, depthLeft - 1, pieces);
    appendOffsetPieces(halves[1], d, tolerance, depthLeft - 1, pieces);
}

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
    const TVec b = pointAt(z, t);
    return point(b.x, b.y);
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

std::vector<TCubicPoints> offsetCubicPieces(const TCubicPoints& bezier, double d, double tolerance, int maxDepth) {
    std::vector<TCubicPoints> pieces;
    appendOffsetPieces(bezier, d, tolerance, std::max(maxDepth, 0), pieces);
    // Neighbours' ends come from the two sides of one split point; rounding
    // may part them by a hair, so each piece starts where the last ended.
    for (std::size_t k = 1; k < pieces.size(); ++k)
        pieces[k][0] = pieces[k - 1][3];
    return pieces;
}
