#include "core/number_format.h"

#include "core/errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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
    while (p + 1 < end && *p == '0')
        ++p;
    while (p != end)
        *out++ = *p++;
    return out;
}

// 15 significant digits of a value from 0.001 up to below 10^14, where the
// general form is never exponential, from the exact binary value in 128-bit
// integers: what the library's precision conversion gives, without its
// general-purpose cost. Rounding is half to even on the exact value.
// Returns nullptr for a value outside that range.
char* fixedRangeGeneral(char* out, double value) {
    const double magnitude = std::abs(value);
    if (!(magnitude >= 1e-3 && magnitude < 1e14))
        return nullptr;
    // magnitude = mantissa / 2^shift exactly; the range keeps it a normal
    // number and shift within 6..62.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = int(bits >> 52);
    const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int shift = 1075 - biased;
    using u128 = unsigned __int128;
    static constexpr std::uint64_t kPow10[] = {1ULL,
                                               10ULL,
                                               100ULL,
                                               1000ULL,
                                               10000ULL,
                                               100000ULL,
                                               1000000ULL,
                                               10000000ULL,
                                               100000000ULL,
                                               1000000000ULL,
                                               10000000000ULL,
                                               100000000000ULL,
                                               1000000000000ULL,
                                               10000000000000ULL,
                                               100000000000000ULL,
                                               1000000000000000ULL,
                                               10000000000000000ULL,
                                               100000000000000000ULL,
                                               1000000000000000000ULL};
    // Decimal exponent: magnitude lies in [10^exp10, 10^(exp10 + 1)).
    // First guess from the binary exponent (1233 / 4096 is just below
    // log10 2), at most one too small; the loop below corrects it.
    int exp10 = ((biased - 1023) * 1233) >> 12;
    u128 scaled = 0;  // magnitude * 10^(14 - exp10) * 2^shift, exactly
    for (int attempt = 0;; ++attempt) {
        if (exp10 < -3 || exp10 > 13 || attempt > 2)
            return nullptr;
        scaled = u128(mantissa) * kPow10[14 - exp10];
        if (scaled < (u128(kPow10[14]) << shift))
            --exp10;
        else if (scaled >= (u128(kPow10[15]) << shift))
            ++exp10;
        else
            break;
    }
    std::uint64_t digits = std::uint64_t(scaled >> shift);
    const u128 rest = scaled - (u128(digits) << shift);
    const u128 half = u128(1) << (shift - 1);
    if (rest > half || (rest == half && (digits & 1)))
        ++digits;
    if (digits == kPow10[15]) {
        digits = kPow10[14];
        ++exp10;
    }
    char text[15];
    for (int k = 14; k >= 0; --k) {
        text[k] = char('0' + digits % 10);
        digits /= 10;
    }
    int used = 15;
    while (used > 1 && text[used - 1] == '0')
        --used;
    if (value < 0)
        *out++ = '-';
    if (exp10 >= 0) {
        const int whole = exp10 + 1;  // at most 14 digits before the point
        for (int k = 0; k < whole; ++k)
            *out++ = text[k];
        if (used > whole) {
            *out++ = '.';
            for (int k = whole; k < used; ++k)
                *out++ = text[k];
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int k = -1; k > exp10; --k)
            *out++ = '0';
        for (int k = 0; k < used; ++k)
            *out++ = text[k];
    }
    return out;
}

}  // namespace

char* generalTo(char* out, double value) {
    requireFinite(value);
    if (value == 0.0) {
        *out = '0';
        return out + 1;
    }
    if (char* end = fixedRangeGeneral(out, value))
        return end;
    // 15 significant digits, sign, point and "e-308" fit in 24 bytes.
    auto result = std::to_chars(out, out + kGeneralMaxChars, value, std::chars_format::general, 15);
    return tidyExponent(out, result.ptr);
}

QString general(double value) {
    char buffer[kGeneralMaxChars];
    return QString::fromLatin1(buffer, generalTo(buffer, value) - buffer);
}

char* generalPointZeroTo(char* out, double value) {
    char* end = generalTo(out, value);
    if (std::find_if(out, end, [](char c) { return c == '.' || c == 'E'; }) == end) {
        *end++ = '.';
        *end++ = '0';
    }
    return end;
}

QString generalPointZero(double value) {
    char buffer[kGeneralMaxChars + 2];
    return QString::fromLatin1(buffer, generalPointZeroTo(buffer, value) - buffer);
}

QString fixed(double value, int decimals) {
    requireFinite(value);
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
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
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    auto result = std::from_chars(begin, end, value);
    if (bytes.isEmpty() || result.ec != std::errc() || result.ptr != end)
        throw FormatError(QStringLiteral("\"%1\" is not a valid number.").arg(text));
    return value;
}

}  // namespace numfmt
