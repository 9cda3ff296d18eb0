#pragma once

#include "core/atomic_file.h"

#include <QByteArray>

#include <chrono>
#include <memory>
#include <mutex>

// The stored form of a leather's picture (Base64 text of a zip archive) and
// where it lies. A shop file of photographs runs to a gigabyte, almost all of
// it picture text that nothing needs until a picture is shown or the shop is
// written again: so a catalog read from a file keeps only where each picture's
// text lies in that file, reads it again to show it, and copies it across
// when it writes the shop. A picture made in this session, or read from text
// in memory, keeps its text in memory.

// Equal for equal stored text, wherever it lies: the JSON string's length
// and CRC-32 as the file holds it (escaped as the program writes it).
struct TPictureIdentity {
    qint64 bytes = 0;
    quint32 crc = 0;
    bool operator==(const TPictureIdentity&) const = default;
};

class TPictureSourceFile;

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
    // goes; FileChangedError, before its last piece, when the file no longer
    // holds it where it was (locate() then finds where it lies now). The
    // copy is the check: a file written since it was opened is not read
    // beforehand.
    void writeJsonString(const FilePieceWriter& write) const;
    // Makes sure the text lies where it is taken to lie: checked there (once
    // for each state of its file: a text found in place is known to lie
    // there until the file changes again), else looked for in the file as it
    // is now (TPictureSourceFile::findAgain), and taken from there from then
    // on. FileChangedError when the file holds it nowhere, FileError when it
    // cannot be read. Any thread.
    void locate() const;
    // The same where a write found the text out of its place although its
    // file seemed unchanged (one written in place may keep its size and
    // time): nothing remembered is trusted. The file is read again whole
    // (once for all its texts looked for since since, see
    // TPictureSourceFile::lookThrough) and the text taken from where it lies
    // there. False when, read whole, it holds the text nowhere: trying again
    // cannot find it. FileChangedError when it reads as no catalog now,
    // FileError when it cannot be read. Any thread.
    bool lookThrough(std::chrono::steady_clock::time_point since) const;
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
    // file holds it nowhere. With trustChecked, a text checked in place
    // since the file last changed is not read again.
    Location verified(const Location& at, bool trustChecked = true) const;
    // Whether at is known to hold the text: its file is as it was opened,
    // or at was checked while the file stood as it stands now.
    bool knownInPlace(const Location& at) const;
    // at was found to hold the text while its file stood as stamp says (read
    // before the check): remembered while at_ is at and the file still
    // stands so.
    void checkedInPlace(const Location& at, const QByteArray& stamp) const;

    mutable std::mutex mutex_;  // guards at_ and checkedStamp_: a picture found again moves
    mutable Location at_;
    // The stamp of at_'s file when at_ was last found to hold the text;
    // empty when it was not since at_ was taken.
    mutable QByteArray checkedStamp_;
    qint64 bytes_ = 0;  // of the escaped text
    quint32 crc_ = 0;
};
