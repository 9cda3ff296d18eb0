#include "tools/autosave.h"
#include "core/atomic_file.h"
#include "core/file_lock.h"
#include "i18n/messages.h"
#include "i18n/multi_lang.h"
#include "io/project_file.h"

#include "project_state.h"
#include "support/owner_record_child.h"
#include "support/small_disk.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include <csignal>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Invariants under test: the timer writes once per pause of 3 s after a
// change, into this run's file (or the named project when asked), and the
// document stays changed under its own name; recovery restores the first
// readable left-over file and never deletes one that did not read; a file
// whose window still runs is never restored, and two runs never share one.

namespace {

QByteArray projectBytes(int lines) {
    TShapeList doc;
    for (int i = 0; i < lines; ++i) {
        TVek_Path s(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, i + 1);
        s.drawLinePath({0, float(i)}, {10, float(i)});
        doc.append(s);
    }
    return projectFileBytes(doc, {});
}

class AutoSave : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ProjectState s;
    bool& useAutoSaveOption = s.core.userOptions().FUseAutoSave;
    TAutoSave autosave{s.commands, s.prompts, TAutoSave::Settings{dir.path(), QStringLiteral("4711")}};

    void SetUp() override {
        s.dataFolder = dir.path();
        s.window.onRestartAutoSaveTimer = [this] { autosave.restartTimer(); };
    }

    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }
    void put(const char* name, const QByteArray& bytes) { writeFileAtomically(file(name), bytes); }
    // Each timer save ends with its own note in the status bar.
    int saves() const {
        return int(std::count(s.statuses.begin(), s.statuses.end(), i18n::text(QStringLiteral("StatusAutoSaved"))));
    }
};

// Another run on the same data folder: its own document and auto-save,
// asking for the same number as the fixture's.
struct OtherRun {
    explicit OtherRun(const QString& folder)
        : autosave(s.commands, s.prompts, TAutoSave::Settings{folder, QStringLiteral("4711")}) {
        s.dataFolder = folder;
    }
    ProjectState s;
    TAutoSave autosave;
};

}  // namespace

TEST_F(AutoSave, WritesOncePerPauseOfThreeSeconds) {
    EXPECT_EQ(autosave.getAutoSaveFileName(), file("autosave_4711.tmp"));
    autosave.TimerAutoSaveTimer();
    EXPECT_EQ(saves(), 0);  // nothing changed

    s.drawLine({0, 0}, {10, 0});
    // (seconds after the edit, another edit first?, saves so far)
    struct Step {
        double at;
        bool edit;
        int saves;
    };
    const std::vector<Step> steps = {
        {1, false, 0}, {2, true, 0}, {4.9, false, 0}, {5, false, 1}, {6, false, 1}, {20, false, 1},
        {21, true, 1}, {23, false, 1}, {24, false, 2},
    };
    const QDateTime start = s.clock;
    for (const Step& step : steps) {
        s.clock = start.addMSecs(qint64(step.at * 1000));
        if (step.edit)
            s.drawLine({0, float(step.at)}, {10, float(step.at)});
        autosave.TimerAutoSaveTimer();
        EXPECT_EQ(saves(), step.saves) << "at " << step.at;
    }
    // The status names no temporary file.
    EXPECT_EQ(s.statuses.back(), QStringLiteral("Auto-saved"));
    EXPECT_TRUE(s.fileName.isEmpty());
    EXPECT_TRUE(s.captions.back().isEmpty());
    EXPECT_TRUE(s.doc.IsChanged());
    EXPECT_EQ(readWholeFile(file("autosave_4711.tmp")), projectFileBytes(s.doc, s.backdrops));
    EXPECT_TRUE(s.prompts.messages.empty());
}

TEST_F(AutoSave, WritesTheNamedProjectItselfOnlyWhenTheOptionSaysSo) {
    const QString project = file("bag.vekc");
    for (const bool option : {false, true}) {
        useAutoSaveOption = option;
        s.commands.setFileName(project);
        s.advance(1);
        s.drawLine({0, 0}, {float(option) + 1, 5});
        s.advance(3);
        autosave.TimerAutoSaveTimer();
        EXPECT_EQ(QFile::exists(project), option);
        EXPECT_EQ(s.statuses.back(), QStringLiteral("Auto-saved"));
        EXPECT_EQ(s.fileName, project);
        EXPECT_EQ(s.captions.back(), project);
        EXPECT_TRUE(s.doc.IsChanged());
    }
}

