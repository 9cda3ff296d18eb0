#pragma once

#include "core/geometry_types.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Reading the program's JSON files with Qt's parser, and the lenient typed
// getters every reader uses: files store scalars as text ("12.5", "-1") but
// older or hand-made files may hold JSON numbers and Booleans instead, and
// both forms are accepted everywhere.
namespace jsonread {

// Parses a file's bytes. A UTF-8 byte-order mark is skipped; text behind a
// UTF-16 byte-order mark is decoded first. Throws FormatError when the bytes
// are not JSON.
QJsonDocument parseDocument(const QByteArray& bytes);
// parseDocument, and FormatError when the top level is not an object.
QJsonObject parseObject(const QByteArray& bytes);

// Whether numeric text may use "," as its decimal separator (files written
// under a locale that used it).
enum class DecimalComma { Reject, Accept };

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
