/*
 * Checks the conversion between millimetres and inches and the texts made from lengths.
 * formatLength takes millimetres and, depending on the settings, writes millimetres, decimal
 * inches, an inch fraction or a fraction with decimals; its cases share one test body, and the
 * helpers are then called directly. The last tests cover the values used when the unit changes,
 * where a usual or round number is preferred to the exact conversion. Many inputs lie close to a
 * rounding tie or a limit, so another rounding rule would give other digits.
 */
#include "core/length_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

TLengthFormatSettings millimetres(int decimals) {
    TLengthFormatSettings s;
    s.UnitMode = TUnitMode::umMM;
    s.MmDecimalDigits = decimals;
    return s;
}

// Decimal mode uses only the digits and fraction mode only the denominator, while hybrid mode
// needs both. A denominator of 0 gives the results of 64 in the cases below.
TLengthFormatSettings inches(TInchDisplayMode mode, int decimals, int denominator) {
    TLengthFormatSettings s;
    s.UnitMode = TUnitMode::umIN;
    s.InchDisplayMode = mode;
    s.InchDecimalDigits = decimals;
    s.InchFractionDenom = denominator;
    return s;
}

// fractionOnly matters in hybrid mode, where it drops the decimals in brackets. The name becomes
// part of the test name, so it must be unique within its group and hold only letters, digits or
// underscores.
struct LengthCase {
    const char* name;
    double mm;
    TLengthFormatSettings settings;
    bool withUnit;
    bool fractionOnly;
    const char* expected;
};

class FormatLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(FormatLength, Writes) {
    const LengthCase& c = GetParam();
    EXPECT_EQ(formatLength(c.mm, c.settings, c.withUnit, c.fractionOnly).toStdString(), c.expected);
}

const auto kDecimal = TInchDisplayMode::idmDecimal;
const auto kFraction = TInchDisplayMode::idmFraction;
const auto kHybrid = TInchDisplayMode::idmHybrid;

// 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit, 0.12 and
// 0.38. A negative value that rounds to zero loses its sign, while -0.006 still shows as -0.01. A
// negative digit count works as 0.
INSTANTIATE_TEST_SUITE_P(
    Millimetres, FormatLength,
    ::testing::Values(LengthCase{"noDecimals", 12.3456, millimetres(0), false, false, "12"},
                      LengthCase{"oneDecimal", 12.3456, millimetres(1), false, false, "12.3"},
                      LengthCase{"twoDecimals", 12.3456, millimetres(2), false, false, "12.35"},
                      LengthCase{"threeDecimals", 12.3456, millimetres(3), false, false, "12.346"},
                      LengthCase{"fourDecimals", 12.3456, millimetres(4), false, false, "12.3456"},
                      LengthCase{"withUnit", 12, millimetres(2), true, false, "12.00 mm"},
                      LengthCase{"leadingZero", 0.5, millimetres(2), false, false, "0.50"},
                      LengthCase{"negativeDecimalsAsNone", 3.7, millimetres(-2), false, false, "4"},
                      LengthCase{"tieToEven", 0.125, millimetres(2), false, false, "0.12"},
                      LengthCase{"tieToEvenUp", 0.375, millimetres(2), false, false, "0.38"},
                      LengthCase{"negative", -12.5, millimetres(1), true, false, "-12.5 mm"},
                      LengthCase{"negativeNearZero", -0.001, millimetres(2), false, false, "0.00"},
                      LengthCase{"negativeNearZeroWhole", -0.4, millimetres(0), true, false, "0 mm"},
                      LengthCase{"negativeJustVisible", -0.006, millimetres(2), false, false, "-0.01"}),
    [](const auto& info) { return std::string(info.param.name); });

