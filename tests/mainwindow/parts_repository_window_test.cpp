#include "main_window_fixture.h"

#include "core/atomic_file.h"
#include "library/repository_editor.h"
#include "library/repository_store.h"

#include <QAction>
#include <QDateTime>
#include <QDirIterator>
#include <QMenu>
#include <QMenuBar>

// The parts repository and the demo projects as a start, a close and the
// File menu reach them, in a fresh data folder.
class PartsRepositoryWindowTest : public MainWindowTest {
protected:
    // The program's own start-up work, the demo projects included, without
    // the release notes and without opening the demo by itself.
    TestServices ownServices(const QString& language = QStringLiteral("en")) {
        TestServices s;
        s.steps.isLanguageSupported = [language](const QString& code) { return code == language; };
        s.steps.systemFontFamilies = [] { return QStringList{QStringLiteral("Arial")}; };
        s.steps.showReadMe = [](const QString&) {};
        s.steps.openDemoProject = [] {};
        return s;
    }
    QString repositoryFile(const QString& name) const {
        return QDir(dataDir.filePath(kRepositoryFolderName)).filePath(name);
    }
    // Every file of the data folder with its time and content.
    std::map<QString, std::pair<QDateTime, QByteArray>> dataFiles() const {
        std::map<QString, std::pair<QDateTime, QByteArray>> files;
        QDirIterator it(dataDir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            files[path] = {QFileInfo(path).lastModified(), file.readAll()};
        }
        return files;
    }
    // The menu item with that text, triggered as a click on it does.
    void chooseMenuItem(const QString& text) {
        for (QAction* top : window->menuBar()->actions())
            if (QMenu* menu = top->menu())
                for (QAction* item : menu->actions())
                    if (item->text().remove(QLatin1Char('&')) == text && item->isVisible()) {
                        ASSERT_TRUE(item->isEnabled()) << text.toStdString();
                        item->trigger();
                        return;
                    }
        FAIL() << "no menu item " << text.toStdString();
    }
};

