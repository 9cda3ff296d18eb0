#include "core/atomic_file.h"

#include "core/errors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString shownPath(const QString& path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void throwWriteError(const QString& path, const QString& reason) {
    throw FileWriteError(path, reason);
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Files let go by a save, deleted on a thread of their own: deleting a
// large file frees all of its disk blocks before the call returns, which
// the user would otherwise wait for at every save. Whatever is still queued
// when the program ends is deleted before it exits.
class Remover {
public:
    ~Remover() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }
    void remove(QByteArray name) {
        {
            std::lock_guard lock(mutex_);
            names_.push_back(std::move(name));
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
        }
        wake_.notify_one();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !names_.empty(); });
            if (names_.empty())
                return;
            const QByteArray name = std::move(names_.front());
            names_.pop_front();
            lock.unlock();
            ::unlink(name.constData());
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<QByteArray> names_;
    std::thread thread_;
    bool stop_ = false;
};

Remover& remover() {
    static Remover instance;
    return instance;
}

// The letters or digits that end a temporary file's name.
constexpr int kRandomLetters = 6;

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

    // "<target>.tesvano-tmp-<process id>-": the names of this writer's files.
    QString stem() const {
        return target_ + QLatin1String(kTemporaryFileMarker) + QString::number(::getpid()) + QLatin1Char('-');
    }
    QByteArray freeName() const { return QFile::encodeName(stem() + randomLetters(kRandomLetters)); }

    void create() {
        // New files get the permissions the user's mask allows, as any other
        // file; a replaced file keeps its own.
        mode_t mode = 0666;
        struct stat existing {};
        const QByteArray targetName = QFile::encodeName(target_);
        const bool replaces = ::stat(targetName.constData(), &existing) == 0;
        if (replaces) {
            mode = existing.st_mode & 07777;
            replacedSize_ = existing.st_size;
        }
        // Held until the file is the target.
        TLockedNewFile file = createLockedFile(stem(), mode, target_);
        fd_ = file.fd;
        name_ = std::move(file.name);
        if (replaces)
            ::fchmod(fd_, mode);
    }

    // For a writer that opens the file by its name: its owner may read and
    // write it until replaceTarget, which gives it back the mode it was made
    // with (a read-only file's own, say). The lock stays on the held fd.
    void openToWriterByName() {
        struct stat own {};
        if (::fstat(fd_, &own) != 0)
            throwWriteError(target_, systemReason(errno));
        const mode_t mode = own.st_mode & 07777;
        const mode_t writable = mode | S_IRUSR | S_IWUSR;
        // Where the modes cannot be changed the writer's own open reports
        // what it is refused.
        if (writable != mode && ::fchmod(fd_, writable) == 0) {
            finalMode_ = mode;
            restoreMode_ = true;
        }
    }

    // Where the bytes go, for a writer that opens the file by its name.
    QString path() const { return QFile::decodeName(name_); }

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
            written_ += done;
        }
        // The disk starts on what is written while the rest is still being
        // made, so the flush at the end has less left to wait for. Only a
        // hint: the flush reports what fails.
        if (written_ - started_ >= kWritebackStep) {
            ::sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
            started_ = written_;
        }
    }

    // Flushed to disk before it takes the target's place: after a power cut
    // the target is the old file or the new one, never an empty one.
    // The lock is kept until the rename: an unlocked temporary file is a
    // killed writer's to every clean-up.
    void replaceTarget() {
        if (restoreMode_ && ::fchmod(fd_, finalMode_) != 0)
            throwWriteError(target_, systemReason(errno));
        if (::fsync(fd_) != 0)
            throwWriteError(target_, systemReason(errno));
        if (QFileInfo(target_).isDir())
            throwWriteError(target_, QStringLiteral("it is a folder"));
        // A large file replaced keeps a second name until it is deleted in
        // the background; a small one, or one that cannot get a second name,
        // goes with the rename.
        const QByteArray targetName = QFile::encodeName(target_);
        QByteArray aside;
        if (replacedSize_ >= kLargeFile) {
            aside = freeName();
            if (::link(targetName.constData(), aside.constData()) != 0)
                aside.clear();
        }
        if (::rename(name_.constData(), targetName.constData()) != 0) {
            const int error = errno;
            if (!aside.isEmpty())
                ::unlink(aside.constData());
            throwWriteError(target_, systemReason(error));
        }
        name_.clear();
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            throwWriteError(target_, systemReason(errno));
        if (!aside.isEmpty())
            remover().remove(std::move(aside));
    }