// 0.002 mm is about 0.000079 in, which six digits could show, yet zero is expected: lengths below
// a ten-thousandth of an inch are written as zero. -0.003 mm is about -0.00012 in, above that
// limit, and loses its sign through rounding to three digits.
INSTANTIATE_TEST_SUITE_P(
    DecimalInches, FormatLength,
    ::testing::Values(LengthCase{"oneInch", 25.4, inches(kDecimal, 6, 64), false, false, "1.000000"},
                      LengthCase{"noDecimals", 30, inches(kDecimal, 0, 64), false, false, "1"},
                      LengthCase{"oneDecimal", 30, inches(kDecimal, 1, 64), false, false, "1.2"},
                      LengthCase{"twoDecimals", 30, inches(kDecimal, 2, 64), false, false, "1.18"},
                      LengthCase{"threeDecimals", 30, inches(kDecimal, 3, 64), true, false, "1.181 in"},
                      LengthCase{"fourDecimals", 30, inches(kDecimal, 4, 64), false, false, "1.1811"},
                      LengthCase{"belowTenThousandth", 0.002, inches(kDecimal, 6, 64), false, false, "0.000000"},
                      LengthCase{"negativeBelowTenThousandth", -0.002, inches(kDecimal, 6, 64), false, false,
                                 "0.000000"},
                      LengthCase{"negativeRoundsToZero", -0.003, inches(kDecimal, 3, 64), true, false,
                                 "0.000 in"},
                      LengthCase{"negative", -50.8, inches(kDecimal, 2, 64), true, false, "-2.00 in"}),
    [](const auto& info) { return std::string(info.param.name); });

// The length is rounded to whole steps of the denominator and the fraction is then reduced:
// 3.96875 mm is 0.15625 in, or 10/64, written 5/32. With eighths, 30 mm is 9.45 steps, so 9/8 or 1
// 1/8. -0.19 mm is -0.48 of a 64th and becomes 0 without a sign, while -0.3 mm is -0.76 and
// becomes -1/64.
INSTANTIATE_TEST_SUITE_P(
    FractionInches, FormatLength,
    ::testing::Values(LengthCase{"mixed", 31.75, inches(kFraction, 3, 64), false, false, "1 1/4"},
                      LengthCase{"mixedWithUnit", 31.75, inches(kFraction, 3, 64), true, false, "1 1/4 in"},
                      LengthCase{"half", 12.7, inches(kFraction, 3, 64), false, false, "1/2"},
                      LengthCase{"whole", 50.8, inches(kFraction, 3, 64), false, false, "2"},
                      LengthCase{"negative", -19.05, inches(kFraction, 3, 64), false, false, "-3/4"},
                      LengthCase{"negativeMixed", -38.1, inches(kFraction, 3, 64), true, false, "-1 1/2 in"},
                      LengthCase{"reduced", 3.96875, inches(kFraction, 3, 64), false, false, "5/32"},
                      LengthCase{"denominatorNotPositive", 3.96875, inches(kFraction, 3, 0), false, false, "5/32"},
                      LengthCase{"coarseDenominator", 30, inches(kFraction, 3, 8), false, false, "1 1/8"},
                      LengthCase{"zero", 0.002, inches(kFraction, 3, 64), false, false, "0"},
                      LengthCase{"negativeRoundsToZero", -0.19, inches(kFraction, 3, 64), true, false, "0 in"},
                      LengthCase{"negativeSmallestStep", -0.3, inches(kFraction, 3, 64), false, false, "-1/64"}),
    [](const auto& info) { return std::string(info.param.name); });