TEST_F(AutoSave, SavedStatusIsInTheChosenLanguage) {
    const TMultiLang store;
    const struct {
        const char* lang;
        const char* status;
    } cases[] = {{"ja", "自動保存しました"}, {"de", "Automatisch gespeichert"}, {"en", "Auto-saved"}};
    for (const auto& c : cases) {
        i18n::setCurrent(&store, QString::fromLatin1(c.lang));
        s.advance(1);
        s.drawLine({0, 0}, {10, 5});
        s.advance(3);
        autosave.TimerAutoSaveTimer();
        EXPECT_EQ(s.statuses.back(), QString::fromUtf8(c.status)) << c.lang;
    }
    i18n::setCurrent(nullptr, {});
}

TEST_F(AutoSave, FailedAutoSaveIsReportedOnceAndKeepsNameAndChange) {
    TAutoSave nowhere{s.commands, s.prompts,
                      TAutoSave::Settings{dir.filePath(QStringLiteral("gone")), QStringLiteral("1")}};
    s.commands.setFileName(QStringLiteral("named.vekc"));
    s.drawLine({0, 0}, {10, 0});
    for (int i = 0; i < 3; ++i) {
        s.advance(3);
        nowhere.TimerAutoSaveTimer();
    }
    EXPECT_EQ(s.prompts.messages.size(), 1u);
    EXPECT_EQ(s.fileName, QStringLiteral("named.vekc"));
    EXPECT_TRUE(s.doc.IsChanged());
    // The next change is tried again.
    s.drawLine({0, 1}, {10, 1});
    s.advance(3);
    nowhere.TimerAutoSaveTimer();
    EXPECT_EQ(s.prompts.messages.size(), 2u);
}

TEST_F(AutoSave, RecoveryRestoresTheFirstReadableFileAsAChangedUntitledDrawing) {
    put("autosave_12.tmp", projectBytes(2));
    put("autosave_34.tmp", projectBytes(3));
    s.commands.setFileName(QStringLiteral("whatever.vekc"));

    EXPECT_TRUE(autosave.recoverAutoSave());
    EXPECT_EQ(s.doc.count(), 2);
    EXPECT_TRUE(s.doc.IsChanged());
    EXPECT_TRUE(s.fileName.isEmpty());
    EXPECT_TRUE(s.captions.back().isEmpty());
    EXPECT_EQ(s.history.undoCount(), 1);
    EXPECT_FALSE(QFile::exists(file("autosave_12.tmp")));
    EXPECT_TRUE(QFile::exists(file("autosave_34.tmp")));  // for a later start
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.reading")}, QDir::Files), QStringList{});
    EXPECT_TRUE(s.prompts.messages.empty());
}

// The restored drawing is on disk as this run's auto-save file until a newer
// copy of it exists (the window's own auto-save, a save of the project) or
// it is replaced after the user's No to saving it. A No whose command is
// then cancelled leaves the drawing on screen, and its copy on disk.
TEST_F(AutoSave, TheRestoredFileStaysUntilANewerCopyExists) {
    s.window.onDeleteAutoSaveFile = [this] { autosave.deleteAutoSaveFile(); };
    const struct {
        const char* name;
        std::function<void()> settle;
        bool fileStays;  // holding the drawing as it is now
        bool writtenAgain = false;  // by the window's auto-save; else as it was left
    } cases[] = {
        {"auto-save",
         [this] {
             s.drawLine({0, 9}, {10, 9});
             s.advance(3);
             autosave.TimerAutoSaveTimer();
         },
         true, true},
        {"save",
         [this] {
             s.prompts.fileNames = {file("saved.vekc")};
             s.commands.actSaveProjectExecute();
         },
         false},
        {"no to saving, then a new drawing",
         [this] {
             s.prompts.answers = {Prompts::Answer::No};
             s.commands.actNewProjectExecute();
         },
         false},
        {"no to saving, then the open cancelled",
         [this] {
             s.prompts.answers = {Prompts::Answer::No};
             s.prompts.fileNames = {QString()};
             s.commands.actLoadProjectExecute();
         },
         true},
    };
    const QByteArray left = projectBytes(2);
    for (const auto& c : cases) {
        put("autosave_12.tmp", left);
        ASSERT_TRUE(autosave.recoverAutoSave()) << c.name;
        // Before anything else: the leftover as it was, under this run's name.
        EXPECT_EQ(readWholeFile(autosave.getAutoSaveFileName()), left) << c.name;
        s.advance(1);
        c.settle();
        EXPECT_EQ(QFile::exists(autosave.getAutoSaveFileName()), c.fileStays) << c.name;
        if (c.fileStays)
            EXPECT_EQ(readWholeFile(autosave.getAutoSaveFileName()),
                      c.writtenAgain ? projectFileBytes(s.doc, s.backdrops) : left)
                << c.name;
        autosave.deleteAutoSaveFile();
    }
    EXPECT_TRUE(s.prompts.messages.empty());
}

