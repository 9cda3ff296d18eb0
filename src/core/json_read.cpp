#include "core/json_read.h"

#include "core/errors.h"
#include "core/number_format.h"

#include <QJsonParseError>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace jsonread {
namespace {

// The text after a byte-order mark; without conversion it shares the
// caller's bytes (a large file is not copied), so it must not outlive them.
QByteArray utf8Text(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QByteArray::fromRawData(bytes.constData() + 3, bytes.size() - 3);
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decode(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = decode(QByteArrayView(bytes).sliced(2));
        return text.toUtf8();
    }
    return bytes;
}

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
    default:
        // A scalar has no document of its own: write it as the one item of an array.
        return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1));
    }
}

[[noreturn]] void throwMissing(QAnyStringView key) {
    throw FormatError(QStringLiteral("The value \"%1\" is missing.").arg(keyText(key)));
}

[[noreturn]] void throwMalformed(QAnyStringView key, const QJsonValue& value, const char* what) {
    throw FormatError(QStringLiteral("The value \"%1\" is not %2: %3.")
                          .arg(keyText(key), QLatin1StringView(what), shown(value)));
}

template <typename T, typename Convert>
T required(const QJsonObject& o, QAnyStringView key, const char* what, Convert convert) {
    const QJsonValue value = valueOf(o, key);
    if (value.isUndefined())
        throwMissing(key);
    const std::optional<T> result = convert(value);
    if (!result)
        throwMalformed(key, value, what);
    return *result;
}

template <typename T, typename Convert>
T optional(const QJsonObject& o, QAnyStringView key, const char* what, const T& fallback, Convert convert) {
    const QJsonValue value = valueOf(o, key);
    if (value.isUndefined())
        return fallback;
    const std::optional<T> result = convert(value);
    if (!result)
        throwMalformed(key, value, what);
    return *result;
}

std::optional<double> numberFromText(QString text, DecimalComma comma) {
    if (comma == DecimalComma::Accept)
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    try {
        return numfmt::parse(text);
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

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

std::optional<double> toNumber(const QJsonValue& value, DecimalComma comma) {
    std::optional<double> result;
    if (value.isDouble())
        result = value.toDouble();
    else if (value.isString())
        result = numberFromText(value.toString(), comma);
    // numfmt::parse takes "inf" and "nan"; neither is a length or an angle.
    if (result && !std::isfinite(*result))
        return std::nullopt;
    return result;
}

std::optional<int> toInt(const QJsonValue& value) {
    const std::optional<double> number = toNumber(value);
    if (!number || std::trunc(*number) != *number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

std::optional<bool> toBool(const QJsonValue& value) {
    if (value.isBool())
        return value.toBool();
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1StringView("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    const std::optional<double> number = toNumber(value);
    if (!number)
        return std::nullopt;
    return *number != 0.0;
}

std::optional<QString> toString(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return numfmt::general(value.toDouble());
    return std::nullopt;
}

std::optional<TPointF> toPointF(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray xy = value.toArray();
    if (xy.size() != 2)
        return std::nullopt;
    const std::optional<double> x = toNumber(xy.at(0));
    const std::optional<double> y = toNumber(xy.at(1));
    if (!x || !y)
        return std::nullopt;
    return TPointF(float(*x), float(*y));
}

double number(const QJsonObject& o, QAnyStringView key, DecimalComma comma) {
    return required<double>(o, key, kNumber, [comma](const QJsonValue& v) { return toNumber(v, comma); });
}

int integer(const QJsonObject& o, QAnyStringView key) {
    return required<int>(o, key, kInteger, [](const QJsonValue& v) { return toInt(v); });
}

bool boolean(const QJsonObject& o, QAnyStringView key) {
    return required<bool>(o, key, kBoolean, [](const QJsonValue& v) { return toBool(v); });
}

QString string(const QJsonObject& o, QAnyStringView key) {
    return required<QString>(o, key, kString, [](const QJsonValue& v) { return toString(v); });
}

TPointF pointF(const QJsonObject& o, QAnyStringView key) {
    return required<TPointF>(o, key, kPoint, [](const QJsonValue& v) { return toPointF(v); });
}

QJsonObject object(const QJsonObject& o, QAnyStringView key) {
    return required<QJsonObject>(o, key, kObject, [](const QJsonValue& v) {
        return v.isObject() ? std::optional(v.toObject()) : std::nullopt;
    });
}

QJsonArray array(const QJsonObject& o, QAnyStringView key) {
    return required<QJsonArray>(o, key, kArray, [](const QJsonValue& v) {
        return v.isArray() ? std::optional(v.toArray()) : std::nullopt;
    });
}

double number(const QJsonObject& o, QAnyStringView key, double fallback, DecimalComma comma) {
    return optional<double>(o, key, kNumber, fallback, [comma](const QJsonValue& v) { return toNumber(v, comma); });
}

int integer(const QJsonObject& o, QAnyStringView key, int fallback) {
    return optional<int>(o, key, kInteger, fallback, [](const QJsonValue& v) { return toInt(v); });
}

bool boolean(const QJsonObject& o, QAnyStringView key, bool fallback) {
    return optional<bool>(o, key, kBoolean, fallback, [](const QJsonValue& v) { return toBool(v); });
}

QString string(const QJsonObject& o, QAnyStringView key, const QString& fallback) {
    return optional<QString>(o, key, kString, fallback, [](const QJsonValue& v) { return toString(v); });
}

TPointF pointF(const QJsonObject& o, QAnyStringView key, TPointF fallback) {
    return optional<TPointF>(o, key, kPoint, fallback, [](const QJsonValue& v) { return toPointF(v); });
}

}  // namespace jsonread
