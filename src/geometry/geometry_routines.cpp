/*
 * Computes with points, vectors, angles, lines and cubic curves, writes colours as text, and reads
 * colours and points back from text and JSON. Coordinates arrive in single precision, are widened
 * to double for most of the arithmetic and narrowed again in the result. The signed-angle routines
 * build on the vector ones: two directions become unit vectors, their cosine gives an unsigned
 * angle, and turning one side by that angle both ways settles the sign. The colour conversions
 * share one pair of lookup tables built on first use; no other state outlives a call, so calls
 * need no particular order.
 */
#include "geometry/geometry_routines.h"

#include "core/errors.h"
#include "core/number_format.h"
#include "core/rounding.h"

#include <QColor>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

double length(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace

// ---- Comparison ---------------------------------------------------------

bool sameValueFuzzy(float a, float b) {
    const double da = a, db = b;
    // The tolerance is relative, so 1000 and 1000.001 match (the bound there is 0.00125), but
    // nothing except zero matches zero. Comparing a vector with (0, 0) through samePointFuzzy is
    // therefore an exact test for the zero vector.
    return std::abs(da - db) <= std::max(std::abs(da), std::abs(db)) * 1.25e-6;
}

bool samePointFuzzy(TPointF a, TPointF b) { return sameValueFuzzy(a.x, b.x) && sameValueFuzzy(a.y, b.y); }

// ---- Distances and vectors ----------------------------------------------

float distanceBetween(TPointF a, TPointF b) {
    return float(length(double(a.x) - b.x, double(a.y) - b.y));
}

TPointF unitVector(TPointF from, TPointF to) {
    const double d = distanceBetween(from, to);
    if (d == 0.0)
        return {0.0f, 0.0f};
    return {float((double(to.x) - from.x) / d), float((double(to.y) - from.y) / d)};
}

TPointF perpendicularVector(TPointF v, bool clockwise) {
    return clockwise ? TPointF(v.y, -v.x) : TPointF(-v.y, v.x);
}

double vectorAngle(TPointF v) {
    if (samePointFuzzy(v, TPointF(0.0f, 0.0f)))
        return 0.0;
    // Rounding can push the quotient just past ±1, where acos gives NaN, hence the clamp. acos
    // covers only 0 to π, so the sign of y picks the half-plane: (0, −1) gives π/2 first and then
    // 2π − π/2 = 3π/2.
    const double a = std::acos(std::clamp(double(v.x) / length(v.x, v.y), -1.0, 1.0));
    return v.y < 0 ? 2.0 * kPi - a : a;
}

TPointF rotatedUnitVector(TPointF v, float angle) {
    const double a = vectorAngle(v) + double(angle) / 180.0 * kPi;
    return {float(std::cos(a)), float(std::sin(a))};
}

float cosBetweenVectors(TPointF v, TPointF w) {
    const TPointF zero(0.0f, 0.0f);
    // Guards the division below against a zero length. The −1 returned here is what
    // angleBetweenVectors turns into 180 degrees.
    if (samePointFuzzy(v, zero) || samePointFuzzy(w, zero))
        return -1.0f;
    const double dot = double(v.x) * w.x + double(v.y) * w.y;
    return float(dot / (length(v.x, v.y) * length(w.x, w.y)));
}

namespace {

// Degrees; clamped so that a cosine a hair beyond ±1 gives 0 or 180, not NaN.
double arccosDegrees(float c) { return std::acos(std::clamp(double(c), -1.0, 1.0)) * 180.0 / kPi; }

}  // namespace

float angleBetweenVectors(TPointF v, TPointF w) { return float(arccosDegrees(cosBetweenVectors(v, w))); }

float triangleHeight(float a, float b, float c) {
    if (c == 0.0f)
        return a;
    // Half the perimeter. For sides 3, 4, 5 it is 6, the squared area q is 6·3·2·1 = 36, and the
    // height over side 5 is 6 / 0.5 / 5 = 2.4.
    const float s = float((double(a) + b + c) / 2.0);
    const float q = float(double(s) * (double(s) - a) * (double(s) - b) * (double(s) - c));
    // q is negative when one side is longer than the other two together. Dividing by 0.5 doubles
    // the area, since the height is twice the area over the base.
    if (q >= 0.0f)
        return float(std::sqrt(double(q)) / 0.5 / c);
    return 0.0f;
}

// ---- Angles and rotation ------------------------------------------------

TPointF rotatePoint(TPointF pt, TPointF center, float angle) {
    const double r = double(angle) * kPi / 180.0;
    const double dx = double(pt.x) - center.x, dy = double(pt.y) - center.y;
    return {float(dx * std::cos(r) - dy * std::sin(r) + center.x),
            float(dx * std::sin(r) + dy * std::cos(r) + center.y)};
}

TPointF rotatePointAroundCenter(TPointF pt, float angle, TPointF center) {
    // Every step in single precision, as the path-data transform does it.
    const float r = float(double(angle) * kPi / 180.0);
    // The float overloads of cos and sin are used, so results can differ in the last digits from
    // rotatePoint, which works in double. The two are not interchangeable where exact equality
    // with transformed path data matters.
    const float m11 = std::cos(r), m12 = std::sin(r), m21 = -m12, m22 = m11;
    const float dx = pt.x - center.x, dy = pt.y - center.y;
    const float x = dx * m11 + dy * m21;
    const float y = dx * m12 + dy * m22;
    return {x + center.x, y + center.y};
}

float angleOnCircle(TPointF center, TPointF pt, TPointF radius) {
    // Only the x offset sets the size of the angle; y is consulted solely for the sign. With
    // centre (0, 0), radius 10 and pt (5, −8.66) the ratio is 0.5, acos gives 60, and pt.y below
    // center.y in value makes it −60.
    double c = (double(pt.x) - center.x) / double(radius.x);
    if (std::isnan(c))  // zero radius and pt on the centre: no direction at all
        c = 1.0;
    c = std::clamp(rounding::halfEven(c, 5), -1.0, 1.0);
    const double a = std::acos(c) * 57.29577951308232;
    return float(center.y > pt.y ? -a : a);
}

float calcSignedAngle(TPointF vertex, TPointF p1, TPointF p2, bool reflex, float signHint) {
    const TPointF u1 = unitVector(vertex, p1);
    const TPointF u2 = unitVector(vertex, p2);
    const float a = float(arccosDegrees(cosBetweenVectors(u1, u2)));
    if (signHint != 0.0f) {
        // With a hint the geometry is not consulted for the sign: a = 90 with reflex and a
        // negative hint gives −270.
        const float magnitude = reflex ? 360.0f - a : a;
        return signHint < 0 ? -magnitude : magnitude;
    }
    // The trial points are placed at p2's distance from the vertex, so p1's own distance has no
    // influence and the correct turn should land on p2 itself.
    const float g = distanceBetween(vertex, p2);
    const TPointF c1 = vertex + rotatedUnitVector(u1, a) * g;
    const TPointF c2 = vertex + rotatedUnitVector(u1, -a) * g;
    // The reflex angle goes round the other way, so its sign is opposite to the turn that lands on
    // p2. With vertex (0, 0), p1 (1, 0) and p2 (0, 1), a is 90 and the plus turn lands: the result
    // is 90, or −270 when reflex.
    const float turnedPlus = reflex ? -(360.0f - a) : a;
    const float turnedMinus = reflex ? 360.0f - a : -a;
    // The plus turn is tested first, which decides the case where both turns land on the same grid
    // point, as they do for angles of 0 and 180.
    if (isSamePoint(p2, c1, 0.0f))
        return turnedPlus;
    if (isSamePoint(p2, c2, 0.0f))
        return turnedMinus;
    // Neither turn hit the 0.01 mm grid cell of p2 (far from the vertex the
    // rounding of the turned point can exceed it): the nearer turn decides.
    return distanceBetween(p2, c1) <= distanceBetween(p2, c2) ? turnedPlus : turnedMinus;
}

int calcTurnDirection(TPointF p1, TPointF p2, TPointF vertex) {
    const float a = float(arccosDegrees(cosBetweenVectors(unitVector(vertex, p1), unitVector(vertex, p2))));
    // p1 keeps its own distance from the vertex, so neither trial point need coincide with p2;
    // only which one is nearer counts. For p1 (1, 0), p2 (0, 1) and vertex (0, 0) the distances
    // are 0 and 2, giving 1.
    const TPointF c1 = rotatePoint(p1, vertex, a);
    const TPointF c2 = rotatePoint(p1, vertex, -a);
    return distanceBetween(p2, c1) > distanceBetween(p2, c2) ? -1 : 1;
}

// ---- Rounding and same point --------------------------------------------

float roundTo2Decimals(float x) { return float(rounding::halfAwayFromZero(x, 2)); }

TPointF roundPointTo4Decimals(TPointF pt) {
    return {float(rounding::halfAwayFromZero(pt.x, 4)), float(rounding::halfAwayFromZero(pt.y, 4))};
}

bool isSamePoint(TPointF a, TPointF b, float tolerance) {
    if (tolerance != 0.0f)
        return distanceBetween(a, b) < tolerance;
    // This compares grid cells, not distance: 0.996 and 1.004 both round to 1.00 and match, while
    // 0.004 and 0.006 round to 0.00 and 0.01 and do not.
    return roundTo2Decimals(a.x) == roundTo2Decimals(b.x) && roundTo2Decimals(a.y) == roundTo2Decimals(b.y);
}

// ---- Lines and segments -------------------------------------------------

TSegmentTest isPointOnSegment(TPointF segStart, TPointF segEnd, TPointF pt, float tolerance) {
    const double ex = double(segEnd.x) - segStart.x, ey = double(segEnd.y) - segStart.y;
    const double px = double(pt.x) - segStart.x, py = double(pt.y) - segStart.y;
    TSegmentTest result;
    // The cross product grows with the segment's length. For a segment from (0, 0) to (100, 0) and
    // a point 0.01 off it, cross is about 1, so a tolerance of 1 allows only 0.01 of distance
    // there. It is filled in even when the test fails.
    result.cross = float(py * ex - px * ey);
    if (std::abs(result.cross) > tolerance)
        return result;
    const float dot = float(px * ex + py * ey);
    const float len2 = float(ex * ex + ey * ey);
    // dot is the projection onto the segment times its length, so comparing it with the squared
    // length checks the range from start to end without a division or a root.
    result.onSegment = dot >= 0.0f && dot <= len2;
    return result;
}

std::optional<TPointF> calcLineIntersection(TPointF a1, TPointF a2, TPointF b1, TPointF b2) {
    auto r4 = [](TPointF p) { return rounding::roundPointHalfEven(p, 4); };
    a1 = r4(a1), a2 = r4(a2), b1 = r4(b1), b2 = r4(b2);

    const bool aVertical = std::abs(double(a1.x) - a2.x) <= 0.001;
    const bool aHorizontal = std::abs(double(a1.y) - a2.y) <= 0.001;
    const bool bVertical = std::abs(double(b1.x) - b2.x) <= 0.001;
    const bool bHorizontal = std::abs(double(b1.y) - b2.y) <= 0.001;

    // A vertical line gets slope 0 only to avoid dividing by nearly zero; the branches below take
    // its x straight from its points.
    const double mA = aVertical ? 0.0 : (double(a2.y) - a1.y) / (double(a2.x) - a1.x);
    const double cA = a1.y - mA * a1.x;
    const double mB = bVertical ? 0.0 : (double(b2.y) - b1.y) / (double(b2.x) - b1.x);
    const double cB = b1.y - mB * b1.x;

    // Slopes such as 0.5 and 0.5005 count as parallel. Both slopes must exceed 0.001 in size
    // because a vertical line's assigned 0 would otherwise match a horizontal line's 0, and a
    // right-angled crossing would be lost.
    if (std::abs(mA - mB) <= 0.001 && std::abs(mA) > 0.001 && std::abs(mB) > 0.001)
        return std::nullopt;
    if ((aHorizontal && bHorizontal) || (aVertical && bVertical))
        return std::nullopt;

    double x = 0.0, y = 0.0;
    // Horizontal cases come first, so once the vertical branches are reached the other line is
    // neither horizontal nor vertical and its slope and intercept can be used directly.
    if (aHorizontal) {
        y = (double(a1.y) + a2.y) / 2.0;
        x = bVertical ? (double(b1.x) + b2.x) / 2.0 : (cA - cB) / mB;
    } else if (bHorizontal) {
        y = (double(b1.y) + b2.y) / 2.0;
        x = aVertical ? (double(a1.x) + a2.x) / 2.0 : (cB - cA) / mA;
    } else if (aVertical) {
        x = a1.x;
        y = mB * x + cB;
    } else if (bVertical) {
        x = b1.x;
        y = mA * x + cA;
    } else {
        // Nearly flat lines of exactly equal slope slip past the parallel
        // test above; they never meet.
        if (mA == mB)
            return std::nullopt;
        x = (cB - cA) / (mA - mB);
        y = mA * x + cA;
    }
    const TPointF pt{float(x), float(y)};
    // Checked after narrowing, because a finite double from nearly parallel lines can still
    // overflow to infinity in single precision.
    if (!std::isfinite(pt.x) || !std::isfinite(pt.y))
        return std::nullopt;
    return pt;
}

// ---- Colour and point text forms ----------------------------------------

namespace {

struct ColourTables {
    QHash<TAlphaColor, QString> nameOf;   // value -> written name
    QHash<QString, TAlphaColor> valueOf;  // lower-case name -> value
};

const ColourTables& colourTables() {
    // A function-local static is initialised once, even with several threads calling, and is only
    // read afterwards.
    static const ColourTables tables = [] {
        ColourTables t;
        // Qt's list is the SVG 1.1 keyword list (plus "transparent"). Sorted
        // so that of two keywords with one value the alphabetically first wins.
        QStringList names = QColor::colorNames();
        names.sort();
        for (const QString& name : names) {
            const QString lower = name.toLower();
            if (lower == QLatin1String("transparent"))
                continue;
            const TAlphaColor value = QColor::fromString(name).rgba();
            t.valueOf.insert(lower, value);
            // The name table keeps the first keyword for a value while valueOf takes every
            // spelling: aqua and cyan both read as the same colour, which is written back as
            // "Aqua".
            if (!t.nameOf.contains(value))
                t.nameOf.insert(value, lower.left(1).toUpper() + lower.mid(1));
        }
        t.nameOf.insert(0u, QStringLiteral("Null"));
        t.valueOf.insert(QStringLiteral("null"), 0u);
        return t;
    }();
    return tables;
}

}  // namespace

QString alphaColorToHex(TAlphaColor colour) {
    return QString::asprintf("%.2X%.2X%.2X%.2X", unsigned(colour >> 24), unsigned((colour >> 16) & 0xFF),
                             unsigned((colour >> 8) & 0xFF), unsigned(colour & 0xFF));
}

QString alphaColorName(TAlphaColor colour) { return colourTables().nameOf.value(colour); }

QString alphaColorToHtml(TAlphaColor colour) {
    const QString name = alphaColorName(colour);
    if (!name.isEmpty())
        return name;
    // The first two digits are the alpha. 0xFF123456 becomes "#123456" and 0x80123456 becomes
    // "#80123456"; jsonToAlphaColor reads both back to the same value.
    const QString hex = alphaColorToHex(colour);
    return (colour >> 24) == 0xFF ? QLatin1Char('#') + hex.mid(2) : QLatin1Char('#') + hex;
}

TAlphaColor jsonToAlphaColor(const QString& text) {
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('#'))) {
        const QStringView digits = QStringView(t).mid(1);
        bool ok = digits.size() == 8 || digits.size() == 6;
        // The characters are checked one by one because the number parser is laxer than this
        // format, for example in accepting a leading sign.
        for (QChar ch : digits) {
            const char16_t u = ch.unicode();
            ok = ok && ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'));
        }
        if (ok) {
            const TAlphaColor value = digits.toUInt(&ok, 16);
            // Six digits carry no alpha, so full opacity is added: "#102030" reads as 0xFF102030.
            if (ok)
                return digits.size() == 6 ? (0xFF000000u | value) : value;
        }
    } else {
        const auto& valueOf = colourTables().valueOf;
        const auto it = valueOf.constFind(t.toLower());
        if (it != valueOf.constEnd())
            return it.value();
    }
    throw FormatError(QStringLiteral("\"%1\" is not a valid colour.").arg(text));
}