// A fraction is shown only where the length falls on a step of the denominator. 31.75 mm is 20
// sixteenths and gets one, but 30 mm is 18.9 and 3.96875 mm is 2.5 sixteenths, so these show
// decimals alone. The unit stands before the brackets, not after them.
INSTANTIATE_TEST_SUITE_P(
    HybridInches, FormatLength,
    ::testing::Values(LengthCase{"fractionWithDecimals", 31.75, inches(kHybrid, 3, 16), true, false,
                                 "1 1/4 in (1.250)"},
                      LengthCase{"fractionWithoutUnit", 31.75, inches(kHybrid, 3, 16), false, false,
                                 "1 1/4 (1.250)"},
                      LengthCase{"fractionOnly", 31.75, inches(kHybrid, 3, 16), true, true, "1 1/4 in"},
                      LengthCase{"notAFraction", 30, inches(kHybrid, 3, 16), true, false, "1.181 in"},
                      LengthCase{"notAFractionOfSixteen", 3.96875, inches(kHybrid, 3, 16), false, false, "0.156"},
                      LengthCase{"fractionOfSixtyFour", 3.96875, inches(kHybrid, 5, 0), false, false,
                                 "5/32 (0.15625)"},
                      LengthCase{"zero", 0.002, inches(kHybrid, 3, 64), false, true, "0"},
                      LengthCase{"negativeFraction", -19.05, inches(kHybrid, 2, 64), false, false,
                                 "-3/4 (-0.75)"}),
    [](const auto& info) { return std::string(info.param.name); });

// This helper takes inches, not millimetres. The inputs are exact binary fractions, so the halves
// are true ties.
TEST(LengthFormat, FractionRoundsHalfToEven) {
    EXPECT_EQ(formatInchFraction(0.03125, 16, false), QStringLiteral("0"));     // half a step down to 0
    EXPECT_EQ(formatInchFraction(-0.03125, 16, false), QStringLiteral("0"));    // and without a sign
    EXPECT_EQ(formatInchFraction(0.09375, 16, false), QStringLiteral("1/8"));   // 1.5 steps up to 2
    EXPECT_EQ(formatInchFraction(2.96875, 16, true), QStringLiteral("3 in"));   // 47.5 steps up to 48
}

TEST(LengthFormat, ValuesThatAreNotNumbersDoNotThrow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(formatMm(nan, 2, true), QStringLiteral("NAN mm"));
    EXPECT_EQ(formatInchDecimal(-inf, 2, false), QStringLiteral("-INF"));
    // In C++ converting an infinity or NaN to an integer is undefined, so the fraction form cannot
    // count steps here and has to give the plain word.
    EXPECT_EQ(formatInchFraction(inf, 64, false), QStringLiteral("INF"));
    EXPECT_EQ(formatLength(nan, inches(kHybrid, 3, 64), false, false), QStringLiteral("NAN"));
}

// The divisor is never negative, and a single zero gives the other number. Two zeros give 0, so a
// caller must not divide by the result unchecked.
TEST(LengthFormat, GreatestCommonDivisorAndNearInteger) {
    EXPECT_EQ(greatestCommonDivisor(12, 18), 6);
    EXPECT_EQ(greatestCommonDivisor(-12, 18), 6);
    EXPECT_EQ(greatestCommonDivisor(0, 5), 5);
    EXPECT_EQ(greatestCommonDivisor(7, 0), 7);
    EXPECT_EQ(greatestCommonDivisor(0, 0), 0);
    EXPECT_TRUE(isNearInteger(3.0001, 0.0002));
    EXPECT_TRUE(isNearInteger(-0.9999, 0.0002));
    EXPECT_FALSE(isNearInteger(3.0003, 0.0002));
    EXPECT_FALSE(isNearInteger(2.5, 0.4));  // nearest whole number is 2
}

TEST(LengthFormat, UnitConversion) {
    EXPECT_DOUBLE_EQ(toMm(1.5, TUnitMode::umIN), 38.1);
    EXPECT_DOUBLE_EQ(toMm(1.5, TUnitMode::umMM), 1.5);
    EXPECT_DOUBLE_EQ(fromMm(38.1, TUnitMode::umIN), 1.5);
    EXPECT_DOUBLE_EQ(fromMm(38.1, TUnitMode::umMM), 38.1);
}

// Shared by the step and switching tests. The input is a float, as 0.1f or 0.2f, while the
// expected value is kept as a double.
struct StepCase {
    float input;
    double expected;
};

