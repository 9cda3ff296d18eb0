/*
 * Runs the save, open, new and demo commands against real files in a temporary folder, with
 * dialogs and window replaced by a scripted state object. A test first queues the answers and file
 * names the dialogs will give, then calls a command, then reads the document, file name, history
 * and recorded effects from that same object. Expected files are written directly, apart from the
 * commands, and are compared byte for byte with what the current document would write. Commands
 * called directly return a result or throw, while the act... methods stand for the user's actions
 * and end in a message when something fails.
 */
#include "tools/project_commands.h"
#include "core/atomic_file.h"
#include "io/project_file.h"
#include "model/vek_path_json.h"

#include "project_state.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

// Invariants under test: a save writes the document and settles it; a read
// replaces document, name and history only when the whole file was read; the
// save question lets the caller go on exactly after a save or "No".

using Answer = Prompts::Answer;

namespace {

const QString kNotAProject = QStringLiteral("Not a Tesvano CAD file or the file is corrupted.");

// The identifier is set by the caller, so tests can tell kept numbers from newly given ones.
TVek_Path lineShape(int id, TPointF a, TPointF b) {
    TVek_Path s(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, id);
    s.drawLinePath(a, b);
    return s;
}

// A project file holding the shapes, written as the program writes one.
QString writeProject(const QTemporaryDir& dir, const char* name, const std::vector<TVek_Path>& shapes,
                     const QString& memo = {}) {
    // Built in a document of its own, so the identifiers, history and change mark of the state
    // under test are not touched.
    TShapeList doc;
    doc.setMemo(memo);
    for (const TVek_Path& s : shapes)
        doc.append(s);
    // As the program's own documents are: lines rounded, one print page.
    roundAllLineCoordinates(doc);
    doc.clearPrintPagesInfo();
    const QString path = dir.filePath(QLatin1String(name));
    // This is the file writer, not the command of the same name: it asks nothing and settles
    // nothing. The empty last argument means no backdrops.
    saveProject(path, doc, {});
    return path;
}

// The folder is declared first and so destroyed last, after the state that works with files in it.
class ProjectCommands : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ProjectState s;
};

}  // namespace

TEST_F(ProjectCommands, SavingUntitledAsksForANameAndCancelKeepsEverything) {
    s.drawLine({0, 0}, {10, 0});
    // An empty name stands for a cancelled file dialog.
    s.prompts.fileNames = {QString()};
    EXPECT_FALSE(s.commands.saveProject());
    EXPECT_TRUE(s.fileName.isEmpty());
    EXPECT_TRUE(s.doc.IsChanged());
    EXPECT_TRUE(s.statuses.isEmpty());

    s.prompts.fileNames = {dir.filePath(QStringLiteral("wallet"))};
    // The memo box is ahead of the document here; saving has to take the text over first, or the
    // last typing would be missing from the file.
    s.memoBox = QStringLiteral("typed, not yet taken over");
    s.commands.actSaveProjectAsExecute();
    // The name was given without an extension, and the command adds it: wallet becomes
    // wallet.vekc.
    const QString path = dir.filePath(QStringLiteral("wallet.vekc"));
    EXPECT_EQ(s.fileName, path);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(s.doc.IsChanged());
    EXPECT_EQ(s.doc.Memo(), s.memoBox);
    EXPECT_EQ(s.doc.LastSavedTime(), s.clock);
    EXPECT_EQ(s.statuses.back(), QStringLiteral("Saved wallet.vekc"));
    EXPECT_EQ(s.captions.back(), path);
    EXPECT_EQ(s.timerRestarts, 1);
    EXPECT_EQ(s.autoSaveDeletes, 1);
    // The document is turned into bytes again after the save, so whatever the save sets in it and
    // the file contains must be set before writing.
    EXPECT_EQ(readWholeFile(path), projectFileBytes(s.doc, s.backdrops));
}