TAlphaColor jsonToAlphaColor(const QJsonValue& value) {
    if (!value.isString())
        throw FormatError(QStringLiteral("A colour must be given as text."));
    return jsonToAlphaColor(value.toString());
}

namespace {

float jsonCoordinate(const QJsonValue& item) {
    double v = 0.0;
    if (item.isDouble())
        v = item.toDouble();
    else if (item.isString())
        v = numfmt::parse(item.toString());
    else
        throw FormatError(QStringLiteral("A point coordinate must be a number."));
    // The bound is the largest float plus half the spacing of floats at that size. Anything below
    // it still rounds to a finite float, and anything from it upward would become infinity. The
    // negated comparison also rejects NaN.
    if (!(std::abs(v) < double(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103)))
        throw FormatError(QStringLiteral("A point coordinate is not a finite number."));
    return float(v);
}

}  // namespace

TPointF jsonToPointF(const QJsonArray& array) {
    if (array.size() < 2)
        throw FormatError(QStringLiteral("A point needs two coordinates, %1 given.").arg(array.size()));
    return {jsonCoordinate(array.at(0)), jsonCoordinate(array.at(1))};
}

TPointF jsonToPointF(const QJsonValue& value) {
    if (!value.isArray())
        throw FormatError(QStringLiteral("A point must be an array of two numbers."));
    return jsonToPointF(value.toArray());
}

