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
#include <unistd.h>

namespace {

[[noreturn]] void throwLockError(const QString& shownTarget, const QString& reason) {
    throw FileWriteError(shownTarget, reason);
}

}  // namespace

TFileLock::TFileLock(const QString& lockPath, const QString& shownTarget, std::chrono::milliseconds wait,
                     std::optional<TWaitHook> onWait) {
    const QByteArray name = QFile::encodeName(lockPath);
    FFd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (FFd < 0)
        throwLockError(shownTarget, QString::fromLocal8Bit(std::strerror(errno)));
    // Polled rather than blocking, so that a process that hangs while it
    // holds the lock cannot hold this one's shut-down for ever.
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + wait;
    for (;;) {
        if (::flock(FFd, LOCK_EX | LOCK_NB) == 0)
            return;
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(FFd);
            throwLockError(shownTarget, QString::fromLocal8Bit(std::strerror(error)));
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(FFd);
            throwLockError(shownTarget, QStringLiteral("another window of the program kept it locked"));
        }
        if (onWait) {
            try {
                (*onWait)(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                 start));
            } catch (...) {
                ::close(FFd);
                throw;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TFileLock::~TFileLock() {
    // Closing the file releases the lock.
    ::close(FFd);
}

QString lockPathOf(const QString& path) { return path + QStringLiteral(".lock"); }
