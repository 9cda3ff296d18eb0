#include "core/atomic_file.h"
#include "core/errors.h"

#include "support/error_message.h"
#include "support/failing_flock_child.h"

#include "support/ordinary_user.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <random>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void writePlain(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readPlain(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// What a printer does with the name it is given: opens it for writing.
void writeByName(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw FileError(f.errorString());
}

class AtomicFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(AtomicFile, WritesReplacesAndReadsBack) {
    const QString file = path("a.json");
    writeFileAtomically(file, "first");
    EXPECT_EQ(readWholeFile(file), QByteArray("first"));
    writeFileAtomically(file, QByteArray("\xEF\xBB\xBF{}\r\n"));
    EXPECT_EQ(readWholeFile(file), QByteArray("\xEF\xBB\xBF{}\r\n"));
    writeFileAtomically(file, QByteArray());
    EXPECT_EQ(readWholeFile(file), QByteArray());
    EXPECT_EQ(entries(), QStringList{"a.json"});
}

// A large file replaced is deleted in the background: the new content is
// there at once, and the old one leaves no name behind.
TEST_F(AtomicFile, ReplacedLargeFileLeavesNothingBehind) {
    const QString file = path("big.vekc");
    const QByteArray old(6 << 20, 'o'), fresh(5 << 20, 'n');
    writeFileAtomically(file, old);
    writeFileAtomically(file, fresh);
    EXPECT_EQ(readWholeFile(file), fresh);
    for (int wait = 0; wait < 500 && entries() != QStringList{"big.vekc"}; ++wait)
        usleep(10000);
    EXPECT_EQ(entries(), QStringList{"big.vekc"});
}

TEST_F(AtomicFile, ImpossibleTargetsThrowNamingThePath) {
    writePlain(path("plain"), "keep");
    QDir(dir.path()).mkdir("folder");
    for (const QString& target : {path("plain/child.json"), path("folder"), path("missing/child.json")}) {
        const QString message = errorMessageOf<FileError>([&] { writeFileAtomically(target, "new"); });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(target))) << message.toStdString();
    }
    EXPECT_EQ(readPlain(path("plain")), QByteArray("keep"));
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
    EXPECT_EQ(entries(), (QStringList{"folder", "plain"}));
}

// A write that stops half way (here: the file-size limit of the process)
// leaves the previous content and no temporary file behind.
TEST_F(AtomicFile, FailedWriteKeepsThePreviousFile) {
    const QString file = path("project.vekc");
    writePlain(file, "previous content");

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString message = errorMessageOf<FileError>([&] { writeFileAtomically(file, QByteArray(100000, 'x')); });
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(file))) << message.toStdString();
    EXPECT_EQ(readPlain(file), QByteArray("previous content"));
    EXPECT_EQ(entries(), QStringList{"project.vekc"});
}

TEST_F(AtomicFile, FolderWithoutWritePermissionKeepsThePreviousFile) {
    // A folder that is a regular file cannot be written by anyone, the
    // super-user included.
    writePlain(path("plain"), "previous");
    const QString inPlain = path("plain") + "/a.json";
    const QString message = errorMessageOf<FileError>([&] { writeFileAtomically(inPlain, "new"); });
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(inPlain))) << message.toStdString();
    EXPECT_EQ(readPlain(path("plain")), QByteArray("previous"));
    EXPECT_EQ(entries(), QStringList{"plain"});

    // Permissions do not bind the super-user.
    if (geteuid() == 0)
        return;
    const QString sub = path("locked");
    QDir(dir.path()).mkdir("locked");
    const QString file = sub + "/a.json";
    writePlain(file, "previous");
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(writeFileAtomically(file, "new"), FileError);
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readPlain(file), QByteArray("previous"));
}

TEST_F(AtomicFile, UnreadableFilesThrowNamingThePath) {
    QDir(dir.path()).mkdir("folder");
    for (const QString& target : {path("absent.json"), path("folder")}) {
        const QString message = errorMessageOf<FileError>([&] { readWholeFile(target); });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(target))) << message.toStdString();
    }
}

