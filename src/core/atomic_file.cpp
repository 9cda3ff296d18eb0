#include "core/atomic_file.h"

#include "core/errors.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString shownPath(const QString& path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void throwWriteError(const QString& path, const QString& reason) {
    throw FileError(QStringLiteral("Cannot write the file \"%1\": %2").arg(shownPath(path), reason));
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString randomLetters(int count) {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    for (int i = 0; i < count; ++i)
        out += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet) - 1)]);
    return out;
}

// The temporary file of one write: created beside the target, deleted again
// unless it became the target.
class TemporaryFile {
public:
    explicit TemporaryFile(const QString& target) : target_(target) {}
    ~TemporaryFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!name_.isEmpty())
            ::unlink(name_.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void create() {
        const QString stem = target_ + QLatin1String(kTemporaryFileMarker) + QString::number(::getpid()) +
                             QLatin1Char('-');
        // New files get the permissions the user's mask allows, as any other
        // file; a replaced file keeps its own.
        mode_t mode = 0666;
        struct stat existing {};
        const QByteArray targetName = QFile::encodeName(target_);
        const bool replaces = ::stat(targetName.constData(), &existing) == 0;
        if (replaces)
            mode = existing.st_mode & 07777;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = QFile::encodeName(stem + randomLetters(6));
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                fd_ = fd;
                name_ = name;
                if (replaces)
                    ::fchmod(fd_, mode);
                return;
            }
            if (errno != EEXIST)
                throwWriteError(target_, systemReason(errno));
        }
        throwWriteError(target_, QStringLiteral("no temporary file could be made beside it"));
    }

    void write(QByteArrayView bytes) {
        const char* at = bytes.data();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t done = ::write(fd_, at, std::size_t(left));
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                throwWriteError(target_, done < 0 ? systemReason(errno) : QStringLiteral("the disk is full"));
            at += done;
            left -= done;
        }
    }

    // Flushed to disk before it takes the target's place: after a power cut
    // the target is the old file or the new one, never an empty one.
    void replaceTarget() {
        if (::fsync(fd_) != 0)
            throwWriteError(target_, systemReason(errno));
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            throwWriteError(target_, systemReason(errno));
        if (QFileInfo(target_).isDir())
            throwWriteError(target_, QStringLiteral("it is a folder"));
        if (::rename(name_.constData(), QFile::encodeName(target_).constData()) != 0)
            throwWriteError(target_, systemReason(errno));
        name_.clear();
    }

private:
    QString target_;
    QByteArray name_;  // empty once it is the target
    int fd_ = -1;
};

// The process id in a temporary file's name, or 0 when the name is not one of ours.
qint64 writerOf(const QString& fileName) {
    const qsizetype at = fileName.lastIndexOf(QLatin1String(kTemporaryFileMarker));
    if (at < 0)
        return 0;
    const QString rest = fileName.mid(at + qsizetype(std::strlen(kTemporaryFileMarker)));
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash <= 0 || rest.size() - dash - 1 != 6)
        return 0;
    bool ok = false;
    const qint64 pid = rest.left(dash).toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

bool isRunning(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

}  // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    writeFileAtomicallyInPieces(path, [&](const FilePieceWriter& write) { write(bytes); });
}

void writeFileAtomicallyInPieces(const QString& path, const std::function<void(const FilePieceWriter&)>& produce) {
    if (QFileInfo(path).isDir())
        throwWriteError(path, QStringLiteral("it is a folder"));
    // The temporary file is deleted again when produce or a write throws.
    TemporaryFile file(path);
    file.create();
    produce([&](QByteArrayView piece) { file.write(piece); });
    file.replaceTarget();
}

int removeStaleTemporaryFiles(const QString& folder) {
    int removed = 0;
    const QString pattern = QLatin1Char('*') + QLatin1String(kTemporaryFileMarker) + QLatin1Char('*');
    QDirIterator it(folder, {pattern}, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const qint64 pid = writerOf(info.fileName());
        if (pid == 0)
            continue;
        // A process id is reused in time; no save takes an hour.
        const bool abandoned = !isRunning(pid) || info.lastModified().secsTo(QDateTime::currentDateTime()) > 3600;
        if (abandoned && QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
}

namespace {

[[noreturn]] void throwReadError(const QString& path, const QString& reason) {
    throw FileError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shownPath(path), reason));
}

void openForReading(QFile& file, const QString& path, QIODevice::OpenMode extra = {}) {
    if (QFileInfo(path).isDir())
        throwReadError(path, QStringLiteral("it is a folder"));
    if (!file.open(QIODevice::ReadOnly | extra))
        throwReadError(path, file.errorString());
}

}  // namespace

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    openForReading(file, path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwReadError(path, file.errorString());
    return bytes;
}

QByteArray readWholeFile(const QString& path, qsizetype spare) {
    QFile file(path);
    openForReading(file, path, QIODevice::Unbuffered);
    const qint64 size = file.size();
    QByteArray bytes;
    bytes.reserve(qsizetype(size) + spare);
    bytes.resize(qsizetype(size));
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(bytes.data() + done, size - done);
        if (n < 0)
            throwReadError(path, file.errorString());
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(qsizetype(done));
    return bytes;
}
