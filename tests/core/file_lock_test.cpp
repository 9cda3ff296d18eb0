#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "core/process_identity.h"

#include "support/owner_record_child.h"
#include "support/test_lock_wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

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

void PrintTo(TOwnerRecord::TState state, std::ostream* os) {
    switch (state) {
    case TOwnerRecord::TState::Held:
        *os << "Held";
        return;
    case TOwnerRecord::TState::Busy:
        *os << "Busy";
        return;
    case TOwnerRecord::TState::Unavailable:
        *os << "Unavailable";
        return;
    }
}

namespace {

// What lies at a record's place before a start claims it, kept alive for
// the claim: claims and children that hold it.
struct RecordScene {
    std::vector<std::unique_ptr<TOwnerRecord>> claims;
    std::vector<std::unique_ptr<OwnerRecordChild>> children;
};

struct LockKind {
    const char* name;
    TOwnerRecord::TLockFunction lock;
};
const LockKind kLockKinds[] = {{"flock", nullptr}, {"no lock service", &noLockService}};

QByteArray thisProcessRecord() {
    const std::optional<TProcessIdentity> self = thisProcessIdentity();
    return self ? processIdentityText(*self) : QByteArray();
}

// The identity text of a process that has ended and been looked at.
QByteArray endedProcessRecord() {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    std::optional<TProcessIdentity> named = thisProcessIdentity();
    if (!named)
        return {};
    named->pid = pid;
    return processIdentityText(*named);
}

}  // namespace

// A start claims a record unless its owner runs, or whether it runs cannot
// be told: where the lock works it alone decides; where it cannot be had,
// the process the record names does, and a record that cannot be read, is
// cut short or names another machine's process keeps its file.
TEST(OwnerRecord, ClaimedOnlyWhereItsOwnerIsKnownToHaveGone) {
    using S = TOwnerRecord::TState;
    struct Case {
        const char* name;
        std::function<void(const QString& record, TOwnerRecord::TLockFunction lock, RecordScene& scene)> setUp;
        S withLock;
        S withoutLock;
    };
    const std::vector<Case> cases = {
        {"no record", [](auto&, auto, auto&) {}, S::Held, S::Held},
        {"held by another claim of this process",
         [](const QString& record, auto lock, RecordScene& scene) {
             scene.claims.push_back(std::make_unique<TOwnerRecord>(record, lock));
             ASSERT_TRUE(scene.claims.back()->held());
         },
         S::Busy, S::Busy},
        {"held by a process that runs",
         [](const QString& record, auto lock, RecordScene& scene) {
             scene.children.push_back(std::make_unique<OwnerRecordChild>(record, lock));
             ASSERT_TRUE(scene.children.back()->holds());
         },
         S::Busy, S::Busy},
        {"left by a process that crashed",
         [](const QString& record, auto lock, RecordScene&) {
             OwnerRecordChild crashing(record, lock);
             ASSERT_TRUE(crashing.holds());
         },
         S::Held, S::Held},
        {"naming a process that has ended",
         [](const QString& record, auto, auto&) { writeFileAtomically(record, endedProcessRecord()); }, S::Held,
         S::Held},
        {"naming a process of another machine",
         [](const QString& record, auto, auto&) {
             writeFileAtomically(record, QByteArray(thisProcessRecord()).replace("host=", "host=far-"));
         },
         S::Held, S::Busy},
        {"cut short",
         [](const QString& record, auto, auto&) { writeFileAtomically(record, thisProcessRecord().chopped(4)); },
         S::Held, S::Busy},
        {"empty", [](const QString& record, auto, auto&) { writeFileAtomically(record, {}); }, S::Held, S::Busy},
        {"a link to nothing",
         [](const QString& record, auto, auto&) {
             ASSERT_TRUE(QFile::link(record + QStringLiteral(".nowhere"), record));
         },
         S::Busy, S::Busy},
        {"a folder", [](const QString& record, auto, auto&) { ASSERT_TRUE(QDir().mkpath(record)); }, S::Held,
         S::Busy},
    };
    for (const LockKind& kind : kLockKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", record " + c.name);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString record = dir.filePath(QStringLiteral("autosave_12.tmp.lock"));
            RecordScene scene;
            c.setUp(record, kind.lock, scene);
            auto claim = std::make_unique<TOwnerRecord>(record, kind.lock);
            const S expected = kind.lock ? c.withoutLock : c.withLock;
            EXPECT_EQ(claim->state(), expected);
            if (!claim->held() || QFileInfo(record).isDir())
                continue;
            // Held: the record names this process, a start meanwhile is
            // kept off, and the record goes with the claim.
            EXPECT_EQ(readWholeFile(record), thisProcessRecord());
            EXPECT_EQ(TOwnerRecord(record, kind.lock).state(), S::Busy);
            claim->remove();
            EXPECT_FALSE(QFileInfo(record).isFile());
            EXPECT_TRUE(TOwnerRecord(record, kind.lock).held());
        }
    }
}

