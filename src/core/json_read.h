#pragma once

#include "core/geometry_types.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

// Reading the program's JSON files, and the lenient typed getters every
// reader uses: files store scalars as text ("12.5", "-1") but older or
// hand-made files may hold JSON numbers and Booleans instead, and both
// forms are accepted everywhere. Small files go through Qt's parser; large
// ones are streamed (core/json_stream.h). Both hand their values to the
// same conversions through Value, so the two read every value alike.
namespace jsonread {

// One scalar as the conversions see it. A string's text is either UTF-8
// bytes that live elsewhere (utf8, from the stream) or its own QString
// (text, from Qt or from a string the stream had to decode).
struct Scalar {
    enum class Type : std::uint8_t { Undefined, Null, Bool, Number, String, Array, Object };
    Type type = Type::Undefined;
    bool boolean = false;
    double number = 0.0;
    bool isUtf8 = false;
    std::string_view utf8;
    QString text;

    bool isUndefined() const { return type == Type::Undefined; }
    bool isString() const { return type == Type::String; }
    // A string's text.
    QString string() const;
};

// One value as the getters see it: a scalar, or for an array its length and
// its first two items (all a point needs), and what the file holds, for
// messages (the Qt value, or the value's JSON text from the stream).
struct Value : Scalar {
    Value() = default;
    explicit Value(const QJsonValue& value);

    qsizetype size = 0;  // of an array
    Scalar items[2];
    QJsonValue qt;              // when read by Qt
    std::string_view json;      // when streamed: the value's text in the file

    // The value as it stands in the file: a string in quotation marks, an
    // array in compact JSON, "an object", a scalar's JSON text.
    QString shown() const;
};

// Parses a file's bytes. A UTF-8 byte-order mark is skipped; text behind a
// UTF-16 byte-order mark is decoded first. Throws FormatError when the bytes
// are not JSON.
QJsonDocument parseDocument(const QByteArray& bytes);
// parseDocument, and FormatError when the top level is not an object.
QJsonObject parseObject(const QByteArray& bytes);

// Whether numeric text may use "," as its decimal separator (files written
// under a locale that used it).
enum class DecimalComma { Reject, Accept };

// The text after a byte-order mark as UTF-8: a UTF-8 mark is skipped (the
// result then shares bytes' data and must not outlive it), text behind a
// UTF-16 mark is decoded.
QByteArray utf8Text(const QByteArray& bytes);

// Conversions of one value; std::nullopt when the value has not the form.
// A number: a JSON number or numeric text (numfmt::parse); never NaN or infinite.
std::optional<double> toNumber(const QJsonValue& value, DecimalComma comma = DecimalComma::Reject);
// An int: a number without a fraction, within the range of int.
std::optional<int> toInt(const QJsonValue& value);
// A Boolean: JSON true or false, "true" or "false" in any letter case, or a
// number (JSON or text) where anything but zero is true ("-1", "0").
std::optional<bool> toBool(const QJsonValue& value);
// A string; a JSON number is taken as its text.
std::optional<QString> toString(const QJsonValue& value);
// A point: an array of two numbers in either form.
std::optional<TPointF> toPointF(const QJsonValue& value);

std::optional<double> toNumber(const Scalar& value, DecimalComma comma = DecimalComma::Reject);
std::optional<int> toInt(const Scalar& value);
std::optional<bool> toBool(const Scalar& value);
std::optional<QString> toString(const Scalar& value);
std::optional<TPointF> toPointF(const Value& value);

// The getters below for a value already looked up (Undefined when its key
// is missing), key naming it in messages.
double number(const Value& value, QAnyStringView key, DecimalComma comma = DecimalComma::Reject);
int integer(const Value& value, QAnyStringView key);
bool boolean(const Value& value, QAnyStringView key);
QString string(const Value& value, QAnyStringView key);
TPointF pointF(const Value& value, QAnyStringView key);
// FormatError unless the value is an object.
void requireObject(const Value& value, QAnyStringView key);
double number(const Value& value, QAnyStringView key, double fallback, DecimalComma comma = DecimalComma::Reject);
int integer(const Value& value, QAnyStringView key, int fallback);
bool boolean(const Value& value, QAnyStringView key, bool fallback);
QString string(const Value& value, QAnyStringView key, const QString& fallback);
TPointF pointF(const Value& value, QAnyStringView key, TPointF fallback);

// Required keys: FormatError naming the key when it is missing or its value
// has not the form.
double number(const QJsonObject& object, QAnyStringView key, DecimalComma comma = DecimalComma::Reject);
int integer(const QJsonObject& object, QAnyStringView key);
bool boolean(const QJsonObject& object, QAnyStringView key);
QString string(const QJsonObject& object, QAnyStringView key);
TPointF pointF(const QJsonObject& object, QAnyStringView key);
QJsonObject object(const QJsonObject& object, QAnyStringView key);
QJsonArray array(const QJsonObject& object, QAnyStringView key);

// Optional keys: the fallback when the key is missing; a value that is
// present but malformed still throws FormatError naming the key.
double number(const QJsonObject& object, QAnyStringView key, double fallback,
              DecimalComma comma = DecimalComma::Reject);
int integer(const QJsonObject& object, QAnyStringView key, int fallback);
bool boolean(const QJsonObject& object, QAnyStringView key, bool fallback);
QString string(const QJsonObject& object, QAnyStringView key, const QString& fallback);
TPointF pointF(const QJsonObject& object, QAnyStringView key, TPointF fallback);

// The value under key (Undefined when missing), whatever the key's text type.
QJsonValue valueOf(const QJsonObject& object, QAnyStringView key);

}  // namespace jsonread
