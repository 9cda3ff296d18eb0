#pragma once

#include <QPointF>
#include <QString>

#include <array>

// The two pieces of a six-panel cap, a crown panel and the brim, as path text:
// one move and three cubic Béziers, closed.

// Seam allowance, apex factor, base-curve factor, brim depth, brim width,
// brim inner rise, in that order.
struct TCapParams {
    std::array<double, 6> values{};
    double& seamAllowance() { return values[0]; }
    double& apexFactor() { return values[1]; }
    double& baseCurveFactor() { return values[2]; }
    double& brimDepth() { return values[3]; }
    double& brimWidth() { return values[4]; }
    double& brimInnerRise() { return values[5]; }
};

void initCapParams(TCapParams& params);

struct TCapPattern {
    QString Panel;
    QString Brim;
};
// The apex factor is clamped to [0, 0.7], the base-curve factor to [0, 0.25].
TCapPattern makeCapPattern(double headCircumference, double crownHeight, TCapParams params);

QString capPanelPath(double headCircumference, double crownHeight, double seamAllowance, double apexFactor,
                     double baseCurveFactor);
QString capBrimPath(double brimWidth, double brimDepth, double innerRise);

// At most three decimals, trailing zeros and a bare point dropped, "." in any
// locale, no thousands separator; −0 is written "0".
QString formatPathNumber(double value);
// "x,y" without blanks.
QString formatPathPoint(QPointF point);

// The measurements of the Make Cap Pattern command: 580 mm around the head,
// a crown 180 mm high, no seam allowance.
TCapPattern commandCapPattern();