TEST_F(ProjectCommands, FailedSaveLeavesTheDocumentChangedAndTheNameAsItWas) {
    s.drawLine({0, 0}, {10, 0});
    // The folder does not exist, so the file cannot be created.
    s.commands.setFileName(dir.filePath(QStringLiteral("no such folder/a.vekc")));
    // Called directly, the save passes the error on to its caller; the action further down catches
    // it and shows one message.
    EXPECT_THROW(s.commands.saveProject(), FileError);
    EXPECT_TRUE(s.doc.IsChanged());
    EXPECT_TRUE(s.statuses.isEmpty());
    EXPECT_FALSE(s.doc.LastSavedTime().isValid());

    const QString before = s.fileName;
    s.prompts.fileNames = {dir.filePath(QStringLiteral("missing/b.vekc"))};
    s.commands.actSaveProjectAsExecute();  // the action shows the error
    // The newly chosen name is taken over only once the file has been written, so a later plain
    // save still goes to the old place.
    EXPECT_EQ(s.fileName, before);
    ASSERT_EQ(s.prompts.messages.size(), 1u);
    EXPECT_EQ(s.prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_EQ(s.autoSaveDeletes, 0);
}

TEST_F(ProjectCommands, OpenReplacesDocumentNameAndHistory) {
    const QString path = writeProject(dir, "two.vekc", {lineShape(4, {0, 0}, {10, 10}), lineShape(9, {0, 10}, {10, 0})},
                                      QStringLiteral("memo"));
    s.drawLine({50, 50}, {60, 50});
    s.drawLine({50, 60}, {60, 60});
    // The two lines just drawn count as unsaved changes, so the save question comes before the
    // file dialog and needs its answer.
    s.prompts.answers = {Answer::No};
    s.prompts.fileNames = {path};
    s.commands.actLoadProjectExecute();

    EXPECT_TRUE(s.prompts.messages.empty());
    EXPECT_EQ(s.fileName, path);
    EXPECT_EQ(s.doc.count(), 2);
    EXPECT_EQ(s.doc.at(1).ID(), 9);
    // The counter goes to the highest identifier in the file, not to the number of shapes, so the
    // next shape cannot repeat one.
    EXPECT_EQ(s.ids.lastID(), 9);
    // The two diagonals cross at (5,5). The file was written without any intersection upkeep, so
    // the crossing was found on loading.
    EXPECT_EQ(s.upkeep.intersections().count(), 1);
    // The history starts over with the loaded drawing as its only step; undo cannot lead back into
    // the replaced one.
    EXPECT_EQ(s.history.undoCount(), 1);
    EXPECT_FALSE(s.doc.IsChanged());
    EXPECT_FALSE(s.doc.LastChangeTime().isValid());
    EXPECT_EQ(s.memoBox, QStringLiteral("memo"));
    EXPECT_EQ(s.memoExpanded, true);
    EXPECT_EQ(s.autoSaveDeletes, 1);  // the drawing the question's "No" let go is gone
    EXPECT_EQ(projectFileBytes(s.doc, s.backdrops), readWholeFile(path));
}

TEST_F(ProjectCommands, FilesThatAreNotProjectsKeepTheCurrentDocument) {
    const QString current = writeProject(dir, "current.vekc", {lineShape(1, {0, 0}, {5, 5})});
    ASSERT_TRUE(s.commands.loadProjectFile(current));
    // Makes the document differ from its file, so that a failed open can be seen to keep unsaved
    // work as well.
    s.drawLine({0, 5}, {5, 0});
    const QByteArray docBefore = projectFileBytes(s.doc, s.backdrops);
    const int historyBefore = s.history.undoCount();

    const QByteArray whole = readWholeFile(current);
    struct Case {
        const char* name;
        QByteArray bytes;  // empty: no file at all
        QString message;
    };
    // The cut file loses its last 40 bytes and so never closes its JSON. The missing file has no
    // expected text, so for it only the fact that one message appears is checked.
    const std::vector<Case> cases = {
        {"not JSON", "no project here", kNotAProject},
        {"array", "[{\"shapes\":[]}]", kNotAProject},
        {"cut short", whole.left(whole.size() - 40), kNotAProject},
        {"shape not an object", "{\"shapes\":[\"LINE\"]}", kNotAProject},
        {"missing", {}, {}},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".vekc"));
        if (!c.bytes.isEmpty())
            writeFileAtomically(path, c.bytes);
        s.prompts.messages.clear();
        // The document stays changed through all the cases, so the save question comes up each
        // time and needs a new answer.
        s.prompts.answers = {Answer::No};
        s.prompts.fileNames = {path};
        s.commands.actLoadProjectExecute();
        ASSERT_EQ(s.prompts.messages.size(), 1u) << c.name;
        if (!c.message.isEmpty())
            EXPECT_EQ(s.prompts.messages[0].text, c.message) << c.name;
        EXPECT_EQ(s.fileName, current) << c.name;
        EXPECT_EQ(projectFileBytes(s.doc, s.backdrops), docBefore) << c.name;
        EXPECT_EQ(s.history.undoCount(), historyBefore) << c.name;
        EXPECT_TRUE(s.doc.IsChanged()) << c.name;
        // Still on screen after the No: its auto-saved copy stays.
        EXPECT_EQ(s.autoSaveDeletes, 0) << c.name;
    }
}