TEST_F(PartsRepositoryWindowTest, AFreshStartLoadsTheProgramsPartsAndClosingWritesIndexAndTree) {
    TfrmTesvano& w = start(ownServices());
    const TPartsRepository& repository = w.partsRepository();
    EXPECT_GT(repository.Parts().size(), 30u);
    EXPECT_EQ(repository.Root().FTreeItems.size(), 4u);
    EXPECT_TRUE(repository.Root().FShapes.empty());  // the tree places every part
    EXPECT_EQ(repository.SystemRepositoryFiles().size(), qsizetype(repository.Parts().size()) + 3);
    EXPECT_TRUE(prompts.messageTexts().isEmpty()) << prompts.messageTexts().join(u'\n').toStdString();
    const QByteArray tree = repositoryTreeBytes(repository.Root());
    const QByteArray index = repositoryIndexBytes(repository.Parts());
    const std::size_t parts = repository.Parts().size();

    QFile::remove(repositoryFile(kRepositoryTreeFileName));
    QFile::remove(repositoryFile(kRepositoryIndexFileName));
    shutDown();
    QFile treeFile(repositoryFile(kRepositoryTreeFileName));
    QFile indexFile(repositoryFile(kRepositoryIndexFileName));
    ASSERT_TRUE(treeFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(indexFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(treeFile.readAll(), tree);
    EXPECT_EQ(indexFile.readAll(), index);

    // The next start writes nothing but its claim on its auto-save file,
    // which goes with it: every file is as the first run left it.
    const auto before = dataFiles();
    TfrmTesvano& second = start(ownServices());
    auto after = dataFiles();
    EXPECT_EQ(after.erase(QDir(dataDir.path())
                              .filePath(QStringLiteral("autosave_%1.tmp.lock")
                                            .arg(second.state().services.FRandomStr))),
              1u);
    EXPECT_EQ(after, before);
    EXPECT_EQ(second.partsRepository().Parts().size(), parts);
    EXPECT_EQ(repositoryTreeBytes(second.partsRepository().Root()), tree);
}

TEST_F(PartsRepositoryWindowTest, AUsersOwnPartAndFolderOrderSurviveTheNextStart) {
    start(ownServices());
    shutDown();
    // A part copied into the folder by hand, and the folders' order changed.
    TVek_Path part(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, -1);
    part.setPathText(QStringLiteral("M0,0 L10,0 L10,10 Z "));
    writeFileAtomically(repositoryFile(part.GUIDText() + kRepositoryPartSuffix), partFileBytes(part));
    {
        TfrmTesvano& w = start(ownServices());
        auto& top = w.partsRepository().Root().FTreeItems;
        std::reverse(top.begin(), top.end());
        ASSERT_FALSE(w.partsRepository().Root().FShapes.empty());
        EXPECT_EQ(w.partsRepository().Root().FShapes.back()->GUIDText(), part.GUIDText());
        EXPECT_EQ(w.partsRepository().Root().FShapes.back()->pathText(), part.pathText());  // keeps its Z
    }
    shutDown();
    TfrmTesvano& w = start(ownServices());
    EXPECT_EQ(w.partsRepository().Root().FTreeItems.front()->FID, QStringLiteral("{1B056607-FB98-4AC3-8BDA-4FBE31CB5CFB}"));
    EXPECT_EQ(w.partsRepository().Parts().back()->GUIDText(), part.GUIDText());
}

TEST_F(PartsRepositoryWindowTest, OpenDemoProjectFromTheFileMenuShowsTheCardCaseInTheUsersLanguage) {
    for (const QString language : {QStringLiteral("en"), QStringLiteral("ja")}) {
        writeOptionsText(QStringLiteral("[General]\nLangID=") + language + QLatin1Char('\n'));
        TfrmTesvano& w = start(ownServices(language));
        chooseMenuItem(w.findChild<QAction*>(QStringLiteral("actOpenDemoProject"))->text().remove(QLatin1Char('&')));
        EXPECT_TRUE(prompts.messageTexts().isEmpty()) << prompts.messageTexts().join(u'\n').toStdString();
        const QString file = QDir(dataDir.filePath(QStringLiteral("demo")))
                                 .filePath(QStringLiteral("demo_2.0.8_%1.vekc").arg(language));
        EXPECT_EQ(w.editorCore().documentState().FFilename, file);
        int holes = 0;
        for (const TVek_Path& shape : w.editorCore().document())
            holes += shape.ShapeType() == QLatin1String("S_HOLE") ? 1 : 0;
        EXPECT_GT(holes, 40) << language.toStdString();
        EXPECT_EQ(w.editorCore().document().Layers().size(), 2u);
        shutDown();
        // Gone from the data folder, the demo is unpacked again when asked for.
        QFile::remove(file);
        start(ownServices(language));
        chooseMenuItem(window->findChild<QAction*>(QStringLiteral("actOpenDemoProject"))->text().remove(QLatin1Char('&')));
        EXPECT_EQ(window->editorCore().documentState().FFilename, file);
        shutDown();
    }
}

// Another window of the program wrote the folder tree while this one ran:
// this window's shut-down keeps that window's new folder beside its own
// rename. A tree file it cannot read is kept aside and reported.
TEST_F(PartsRepositoryWindowTest, AShutDownKeepsTheFoldersAnotherWindowSaved) {
    TfrmTesvano& w = start(ownServices());
    QStringList folders;
    for (const auto& folder : w.partsRepository().Root().FTreeItems)
        folders << folder->FName;
    {
        TPartsRepository other(dataDir.filePath(kRepositoryFolderName));
        other.loadPartsRepository({});
        other.loadRepositoryTree();
        TRepositoryEditor(other).newFolder(other.Root()).FName = QStringLiteral("Other's folder");
        other.saveRepositoryTree();
    }
    w.partsRepository().Root().FTreeItems.front()->FName = QStringLiteral("Renamed here");
    shutDown();
    folders.front() = QStringLiteral("Renamed here");
    folders << QStringLiteral("Other's folder");
    {
        TfrmTesvano& next = start(ownServices());
        QStringList found;
        for (const auto& folder : next.partsRepository().Root().FTreeItems)
            found << folder->FName;
        EXPECT_EQ(found.join(u'|').toStdString(), folders.join(u'|').toStdString());
        EXPECT_TRUE(prompts.messageTexts().isEmpty()) << prompts.messageTexts().join(u'\n').toStdString();
    }

    writeFileAtomically(repositoryFile(kRepositoryTreeFileName), "not a tree");
    shutDown();
    QFile kept(repositoryFile(QStringLiteral("repository_tree_kept.json")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("not a tree"));
    ASSERT_EQ(prompts.messageTexts().size(), 1);
    EXPECT_TRUE(prompts.messageTexts()[0].contains(QDir::toNativeSeparators(kept.fileName())))
        << prompts.messageTexts()[0].toStdString();
}
