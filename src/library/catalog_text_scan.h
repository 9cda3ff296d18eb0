#pragma once

#include "core/errors.h"
#include "library/catalog_progress.h"
#include "library/picture_source_file.h"
#include "library/stored_picture.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// A text of a catalog file longer than catalogtext::maxTextBytes: scanned to
// its end but not kept. The record it lies in does not read; the others of
// the file do.
struct TRefusedText {
    // Its first characters (up to cataloglimits::kMaxNameChars; none once
    // many texts were refused), to name the shop whose name it was.
    QString opening;
};

// The JSON text of a catalog file with the text of every "zipbmp" string
// taken out: each such string is replaced by "#<n>", n its place in
// pictures, where its text lies in the file. A text too long to be kept is
// replaced by a marker of its own (see refusedText). What is left holds the
// catalog's texts alone and is parsed as usual.
struct TCatalogText {
    QByteArray json;
    std::vector<std::shared_ptr<const TStoredPicture>> pictures;
    // The file the pictures lie in (null when it had none).
    std::shared_ptr<const TPictureSourceFile> source;
    // How the file stood when it was opened (fileStamp); empty for bytes.
    QByteArray stamp;
    std::vector<TRefusedText> refusedTexts;
    // What the marker of a refused text begins with: a NUL character and a
    // number drawn for this reading, so that no text of the file can pass
    // for a marker.
    QString refusedTextLead;

    // The refused text that value stands for; null for any other value.
    const TRefusedText* refusedText(const QJsonValue& value) const;
    // The "Name" of a record (a JSON object) that does not read, as far as
    // it can be read: within the limit of a name, or the opening of a name
    // too long to be kept.
    QString nameOf(const QJsonValue& record) const;
};

namespace catalogtext {

// The text is no JSON the program could read.
class NotJson : public FormatError {
public:
    using FormatError::FormatError;
};

// The longest string other than a picture's text that a catalog file may
// hold, as it stands escaped: the longest text a catalog keeps (a memo of
// 64 Ki characters), each character written as "\uXXXX" at most. No file
// the program writes has a longer one. A longer value is scanned to its end
// without being kept (see TRefusedText), so that only the record it lies in
// is refused; a longer key refuses the whole file.
qint64 maxTextBytes();

// The marker that stands for picture n in TCatalogText::json, and back: the
// picture's index, or -1 when text is no marker.
QString marker(std::size_t n);
qint64 markerIndex(const QString& text);

// Reads a catalog file (UTF-8, optionally after a byte-order mark; UTF-16
// after its mark is decoded first) in pieces, never whole. Throws NotJson
// when it is no JSON the program could read (checked as far as the pieces
// go: the texts that stay are parsed afterwards), FormatError when a key is
// longer than maxTextBytes, FileError when it cannot be read. With
// spoolFolder, the pictures' texts are copied into a file of the program's
// own there (deleted when the last picture goes) instead of being read again
// from path, which its owner may change. progress hears the bytes of the
// file read so far, of its size.
TCatalogText read(const QString& path, const QString& spoolFolder = QString(),
                  std::optional<TCatalogProgress> progress = std::nullopt);
// The same for bytes in memory; the pictures share them.
TCatalogText read(const QByteArray& bytes);

}  // namespace catalogtext
