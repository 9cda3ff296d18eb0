#pragma once

#include "core/atomic_file.h"
#include "core/function_ref.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <mutex>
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

class TStoredPicture;

// A file a catalog was read from, held open while any of its pictures is
// in use: the program replaces its files by renaming new ones over them, so
// the text stays readable here whatever another window writes meanwhile.
// Another program may still write the file in place (a backup restoring it,
// a copy of the same bytes over it, or of others): a picture's text is known
// by its CRC-32, checked whenever it is read, never by the file's time; a
// text no longer where it was is looked for in the file as it is now.
class TPictureSourceFile {
public:
    // Throws FileError naming the path when it cannot be opened. A file read
    // by its name may be read again to find a picture that moved in it;
    // one of the program's own (a spool) may not.
    explicit TPictureSourceFile(const QString& path, bool readAgainByName = true);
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
    // file is shorter now) when it cannot. Any thread.
    void read(qint64 offset, char* out, qint64 bytes) const;
    // Whether the file still has the size and time it had when it was
    // opened: then its bytes are the ones read. A file whose time moved may
    // still hold them. Text in memory never changes.
    bool unchangedSinceOpened() const;
    // Where a picture of that identity lies in the file at path as it is
    // now, read again for that (once for each state of the file); null when
    // it holds none, cannot be read, or this is no file read by its name.
    // Any thread.
    std::shared_ptr<const TStoredPicture> findAgain(TPictureIdentity identity) const;

private:
    QString path_;
    QByteArray bytes_;  // the text itself, for one in memory
    int fd_ = -1;
    qint64 size_ = 0;
    qint64 mtimeNs_ = 0;
    bool readAgainByName_ = false;
    // The pictures of the file as it was last read again, and its stamp then.
    mutable std::mutex readAgainMutex_;
    mutable QByteArray readAgainStamp_;
    mutable std::vector<std::shared_ptr<const TStoredPicture>> readAgain_;
};

class TStoredPicture {
public:
    // Base64 text of its own (as the JSON string reads, unescaped).
    static std::shared_ptr<const TStoredPicture> ofText(const QByteArray& base64);
    // The content of a JSON string (between its quotation marks, escaped as
    // it stands) at offset in file, of that many bytes and that CRC-32.
    TStoredPicture(std::shared_ptr<const TPictureSourceFile> file, qint64 offset, qint64 bytes, quint32 crc);

    // The Base64 text, unescaped, checked against its CRC-32. Read from its
    // file when it lies in one; a text that is no longer where it was is
    // looked for in the file as it is now (TPictureSourceFile::findAgain).
    // FileError when it cannot be read, FileChangedError when the file no
    // longer holds it anywhere. Any thread.
    QByteArray base64() const;
    // The first bytes of base64() (all of it when it is shorter), read and
    // unescaped no further than they need: what a picture's archive and
    // image headers are judged from before the whole text is read. FileError
    // as base64(). Any thread.
    QByteArray base64Prefix(qint64 bytes) const;
    // Writes the JSON string, quotation marks included, in pieces: a text of
    // a file is copied across as it stands, checked against its CRC-32 as it
    // goes (looked for again first when the file was written since it was
    // opened; FileChangedError when the file no longer holds it).
    void writeJsonString(const FilePieceWriter& write) const;
    TPictureIdentity identity() const { return {bytes_, crc_}; }
    // Where it lies, and where in it.
    const TPictureSourceFile* file() const { return location().file.get(); }
    qint64 offset() const { return location().offset; }

private:
    TStoredPicture() = default;

    struct Location {
        std::shared_ptr<const TPictureSourceFile> file;
        qint64 offset = 0;
    };
    Location location() const;
    // The CRC-32 of the text at at; FileError when it cannot be read.
    quint32 crcAt(const Location& at) const;
    // Where the text lies now: at, when it holds it, else where its file
    // holds it as it is now (and from then on). FileChangedError when the
    // file holds it nowhere.
    Location verified(const Location& at) const;

    mutable std::mutex mutex_;  // guards at_: a picture found again moves
    mutable Location at_;
    qint64 bytes_ = 0;  // of the escaped text
    quint32 crc_ = 0;
};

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
