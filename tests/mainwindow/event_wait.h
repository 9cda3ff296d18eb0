#pragma once

// Waiting on the event loop in tests, without QtTest.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <functional>

// Runs the event loop until done() holds or its time has passed; returns done().
inline bool runEventsUntil(const std::function<bool()>& done, qint64 ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return done();
}

// Waits until done() holds, at most timeoutMs of wall time; returns done().
// It ends as soon as done() holds, so a limit that allows for a machine
// loaded by other tests and builds costs nothing when all is well.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    return runEventsUntil(done, timeoutMs);
}

// Runs the event loop for ms milliseconds.
inline void waitFor(int ms) {
    runEventsUntil([] { return false; }, ms);
}
