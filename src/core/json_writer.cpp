#include "core/json_writer.h"

#include "core/number_format.h"

#include <algorithm>
#include <array>
#include <cstring>

JsonArray::JsonArray(std::initializer_list<JsonValue> items) : items_(items) {}

JsonArray& JsonArray::append(JsonValue value) {
    items_.push_back(std::move(value));
    return *this;
}

bool JsonArray::operator==(const JsonArray& other) const { return items_ == other.items_; }

JsonObject& JsonObject::insert(const QString& key, JsonValue value) {
    members_.emplace_back(key, std::move(value));
    return *this;
}

const JsonValue* JsonObject::find(QStringView key) const {
    for (const Member& m : members_)
        if (m.first == key)
            return &m.second;
    return nullptr;
}

bool JsonObject::operator==(const JsonObject& other) const { return members_ == other.members_; }

JsonValue intText(long long value) { return JsonValue(QString::number(value)); }

JsonValue floatText(double value) { return JsonValue(numfmt::generalPointZero(value)); }

JsonValue numberText(double value) { return JsonValue(numfmt::general(value)); }

JsonValue boolText(bool value) { return JsonValue(value ? QStringLiteral("-1") : QStringLiteral("0")); }

JsonValue pointFToJson(TPointF point) {
    JsonArray xy;
    xy.reserve(2);
    xy.append(double(point.x));
    xy.append(double(point.y));
    return JsonValue(std::move(xy));
}

namespace {

// What follows the backslash for the ASCII characters that are escaped;
// 'u' for the control characters without a short form, 0 for plain ones.
constexpr auto kEscapes = [] {
    std::array<char, 128> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 'u';
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    table['"'] = '"';
    table['\\'] = '\\';
    table['/'] = '/';
    return table;
}();

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Appends into one growing buffer through a raw pointer: the writer asks for
// room once per token and fills it without per-character checks.
class Sink {
public:
    explicit Sink(qsizetype initialCapacity) {
        buffer_.resize(initialCapacity);
        data_ = buffer_.data();
    }

    // Room for at least count more bytes; returns where to write them.
    char* room(qsizetype count) {
        if (length_ + count > buffer_.size()) {
            buffer_.resize(std::max(buffer_.size() * 2, length_ + count));
            data_ = buffer_.data();
        }
        return data_ + length_;
    }
    void commit(char* end) { length_ = end - data_; }

    void put(char c) {
        *room(1) = c;
        ++length_;
    }
    void put(const char* text, qsizetype count) {
        std::memcpy(room(count), text, size_t(count));
        length_ += count;
    }

    QByteArray take() {
        buffer_.resize(length_);
        return std::move(buffer_);
    }

private:
    QByteArray buffer_;
    char* data_ = nullptr;
    qsizetype length_ = 0;
};

class Writer {
public:
    explicit Writer(Sink& sink) : sink_(sink) {}

    void value(const JsonValue& v) {
        switch (v.type()) {
        case JsonValue::Type::Null:
            sink_.put("null", 4);
            break;
        case JsonValue::Type::Bool:
            if (v.asBool())
                sink_.put("true", 4);
            else
                sink_.put("false", 5);
            break;
        case JsonValue::Type::Number:
            number(v.asNumber());
            break;
        case JsonValue::Type::String:
            string(v.asString());
            break;
        case JsonValue::Type::Array:
            array(v.asArray());
            break;
        case JsonValue::Type::Object:
            object(v.asObject());
            break;
        }
    }

    void array(const JsonArray& a) {
        sink_.put('[');
        bool first = true;
        for (const JsonValue& item : a) {
            if (!first)
                sink_.put(',');
            first = false;
            value(item);
        }
        sink_.put(']');
    }

    void object(const JsonObject& o) {
        sink_.put('{');
        bool first = true;
        for (const auto& [key, item] : o) {
            if (!first)
                sink_.put(',');
            first = false;
            string(key);
            sink_.put(':');
            value(item);
        }
        sink_.put('}');
    }

private:
    void number(double d) {
        sink_.commit(numfmt::generalTo(sink_.room(numfmt::kGeneralMaxChars), d));
    }

    void string(const QString& s) {
        // Worst case six bytes per code unit; taken in slices so a long text
        // (an embedded picture) does not ask for six times its size at once.
        constexpr qsizetype kSlice = 4096;
        // constData(), not utf16(): the latter copies a literal's static text.
        const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
        const char16_t* const end = p + s.size();
        sink_.put('"');
        while (p != end) {
            const qsizetype n = std::min<qsizetype>(kSlice, end - p);
            char* out = sink_.room(n * 6);
            for (const char16_t* stop = p + n; p != stop; ++p) {
                const char16_t c = *p;
                const char escape = c < 0x80 ? kEscapes[c] : 'u';
                if (escape == 0) {
                    *out++ = char(c);
                } else if (escape != 'u') {
                    *out++ = '\\';
                    *out++ = escape;
                } else {
                    *out++ = '\\';
                    *out++ = 'u';
                    *out++ = kHexDigits[(c >> 12) & 0xF];
                    *out++ = kHexDigits[(c >> 8) & 0xF];
                    *out++ = kHexDigits[(c >> 4) & 0xF];
                    *out++ = kHexDigits[c & 0xF];
                }
            }
            sink_.commit(out);
        }
        sink_.put('"');
    }

    Sink& sink_;
};

constexpr qsizetype kInitialCapacity = 4096;

}  // namespace

QByteArray toJsonText(const JsonValue& value) {
    Sink sink(kInitialCapacity);
    Writer(sink).value(value);
    return sink.take();
}

QByteArray toJsonText(const JsonObject& object) {
    Sink sink(kInitialCapacity);
    Writer(sink).object(object);
    return sink.take();
}

QByteArray toJsonText(const JsonArray& array) {
    Sink sink(kInitialCapacity);
    Writer(sink).array(array);
    return sink.take();
}

QByteArray toJsonFileBytes(const JsonObject& root, ByteOrderMark mark) {
    Sink sink(kInitialCapacity);
    if (mark == ByteOrderMark::With)
        sink.put("\xEF\xBB\xBF", 3);
    Writer(sink).object(root);
    sink.put("\r\n", 2);
    return sink.take();
}
