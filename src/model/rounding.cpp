#include "model/rounding.h"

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

}  // namespace

double halfEven(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    if (decimals >= 0) {
        const double factor = powerOfTen(decimals);
        const double scaled = value * factor;
        if (!std::isfinite(scaled))
            return value;
        // The default floating-point environment rounds to nearest, ties to even.
        return std::nearbyint(scaled) / factor;
    }
    const double factor = powerOfTen(-decimals);
    return std::nearbyint(value / factor) * factor;
}

double halfAwayFromZero(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    if (decimals >= 0) {
        const double factor = powerOfTen(decimals);
        const double scaled = value * factor;
        if (!std::isfinite(scaled))
            return value;
        return std::trunc(value >= 0 ? scaled + 0.5 : scaled - 0.5) / factor;
    }
    const double factor = powerOfTen(-decimals);
    const double scaled = value / factor;
    return std::trunc(value >= 0 ? scaled + 0.5 : scaled - 0.5) * factor;
}

TPointF roundPointHalfEven(TPointF p, int decimals) {
    return {float(halfEven(p.x, decimals)), float(halfEven(p.y, decimals))};
}

}  // namespace rounding
