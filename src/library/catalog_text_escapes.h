#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The escapes of a JSON string's content as a catalog file holds it, and
// the tests that find the bytes needing them eight at a time.
namespace catalogtext {

constexpr quint64 kOnes = 0x0101010101010101ULL;
constexpr quint64 kHighs = 0x8080808080808080ULL;

// Whether any of the eight bytes is c.
inline bool hasByte(quint64 v, unsigned char c) {
    const quint64 x = v ^ (kOnes * c);
    return ((x - kOnes) & ~x & kHighs) != 0;
}

// The JSON string content of Latin-1 bytes, escaped as the JSON writer
// escapes them (see toJsonText): '"', '\' and '/' get a backslash, control
// characters and bytes above 127 become escapes.
QByteArray escapedLatin1(const QByteArray& text);

// Whether any of the eight bytes is a control character, '"' or '\\': the
// bytes a JSON string's content is scanned for, eight at a time.
inline bool hasSpecialByte(quint64 v) {
    return ((v - kOnes * 0x20) & ~v & kHighs) != 0 || hasByte(v, '"') || hasByte(v, '\\');
}

// The value of a hexadecimal digit, -1 for any other character.
inline int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Unescapes the content of a JSON string that holds Base64 text, as Latin-1
// bytes (which the stored form's text of its own is, see ofText): an escape
// of a character beyond Latin-1 gives '?', which no Base64 text holds. A text
// read, written and read again comes back the same.
class Unescaper {
public:
    explicit Unescaper(QByteArray& out) : out_(out) {}
    void feed(const char* p, qint64 n);

private:
    QByteArray& out_;
    bool escaped_ = false;
    int hexLeft_ = 0;
    int code_ = 0;
};

// The text of the first bytes of a JSON string's content, as it stands
// escaped (UTF-8 and escapes): an escape or character cut off at the end is
// left out.
QString textOfEscaped(QByteArrayView escaped);

}  // namespace catalogtext