TEST_F(AutoSave, UnreadableFileIsReportedAndKeptWhereFileOpenFindsIt) {
    const QByteArray whole = projectBytes(4);
    const QByteArray cut = whole.left(whole.size() / 2);  // a crash during the write
    put("autosave_1.tmp", cut);
    s.drawLine({0, 0}, {1, 1});
    const QByteArray before = projectFileBytes(s.doc, s.backdrops);

    EXPECT_FALSE(autosave.recoverAutoSave());
    EXPECT_EQ(s.prompts.messageTexts(), QStringList{QStringLiteral("Auto-saved data cannot be read: \r") +
                                                    QDir::toNativeSeparators(file("unrestored_1.vekc"))});
    EXPECT_EQ(readWholeFile(file("unrestored_1.vekc")), cut);
    EXPECT_EQ(projectFileBytes(s.doc, s.backdrops), before);
    // Not under this run's name, which its auto-save would write over.
    EXPECT_FALSE(QFile::exists(autosave.getAutoSaveFileName()));

    // Next to a readable one: the readable one is restored, the cut one kept
    // under a name of its own; the one kept before is not read again.
    put("autosave_1.tmp", cut);
    put("autosave_2.tmp", whole);
    s.prompts.messages.clear();
    EXPECT_TRUE(autosave.recoverAutoSave());
    EXPECT_EQ(s.doc.count(), 4);
    EXPECT_EQ(readWholeFile(file("unrestored_1a.vekc")), cut);
    EXPECT_EQ(readWholeFile(file("unrestored_1.vekc")), cut);
    EXPECT_EQ(s.prompts.messages.size(), 1u);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("autosave_1.tmp"), QStringLiteral("autosave_2.tmp"),
                                          QStringLiteral("*.reading")},
                                         QDir::Files),
              QStringList{});
}

// Earlier versions kept a file so when reading it failed or ended the
// program, and no start offered it again: it is the user's drawing, kept
// where File > Open finds it, and told once.
TEST_F(AutoSave, AFileAnEarlierVersionKeptIsToldOnceWhereItLies) {
    const QByteArray left = projectBytes(3);
    put("delete_anytime_12.tmp", left);
    EXPECT_FALSE(autosave.recoverAutoSave());
    ASSERT_EQ(s.prompts.messages.size(), 1u);
    const QString told = s.prompts.messages.front().text;
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(dir.path()))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\"unrestored_12.vekc\""))) << told.toStdString();
    EXPECT_EQ(readWholeFile(file("unrestored_12.vekc")), left);
    EXPECT_EQ(s.doc.count(), 0);

    OtherRun next(dir.path());
    EXPECT_FALSE(next.autosave.recoverAutoSave());
    EXPECT_TRUE(next.s.prompts.messages.empty());
    EXPECT_TRUE(next.s.commands.loadProjectFile(file("unrestored_12.vekc")));
    EXPECT_EQ(next.s.doc.count(), 3);
}

TEST_F(AutoSave, OnlyTheFileIsTakenOverNeverAFolder) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("autosave_data/autosave.tmp")));
    const QString folder = dir.filePath(QStringLiteral("autosave_data"));
    writeFileAtomically(folder + QStringLiteral("/autosave_7.tmp"), projectBytes(1));
    writeFileAtomically(folder + QStringLiteral("/autosave_8.tmp"), "cut");
    TAutoSave inFolder{s.commands, s.prompts, TAutoSave::Settings{folder, QStringLiteral("9")}};
    EXPECT_TRUE(inFolder.recoverAutoSave());  // the folder named like a file is not listed
    EXPECT_EQ(s.doc.count(), 1);
    EXPECT_TRUE(QDir(folder).exists(QStringLiteral("autosave.tmp")));
    EXPECT_EQ(inFolder.getAutoSaveFileName(), folder + QStringLiteral("/autosave_9.tmp"));
    EXPECT_TRUE(QFile::exists(inFolder.getAutoSaveFileName()));
    EXPECT_TRUE(s.prompts.messages.empty());
    // The cut one, read at the next start, is kept beside it, the folders
    // named as they were.
    OtherRun next(folder);
    EXPECT_FALSE(next.autosave.recoverAutoSave());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/unrestored_8.vekc")));
}

