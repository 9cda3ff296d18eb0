#include "main_window_fixture.h"

#include "widgets/number_box.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "model/vek_path.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QLayout>
#include <QTimer>

// Start-up and shut-down of the main window in a temporary data folder.

TEST_F(MainWindowTest, FirstRunWritesTheDefaultOptionsFileAndTheNextRunKeepsIt) {
    start();
    EXPECT_TRUE(QDir(dataDir.filePath(QStringLiteral("repository"))).exists());
    EXPECT_TRUE(QDir(dataDir.filePath(QStringLiteral("catalogs"))).exists());
    EXPECT_FALSE(QFile::exists(optionsPath()));  // written at shut-down only
    shutDown();

    QFile fixture(QStringLiteral(TESVANO_TEST_DATA "/default_vek_options.ini"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(fixture.readAll());
    EXPECT_EQ(optionsText().toStdString(), expected.toStdString());

    // The second run reads every value back and writes the same file; the
    // stored version says no update happened.
    TfrmTesvano& second = start();
    EXPECT_FALSE(log.contains(QStringLiteral("extractDemoProjects")));
    EXPECT_EQ(second.state().services.FOptions.FLastVersion, QStringLiteral("3.1.3"));
    shutDown();
    EXPECT_EQ(optionsText().toStdString(), expected.toStdString());
}

TEST_F(MainWindowTest, PlainStartGivesAnUnchangedEmptyDocumentWithOneSnapshot) {
    TfrmTesvano& w = start();
    // No auto-save in a new data folder: the empty document with its one
    // layer is the first history step and counts as unchanged.
    EXPECT_EQ(w.editorCore().document().count(), 0);
    EXPECT_EQ(w.editorCore().document().Layers().size(), 1u);
    EXPECT_EQ(w.editorCore().history().undoCount(), 1);
    EXPECT_FALSE(w.editorCore().document().IsChanged());
    EXPECT_EQ(log, QStringList({QStringLiteral("extractDemoProjects"), QStringLiteral("showReadMe en"),
                                QStringLiteral("openDemoProject")}));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tesvano CAD ver3.1.3"));
    EXPECT_TRUE(w.editorCore().documentState().FFilename.isEmpty());
    EXPECT_EQ(w.editorCore().documentState().FIds.lastID(), 0);
    EXPECT_EQ(w.canvasController().canvas().view().FScale, TPointF(10, 10));
    EXPECT_EQ(w.editorCore().style().FCurrentColor, 0xFF00FFFFu);  // palette entry 0 on the dark canvas
    EXPECT_FLOAT_EQ(w.editorCore().style().FCurrentThickness, 1.5f);
    EXPECT_EQ(w.state().services.FLangID, QStringLiteral("en"));
    bool isNumber = false;
    const int tag = w.state().services.FRandomStr.toInt(&isNumber);
    EXPECT_TRUE(isNumber) << w.state().services.FRandomStr.toStdString();
    EXPECT_GE(tag, 0);
    EXPECT_LT(tag, 10000);
    EXPECT_TRUE(w.findChild<QTimer*>(QStringLiteral("TimerAutoSave"))->isActive());
    EXPECT_TRUE(w.findChild<UpdateChecker*>()->timerCheckUpdate().isActive());
}

struct CommandLineCase {
    const char* name;
    QStringList arguments;
    QStringList documentSteps;  // what start-up asks of the project files, in order
    int historySteps;           // the empty document's first step, or none
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class MainWindowCommandLine : public MainWindowTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(MainWindowCommandLine, OpensTheNamedProjectOrNothing) {
    const CommandLineCase& c = GetParam();
    writeOptionsText(QStringLiteral("[Version]\nAppVersion=3.1.3\n"));  // no update steps
    TfrmTesvano& w = start(c.arguments);
    EXPECT_EQ(log, c.documentSteps);
    EXPECT_EQ(w.editorCore().history().undoCount(), c.historySteps);
    EXPECT_FALSE(w.editorCore().document().IsChanged());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, MainWindowCommandLine,
    ::testing::Values(
        CommandLineCase{"none", {}, {QStringLiteral("openDemoProject")}, 1},
        // The demo project must not replace the project the user asked for;
        // the loader (here a fake that reads nothing) takes the first step.
        CommandLineCase{"project", {QStringLiteral("/work/bag.vekc")}, {QStringLiteral("load /work/bag.vekc")}, 0},
        CommandLineCase{"projectAndMore", {QStringLiteral("/work/bag.vekc"), QStringLiteral("other")},
                        {QStringLiteral("load /work/bag.vekc")}, 0},
        // A window started by the program opens, restores and snapshots nothing.
        CommandLineCase{"instanceId", {QStringLiteral("--Instance-ID"), QStringLiteral("120102345")}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, AProjectThatFailsToLoadLeavesAnEmptyUntitledDocumentAndAMessage) {
    TestServices services = recordingServices();
    services.steps.loadProjectFile = [this](const QString& path) -> bool {
        log << QStringLiteral("load ") + path;
        throw FormatError(QStringLiteral("Missing key \"nam\"."));
    };
    TfrmTesvano& w = start(services, {QStringLiteral("/work/broken.vekc")});
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("Missing key \"nam\".")});
    EXPECT_EQ(w.editorCore().document().count(), 0);
    EXPECT_EQ(w.editorCore().history().undoCount(), 1);
    EXPECT_FALSE(w.editorCore().document().IsChanged());
    EXPECT_TRUE(w.editorCore().documentState().FFilename.isEmpty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tesvano CAD ver3.1.3"));
    EXPECT_TRUE(w.findChild<UpdateChecker*>()->timerCheckUpdate().isActive());
}

namespace {

// A window started after the first start's update, whose drawing of one
// line to (30, 2) is saved as "bag.vekc" in the data folder; its path.
class AutoSaveStart : public MainWindowTest {
protected:
    QString startWithASavedLine() {
        writeOptionsText(QStringLiteral("[Version]\nAppVersion=3.1.3\n"));
        TfrmTesvano& first = start();
        TVek_Path shape(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, -1);
        shape.drawLinePath({1, 2}, {30, 2});
        addShape(first, shape);
        const QString saved = dataDir.filePath(QStringLiteral("bag.vekc"));
        prompts.fileNames = {saved};
        first.findChild<QAction*>(QStringLiteral("actSaveProjectAs"))->trigger();
        EXPECT_TRUE(QFile::exists(saved));
        return saved;
    }
    // The line is the window's drawing, restored: changed and untitled.
    static void expectTheLineRestored(TfrmTesvano& w) {
        ASSERT_EQ(w.editorCore().document().count(), 1);
        EXPECT_EQ(w.editorCore().document().at(0).EndPt(), TPointF(30, 2));
        EXPECT_TRUE(w.editorCore().document().IsChanged());
        EXPECT_TRUE(w.editorCore().documentState().FFilename.isEmpty());
    }
};

}  // namespace

TEST_F(AutoSaveStart, ADrawingLeftInAnAutoSaveIsRestoredChangedAndUntitledInsteadOfTheDemo) {
    const QString saved = startWithASavedLine();
    TfrmTesvano& first = *window;
    const QString autoSave = QDir(first.state().services.FAppDataPath).filePath(QStringLiteral("autosave77.tmp"));
    shutDown();
    ASSERT_TRUE(QFile::copy(saved, autoSave));

    expectTheLineRestored(start());
    EXPECT_FALSE(log.contains(QStringLiteral("openDemoProject")));
    EXPECT_FALSE(QFile::exists(autoSave));
}

// A second start on the same data folder while the first window runs (from
// outside, not through the first window) leaves the first one's auto-save
// file alone and opens a drawing of its own under another file's name; the
// start after the first window has gone without closing restores it.
TEST_F(AutoSaveStart, AStartLeavesTheAutoSaveOfAWindowStillRunning) {
    const QString saved = startWithASavedLine();
    TfrmTesvano& first = *window;
    // The first window's auto-save, as its timer writes it.
    const QString firstFile = QDir(first.state().services.FAppDataPath)
                                  .filePath(QStringLiteral("autosave_%1.tmp").arg(first.state().services.FRandomStr));
    ASSERT_TRUE(QFile::copy(saved, firstFile));

    {
        RecordingPrompts secondPrompts;
        TfrmTesvano second(secondPrompts, recordingServices().own());
        EXPECT_EQ(second.editorCore().document().count(), 0) << "the running window's drawing was taken";
        EXPECT_FALSE(second.editorCore().document().IsChanged());
        EXPECT_TRUE(QFile::exists(firstFile));
        EXPECT_NE(second.state().services.FRandomStr, first.state().services.FRandomStr);
        // Closed without saving its own drawing: the first one's file stays.
        TVek_Path other(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, -1);
        other.drawLinePath({0, 0}, {5, 5});
        addShape(second, other);
        secondPrompts.answers.push_back(Prompts::Answer::No);
        EXPECT_TRUE(second.close());
        EXPECT_TRUE(QFile::exists(firstFile));
    }

    window.reset();  // gone without closing, as in a crash
    ASSERT_TRUE(QFile::exists(firstFile));
    expectTheLineRestored(start());
    EXPECT_FALSE(QFile::exists(firstFile));
}

// A file whose window cannot be told gone (its record cannot be read) is
// left where it lies, and each start says so; a copy opened from that
// message becomes the drawing, untitled, instead of the demo project.
TEST_F(AutoSaveStart, AFileWhoseWindowCannotBeToldGoneIsToldAndOpensAsACopy) {
    const QString saved = startWithASavedLine();
    shutDown();
    const QString left = dataDir.filePath(QStringLiteral("autosave_88.tmp"));
    ASSERT_TRUE(QFile::copy(saved, left));
    ASSERT_TRUE(QFile::link(dataDir.filePath(QStringLiteral("nowhere")), lockPathOf(left)));
    const QByteArray bytes = readWholeFile(left);
    for (const Prompts::Answer answer : {Prompts::Answer::No, Prompts::Answer::Yes}) {
        const bool copied = answer == Prompts::Answer::Yes;
        SCOPED_TRACE(copied ? "a copy opened" : "left as it is");
        prompts.questions.clear();
        prompts.answers = {answer};
        TfrmTesvano& w = start();
        ASSERT_EQ(prompts.questions.size(), 1u);
        const QString told = prompts.questions.front().text;
        EXPECT_TRUE(told.contains(QStringLiteral("\"autosave_88.tmp\""))) << told.toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("openDemoProject")), !copied);
        if (copied)
            expectTheLineRestored(w);
        EXPECT_EQ(readWholeFile(left), bytes);
        window.reset();  // ended without closing
    }
}

namespace {

// The moments at which a start that restores a drawing may end.
enum class Moment { DuringTheRead, RightAfterTheRestore, BeforeTheFirstAutoSave, WhileTheReleaseNotesShow };

struct EndCase {
    const char* name;
    Moment moment;
    bool keptAside;  // else the next start restores the drawing
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// The files of a folder and its sub-folders copied into another: what a run
// killed at this moment leaves on disk. The copied owner records are held by
// no one, as a killed run's.
void copyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString copy = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(copy).path());
        EXPECT_TRUE(QFile::copy(path, copy)) << path.toStdString();
    }
}

class StartEnded : public AutoSaveStart, public ::testing::WithParamInterface<EndCase> {};

}  // namespace

