#pragma once

#include "core/geometry_types.h"

// The two rounding rules of the program. Each caller names the one it needs:
// half to even for values that go through the runtime's "round to n digits"
// (line-crossing inputs, view coordinates, unit switching), half away from
// zero for the 0.01 mm and 0.0001 mm coordinate grids.
namespace rounding {

// value scaled by 10^decimals, rounded half to even, scaled back.
// decimals may be negative (rounding to tens, hundreds...).
// NaN and infinities pass through unchanged.
double halfEven(double value, int decimals);

// Truncation of value × 10^decimals ± 0.5, scaled back: 0.125 -> 0.13,
// -0.125 -> -0.13. The caller's single values are widened first, so a value
// such as 1.005f (really 1.00499999...) rounds down.
double halfAwayFromZero(double value, int decimals);

// Each coordinate rounded half to even to `decimals` decimals.
TPointF roundPointHalfEven(TPointF p, int decimals);

// The view transform's model grid: 0.001 mm, ties to even.
inline TPointF roundPointToMicrons(TPointF p) { return roundPointHalfEven(p, 3); }

}  // namespace rounding
