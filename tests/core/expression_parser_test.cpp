/*
 * Checks how arithmetic text becomes a number, from the parser itself up to the text typed into a
 * number box. Tables of cases feed parameterized tests: one body compares values, another the
 * exact error message, a third either a number or a refusal. The first two go through a helper
 * that builds a new parser per case, so no setting carries over between rows. The third calls
 * evaluateTypedNumber with a locale and is stricter: the parser reads "12mm" as 12 and "1,5" as
 * 15, while a typed "12mm" is refused and a typed "2,5" is 2.5. Plain tests then cover text
 * output, postfix order and operator lookup.
 */
#include "core/errors.h"
#include "core/expression_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Fixes the decimal separator to a point and the limit to two decimals, which the expected values
// depend on: "sqrt(2)" is 1.41 here, not 1.41421.
double evaluate(const char* text) {
    return TExpressionParser(QLatin1Char('.'), 2).ParseExpressionToFloat(QString::fromUtf8(text));
}

struct ValueCase {
    // Becomes the suffix of the test's name, so it may hold letters, digits and underscores, and
    // must be unique within its instantiation.
    const char* name;
    const char* expression;
    double expected;
};

class ExpressionValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ExpressionValue, Evaluates) {
    const ValueCase& c = GetParam();
    EXPECT_DOUBLE_EQ(evaluate(c.expression), c.expected) << c.expression;
}

