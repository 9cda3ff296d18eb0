#pragma once

#include <QString>

// Lengths are millimetres everywhere in the model; inches change only what
// the user reads and types. These are the text forms of a length and the
// conversions that go with a switch of unit.

enum class TUnitMode { umMM, umIN };

// idmHybrid shows a fraction when the value is one (with its decimal form
// after it), else decimals.
enum class TInchDisplayMode { idmDecimal, idmFraction, idmHybrid };

// Defaults are what a new options object holds.
struct TLengthFormatSettings {
    TUnitMode UnitMode = TUnitMode::umMM;
    TInchDisplayMode InchDisplayMode = TInchDisplayMode::idmHybrid;
    int InchDecimalDigits = 6;   // decimal inches, and number boxes in inch mode
    int InchFractionDenom = 64;  // 64 when not positive
    int MmDecimalDigits = 2;     // millimetres, and number boxes in millimetre mode
    int LargeTickInterval = 10;  // rulers and measuring tape
    int SmallTickInterval = 5;
};

inline constexpr double kMmPerInch = 25.4;

inline double mmToInch(double x) { return x / kMmPerInch; }
inline double inchToMm(double x) { return x * kMmPerInch; }

// A value in the given unit to millimetres, and back.
double toMm(double value, TUnitMode unit);
double fromMm(double valueMm, TUnitMode unit);

// Of the magnitudes; 0 when both are 0.
int greatestCommonDivisor(int a, int b);

// value lies within tolerance of its nearest whole number (ties to even).
bool isNearInteger(double value, double tolerance);

// Fixed decimals with a leading zero (negative decimals count as 0),
// " mm" / " in" appended when withUnit. Never "-0".
QString formatMm(double value, int decimals, bool withUnit);
QString formatInchDecimal(double value, int decimals, bool withUnit);

// "1 1/4", "3/4", "-1 1/2", "2" (the fraction reduced); the value is rounded
// half to even to a multiple of 1/denominator (64 when not positive).
// A value that rounds to 0 is "0", never "-0".
QString formatInchFraction(double value, int denominator, bool withUnit);

// A length in the settings' unit and form. In hybrid mode a value that is a
// fraction is shown as "1 1/4 in (1.250)" unless fractionOnly, which leaves
// just the fraction.
QString formatLength(double valueMm, const TLengthFormatSettings& settings, bool withUnit,
                     bool fractionOnly);

// Steps and limits of a number box whose unit changes: the nearest usual
// size in the other unit (1/8 in <-> 3 mm), so boxes keep round steps.
float mmStepToInchStep(float x);
float inchStepToMmStep(float x);

// The value of a box switched to inches: on a grid of 1/64 in below 5 mm,
// 1/32 below 20 mm, 1/16 below 50 mm, 1/8 below 100 mm, else 1/4 in.
double switchedToInch(double valueMm);
// The value of a box switched to millimetres: two significant digits
// (1 in -> 25 mm, 6 in -> 150 mm), whole millimetres from 10000 mm up.
double switchedToMm(double valueInch);
