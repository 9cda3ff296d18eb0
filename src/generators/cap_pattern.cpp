/*
 * Builds the outlines of a cap's crown panel and brim as path text. Each outline is nine control
 * points that one helper joins into three cubics, and every coordinate goes through the same
 * number formatter. makeCapPattern clamps the two curve factors before it asks for the panel;
 * capPanelPath takes them as they come.
 */
#include "generators/cap_pattern.h"

#include "core/number_format.h"

#include <algorithm>

namespace {

// "M P0 C c1 c2 P1 C c3 c4 P2 C c5 c6 P0 Z" from P0 c1 c2 P1 c3 c4 P2 c5 c6.
QString closedThreeCurves(const std::array<QPointF, 9>& p) {
    QString text = QStringLiteral("M ") + formatPathPoint(p[0]);
    for (int i = 1; i < 9; i += 3) {
        // The array holds no tenth point: at i = 7 the index i + 2 is 9, so the last curve ends on
        // p[0] and meets the start exactly.
        const QPointF end = i + 2 < 9 ? p[i + 2] : p[0];
        text += QStringLiteral(" C ") + formatPathPoint(p[i]) + u' ' + formatPathPoint(p[i + 1]) + u' '
            + formatPathPoint(end);
    }
    return text + QStringLiteral(" Z");
}

}  // namespace

void initCapParams(TCapParams& params) { params.values = {7.0, 0.35, 0.08, 70.0, 190.0, 6.0}; }

TCapPattern makeCapPattern(double headCircumference, double crownHeight, TCapParams params) {
    const double apex = std::clamp(params.apexFactor(), 0.0, 0.7);
    const double base = std::clamp(params.baseCurveFactor(), 0.0, 0.25);
    return {capPanelPath(headCircumference, crownHeight, params.seamAllowance(), apex, base),
            capBrimPath(params.brimWidth(), params.brimDepth(), params.brimInnerRise())};
}

QString capPanelPath(double a, double b, double s, double apex, double base) {
    // The width gets the allowance on both sides, the height only at the tip, since the base stays
    // at y = 0. A head of 580 without allowance gives g = 96.67 and the tip at h = 48.33.
    const double g = a / 6 + 2 * s, h = g / 2, bb = b + s;
    return closedThreeCurves({QPointF(0, 0), QPointF(0, -0.55 * bb), QPointF(h * (apex + 0.55), -0.92 * bb),
                              QPointF(h, -bb), QPointF(h * (1.45 - apex), -0.92 * bb), QPointF(g, -0.55 * bb),
                              QPointF(g, 0), QPointF(0.66 * g, g * base), QPointF(0.33 * g, g * base)});
}

QString capBrimPath(double W, double D, double v) {
    // The inner corners move in by an eighth of the brim width, at most 25: a width of 190 gives w
    // = 95 and e = 23.75.
    const double w = W / 2, e = std::min(w * 0.25, 25.0);
    return closedThreeCurves({QPointF(-w, 0), QPointF(-w, 0.35 * D), QPointF(-0.45 * w, 0.95 * D), QPointF(0, D),
                              QPointF(0.45 * w, 0.95 * D), QPointF(w, 0.35 * D), QPointF(w, 0), QPointF(w - e, -v),
                              QPointF(e - w, -v)});
}

QString formatPathNumber(double value) {
    QString text = numfmt::fixed(value, 3);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString formatPathPoint(QPointF point) {
    return formatPathNumber(point.x()) + u',' + formatPathNumber(point.y());
}

TCapPattern commandCapPattern() {
    TCapParams params;
    initCapParams(params);
    params.seamAllowance() = 0.0;
    return makeCapPattern(580.0, 180.0, params);
}
