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
    QByteArray chunk(std::min(bytes_, kChunk), Qt::Uninitialized);
    quint32 crc = 0;
    for (qint64 done = 0; done < bytes_;) {
        const qint64 n = std::min<qint64>(bytes_ - done, chunk.size());
        at.file->read(at.offset + done, chunk.data(), n);
        crc = crcOf(crc, chunk.constData(), n);
        done += n;
    }
    return crc;
}

TStoredPicture::Location TStoredPicture::verified(const Location& at) const {
    try {
        if (crcAt(at) == crc_)
            return at;
    } catch (const FileChangedError&) {
        // Shorter now: looked for below.
    }
    const std::shared_ptr<const TStoredPicture> found = at.file->findAgain(identity());
    if (!found)
        throw FileChangedError(at.file->path());
    const Location now = found->location();
    const std::lock_guard lock(mutex_);
    at_ = now;
    return now;
}

QByteArray TStoredPicture::base64() const {
    Location at = location();
    for (bool again = false;; again = true) {
        QByteArray out;
        out.reserve(bytes_);
        Unescaper unescape(out);
        QByteArray chunk(std::min(bytes_, kChunk), Qt::Uninitialized);
        quint32 crc = 0;
        bool whole = true;
        for (qint64 done = 0; done < bytes_;) {
            const qint64 n = std::min<qint64>(bytes_ - done, chunk.size());
            try {
                at.file->read(at.offset + done, chunk.data(), n);
            } catch (const FileChangedError&) {
                whole = false;
                break;
            }
            crc = crcOf(crc, chunk.constData(), n);
            unescape.feed(chunk.constData(), n);
            done += n;
        }
        if (whole && crc == crc_)
            return out;
        if (again)
            throw FileChangedError(at.file->path());
        // Not where it was: the file was written in place since it was read.
        out = QByteArray();
        at = verified(at);
    }
}

QByteArray TStoredPicture::base64Prefix(qint64 bytes) const {
    Location at = location();
    // A file written since it was opened may hold the text elsewhere now.
    if (!at.file->unchangedSinceOpened())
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
    Location at = location();
    // A file written since it was opened may hold its texts elsewhere now,
    // or the same bytes under a new time: checked before any piece goes.
    if (!at.file->unchangedSinceOpened())
        at = verified(at);
    write(QByteArrayView("\"", 1));
    QByteArray chunk(std::min(bytes_, kChunk), Qt::Uninitialized);
    quint32 crc = 0;
    for (qint64 done = 0; done < bytes_;) {
        const qint64 n = std::min<qint64>(bytes_ - done, chunk.size());
        at.file->read(at.offset + done, chunk.data(), n);
        crc = crcOf(crc, chunk.constData(), n);
        // The last piece only once the whole text is known to be the one read.
        if (done + n == bytes_ && crc != crc_)
            throw FileChangedError(at.file->path());
        write(QByteArrayView(chunk.constData(), n));
        done += n;
    }
    write(QByteArrayView("\"", 1));
}
