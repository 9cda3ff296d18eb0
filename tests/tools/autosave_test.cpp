#include "tools/autosave.h"
#include "core/atomic_file.h"
#include "core/file_lock.h"
#include "i18n/messages.h"
#include "i18n/multi_lang.h"
#include "io/project_file.h"

#include "project_state.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include <csignal>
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
    put("delete_anytime_12.tmp", "an older one the user kept");
    s.commands.setFileName(QStringLiteral("whatever.vekc"));

    EXPECT_TRUE(autosave.recoverAutoSave());
    EXPECT_EQ(s.doc.count(), 2);
    EXPECT_TRUE(s.doc.IsChanged());
    EXPECT_TRUE(s.fileName.isEmpty());
    EXPECT_TRUE(s.captions.back().isEmpty());
    EXPECT_EQ(s.history.undoCount(), 1);
    EXPECT_FALSE(QFile::exists(file("autosave_12.tmp")));
    EXPECT_FALSE(QFile::exists(file("delete_anytime_12a.tmp")));
    EXPECT_TRUE(QFile::exists(file("delete_anytime_12.tmp")));
    EXPECT_TRUE(QFile::exists(file("autosave_34.tmp")));  // for a later start
    EXPECT_TRUE(s.prompts.messages.empty());

    // The restored drawing is written to this run's file after a pause.
    s.advance(3);
    autosave.TimerAutoSaveTimer();
    EXPECT_TRUE(QFile::exists(file("autosave_4711.tmp")));
}

TEST_F(AutoSave, UnreadableFileIsReportedAndKeptUnderItsNewName) {
    const QByteArray whole = projectBytes(4);
    const QByteArray cut = whole.left(whole.size() / 2);  // a crash during the write
    put("autosave_1.tmp", cut);
    s.drawLine({0, 0}, {1, 1});
    const QByteArray before = projectFileBytes(s.doc, s.backdrops);

    EXPECT_FALSE(autosave.recoverAutoSave());
    EXPECT_EQ(s.prompts.messageTexts(),
              QStringList{QStringLiteral("Auto-saved data cannot be read: \r") + QDir::toNativeSeparators(file("delete_anytime_1.tmp"))});
    EXPECT_EQ(readWholeFile(file("delete_anytime_1.tmp")), cut);
    EXPECT_EQ(projectFileBytes(s.doc, s.backdrops), before);

    // Next to a readable one: the readable one is restored, the cut one stays.
    put("autosave_1.tmp", cut);
    put("autosave_2.tmp", whole);
    EXPECT_TRUE(autosave.recoverAutoSave());
    EXPECT_EQ(s.doc.count(), 4);
    EXPECT_EQ(readWholeFile(file("delete_anytime_1a.tmp")), cut);
    EXPECT_FALSE(QFile::exists(file("delete_anytime_2.tmp")));
}

TEST_F(AutoSave, OnlyTheFileNameIsRenamedNeverAFolder) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("autosave_data/autosave.tmp")));
    const QString folder = dir.filePath(QStringLiteral("autosave_data"));
    EXPECT_EQ(TAutoSave::recoveryFileName(folder + QStringLiteral("/autosave_7.tmp")),
              folder + QStringLiteral("/delete_anytime_7.tmp"));

    writeFileAtomically(folder + QStringLiteral("/autosave_7.tmp"), projectBytes(1));
    TAutoSave inFolder{s.commands, s.prompts, TAutoSave::Settings{folder, QStringLiteral("9")}};
    EXPECT_TRUE(inFolder.recoverAutoSave());  // the folder named like a file is not listed
    EXPECT_EQ(s.doc.count(), 1);
    EXPECT_TRUE(QDir(folder).exists(QStringLiteral("autosave.tmp")));
    EXPECT_TRUE(s.prompts.messages.empty());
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

namespace {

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

// Holds the owner record at path in a forked child until the child is
// killed, as a window that crashes holds its own; -1 when it could not start.
pid_t holdInAChild(const QString& path) {
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        ::close(ready[0]);
        TOwnerRecord owner(path);
        const char state = owner.held() ? 'h' : 'n';
        if (::write(ready[1], &state, 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    ::close(ready[1]);
    char state = 0;
    const bool told = child > 0 && ::read(ready[0], &state, 1) == 1;
    ::close(ready[0]);
    if (!told || state != 'h') {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        return -1;
    }
    return child;
}

}  // namespace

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
    const pid_t crashing = holdInAChild(lockPathOf(file("autosave_55.tmp")));
    ASSERT_GT(crashing, 0) << "no child holds the record";
    EXPECT_FALSE(autosave.recoverAutoSave()) << "the file of a window still running was restored";
    EXPECT_TRUE(QFile::exists(file("autosave_55.tmp")));
    kill(crashing, SIGKILL);
    waitpid(crashing, nullptr, 0);
    EXPECT_TRUE(autosave.recoverAutoSave());
    EXPECT_EQ(s.doc.count(), 2);
    EXPECT_FALSE(QFile::exists(file("autosave_55.tmp")));

    // Records left by runs long gone: one beside its file, one alone.
    put("autosave_66.tmp", projectBytes(3));
    put("autosave_66.tmp.lock", "12345\n");
    put("autosave_77.tmp.lock", "");
    OtherRun next(dir.path());
    EXPECT_TRUE(next.autosave.recoverAutoSave());
    EXPECT_EQ(next.s.doc.count(), 3);
    EXPECT_FALSE(QFile::exists(file("autosave_66.tmp.lock")));
    EXPECT_FALSE(QFile::exists(file("autosave_77.tmp.lock")));

    // A stale record of the number asked for stops no one taking it.
    put("autosave_900.tmp.lock", "");
    const TAutoSave taking{next.s.commands, next.s.prompts, TAutoSave::Settings{dir.path(), QStringLiteral("900")}};
    EXPECT_EQ(taking.tag(), QStringLiteral("900"));
}
