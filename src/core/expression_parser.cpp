/*
 * Turns arithmetic text into a double in two passes: an operator stack reorders the infix text
 * into postfix pieces, then a value stack works these out from left to right. Function calls are
 * settled before the first pass, on the text itself: each is replaced by its result as digits, and
 * an argument that is an expression goes through the same parser again. The parser skips
 * characters it does not know, so evaluateTypedNumber stands in front of it for typed input,
 * refuses unclear text and rewrites commas and exponents first. Malformed input leaves as an
 * ExpressionError.
 */
#include "core/expression_parser.h"

#include "core/errors.h"
#include "core/number_format.h"

#include <array>
#include <utility>
#include <cmath>
#include <vector>

namespace {

using TOperatorRec = TExpressionParser::TOperatorRec;
using TAssociativity = TExpressionParser::TAssociativity;

// Searched in this order.
const std::array<TOperatorRec, 7> kOperators{{
    {QLatin1Char('^'), 4, TAssociativity::asRight},
    {QLatin1Char('*'), 3, TAssociativity::asLeft},
    {QLatin1Char('/'), 3, TAssociativity::asLeft},
    {QLatin1Char('+'), 2, TAssociativity::asLeft},
    {QLatin1Char('-'), 2, TAssociativity::asLeft},
    {QLatin1Char('('), 1, TAssociativity::asNone},
    {QLatin1Char(')'), 1, TAssociativity::asNone},
}};

// The same seven characters as kOperators. One added here alone would make lookupOperator throw;
// one added to the table alone would be skipped as an unknown character.
const QString kOperatorChars = QStringLiteral("^+-*/()");

[[noreturn]] void throwInvalid() {
    throw ExpressionError(QString::fromLatin1(kInvalidOperatorMessage));
}

// A box must never receive an infinite or undefined value.
double requireFinite(double value) {
    // Catches NaN as well as infinity: (0-8)^0.5 is refused here because pow has no real result
    // for it.
    if (!std::isfinite(value))
        throw ExpressionError(QStringLiteral("Invalid result!"));
    return value;
}

bool containsAnyOf(const QString& text, const QString& chars) {
    for (QChar c : text)
        if (chars.contains(c))
            return true;
    return false;
}

// A leading minus is a subtraction from 0.
QString withLeadingZero(const QString& expression) {
    // Trimmed first, so that " -3" is seen to start with its minus. As a subtraction the minus
    // binds weaker than a power: "-2^2" becomes "0-2^2", which is -4.
    QString text = expression.trimmed();
    if (text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('0'));
    return text;
}

}  // namespace

TExpressionParser::TExpressionParser(QChar decimalSeperator, int maxDecimals)
    : FDecimalSeperator(decimalSeperator), FMaxDec(maxDecimals < 0 ? 0 : maxDecimals) {}

double TExpressionParser::ParseExpressionToFloat(const QString& expression) const {
    // infixToPostfix adds no leading zero itself; without this step "-3" would leave the minus
    // with one operand and fail.
    return evaluatePostfix(infixToPostfix(withLeadingZero(expression)));
}

QString TExpressionParser::ParseExpressionToString(const QString& expression) const {
    // The leading-minus rule applies here too, so SQR(-3) is 9 rather than an error.
    return formatValue(evaluatePostfix(infixToPostfix(withLeadingZero(expression))));
}

TExpressionParser::TOperatorRec TExpressionParser::lookupOperator(QChar c) {
    for (const TOperatorRec& rec : kOperators)
        if (rec.iOperator == c)
            return rec;
    throwInvalid();
}

