/*
 * Reads stretches of picture text either from a descriptor held open or from bytes in memory, and
 * finds a picture again by its identity once the file at the path has changed. Plain reads go to
 * the file as opened, whereas the searches parse the path anew and remember the pictures found.
 * That memory is shared under one mutex and is used again while the file's stamp stays the same.
 */
#include "library/picture_source_file.h"

#include "core/errors.h"
#include "library/catalog_file_bytes.h"
#include "library/catalog_text_scan.h"
#include "library/stored_picture.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using catalogbytes::kChunk;
using catalogbytes::systemReason;
using catalogbytes::throwReadError;

struct Stat {
    qint64 size = 0;
    qint64 mtimeNs = 0;
    QByteArray stamp;
};

Stat statOf(int fd) {
    struct stat st {};
    // A failed fstat gives an empty stamp, which the searches take to mean that there is no file
    // to look in.
    if (::fstat(fd, &st) != 0)
        return {};
    Stat s;
    s.size = qint64(st.st_size);
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // Device and inode come first, so a file renamed over the old one gets another stamp even with
    // equal size and time.
    s.stamp = QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ':' +
              QByteArray::number(s.size) + ':' + QByteArray::number(s.mtimeNs);
    return s;
}

// pread takes its offset as an argument and leaves the descriptor's position alone, so threads can
// share one descriptor. A short read just goes round again; 0 bytes means the file now ends before
// the stretch does.
void readAt(int fd, qint64 offset, char* out, qint64 bytes, const QString& path) {
    while (bytes > 0) {
        const ssize_t n = ::pread(fd, out, std::size_t(std::min<qint64>(bytes, kChunk)), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwReadError(path, systemReason(errno));
        if (n == 0)
            throw FileChangedError(path);
        out += n;
        offset += n;
        bytes -= n;
    }
}

}  // namespace

TPictureSourceFile::TPictureSourceFile(const QString& path, bool readAgainByName)
    : path_(path), readAgainByName_(readAgainByName) {
    // Opening a folder read-only succeeds on Linux, so it has to be refused beforehand.
    if (QFileInfo(path).isDir())
        throwReadError(path, QStringLiteral("it is a folder"));
    const QByteArray name = QFile::encodeName(path);
    do
        fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        throwReadError(path, systemReason(errno));
    const Stat s = statOf(fd_);
    size_ = s.size;
    mtimeNs_ = s.mtimeNs;
}

// size_ is taken from the member, as the parameter has been moved from by then; this relies on
// bytes_ being declared before size_.
TPictureSourceFile::TPictureSourceFile(QByteArray bytes) : bytes_(std::move(bytes)), size_(bytes_.size()) {}

TPictureSourceFile::~TPictureSourceFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool TPictureSourceFile::unchangedSinceOpened() const {
    if (fd_ < 0)
        return true;
    const Stat s = statOf(fd_);
    return s.size == size_ && s.mtimeNs == mtimeNs_;
}

QByteArray TPictureSourceFile::stamp() const { return fd_ >= 0 ? statOf(fd_).stamp : QByteArray(); }

void TPictureSourceFile::read(qint64 offset, char* out, qint64 bytes) const {
    // The bound is the size at opening: with 100 bytes, 11 bytes at offset 90 are refused and 10
    // are read.
    if (offset < 0 || bytes < 0 || offset + bytes > size_)
        throw FileChangedError(path_);
    if (fd_ < 0) {
        std::memcpy(out, bytes_.constData() + offset, std::size_t(bytes));
        return;
    }
    readAt(fd_, offset, out, bytes, path_);
}

// Call with readAgainMutex_ held. The old result is cleared first, so a reading that throws leaves
// an empty stamp and the next search tries again. The stamp and start time both predate the
// reading, so a change during it shows up as a differing stamp later.
void TPictureSourceFile::readAgainWhole(const QByteArray& stamp) const {
    readAgain_.clear();
    readAgainStamp_.clear();
    const auto began = std::chrono::steady_clock::now();
    readAgain_ = catalogtext::read(path_).pictures;
    readAgainStamp_ = stamp;
    readAgainAt_ = began;
}

std::shared_ptr<const TStoredPicture> TPictureSourceFile::readAgainOf(TPictureIdentity identity) const {
    for (const auto& picture : readAgain_)
        if (picture->identity() == identity)
            return picture;
    return nullptr;
}

std::shared_ptr<const TStoredPicture> TPictureSourceFile::findAgain(TPictureIdentity identity) const {
    if (!readsAgainByName())
        return nullptr;
    const std::lock_guard lock(readAgainMutex_);
    const QByteArray stamp = catalogtext::fileStamp(path_);
    if (stamp.isEmpty())
        return nullptr;
    if (stamp != readAgainStamp_) {
        try {
            readAgainWhole(stamp);
        } catch (const std::exception&) {
            return nullptr;  // no catalog the program reads any longer
        }
    }
    return readAgainOf(identity);
}

std::shared_ptr<const TStoredPicture> TPictureSourceFile::lookThrough(
    TPictureIdentity identity, std::chrono::steady_clock::time_point since) const {
    if (!readsAgainByName())
        return nullptr;
    const std::lock_guard lock(readAgainMutex_);
    const QByteArray stamp = catalogtext::fileStamp(path_);
    if (stamp.isEmpty())
        throw FileChangedError(path_);  // being replaced, or gone: nothing to tell of its texts
    // An equal stamp is not enough here: a reading begun before since is repeated, while one begun
    // at or after it serves further lookups.
    if (stamp != readAgainStamp_ || readAgainAt_ < since) {
        try {
            readAgainWhole(stamp);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const FileChangedError&) {
            throw;
        } catch (const FormatError&) {
            throw FileChangedError(path_);  // half written, maybe
        }
    }
    return readAgainOf(identity);
}

namespace catalogtext {

// Opens the path anew, so it tells of the file now bearing that name, whereas stamp() tells of the
// one held open.
QByteArray fileStamp(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const QByteArray stamp = statOf(fd).stamp;
    ::close(fd);
    return stamp;
}

}  // namespace catalogtext
