#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

// The XML text of an SVG export, streamed: laid out as an automatically
// indenting XML writer lays it out (every element on a line of its own,
// four spaces a level, an element without content closed by "/>", the
// document ended by a line break), but with the text made in one buffer
// that goes out in pieces of about 64 KiB. A large export thus never holds
// its whole text, nor re-encodes each attribute on the way.
class TSvgXmlWriter {
public:
    // Where the pieces go, in order.
    class Sink {
    public:
        virtual void put(QByteArrayView piece) = 0;

    protected:
        ~Sink() = default;
    };

    // The pieces go to sink, in order; the last ones when the document ends.
    // The sink outlives the writer.
    explicit TSvgXmlWriter(Sink& sink);
    // Everything is appended to bytes.
    explicit TSvgXmlWriter(QByteArray& bytes);
    TSvgXmlWriter(const TSvgXmlWriter&) = delete;
    TSvgXmlWriter& operator=(const TSvgXmlWriter&) = delete;

    // The declaration: version 1.0, UTF-8.
    void startDocument();
    void startElement(std::string_view name);
    // Attributes of the element just started, in the order written. The
    // value is escaped: &, <, >, quotation marks, tabs and line breaks as
    // references; other control characters are left out.
    void attribute(std::string_view name, std::string_view value);
    void attribute(std::string_view name, const char* value) { attribute(name, std::string_view(value)); }
    void attribute(std::string_view name, const QString& value);
    // An element holding only text, on one line.
    void textElement(std::string_view name, std::string_view text);
    void endElement();
    // Closes what is open, ends the last line and hands every byte on.
    void endDocument();

    // Content made apart from this writer: a piece of the document written
    // by a writer opened inside the same elements (see below), put in
    // after the start tag is closed, as if this writer had written it.
    void content(QByteArrayView text);
    // A writer of content for the elements open in outer, whose bytes go to
    // sink: what it writes is laid out as outer would have laid it out.
    // Its elements must all be ended; endFragment hands the last bytes on.
    TSvgXmlWriter(Sink& sink, const TSvgXmlWriter& outer);
    void endFragment() { handOn(); }

private:
    void closeStartTag();
    void newLine();
    void escaped(std::string_view text);
    void handOnWhenFull();

    void handOn();

    // The sink of a writer that appends to a byte array.
    class AppendTo final : public Sink {
    public:
        explicit AppendTo(QByteArray* bytes) : FBytes(bytes) {}
        void put(QByteArrayView piece) override { FBytes->append(piece); }

    private:
        QByteArray* FBytes;
    };
    AppendTo FAppend{nullptr};
    Sink& FSink;
    std::string FText;
    std::vector<std::string> FOpen;
    bool FInStartTag = false;
    bool FStarted = false;
};

// The fixed-point text of value with the given decimals and ".", appended:
// a negative value that rounds to zero keeps its minus ("-0.000"). Throws
// FormatError for a NaN or an infinity.
void appendFixed(std::string& out, double value, int decimals);
