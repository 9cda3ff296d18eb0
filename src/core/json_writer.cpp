#include "core/json_writer.h"

#include "core/json_reals.h"

#include "core/number_format.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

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

}  // namespace

namespace {

// Every block but an oversized one has this size; up to kKeptBlocks free
// blocks are kept for the next text.
constexpr qsizetype kBlockSize = qsizetype(256) << 10;
constexpr std::size_t kKeptBlocks = 64;

class BlockReserve {
public:
    ~BlockReserve() {
        for (char* block : free_)
            std::free(block);
    }
    char* take(qsizetype size) {
        if (size == kBlockSize) {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                char* block = free_.back();
                free_.pop_back();
                return block;
            }
        }
        char* block = static_cast<char*>(std::malloc(size_t(size)));
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    void give(char* block, qsizetype size) {
        if (size == kBlockSize) {
            std::lock_guard lock(mutex_);
            if (free_.size() < kKeptBlocks) {
                free_.push_back(block);
                return;
            }
        }
        std::free(block);
    }

private:
    std::mutex mutex_;
    std::vector<char*> free_;
};

BlockReserve& reserve() {
    static BlockReserve blocks;
    return blocks;
}

}  // namespace

// Appends to the last block of a JsonTextBlocks through a raw pointer: the
// writer asks for room once per token and fills it without per-character
// checks. A token that does not fit starts a new block, so nothing written
// is ever copied while the text grows.
class JsonTextSink {
public:
    explicit JsonTextSink(JsonTextBlocks& text) : text_(text) {
        if (!text_.blocks_.empty()) {
            const JsonTextBlocks::Block& last = text_.blocks_.back();
            data_ = last.data;
            length_ = last.used;
            capacity_ = last.capacity;
        }
    }
    JsonTextSink(const JsonTextSink&) = delete;
    JsonTextSink& operator=(const JsonTextSink&) = delete;
    ~JsonTextSink() { close(); }

    // Room for at least count more bytes; returns where to write them.
    char* room(qsizetype count) {
        if (length_ + count > capacity_)
            startBlock(count);
        return data_ + length_;
    }
    void commit(char* end) { length_ = end - data_; }

    void put(char c) {
        *room(1) = c;
        ++length_;
    }
    void put(const char* text, qsizetype count) {
        if (count == 0)
            return;
        std::memcpy(room(count), text, size_t(count));
        length_ += count;
    }

    // Records the last block's length in the blocks.
    void close() {
        if (text_.blocks_.empty())
            return;
        JsonTextBlocks::Block& last = text_.blocks_.back();
        text_.size_ += length_ - last.used;
        last.used = length_;
    }

private:
    void startBlock(qsizetype count) {
        close();
        const qsizetype size = std::max(kBlockSize, count);
        text_.blocks_.push_back({reserve().take(size), size, 0});
        const JsonTextBlocks::Block& block = text_.blocks_.back();
        data_ = block.data;
        length_ = 0;
        capacity_ = size;
    }

    JsonTextBlocks& text_;
    char* data_ = nullptr;
    qsizetype length_ = 0;
    qsizetype capacity_ = 0;
};

namespace {

using Sink = JsonTextSink;

class Writer {
public:
    explicit Writer(Sink& sink, const QStringList* realKeys = nullptr) : sink_(sink), reals_(realKeys) {}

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
        const std::size_t n = a.size();
        for (std::size_t i = 0; i < n; ++i) {
            const JsonValue& item = a.at(i);
            // The next item's member list comes in while this one is
            // written; its texts are asked for when it starts.
            if (i + 1 < n)
                prefetchMembers(a.at(i + 1));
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
        const auto end = o.end();
        // A large tree is mostly out of the cache: ask for every member's
        // text at once, so the memory fetches them side by side while the
        // first ones are written.
        for (const auto& member : o)
            prefetch(member.second);
        for (auto it = o.begin(); it != end; ++it) {
            const auto& [key, item] = *it;
            if (!first)
                sink_.put(',');
            first = false;
            string(key);
            sink_.put(':');
            if (reals_ && item.type() == JsonValue::Type::Number && reals_->contains(key))
                number(item.asNumber(), true);
            else
                value(item);
        }
        sink_.put('}');
    }

private:
    // The whole member list of the next object of an array, so that its
    // members' texts can be asked for as soon as it starts.
    static void prefetchMembers(const JsonValue& v) {
        if (v.type() != JsonValue::Type::Object) {
            prefetch(v);
            return;
        }
        const JsonObject& o = v.asObject();
        if (o.isEmpty())
            return;
        const char* from = reinterpret_cast<const char*>(&*o.begin());
        const char* to = reinterpret_cast<const char*>(&*o.begin() + o.size());
        for (const char* line = from; line < to; line += 64)
            __builtin_prefetch(line);
    }