// A start that restores a drawing and ends at any moment (a crash, a kill)
// leaves it for the next start; if it ended while it read the file, the
// next start opens as usual, keeps the file where File > Open finds it and
// says where it lies.
TEST_P(StartEnded, TheNextStartRestoresTheDrawingOrKeepsItForTheUser) {
    const EndCase& c = GetParam();
    const QString saved = startWithASavedLine();
    shutDown();
    ASSERT_TRUE(QFile::copy(saved, dataDir.filePath(QStringLiteral("autosave_1111.tmp"))));
    if (c.moment == Moment::WhileTheReleaseNotesShow)
        writeOptionsText(QStringLiteral("[Version]\nAppVersion=3.1.2\n"));  // the first start after an update

    QTemporaryDir ended;
    bool copied = false;
    const auto end = [&] {
        copyFolder(dataDir.path(), ended.path());
        copied = true;
    };
    TestServices services = recordingServices();
    if (c.moment == Moment::DuringTheRead)
        services.steps.readingAutoSave = [&](const QString&) { end(); };
    if (c.moment == Moment::WhileTheReleaseNotesShow)
        services.steps.showReadMe = [&](const QString&) { end(); };
    TfrmTesvano& first = start(services);
    // The auto-save waits until the test has taken what the disk holds.
    first.findChild<QTimer*>(QStringLiteral("TimerAutoSave"))->stop();
    if (c.moment == Moment::RightAfterTheRestore)
        end();
    if (c.moment == Moment::BeforeTheFirstAutoSave) {
        first.show();
        for (int i = 0; i < 20 && !first.state().services.FDoneOnce; ++i)
            QApplication::processEvents();
        ASSERT_TRUE(first.state().services.FDoneOnce);
        end();
    }
    ASSERT_TRUE(copied);
    expectTheLineRestored(first);
    window.reset();  // ended without closing

    qputenv(kDataFolderVariable, ended.path().toUtf8());
    prompts.messages.clear();
    TfrmTesvano& next = start();
    if (!c.keptAside) {
        expectTheLineRestored(next);
        EXPECT_FALSE(log.contains(QStringLiteral("openDemoProject")));
        EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
        window.reset();
        return;
    }
    EXPECT_EQ(next.editorCore().document().count(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("openDemoProject")));
    const QStringList kept =
        QDir(ended.path()).entryList({QStringLiteral("unrestored*.vekc")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
    ASSERT_EQ(prompts.messages.size(), 1u);
    const QString told = prompts.messages.front().text;
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(ended.path()))) << told.toStdString();
    EXPECT_TRUE(told.contains(kept.front())) << told.toStdString();
    // File > Open reads it as the drawing.
    prompts.fileNames = {QDir(ended.path()).filePath(kept.front())};
    next.findChild<QAction*>(QStringLiteral("actLoadProject"))->trigger();
    ASSERT_EQ(next.editorCore().document().count(), 1);
    EXPECT_EQ(next.editorCore().document().at(0).EndPt(), TPointF(30, 2));
    window.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Moments, StartEnded,
    ::testing::Values(EndCase{"duringTheRead", Moment::DuringTheRead, true},
                      EndCase{"rightAfterTheRestore", Moment::RightAfterTheRestore, false},
                      EndCase{"beforeTheFirstAutoSave", Moment::BeforeTheFirstAutoSave, false},
                      EndCase{"whileTheReleaseNotesShow", Moment::WhileTheReleaseNotesShow, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, UnparsableOptionValuesKeepTheirDefaultsAndStartUpGoesOn) {
    writeOptionsText(QStringLiteral("[Version]\nAppVersion=3.1.3\n"
                                    "[Print]\nCalibrationX=ninety\nCalibrationY=99,5\n"
                                    "[Dimension]\nLineType=77\nGap=wide\nFontSize=3\n"
                                    "[Notch]\nNotchDepth=1,5\n"));
    TfrmTesvano& w = start();
    EXPECT_FLOAT_EQ(w.state().services.FOptions.FPrintCalibration.x, 100.0f);
    EXPECT_FLOAT_EQ(w.state().services.FOptions.FPrintCalibration.y, 99.5f);
    EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("cmbDim_Pallet"))->currentIndex(), 7);
    EXPECT_DOUBLE_EQ(w.findChild<TNumberBox*>(QStringLiteral("nbDim_Gap1"))->value(), 0.5);
    EXPECT_DOUBLE_EQ(w.findChild<TNumberBox*>(QStringLiteral("nbDMS_FontSize"))->value(), 3.0);
    EXPECT_DOUBLE_EQ(w.findChild<TNumberBox*>(QStringLiteral("nbNotchDepth1"))->value(), 1.5);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MainWindowTest, FitAllWaitsUntilTheCanvasHasASize) {
    TfrmTesvano& w = start();
    // A project opened during start-up asks for a fit before anything is
    // laid out: a fit then would compute a zero scale.
    w.actResetViewExecute();
    EXPECT_FALSE(log.contains(QStringLiteral("fitView")));
    EXPECT_TRUE(w.state().view.FFitViewPending);
    EXPECT_EQ(w.canvasController().canvas().view().FScale, TPointF(10, 10));

    w.show();
    for (int i = 0; i < 5 && !log.contains(QStringLiteral("fitView")); ++i)
        QApplication::processEvents();
    EXPECT_EQ(log.count(QStringLiteral("fitView")), 1);
    EXPECT_FALSE(w.state().view.FFitViewPending);
    EXPECT_GT(w.findChild<QWidget*>(QStringLiteral("pbox"))->width(), 0);
}

