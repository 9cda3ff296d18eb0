#include "core/errors.h"
#include "core/file_lock.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <optional>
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
    try {
        TFileLock second(lock, target, 100ms);
        ADD_FAILURE() << "the second lock was taken while the first was held";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("shared.json"))) << e.message().toStdString();
    }
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_GE(waited, 100ms);
    EXPECT_LT(waited, 5s);

    // Released while the second waits (at most 5 s): the second takes it.
    std::atomic<bool> taken = false;
    std::thread waiter([&] {
        try {
            TFileLock second(lock, target, 5s);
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
// own once the holder lets go.
TEST(FileLock, AWaiterHearsEachPollUntilTheHolderLetsGo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("shared.json"));
    const QString lock = lockPathOf(target);
    auto holder = std::make_optional<TFileLock>(lock, target);
    std::vector<std::chrono::milliseconds> polls;
    const auto poll = [&](std::chrono::milliseconds waited) {
        polls.push_back(waited);
        if (polls.size() == 3)
            holder.reset();  // what the other window does meanwhile
    };
    {
        TFileLock waiter(lock, target, 20s, poll);
    }
    ASSERT_EQ(polls.size(), 3u) << "no poll once the lock is taken";
    EXPECT_LE(polls[0], polls[1]);
    EXPECT_LE(polls[1], polls[2]);

    // A free lock is taken at once, without a poll.
    polls.clear();
    TFileLock free(lock, target, 20s, poll);
    EXPECT_TRUE(polls.empty());
}

TEST(FileLock, ALockFileThatCannotBeMadeIsAWriteError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("missing/shared.json"));
    EXPECT_THROW(TFileLock(lockPathOf(target), target, 100ms), FileError);
}

}  // namespace