private:
    static constexpr off_t kWritebackStep = off_t(4) << 20;
    static constexpr off_t kLargeFile = off_t(4) << 20;

    QString target_;
    QByteArray name_;  // empty once it is the target
    int fd_ = -1;
    off_t written_ = 0;
    off_t started_ = 0;
    off_t replacedSize_ = 0;
    mode_t finalMode_ = 0;
    bool restoreMode_ = false;  // the mode was opened to a writer by name
};

// The process id in a temporary file's name, or 0 when the name is not one
// that createLockedFile makes: the marker, the writer's process id, a hyphen
// and six letters or digits, ending the name. A user's
// "x.tesvano-tmp-1-ab.txt" is no temporary file of ours.
qint64 writerOf(const QString& fileName) {
    const qsizetype at = fileName.lastIndexOf(QLatin1String(kTemporaryFileMarker));
    if (at <= 0)
        return 0;
    const QString rest = fileName.mid(at + qsizetype(std::strlen(kTemporaryFileMarker)));
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash <= 0 || rest.size() - dash - 1 != kRandomLetters)
        return 0;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const char16_t c = rest.at(i).unicode();
        const bool digit = c >= u'0' && c <= u'9';
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (i < dash ? !digit : i > dash && !digit && !letter)
            return 0;
    }
    bool ok = false;
    const qint64 pid = rest.left(dash).toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

// Deletes a temporary file whose writer is gone: a writer at work holds the
// lock of its file until the file is the target, so a file whose lock can
// be taken was left by a killed writer, whoever has its process id now. The
// file goes while the lock is held, so a writer that opened it just now
// cannot lock it after it went without noticing (see TemporaryFile::create).
// A lock that cannot be had at all (a folder without lock service) tells
// nothing of the writer: such a file stays.
bool removeIfStale(const QFileInfo& info) {
    if (writerOf(info.fileName()) == 0 || !info.isFile() || info.isSymLink())
        return false;
    const QByteArray name = QFile::encodeName(info.filePath());
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(name.constData()) == 0;
    ::close(fd);
    return stale;
}

// Takes the exclusive lock of a file just made, at once: 0 when it is
// held, else the errno of the failure. Only EWOULDBLOCK says that another
// holds it; any other failure is the folder's, which takes no locks.
int lockIfLocksAreTaken(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

// Closes a file createLockedFile made but does not hand out, and deletes it
// unless its name went meanwhile (a clean-up took it; another file may have
// that name by now).
void removeOwnAttempt(int fd, const QByteArray& name) {
    struct stat own {};
    struct stat named {};
    const bool stillNamed = ::fstat(fd, &own) != 0 ||
                            (own.st_nlink > 0 && ::lstat(name.constData(), &named) == 0 &&
                             own.st_dev == named.st_dev && own.st_ino == named.st_ino);
    if (stillNamed)
        ::unlink(name.constData());
    ::close(fd);
}

}  // namespace

TLockedNewFile createLockedFile(const QString& stem, unsigned mode, const QString& shownTarget) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = QFile::encodeName(stem + randomLetters(kRandomLetters));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
        if (fd < 0) {
            if (errno != EEXIST)
                throwWriteError(shownTarget, systemReason(errno));
            continue;
        }
        // Between open and lock a clean-up may take the file for a killed
        // writer's (it deletes only while holding the lock); then another
        // name is tried. A folder that takes no locks at all (a network
        // mount without its lock service) is still written: there the
        // clean-up cannot take the lock either, so it leaves the file alone.
        struct stat own {};
        const int locked = lockIfLocksAreTaken(fd);
        if (locked == EWOULDBLOCK || ::fstat(fd, &own) != 0 || own.st_nlink == 0) {
            removeOwnAttempt(fd, name);
            continue;
        }
        return {fd, std::move(name)};
    }
    throwWriteError(shownTarget, QStringLiteral("no new file could be made for it"));
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    writeFileAtomicallyInPieces(path, [&](const FilePieceWriter& write) { write(bytes); });
}

