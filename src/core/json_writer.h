#pragma once

#include "core/geometry_types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// The JSON form of every file the program writes. Objects keep their keys in
// insertion order (readers of other programs and diffs of saved files rely on
// it), and the text is written in one line with everything outside printable
// ASCII escaped, so a file is plain ASCII after its byte-order mark.
//
// Reading goes through core/json_read.h and core/json_stream.h; this side only writes.

class JsonValue;

class JsonArray {
public:
    JsonArray() = default;
    JsonArray(std::initializer_list<JsonValue> items);

    JsonArray& append(JsonValue value);
    void reserve(std::size_t count);

    std::size_t size() const;
    bool isEmpty() const;
    const JsonValue& at(std::size_t index) const;
    auto begin() const;
    auto end() const;

    bool operator==(const JsonArray&) const;

private:
    std::vector<JsonValue> items_;
};

class JsonObject {
public:
    using Member = std::pair<QString, JsonValue>;

    JsonObject() = default;

    // Appends the pair. Keys are not checked for repeats: every writer adds
    // each key once, and a lookup per insert would make large objects
    // quadratic.
    JsonObject& insert(const QString& key, JsonValue value);
    void reserve(std::size_t count);

    std::size_t size() const;
    bool isEmpty() const;
    // The first value stored under key, or nullptr.
    const JsonValue* find(QStringView key) const;
    bool contains(QStringView key) const { return find(key) != nullptr; }
    auto begin() const;
    auto end() const;

    bool operator==(const JsonObject&) const;

private:
    std::vector<Member> members_;
};

class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : data_(value) {}
    // Every arithmetic type but bool is a JSON number.
    template <typename T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    JsonValue(T value) : data_(double(value)) {}
    JsonValue(const char* text) : data_(QString::fromUtf8(text)) {}
    JsonValue(QLatin1StringView text) : data_(QString(text)) {}
    JsonValue(const QString& text) : data_(text) {}
    JsonValue(QString&& text) : data_(std::move(text)) {}
    JsonValue(JsonArray array) : data_(std::move(array)) {}
    JsonValue(JsonObject object) : data_(std::move(object)) {}
    // Any other pointer would silently become a Boolean.
    template <typename T>
    JsonValue(T*) = delete;

    Type type() const { return Type(data_.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Each accessor requires the matching type() (std::bad_variant_access otherwise).
    bool asBool() const { return std::get<bool>(data_); }
    double asNumber() const { return std::get<double>(data_); }
    const QString& asString() const { return std::get<QString>(data_); }
    const JsonArray& asArray() const { return std::get<JsonArray>(data_); }
    const JsonObject& asObject() const { return std::get<JsonObject>(data_); }

    bool operator==(const JsonValue&) const = default;

private:
    // Index order matches Type.
    std::variant<std::monostate, bool, double, QString, JsonArray, JsonObject> data_;
};

// The containers' members that use the elements, defined once JsonValue is
// complete (a vector of an incomplete type may only be declared).
inline void JsonArray::reserve(std::size_t count) { items_.reserve(count); }
inline std::size_t JsonArray::size() const { return items_.size(); }
inline bool JsonArray::isEmpty() const { return items_.empty(); }
inline const JsonValue& JsonArray::at(std::size_t index) const { return items_.at(index); }
inline auto JsonArray::begin() const { return items_.begin(); }
inline auto JsonArray::end() const { return items_.end(); }
inline void JsonObject::reserve(std::size_t count) { members_.reserve(count); }
inline std::size_t JsonObject::size() const { return members_.size(); }
inline bool JsonObject::isEmpty() const { return members_.empty(); }
inline auto JsonObject::begin() const { return members_.begin(); }
inline auto JsonObject::end() const { return members_.end(); }

// Value forms of the shape, layer and pricking-iron records: scalars are
// strings, points arrays of two JSON numbers.

// "12", "-1".
JsonValue intText(long long value);
// numfmt::generalPointZero: "10.0", "0.300000011920929" for 0.3f.
JsonValue floatText(double value);
// numfmt::general, no ".0" appended: "90".
JsonValue numberText(double value);
// "-1" for true, "0" for false.
JsonValue boolText(bool value);
// [x, y] as two JSON numbers, each single widened to double.
JsonValue pointFToJson(TPointF point);

// The one-line JSON text: ASCII only. Control characters and every UTF-16
// code unit above 127 are escaped ("\b", "\t", "\n", "\f", "\r", otherwise
// "\u" and four upper-case hex digits; a character outside the basic plane
// becomes its two surrogates), and '"', '\' and '/' get a backslash.
// Numbers go through numfmt::general; a NaN or infinity throws FormatError.
QByteArray toJsonText(const JsonValue& value);
QByteArray toJsonText(const JsonObject& object);
QByteArray toJsonText(const JsonArray& array);

enum class ByteOrderMark { With, Without };

// JSON text kept in blocks that never move once written: a long text grows
// without copying what it already holds, and is handed on block by block
// (into a file) or copied once into one array. Blocks come from a small
// shared reserve that takes them back afterwards, so writing large texts
// over and over does not make the system hand out fresh memory each time.
class JsonTextBlocks {
public:
    JsonTextBlocks() = default;
    JsonTextBlocks(JsonTextBlocks&& other) noexcept;
    JsonTextBlocks& operator=(JsonTextBlocks&& other) noexcept;
    ~JsonTextBlocks();

    // The one-line text of the object (as toJsonText) after what is there.
    void append(const JsonObject& object);
    // Bytes taken as they are.
    void append(QByteArrayView bytes);

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // The written bytes of each block, in order.
    std::vector<QByteArrayView> blocks() const;
    // Everything in one array.
    QByteArray toByteArray() const;

private:
    friend class JsonTextSink;
    struct Block {
        char* data = nullptr;
        qsizetype capacity = 0;
        qsizetype used = 0;
    };
    void release();
    std::vector<Block> blocks_;
    qsizetype size_ = 0;
};

// The bytes of a JSON file: the UTF-8 byte-order mark (unless Without, as
// for the repository tree), the one-line text, then CR LF.
QByteArray toJsonFileBytes(const JsonObject& root, ByteOrderMark mark = ByteOrderMark::With);