// A claim held by name alone keeps other starts off for as long as its
// object lives, like a lock, and no longer.
TEST(OwnerRecord, AClaimHeldByNameGoesWithItsObject) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString record = dir.filePath(QStringLiteral("autosave_12.tmp.lock"));
    auto claim = std::make_unique<TOwnerRecord>(record, &noLockService);
    ASSERT_TRUE(claim->held());
    EXPECT_EQ(TOwnerRecord(record, &noLockService).state(), TOwnerRecord::TState::Busy);
    claim.reset();
    EXPECT_TRUE(TOwnerRecord(record, &noLockService).held());
}

// A record has its whole text from the moment it has its name: a start
// killed while making it leaves none that is empty or cut short. The folder's
// changes are watched while a start makes the record, or takes the place of
// one whose owner has gone: nothing writes to the record's name once it is
// there, and no draft stays beside it.
TEST(OwnerRecord, IsWholeBeforeItHasItsName) {
    struct Case {
        const char* name;
        TOwnerRecord::TLockFunction lock;
        QByteArray before;  // what lies at the record's place; null: nothing
    };
    const Case cases[] = {
        {"made, flock", nullptr, {}},
        {"made, no lock service", &noLockService, {}},
        {"a gone owner's taken over, no lock service", &noLockService, endedProcessRecord()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString record = dir.filePath(QStringLiteral("autosave_12.tmp.lock"));
        if (!c.before.isNull()) {
            QFile file(record);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.before);
        }
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(),
                                    IN_CREATE | IN_MOVED_TO | IN_MODIFY),
                  0);
        TOwnerRecord claim(record, c.lock);
        ASSERT_TRUE(claim.held());

        std::vector<std::pair<std::string, uint32_t>> events;
        alignas(inotify_event) char buffer[8192];
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        ::close(watch);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            events.emplace_back(event->len ? std::string(event->name) : std::string(), event->mask);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
        const std::string name = "autosave_12.tmp.lock";
        const auto named = std::find_if(events.begin(), events.end(), [&](const auto& e) {
            return e.first == name && (e.second & (IN_CREATE | IN_MOVED_TO));
        });
        ASSERT_NE(named, events.end()) << "the record never got its name";
        for (auto e = named; e != events.end(); ++e)
            EXPECT_FALSE(e->first == name && (e->second & IN_MODIFY)) << "written after it had its name";
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), thisProcessRecord());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QString::fromStdString(name)});
    }
}

// Starts that find the record of a crashed window at the same moment: one
// of them takes its place, the others find it taken.
TEST(OwnerRecord, OneOfTheStartsThatFindAGoneOwnerAtOnceTakesItsPlace) {
    for (const LockKind& kind : kLockKinds) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString record = dir.filePath(QStringLiteral("autosave_12.tmp.lock"));
        {
            OwnerRecordChild crashing(record, kind.lock);
            ASSERT_TRUE(crashing.holds());
        }
        constexpr int kStarts = 6;
        std::atomic<int> waiting = kStarts;
        std::vector<std::unique_ptr<TOwnerRecord>> claims(kStarts);
        std::vector<std::thread> starts;
        for (int i = 0; i < kStarts; ++i)
            starts.emplace_back([&, i] {
                for (--waiting; waiting > 0;)
                    std::this_thread::yield();
                claims[size_t(i)] = std::make_unique<TOwnerRecord>(record, kind.lock);
            });
        for (std::thread& start : starts)
            start.join();
        const auto held = std::count_if(claims.begin(), claims.end(), [](const auto& c) { return c->held(); });
        EXPECT_EQ(held, 1);
        EXPECT_EQ(readWholeFile(record), thisProcessRecord());
    }
}
