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

// Waits until done() holds; returns done(). timeoutMs is what a quiet machine
// needs: the wait allows ten times that, for a machine loaded by other tests
// and builds, and ends as soon as done() holds.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    return runEventsUntil(done, 10 * qint64(timeoutMs));
}

// Runs the event loop for ms milliseconds.
inline void waitFor(int ms) {
    runEventsUntil([] { return false; }, ms);
}