QStringList TExpressionParser::infixToPostfix(const QString& expression) const {
    // Two minus signs side by side make a plus: "5--3" is read as "5+3", which is 8.
    QString text = expression;
    // Before the blanks go, so "5 - -3" keeps two minus signs and fails.
    text.replace(QStringLiteral("--"), QStringLiteral("+"));
    text.remove(QLatin1Char(' '));
    // The blanks are gone by now, so "SQRT (9)" has its bracket right behind the name, as
    // replaceCalls demands.
    text = replaceSqrCalls(replaceSqrtCalls(text));

    QStringList output;
    std::vector<TOperatorRec> stack;  // top at the back
    // The digits of the number being read. Only an operator, a bracket or the end of the text
    // closes it; a skipped character does not, so "12mm" stays 12 and "1x5" would be joined to 15.
    QString pending;
    auto flushPending = [&] {
        if (!pending.isEmpty()) {
            output << pending;
            pending.clear();
        }
    };

    for (QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')) {
            pending += c;
            continue;
        }
        if (!kOperatorChars.contains(c))
            continue;  // letters, commas, unit names
        flushPending();
        const TOperatorRec op = lookupOperator(c);
        if (c == QLatin1Char('(')) {
            stack.push_back(op);
        } else if (c == QLatin1Char(')')) {
            // Sends out the operators of the bracket just closed, down to its "(", which is
            // dropped: postfix needs no brackets.
            while (true) {
                if (stack.empty())
                    throwInvalid();  // ")" without "("
                const TOperatorRec top = stack.back();
                stack.pop_back();
                if (top.iOperator == QLatin1Char('('))
                    break;
                output << QString(top.iOperator);
            }
        } else {
            while (!stack.empty()) {
                const TOperatorRec& top = stack.back();
                if (top.iOperator == QLatin1Char('('))
                    break;
                // Equal precedence pops only for a left-associative operator. "8-3-2" becomes 8 3
                // - 2 -, which is 3; "2^3^2" keeps its first ^ waiting and becomes 2 3 2 ^ ^,
                // which is 512.
                const bool pops = top.Precedence > op.Precedence
                               || (top.Precedence == op.Precedence
                                   && op.associativity == TAssociativity::asLeft);
                if (!pops)
                    break;
                // top refers into the stack, so it must be copied out before pop_back ends its
                // life.
                output << QString(top.iOperator);
                stack.pop_back();
            }
            stack.push_back(op);
        }
    }
    // The last number has no operator behind it to close it, and it must go out before the
    // operators that use it.
    flushPending();
    // An unclosed "(" lands here too; the evaluator rejects it.
    while (!stack.empty()) {
        output << QString(stack.back().iOperator);
        stack.pop_back();
    }
    return output;
}

double TExpressionParser::evaluatePostfix(const QStringList& postfix) const {
    std::vector<double> stack;  // top at the back
    // The first piece must be a number. A lone "*" thus goes to readNumber, which refuses it.
    bool first = true;
    for (const QString& piece : postfix) {
        if (piece.isEmpty())
            continue;
        const QChar c = piece.front();
        if (first || c.isDigit() || c == QLatin1Char('.') || c == FDecimalSeperator) {
            stack.push_back(readNumber(piece));
            first = false;
            continue;
        }
        if (stack.size() < 2)
            throwInvalid();  // an operator without two operands: "+5", "2*-3"
        // The right operand lies on top. For 6 2 / b is 2 and a is 6; a stays on the stack until
        // the result overwrites it.
        const double b = stack.back();
        stack.pop_back();
        const double a = stack.back();
        double result = 0.0;
        switch (c.unicode()) {
        case '+': result = a + b; break;
        case '-': result = a - b; break;
        case '*': result = a * b; break;
        case '/':
            // Tested before dividing to give this case its own message; requireFinite would refuse
            // the infinity with a general one.
            if (b == 0.0)
                throw ExpressionError(QStringLiteral("Division by zero!"));
            result = a / b;
            break;
        case '^': result = std::pow(a, b); break;
        default: throwInvalid();  // an unclosed "("
        }
        // Checked after each operation, not just at the end: in "1/10^400" the overflowing power
        // would otherwise turn into a harmless-looking 0.
        stack.back() = requireFinite(result);
    }
    if (stack.empty())
        throwInvalid();  // nothing but blanks, letters or "()"
    // Values below the top are ignored: "(1)(2)" gives 2.
    return stack.back();
}

