#pragma once

#include "core/function_ref.h"
#include "core/errors.h"
#include "core/json_read.h"

#include <QByteArray>

#include <simdjson.h>

#include <functional>
#include <optional>
#include <string_view>

// Streaming reads of large JSON files with simdjson's On-Demand parser,
// straight into the program's records without a tree in between. They read
// exactly what QJsonDocument reads: every value is checked as it is
// streamed (also those the reader does not use), the last of repeated keys
// counts, and wherever the stream parser cannot follow (text that only Qt
// takes, such as "1." or a lone surrogate in a key) Qt decides for the
// whole file. Values come out as jsonread::Value, for the same lenient
// conversions the Qt readers use.
namespace jsonstream {

namespace od = simdjson::ondemand;

// QJsonDocument refuses arrays and objects nested deeper.
constexpr int kMaxDepth = 1024;

// Thrown while streaming where the text is not JSON as the stream parser
// reads it; readDocument then lets Qt decide.
struct NotJson {};

// The text is JSON but its top level is no object.
class NotAnObject : public FormatError {
public:
    NotAnObject();
};

// The result, or NotJson.
template <typename T>
T need(simdjson::simdjson_result<T>&& result) {
    T value{};
    if (std::move(result).get(value) != simdjson::SUCCESS)
        throw NotJson{};
    return value;
}

// The value read whole and checked. depth: its nesting level when it is an
// array or object (the root object is level 1). Strings without escapes
// share the file's bytes and escaped ones the parser's: both live as long
// as the document.
jsonread::Value read(od::value value, int depth);
// The value checked and dropped.
void skip(od::value value, int depth);
// The value checked; its JSON text in the file.
std::string_view rawJson(od::value value, int depth);
// An object's text in the streamed bytes, to be read again on its own
// (readObjectText) on any thread while those bytes live, and how many bytes
// after it may be read (the rest of the bytes and their padding).
struct ObjectText {
    std::string_view json;
    std::size_t readableAfter = 0;
};
// The object passed over, only its brackets matched: its keys and values are
// checked when its text is read. depth: the object's nesting level; text
// nested deeper than kMaxDepth throws NotJson before the parser goes into
// it (its own limit is an assertion). Only while readDocument streams.
ObjectText objectText(od::value object, int depth);
// Streams the object's text with a parser of the calling thread and calls
// read with the object, which reads or skips every field of it with the
// object's depth in the document. Throws NotJson where the stream parser
// cannot follow the text, as the document's stream would have there.
// Escaped strings read from it live until readObjectText returns.
void readObjectText(const ObjectText& text, TFunctionRef<void(od::value object)> read);

// ---- An array of objects split outside the stream ------------------------
// The stream parser indexes the whole text before it reads any of it, an
// index as large as a quarter of the text (four bytes per token). A large
// document's one long array of objects is better split by its brackets
// alone, each element streamed on its own (readObjectText) while the rest of
// the document, the array left empty, is streamed as before. Both steps
// below take only text as the program writes it and leave the rest to the
// whole document's stream: where they are unsure they give nothing or throw
// NotJson.

// The offset of the '[' of the array under key in text's top-level object (a
// UTF-8 byte-order mark skipped), when no key before it is escaped or the
// same: nothing when the text before it is otherwise, the key is missing or
// its value is no array.
std::optional<std::size_t> topLevelArrayAt(std::string_view text, std::string_view key);
// Calls sized(key, bytes) with the length of each value of text's top-level
// object, found by its brackets and quotation marks alone, while the text is
// as topLevelArrayAt takes it, up to the key stopAt: a reader judges the
// parts of a file before the stream parser indexes all of it.
void topLevelValueSizes(std::string_view text, std::string_view stopAt,
                        TFunctionRef<void(std::string_view key, std::size_t bytes)> sized);
// Splits the text of an array of objects into its elements, piece by piece
// as the text comes in. Throws NotJson where an element is no object or the
// brackets, commas or blanks between them are not those of JSON; the
// elements themselves are checked when their texts are read.
class ObjectItems {
public:
    // depth: the elements' nesting level.
    explicit ObjectItems(int depth) : depth_(depth) {}

    // Scans text from p (the array's '[' on the first call) to end, text that
    // may be read up to readableEnd (as readObjectText reads an element), and
    // calls item(text, itemEnd) for each element that ends before end.
    // Returns past the array's ']' once done(), else where the text that
    // does not end before end begins: the next call starts there, with more
    // text after it.
    const char* scan(const char* p, const char* end, const char* readableEnd,
                     TFunctionRef<void(const ObjectText& text, const char* itemEnd)> item);
    bool done() const { return next_ == Next::Done; }

private:
    enum class Next { Open, FirstItem, Item, Separator, Done };
    int depth_;
    Next next_ = Next::Open;
};

// The field's key unescaped; a key that cannot be one of the program's
// (a lone surrogate in it) reads as "\xFF". Valid until the next key.
std::string_view key(od::field& field);

// Calls f(key, value) for each field of the object in file order; f must
// read or skip the value.
template <typename F>
void forEachField(od::value object, int depth, F&& f) {
    if (depth > kMaxDepth)
        throw NotJson{};
    for (auto member : need(object.get_object())) {
        od::field field = need(std::move(member));
        const std::string_view name = key(field);
        f(name, field.value());
    }
}

// Calls f(index, value) for each item of the array in order.
template <typename F>
void forEachItem(od::value array, int depth, F&& f) {
    if (depth > kMaxDepth)
        throw NotJson{};
    qsizetype index = 0;
    for (auto item : need(array.get_array()))
        f(index++, need(std::move(item)));
}

inline bool isObject(od::value& value) { return need(value.type()) == od::json_type::object; }
inline bool isArray(od::value& value) { return need(value.type()) == od::json_type::array; }

// The stream parser stopped and Qt was not to be asked (see readDocument).
class NotStreamable : public FormatError {
public:
    NotStreamable();
};

enum class QtDecides { Yes, No };

// Streams the bytes (a byte-order mark as jsonread::parseDocument takes
// it) through read, which gets the root object and must read or skip every
// field. When the stream parser stops, Qt reads the bytes: text Qt cannot
// read either throws FormatError with jsonread::parseDocument's message, a
// top level that is no object throws NotAnObject, and text Qt reads is
// written again in Qt's strict form and streamed again, so read may run
// twice and must start afresh each time. Bytes with room for
// SIMDJSON_PADDING after their end are not copied.
// With QtDecides::No the stream parser stopping throws NotStreamable
// instead, for a caller that no longer has all of the bytes.
void readDocument(const QByteArray& bytes, TFunctionRef<void(od::value root)> read,
                  QtDecides qtDecides = QtDecides::Yes);
// The same for bytes followed by readableAfter more bytes that may be read
// (not changed), such as a mapped file's zero padding: then they need no copy.
void readDocument(const QByteArray& bytes, std::size_t readableAfter,
                  TFunctionRef<void(od::value root)> read, QtDecides qtDecides = QtDecides::Yes);

}  // namespace jsonstream