    static void prefetch(const JsonValue& v) {
        if (v.type() == JsonValue::Type::String)
            __builtin_prefetch(v.asString().constData());
        else if (v.type() == JsonValue::Type::Array && !v.asArray().isEmpty())
            __builtin_prefetch(&v.asArray().at(0));
        else if (v.type() == JsonValue::Type::Object && !v.asObject().isEmpty())
            __builtin_prefetch(&*v.asObject().begin());
    }

    void number(double d, bool real = false) {
        if (real)
            sink_.commit(numfmt::generalPointZeroTo(sink_.room(numfmt::kGeneralMaxChars + 2), d));
        else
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
    const QStringList* reals_;  // keys whose numbers are written as reals; none when null
};

}  // namespace

void JsonTextBlocks::append(const JsonObject& object) {
    JsonTextSink sink(*this);
    Writer(sink).object(object);
}

void JsonTextBlocks::append(QByteArrayView bytes) {
    JsonTextSink sink(*this);
    sink.put(bytes.data(), bytes.size());
}

JsonTextBlocks::JsonTextBlocks(JsonTextBlocks&& other) noexcept
    : blocks_(std::exchange(other.blocks_, {})), size_(std::exchange(other.size_, 0)) {}

JsonTextBlocks& JsonTextBlocks::operator=(JsonTextBlocks&& other) noexcept {
    if (this != &other) {
        release();
        blocks_ = std::exchange(other.blocks_, {});
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

JsonTextBlocks::~JsonTextBlocks() { release(); }

void JsonTextBlocks::release() {
    for (const Block& b : blocks_)
        reserve().give(b.data, b.capacity);
    blocks_.clear();
    size_ = 0;
}

std::vector<QByteArrayView> JsonTextBlocks::blocks() const {
    std::vector<QByteArrayView> views;
    views.reserve(blocks_.size());
    for (const Block& b : blocks_)
        if (b.used > 0)
            views.emplace_back(b.data, b.used);
    return views;
}

QByteArray JsonTextBlocks::toByteArray() const {
    QByteArray bytes(size_, Qt::Uninitialized);
    char* out = bytes.data();
    for (const Block& b : blocks_) {
        std::memcpy(out, b.data, size_t(b.used));
        out += b.used;
    }
    return bytes;
}

namespace {

template <typename Write>
QByteArray written(Write write, const QStringList* realKeys = nullptr) {
    JsonTextBlocks text;
    {
        JsonTextSink sink(text);
        Writer writer(sink, realKeys);
        write(sink, writer);
    }
    return text.toByteArray();
}

}  // namespace

QByteArray toJsonText(const JsonValue& value) {
    return written([&](Sink&, Writer& w) { w.value(value); });
}

QByteArray toJsonText(const JsonObject& object) {
    return written([&](Sink&, Writer& w) { w.object(object); });
}

QByteArray toJsonText(const JsonArray& array) {
    return written([&](Sink&, Writer& w) { w.array(array); });
}

QByteArray toJsonFileBytes(const JsonObject& root, ByteOrderMark mark) {
    return toJsonFileBytesWithReals(root, {}, mark);
}

QByteArray toJsonFileBytesWithReals(const JsonObject& root, const QStringList& realKeys, ByteOrderMark mark) {
    return written(
        [&](Sink& sink, Writer& w) {
            if (mark == ByteOrderMark::With)
                sink.put("\xEF\xBB\xBF", 3);
            w.object(root);
            sink.put("\r\n", 2);
        },
        realKeys.isEmpty() ? nullptr : &realKeys);
}
