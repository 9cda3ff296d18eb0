#include "core/rounding.h"

#include <cmath>

namespace rounding {
namespace {

// Exact powers of ten as long as they fit a double's mantissa (up to 10^22),
// so scaling back divides by the exact factor.
double powerOfTen(int exponent) {
    double result = 1.0;
    for (int i = 0; i < exponent; ++i)
        result *= 10.0;
    return result;
}

// Scales to whole units of the last kept decimal, rounds there, scales back;
// a value whose scaled form overflows is already beyond that precision.
template <class RoundToWhole>
double roundToDecimals(double value, int decimals, RoundToWhole round) {
    if (!std::isfinite(value))
        return value;
    if (decimals >= 0) {
        const double factor = powerOfTen(decimals);
        const double scaled = value * factor;
        if (!std::isfinite(scaled))
            return value;
        return round(scaled) / factor;
    }
    const double factor = powerOfTen(-decimals);
    return round(value / factor) * factor;
}

}  // namespace

double halfEven(double value, int decimals) {
    // The default floating-point environment rounds to nearest, ties to even.
    return roundToDecimals(value, decimals, [](double x) { return std::nearbyint(x); });
}

double halfAwayFromZero(double value, int decimals) {
    return roundToDecimals(value, decimals, [](double x) { return std::trunc(x >= 0 ? x + 0.5 : x - 0.5); });
}

TPointF roundPointHalfEven(TPointF p, int decimals) {
    return {float(halfEven(p.x, decimals)), float(halfEven(p.y, decimals))};
}

}  // namespace rounding