QString TExpressionParser::replaceSqrtCalls(QString text) const {
    return replaceCalls(std::move(text), QStringLiteral("SQRT"), true);
}

// Runs after every SQRT call is gone, so the "SQR" in "SQRT" is never taken for a call.
QString TExpressionParser::replaceSqrCalls(QString text) const {
    return replaceCalls(std::move(text), QStringLiteral("SQR"), false);
}

QString TExpressionParser::replaceCalls(QString text, const QString& name, bool squareRoot) const {
    // Makes the names match in any case, "sqrt" as well as "SQRT".
    text = text.toUpper();
    qsizetype from = 0;
    while (true) {
        const qsizetype k = text.indexOf(name, from);
        if (k < 0)
            return text;
        const qsizetype open = k + name.size();
        if (open >= text.size() || text[open] != QLatin1Char('('))
            throwInvalid();
        // Counts brackets to find the one that closes the call: in "SQRT((1+3)*4)" the first ")"
        // only brings depth back to 1, and the argument is "(1+3)*4".
        qsizetype close = open;
        int depth = 0;
        for (; close < text.size(); ++close) {
            if (text[close] == QLatin1Char('('))
                ++depth;
            else if (text[close] == QLatin1Char(')') && --depth == 0)
                break;
        }
        if (close >= text.size())
            throwInvalid();  // never closed

        QString argument = text.mid(open + 1, close - open - 1);
        // An expression is worked out first, including calls nested in it: "SQR(1+2)" goes on with
        // "3", while "SQRT(9/2)" yields "4.5" and fails the whole-number test below. An empty
        // argument fails there too.
        if (containsAnyOf(argument, kOperatorChars))
            argument = ParseExpressionToString(argument);
        bool ok = false;
        const int n = argument.toInt(&ok);
        if (!ok)
            throwInvalid();  // the functions take whole numbers only

        QString value;
        if (squareRoot) {
            if (n < 0)
                throw ExpressionError(QStringLiteral("Invalid result!"));
            // The root is rounded to FMaxDec decimals before the rest is calculated: with two
            // decimals, "SQRT(2)*100" goes on as "1.41*100".
            value = formatValue(std::sqrt(double(n)));
        } else {
            // 64 bits hold the square of every 32-bit argument.
            value = QString::number(qint64(n) * qint64(n));
        }
        // The name, both brackets and the argument give way to the bare result. It needs no
        // brackets of its own, since neither function yields a negative number.
        text.replace(k, close - k + 1, value);
        from = k + 1;
    }
}

double TExpressionParser::readNumber(const QString& piece) const {
    QString normal;
    int digits = 0;
    int points = 0;
    for (QChar c : piece) {
        // isDigit also accepts the digits of other scripts; the limit of 128 leaves 0 to 9.
        if (c.isDigit() && c.unicode() < 128) {
            normal += c;
            ++digits;
        } else if (c == FDecimalSeperator) {
            normal += QLatin1Char('.');
            ++points;
        } else {
            throwInvalid();
        }
    }
    if (digits == 0 || points > 1)
        throwInvalid();  // "." alone, "1.2.3"
    // ".5" is handed on as "0.5", and "5." below as "5.0".
    if (normal.startsWith(QLatin1Char('.')))
        normal.prepend(QLatin1Char('0'));
    if (normal.endsWith(QLatin1Char('.')))
        normal += QLatin1Char('0');
    try {
        // requireFinite's own error is no FormatError, so it passes the catch with its message
        // intact.
        return requireFinite(numfmt::parse(normal));
    } catch (const FormatError&) {
        throwInvalid();  // too many digits for a double
    }
}

QString TExpressionParser::formatValue(double value) const {
    QString text = numfmt::fixed(value, FMaxDec);
    // Zeros are cut only behind a point; without this test a "100" written with no decimals would
    // shrink to "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // Zero is written "0", never as an empty text that would vanish from the expression.
    return text;
}

