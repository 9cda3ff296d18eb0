/*
 * Divides the plane around a centre into n equal angular sections and moves points between any
 * section and section 0. A point's polar angle gives its section number, and that number sets how
 * far the point is turned back; rotateMandalaPoint turns it out again. The rest places snap points
 * on guide circles, reads those circles' radii from text and computes a centred view.
 */
#include "geometry/mandala_geometry.h"

#include "geometry/geometry_routines.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <numbers>

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

TPointF unitAt(double degrees) {
    return {float(std::cos(degrees * kDegToRad)), float(std::sin(degrees * kDegToRad))};
}

}  // namespace

double getMandalaSectionAngle(int n, int k, float rotation) { return 360.0 / n * k + double(rotation); }

TMandalaSectionDirections getMandalaSectionDirections(int n, int k, float rotation) {
    // Wrapping to 0 gives the last section's second border exactly the value of section 0's first
    // border, with no rounding difference from a full extra turn.
    const int next = k + 1 == n ? 0 : k + 1;
    return {unitAt(getMandalaSectionAngle(n, k, rotation)), unitAt(getMandalaSectionAngle(n, next, rotation))};
}

int getMandalaSectionIndex(int n, float rotation, TPointF centre, TPointF pt) {
    if (n <= 1)
        return 0;
    const double dx = double(pt.x) - centre.x, dy = double(pt.y) - centre.y;
    // The centre has no direction; without this its section would depend on the rotation.
    if (dx == 0.0 && dy == 0.0)
        return 0;
    // The angle past the first border, in units of one section. Testing the
    // angle itself rather than the angles to both borders keeps two
    // sections apart too (each border is 180 degrees from the other).
    double turn = std::fmod(std::atan2(dy, dx) / kDegToRad - double(rotation), 360.0);
    // fmod keeps the sign of its first operand, so negative angles are lifted by one turn.
    if (turn < 0.0)
        turn += 360.0;
    const double q = turn / (360.0 / n);
    const double border = std::round(q);
    // On a border (within a micro-degree's worth): the lower section.
    if (std::fabs(q - border) < 1e-6 * n) {
        // With n = 4 and no rotation, a point at 180 degrees gives q = 2 and so section 1; j = 0
        // and j = n are both the border at the rotation angle.
        const int j = int(border);
        return j <= 0 || j >= n ? 0 : j - 1;
    }
    const int k = int(std::floor(q));
    return k < 0 ? 0 : (k >= n ? n - 1 : k);
}

TPointF rotateMandalaPoint(int n, int k, TPointF centre, TPointF pt) {
    const float step = 360.0f / float(n);
    return rotatePointAroundCenter(pt, step * float(k), centre);
}

TPointF rotateMandalaPointBack(int n, int k, TPointF centre, TPointF pt) {
    const float step = 360.0f / float(n);
    return rotatePointAroundCenter(pt, -(step * float(k)), centre);
}

TMandalaSectionPoint mapToFirstMandalaSection(int n, float rotation, TPointF centre, TPointF pt) {
    const int k = getMandalaSectionIndex(n, rotation, centre, pt);
    // Points already in section 0 are returned untouched, free of rounding.
    return {k, k == 0 ? pt : rotateMandalaPointBack(n, k, centre, pt)};
}

std::vector<TPointF> getMandalaGuidePoints(int n, float rotation, TPointF centre, const std::vector<float>& guides,
                                           float factor) {
    std::vector<TPointF> points;
    if (n < 1)
        return points;
    const int m = 2 * n;
    points.reserve(guides.size() * std::size_t(m));
    for (float g : guides) {
        const double c = double(g) * factor;
        for (int j = 0; j < m; ++j) {
            // For n = 4 the step is 45 degrees: even j falls on borders, odd j on bisectors.
            double a = j * (360.0 / m) + rotation;
            if (a > 360.0)
                a -= 360.0;
            points.emplace_back(float(centre.x + c * std::cos(a * kDegToRad)),
                                float(centre.y + c * std::sin(a * kDegToRad)));
        }
    }
    return points;
}

std::vector<float> parseMandalaCircleGuides(const QString& text, bool relativeDiameter) {
    std::vector<float> guides;
    const QLocale c = QLocale::c();
    double sum = 0.0;
    QString blanked = text;
    // A decimal comma therefore splits a number: "2,5" gives the guides 2 and 5.
    blanked.replace(QLatin1Char(','), QLatin1Char(' '));
    for (const QString& part : blanked.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        double value = c.toDouble(part, &ok);
        if (!ok || !std::isfinite(value))
            value = 0.0;
        // Skipped parts leave the running sum alone: relative "5 x 10" gives 5 and 15.
        if (!(value > 0.0))
            continue;
        if (relativeDiameter) {
            sum += value;
            if (!std::isfinite(float(sum)))
                break;  // a running sum beyond single range draws nothing sensible
            guides.push_back(float(sum));
        } else if (std::isfinite(float(value))) {
            guides.push_back(float(value));
        }
    }
    return guides;
}

TMandalaView centerViewOnMandala(TPointF canvasSize, TPointF centre) {
    const float s = 3.0f;
    // For an 800 by 600 canvas and centre (100, 50) the offset is (100, 150), so the scaled centre
    // lands on (400, 300).
    return {{s, s}, {canvasSize.x / 2.0f - s * centre.x, canvasSize.y / 2.0f - s * centre.y}};
}
