/*
 * Takes one project file through save, new, open and a start with the file as argument, so each
 * stage rests on the one before it. Save As writes the path, Load reads it back, and a second
 * window then gets it at start. The prompts object supplies file names and answers, so these must
 * be set before the action or shutdown that asks for them.
 */
#include "main_window_fixture.h"

#include "model/vek_path.h"

#include <QAction>

// New, save as, open and the command line, through the window's actions and
// the program's own project commands.
class WiredProjectTest : public MainWindowTest {
protected:
    TestServices ownServices() {
        TestServices s;
        s.steps.isLanguageSupported = [](const QString& code) { return code == QLatin1String("en"); };
        s.steps.systemFontFamilies = [] { return QStringList{QStringLiteral("Arial")}; };
        s.steps.showReadMe = [](const QString&) {};
        s.steps.extractDemoProjects = [] {};
        return s;
    }
    void trigger(TfrmTesvano& w, const char* name) {
        QAction* a = w.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
};

TEST_F(WiredProjectTest, ASavedProjectOpensAgainFromTheMenuAndTheCommandLine) {
    // The options file has to exist before start(), and it names the same version that the title
    // is expected to show.
    writeOptionsText(QStringLiteral("[Version]\nAppVersion=3.1.3\n"));
    TfrmTesvano& w = start(ownServices());
    TVek_Path shape(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, -1);
    shape.drawLinePath({1, 2}, {30, 2});
    addShape(w, shape);
    ASSERT_TRUE(w.editorCore().document().IsChanged());

    const QString path = dataDir.filePath(QStringLiteral("bag.vekc"));
    prompts.fileNames = {path};
    trigger(w, "actSaveProjectAs");
    // A failure prints the messages the window reported, so a save error can be read from the test
    // output.
    ASSERT_TRUE(QFile::exists(path)) << prompts.messageTexts().join(u'\n').toStdString();
    EXPECT_FALSE(w.editorCore().document().IsChanged());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("bag.vekc - Tesvano CAD ver3.1.3"));

    trigger(w, "actNewProject");  // saved: no question
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(w.editorCore().document().count(), 0);
    EXPECT_TRUE(w.editorCore().documentState().FFilename.isEmpty());

    prompts.fileNames = {path};
    trigger(w, "actLoadProject");
    ASSERT_EQ(w.editorCore().document().count(), 1);
    EXPECT_EQ(w.editorCore().document().at(0).ID(), 1);
    EXPECT_EQ(w.editorCore().document().at(0).EndPt(), TPointF(30, 2));
    EXPECT_EQ(w.editorCore().documentState().FFilename, path);

    // A change then New asks; Cancel keeps the drawing.
    addShape(w, shape);
    prompts.answers = {Prompts::Answer::Cancel};
    trigger(w, "actNewProject");
    // One loaded shape plus the one just added make 2.
    EXPECT_EQ(w.editorCore().document().count(), 2);

    // The second shape is still unsaved, so closing asks again. No discards it, the file keeps one
    // shape, and the next start must find 1 and not 2.
    prompts.answers = {Prompts::Answer::No};
    shutDown();
    TfrmTesvano& again = start(ownServices(), {path});
    ASSERT_EQ(again.editorCore().document().count(), 1);
    EXPECT_FALSE(again.editorCore().document().IsChanged());
    // A freshly opened project already has one history entry while IsChanged() is false, so
    // undoCount() cannot serve as the changed flag.
    EXPECT_EQ(again.editorCore().history().undoCount(), 1);
}
