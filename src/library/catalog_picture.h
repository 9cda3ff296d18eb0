#pragma once

#include "core/atomic_file.h"
#include "core/function_ref.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QImage;

// The stored form of a leather's picture (Base64 text of a zip archive) and
// where it lies. A shop file of photographs runs to a gigabyte, almost all of
// it picture text that nothing needs until a picture is shown or the shop is
// written again: so a catalog read from a file keeps only where each picture's
// text lies in that file, reads it again to show it, and copies it across
// when it writes the shop. A picture made in this session, or read from text
// in memory, keeps its text in memory.

// Hears how far a long piece of catalog work has come: done of total, in
// the work's own units (bytes of a file, rows of a picture). Where the end
// is not known beforehand total is an estimate, which done may pass. Called
// on the thread that does the work, as often as a piece is done.
using TCatalogProgress = TFunctionRef<void(qint64 done, qint64 total)>;

// Equal for equal stored text, wherever it lies: the JSON string's length
// and CRC-32 as the file holds it (escaped as the program writes it).
struct TPictureIdentity {
    qint64 bytes = 0;
    quint32 crc = 0;
    bool operator==(const TPictureIdentity&) const = default;
};

// A file a catalog was read from, held open while any of its pictures is
// in use: the program replaces its files by renaming new ones over them, so
// the text stays readable here whatever another window writes meanwhile. A
// file changed in place by another program is noticed (its size or time
// differs from when it was read) and refused, never read as another text.
class TPictureSourceFile {
public:
    // Throws FileError naming the path when it cannot be opened.
    explicit TPictureSourceFile(const QString& path);
    // Text in memory, for a catalog read from bytes.
    explicit TPictureSourceFile(QByteArray bytes);
    ~TPictureSourceFile();
    TPictureSourceFile(const TPictureSourceFile&) = delete;
    TPictureSourceFile& operator=(const TPictureSourceFile&) = delete;

    const QString& path() const { return path_; }
    qint64 size() const { return size_; }
    // Held open, rather than text in memory.
    bool isFile() const { return fd_ >= 0; }
    // Reads bytes at offset into out; FileError (FileChangedError when the
    // file was changed since it was opened) when it cannot. Any thread.
    void read(qint64 offset, char* out, qint64 bytes) const;

private:
    void checkUnchanged() const;

    QString path_;
    QByteArray bytes_;  // the text itself, for one in memory
    int fd_ = -1;
    qint64 size_ = 0;
    qint64 mtimeNs_ = 0;
};

class TStoredPicture {
public:
    // Base64 text of its own (as the JSON string reads, unescaped).
    static std::shared_ptr<const TStoredPicture> ofText(const QByteArray& base64);
    // The content of a JSON string (between its quotation marks, escaped as
    // it stands) at offset in file, of that many bytes and that CRC-32.
    TStoredPicture(std::shared_ptr<const TPictureSourceFile> file, qint64 offset, qint64 bytes, quint32 crc);

    // The Base64 text, unescaped. Read from its file when it lies in one:
    // FileError when that cannot be read or no longer holds it. Any thread.
    QByteArray base64() const;
    // Writes the JSON string, quotation marks included, in pieces: a text of
    // a file is copied across as it stands, checked against its CRC-32 as it
    // goes (FileChangedError when the file no longer holds it).
    void writeJsonString(const FilePieceWriter& write) const;
    TPictureIdentity identity() const { return {bytes_, crc_}; }
    // Where it lies, and where in it.
    const TPictureSourceFile* file() const { return file_.get(); }
    qint64 offset() const { return offset_; }

private:
    TStoredPicture() = default;

    std::shared_ptr<const TPictureSourceFile> file_;
    qint64 offset_ = 0;
    qint64 bytes_ = 0;  // of the escaped text
    quint32 crc_ = 0;
};

// The JSON text of a catalog file with the text of every "zipbmp" string
// taken out: each such string is replaced by "#<n>", n its place in
// pictures, where its text lies in the file. What is left holds the
// catalog's texts alone and is parsed as usual.
struct TCatalogText {
    QByteArray json;
    std::vector<std::shared_ptr<const TStoredPicture>> pictures;
    // The file the pictures lie in (null when it had none).
    std::shared_ptr<const TPictureSourceFile> source;
    // How the file stood when it was opened (fileStamp); empty for bytes.
    QByteArray stamp;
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
// the program writes has a longer one; a file that does is refused as soon
// as the string is seen, never read whole.
qint64 maxTextBytes();

// The marker that stands for picture n in TCatalogText::json, and back: the
// picture's index, or -1 when text is no marker.
QString marker(std::size_t n);
qint64 markerIndex(const QString& text);

// Reads a catalog file (UTF-8, optionally after a byte-order mark; UTF-16
// after its mark is decoded first) in pieces, never whole. Throws NotJson
// when it is no JSON the program could read (checked as far as the pieces
// go: the texts that stay are parsed afterwards), FormatError when a text
// other than a picture's is longer than maxTextBytes, FileError when it
// cannot be read. With spoolFolder, the pictures' texts are copied into
// a file of the program's own there (deleted when the last picture goes)
// instead of being read again from path, which its owner may change.
// progress hears the bytes of the file read so far, of its size.
TCatalogText read(const QString& path, const QString& spoolFolder = QString(),
                  std::optional<TCatalogProgress> progress = std::nullopt);
// The same for bytes in memory; the pictures share them.
TCatalogText read(const QByteArray& bytes);

// The stored form of picture (PNG data in a zip archive whose one entry is
// named entryName, in Base64 lines of 76 characters, each full line ending
// in CR LF: see TVek_Catalog::convertBitmapToBase64Zip) made row by row and
// written as it is made into a spool file of the program's own in folder,
// so that neither the PNG data nor the text is ever held whole in memory.
// The file has no name (a name of a hidden file, unlinked at once, where
// the system makes none): it is never read as a catalog file, and it is
// gone with the last picture that lies in it, at the latest when the
// program ends, however it ends. progress hears the picture's rows done, of
// its height. Any thread: it reads picture and nothing else. Throws
// FileError saying why when the folder cannot be written in or the disk
// is full; nothing is then left in the folder. Null for a null picture.
std::shared_ptr<const TStoredPicture> spoolPicture(const QImage& picture, const QString& entryName,
                                                   const QString& folder,
                                                   std::optional<TCatalogProgress> progress = std::nullopt);

// The file's identity, size and time of its last change as one text: two
// stamps differ when the file was replaced or changed between them. Empty
// when there is no such file.
QByteArray fileStamp(const QString& path);

}  // namespace catalogtext
