/*
 * Turns lengths into display text and carries number box values and steps over from one unit to
 * the other. formatLength takes millimetres, converts them when the settings ask for inches, and
 * picks one of the formatters, which expect a value already in their own unit. Decimal output of
 * both units ends in fixedText, where values that are not finite become words. The switching
 * functions at the end produce numbers, not text, from thresholds and constant tables. Nothing is
 * remembered between calls.
 */
#include "core/length_format.h"

#include "core/number_format.h"
#include "core/rounding.h"

#include <cmath>
#include <cstdlib>

namespace {

QString unitSuffix(bool withUnit, const char* unit) {
    return withUnit ? QString::fromLatin1(unit) : QString();
}

// What the runtime writes for values that are not numbers; a paint handler
// must never throw over a broken length.
QString nonFiniteText(double value) {
    // NaN has to be tested first: it compares false with 0 and would come out as "INF".
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString fixedText(double value, int decimals) {
    // numfmt::fixed throws FormatError on NaN and infinities, so they must be turned away before
    // the call.
    if (!std::isfinite(value))
        return nonFiniteText(value);
    return numfmt::fixed(value, decimals < 0 ? 0 : decimals);
}

// The bound is in the unit being left, the result in the unit being entered.
struct StepRow {
    double bound;
    double result;
};

}  // namespace

double toMm(double value, TUnitMode unit) {
    return unit == TUnitMode::umIN ? inchToMm(value) : value;
}

double fromMm(double valueMm, TUnitMode unit) {
    return unit == TUnitMode::umIN ? mmToInch(valueMm) : valueMm;
}

int greatestCommonDivisor(int a, int b) {
    // Magnitudes as 64-bit so the smallest int has one too.
    long long x = std::llabs(static_cast<long long>(a));
    long long y = std::llabs(static_cast<long long>(b));
    // Euclid's algorithm; a smaller first argument just costs one extra round. For 16 and 64 the
    // pairs run (16, 64), (64, 16), (16, 0), giving 16.
    while (y != 0) {
        const long long r = x % y;
        x = y;
        y = r;
    }
    return static_cast<int>(x);
}

bool isNearInteger(double value, double tolerance) {
    if (!std::isfinite(value))
        return false;
    return std::abs(value - rounding::halfEven(value, 0)) <= tolerance;
}

QString formatMm(double value, int decimals, bool withUnit) {
    return fixedText(value, decimals) + unitSuffix(withUnit, " mm");
}

QString formatInchDecimal(double value, int decimals, bool withUnit) {
    return fixedText(value, decimals) + unitSuffix(withUnit, " in");
}

QString formatInchFraction(double value, int denominator, bool withUnit) {
    if (denominator <= 0)
        denominator = 64;
    const double steps = rounding::halfEven(std::abs(value) * denominator, 0);
    // Beyond 2^53 steps there is no exact whole number of them; no length gets there.
    if (!std::isfinite(steps) || steps >= 9007199254740992.0)
        return formatInchDecimal(value, 0, withUnit);

    // The cast is defined only because the check above has turned away NaN, infinities and huge
    // values. With 1.25 and 64, n is 80, so whole is 1 and the numerator 16, which reduces to 1/4.
    const long long n = static_cast<long long>(steps);
    const long long whole = n / denominator;
    long long numerator = n % denominator;
    long long denom = denominator;
    // A value that rounds to nothing has no sign.
    const QString sign = (value < 0 && n != 0) ? QStringLiteral("-") : QString();

    QString text;
    if (numerator != 0) {
        const int g = greatestCommonDivisor(int(numerator), int(denom));
        numerator /= g;
        denom /= g;
        const QString fraction = QStringLiteral("%1/%2").arg(numerator).arg(denom);
        text = whole != 0 ? sign + QString::number(whole) + QLatin1Char(' ') + fraction
                          : sign + fraction;
    } else {
        text = sign + QString::number(whole);
    }
    return text + unitSuffix(withUnit, " in");
}

QString formatLength(double valueMm, const TLengthFormatSettings& settings, bool withUnit,
                     bool fractionOnly) {
    switch (settings.UnitMode) {
    case TUnitMode::umMM:
        return formatMm(valueMm, settings.MmDecimalDigits, withUnit);
    case TUnitMode::umIN: {
        double inch = mmToInch(valueMm);
        // Conversion residue around zero, of either sign, is shown as a plain zero.
        if (std::abs(inch) < 0.0001)
            inch = 0.0;
        switch (settings.InchDisplayMode) {
        case TInchDisplayMode::idmDecimal:
            return formatInchDecimal(inch, settings.InchDecimalDigits, withUnit);
        case TInchDisplayMode::idmFraction:
            return formatInchFraction(inch, settings.InchFractionDenom, withUnit);
        case TInchDisplayMode::idmHybrid: {
            const int d = settings.InchFractionDenom > 0 ? settings.InchFractionDenom : 64;
            // The tolerance is counted in steps of 1/d, not in inches. 31.75 mm gives 80 steps of
            // 1/64 and is shown as a fraction; 30 mm gives about 75.59 and stays decimal.
            if (!isNearInteger(inch * d, 0.0002))
                return formatInchDecimal(inch, settings.InchDecimalDigits, withUnit);
            const QString fraction = formatInchFraction(inch, d, withUnit);
            if (fractionOnly)
                return fraction;
            return fraction + QStringLiteral(" (")
                 + formatInchDecimal(inch, settings.InchDecimalDigits, false) + QLatin1Char(')');
        }
        }
        break;
    }
    }
    // Reached only when a mode holds none of its named values.
    return formatMm(valueMm, 2, withUnit);
}

float mmStepToInchStep(float x) {
    static const StepRow rows[] = {
        {0.11, 1.0 / 64}, {0.51, 1.0 / 32}, {1.1, 1.0 / 16}, {3.126, 1.0 / 8},
        {4.1, 5.0 / 32},  {5.1, 3.0 / 16},  {7.6, 1.0 / 4},  {10.1, 3.0 / 8},
        {15.1, 1.0 / 2},  {30.1, 1},        {60.1, 2},       {120.1, 4},
    };
    const double v = x;
    if (v < 0.05)
        return float(mmToInch(v));
    // The first match wins, so the rows must stay ascending. Bounds lie a little above the usual
    // sizes, so a float such as 0.1f, slightly over 0.1 once widened, still finds its row.
    for (const StepRow& row : rows)
        if (v < row.bound)
            return float(row.result);
    return float(mmToInch(v));
}

float inchStepToMmStep(float x) {
    static const StepRow rows[] = {
        {1.0 / 64, 0.1}, {1.0 / 32, 0.5}, {1.0 / 16, 1},  {1.0 / 8, 3},  {11.0 / 64, 4},
        {3.0 / 16, 5},   {1.0 / 4, 7.5},  {3.0 / 8, 10},  {1.0 / 2, 15}, {1, 25},
        {2, 50},         {4, 100},
    };
    const double v = x;
    if (v < 1.0 / 64)
        return float(inchToMm(v));
    // Bounds are inclusive here, since these binary fractions are exact in a float: 1/8 gives 3,
    // while 5/32 falls to the 11/64 row and gives 4.
    for (const StepRow& row : rows)
        if (v <= row.bound)
            return float(row.result);
    return float(inchToMm(v));
}

double switchedToInch(double valueMm) {
    // The thresholds compare the millimetre value.
    const double grid = valueMm < 5 ? 64 : valueMm < 20 ? 32 : valueMm < 50 ? 16 : valueMm < 100 ? 8 : 4;
    // For 30 mm the grid is 16: 18.9 steps round to 19, giving 1.1875 in.
    return rounding::halfEven(mmToInch(valueMm) * grid, 0) / grid + 0.0;  // + 0.0: no -0
}

double switchedToMm(double valueInch) {
    const double m = inchToMm(valueInch);
    int decimals = 0;
    // Negative values also stop at this first test and keep six decimals. 0.3 in is 7.62 mm, gets
    // one decimal and becomes 7.6.
    if (m < 0.0001)
        decimals = 6;
    else if (m < 0.001)
        decimals = 5;
    else if (m < 0.01)
        decimals = 4;
    else if (m < 0.1)
        decimals = 3;
    else if (m < 1)
        decimals = 2;
    else if (m < 10)
        decimals = 1;
    else if (m < 100)
        decimals = 0;
    else if (m < 1000)
        decimals = -1;
    else if (m < 10000)
        decimals = -2;
    return rounding::halfEven(m, decimals) + 0.0;
}
