#pragma once

// A wait for another window's lock (TFileLock) as a test drives it: it
// keeps the polls, takes the test's step at each, and is stopped when the
// test gives it a reason.

#include "core/file_lock.h"

#include <QString>

#include <chrono>
#include <functional>
#include <vector>

class TestLockWait final : public TLockWait {
public:
    std::function<void(std::chrono::milliseconds waited)> onPoll;
    QString stopReason;  // not empty: the wait is stopped
    std::vector<std::chrono::milliseconds> polls;
    int ended = 0;  // how often the lock said the wait was over
    int notTakenCount = 0;  // how often the lock was given up to its holder

    void waiting(std::chrono::milliseconds waited) override {
        polls.push_back(waited);
        if (onPoll)
            onPoll(waited);
    }
    QString stopped() const override { return stopReason; }
    void waitEnded() override { ++ended; }
    void notTaken() override { ++notTakenCount; }
};
