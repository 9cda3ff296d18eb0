#include "core/file_lock.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/process_identity.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void throwLockError(const QString& shownTarget, const QString& reason) {
    throw FileWriteError(shownTarget, reason);
}

}  // namespace

TFileLock::TFileLock(const QString& lockPath, const QString& shownTarget) {
    take(lockPath, shownTarget, nullptr, std::chrono::milliseconds(0));
}

TFileLock::TFileLock(const QString& lockPath, const QString& shownTarget, TLockWait& wait,
                     std::chrono::milliseconds limit) {
    take(lockPath, shownTarget, &wait, limit);
}

void TFileLock::take(const QString& lockPath, const QString& shownTarget, TLockWait* wait,
                     std::chrono::milliseconds limit) {
    const QByteArray name = QFile::encodeName(lockPath);
    FFd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (FFd < 0)
        throwLockError(shownTarget, QString::fromLocal8Bit(std::strerror(errno)));
    // Polled rather than blocking, so that a process that hangs while it
    // holds the lock cannot hold this one's shut-down for ever, and the
    // user can stop waiting at any poll.
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + limit;
    bool waited = false;
    const auto giveUp = [&](const QString& reason) {
        ::close(FFd);
        FFd = -1;
        if (waited)
            wait->waitEnded();
        throwLockError(shownTarget, reason);
    };
    for (;;) {
        if (::flock(FFd, LOCK_EX | LOCK_NB) == 0) {
            if (waited)
                wait->waitEnded();
            return;
        }
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK)
            giveUp(QString::fromLocal8Bit(std::strerror(error)));
        if (!wait || std::chrono::steady_clock::now() >= deadline) {
            if (wait)
                wait->notTaken();
            giveUp(QStringLiteral("another window of the program kept it locked"));
        }
        if (const QString stopped = wait->stopped(); !stopped.isEmpty()) {
            wait->notTaken();
            giveUp(stopped);
        }
        waited = true;
        try {
            wait->waiting(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start));
        } catch (...) {
            ::close(FFd);
            FFd = -1;
            wait->waitEnded();
            throw;
        }
        // Stopped during the poll: no sleep before the next look.
        if (wait->stopped().isEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TFileLock::~TFileLock() {
    // Closing the file releases the lock.
    ::close(FFd);
}

QString lockPathOf(const QString& path) { return path + QStringLiteral(".lock"); }

namespace {

int flockOwnerRecord(int fd, int operation) { return ::flock(fd, operation); }

// The record's lock, taken at once: 0, or the errno of the failure.
int lockOwnerRecord(TOwnerRecord::TLockFunction lock, int fd) {
    for (;;) {
        if (lock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

// Whether name is still the file open as fd.
bool namesOpenRecord(int fd, const char* name) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(name, &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

QByteArray ownerRecordText(int fd) {
    constexpr qsizetype kLongest = 4096;  // far more than any record holds
    QByteArray text(kLongest, Qt::Uninitialized);
    qsizetype size = 0;
    while (size < kLongest) {
        const ssize_t got = ::pread(fd, text.data() + size, size_t(kLongest - size), off_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += qsizetype(got);
    }
    text.truncate(size);
    return text;
}

// One write from the start: a reader finds the record empty or whole, and
// one that finds it empty or cut short cannot tell, so it leaves the file.
void writeOwnerRecordText(int fd, const QByteArray& text) {
    if (::ftruncate(fd, 0) == 0 && !text.isEmpty()) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.constData(), size_t(text.size()), 0);
    }
}

// Whether the whole text went into the file open as fd, from its start.
bool writeWholeOwnerRecord(int fd, const QByteArray& text) {
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t written = ::pwrite(fd, text.constData() + done, size_t(text.size() - done), off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += qsizetype(written);
    }
    return true;
}

// A record made where none is, naming this process: its file descriptor,
// or -1 with errno (EEXIST: another start made one meanwhile). The record is
// written whole under a name of its own and only then linked under its
// name, so a start killed while making it leaves no empty or cut-short
// record that would keep its file from every later start. Where the folder
// makes no links, the record is made under its name and written at once.
int makeOwnerRecord(const char* name, const QByteArray& text) {
    static std::atomic<unsigned> counter{0};
    const QByteArray draft = QByteArray(name) + ".new-" + QByteArray::number(qint64(::getpid())) + '-' +
                             QByteArray::number(counter++);
    const int fd = ::open(draft.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        const int direct = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (direct >= 0)
            writeOwnerRecordText(direct, text);
        return direct;
    }
    if (!writeWholeOwnerRecord(fd, text)) {
        const int error = errno;
        ::close(fd);
        ::unlink(draft.constData());
        errno = error;
        return -1;
    }
    if (::link(draft.constData(), name) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(draft.constData());
        if (error == EEXIST || error == ENOENT) {
            errno = error;
            return -1;
        }
        // No links here (some network folders): made under its name.
        const int direct = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (direct >= 0)
            writeOwnerRecordText(direct, text);
        return direct;
    }
    ::unlink(draft.constData());
    return fd;
}

enum class TRecordTakeOver { Taken, Retry, CannotMake };

// Puts a record naming this process in the place of one whose owner has
// gone (open as goneFd). Two starts may find the same gone owner at once:
// only one moves that very file aside, and a record that came meanwhile
// goes back, so only one takes the place.
TRecordTakeOver takeOverOwnerRecord(const QByteArray& name, int goneFd, const QByteArray& text, int& taken) {
    static std::atomic<unsigned> counter{0};
    const QByteArray aside =
        name + ".gone-" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(counter++);
    if (!namesOpenRecord(goneFd, name.constData()))
        return TRecordTakeOver::Retry;  // taken over meanwhile
    if (::rename(name.constData(), aside.constData()) != 0)
        return errno == ENOENT ? TRecordTakeOver::Retry : TRecordTakeOver::CannotMake;
    if (!namesOpenRecord(goneFd, aside.constData())) {
        // Another start's record, made after the gone one went: back under
        // its name.
        [[maybe_unused]] const int back = ::link(aside.constData(), name.constData());
        ::unlink(aside.constData());
        return TRecordTakeOver::Retry;
    }
    ::unlink(aside.constData());
    taken = makeOwnerRecord(name.constData(), text);
    if (taken >= 0)
        return TRecordTakeOver::Taken;
    return errno == EEXIST ? TRecordTakeOver::Retry : TRecordTakeOver::CannotMake;
}

}  // namespace

TOwnerRecord::TOwnerRecord(const QString& path, TLockFunction lock) : FPath(path) {
    if (!lock)
        lock = &flockOwnerRecord;
    const QByteArray name = QFile::encodeName(path);
    const std::optional<TProcessIdentity> self = thisProcessIdentity();
    const QByteArray selfText = self ? processIdentityText(*self) : QByteArray();
    // A holder may remove the file between this open and the lock: a few
    // rounds, each on the file then there.
    for (int round = 0; round < 8; ++round) {
        bool made = false;
        bool writable = true;
        int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno == ENOENT) {
            fd = makeOwnerRecord(name.constData(), selfText);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                FState = TState::Unavailable;
                return;
            }
            made = true;
        }
        if (fd < 0) {
            writable = false;
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        }
        if (fd < 0) {
            if (errno == ENOENT)
                continue;
            // There, but it cannot be opened (a link to elsewhere, no
            // permission): whose it is cannot be told.
            FState = TState::Busy;
            FUndecided = true;
            return;
        }
        const int error = lockOwnerRecord(lock, fd);
        if (error == 0) {
            if (!namesOpenRecord(fd, name.constData())) {
                ::close(fd);
                continue;
            }
            if (!made && writable)
                writeOwnerRecordText(fd, selfText);
            FFd = fd;
            FState = TState::Held;
            return;
        }
        if (error == EWOULDBLOCK) {
            ::close(fd);
            FState = TState::Busy;
            return;
        }
        // The lock cannot be had here at all: the record's name decides.
        if (made) {
            FFd = fd;
            FByName = true;
            FState = TState::Held;
            return;
        }
        const std::optional<TProcessIdentity> named = parseProcessIdentity(ownerRecordText(fd));
        const TProcessLife life = self && named ? lifeOf(*named, *self) : TProcessLife::Unknown;
        if (life != TProcessLife::Gone) {
            ::close(fd);
            FState = TState::Busy;
            FUndecided = life == TProcessLife::Unknown;
            return;
        }
        int taken = -1;
        const TRecordTakeOver takeOver = takeOverOwnerRecord(name, fd, selfText, taken);
        ::close(fd);
        switch (takeOver) {
        case TRecordTakeOver::Taken:
            FFd = taken;
            FByName = true;
            FState = TState::Held;
            return;
        case TRecordTakeOver::Retry:
            continue;
        case TRecordTakeOver::CannotMake:
            FState = TState::Unavailable;
            return;
        }
    }
    // Removed and made again under this claim every time: taken as held by
    // another, which leaves its file alone.
    FState = TState::Busy;
}

TOwnerRecord::~TOwnerRecord() {
    // A lock goes with its file descriptor; a claim held by name goes only
    // with the name, which would otherwise keep the file from every other
    // start for as long as this process runs.
    if (FByName)
        remove();
    else if (FFd >= 0)
        ::close(FFd);
}

void TOwnerRecord::remove() {
    if (FFd < 0)
        return;
    const QByteArray name = QFile::encodeName(FPath);
    // Only this claim's own file: one put in its place by another start
    // is that start's.
    if (namesOpenRecord(FFd, name.constData()))
        ::unlink(name.constData());
    ::close(FFd);
    FFd = -1;
    FByName = false;
    FState = TState::Unavailable;
}