// The second line is the first one drawn backwards and still counts as identical. Loading is the
// first step and the removal the second, so one undo brings the duplicate back.
TEST_F(ProjectCommands, IdenticalShapesGoAtOnceAsAStepOfTheirOwn) {
    const QString path = writeProject(dir, "dup.vekc", {lineShape(1, {0, 0}, {10, 0}), lineShape(2, {10, 0}, {0, 0})});
    ASSERT_TRUE(s.commands.loadProjectFile(path));
    EXPECT_TRUE(s.prompts.messages.empty());
    EXPECT_EQ(s.doc.count(), 1);
    EXPECT_EQ(s.history.undoCount(), 2);
    EXPECT_TRUE(s.doc.IsChanged());
    ASSERT_TRUE(s.core.undo());
    EXPECT_EQ(s.doc.count(), 2);
}

TEST_F(ProjectCommands, UnevenEllipseBecomesPiecesOfItsOwnSize) {
    TVek_Path ellipse(5, 0xFF123456, 2.0f, TStrokeDash::Solid, 1);
    // Centre, full width and full height: 40 by 20 around (100,50) spans x 80 to 120 and y 40 to
    // 60, the box expected below.
    ellipse.drawEllipsePath({100, 50}, 40, 20);
    const QString path = writeProject(dir, "ellipse.vekc", {ellipse, lineShape(2, {0, 0}, {1, 1})});
    ASSERT_TRUE(s.commands.loadProjectFile(path));
    ASSERT_EQ(s.doc.count(), 5);
    // The box grows over the first four shapes, which are the pieces; the fifth is the untouched
    // line.
    TRectF box = s.doc.at(0).getBoundary();
    for (int i = 1; i < 4; ++i) {
        const TRectF b = s.doc.at(i).getBoundary();
        EXPECT_EQ(s.doc.at(i).ShapeType(), QStringLiteral("BEZIER"));
        EXPECT_EQ(s.doc.at(i).Color(), 0xFF123456u);
        box = TRectF(std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
                     std::max(box.bottom, b.bottom));
    }
    // Curves only approximate an ellipse, hence the tolerance.
    EXPECT_NEAR(box.left, 80, 0.05);
    EXPECT_NEAR(box.right, 120, 0.05);
    EXPECT_NEAR(box.top, 40, 0.05);
    EXPECT_NEAR(box.bottom, 60, 0.05);
    std::vector<int> ids;
    for (const TVek_Path& shape : s.doc)
        ids.push_back(shape.ID());
    // The pieces take the ellipse's place at the front. They are numbered after 2, the highest
    // identifier in the file, so 1 is no longer used and the line keeps its 2.
    EXPECT_EQ(ids, (std::vector<int>{3, 4, 5, 6, 2}));
    s.drawLine({0, 9}, {9, 0});
    EXPECT_EQ(s.doc.at(5).ID(), 7);
}

TEST_F(ProjectCommands, SaveQuestionLetsTheCallerGoOnOnlyAfterSaveOrNo) {
    struct Case {
        const char* name;
        Answer answer;
        bool named;
        QStringList dialog;  // answers of a save dialog
        bool result;
        bool changedAfter;
        // Only a save leaves the drawing on disk elsewhere: after No it is
        // still on screen, and its copy goes only once it is replaced.
        bool autoSaveDeleted;
    };
    const std::vector<Case> cases = {
        {"cancel", Answer::Cancel, true, {}, false, true, false},
        {"no", Answer::No, true, {}, true, true, false},
        {"yes named", Answer::Yes, true, {}, true, false, true},
        {"yes untitled, dialog cancelled", Answer::Yes, false, {QString()}, false, true, false},
    };
    // Each case gets a state of its own, so that queued answers and counters do not carry over to
    // the next.
    for (const Case& c : cases) {
        ProjectState t;
        t.drawLine({0, 0}, {3, 4});
        // With a name, "Yes" saves without a dialog. Without one the save dialog follows, and
        // cancelling it counts as cancelling the whole question.
        t.commands.setFileName(c.named ? dir.filePath(QStringLiteral("q.vekc")) : QString());
        t.prompts.answers = {c.answer};
        for (const QString& f : c.dialog)
            t.prompts.fileNames.push_back(f);
        EXPECT_EQ(t.commands.confirmSaveProject(), c.result) << c.name;
        EXPECT_EQ(t.doc.IsChanged(), c.changedAfter) << c.name;
        EXPECT_EQ(t.autoSaveDeletes, c.autoSaveDeleted ? 1 : 0) << c.name;
        ASSERT_EQ(t.prompts.questions.size(), 1u) << c.name;
        EXPECT_EQ(t.prompts.questions[0].text,
                  QStringLiteral("Do you want to save the changes to the current project?"));
    }
    // Unchanged: no question.
    ProjectState t;
    // The caller may go on at once when there is nothing to save.
    EXPECT_TRUE(t.commands.confirmSaveProject());
    EXPECT_TRUE(t.prompts.questions.empty());
}

