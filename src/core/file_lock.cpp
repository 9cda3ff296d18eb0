#include "core/file_lock.h"

#include "core/atomic_file.h"
#include "core/errors.h"

#include <QDir>
#include <QFile>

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
        if (!wait || std::chrono::steady_clock::now() >= deadline)
            giveUp(QStringLiteral("another window of the program kept it locked"));
        if (const QString stopped = wait->stopped(); !stopped.isEmpty())
            giveUp(stopped);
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

TOwnerRecord::TOwnerRecord(const QString& path) : FPath(path) {
    const QByteArray name = QFile::encodeName(path);
    // A holder may remove the file between this open and the lock: a few
    // rounds, each on the file then there.
    for (int round = 0; round < 8; ++round) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0)
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            FState = TState::Unavailable;
            return;
        }
        int locked = -1;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int error = errno;
            ::close(fd);
            FState = error == EWOULDBLOCK ? TState::Busy : TState::Unavailable;
            return;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            FFd = fd;
            FState = TState::Held;
            return;
        }
        ::close(fd);
    }
    // Removed and made again under this claim every time: taken as held by
    // another, which leaves its file alone.
    FState = TState::Busy;
}

TOwnerRecord::~TOwnerRecord() {
    if (FFd >= 0)
        ::close(FFd);
}

void TOwnerRecord::remove() {
    if (FFd < 0)
        return;
    ::unlink(QFile::encodeName(FPath).constData());
    ::close(FFd);
    FFd = -1;
    FState = TState::Unavailable;
}
