#pragma once

// Waiting on the event loop in tests, without QtTest.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <functional>

// Runs the event loop until done() holds or timeoutMs have passed; returns done().
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return done();
}

// Runs the event loop for ms milliseconds.
inline void waitFor(int ms) {
    waitUntil([] { return false; }, ms);
}
