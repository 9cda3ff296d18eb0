#include "library/stored_picture.h"

#include "core/errors.h"
#include "library/catalog_file_bytes.h"
#include "library/catalog_text_escapes.h"
#include "library/picture_source_file.h"

#include <algorithm>

namespace {

using catalogbytes::crcOf;
using catalogbytes::kChunk;
using catalogtext::escapedLatin1;
using catalogtext::Unescaper;

// The bytes of file from offset on, read in pieces of kChunk at the most;
// each piece goes to take with the CRC-32 of all read up to its end. The
// CRC-32 of the whole; FileError from the first read that fails.
template <typename Take>
quint32 readPieces(const TPictureSourceFile& file, qint64 offset, qint64 bytes, Take&& take) {
    QByteArray chunk(std::min(bytes, kChunk), Qt::Uninitialized);
    quint32 crc = 0;
    for (qint64 done = 0; done < bytes;) {
        const qint64 n = std::min<qint64>(bytes - done, chunk.size());
        file.read(offset + done, chunk.data(), n);
        crc = crcOf(crc, chunk.constData(), n);
        take(QByteArrayView(chunk.constData(), n), crc);
        done += n;
    }
    return crc;
}

}  // namespace

std::shared_ptr<const TStoredPicture> TStoredPicture::ofText(const QByteArray& base64) {
    QByteArray escaped = escapedLatin1(base64);
    const qint64 bytes = escaped.size();
    const quint32 crc = crcOf(0, escaped.constData(), bytes);
    return std::make_shared<const TStoredPicture>(std::make_shared<const TPictureSourceFile>(std::move(escaped)), 0,
                                                  bytes, crc);
}

TStoredPicture::TStoredPicture(std::shared_ptr<const TPictureSourceFile> file, qint64 offset, qint64 bytes,
                               quint32 crc)
    : at_{std::move(file), offset}, bytes_(bytes), crc_(crc) {}

TStoredPicture::Location TStoredPicture::location() const {
    const std::lock_guard lock(mutex_);
    return at_;
}

quint32 TStoredPicture::crcAt(const Location& at) const {
    return readPieces(*at.file, at.offset, bytes_, [](QByteArrayView, quint32) {});
}

bool TStoredPicture::knownInPlace(const Location& at) const {
    if (at.file->unchangedSinceOpened())
        return true;
    QByteArray checked;
    {
        const std::lock_guard lock(mutex_);
        if (at_.file != at.file || at_.offset != at.offset)
            return false;
        checked = checkedStamp_;
    }
    return !checked.isEmpty() && checked == at.file->stamp();
}

void TStoredPicture::checkedInPlace(const Location& at, const QByteArray& stamp) const {
    // Changed while it was read: what was read may be of either state.
    if (stamp.isEmpty() || at.file->stamp() != stamp)
        return;
    const std::lock_guard lock(mutex_);
    if (at_.file == at.file && at_.offset == at.offset)
        checkedStamp_ = stamp;
}

TStoredPicture::Location TStoredPicture::verified(const Location& at, bool trustChecked) const {
    if (trustChecked && knownInPlace(at))
        return at;
    const QByteArray stamp = at.file->stamp();
    try {
        if (crcAt(at) == crc_) {
            checkedInPlace(at, stamp);
            return at;
        }
    } catch (const FileChangedError&) {
        // Shorter now: looked for below.
    }
    const std::shared_ptr<const TStoredPicture> found = at.file->findAgain(identity());
    if (!found)
        throw FileChangedError(at.file->path());
    const Location now = found->location();
    const std::lock_guard lock(mutex_);
    at_ = now;
    checkedStamp_.clear();  // its new file is as it was opened
    return now;
}

void TStoredPicture::locate() const { verified(location()); }

bool TStoredPicture::lookThrough(std::chrono::steady_clock::time_point since) const {
    const Location at = location();
    if (!at.file->readsAgainByName()) {
        // Text in memory, or a spool of the program's own: checked where it lies.
        verified(at, false);
        return true;
    }
    const std::shared_ptr<const TStoredPicture> found = at.file->lookThrough(identity(), since);
    if (!found)
        return false;
    const Location now = found->location();
    const std::lock_guard lock(mutex_);
    at_ = now;
    checkedStamp_.clear();  // its new file is as it was opened
    return true;
}

QByteArray TStoredPicture::base64() const {
    Location at = location();
    for (bool again = false;; again = true) {
        const QByteArray stamp = at.file->stamp();
        QByteArray out;
        out.reserve(bytes_);
        Unescaper unescape(out);
        quint32 crc = 0;
        bool whole = true;
        try {
            crc = readPieces(*at.file, at.offset, bytes_,
                             [&](QByteArrayView piece, quint32) { unescape.feed(piece.data(), piece.size()); });
        } catch (const FileChangedError&) {
            whole = false;
        }
        if (whole && crc == crc_) {
            checkedInPlace(at, stamp);
            return out;
        }
        if (again)
            throw FileChangedError(at.file->path());
        // Not where it was: the file was written in place since it was read.
        out = QByteArray();
        at = verified(at, false);
    }
}

QByteArray TStoredPicture::base64Prefix(qint64 bytes) const {
    Location at = location();
    // A file written since it was opened may hold the text elsewhere now:
    // checked once for each state of the file.
    at = verified(at);
    QByteArray out;
    Unescaper unescape(out);
    // An escaped byte gives at most one byte: each piece read is no longer
    // than what is still wanted, so no more of the text is read than needed.
    for (qint64 done = 0; done < bytes_ && out.size() < bytes;) {
        const qint64 n = std::min(bytes_ - done, std::max<qint64>(bytes - out.size(), 256));
        QByteArray chunk(n, Qt::Uninitialized);
        at.file->read(at.offset + done, chunk.data(), n);
        unescape.feed(chunk.constData(), n);
        done += n;
    }
    out.truncate(bytes);
    return out;
}

void TStoredPicture::writeJsonString(const FilePieceWriter& write) const {
    const Location at = location();
    // A file written since it was opened most often holds the same bytes
    // under a new time: the copy checks them, and the writer looks for the
    // texts that moved (locate) only when one was not in its place.
    const QByteArray stamp = at.file->stamp();
    write(QByteArrayView("\"", 1));
    qint64 done = 0;
    readPieces(*at.file, at.offset, bytes_, [&](QByteArrayView piece, quint32 crc) {
        done += piece.size();
        // The last piece only once the whole text is known to be the one read.
        if (done == bytes_ && crc != crc_)
            throw FileChangedError(at.file->path());
        write(piece);
    });
    checkedInPlace(at, stamp);
    write(QByteArrayView("\"", 1));
}
