#include "model/arc_to_beziers.h"

#include "geometry/geometry_routines.h"

#include <cmath>
#include <numbers>

namespace {

struct DVec {
    double x = 0, y = 0;
};

DVec operator+(DVec a, DVec b) { return {a.x + b.x, a.y + b.y}; }
DVec operator-(DVec a, DVec b) { return {a.x - b.x, a.y - b.y}; }
DVec operator*(DVec a, double k) { return {a.x * k, a.y * k}; }
DVec dv(TPointF p) { return {p.x, p.y}; }
TPointF fp(DVec p) { return TPointF(float(p.x), float(p.y)); }

// u' = u·cos a + v·sin a, v' = v·cos a − u·sin a: the frame moved along the arc by a.
void turnFrame(DVec& u, DVec& v, double a) {
    const double c = std::cos(a), s = std::sin(a);
    const DVec nu = u * c + v * s;
    const DVec nv = v * c - u * s;
    u = nu;
    v = nv;
}

}  // namespace

std::vector<TVek_Path> arcToBeziers(TPointF centre, TPointF p1, TPointF p2, float startAngle, float sweep,
                                    const TShapeStyle& style, TFunctionRef<int()> newShapeID) {
    std::vector<TVek_Path> pieces;
    if (sweep == 0.0f)
        return pieces;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    constexpr double kQuarter = std::numbers::pi / 2.0;
    const DVec c = dv(centre);
    DVec u = dv(p1) - c;
    DVec v = dv(p2) - c;
    if (startAngle != 0.0f)
        turnFrame(u, v, startAngle);
    double total = sweep;
    if (total < 0) {
        v = v * -1.0;
        total = -total;
    }
    if (total > kTwoPi)
        total = kTwoPi;
    // Sweeps arrive in single precision: a quarter or half turn written as a
    // float lies a hair above its exact value and must not gain a piece.
    constexpr double kSlack = 1e-6;
    int n = 1;
    if (total > kQuarter + kSlack)
        n = std::fabs(total - kTwoPi) <= 0.001 ? 4 : int(std::ceil(total / kQuarter - kSlack));
    const double theta = total / n;
    const double k = 4.0 / 3.0 * std::tan(theta / 4.0);
    pieces.reserve(n);
    DVec p0 = c + u;
    for (int i = 0; i < n; ++i) {
        const DVec cp1 = p0 + v * k;
        turnFrame(u, v, theta);
        const DVec p3 = c + u;
        const DVec cp2 = p3 - v * k;
        TVek_Path piece(style.palletIndex, style.color, style.thickness, style.dash, newShapeID());
        piece.drawBezierPath(fp(p0), fp(cp1), fp(cp2), fp(p3));
        pieces.push_back(std::move(piece));
        p0 = p3;
    }
    return pieces;
}

std::vector<TVek_Path> ellipseToBeziers(const TVek_Path& ellipse) {
    const TPointF centre = ellipse.StoredCenter();
    const float rotation = ellipse.Rotation();
    // The builder's box is the centre plus and minus half of each size, so
    // the half-axes are half the stored sizes.
    const TPointF vertical = rotatePointAroundCenter(centre + TPointF(0.0f, ellipse.Height() / 2.0f), rotation, centre);
    const TPointF horizontal = rotatePointAroundCenter(centre + TPointF(ellipse.Width() / 2.0f, 0.0f), rotation, centre);
    const TShapeStyle style{ellipse.PalletIndex(), ellipse.Color(), ellipse.Thickness(), ellipse.Dash()};
    std::vector<TVek_Path> pieces =
        arcToBeziers(centre, vertical, horizontal, 0.0f, float(2.0 * std::numbers::pi), style, [] { return -1; });
    for (TVek_Path& piece : pieces) {
        piece.setLayerID(ellipse.LayerID());
        piece.setGroupID(ellipse.GroupID());
    }
    return pieces;
}