TEST_F(MainWindowTest, FirstIdleRunsOnceAndSetsTheDimensionPrecisionForTheUnit) {
    TfrmTesvano& w = start();
    auto* precision = w.findChild<TNumberBox*>(QStringLiteral("nbDMS_Precision"));
    EXPECT_DOUBLE_EQ(precision->value(), 1.0);  // as read, before the first idle
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.state().services.FDoneOnce);
    EXPECT_DOUBLE_EQ(precision->value(), 2.0);
    precision->setValue(3);
    w.hide();
    w.show();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(precision->value(), 3.0);  // not run again
}

struct CloseCase {
    const char* name;
    bool changed;
    std::vector<Prompts::Answer> answers;
    bool saveSucceeds;
    bool closes;
    bool autoSaveDeleted;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class MainWindowClose : public MainWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MainWindowClose, AsksToSaveUnsavedChanges) {
    const CloseCase& c = GetParam();
    TestServices services = recordingServices();
    services.steps.isProjectChanged = [&c] { return c.changed; };
    services.steps.saveProject = [this, &c] {
        log << QStringLiteral("saveProject");
        return c.saveSucceeds;
    };
    TfrmTesvano& w = start(services);
    w.show();
    log.clear();
    prompts.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(w.close(), c.closes);
    EXPECT_EQ(prompts.questions.size(), c.answers.size());
    if (!prompts.questions.empty())
        EXPECT_EQ(prompts.questions.front().text,
                  QStringLiteral("Do you want to save the changes to the current project?"));
    EXPECT_EQ(log.contains(QStringLiteral("deleteAutoSaveFile")), c.autoSaveDeleted);
    EXPECT_EQ(w.isVisible(), !c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MainWindowClose,
    // A window that closes takes its drawing, and so its auto-saved copy,
    // with it; one kept open keeps both.
    ::testing::Values(CloseCase{"unchanged", false, {}, true, true, true},
                      CloseCase{"cancel", true, {Prompts::Answer::Cancel}, true, false, false},
                      CloseCase{"no", true, {Prompts::Answer::No}, true, true, true},
                      CloseCase{"yesSaved", true, {Prompts::Answer::Yes}, true, true, true},
                      CloseCase{"yesSaveFailed", true, {Prompts::Answer::Yes}, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ASaveThatThrowsKeepsTheWindowOpenWithTheMessage) {
    TestServices services = recordingServices();
    services.steps.isProjectChanged = [] { return true; };
    services.steps.saveProject = []() -> bool { throw FileError(QStringLiteral("Disk full.")); };
    TfrmTesvano& w = start(services);
    w.show();
    prompts.answers = {Prompts::Answer::Yes};
    EXPECT_FALSE(w.close());
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("Disk full.")});
    EXPECT_FALSE(log.contains(QStringLiteral("deleteAutoSaveFile")));
}

TEST_F(MainWindowTest, StoredLanguageOfTheBuiltInTablesIsKeptAndAsksInIt) {
    writeOptionsText(QStringLiteral("[Version]\nAppVersion=3.1.3\n[General]\nLangID=ja\n"));
    TestServices services = recordingServices();
    services.steps.isLanguageSupported = nullptr;  // the window's own tables decide
    services.steps.isProjectChanged = [] { return true; };
    TfrmTesvano& w = start(services);
    EXPECT_EQ(w.state().services.FLangID, QStringLiteral("ja"));
    EXPECT_EQ(w.state().services.FOptions.FDefaultFont, QStringLiteral("メイリオ"));
    prompts.answers = {Prompts::Answer::Cancel};
    w.show();
    EXPECT_FALSE(w.close());
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].text, QStringLiteral("現在のプロジェクトへの変更を保存しますか?"));
}

