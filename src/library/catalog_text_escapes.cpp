/*
 * Converts between Base64 or other text bytes and the escaped form they take inside a JSON string.
 * Writing tests eight bytes at once and falls back to single bytes only around an escape.
 * Unescaping in pieces keeps its state between calls, while the decoder for openings takes one
 * block that may end anywhere.
 */
#include "library/catalog_text_escapes.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace catalogtext {

namespace {

// Whether any of the eight bytes needs an escape in the JSON writer's text.
inline bool hasEscapedByte(quint64 v) {
    // Taking 0x20 from a byte below it sets the high bit (0x0A gives 0xEA). A borrow can reach the
    // next byte only from one that is itself below 0x20, so the answer for the eight together
    // stays right.
    return ((v - kOnes * 0x20) & ~v & kHighs) != 0 || (v & kHighs) != 0 || hasByte(v, 0x7F) || hasByte(v, '"') ||
           hasByte(v, '\\') || hasByte(v, '/');
}

}  // namespace

QByteArray escapedLatin1(const QByteArray& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(text.size() + text.size() / 32 + 16);
    const char* p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Plain bytes go across eight at a time.
        const qsizetype run = i;
        quint64 v = 0;
        while (i + 8 <= n && (std::memcpy(&v, p + i, 8), !hasEscapedByte(v)))
            i += 8;
        out.append(p + run, i - run);
        if (i >= n)
            break;
        // One byte is handled singly, then the loop tries eight again from the next. The last
        // bytes, fewer than eight, all come this way.
        const auto c = static_cast<unsigned char>(p[i++]);
        char escape = 0;
        switch (c) {
        case '"': escape = '"'; break;
        case '\\': escape = '\\'; break;
        case '/': escape = '/'; break;
        case '\b': escape = 'b'; break;
        case '\t': escape = 't'; break;
        case '\n': escape = 'n'; break;
        case '\f': escape = 'f'; break;
        case '\r': escape = 'r'; break;
        default:
            if (c < 0x20 || c > 0x7E) {
                const char u[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                out.append(u, 6);
            } else {
                out.append(char(c));
            }
            continue;
        }
        const char e[] = {'\\', escape};
        out.append(e, 2);
    }
    return out;
}

void Unescaper::feed(const char* p, qint64 n) {
    // A piece may end inside an escape: escaped_, hexLeft_ and code_ carry it into the next call,
    // so pieces must come in order to the same object.
    for (qint64 i = 0; i < n; ++i) {
        // Runs without escapes go across whole.
        if (hexLeft_ == 0 && !escaped_) {
            const char* stop = static_cast<const char*>(std::memchr(p + i, '\\', std::size_t(n - i)));
            const qint64 run = (stop ? stop - p : n) - i;
            out_.append(p + i, run);
            i += run;
            if (i >= n)
                break;
        }
        const char c = p[i];
        if (hexLeft_ > 0) {
            // A character that is no hexadecimal digit counts as 0 here.
            code_ = code_ * 16 + std::max(0, hexValue(c));
            if (--hexLeft_ == 0)
                out_ += code_ < 0x100 ? char(code_) : '?';
        } else if (escaped_) {
            escaped_ = false;
            switch (c) {
            case 'b': out_ += '\b'; break;
            case 'f': out_ += '\f'; break;
            case 'n': out_ += '\n'; break;
            case 'r': out_ += '\r'; break;
            case 't': out_ += '\t'; break;
            case 'u': hexLeft_ = 4; code_ = 0; break;
            // The quotation mark, backslash and slash stand for themselves.
            default: out_ += c;
            }
        } else if (c == '\\') {
            escaped_ = true;
        } else {
            out_ += c;
        }
    }
}

QString textOfEscaped(QByteArrayView escaped) {
    // The decoder keeps an incomplete sequence to itself, so a character cut off at the end adds
    // nothing.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString out;
    qsizetype run = 0;  // where the bytes not yet decoded begin
    const auto flush = [&](qsizetype end) {
        out += utf8.decode(escaped.sliced(run, end - run));
    };
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\')
            continue;
        flush(i);
        if (i + 1 >= escaped.size())
            return out;
        const char c = escaped[++i];
        switch (c) {
        case 'b': out += u'\b'; break;
        case 'f': out += u'\f'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'u': {
            if (i + 4 >= escaped.size())
                return out;
            int code = 0;
            for (int k = 1; k <= 4; ++k)
                code = code * 16 + std::max(0, hexValue(escaped[i + k]));
            // Each escape is one UTF-16 unit; the two halves of a surrogate pair join by following
            // each other.
            out += QChar(char16_t(code));
            i += 4;
            break;
        }
        default: out += QLatin1Char(c);
        }
        run = i + 1;
    }
    flush(escaped.size());
    return out;
}

}  // namespace catalogtext