TEST_F(AutoSave, TimerRunsEverySecondAndSavesDeleteThisRunsFile) {
    EXPECT_EQ(autosave.timer().interval(), 1000);
    autosave.start();
    EXPECT_TRUE(autosave.timer().isActive());
    s.drawLine({0, 0}, {10, 0});
    s.advance(3);
    autosave.TimerAutoSaveTimer();
    ASSERT_TRUE(QFile::exists(autosave.getAutoSaveFileName()));
    EXPECT_EQ(s.timerRestarts, 1);
    EXPECT_TRUE(autosave.timer().isActive());

    s.window.onDeleteAutoSaveFile = [this] { autosave.deleteAutoSaveFile(); };
    s.prompts.fileNames = {file("saved.vekc")};
    s.commands.actSaveProjectExecute();
    EXPECT_FALSE(QFile::exists(autosave.getAutoSaveFileName()));
    autosave.deleteAutoSaveFile();  // nothing left to delete
}

// The file of a window that still runs is its drawing: a start meanwhile
// takes another number and restores nothing of it; once that window has gone
// without closing, the next start restores it.
TEST_F(AutoSave, AFileIsRestoredOnlyOnceItsWindowHasGone) {
    auto first = std::make_unique<OtherRun>(dir.path());
    first->s.drawLine({0, 0}, {10, 0});
    first->s.advance(3);
    first->autosave.TimerAutoSaveTimer();
    const QString firstFile = first->autosave.getAutoSaveFileName();
    ASSERT_TRUE(QFile::exists(firstFile));
    EXPECT_NE(autosave.getAutoSaveFileName(), firstFile) << "two runs share a file";

    EXPECT_FALSE(autosave.recoverAutoSave());
    EXPECT_EQ(s.doc.count(), 0);
    EXPECT_TRUE(QFile::exists(firstFile)) << "a running window's file was taken";
    EXPECT_TRUE(s.prompts.messages.empty());

    // A third start: still not, and not under the first one's number.
    {
        OtherRun third(dir.path());
        EXPECT_NE(third.autosave.getAutoSaveFileName(), firstFile);
        EXPECT_NE(third.autosave.getAutoSaveFileName(), autosave.getAutoSaveFileName());
        EXPECT_FALSE(third.autosave.recoverAutoSave());
    }

    first.reset();  // gone without deleting its file
    EXPECT_TRUE(autosave.recoverAutoSave());
    EXPECT_EQ(s.doc.count(), 1);
    EXPECT_FALSE(QFile::exists(firstFile));
    EXPECT_FALSE(QFile::exists(lockPathOf(firstFile)));
}

