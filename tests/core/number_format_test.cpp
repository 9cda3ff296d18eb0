/*
 * Checks how doubles become text and how text becomes doubles again. A table of chosen values pins
 * the general form and its point-zero variant at the limits where notation or rounding changes,
 * and a long run of random values is compared with what snprintf writes. Further tests cover fixed
 * decimals, values refused with FormatError, and reading back what was written. The tests share no
 * state, so they can run in any order.
 */
#include "core/errors.h"
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

struct FormatCase {
    const char* name;
    double value;
    const char* general;
    // Differs from the general text only where that has neither a point nor an exponent: 32
    // becomes 32.0, while 0.001 and 1E15 stay as they are.
    const char* pointZero;
};

class NumberFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormat, WritesGeneralForm) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(numfmt::general(c.value).toStdString(), c.general);
    EXPECT_EQ(numfmt::generalPointZero(c.value).toStdString(), c.pointZero);
}

// Plain notation reaches from 0.0001 to fifteen whole digits; 0.000015 and 1e15 take an exponent,
// written without plus sign or padding zeros. With 14 digits before the point one decimal is left,
// and .25 and .75 are exact in binary, so both are true ties: the even digit gives .2 and .8.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, NumberFormat,
    ::testing::Values(FormatCase{"zero", 0.0, "0", "0.0"},
                      FormatCase{"negativeZero", -0.0, "0", "0.0"},
                      FormatCase{"one", 1.0, "1", "1.0"},
                      FormatCase{"widenedSingle", double(0.3f), "0.300000011920929", "0.300000011920929"},
                      FormatCase{"widened12_3", double(12.3f), "12.3000001907349", "12.3000001907349"},
                      FormatCase{"smallestFixed", 0.0001, "0.0001", "0.0001"},
                      FormatCase{"belowFixed", 0.000015, "1.5E-5", "1.5E-5"},
                      FormatCase{"negativeExponent", -0.00002, "-2E-5", "-2E-5"},
                      FormatCase{"largestFixed", 999999999999999.0, "999999999999999", "999999999999999.0"},
                      FormatCase{"tenToFifteen", 1e15, "1E15", "1E15"},
                      FormatCase{"hugeExponent", 1.25e123, "1.25E123", "1.25E123"},
                      FormatCase{"thirtyTwo", 32.0, "32", "32.0"},
                      FormatCase{"tieToEvenDown", 12345678901234.25, "12345678901234.2", "12345678901234.2"},
                      FormatCase{"tieToEvenUp", 12345678901234.75, "12345678901234.8", "12345678901234.8"},
                      FormatCase{"roundsIntoNextDecade", 99999999999999.99, "100000000000000", "100000000000000.0"},
                      FormatCase{"leadingZeros", 0.001, "0.001", "0.001"},
                      FormatCase{"widenedNegative", double(-1234.5678f), "-1234.56774902344", "-1234.56774902344"}),
    [](const auto& info) { return std::string(info.param.name); });

// Written digits are the exact binary value rounded to 15 significant
// digits, half to even, as the C library writes them; single values widened
// to double are what files hold most.
TEST(NumberFormat, GeneralMatchesCorrectlyRoundedFifteenDigits) {
    // The fixed seed repeats the same draws on each run with the same library, so a failing index
    // can be looked at again.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-3.0, 14.0);
    for (int i = 0; i < 200000; ++i) {
        double v = std::pow(10.0, exponent(random)) * (random() % 2 ? 1 : -1);
        if (i % 2)
            v = double(float(v));
        // Between these limits %.15g writes plain notation too. Its exponents are spelt
        // differently, 1e+15 against 1E15, and could not be compared as text.
        if (std::abs(v) < 1e-3 || std::abs(v) >= 1e14)
            continue;  // the exponent forms are covered above
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.15g", v);
        ASSERT_EQ(numfmt::general(v).toStdString(), expected) << i;
    }
}

TEST(NumberFormat, RefusesValuesThatAreNotFinite) {
    EXPECT_THROW(numfmt::general(std::numeric_limits<double>::quiet_NaN()), FormatError);
    EXPECT_THROW(numfmt::general(std::numeric_limits<double>::infinity()), FormatError);
    EXPECT_THROW(numfmt::fixed(-std::numeric_limits<double>::infinity(), 2), FormatError);
}

TEST(NumberFormat, FixedNeverWritesNegativeZero) {
    // The sign is settled after rounding: -0.0001 becomes zero and loses it, -0.006 becomes -0.01
    // and keeps it.
    EXPECT_EQ(numfmt::fixed(-0.0001, 2), QStringLiteral("0.00"));
    EXPECT_EQ(numfmt::fixed(-0.006, 2), QStringLiteral("-0.01"));
    // 2.5 and 1.25 are exact in binary, so these are true ties and go to the even digit.
    EXPECT_EQ(numfmt::fixed(2.5, 0), QStringLiteral("2"));
    EXPECT_EQ(numfmt::fixed(1.25, 1), QStringLiteral("1.2"));
}

TEST(NumberFormat, ParsesWhatItWritesAndRejectsTheRest) {
    // Fifteen digits bring every single-precision value back exactly.
    for (float v : {0.0f, 1.0f, 0.3f, 1.5e-5f, -2e-5f, 1e15f, 123456.789f, 12.3f})
        EXPECT_EQ(float(numfmt::parse(numfmt::general(v))), v);
    EXPECT_EQ(numfmt::parse(QStringLiteral(" +2.5 ")), 2.5);
    // A comma is no decimal point, and characters left over after a number refuse the whole text.
    for (const char* bad : {"", "abc", "1,5", "1.5x", "--1"})
        EXPECT_THROW(numfmt::parse(QString::fromLatin1(bad)), FormatError) << bad;
}
