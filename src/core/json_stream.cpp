#include "core/json_stream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace jsonstream {

NotAnObject::NotAnObject() : FormatError(QStringLiteral("The file does not hold a JSON object.")) {}

NotStreamable::NotStreamable() : FormatError(QStringLiteral("The file is not valid JSON.")) {}

namespace {

using jsonread::Scalar;
using jsonread::Value;

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmedRight(std::string_view text) {
    while (!text.empty() && isJsonSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Whether the escaped text has a \u escape of a surrogate: simdjson refuses
// a lone one, Qt keeps it.
bool hasSurrogateEscape(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\')
            continue;
        if (i + 3 < text.size() && text[i + 1] == 'u' && (text[i + 2] == 'd' || text[i + 2] == 'D')) {
            const char c = text[i + 3];
            if ((c >= '8' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
                return true;
        }
        ++i;  // the escaped character is no backslash of its own
    }
    return false;
}

// A string token as Qt reads it.
QString qtString(std::string_view token) {
    QByteArray wrapped = '[' + QByteArray(token.data(), qsizetype(token.size())) + ']';
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1 ||
        !document.array().at(0).isString())
        throw NotJson{};
    return document.array().at(0).toString();
}

// token: the value's text without the space after it.
Scalar readString(od::value& v, std::string_view token) {
    if (token.size() < 2 || token.front() != '"' || token.back() != '"')
        throw NotJson{};
    const std::string_view content = token.substr(1, token.size() - 2);
    Scalar s;
    s.type = Scalar::Type::String;
    if (content.find('\\') == std::string_view::npos) {
        // Checked as UTF-8 by the parser's first pass; nothing to decode.
        need(v.get_raw_json_string());
        s.isUtf8 = true;
        s.utf8 = content;
    } else if (hasSurrogateEscape(content)) {
        s.text = qtString(token);
        need(v.get_raw_json_string());
    } else {
        s.isUtf8 = true;
        s.utf8 = need(v.get_string());
    }
    return s;
}

double readNumber(od::value& v) {
    const std::string_view token = trimmedRight(v.raw_json_token());
    double d = need(v.get_double());
    if (!std::isfinite(d))
        throw NotJson{};
    if (d == 0.0) {
        // Qt refuses a number that underflows to zero, and keeps no sign of zero.
        for (char c : token) {
            if (c == 'e' || c == 'E')
                break;
            if (c >= '1' && c <= '9')
                throw NotJson{};
        }
        d = 0.0;
    }
    return d;
}

// A scalar of the type read whole; an array or object only checked and named.
Scalar readScalar(od::value& v, int depth, od::json_type type) {
    Scalar s;
    switch (type) {
    case od::json_type::string:
        return readString(v, trimmedRight(v.raw_json_token()));
    case od::json_type::number:
        s.type = Scalar::Type::Number;
        s.number = readNumber(v);
        return s;
    case od::json_type::boolean:
        s.type = Scalar::Type::Bool;
        s.boolean = need(v.get_bool());
        return s;
    case od::json_type::null:
        if (!need(v.is_null()))
            throw NotJson{};
        s.type = Scalar::Type::Null;
        return s;
    case od::json_type::array:
        skip(v, depth);
        s.type = Scalar::Type::Array;
        return s;
    case od::json_type::object:
        skip(v, depth);
        s.type = Scalar::Type::Object;
        return s;
    }
    throw NotJson{};
}

// The text from start to where the parser stands now, without the space
// before the next token.
std::string_view textUpToHere(od::value& v, const char* start) {
    const char* here = need(v.current_location());
    return trimmedRight(std::string_view(start, std::size_t(here - start)));
}

}  // namespace

std::string_view key(od::field& field) {
    const char* raw = reinterpret_cast<const char*>(field.key().raw());
    const char* p = raw;
    while (*p != '"' && *p != '\\')
        ++p;
    if (*p == '"')
        return std::string_view(raw, std::size_t(p - raw));
    const char* end = p;
    while (*end != '"')
        end += *end == '\\' ? 2 : 1;
    const std::string_view escaped(raw, std::size_t(end - raw));
    if (hasSurrogateEscape(escaped)) {
        QByteArray object = "{\"" + QByteArray(raw, qsizetype(end - raw)) + "\":0}";
        if (QJsonDocument::fromJson(object).isNull())
            throw NotJson{};
        return "\xFF";
    }
    return need(field.unescaped_key());
}

jsonread::Value read(od::value v, int depth) {
    Value out;
    const od::json_type type = need(v.type());
    if (type == od::json_type::array) {
        const char* start = v.raw_json_token().data();
        out.type = Scalar::Type::Array;
        forEachItem(v, depth, [&](qsizetype i, od::value item) {
            out.size = i + 1;
            if (i < 2)
                out.items[i] = readScalar(item, depth + 1, need(item.type()));
            else
                skip(item, depth + 1);
        });
        out.json = textUpToHere(v, start);
        return out;
    }
    if (type == od::json_type::object) {
        const char* start = v.raw_json_token().data();
        skip(v, depth);
        out.type = Scalar::Type::Object;
        out.json = textUpToHere(v, start);
        return out;
    }
    const std::string_view token = trimmedRight(v.raw_json_token());
    if (type == od::json_type::string)
        static_cast<Scalar&>(out) = readString(v, token);
    else
        static_cast<Scalar&>(out) = readScalar(v, depth, type);
    out.json = token;
    return out;
}

void skip(od::value v, int depth) {
    const od::json_type type = need(v.type());
    switch (type) {
    case od::json_type::object:
        forEachField(v, depth, [depth](std::string_view, od::value member) { skip(member, depth + 1); });
        return;
    case od::json_type::array:
        forEachItem(v, depth, [depth](qsizetype, od::value item) { skip(item, depth + 1); });
        return;
    default:
        readScalar(v, depth, type);
        return;
    }
}

std::string_view rawJson(od::value v, int depth) {
    const char* start = v.raw_json_token().data();
    skip(v, depth);
    return textUpToHere(v, start);
}

namespace {

// Documents up to this size leave their parser to the next read on the
// thread: its buffers are then already in memory. Larger ones free it.
constexpr std::size_t kKeptParserCapacity = std::size_t(64) << 20;

// A parser that goes as deep as kMaxDepth: the checks of forEachField,
// forEachItem and objectText refuse deeper text before it goes there (its
// own limit, one level less, is an assertion in development builds).
std::unique_ptr<od::parser> newParser() {
    auto parser = std::make_unique<od::parser>();
    if (parser->allocate(0, std::size_t(kMaxDepth) + 2) != simdjson::SUCCESS)
        throw std::bad_alloc();
    return parser;
}

// Where the bytes that the thread streams may be read up to, their padding
// included: an object's text taken from them may be streamed in place.
thread_local const char* tReadableEnd = nullptr;

}  // namespace

namespace {

const char* skipSpace(const char* p, const char* end) {
    while (p < end && isJsonSpace(*p))
        ++p;
    return p;
}

// Past the closing quote of the string whose opening quote is at p; nullptr
// when the text ends first. Long texts without escapes (outlines) are
// passed over in wide steps.
const char* pastString(const char* p, const char* end) {
    const char* from = p + 1;
    for (;;) {
        const char* quote = static_cast<const char*>(std::memchr(from, '"', std::size_t(end - from)));
        if (!quote)
            return nullptr;
        // Escaped when an odd run of backslashes stands before it.
        const char* run = quote;
        while (run > from && run[-1] == '\\')
            --run;
        if ((quote - run) % 2 == 0)
            return quote + 1;
        from = quote + 1;
    }
}

// Past the array or object at p by its brackets, nullptr when the text ends
// first; NotJson for text nested past kMaxDepth (depth: its own level).
const char* pastBrackets(const char* p, const char* end, int depth) {
    int level = depth - 1;
    while (p < end) {
        switch (*p) {
        case '"':
            p = pastString(p, end);
            if (!p)
                return nullptr;
            continue;
        case '{':
        case '[':
            if (++level > kMaxDepth)
                throw NotJson{};
            break;
        case '}':
        case ']':
            if (--level < depth)
                return p + 1;
            break;
        default:
            break;
        }
        ++p;
    }
    return nullptr;
}

}  // namespace

ObjectText objectText(od::value object, int depth) {
    Q_ASSERT(tReadableEnd);
    // Text nested past kMaxDepth is refused before the parser walks it.
    pastBrackets(object.raw_json_token().data(), tReadableEnd, depth);
    od::object o = need(object.get_object());
    const std::string_view json = trimmedRight(need(o.raw_json()));
    Q_ASSERT(tReadableEnd && json.data() + json.size() <= tReadableEnd);
    return {json, std::size_t(tReadableEnd - (json.data() + json.size()))};
}

void readObjectText(const ObjectText& text, TFunctionRef<void(od::value object)> read) {
    if (text.readableAfter < simdjson::SIMDJSON_PADDING) {
        // Near the end of bytes without room after them: a copy with room.
        const simdjson::padded_string padded(text.json.data(), text.json.size());
        readObjectText({std::string_view(padded.data(), padded.size()), simdjson::SIMDJSON_PADDING}, read);
        return;
    }
    thread_local std::unique_ptr<od::parser> parser;
    if (!parser)
        parser = newParser();
    struct FreeLarge {
        ~FreeLarge() {
            if (parser->capacity() > kKeptParserCapacity)
                parser.reset();
        }
    } freeLarge;
    od::document document;
    if (parser->iterate(text.json.data(), text.json.size(), text.json.size() + text.readableAfter).get(document) !=
        simdjson::SUCCESS)
        throw NotJson{};
    if (need(document.type()) != od::json_type::object)
        throw NotJson{};
    read(need(document.get_value()));
    const char* rest = nullptr;
    if (document.current_location().get(rest) == simdjson::SUCCESS)
        throw NotJson{};
}

namespace {

// Past the value at p, by its quotes and brackets only, nullptr when unsure.
const char* pastValue(const char* p, const char* end, int depth) {
    if (p >= end)
        return nullptr;
    if (*p == '"')
        return pastString(p, end);
    if (*p == '{' || *p == '[') {
        try {
            return pastBrackets(p, end, depth);
        } catch (const NotJson&) {
            return nullptr;
        }
    }
    while (p < end && !isJsonSpace(*p) && *p != ',' && *p != '}' && *p != ']')
        ++p;
    return p;
}

}  // namespace

namespace {

// Calls visit(name, value) for each field of text's top-level object (a
// UTF-8 byte-order mark skipped) with its value's first byte, while no key
// is escaped and the text between the fields is that of JSON. visit returns
// where the value ends, or nullptr to stop.
template <typename Visit>
void walkTopLevel(std::string_view text, Visit&& visit) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    if (text.starts_with("\xEF\xBB\xBF"))
        p += 3;
    p = skipSpace(p, end);
    if (p == end || *p != '{')
        return;
    p = skipSpace(p + 1, end);
    while (p < end && *p == '"') {
        const char* afterKey = pastString(p, end);
        if (!afterKey)
            return;
        const std::string_view name(p + 1, std::size_t(afterKey - 1 - (p + 1)));
        if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
            return;
        p = skipSpace(afterKey, end);
        if (p == end || *p != ':')
            return;
        p = skipSpace(p + 1, end);
        p = visit(name, p);
        if (!p)
            return;
        p = skipSpace(p, end);
        if (p == end || *p != ',')
            return;
        p = skipSpace(p + 1, end);
    }
}

}  // namespace

std::optional<std::size_t> topLevelArrayAt(std::string_view text, std::string_view key) {
    const char* const end = text.data() + text.size();
    std::optional<std::size_t> found;
    bool seen = false;
    walkTopLevel(text, [&](std::string_view name, const char* value) -> const char* {
        if (name != key)
            return pastValue(value, end, 2);
        seen = true;
        if (value != end && *value == '[')
            found = std::size_t(value - text.data());
        return nullptr;
    });
    return seen ? found : std::nullopt;
}

void topLevelValueSizes(std::string_view text, std::string_view stopAt,
                        TFunctionRef<void(std::string_view key, std::size_t bytes)> sized) {
    const char* const end = text.data() + text.size();
    walkTopLevel(text, [&](std::string_view name, const char* value) -> const char* {
        if (name == stopAt)
            return nullptr;
        const char* past = pastValue(value, end, 2);
        if (past)
            sized(name, std::size_t(past - value));
        return past;
    });
}

const char* ObjectItems::scan(const char* p, const char* end, const char* readableEnd,
                              TFunctionRef<void(const ObjectText& text, const char* itemEnd)> item) {
    Q_ASSERT(end <= readableEnd);
    for (;;) {
        p = skipSpace(p, end);
        if (p == end || next_ == Next::Done)
            return p;
        switch (next_) {
        case Next::Open:
            if (*p != '[')
                throw NotJson{};
            ++p;
            next_ = Next::FirstItem;
            break;
        case Next::FirstItem:
        case Next::Item: {
            if (*p == ']' && next_ == Next::FirstItem) {
                next_ = Next::Done;
                return p + 1;
            }
            if (*p != '{')
                throw NotJson{};
            const char* itemEnd = pastBrackets(p, end, depth_);
            if (!itemEnd)
                return p;  // scanned again once more text is in
            item(ObjectText{std::string_view(p, std::size_t(itemEnd - p)), std::size_t(readableEnd - itemEnd)},
                 itemEnd);
            p = itemEnd;
            next_ = Next::Separator;
            break;
        }
        case Next::Separator:
            if (*p == ']') {
                next_ = Next::Done;
                return p + 1;
            }
            if (*p != ',')
                throw NotJson{};
            ++p;
            next_ = Next::Item;
            break;
        case Next::Done:
            return p;
        }
    }
}

namespace {

// Streams text (with room for the padding after it); false when the
// stream parser cannot read it.
bool stream(const char* data, std::size_t size, std::size_t allocated,
            TFunctionRef<void(od::value root)> read) {
    struct ReadableEnd {
        const char* before = tReadableEnd;
        explicit ReadableEnd(const char* end) { tReadableEnd = end; }
        ~ReadableEnd() { tReadableEnd = before; }
    } readableEnd(data + allocated);
    thread_local std::unique_ptr<od::parser> kept;
    std::unique_ptr<od::parser> parser = std::move(kept);
    if (!parser)
        parser = newParser();
    struct KeepParser {
        std::unique_ptr<od::parser>& parser;
        std::size_t size;
        ~KeepParser() {
            if (size <= kKeptParserCapacity && !kept)
                kept = std::move(parser);
        }
    } keep{parser, size};
    od::document document;
    if (parser->iterate(data, size, allocated).get(document) != simdjson::SUCCESS)
        return false;
    try {
        if (need(document.type()) != od::json_type::object)
            return false;
        read(need(document.get_value()));
        // Past the root object there is nothing left to stand on.
        const char* rest = nullptr;
        return document.current_location().get(rest) != simdjson::SUCCESS;
    } catch (const NotJson&) {
        return false;
    }
}

// The bytes known to be readable after the end of text: its spare capacity,
// or more where the caller knows of more.
std::size_t spareOf(const QByteArray& text, std::size_t readableAfter = 0) {
    return std::max(readableAfter, std::size_t(std::max<qsizetype>(0, text.capacity() - text.size())));
}

bool streamBytes(const QByteArray& text, qsizetype offset, TFunctionRef<void(od::value root)> read,
                 std::size_t spare) {
    const char* data = text.constData() + offset;
    const std::size_t size = std::size_t(text.size() - offset);
    if (spare >= simdjson::SIMDJSON_PADDING)
        return stream(data, size, size + spare, read);
    const simdjson::padded_string padded(data, size);
    return stream(padded.data(), size, size + simdjson::SIMDJSON_PADDING, read);
}

}  // namespace

void readDocument(const QByteArray& bytes, TFunctionRef<void(od::value root)> read, QtDecides qtDecides) {
    readDocument(bytes, 0, read, qtDecides);
}

void readDocument(const QByteArray& bytes, std::size_t readableAfter, TFunctionRef<void(od::value root)> read,
                  QtDecides qtDecides) {
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    QByteArray decoded;
    if (utf16)
        decoded = jsonread::utf8Text(bytes);
    const bool done = utf16 ? streamBytes(decoded, 0, read, spareOf(decoded))
                            : streamBytes(bytes, bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0, read,
                                          spareOf(bytes, readableAfter));
    if (done)
        return;
    if (qtDecides == QtDecides::No)
        throw NotStreamable();
    const QJsonDocument document = jsonread::parseDocument(bytes);
    if (!document.isObject())
        throw NotAnObject();
    QByteArray strict = document.toJson(QJsonDocument::Compact);
    strict.reserve(strict.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    if (!streamBytes(strict, 0, read, spareOf(strict)))
        throw FormatError(QStringLiteral("The file is not valid JSON."));
}

}  // namespace jsonstream