// ---- Cubic Bézier arc length --------------------------------------------

TPointF TCubicBezierSegment::PointAtT(double t) const {
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
    return {float(b0 * P0.x + b1 * P1.x + b2 * P2.x + b3 * P3.x),
            float(b0 * P0.y + b1 * P1.y + b2 * P2.y + b3 * P3.y)};
}

namespace {

// The speed |B'(t)|: derivative components rounded to single, their
// hypotenuse taken in single precision without overflow.
float speedAt(const TCubicBezierSegment& s, double t) {
    const double u = 1.0 - t;
    const float dx = float(3.0 * u * u * (double(s.P1.x) - s.P0.x) + 6.0 * u * t * (double(s.P2.x) - s.P1.x) +
                           3.0 * t * t * (double(s.P3.x) - s.P2.x));
    const float dy = float(3.0 * u * u * (double(s.P1.y) - s.P0.y) + 6.0 * u * t * (double(s.P2.y) - s.P1.y) +
                           3.0 * t * t * (double(s.P3.y) - s.P2.y));
    const float ax = std::abs(dx), ay = std::abs(dy);
    const float larger = std::max(ax, ay), smaller = std::min(ax, ay);
    if (larger == 0.0f)
        return 0.0f;
    // Taking the larger component out keeps the squares within single range. For components 3 and
    // 4 the ratio is 0.75 and the result 4·1.25 = 5. The zero check before it prevents 0/0.
    const float ratio = smaller / larger;
    return larger * std::sqrt(1.0f + ratio * ratio);
}

struct GaussNode {
    double x, w;
};

// The 10-point Gauss–Legendre rule, nodes in ascending order.
constexpr std::array<GaussNode, 10> kGauss{{
    {-0.9739065285171717, 0.0666713443086881},
    {-0.8650633666889845, 0.1494513491505806},
    {-0.6794095682990244, 0.219086362515982},
    {-0.4333953941292472, 0.2692667193099963},
    {-0.1488743389816312, 0.2955242247147529},
    {0.1488743389816312, 0.2955242247147529},
    {0.4333953941292472, 0.2692667193099963},
    {0.6794095682990244, 0.219086362515982},
    {0.8650633666889845, 0.1494513491505806},
    {0.9739065285171717, 0.0666713443086881},
}};

}  // namespace

