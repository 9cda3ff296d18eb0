#include "tools/autosave.h"
#include "core/atomic_file.h"
#include "core/file_lock.h"
#include "core/process_identity.h"
#include "io/project_file.h"

#include "project_state.h"
#include "support/owner_record_child.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>
#include <string>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Invariants under test: a start restores an auto-save file only once it
// knows that the window that wrote it has gone. Where the owner records take
// no lock, the process a record names decides; a window whose first record
// cannot be made holds one that can; a file whose owner cannot be checked
// (another machine's, a record that cannot be read) is left alone, and
// told of with a copy offered.

namespace {

struct OwnerCase {
    const char* name;
    TOwnerRecord::TLockFunction lock;
    bool firstRecordUnmakeable;  // the record of the number asked for is a link to nothing
};
void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

// A window in a forked child: it draws a line and auto-saves it, says which
// file it wrote, and runs until it is killed, as a crash ends it.
class WindowInAChild : public TChildUntilKilled {
public:
    WindowInAChild(const QString& folder, TOwnerRecord::TLockFunction lock)
        : TChildUntilKilled([&](const TTell& tell) {
              ProjectState s;
              s.dataFolder = folder;
              TAutoSave autosave(s.commands, s.prompts, TAutoSave::Settings{folder, QStringLiteral("55"), lock});
              s.drawLine({0, 0}, {10, 0});
              s.advance(3);
              autosave.TimerAutoSaveTimer();
              if (QFile::exists(autosave.getAutoSaveFileName()))
                  tell(QFile::encodeName(autosave.getAutoSaveFileName()));
          }) {}

    // The auto-save file it wrote; empty when it wrote none.
    QString file() const { return QFile::decodeName(said()); }
};

// A start of the program on the folder: its own document and auto-save.
struct Start {
    Start(const QString& folder, TOwnerRecord::TLockFunction lock)
        : autosave(s.commands, s.prompts, TAutoSave::Settings{folder, QStringLiteral("4711"), lock}) {
        s.dataFolder = folder;
    }
    ProjectState s;
    TAutoSave autosave;
};

class AutoSaveOwner : public ::testing::TestWithParam<OwnerCase> {
protected:
    QTemporaryDir dir;
};

}  // namespace