// A window that crashes keeps its file while it runs and leaves it for the
// next start when it dies; a record nobody holds any more (a crash long ago)
// keeps nothing back, nor does it stop a run from taking that number.
TEST_F(AutoSave, ACrashedWindowsFileIsRestoredAndAStaleRecordKeepsNothingBack) {
    put("autosave_55.tmp", projectBytes(2));
    OwnerRecordChild crashing(lockPathOf(file("autosave_55.tmp")));
    ASSERT_TRUE(crashing.holds()) << "no child holds the record";
    EXPECT_FALSE(autosave.recoverAutoSave()) << "the file of a window still running was restored";
    EXPECT_TRUE(QFile::exists(file("autosave_55.tmp")));
    crashing.crash();
    EXPECT_TRUE(autosave.recoverAutoSave());
    EXPECT_EQ(s.doc.count(), 2);
    EXPECT_FALSE(QFile::exists(file("autosave_55.tmp")));

    // Records left by runs long gone: one beside its file, one alone.
    put("autosave_66.tmp", projectBytes(3));
    put("autosave_66.tmp.lock", "12345\n");
    put("autosave_77.tmp.lock", "");
    // A reading mark of a run killed before it took its file over.
    put("autosave_88.tmp.reading", "");
    OtherRun next(dir.path());
    EXPECT_TRUE(next.autosave.recoverAutoSave());
    EXPECT_EQ(next.s.doc.count(), 3);
    EXPECT_FALSE(QFile::exists(file("autosave_66.tmp.lock")));
    EXPECT_FALSE(QFile::exists(file("autosave_77.tmp.lock")));
    EXPECT_FALSE(QFile::exists(file("autosave_88.tmp.reading")));
    EXPECT_TRUE(next.s.prompts.messages.empty());

    // A stale record or mark of the number asked for stops no one taking it,
    // and the mark cannot keep that run's own file from the next start.
    put("autosave_900.tmp.lock", "");
    put("autosave_900.tmp.reading", "");
    const TAutoSave taking{next.s.commands, next.s.prompts, TAutoSave::Settings{dir.path(), QStringLiteral("900")}};
    EXPECT_EQ(taking.tag(), QStringLiteral("900"));
    EXPECT_FALSE(QFile::exists(file("autosave_900.tmp.reading")));
}

namespace {

// Where a start that restores ends, as a crash or a kill ends it.
enum class EndOfStart { DuringTheRead, RightAfterTheRestore };

// Runs a start's recovery on folder in a forked child (tag "300") and kills
// it with SIGKILL at that step. False when the child did not get there
// within 60 s (wall time).
bool startKilled(const QString& folder, EndOfStart end) {
    int reached[2];
    if (pipe(reached) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        ::close(reached[0]);
        const auto stopHere = [&reached] {
            const char c = 's';
            if (::write(reached[1], &c, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        };
        ProjectState s;
        s.dataFolder = folder;
        TAutoSave::Settings settings{folder, QStringLiteral("300")};
        if (end == EndOfStart::DuringTheRead)
            settings.onReading = [&](const QString&) { stopHere(); };
        TAutoSave autosave(s.commands, s.prompts, settings);
        if (!autosave.recoverAutoSave())
            _exit(1);
        stopHere();
    }
    ::close(reached[1]);
    pollfd told{reached[0], POLLIN, 0};
    char c = 0;
    const bool there = child > 0 && poll(&told, 1, 60000) == 1 && ::read(reached[0], &c, 1) == 1;
    ::close(reached[0]);
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return there;
}

}  // namespace

// A start that ends right after it restored leaves the drawing for the next
// start; one that ends while it reads leaves it for the user, told once
// where it lies, and the next start opens as usual instead of reading it
// again.
TEST_F(AutoSave, AStartEndedWhileOrAfterItRestoresLeavesTheDrawing) {
    const QByteArray left = projectBytes(2);
    for (const EndOfStart end : {EndOfStart::RightAfterTheRestore, EndOfStart::DuringTheRead}) {
        const bool duringRead = end == EndOfStart::DuringTheRead;
        SCOPED_TRACE(duringRead ? "during the read" : "right after the restore");
        QTemporaryDir folder;
        const QDir data(folder.path());
        writeFileAtomically(data.filePath(QStringLiteral("autosave_1111.tmp")), left);
        ASSERT_TRUE(startKilled(folder.path(), end));

        OtherRun next(folder.path());
        EXPECT_EQ(next.autosave.recoverAutoSave(), !duringRead);
        if (!duringRead) {
            EXPECT_EQ(next.s.doc.count(), 2);
            EXPECT_TRUE(next.s.prompts.messages.empty());
            continue;
        }
        EXPECT_EQ(next.s.doc.count(), 0);
        ASSERT_EQ(next.s.prompts.messages.size(), 1u);
        const QString told = next.s.prompts.messages.front().text;
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(folder.path()))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("\"unrestored_300.vekc\""))) << told.toStdString();
        EXPECT_EQ(readWholeFile(data.filePath(QStringLiteral("unrestored_300.vekc"))), left);
        EXPECT_EQ(data.entryList({QStringLiteral("autosave_300.*")}, QDir::Files), QStringList{});

        OtherRun later(folder.path());
        EXPECT_FALSE(later.autosave.recoverAutoSave());
        EXPECT_TRUE(later.s.prompts.messages.empty());
        EXPECT_TRUE(later.s.commands.loadProjectFile(data.filePath(QStringLiteral("unrestored_300.vekc"))));
        EXPECT_EQ(later.s.doc.count(), 2);
    }
}

