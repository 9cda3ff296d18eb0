/*
 * Builds indented XML text in FText and passes it to FSink in pieces. Opening an element leaves
 * its start tag unclosed, so attributes can still follow; the next child, text or content closes
 * it, while ending the element at once gives "/>". FOpen holds the names of the open elements and
 * so sets both the indentation and the end tags. The last bytes reach the sink only through
 * endDocument or endFragment.
 */
#include "io/svg_export_xml.h"

#include "core/errors.h"

#include <charconv>
#include <cmath>

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;

}  // namespace

void appendFixed(std::string& out, double value, int decimals) {
    if (!std::isfinite(value))
        throw FormatError(QStringLiteral("A number that is not finite cannot be written."));
    // The largest finite double has 309 digits before the point, so with minus and point up to 89
    // decimals fit.
    char buffer[400];
    // to_chars writes the minus of every negative value and of -0.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, std::size_t(result.ptr - buffer));
}

TSvgXmlWriter::TSvgXmlWriter(Sink& sink) : FSink(sink) { FText.reserve(kPieceSize + 4096); }

TSvgXmlWriter::TSvgXmlWriter(QByteArray& bytes) : FAppend(&bytes), FSink(FAppend) {}

// The copied FOpen supplies the indentation: with two elements open in outer, the first line gets
// 8 spaces. Finish with endFragment, as endDocument would also close outer's elements.
TSvgXmlWriter::TSvgXmlWriter(Sink& sink, const TSvgXmlWriter& outer)
    : FSink(sink), FOpen(outer.FOpen), FStarted(true) {
    FText.reserve(kPieceSize + 4096);
}

void TSvgXmlWriter::content(QByteArrayView text) {
    closeStartTag();
    FStarted = true;
    if (FText.size() + std::size_t(text.size()) < kPieceSize) {
        FText.append(text.data(), std::size_t(text.size()));
        return;
    }
    // Buffered text must go out first to keep the order; text itself then skips the buffer. For
    // example, 60000 bytes held plus 6000 new ones exceed 65536.
    handOn();
    FSink.put(text);
}

void TSvgXmlWriter::handOn() {
    // The view points into FText, cleared next, so put must use the bytes before it returns.
    FSink.put(QByteArrayView(FText.data(), qsizetype(FText.size())));
    FText.clear();
}

void TSvgXmlWriter::startDocument() { FText += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"; }

void TSvgXmlWriter::closeStartTag() {
    if (!FInStartTag)
        return;
    FText += '>';
    FInStartTag = false;
}

void TSvgXmlWriter::newLine() {
    // Nothing before the first element of a document without declaration.
    if (FStarted || !FText.empty())
        FText += '\n';
    FText.append(4 * FOpen.size(), ' ');
}

void TSvgXmlWriter::startElement(std::string_view name) {
    closeStartTag();
    // Runs before the name joins FOpen, so the root is indented by 0 and its child by 4.
    newLine();
    FStarted = true;
    FText += '<';
    FText += name;
    FOpen.emplace_back(name);
    FInStartTag = true;
}

void TSvgXmlWriter::escaped(std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '<':
            FText += "&lt;";
            break;
        case '>':
            FText += "&gt;";
            break;
        case '&':
            FText += "&amp;";
            break;
        case '"':
            FText += "&quot;";
            break;
        // A parser would turn a raw tab or line break in an attribute value into a space.
        case '\t':
            FText += "&#9;";
            break;
        case '\n':
            FText += "&#10;";
            break;
        case '\r':
            FText += "&#13;";
            break;
        default:
            // Where char is signed, UTF-8 bytes from 0x80 up would compare as negative and be
            // dropped without the cast.
            if (static_cast<unsigned char>(c) >= 0x20)
                FText += c;
        }
    }
}

void TSvgXmlWriter::attribute(std::string_view name, std::string_view value) {
    FText += ' ';
    FText += name;
    FText += "=\"";
    escaped(value);
    FText += '"';
}

void TSvgXmlWriter::attribute(std::string_view name, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    attribute(name, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void TSvgXmlWriter::textElement(std::string_view name, std::string_view text) {
    startElement(name);
    closeStartTag();
    escaped(text);
    FText += "</";
    FText += name;
    FText += '>';
    // Calling endElement instead would put the end tag on a new line, adding blanks to the text.
    FOpen.pop_back();
}

void TSvgXmlWriter::endElement() {
    if (FOpen.empty())
        return;
    if (FInStartTag) {
        FText += "/>";
        FInStartTag = false;
    } else {
        FText += '\n';
        FText.append(4 * (FOpen.size() - 1), ' ');
        FText += "</";
        FText += FOpen.back();
        FText += '>';
    }
    FOpen.pop_back();
    handOnWhenFull();
}

void TSvgXmlWriter::endDocument() {
    while (!FOpen.empty())
        endElement();
    FText += '\n';
    handOn();
}

void TSvgXmlWriter::handOnWhenFull() {
    if (FText.size() >= kPieceSize)
        handOn();
}