TEST_F(MainWindowTest, TallWindowsMoveTheProjectButtonsBelowThePalette) {
    TfrmTesvano& w = start();
    QWidget* base = w.findChild<QWidget*>(QStringLiteral("pnlRightBase"));
    QWidget* buttons = w.findChild<QWidget*>(QStringLiteral("pnlRight"));
    QWidget* palette = w.findChild<QWidget*>(QStringLiteral("pnlRight2"));
    w.show();
    w.resize(1280, 1081);
    QApplication::processEvents();
    ASSERT_EQ(w.height(), 1081);
    EXPECT_EQ(palette->parentWidget(), base);
    EXPECT_GT(buttons->y(), palette->y()) << "the buttons below the palette";
    // Up to 1080 pixels the palette stands in a column of its own beside the
    // buttons, which keep to the top.
    w.resize(1280, 1080);
    QApplication::processEvents();
    EXPECT_NE(palette->parentWidget(), base);
    EXPECT_GT(palette->mapTo(&w, QPoint(0, 0)).x(), base->mapTo(&w, QPoint(0, 0)).x());
    EXPECT_LE(buttons->y(), 2);
    EXPECT_TRUE(palette->isVisible());
}

TEST_F(MainWindowTest, AnOptionsFileThatCannotBeReadOrWrittenIsReportedNotFatal) {
    // A folder where the options file belongs: neither readable nor writable as a file.
    ASSERT_TRUE(QDir(dataDir.path()).mkdir(QStringLiteral("vek_options.ini")));
    TfrmTesvano& w = start();
    EXPECT_EQ(w.state().services.FOptions.FAutoPitchSteps, 50);  // the defaults stand
    EXPECT_EQ(prompts.messages.size(), 1u);
    // It was said at start: a window that changed nothing closes without a word.
    shutDown();
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.questions.empty()) << prompts.questions.front().text.toStdString();
    // One that changed an option the file keeps names the file at close and
    // lets the user close all the same.
    prompts.messages.clear();
    start();
    window->findChild<QAbstractButton*>(QStringLiteral("chkOpenDemoAtStartup"))->click();
    prompts.answers.push_back(Prompts::Answer::Yes);
    shutDown();
    EXPECT_EQ(prompts.messages.size(), 1u);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(prompts.questions.front().text.contains(QStringLiteral("vek_options.ini")))
        << prompts.questions.front().text.toStdString();
}
