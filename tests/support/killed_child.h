#pragma once

// Kill trials: an operation that writes files runs in a forked child, which
// is killed with SIGKILL at a chosen moment, as a crash or a power cut would
// end it. The parent then does what the next start does and checks the files.

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs work in a forked child and kills it delayUs microseconds after the
// first file is created in the watched folder (lets it finish when delayUs
// is negative): the delays then fall within the child's writing, not within
// the work before it. The creation is waited for at most five seconds.
// Without a watched folder the delay counts from the child's start.
// Returns the microseconds from that moment to the child's end when the
// child finished, else -1 (killed, failed, or it created no file).
inline qint64 runInKilledChild(const std::function<void()>& work, qint64 delayUs,
                               const QString& watchedFolder = QString()) {
    const bool watching = !watchedFolder.isEmpty();
    const int watch = watching ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
    if (watching &&
        (watch < 0 || inotify_add_watch(watch, QFile::encodeName(watchedFolder).constData(), IN_CREATE) < 0))
        return -2;
    int started[2];
    if (pipe(started) != 0)
        return -2;
    const pid_t child = fork();
    if (child == 0) {
        ::close(started[0]);
        if (::write(started[1], "s", 1) != 1)
            _exit(1);
        try {
            work();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    ::close(started[1]);
    char ready = 0;
    const bool ok = ::read(started[0], &ready, 1) == 1;
    ::close(started[0]);
    bool seen = ok;
    if (watching) {
        pollfd created{watch, POLLIN, 0};
        seen = ok && poll(&created, 1, 5000) == 1;
        ::close(watch);
    }
    QElapsedTimer clock;
    clock.start();
    if (delayUs >= 0) {
        usleep(useconds_t(delayUs));
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return seen && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? clock.nsecsElapsed() / 1000 : -1;
}

// The delay of trial k of a round of n, spread from nothing to a little
// more than the longest unkilled writing (microseconds), closer together at
// the start, where the writing is, than towards its end, where the child
// only exits; later rounds shift by a microsecond each.
inline qint64 killMoment(qint64 longestUs, int trial, int round) {
    const double last = std::max(double(longestUs) * 1.2, 2.0);
    const double step = double(trial % round) / std::max(round - 1, 1);
    return qint64(std::pow(last, step)) - 1 + trial / round;
}
