#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "core/errors.h"

// Arithmetic typed into number boxes: "120/3+5" commits 45. Knows + - * / ^,
// parentheses and the functions SQRT and SQR (whole-number arguments);
// every other character (letters, commas, unit names) is ignored, so "12mm"
// reads as 12. Malformed input throws ExpressionError.
class TExpressionParser {
public:
    enum class TAssociativity { asNone, asLeft, asRight };

    struct TOperatorRec {
        QChar iOperator;
        int Precedence = 0;
        TAssociativity associativity = TAssociativity::asNone;
    };

    explicit TExpressionParser(QChar decimalSeperator = QLatin1Char('.'), int maxDecimals = 2);

    QChar DecimalSeperator() const { return FDecimalSeperator; }
    void setDecimalSeperator(QChar separator) { FDecimalSeperator = separator; }
    // Decimals kept when a function result is written back into the text.
    int MaxDecimals() const { return FMaxDec; }
    void setMaxDecimals(int decimals) { FMaxDec = decimals < 0 ? 0 : decimals; }

    // The value of the expression. A leading "-" subtracts from 0.
    double ParseExpressionToFloat(const QString& expression) const;
    // The value as text with at most MaxDecimals() decimals and no trailing
    // zeros ("1.41", "0.5", "0", "-3").
    QString ParseExpressionToString(const QString& expression) const;

    // The operator table entry for c; throws ExpressionError for others.
    static TOperatorRec lookupOperator(QChar c);

    // Postfix tokens of an infix text, numbers and operators in output order.
    QStringList infixToPostfix(const QString& expression) const;
    double evaluatePostfix(const QStringList& postfix) const;

private:
    QString replaceSqrtCalls(QString text) const;
    QString replaceSqrCalls(QString text) const;
    QString replaceCalls(QString text, const QString& name, bool squareRoot) const;
    double readNumber(const QString& piece) const;
    QString formatValue(double value) const;

    QChar FDecimalSeperator;
    int FMaxDec;
};

// The message of every malformed expression.
inline const char* const kInvalidOperatorMessage = "Invalid operator!";

// What a user typed into a number box, read as the number meant: plain
// numbers and arithmetic as TExpressionParser reads them, and besides
// - a decimal comma, as a German keypad types it ("2,5" is 2.5; where the
//   locale groups digits with commas, "1,000" is refused as unclear),
// - exponent notation ("1e9", "2.5E-3", "1e308").
// Text that could only be read as another number than the one meant throws
// ExpressionError: blanks between digits ("4 5"), a comma beside a point
// ("1,000.5"), an exponent without digits ("1e"), any other letter ("1x5").
double evaluateTypedNumber(const QString& text, const QLocale& locale = QLocale());

// Typed text that evaluateTypedNumber refuses as unclear (arithmetic that
// is malformed throws a plain ExpressionError, as the parser does).
class TypedNumberError : public ExpressionError {
public:
    TypedNumberError() : ExpressionError(QStringLiteral("The text is not a number as typed.")) {}
};