// A data folder that cannot be written (a read-only mount) keeps a left-over
// file where it lies; the message names it there and says why. One whose
// reading ended a start is not read again, but offered as a copy to open.
TEST_F(AutoSave, ALeftOverInAReadOnlyFolderIsNamedWhereItLiesWithTheReason) {
    const QString folder = dir.filePath(QStringLiteral("mounted"));
    const struct {
        const char* name;
        bool record;
        bool readingMark;  // a start died reading it
    } cases[] = {
        {"its record beside it", true, false},
        {"no record", false, false},
        {"its reading mark beside it", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSmallDisk disk(folder, 1 << 20);
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a file system here: " << disk.why();
        const QString left = QDir(folder).filePath(QStringLiteral("autosave_55.tmp"));
        const QByteArray bytes = projectBytes(2);
        writeFileAtomically(left, bytes);
        if (c.record)
            writeFileAtomically(lockPathOf(left), "");
        if (c.readingMark)
            writeFileAtomically(TAutoSave::readingMarkOf(left), "");
        ASSERT_TRUE(disk.makeReadOnly());

        for (const Prompts::Answer answer : {Prompts::Answer::No, Prompts::Answer::Yes}) {
            ProjectState next;
            TAutoSave autosave{next.commands, next.prompts, TAutoSave::Settings{folder, QStringLiteral("1")}};
            if (c.readingMark)
                next.prompts.answers = {answer};
            const bool copied = c.readingMark && answer == Prompts::Answer::Yes;
            EXPECT_EQ(autosave.recoverAutoSave(), copied);
            QStringList told = next.prompts.messageTexts();
            for (const RecordingPrompts::Question& q : next.prompts.questions)
                told << q.text;
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told.front().contains(QDir::toNativeSeparators(c.readingMark ? folder : left)))
                << told.front().toStdString();
            EXPECT_TRUE(told.front().contains(c.readingMark ? QStringLiteral("\"autosave_55.tmp\"") : QString()))
                << told.front().toStdString();
            EXPECT_TRUE(told.front().contains(QStringLiteral("Read-only file system"))) << told.front().toStdString();
            EXPECT_EQ(readWholeFile(left), bytes);
            EXPECT_EQ(next.doc.count(), copied ? 2 : 0);
            if (!c.readingMark)
                break;
        }
    }
}

// A file kept aside is told at every start until the user has closed that
// message with its button: a quit request that closes it, or an end of the
// start while it is up, leaves the telling to the next start.
TEST_F(AutoSave, AFileKeptAsideIsToldUntilItsMessageIsClosedByItsButton) {
    const QByteArray whole = projectBytes(2);
    const struct {
        const char* name;
        const char* left;
        QByteArray bytes;
        const char* keptAs;
    } cases[] = {
        {"an earlier version's file", "delete_anytime_12.tmp", whole, "unrestored_12.vekc"},
        {"a file that does not read", "autosave_13.tmp", whole.left(whole.size() / 2), "unrestored_13.vekc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.left, c.bytes);
        {
            OtherRun first(dir.path());
            first.s.prompts.acknowledgements = {false};  // closed by a quit request
            EXPECT_FALSE(first.autosave.recoverAutoSave());
            ASSERT_EQ(first.s.prompts.messages.size(), 1u);
            EXPECT_TRUE(first.s.prompts.messages.front().text.contains(QLatin1String(c.keptAs)))
                << first.s.prompts.messages.front().text.toStdString();
        }
        // Told again, and this time closed by its button.
        {
            OtherRun next(dir.path());
            EXPECT_FALSE(next.autosave.recoverAutoSave());
            ASSERT_EQ(next.s.prompts.messages.size(), 1u);
            const QString told = next.s.prompts.messages.front().text;
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(dir.path()))) << told.toStdString();
            EXPECT_TRUE(told.contains(QLatin1Char('"') + QLatin1String(c.keptAs) + QLatin1Char('"')))
                << told.toStdString();
        }
        OtherRun later(dir.path());
        EXPECT_FALSE(later.autosave.recoverAutoSave());
        EXPECT_EQ(later.s.prompts.messageTexts(), QStringList{});
        EXPECT_EQ(readWholeFile(file(c.keptAs)), c.bytes);
    }
}
