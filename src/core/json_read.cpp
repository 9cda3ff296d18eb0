/*
 * Turns the bytes of a JSON file into a Qt document and single JSON values into typed C++ values,
 * with errors that name the key. A getter on a QJsonObject looks its key up with valueOf, wraps
 * the result in a Value and passes it to the getter of the same name for a Value. That one runs a
 * conversion through required or optional, which alone decide between result, fallback and
 * FormatError. The conversions throw nothing for a wrong form but return std::nullopt, and they
 * work on Scalar, so a value held as UTF-8 bytes and one held as a QString follow the same rules.
 */
#include "core/json_read.h"

#include "core/errors.h"
#include "core/number_format.h"

#include <QJsonParseError>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <string>
#include <cmath>
#include <limits>
#include <type_traits>

namespace jsonread {

QByteArray utf8Text(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QByteArray::fromRawData(bytes.constData() + 3, bytes.size() - 3);
    // The mark gives the byte order: FF FE is little-endian, FE FF big-endian. Its own two bytes
    // are cut off before decoding.
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decode(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = decode(QByteArrayView(bytes).sliced(2));
        return text.toUtf8();
    }
    // Without a mark the bytes are taken to be UTF-8 already.
    return bytes;
}

namespace {

QString keyText(QAnyStringView key) { return key.toString(); }

// The value as it stands in the file, for messages.
QString shown(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QStringLiteral("an object");
    // For 12.5 the document is [12.5]; one character cut off each end leaves 12.5.
    default:
        // A scalar has no document of its own: write it as the one item of an array.
        return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1));
    }
}

[[noreturn]] void throwMissing(QAnyStringView key) {
    throw FormatError(QStringLiteral("The value \"%1\" is missing.").arg(keyText(key)));
}

// The three texts go into a single arg call, which fills all markers in one pass. With chained
// calls, a key or value that holds "%2" would have that part replaced too.
[[noreturn]] void throwMalformed(QAnyStringView key, const Value& value, const char* what) {
    throw FormatError(QStringLiteral("The value \"%1\" is not %2: %3.")
                          .arg(keyText(key), QLatin1StringView(what), value.shown()));
}

// Undefined is tested before the conversion, so a missing key and a malformed value give different
// messages. A JSON null counts as present: no conversion accepts it, so it is reported as
// malformed.
template <typename T, typename Convert>
T required(const Value& value, QAnyStringView key, const char* what, Convert convert) {
    if (value.isUndefined())
        throwMissing(key);
    const std::optional<T> result = convert(value);
    if (!result)
        throwMalformed(key, value, what);
    return *result;
}

// Only Undefined yields the fallback, which is returned as given, without passing through convert.
template <typename T, typename Convert>
T optional(const Value& value, QAnyStringView key, const char* what, const T& fallback, Convert convert) {
    if (value.isUndefined())
        return fallback;
    const std::optional<T> result = convert(value);
    if (!result)
        throwMalformed(key, value, what);
    return *result;
}

// The text is taken by value because the commas are replaced in it: with Accept, "1,5" is parsed
// as "1.5".
std::optional<double> numberFromText(QString text, DecimalComma comma) {
    if (comma == DecimalComma::Accept)
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    try {
        return numfmt::parse(text);
    } catch (const FormatError&) {
        // The parser's exception does not know the key. As std::nullopt the failure reaches
        // required or optional, which can name it.
        return std::nullopt;
    }
}