// Each row gives a different number if grouping goes wrong. 2^3^2 is 2^9 = 512, where grouping
// from the left gives 8^2 = 64; 10-4-3 is 3, where grouping from the right gives 9. "(1)(2)"
// leaves two values with no operator to join them, and the last one is the result.
INSTANTIATE_TEST_SUITE_P(
    Precedence, ExpressionValue,
    ::testing::Values(ValueCase{"divideThenAdd", "120/3+5", 45},
                      ValueCase{"multiplyBeforeSubtract", "1-2*3+4", -1},
                      ValueCase{"parentheses", "(1+2*3)", 7},
                      ValueCase{"parenthesesFirst", "(1+2)*3", 9},
                      ValueCase{"powerBindsRight", "2^3^2", 512},
                      ValueCase{"powerBeforeMultiply", "2*3^2", 18},
                      ValueCase{"divisionBindsLeft", "8/2/2", 2},
                      ValueCase{"subtractionBindsLeft", "10-4-3", 3},
                      ValueCase{"realExponent", "4^0.5", 2},
                      ValueCase{"blanksIgnored", " 3 * ( 2 + 1 ) ", 9},
                      ValueCase{"onlyTopOfStackCounts", "(1)(2)", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A minus is a sign at the start, after leading blanks, or directly after another minus: 5--3 is
// 5+3 = 8. The malformed table holds the limits of this rule, "2*-3" and "5 - -3", which are
// errors.
INSTANTIATE_TEST_SUITE_P(
    UnaryMinus, ExpressionValue,
    ::testing::Values(ValueCase{"leadingMinus", "-5+2", -3},
                      ValueCase{"leadingMinusBeforeParenthesis", "-(2+3)", -5},
                      ValueCase{"doubleMinusIsPlus", "5--3", 8},
                      ValueCase{"leadingDoubleMinus", "--5", 5},
                      ValueCase{"leadingMinusAfterBlanks", "  -4", -4}),
    [](const auto& info) { return std::string(info.param.name); });

// Letters and commas drop out of a number instead of ending it, so "1,5" is read as the digits 15.
// A point may lack digits on one side, but not on both: "." alone is in the malformed table.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ExpressionValue,
    ::testing::Values(ValueCase{"unitIgnored", "12mm", 12},
                      ValueCase{"commaIgnored", "1,5", 15},
                      ValueCase{"leadingPoint", "1+.5", 1.5},
                      ValueCase{"pointAlone", ".5", 0.5},
                      ValueCase{"trailingPoint", "5.+1", 6},
                      ValueCase{"plainNumber", "12.75", 12.75}),
    [](const auto& info) { return std::string(info.param.name); });

// Function names match in any case, and calls can be nested or joined by operators: 2^SQRT(9) is
// 2^3 = 8. The zero rows make sure that 0 counts as a real function result. SQR(100000) has an
// argument that fits 32 bits and a square, 1e10, that does not, and must still be exact.
INSTANTIATE_TEST_SUITE_P(
    Functions, ExpressionValue,
    ::testing::Values(ValueCase{"sqrtPlusOne", "SQRT(16)+1", 5},
                      ValueCase{"sqrtTwoDecimals", "sqrt(2)", 1.41},
                      ValueCase{"sqrOfSum", "SQR(2+3)", 25},
                      ValueCase{"nested", "SQRT(SQR(3))", 3},
                      ValueCase{"sqrOfSqrt", "SQR(SQRT(16))", 16},
                      ValueCase{"twoCalls", "SQRT(9)*SQRT(4)", 6},
                      ValueCase{"mixedCase", "Sqr(4)-sQrT(4)", 14},
                      ValueCase{"sqrtOfZero", "SQRT(0)+1", 1},
                      ValueCase{"sqrtOfZeroAlone", "SQRT(0)", 0},
                      ValueCase{"sqrtOfZeroExpression", "SQRT(2-2)", 0},
                      ValueCase{"sqrOfZero", "SQR(0)", 0},
                      ValueCase{"sqrOfNegative", "SQR(-3)", 9},
                      ValueCase{"sqrOfNegativeExpression", "SQR(2-5)", 9},
                      ValueCase{"sqrBeyond32Bits", "SQR(100000)", 1e10},
                      ValueCase{"powerOfFunction", "2^SQRT(9)", 8}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    const char* expression;
    // Compared in full, so changing an error text in the parser means changing these rows as well.
    const char* message;
};

class ExpressionFailure : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ExpressionFailure, Throws) {
    const ErrorCase& c = GetParam();
    try {
        evaluate(c.expression);
        // Reached when no error was thrown; without it, an expression that wrongly evaluates would
        // pass the test.
        FAIL() << "no error for " << c.expression;
    } catch (const ExpressionError& e) {
        // The conversion to std::string makes this compare the characters; two char pointers would
        // be compared by address.
        EXPECT_EQ(e.message().toStdString(), c.message) << c.expression;
    }
}

// Text that cannot be read shares one message, whatever the cause. SQRT accepts whole arguments,
// so 2.25 is refused although its root is exactly 1.5, and 5/2 is refused after being worked out
// to 2.5. SQR refuses 3000000000, which is past the signed 32-bit limit of 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ExpressionFailure,
    ::testing::Values(ErrorCase{"empty", "", "Invalid operator!"},
                      ErrorCase{"blanksOnly", "   ", "Invalid operator!"},
                      ErrorCase{"lettersOnly", "mm", "Invalid operator!"},
                      ErrorCase{"emptyParentheses", "()", "Invalid operator!"},
                      ErrorCase{"twoPoints", "1.2.3", "Invalid operator!"},
                      ErrorCase{"pointAlone", ".", "Invalid operator!"},
                      ErrorCase{"minusAfterTimes", "2*-3", "Invalid operator!"},
                      ErrorCase{"blankBetweenMinuses", "5 - -3", "Invalid operator!"},
                      ErrorCase{"leadingPlus", "+5", "Invalid operator!"},
                      ErrorCase{"trailingOperator", "5+", "Invalid operator!"},
                      ErrorCase{"operatorAlone", "*", "Invalid operator!"},
                      ErrorCase{"closeWithoutOpen", "1+2)", "Invalid operator!"},
                      ErrorCase{"openNeverClosed", "(1+2", "Invalid operator!"},
                      ErrorCase{"sqrtNotWhole", "SQRT(2.25)", "Invalid operator!"},
                      ErrorCase{"sqrtExpressionNotWhole", "SQRT(5/2)", "Invalid operator!"},
                      ErrorCase{"sqrtWithoutParenthesis", "SQRT4", "Invalid operator!"},
                      ErrorCase{"sqrtNeverClosed", "SQRT(4", "Invalid operator!"},
                      ErrorCase{"sqrEmpty", "SQR()", "Invalid operator!"},
                      ErrorCase{"sqrBeyond32BitArgument", "SQR(3000000000)", "Invalid operator!"}),
    [](const auto& info) { return std::string(info.param.name); });

// These are well formed but have no finite real value. A zero divisor has its own message, which
// 0/0 gets too, even when the zero is computed, as in 5/(2-2). The rest report an invalid result:
// the root of -8 is not real, and 10^400 is beyond a double's range of about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    NoFiniteResult, ExpressionFailure,
    ::testing::Values(ErrorCase{"divisionByZero", "1/0", "Division by zero!"},
                      ErrorCase{"zeroByZero", "0/0", "Division by zero!"},
                      ErrorCase{"divisionByZeroExpression", "5/(2-2)", "Division by zero!"},
                      ErrorCase{"evenRootOfNegative", "(0-8)^0.5", "Invalid result!"},
                      ErrorCase{"powerOverflow", "10^400", "Invalid result!"},
                      ErrorCase{"sqrtOfNegative", "SQRT(0-4)", "Invalid result!"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit is a maximum, not a fixed width: 1/3 is cut to "0.33", but 3/2 stays "1.5" and 2*3
// stays "6".
TEST(ExpressionParser, WritesFunctionArgumentsWithMaxDecimals) {
    TExpressionParser parser(QLatin1Char('.'), 2);
    EXPECT_EQ(parser.ParseExpressionToString(QStringLiteral("1/3")), QStringLiteral("0.33"));
    EXPECT_EQ(parser.ParseExpressionToString(QStringLiteral("3/2")), QStringLiteral("1.5"));
    EXPECT_EQ(parser.ParseExpressionToString(QStringLiteral("2*3")), QStringLiteral("6"));
    EXPECT_EQ(parser.ParseExpressionToString(QStringLiteral("1-1")), QStringLiteral("0"));
    // The difference is -0.001, which two decimals reduce to zero; the text must then be "0",
    // without a minus sign.
    EXPECT_EQ(parser.ParseExpressionToString(QStringLiteral("0.001-0.002")), QStringLiteral("0"));
    // A new limit applies to later calls on the same parser, and it reaches function results: the
    // root of 2 goes from 1.41 to 1.4142.
    parser.setMaxDecimals(4);
    EXPECT_DOUBLE_EQ(parser.ParseExpressionToFloat(QStringLiteral("SQRT(2)")), 1.4142);
}

// Postfix order shows the grouping directly. In 1-2*3+4 the product comes out before the minus,
// and the minus before the plus of equal rank. In 2^3^2 both powers come last, so 3^2 is worked
// out first.
TEST(ExpressionParser, PostfixOrder) {
    const TExpressionParser parser;
    EXPECT_EQ(parser.infixToPostfix(QStringLiteral("1-2*3+4")).join(QLatin1Char(' ')),
              QStringLiteral("1 2 3 * - 4 +"));
    EXPECT_EQ(parser.infixToPostfix(QStringLiteral("2^3^2")).join(QLatin1Char(' ')),
              QStringLiteral("2 3 2 ^ ^"));
}

// An unknown operator must throw rather than yield some default entry, since a caller would go on
// to use its precedence.
TEST(ExpressionParser, LookupKnowsOnlyTheTableOperators) {
    EXPECT_EQ(TExpressionParser::lookupOperator(QLatin1Char('^')).Precedence, 4);
    EXPECT_EQ(TExpressionParser::lookupOperator(QLatin1Char('-')).associativity,
              TExpressionParser::TAssociativity::asLeft);
    EXPECT_THROW(TExpressionParser::lookupOperator(QLatin1Char('%')), ExpressionError);
}

// What a user types into a number box: the number meant, or a refusal,
// never another number. "refused" marks text that must not be read at all.
struct TypedCase {
    const char* name;
    // Decides how an unclear comma is read: "1,000" is 1 under de_DE and refused under en_US.
    const char* locale;
    const char* typed;
    double expected;  // NaN: refused
};
// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// one as TypedCase. Without it, a failing case is shown as raw bytes.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

// NaN equals nothing, itself included, so the test has to recognise this mark with std::isnan and
// not with ==.
constexpr double kRefused = std::numeric_limits<double>::quiet_NaN();

class TypedNumber : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedNumber, IsTheNumberMeantOrRefused) {
    const TypedCase& c = GetParam();
    const QLocale locale(QString::fromLatin1(c.locale));
    if (std::isnan(c.expected)) {
        EXPECT_THROW(evaluateTypedNumber(QString::fromUtf8(c.typed), locale), TypedNumberError) << c.typed;
        // Leaves before the comparison below, which would evaluate the refused text again outside
        // EXPECT_THROW.
        return;
    }
    EXPECT_DOUBLE_EQ(evaluateTypedNumber(QString::fromUtf8(c.typed), locale), c.expected) << c.typed;
}

// In en_US "2,5" can only be a decimal comma, but "1,000" could mean 1 or 1000 and is refused. A
// comma together with a point is refused even in de_DE, and so is a blank inside a number, while
// blanks around operators are fine. An exponent needs digits after its sign and works within
// arithmetic: 1e3/4+1 is 250+1 = 251.
INSTANTIATE_TEST_SUITE_P(
    Boxes, TypedNumber,
    ::testing::Values(TypedCase{"exponent", "en_US", "1e9", 1e9},
                      TypedCase{"largestExponent", "en_US", "1e308", 1e308},
                      TypedCase{"exponentWithPoint", "en_US", "2.5E-3", 0.0025},
                      TypedCase{"exponentInArithmetic", "en_US", "1e3/4+1", 251},
                      TypedCase{"decimalCommaGerman", "de_DE", "2,5", 2.5},
                      TypedCase{"decimalCommaTypedInEnglish", "en_US", "2,5", 2.5},
                      TypedCase{"thousandsCommaGerman", "de_DE", "1,000", 1.0},
                      TypedCase{"thousandsCommaEnglishUnclear", "en_US", "1,000", kRefused},
                      TypedCase{"commaAndPoint", "de_DE", "1,000.5", kRefused},
                      TypedCase{"blankBetweenDigits", "en_US", "4 5", kRefused},
                      TypedCase{"blankBeforeComma", "de_DE", "4 ,5", kRefused},
                      TypedCase{"blanksAroundOperators", "en_US", " 3 * ( 2 + 1 ) ", 9},
                      TypedCase{"exponentWithoutDigits", "en_US", "1e", kRefused},
                      TypedCase{"exponentSignOnly", "en_US", "1e+", kRefused},
                      TypedCase{"letterInside", "en_US", "1x5", kRefused},
                      TypedCase{"unitWord", "en_US", "12mm", kRefused},
                      TypedCase{"functionsStay", "en_US", "SQRT(16)+1", 5},
                      TypedCase{"plainNumber", "de_DE", "12.75", 12.75},
                      TypedCase{"negative", "de_DE", "-2,5", -2.5}),
    [](const auto& info) { return std::string(info.param.name); });

// "1e400" is a well-formed number, so the failure expected here is the parser's ExpressionError,
// not the TypedNumberError that the refused rows above expect.
TEST(TypedNumberOverflow, BeyondDoubleIsAnErrorNotInfinity) {
    EXPECT_THROW(evaluateTypedNumber(QStringLiteral("1e400"), QLocale::c()), ExpressionError);
}

}  // namespace