bool fileHolds(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    // One more byte than expected tells a file that grew meanwhile.
    return file.read(bytes.size() + 1) == bytes;
}

bool writeFileAtomicallyIfChanged(const QString& path, const QByteArray& bytes) {
    if (fileHolds(path, bytes))
        return false;
    writeFileAtomically(path, bytes);
    return true;
}

void writeFileAtomicallyInPieces(const QString& path, TFunctionRef<void(const FilePieceWriter&)> produce) {
    if (QFileInfo(path).isDir())
        throwWriteError(path, QStringLiteral("it is a folder"));
    // The temporary file is deleted again when produce or a write throws.
    TemporaryFile file(path);
    file.create();
    produce([&](QByteArrayView piece) { file.write(piece); });
    file.replaceTarget();
}

void writeFileAtomicallyThrough(const QString& path, TFunctionRef<void(const QString& temporaryPath)> produce) {
    if (QFileInfo(path).isDir())
        throwWriteError(path, QStringLiteral("it is a folder"));
    TemporaryFile file(path);
    file.create();
    file.openToWriterByName();
    produce(file.path());
    file.replaceTarget();
}

int removeStaleTemporaryFiles(const QString& folder) {
    int removed = 0;
    const QString pattern = QLatin1Char('*') + QLatin1String(kTemporaryFileMarker) + QLatin1Char('*');
    QDirIterator it(folder, {pattern}, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        removed += removeIfStale(it.nextFileInfo()) ? 1 : 0;
    return removed;
}

int removeStaleTemporaryFilesBeside(const QString& path) {
    int removed = 0;
    const QString pattern = QLatin1Char('*') + QLatin1String(kTemporaryFileMarker) + QLatin1Char('*');
    const QFileInfo target(path);
    const QFileInfoList found =
        target.absoluteDir().entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& info : found)
        removed += removeIfStale(info) ? 1 : 0;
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
    return readFileWithin(path, std::numeric_limits<qint64>::max(), spare);
}

QByteArray readFileWithin(const QString& path, qint64 maxBytes, qsizetype spare) {
    QFile file(path);
    openForReading(file, path, QIODevice::Unbuffered);
    const qint64 size = file.size();
    if (size > maxBytes)
        throw FileTooLargeError(path, size, maxBytes);
    QByteArray bytes;
    bytes.reserve(qsizetype(size) + spare);
    bytes.resize(qsizetype(size));
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(bytes.data() + done, size - done);
        if (n < 0)
            throwReadError(path, file.errorString());
        if (n == 0)
            throw FileChangedError(path);
        done += n;
    }
    // One byte more than it had: the file grew while it was read.
    char more = 0;
    if (file.read(&more, 1) > 0)
        throw FileChangedError(path);
    return bytes;
}

FileWriteError::FileWriteError(const QString& path, const QString& reason)
    : FileError(QStringLiteral("Cannot write the file \"%1\": %2").arg(shownPath(path), reason)), path_(path),
      reason_(reason) {}

FileTooLargeError::FileTooLargeError(const QString& path, qint64 bytes, qint64 limit)
    : FileError(QStringLiteral("The file \"%1\" is %2 bytes; files of its kind are read up to %3 bytes.")
                    .arg(shownPath(path))
                    .arg(bytes)
                    .arg(limit)),
      path_(path), bytes_(bytes), limit_(limit) {}

FileChangedError::FileChangedError(const QString& path)
    : FileError(QStringLiteral("Cannot read the file \"%1\": the file changed while it was read").arg(shownPath(path))),
      path_(path) {}