// In UTF-8 each byte of a character beyond ASCII has its top bit set, so one test per byte is
// enough.
bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// The characters QString::trimmed takes away, within ASCII.
bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmedAscii(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// numberFromText for ASCII text, without making a QString: the same steps
// as numfmt::parse.
std::optional<double> numberFromAscii(std::string_view text, DecimalComma comma) {
    text = trimmedAscii(text);
    // Also guards the look at the first character below, which an empty text does not have.
    if (text.empty())
        return std::nullopt;
    // Declared outside the block because text goes on viewing this buffer until the number is
    // read.
    std::string withPoints;
    if (comma == DecimalComma::Accept && text.find(',') != std::string_view::npos) {
        withPoints.assign(text);
        std::replace(withPoints.begin(), withPoints.end(), ',', '.');
        text = withPoints;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars takes a leading minus but no plus, so the plus is stepped over. With Accept,
    // " +1,5 " is trimmed to "+1,5", becomes "+1.5" and is read from "1.5". A lone "+" leaves
    // nothing to read and fails.
    if (*begin == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value);
    // The whole text must be used up: "12px" stops at the "p" and is refused. A number out of
    // double's range is refused through ec.
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

// These phrases complete the sentence in throwMalformed, article included: The value "width" is
// not a number: "abc".
constexpr const char* kNumber = "a number";
constexpr const char* kInteger = "an integer";
constexpr const char* kBoolean = "a Boolean";
constexpr const char* kString = "a text";
constexpr const char* kPoint = "a point";
constexpr const char* kObject = "an object";
constexpr const char* kArray = "an array";

}  // namespace

QJsonDocument parseDocument(const QByteArray& bytes) {
    QJsonParseError error;
    // The converted text may share the data of bytes, which stays alive for this call. The error's
    // offset counts within the converted text, so a mark at the start of the file is not part of
    // it.
    QJsonDocument document = QJsonDocument::fromJson(utf8Text(bytes), &error);
    if (error.error != QJsonParseError::NoError)
        throw FormatError(QStringLiteral("The file is not valid JSON: %1 at character %2.")
                              .arg(error.errorString())
                              .arg(error.offset));
    return document;
}

QJsonObject parseObject(const QByteArray& bytes) {
    const QJsonDocument document = parseDocument(bytes);
    if (!document.isObject())
        throw FormatError(QStringLiteral("The file does not hold a JSON object."));
    return document.object();
}

QJsonValue valueOf(const QJsonObject& o, QAnyStringView key) {
    return key.visit([&](auto view) -> QJsonValue {
        using View = decltype(view);
        // QJsonObject has no lookup by UTF-8 text. ASCII reads the same as Latin-1, but a letter
        // such as é takes two bytes in UTF-8 and would be looked up as two Latin-1 characters, so
        // other keys are converted first.
        if constexpr (std::is_same_v<View, QUtf8StringView>) {
            // Keys written as plain literals are ASCII: look them up without a copy.
            const bool ascii = std::all_of(view.begin(), view.end(), [](char c) { return (c & 0x80) == 0; });
            if (ascii)
                return o.value(QLatin1StringView(view.data(), view.size()));
            return o.value(QString::fromUtf8(view.data(), view.size()));
        } else
            return o.value(view);
    });
}

// Either way the result owns its text and stays valid after the bytes behind utf8 are gone.
QString Scalar::string() const { return isUtf8 ? QString::fromUtf8(utf8.data(), qsizetype(utf8.size())) : text; }

namespace {

// isUtf8 stays false here, so the text of a string from Qt is always found in text. Arrays and
// objects keep only their type, and Undefined is what a new Scalar already holds.
Scalar scalarOf(const QJsonValue& value) {
    Scalar s;
    switch (value.type()) {
    case QJsonValue::Null:
        s.type = Scalar::Type::Null;
        break;
    case QJsonValue::Bool:
        s.type = Scalar::Type::Bool;
        s.boolean = value.toBool();
        break;
    case QJsonValue::Double:
        s.type = Scalar::Type::Number;
        s.number = value.toDouble();
        break;
    case QJsonValue::String:
        s.type = Scalar::Type::String;
        s.text = value.toString();
        break;
    case QJsonValue::Array:
        s.type = Scalar::Type::Array;
        break;
    case QJsonValue::Object:
        s.type = Scalar::Type::Object;
        break;
    case QJsonValue::Undefined:
        break;
    }
    return s;
}

}  // namespace

Value::Value(const QJsonValue& value) : Scalar(scalarOf(value)), qt(value) {
    if (value.isArray()) {
        const QJsonArray items = value.toArray();
        // The full length is kept though at most two items are stored: that is how toPointF can
        // tell [1, 2, 3] from a point.
        size = items.size();
        for (qsizetype i = 0; i < std::min<qsizetype>(size, 2); ++i)
            this->items[i] = scalarOf(items.at(i));
    }
}

QString Value::shown() const {
    // Text in json marks a streamed value, whose qt is not filled.
    if (!json.empty()) {
        // Written as Qt writes the value, so both readers say the same.
        const QByteArray wrapped = '[' + QByteArray(json.data(), qsizetype(json.size())) + ']';
        // The brackets make a document even of a lone scalar; item 0 is then the value itself. If
        // Qt cannot read the text, it is shown as it stands.
        const QJsonDocument document = QJsonDocument::fromJson(wrapped);
        if (document.isArray() && document.array().size() == 1)
            return jsonread::shown(document.array().at(0));
        return QString::fromUtf8(json.data(), qsizetype(json.size()));
    }
    return jsonread::shown(qt);
}

// Booleans, null, arrays and objects give no number. Plain ASCII bytes are parsed in place; any
// other text goes through a QString.
std::optional<double> toNumber(const Scalar& value, DecimalComma comma) {
    std::optional<double> result;
    if (value.type == Scalar::Type::Number)
        result = value.number;
    else if (value.isString())
        result = value.isUtf8 && isAscii(value.utf8) ? numberFromAscii(value.utf8, comma)
                                                     : numberFromText(value.string(), comma);
    // numfmt::parse takes "inf" and "nan"; neither is a length or an angle.
    if (result && !std::isfinite(*result))
        return std::nullopt;
    return result;
}

std::optional<int> toInt(const Scalar& value) {
    const std::optional<double> number = toNumber(value);
    // The range is checked before the cast, since casting a double outside int's range is
    // undefined behaviour. Both limits are exact as doubles. 3.0 and "3" give 3, while 3.5 and
    // 2147483648 give nothing.
    if (!number || std::trunc(*number) != *number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

std::optional<bool> toBool(const Scalar& value) {
    if (value.type == Scalar::Type::Bool)
        return value.boolean;
    if (value.isString()) {
        if (value.isUtf8 && isAscii(value.utf8)) {
            const std::string_view text = trimmedAscii(value.utf8);
            // Setting bit 0x20 turns an ASCII capital into its small letter, so word must be in
            // small letters. The sizes are compared first because std::equal reads as many
            // characters of word as text has.
            auto is = [text](std::string_view word) {
                return text.size() == word.size() &&
                       std::equal(text.begin(), text.end(), word.begin(),
                                  [](char a, char b) { return (a | 0x20) == b; });
            };
            if (is("true"))
                return true;
            if (is("false"))
                return false;
        } else {
            const QString text = value.string().trimmed();
            if (text.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0)
                return true;
            if (text.compare(QLatin1StringView("false"), Qt::CaseInsensitive) == 0)
                return false;
        }
    }
    // Text that is neither word may still be a number: "-1" gives true, "0.0" false, and "yes"
    // nothing.
    const std::optional<double> number = toNumber(value);
    if (!number)
        return std::nullopt;
    return *number != 0.0;
}

// A string is returned untrimmed, even when empty. Booleans and null are not turned into text.
std::optional<QString> toString(const Scalar& value) {
    if (value.isString())
        return value.string();
    if (value.type == Scalar::Type::Number)
        return numfmt::general(value.number);
    return std::nullopt;
}

std::optional<TPointF> toPointF(const Value& value) {
    // The size must be exactly 2, which also ensures that both items were filled.
    if (value.type != Scalar::Type::Array || value.size != 2)
        return std::nullopt;
    const std::optional<double> x = toNumber(value.items[0]);
    const std::optional<double> y = toNumber(value.items[1]);
    if (!x || !y)
        return std::nullopt;
    return TPointF(float(*x), float(*y));
}

std::optional<double> toNumber(const QJsonValue& value, DecimalComma comma) { return toNumber(scalarOf(value), comma); }
std::optional<int> toInt(const QJsonValue& value) { return toInt(scalarOf(value)); }
std::optional<bool> toBool(const QJsonValue& value) { return toBool(scalarOf(value)); }
std::optional<QString> toString(const QJsonValue& value) { return toString(scalarOf(value)); }
// Goes through Value, not scalarOf, because a Scalar does not keep an array's items.
std::optional<TPointF> toPointF(const QJsonValue& value) { return toPointF(Value(value)); }

double number(const Value& v, QAnyStringView key, DecimalComma comma) {
    // The conversions are overloaded, so a lambda is passed to pick the one for Value; a bare
    // function name would be ambiguous.
    return required<double>(v, key, kNumber, [comma](const Value& x) { return toNumber(x, comma); });
}

int integer(const Value& v, QAnyStringView key) {
    return required<int>(v, key, kInteger, [](const Value& x) { return toInt(x); });
}

bool boolean(const Value& v, QAnyStringView key) {
    return required<bool>(v, key, kBoolean, [](const Value& x) { return toBool(x); });
}

QString string(const Value& v, QAnyStringView key) {
    return required<QString>(v, key, kString, [](const Value& x) { return toString(x); });
}

TPointF pointF(const Value& v, QAnyStringView key) {
    return required<TPointF>(v, key, kPoint, [](const Value& x) { return toPointF(x); });
}

void requireObject(const Value& v, QAnyStringView key) {
    // The bool only satisfies the template; what counts is whether required throws.
    required<bool>(v, key, kObject, [](const Value& x) {
        return x.type == Scalar::Type::Object ? std::optional(true) : std::nullopt;
    });
}

// DecimalComma is a scoped enum and does not convert to double, so a call with only a comma mode
// after the key picks the required getter, not this one.
double number(const Value& v, QAnyStringView key, double fallback, DecimalComma comma) {
    return optional<double>(v, key, kNumber, fallback, [comma](const Value& x) { return toNumber(x, comma); });
}

int integer(const Value& v, QAnyStringView key, int fallback) {
    return optional<int>(v, key, kInteger, fallback, [](const Value& x) { return toInt(x); });
}

bool boolean(const Value& v, QAnyStringView key, bool fallback) {
    return optional<bool>(v, key, kBoolean, fallback, [](const Value& x) { return toBool(x); });
}

QString string(const Value& v, QAnyStringView key, const QString& fallback) {
    return optional<QString>(v, key, kString, fallback, [](const Value& x) { return toString(x); });
}

TPointF pointF(const Value& v, QAnyStringView key, TPointF fallback) {
    return optional<TPointF>(v, key, kPoint, fallback, [](const Value& x) { return toPointF(x); });
}

double number(const QJsonObject& o, QAnyStringView key, DecimalComma comma) {
    // A missing key arrives as Undefined through valueOf and Value, which required reports as
    // missing.
    return number(Value(valueOf(o, key)), key, comma);
}

int integer(const QJsonObject& o, QAnyStringView key) { return integer(Value(valueOf(o, key)), key); }

bool boolean(const QJsonObject& o, QAnyStringView key) { return boolean(Value(valueOf(o, key)), key); }

QString string(const QJsonObject& o, QAnyStringView key) { return string(Value(valueOf(o, key)), key); }

TPointF pointF(const QJsonObject& o, QAnyStringView key) { return pointF(Value(valueOf(o, key)), key); }

QJsonObject object(const QJsonObject& o, QAnyStringView key) {
    const Value value(valueOf(o, key));
    // Must come before toObject, which returns an empty object for a value of another type.
    requireObject(value, key);
    return value.qt.toObject();
}

QJsonArray array(const QJsonObject& o, QAnyStringView key) {
    // The items are taken from qt, since Value itself stores no more than two of them.
    return required<QJsonArray>(Value(valueOf(o, key)), key, kArray, [](const Value& v) {
        return v.qt.isArray() ? std::optional(v.qt.toArray()) : std::nullopt;
    });
}

double number(const QJsonObject& o, QAnyStringView key, double fallback, DecimalComma comma) {
    return number(Value(valueOf(o, key)), key, fallback, comma);
}

int integer(const QJsonObject& o, QAnyStringView key, int fallback) {
    return integer(Value(valueOf(o, key)), key, fallback);
}

bool boolean(const QJsonObject& o, QAnyStringView key, bool fallback) {
    return boolean(Value(valueOf(o, key)), key, fallback);
}

// A key that holds an empty string returns that empty string, not the fallback.
QString string(const QJsonObject& o, QAnyStringView key, const QString& fallback) {
    return string(Value(valueOf(o, key)), key, fallback);
}

// With [1, 2, 3] under the key this throws even though a fallback is given.
TPointF pointF(const QJsonObject& o, QAnyStringView key, TPointF fallback) {
    return pointF(Value(valueOf(o, key)), key, fallback);
}

}  // namespace jsonread