// Whole ranges map to one usual step: 0.05 and 0.1 mm both give 1/64 in, and 3 and 3.125 mm both
// give 1/8. Inputs outside the table, such as 0.02, 1000 and -10, are divided by 25.4 exactly.
TEST(LengthFormat, MillimetreStepsBecomeUsualInchSteps) {
    const StepCase cases[] = {
        {0.02f, 0.02f / 25.4}, {0.05f, 1.0 / 64}, {0.1f, 1.0 / 64}, {0.5f, 1.0 / 32}, {1, 1.0 / 16},
        {3, 1.0 / 8},          {3.125f, 1.0 / 8}, {4, 5.0 / 32},    {5, 3.0 / 16},    {7.5f, 1.0 / 4},
        {10, 3.0 / 8},         {15, 1.0 / 2},     {30, 1},          {60, 2},          {120, 4},
        {1000, 1000 / 25.4},   {-10, -10 / 25.4},
    };
    for (const StepCase& c : cases)
        EXPECT_FLOAT_EQ(mmStepToInchStep(c.input), float(c.expected)) << c.input << " mm";
}

// This is not the inverse of the table above: 30 mm becomes 1 in, but 1 in becomes 25 mm. At
// either end, 0.01 and 10 in are converted exactly.
TEST(LengthFormat, InchStepsBecomeUsualMillimetreSteps) {
    const StepCase cases[] = {
        {0.01f, 0.254},   {1.0f / 64, 0.1}, {1.0f / 32, 0.5}, {1.0f / 16, 1}, {0.125f, 3},
        {0.15625f, 4},    {11.0f / 64, 4},  {3.0f / 16, 5},   {0.25f, 7.5},   {0.375f, 10},
        {0.5f, 15},       {1, 25},          {2, 50},          {4, 100},       {10, 254},
    };
    for (const StepCase& c : cases)
        EXPECT_FLOAT_EQ(inchStepToMmStep(c.input), float(c.expected)) << c.input << " in";
}

// The grid gets coarser as the length grows. 4 mm is 10.08 steps of 1/64 and snaps to 10, 10 mm is
// 12.6 steps of 1/32 and snaps to 13, and 150 mm is 23.6 quarters and snaps to 24, or 6 in.
TEST(LengthFormat, SwitchingToInchesSnapsToAGridByMillimetreSize) {
    const StepCase cases[] = {
        {25.4f, 1},        // 1/16 grid
        {4, 0.15625},      // 10/64
        {60, 2.375},       // 19/8
        {10, 0.40625},     // 13/32
        {30, 1.1875},      // 19/16
        {150, 6},          // 1/4 grid
        {0, 0},
    };
    for (const StepCase& c : cases)
        EXPECT_DOUBLE_EQ(switchedToInch(c.input), c.expected) << c.input << " mm";
    // -0.0 compares equal to 0.0, so only the sign bit shows that a small negative length became
    // plain zero.
    EXPECT_FALSE(std::signbit(switchedToInch(-0.001)));
}

// 6 in is 152.4 mm and becomes 150, and 50 in is 1270 and becomes 1300. Large lengths are left
// exact: 500 in stays 12700, where two digits would give 13000.
TEST(LengthFormat, SwitchingToMillimetresKeepsTwoSignificantDigits) {
    const StepCase cases[] = {
        {1, 25},   {6, 150},   {0.5f, 13},     {0.2f, 5.1},   {0.01f, 0.25},   {0.001f, 0.025},
        {0.0001f, 0.0025},     {0.00001f, 0.00025},           {0.000001f, 0.000025},
        {10, 250}, {50, 1300}, {500, 12700},   {1000, 25400}, {0, 0},
    };
    // Rounding also removes the error of the float input: 0.2f times 25.4 is slightly above 5.08
    // and still becomes 5.1. The narrow tolerance leaves room only for double arithmetic and is
    // far below the smallest non-zero value, 0.000025.
    for (const StepCase& c : cases)
        EXPECT_NEAR(switchedToMm(c.input), c.expected, 1e-12) << c.input << " in";
}

}  // namespace