namespace {

[[noreturn]] void refuseTyped() {
    throw TypedNumberError();
}

bool isNumberChar(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'); }
// Checks the bounds itself, so callers may ask about the place before the first character or past
// the last.
bool isDigitAt(const QString& text, qsizetype i) {
    return i >= 0 && i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
}

// Commas as decimal points, where they can only be one.
QString withDecimalPoints(QString text, const QLocale& locale) {
    if (!text.contains(QLatin1Char(',')))
        return text;
    if (text.contains(QLatin1Char('.')))
        refuseTyped();  // "1,000.5": which one separates the decimals?
    // Where the comma is the locale's decimal point, "1,000" is taken as 1; elsewhere it is
    // refused, while "1,25" is still 1.25.
    const bool commaGroups = locale.decimalPoint() != QStringLiteral(",");
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char(','))
            continue;
        if (!isDigitAt(text, i - 1) || !isDigitAt(text, i + 1))
            refuseTyped();
        // "1,000" groups thousands where the locale writes them so.
        qsizetype digits = 0;
        while (isDigitAt(text, i + 1 + digits))
            ++digits;
        if (commaGroups && digits == 3)
            refuseTyped();
        text[i] = QLatin1Char('.');
    }
    return text;
}

// Numbers in exponent notation written out in full ("1e3" as "1000"), the
// shortest text that reads back as the same double; SQRT and SQR pass.
QString withoutExponents(const QString& text) {
    // The parser skips letters, so without this step it would read "1e3" as 13 and "1e-3" as 1-3.
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (isNumberChar(c)) {
            const qsizetype start = i;
            while (i < text.size() && isNumberChar(text[i]))
                ++i;
            if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
                qsizetype k = i + 1;
                // A sign directly behind the e belongs to the exponent; in "1e3+2" the plus comes
                // after its digits and stays an operator.
                if (k < text.size() && (text[k] == QLatin1Char('+') || text[k] == QLatin1Char('-')))
                    ++k;
                if (!isDigitAt(text, k))
                    refuseTyped();  // "1e", "1e+"
                while (isDigitAt(text, k))
                    ++k;
                double value = 0.0;
                try {
                    value = numfmt::parse(text.mid(start, k - start));
                } catch (const FormatError&) {
                    refuseTyped();
                }
                if (!std::isfinite(value))
                    throw ExpressionError(QStringLiteral("Invalid result!"));
                // Format 'f' never writes an exponent, which would bring back the letter just
                // removed: "2.5E-3" becomes "0.0025".
                out += QString::number(value, 'f', QLocale::FloatingPointShortest);
                i = k;
            } else {
                out += text.mid(start, i - start);
            }
            continue;
        }
        if (c.isLetter()) {
            const QString rest = text.mid(i, 4).toUpper();
            // SQRT is tried first because it begins with SQR; otherwise its T would be left over
            // and refused as a stray letter.
            const qsizetype call = rest.startsWith(QStringLiteral("SQRT")) ? 4 : rest.startsWith(QStringLiteral("SQR")) ? 3 : 0;
            if (call == 0)
                refuseTyped();  // "1x5" is no number, nor 15
            out += text.mid(i, call);
            i += call;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

double evaluateTypedNumber(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    // Blanks may stand around operators, never inside a number: "4 5" is not 45.
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (!trimmed[i].isSpace())
            continue;
        qsizetype after = i;
        while (after < trimmed.size() && trimmed[after].isSpace())
            ++after;
        const auto inNumber = [](QChar c) { return isNumberChar(c) || c == QLatin1Char(','); };
        if (i > 0 && after < trimmed.size() && inNumber(trimmed[i - 1]) && inNumber(trimmed[after]))
            refuseTyped();
        i = after;
    }
    // The order matters: commas become points first, so that "2,5e3" is seen as one number,
    // "2.5e3", and written out as "2500".
    return TExpressionParser(QLatin1Char('.'), 2).ParseExpressionToFloat(withoutExponents(withDecimalPoints(trimmed, locale)));
}