// A running window's file is kept by every start, its record whatever it
// is; once the window has crashed, the next start restores its drawing.
TEST_P(AutoSaveOwner, ARunningWindowsFileIsKeptAndACrashedWindowsRestored) {
    const OwnerCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    if (c.firstRecordUnmakeable)
        ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), dir.filePath(QStringLiteral("autosave_55.tmp.lock"))));

    WindowInAChild window(dir.path(), c.lock);
    ASSERT_FALSE(window.file().isEmpty()) << "the window wrote no auto-save file";
    for (int start = 0; start < 2; ++start) {
        Start second(dir.path(), c.lock);
        EXPECT_NE(second.autosave.getAutoSaveFileName(), window.file()) << "two windows share a file";
        EXPECT_FALSE(second.autosave.recoverAutoSave()) << "a running window's file was taken";
        EXPECT_EQ(second.s.doc.count(), 0);
        EXPECT_TRUE(second.s.prompts.messages.empty());
    }
    EXPECT_TRUE(QFile::exists(window.file()));

    window.crash();
    Start next(dir.path(), c.lock);
    EXPECT_TRUE(next.autosave.recoverAutoSave()) << "the crashed window's drawing was not restored";
    EXPECT_EQ(next.s.doc.count(), 1);
    EXPECT_FALSE(QFile::exists(window.file()));
    EXPECT_FALSE(QFile::exists(lockPathOf(window.file())));
    EXPECT_TRUE(next.s.prompts.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Locks, AutoSaveOwner,
                         ::testing::Values(OwnerCase{"flock", nullptr, false},
                                           OwnerCase{"NoLockService", &noLockService, false},
                                           OwnerCase{"flock_RecordUnmakeable", nullptr, true},
                                           OwnerCase{"NoLockService_RecordUnmakeable", &noLockService, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file whose owner cannot be checked stays where it lies: its record names
// a window of another machine (a shared folder), of another host name or of
// another set of process ids, is empty (an earlier version's, or a start's
// killed before it wrote it) or cut short, or cannot be read. Each start
// tells of it, and opens an untitled copy of it when asked, the file as it
// was. One whose record names a process that has ended, or that has no
// record at all, is restored; one whose window runs is passed over untold.
TEST(AutoSaveOwnerRecord, AFileWhoseOwnerCannotBeCheckedStaysAndIsToldWithACopyOffered) {
    const std::optional<TProcessIdentity> self = thisProcessIdentity();
    ASSERT_TRUE(self);
    TProcessIdentity elsewhere = *self;
    elsewhere.machine = "another-machine";
    elsewhere.host = "another-host";
    TProcessIdentity otherHost = *self;
    otherHost.host = "another-host";
    TProcessIdentity otherIds = *self;
    otherIds.pidNamespace = "pid:[1]";
    TProcessIdentity ended = *self;
    ended.pid = fork();
    if (ended.pid == 0)
        _exit(0);
    waitpid(pid_t(ended.pid), nullptr, 0);
    const QByteArray whole = processIdentityText(*self);

    enum class Record { Text, LinkToNothing, None };
    enum class Outcome { Restored, Told, PassedOver };
    const struct {
        const char* name;
        TOwnerRecord::TLockFunction lock;
        Record kind;
        QByteArray text;
        Outcome outcome;
    } cases[] = {
        {"another machine's", &noLockService, Record::Text, processIdentityText(elsewhere), Outcome::Told},
        {"another host name's", &noLockService, Record::Text, processIdentityText(otherHost), Outcome::Told},
        {"another set of process ids'", &noLockService, Record::Text, processIdentityText(otherIds), Outcome::Told},
        {"empty", &noLockService, Record::Text, QByteArray(), Outcome::Told},
        {"cut short", &noLockService, Record::Text, whole.left(whole.size() / 2), Outcome::Told},
        {"a link to nothing", &noLockService, Record::LinkToNothing, {}, Outcome::Told},
        {"a link to nothing, with locks", nullptr, Record::LinkToNothing, {}, Outcome::Told},
        {"this very process's", &noLockService, Record::Text, whole, Outcome::PassedOver},
        {"a process's that has ended", &noLockService, Record::Text, processIdentityText(ended), Outcome::Restored},
        {"none", &noLockService, Record::None, {}, Outcome::Restored},
    };
    TShapeList drawing;
    TVek_Path line(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, 1);
    line.drawLinePath({0, 0}, {10, 0});
    drawing.append(line);
    const QByteArray bytes = projectFileBytes(drawing, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("autosave_77.tmp"));
        writeFileAtomically(file, bytes);
        if (c.kind == Record::LinkToNothing)
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), lockPathOf(file)));
        else if (c.kind == Record::Text)
            writeFileAtomically(lockPathOf(file), c.text);
        const bool told = c.outcome == Outcome::Told;
        // The first start leaves it, the second opens a copy.
        for (const Prompts::Answer answer : {Prompts::Answer::No, Prompts::Answer::Yes}) {
            Start start(dir.path(), c.lock);
            if (told)
                start.s.prompts.answers = {answer};
            const bool copied = told && answer == Prompts::Answer::Yes;
            EXPECT_EQ(start.autosave.recoverAutoSave(), c.outcome == Outcome::Restored || copied);
            EXPECT_TRUE(start.s.prompts.messages.empty());
            if (c.outcome == Outcome::Restored) {
                EXPECT_EQ(start.s.doc.count(), 1);
                EXPECT_FALSE(QFile::exists(file));
                EXPECT_TRUE(start.s.prompts.questions.empty());
                break;
            }
            EXPECT_EQ(readWholeFile(file), bytes);
            if (!told) {
                EXPECT_TRUE(start.s.prompts.questions.empty());
                EXPECT_EQ(start.s.doc.count(), 0);
                continue;
            }
            ASSERT_EQ(start.s.prompts.questions.size(), 1u);
            const QString question = start.s.prompts.questions.front().text;
            EXPECT_TRUE(question.contains(QDir::toNativeSeparators(dir.path()))) << question.toStdString();
            EXPECT_TRUE(question.contains(QStringLiteral("\"autosave_77.tmp\""))) << question.toStdString();
            EXPECT_EQ(start.s.doc.count(), copied ? 1 : 0);
            if (copied) {
                // The user's own copy: a save asks for a name, and the next
                // auto-save goes to this run's own file.
                EXPECT_TRUE(start.s.fileName.isEmpty());
                EXPECT_TRUE(start.s.doc.IsChanged());
                EXPECT_NE(start.autosave.getAutoSaveFileName(), file);
            }
        }
        if (c.kind == Record::Text && c.outcome != Outcome::Restored)
            EXPECT_EQ(readWholeFile(lockPathOf(file)), c.text);
    }
}