double TCubicBezierSegment::ArcLengthBetween(double t0, double t1) const {
    // The rule's nodes lie in (−1, 1) and are mapped onto the interval: for 0.25 to 0.5, half is
    // 0.125 and mid 0.375. The final multiplication by half rescales the sum, and swapped limits
    // give a negative length.
    const double half = (t1 - t0) / 2.0, mid = (t1 + t0) / 2.0;
    double sum = 0.0;
    for (const GaussNode& node : kGauss)
        sum += node.w * speedAt(*this, mid + half * node.x);
    return sum * half;
}

double TCubicBezierSegment::TotalArcLength() const { return ArcLengthBetween(0.0, 1.0); }

TArcLengthPoint TCubicBezierSegment::PointAtArcLength(double s) const {
    TArcLengthPoint result;
    result.total = TotalArcLength();
    if (result.total <= 0.0 || s <= 0.0) {
        result.point = P0;
        return result;
    }
    if (s >= result.total) {
        result.point = P3;
        return result;
    }
    constexpr int kSteps = 64;
    std::array<double, kSteps + 1> lengths{};
    // lengths[i] is the length from the start to t = i/64, summed piece by piece.
    for (int i = 1; i <= kSteps; ++i)
        lengths[i] = lengths[i - 1] + ArcLengthBetween(double(i - 1) / kSteps, double(i) / kSteps);
    int i = 1;
    // The summed table can end slightly below the total, which comes from a single quadrature. The
    // bound on i keeps the index inside the array when s falls in that gap.
    while (i < kSteps && s > lengths[i])
        ++i;
    const double t0 = double(i - 1) / kSteps;
    double lo = t0, hi = double(i) / kSteps;
    for (int round = 0; round < 31; ++round) {
        const double mid = (lo + hi) / 2.0;
        // Each trial integrates from the start of the step, not from lo, so errors do not pile up
        // over the rounds. The parameter sought stays between lo and hi, and 31 halvings shrink
        // the 1/64 step to 2^−37.
        if (s > lengths[i - 1] + ArcLengthBetween(t0, mid))
            lo = mid;
        else
            hi = mid;
    }
    result.point = PointAtT((lo + hi) / 2.0);
    return result;
}