// Invariant under test: whenever a writer dies, the target is the old file or
// the new one, whole; what the writer left behind is recognisably ours and
// goes at the next start-up, while the files of writers still at work stay.
TEST_F(AtomicFile, KilledWriterLeavesTheFileWholeAndItsLeftoversGoAtStartUp) {
    // In memory when the system offers it: on a busy disk each flush, and each
    // kill that has to wait for one, would make the trials slow.
    QTemporaryDir memory(QStringLiteral("/dev/shm/atomic-file-XXXXXX"));
    const QDir folder(memory.isValid() ? memory.path() : dir.path());
    const auto path = [&](const QString& name) { return folder.filePath(name); };
    const auto entries = [&] {
        return QDir(path(".")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    const QString file = path("project.vekc");
    const QByteArray versions[2] = {QByteArray(300000, 'a'), QByteArray(200000, 'b')};
    writeFileAtomically(file, versions[0]);
    std::mt19937 random(21);
    std::uniform_int_distribution<int> instant(0, 8000);  // microseconds
    bool sawNew = false;
    for (int trial = 0; trial < 200; ++trial) {
        // The kill instant counts from the writer's start, or from its first
        // or second finished save (every third trial each): on a busy machine
        // the fork alone can take longer than the whole range of instants.
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(started[0]);
            if (::write(started[1], "s", 1) != 1)
                _exit(1);
            // Saves the two versions in turn until it is killed.
            for (int i = 1;; ++i) {
                try {
                    writeFileAtomically(file, versions[i % 2]);
                } catch (...) {
                    _exit(1);
                }
                if (::write(started[1], "w", 1) != 1)
                    _exit(1);
            }
        }
        ::close(started[1]);
        char ready = 0;
        for (int signal = 0; signal <= trial % 3; ++signal)
            ASSERT_EQ(::read(started[0], &ready, 1), 1);
        usleep(useconds_t(instant(random)));
        kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ::close(started[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed in trial " << trial;
        const QByteArray now = readWholeFile(file);
        ASSERT_TRUE(now == versions[0] || now == versions[1]) << "trial " << trial << ": " << now.size() << " bytes";
        sawNew = sawNew || now == versions[1];
    }
    EXPECT_TRUE(sawNew);

    // A writer at work holds its file's lock; a dead writer whose process id
    // now belongs to a running process (ours) holds none.
    const QString running = QStringLiteral("options.ini") + kTemporaryFileMarker + "999999999-abc123";
    writePlain(path(running), "being written");
    const int lock = ::open(QFile::encodeName(path(running)).constData(), O_RDONLY);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const QString reused = QStringLiteral("options.ini") + kTemporaryFileMarker + QString::number(getpid()) + "-xyz789";
    writePlain(path(reused), "left by a killed writer whose id was given again");
    QDir(path(".")).mkdir("repository");
    const QString inSubFolder = QStringLiteral("repository/index.txt") + kTemporaryFileMarker + "999999999-abc123";
    writePlain(path(inSubFolder), "left by a killed writer");
    const int leftovers = int(entries().filter(kTemporaryFileMarker).size()) - 2;
    EXPECT_GT(leftovers, 0) << "no kill fell within a write";

    EXPECT_EQ(removeStaleTemporaryFiles(path(".")), leftovers + 2);
    EXPECT_EQ(entries(), (QStringList{running, "project.vekc", "repository"}));
    EXPECT_TRUE(QDir(path("repository")).isEmpty());
    ::close(lock);
}

// The clean-up deletes only names the temporary-file step makes: the marker,
// a process id, a hyphen and six letters or digits at the very end. A user's
// file that merely contains the marker stays, locked or not.
TEST_F(AtomicFile, CleanUpTakesOnlyNamesOfItsOwnMaking) {
    const QString marker = QLatin1String(kTemporaryFileMarker);
    const QStringList users = {
        "x" + marker + "1-ab.txt",        // six characters, but not letters and digits
        "x" + marker + "1-abcdef.txt",    // something after them
        "x" + marker + "12a-abcdef",      // no process id
        "x" + marker + "-abcdef",         // none at all
        "x" + marker + "1-abcde",         // five
        "x" + marker + "1-abcdefg",       // seven
        marker + "1-abcdef",              // no target's name before the marker
        "notes" + marker + "1-ab cd",     // a blank
    };
    for (const QString& name : users)
        writePlain(path(name), "the user's");
    const QString ours = "drawing.vekc" + marker + "4242-aZ09bY";
    writePlain(path(ours), "left by a killed writer");
    EXPECT_EQ(removeStaleTemporaryFilesBeside(path("drawing.vekc")), 1);
    EXPECT_EQ(removeStaleTemporaryFiles(dir.path()), 0);
    QStringList left = entries(), expected = users;
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
}

// A writer that opens the temporary file by its name may write it whatever
// the mode of the file it replaces; the result has the mode a write of
// writeFileAtomically gives: the replaced file's own, else a new file's.
// The file stays locked against the clean-up all the while.
TEST_F(AtomicFile, ThroughWriteReplacesAFileOfAnyModeAndKeepsTheMode) {
    const int kNew = -1;
    for (const int mode : {0444, 0400, 0440, 0604, 0644, kNew}) {
        const QString name = mode == kNew ? QStringLiteral("new") : QString::number(mode, 8);
        const QString through = path(name + ".pdf"), whole = path(name + ".json");
        for (const QString& file : {through, whole}) {
            if (mode == kNew)
                continue;
            writePlain(file, "earlier");
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
        }
        mode_t during = 0;
        int removed = -1;
        writeFileAtomicallyThrough(through, [&](const QString& temporary) {
            during = modeOf(temporary);
            removed = removeStaleTemporaryFilesBeside(through);
            writeByName(temporary, "new");
        });
        writeFileAtomically(whole, "new");
        EXPECT_EQ(during & (S_IRUSR | S_IWUSR), mode_t(S_IRUSR | S_IWUSR)) << name.toStdString();
        EXPECT_EQ(removed, 0) << name.toStdString();
        EXPECT_EQ(readPlain(through), QByteArray("new")) << name.toStdString();
        EXPECT_EQ(modeOf(through), modeOf(whole)) << name.toStdString();
        if (mode != kNew) {
            EXPECT_EQ(modeOf(through), mode_t(mode)) << name.toStdString();
        }
    }
    EXPECT_EQ(entries().filter(kTemporaryFileMarker), QStringList());
}

// File modes bind a user other than the super-user, who is dropped to
// "nobody" here: that user's read-only file is replaced by a writer that
// opens the temporary file by name, as by any other write.
TEST_F(AtomicFile, ThroughWriteOverAReadOnlyFileOfAnOrdinaryUser) {
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString file = path("print.pdf");
    const ordinaryuser::Outcome outcome = ordinaryuser::run([&] {
        const QByteArray name = QFile::encodeName(file);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0444);
        if (fd < 0 || ::write(fd, "earlier", 7) != 7 || ::close(fd) != 0)
            throw UserError(QStringLiteral("the earlier file could not be made"));
        writeFileAtomicallyThrough(file, [](const QString& temporary) { writeByName(temporary, "new"); });
    });
    if (!outcome.ran)
        GTEST_SKIP() << "cannot become an ordinary user here";
    ASSERT_FALSE(outcome.failed) << outcome.message.toStdString();
    EXPECT_EQ(readPlain(file), QByteArray("new"));
    EXPECT_EQ(modeOf(file), mode_t(0444));
    EXPECT_EQ(entries(), QStringList{"print.pdf"});
}

// Where a folder takes no locks (a network mount without its lock service:
// flock fails with ENOLCK, or EOPNOTSUPP, EINVAL), files are written all the
// same, without the lock. Where every new file's lock is held by another
// (EWOULDBLOCK), the write gives up and keeps the previous file. Either way
// nothing is left beside the file, and the clean-up, which cannot tell a
// writer at work there from a killed one, deletes nothing.
TEST_F(AtomicFile, WritesWhereTheFolderTakesNoLocks) {
    struct Case {
        const char* name;
        int error;
        bool written;
    };
    const std::vector<Case> cases = {
        {"no lock service", ENOLCK, true},
        {"locks not supported", EOPNOTSUPP, true},
        {"locks refused", EINVAL, true},
        {"every lock held by another", EWOULDBLOCK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const auto at = [&](const QString& name) { return folder.filePath(name); };
        const QString left = "drawing.vekc" + QLatin1String(kTemporaryFileMarker) + "4242-aZ09bY";
        writePlain(at(left), "left by a writer at work or a killed one");
        writePlain(at("old.vekc"), "previous");
        const QByteArray bytes = QByteArray("written where flock fails with errno ") + QByteArray::number(c.error);
        const TFailingFlockRun run = runWithFlockFailing(c.error, [&] {
            int unexpected = 0;
            const auto write = [&](const std::function<void()>& work) {
                try {
                    work();
                    unexpected += c.written ? 0 : 1;
                } catch (const FileWriteError&) {
                    unexpected += c.written ? 1 : 0;
                }
            };
            write([&] { writeFileAtomically(at("new.vekc"), bytes); });
            write([&] { writeFileAtomically(at("old.vekc"), bytes); });
            write([&] {
                writeFileAtomicallyThrough(at("print.pdf"), [&](const QString& t) { writeByName(t, bytes); });
            });
            return unexpected > 0 ? 50 + unexpected : removeStaleTemporaryFiles(folder.path());
        });
        if (!run.filtered)
            GTEST_SKIP() << "flock cannot be made to fail here (seccomp)";
        EXPECT_EQ(run.code, 0) << "50 and more: writes that did not end as expected; else files the clean-up deleted";
        QStringList expected = {left, "old.vekc"};
        if (c.written) {
            expected = {left, "new.vekc", "old.vekc", "print.pdf"};
            for (const QString& name : QStringList{"new.vekc", "old.vekc", "print.pdf"})
                EXPECT_EQ(readPlain(at(name)).toStdString(), bytes.toStdString()) << name.toStdString();
        } else {
            EXPECT_EQ(readPlain(at("old.vekc")), QByteArray("previous"));
        }
        const QStringList found = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_EQ(found.join(' ').toStdString(), expected.join(' ').toStdString());
    }
}
