/*
 * Computes the flat side wall of a truncated cone and writes it as the path text of a ring sector,
 * or as a rectangle when both ends are equal. The radii and the angle in degrees from
 * calcFrustumDevelopment are what annularSectorPath takes. Both check their arguments first and
 * throw with a translated message. isCylinder has a far wider tolerance than the equality test in
 * calcFrustumDevelopment, so a nearly equal pair can pass that test and still count as a cylinder.
 */
#include "generators/frustum.h"

#include "core/number_format.h"
#include "geometry/path_data.h"
#include "i18n/messages.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

[[noreturn]] void refuse(const char* key) { throw FrustumArgumentError(i18n::text(QString::fromLatin1(key))); }

}  // namespace

TFrustumDevelopment calcFrustumDevelopment(double topDiameter, double bottomDiameter, double height) {
    if (topDiameter <= 0 || bottomDiameter <= 0 || height <= 0)
        refuse("DC_ERR_POSITIVE_VALUES");
    const double a = topDiameter * 0.5, b = bottomDiameter * 0.5;
    if (std::abs(a - b) <= 1e-12)
        refuse("DC_ERR_CYLINDER");
    TFrustumDevelopment d;
    d.R1 = std::max(a, b);
    d.R2 = std::min(a, b);
    d.H = height;
    // The longer leg is factored out of the root, so the squared ratio is at most 1 and cannot
    // overflow. Height 40 with radii 50 and 20 gives 40 * sqrt(1 + 0.75 * 0.75) = 50.
    const double p = std::abs(height), q = std::abs(d.R1 - d.R2);
    const double hi = std::max(p, q), lo = std::min(p, q);
    d.slant = lo == 0 ? hi : hi * std::sqrt(1 + (lo / hi) * (lo / hi));
    // Continuing with those numbers, k = 30 / 50 = 0.6, the arcs have radii 83.33 and 33.33, which
    // differ by the slant, and the angle is 0.6 of a turn, 216 degrees.
    const double k = (d.R1 - d.R2) / d.slant;
    d.outerRadius = d.R1 / k;
    d.innerRadius = d.R2 / k;
    d.angleRad = k * kTwoPi;
    d.angleDeg = (k * kTwoPi) * 180 / kPi;
    d.circumference1 = d.R1 * kTwoPi;
    d.circumference2 = d.R2 * kTwoPi;
    return d;
}

QString annularSectorPath(double outerR, double innerR, double angleDeg, double margin) {
    if (outerR <= 0 || innerR < 0)
        refuse("DC_ERR_SECTOR_RADII");
    // At a full turn an arc's start and end would coincide, and an arc command between equal
    // points draws nothing.
    if (angleDeg <= 0 || angleDeg >= 360)
        refuse("DC_ERR_SECTOR_ANGLE");
    if (innerR >= outerR)
        refuse("DC_ERR_SECTOR_INNER");
    const double theta = angleDeg * 0.017453292519943295;
    const double o = outerR + margin;
    const double i = std::max(innerR - margin, 0.0);
    // Two arcs of the same radius join the end points; above half a turn the flag has to choose
    // the longer one.
    const QString large = angleDeg > 180 ? QStringLiteral("1") : QStringLiteral("0");
    auto n = [](double v) { return numfmt::fixed(v, 6); };
    return QStringLiteral("M %1 %2 A %3 %4 0 %5 1 %6 %7 L %8 %9 A %10 %11 0 %12 0 %13 %14 Z")
        .arg(n(o), n(0), n(o), n(o), large, n(o * std::cos(theta)), n(o * std::sin(theta)),
             n(i * std::cos(theta)), n(i * std::sin(theta)))
        .arg(n(i), n(i), large, n(i), n(0));
}

bool isCylinder(float topDiameter, float bottomDiameter) {
    const double a = std::abs(double(topDiameter)), b = std::abs(double(bottomDiameter));
    return std::abs(double(topDiameter) - bottomDiameter) <= std::max(std::min(a, b) * 0.0001, 0.0001);
}

TPathData cylinderDevelopment(float h, float u) {
    // With u = 100 the control points sit at 25 and 75, on the line between the ends, which keeps
    // the cubic straight.
    const float quarter = float(double(u) / 4.0), threeQuarters = float(double(u) / 4.0 * 3.0);
    TPathData path;
    path.moveTo({h, 0});
    path.curveTo({h, quarter}, {h, threeQuarters}, {h, u});
    path.lineTo({0, u});
    path.curveTo({0, threeQuarters}, {0, quarter}, {0, 0});
    return path;
}

// The path reader cuts arcs into pieces of at most a quarter turn.
bool sectorIsThreeShapes(double angleDeg) { return angleDeg * 0.017453292519943295 <= kPi / 2 + 1e-9; }