TEST_F(ProjectCommands, CancelledQuestionMakesNewAndOpenDoNothing) {
    s.commands.setFileName(QStringLiteral("kept.vekc"));
    s.drawLine({0, 0}, {3, 4});
    // One cancel for each of the two commands; no file name is queued, since the open command must
    // stop before its dialog.
    s.prompts.answers = {Answer::Cancel, Answer::Cancel};
    s.commands.actNewProjectExecute();
    s.commands.actLoadProjectExecute();  // no file dialog follows
    EXPECT_EQ(s.doc.count(), 1);
    EXPECT_EQ(s.fileName, QStringLiteral("kept.vekc"));

    s.prompts.answers = {Answer::No};
    s.commands.actNewProjectExecute();
    EXPECT_EQ(s.doc.count(), 0);
    EXPECT_TRUE(s.fileName.isEmpty());
    EXPECT_FALSE(s.doc.IsChanged());
    EXPECT_EQ(s.history.undoCount(), 1);
    // A new project is not quite empty: it has layer 0 and one print page.
    EXPECT_EQ(s.doc.Layers(), (std::vector<int>{0}));
    EXPECT_EQ(s.doc.printPages().size(), 1u);
}

TEST_F(ProjectCommands, DemoProjectOpensFromTheDataFolderOrSaysItIsMissing) {
    s.dataFolder = dir.path();
    int extracted = 0;
    // The hook only counts and creates nothing, so the demo file is still missing after the
    // extraction and the message follows.
    s.window.onExtractDemoProjects = [&] { ++extracted; };
    s.commands.actOpenDemoProjectExecute();
    EXPECT_EQ(extracted, 1);
    EXPECT_EQ(s.prompts.messageTexts(), QStringList{QStringLiteral("Demo project file not found.")});

    // The folder has to exist first, because writing a project does not create it.
    QDir(dir.path()).mkdir(QStringLiteral("demo"));
    const QString demo = writeProject(dir, "demo/demo_2.0.8_en.vekc", {lineShape(1, {0, 0}, {5, 0})});
    EXPECT_EQ(s.commands.demoProjectPath(), demo);
    s.commands.actOpenDemoProjectExecute();
    // The count stays at one: with the file in place no extraction is asked for.
    EXPECT_EQ(extracted, 1);
    EXPECT_EQ(s.fileName, demo);
    EXPECT_EQ(s.doc.count(), 1);
    EXPECT_EQ(s.demoPanelShown, true);
    EXPECT_EQ(s.highlightActiveLayer, true);
    // The memo is folded away for the demo, unlike after the ordinary open above, which unfolds
    // it.
    EXPECT_EQ(s.memoExpanded, false);

    // The language is part of the file name. Only the path is asked for, so no such file needs to
    // exist.
    s.core.userOptions().FLangID = QStringLiteral("ja");
    EXPECT_TRUE(s.commands.demoProjectPath().endsWith(QStringLiteral("demo/demo_2.0.8_ja.vekc")));
}

TEST_F(ProjectCommands, AMissingDemoIsReportedBeforeTheSaveQuestion) {
    s.dataFolder = dir.path();
    s.drawLine({0, 0}, {3, 4});
    ASSERT_TRUE(s.doc.IsChanged());
    // Queued but expected to stay unused: asking first would make the user decide about unsaved
    // work for a demo that cannot open.
    s.prompts.answers = {Answer::No};
    s.commands.actOpenDemoProjectExecute();
    EXPECT_TRUE(s.prompts.questions.empty());
    EXPECT_EQ(s.prompts.messageTexts(), QStringList{QStringLiteral("Demo project file not found.")});
    // The drawing is untouched.
    EXPECT_EQ(s.doc.count(), 1);
    EXPECT_TRUE(s.doc.IsChanged());
}
