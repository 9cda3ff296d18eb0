#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "support/test_lock_wait.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Two locks of one file exclude each other as two processes' locks do: flock
// locks belong to the open file, not to the process.
TEST(FileLock, ASecondHolderWaitsForTheFirstAndGivesUpAfterItsWait) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("shared.json"));
    const QString lock = lockPathOf(target);
    EXPECT_EQ(lock, target + QStringLiteral(".lock"));

    auto first = std::make_optional<TFileLock>(lock, target);
    EXPECT_TRUE(QFileInfo(lock).isFile());

    // Held: the second gives up after its 100 ms, naming the guarded file.
    const auto before = std::chrono::steady_clock::now();
    TestLockWait wait;
    try {
        TFileLock second(lock, target, wait, 100ms);
        ADD_FAILURE() << "the second lock was taken while the first was held";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("shared.json"))) << e.message().toStdString();
    }
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_GE(waited, 100ms);
    EXPECT_LT(waited, 5s);
    EXPECT_EQ(wait.ended, 1);

    // Released while the second waits (at most 5 s): the second takes it.
    std::atomic<bool> taken = false;
    std::thread waiter([&] {
        try {
            TestLockWait own;
            TFileLock second(lock, target, own, 5s);
            taken = true;
        } catch (const FileError&) {
        }
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(taken);
    first.reset();
    waiter.join();
    EXPECT_TRUE(taken);
    // The lock file stays for the next holder.
    EXPECT_TRUE(QFileInfo(lock).isFile());
}

// A waiter hears each poll while the lock is held, with the time it has
// waited so far, and can keep its window going meanwhile; the lock is its
// own once the holder lets go, and its wait is then over.
TEST(FileLock, AWaiterHearsEachPollUntilTheHolderLetsGo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("shared.json"));
    const QString lock = lockPathOf(target);
    auto holder = std::make_optional<TFileLock>(lock, target);
    TestLockWait wait;
    wait.onPoll = [&](std::chrono::milliseconds) {
        if (wait.polls.size() == 3)
            holder.reset();  // what the other window does meanwhile
    };
    {
        TFileLock waiter(lock, target, wait, 20s);
    }
    ASSERT_EQ(wait.polls.size(), 3u) << "no poll once the lock is taken";
    EXPECT_LE(wait.polls[0], wait.polls[1]);
    EXPECT_LE(wait.polls[1], wait.polls[2]);
    EXPECT_EQ(wait.ended, 1);

    // A free lock is taken at once, without a poll.
    TestLockWait untouched;
    TFileLock free(lock, target, untouched, 20s);
    EXPECT_TRUE(untouched.polls.empty());
    EXPECT_EQ(untouched.ended, 0);
}

// The ways out of a wait while the other holder keeps the lock: stopped by
// the user during it, already stopped when it would begin (the work waits no
// more), or no wait given at all. Each ends at once, long before the wait's
// limit, with the error of a lock held too long: the guarded file named,
// and why.
TEST(FileLock, AStoppedWaitEndsAtOnceWithTheErrorOfALockHeldTooLong) {
    const QString stopped = QStringLiteral("the wait was stopped");
    struct Case {
        const char* name;
        int stopAtPoll;  // 0: stopped before it begins; -1: no wait given
        QString reason;
        size_t polls;
    };
    const Case cases[] = {
        {"stopped at the third poll", 3, stopped, 3},
        {"stopped before it begins", 0, stopped, 0},
        {"no wait given", -1, QStringLiteral("another window of the program kept it locked"), 0},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("shared.json"));
    const QString lock = lockPathOf(target);
    const TFileLock holder(lock, target);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestLockWait wait;
        if (c.stopAtPoll == 0)
            wait.stopReason = stopped;
        wait.onPoll = [&](std::chrono::milliseconds) {
            if (int(wait.polls.size()) == c.stopAtPoll)
                wait.stopReason = stopped;  // the user's click, handled during the poll
        };
        const auto before = std::chrono::steady_clock::now();
        try {
            if (c.stopAtPoll < 0)
                TFileLock at(lock, target);
            else
                TFileLock waiter(lock, target, wait, 20s);
            ADD_FAILURE() << "taken while held";
        } catch (const FileWriteError& e) {
            EXPECT_EQ(e.path(), target);
            EXPECT_EQ(e.reason(), c.reason);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
        EXPECT_EQ(wait.polls.size(), c.polls);
        EXPECT_EQ(wait.ended, c.polls > 0 ? 1 : 0);
    }
}

// A stop is a stop of waiting, not of writing: a free lock is taken.
TEST(FileLock, AStoppedWaitStillTakesAFreeLock) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("shared.json"));
    TestLockWait wait;
    wait.stopReason = QStringLiteral("the wait was stopped");
    EXPECT_NO_THROW(TFileLock(lockPathOf(target), target, wait));
    EXPECT_TRUE(wait.polls.empty());
}

TEST(FileLock, ALockFileThatCannotBeMadeIsAWriteError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("missing/shared.json"));
    TestLockWait wait;
    EXPECT_THROW(TFileLock(lockPathOf(target), target, wait, 100ms), FileError);
    EXPECT_THROW(TFileLock(lockPathOf(target), target), FileError);
}

}  // namespace
