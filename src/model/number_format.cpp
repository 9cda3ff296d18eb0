/*
 * Turns doubles into text and back through std::to_chars and std::from_chars, so the decimal
 * separator is a point in every locale. The writers reject NaN and infinity with FormatError
 * before formatting and never give zero a minus sign. The shortest form is built in a caller's
 * buffer without a terminator, and the QString versions wrap it.
 */
#include "model/number_format.h"

#include "model/errors.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace numfmt {
namespace {

void requireFinite(double value) {
    if (!std::isfinite(value))
        throw FormatError(QStringLiteral("A number that is not finite cannot be written."));
}

// "1.5e-05" -> "1.5E-5"; "1e+15" -> "1E15", in place: the text only shrinks.
char* tidyExponent(char* begin, char* end) {
    char* e = begin;
    while (e != end && *e != 'e')
        ++e;
    if (e == end)
        return end;
    char* out = e;
    *out++ = 'E';
    const char* p = e + 1;
    if (p != end && (*p == '+' || *p == '-')) {
        if (*p == '-')
            *out++ = '-';
        ++p;
    }
    // Stops before the last digit, so an exponent always keeps at least one.
    while (p + 1 < end && *p == '0')
        ++p;
    while (p != end)
        *out++ = *p++;
    return out;
}

}  // namespace

char* generalTo(char* out, double value) {
    requireFinite(value);
    // Negative zero compares equal too, so it is written as "0", not "-0".
    if (value == 0.0) {
        *out = '0';
        return out + 1;
    }
    // 15 significant digits, sign, point and "e-308" fit in 24 bytes.
    auto result = std::to_chars(out, out + kGeneralMaxChars, value, std::chars_format::general, 15);
    return tidyExponent(out, result.ptr);
}

QString general(double value) {
    char buffer[kGeneralMaxChars];
    return QString::fromLatin1(buffer, generalTo(buffer, value) - buffer);
}

QString generalPointZero(double value) {
    QString text = general(value);
    // 5 becomes "5.0", while "2.5" and "1E15" already read as real numbers and stay.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('E')))
        text += QStringLiteral(".0");
    return text;
}

QString fixed(double value, int decimals) {
    requireFinite(value);
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // Rounding can leave a sign on nothing: -0.001 with 2 decimals gives "-0.00", returned as
    // "0.00".
    if (text.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (QChar c : text)
            if (c.isDigit() && c != QLatin1Char('0'))
                allZero = false;
        if (allZero)
            text.remove(0, 1);
    }
    return text;
}

double parse(const QString& text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    // std::from_chars accepts a leading minus but no plus.
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    auto result = std::from_chars(begin, end, value);
    // Stopping before the end means trailing text, so "1.5mm" is refused whole.
    if (bytes.isEmpty() || result.ec != std::errc() || result.ptr != end)
        throw FormatError(QStringLiteral("\"%1\" is not a valid number.").arg(text));
    return value;
}

}  // namespace numfmt
