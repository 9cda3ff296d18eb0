// Invariants under test: the repository window and the main window's
// repository commands as the user reaches them (the canvas pop-up, the key
// Y, the window's buttons and tree, the Edit menu): registering makes one
// part at the origin with its file, placing a copy is one undo step, the dot
// tool places the shown part, and the tree's changes reach the index and the
// tree file.
#include "main_window_fixture.h"

#include "core/json_read.h"
#include "library/repository_editor.h"
#include "library/repository_store.h"
#include "mainwindow/main_window_repository.h"
#include "model/shape_list.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "widgets/repository_window.h"

#include <QAction>
#include <QFileInfo>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

#include <cmath>

namespace {

// The tests look folders up by id where they check the repository or the tree file, since the
// shown name changes with a rename.
const QString kCoins = QStringLiteral("{A3B49CF4-19B4-4E58-BE20-355B76F5C40E}");
const QString kDocuments = QStringLiteral("{2AB4D730-B592-4640-8F68-952CFBE6BED0}");
const QString kYen = QStringLiteral("{8799D1DF-5129-42A9-9673-0C0D46F81C82}");

class RepositoryWindowTest : public MainWindowTest {
protected:
    // The program's own parts and folders, or an empty repository.
    TfrmTesvano& startWith(bool ownParts) {
        // quietServices replaces the step that loads the repository. Clearing that step again is
        // what brings the program's own parts in, while leaving it gives a repository whose parts
        // a test can count from zero.
        TestServices s = quietServices();
        if (ownParts)
            s.steps.loadPartsRepository = nullptr;
        return start(std::move(s));
    }
    TfrmTesvano& w() { return *window; }
    TPartsRepository& parts() { return w().partsRepository(); }
    QString repositoryFile(const QString& name) const {
        return QDir(dataDir.filePath(kRepositoryFolderName)).filePath(name);
    }

    // Sends only the press, and sends it synchronously, so whatever the key does has happened when
    // this returns.
    void pressKey(QWidget* to, Qt::Key key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(to, &press);
    }
    // The key Y on the canvas.
    TfrmRepository* pressY() {
        // The canvas gets the focus first, but the key event itself is delivered to the window.
        // The result is null when no repository window exists after it.
        w().canvasController().canvas().setFocus();
        pressKey(&w(), Qt::Key_Y, QStringLiteral("y"));
        return w().findChild<TfrmRepository*>();
    }
    // Needs an earlier pressY in the same test: the window is looked up on each call and
    // dereferenced without a check.
    TfrmRepository& form() { return *w().findChild<TfrmRepository*>(); }
    QTreeWidget* tree() { return form().tvRepository; }
    // Finds an item at any depth by its exact text and takes the first match, so the texts used
    // must be unique in the tree. A text that is not there records a failure and gives null.
    QTreeWidgetItem* item(const QString& text) {
        const QList<QTreeWidgetItem*> found = tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_FALSE(found.isEmpty()) << text.toStdString();
        return found.isEmpty() ? nullptr : found.front();
    }
    // A click on the item as shown (its folders opened first), Ctrl adds it.
    void clickItem(QTreeWidgetItem* it, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool twice = false) {
        // An item under a closed folder has no visible rectangle, so the click position below
        // would mean nothing unless every ancestor is open. This changes the widget's open folders
        // as a side effect.
        for (QTreeWidgetItem* p = it->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree()->scrollToItem(it);
        // The rectangle is in viewport coordinates, and an item view takes its mouse events
        // through the viewport, so the events go there and not to the tree widget itself.
        const QPoint at = tree()->visualItemRect(it).center();
        QWidget* viewport = tree()->viewport();
        const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                              modifiers);
            QCoreApplication::sendEvent(viewport, &event);
        };
        // A double click is sent as Qt delivers one: press, release, double click, release. The
        // first pair is therefore an ordinary click that selects the item before the second pair
        // acts on it.
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        if (twice) {
            send(QEvent::MouseButtonDblClick, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, Qt::NoButton);
        }
    }
    // The names come out in the order of the list below, not in the order of the layout. Expected
    // lists must follow the same order, for example sbDelete before sbRT_NewFolder before
    // sbRT_Move.
    QStringList enabledButtons() {
        QStringList on;
        for (QPushButton* b : {form().sbAddToCanvas, form().sbRename, form().btnSortTemplate, form().sbDelete,
                               form().sbRT_NewFolder, form().sbRT_Move, form().sbRT_Up, form().sbRT_Down})
            if (b->isEnabled())
                on << b->objectName();
        return on;
    }
    // An entry that opens a submenu may carry the name on the submenu and not on its action, so
    // both names are compared. Only the menu's direct entries are searched; a nested entry takes
    // one call per level.
    QAction* entry(QMenu* menu, const char* name) {
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name) || (a->menu() && a->menu()->objectName() == QLatin1String(name)))
                return a;
        ADD_FAILURE() << name << " is not in " << menu->objectName().toStdString();
        return nullptr;
    }
    // Reads what is on disk at the moment of the call, so a test has to make the program write the
    // tree first, as shutDown does. A file that does not open is an expectation and not an
    // assertion, because assertions need a function returning void.
    QJsonObject treeFile() const {
        QFile file(repositoryFile(kRepositoryTreeFileName));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return jsonread::parseObject(file.readAll());
    }
    // Searches depth first below the node, not the node itself. No match gives an empty object,
    // which callers use as the sign that the folder is gone.
    static QJsonObject folderIn(const QJsonObject& node, const QString& id) {
        // A node without this key yields an empty array, and that ends the recursion at the
        // leaves.
        for (const QJsonValue& child : node.value(QStringLiteral("subTreeItems")).toArray()) {
            const QJsonObject o = child.toObject();
            if (o.value(QStringLiteral("id")).toString() == id)
                return o;
            if (const QJsonObject found = folderIn(o, id); !found.isEmpty())
                return found;
        }
        return {};
    }
    // Tests compare the difference before and after an action, as adding the shapes may have left
    // steps of its own.
    int steps() { return w().editorCore().history().undoCount(); }
};

}  // namespace

TEST_F(RepositoryWindowTest, RegisterFromThePopUpThenPlaceWithAddToCanvasUndoAndTheDotTool) {
    startWith(false);
    // The three shapes together reach from x 20 to 60: the lines end there, and the arc has its
    // centre at x 40 and radius 20. That is the width of 40 expected of the registered part.
    addShape(w(), doc_shapes::line({20, 30}, {60, 30}, -1));
    addShape(w(), doc_shapes::line({60, 30}, {60, 50}, -1));
    addShape(w(), doc_shapes::arc({40, 50}, 20, 0, 180, -1));
    const std::size_t shapes = std::size_t(w().editorCore().document().count());

    // Nothing selected: the name is asked and nothing else happens.
    auto* popUp = w().findChild<QMenu*>(QStringLiteral("pmForSelectedItems"));
    ASSERT_NE(popUp, nullptr);
    QAction* repositoryMenu = entry(popUp, "miRepository");
    ASSERT_TRUE(repositoryMenu && repositoryMenu->menu());
    EXPECT_EQ(repositoryMenu->menu()->title(), QStringLiteral("Repository Related"));
    QAction* toParts = entry(repositoryMenu->menu(), "miToParts");
    ASSERT_NE(toParts, nullptr);
    EXPECT_EQ(toParts->text(), QStringLiteral("Register as a template to the repository"));
    // The name is queued before the trigger because the prompt is answered from the queue while
    // the trigger runs.
    prompts.texts.push_back(QStringLiteral("Nothing"));
    toParts->trigger();
    EXPECT_TRUE(parts().Parts().empty());
    EXPECT_TRUE(prompts.messages.empty());

    // All selected (Edit > Select All), the pop-up opened over the arc.
    w().findChild<QAction*>(QStringLiteral("actSelectAll"))->trigger();
    // The arc runs from 0 to 180 degrees around (40, 50) with radius 20 and y pointing down, so
    // its middle lies at (40, 70). Mouse events need that point in screen pixels.
    const TPointF onArc = w().canvasController().canvas().view().realToScreen({40, 70});
    sendToCanvas(QEvent::MouseButtonPress, {onArc.x, onArc.y}, Qt::RightButton, Qt::RightButton);
    sendToCanvas(QEvent::MouseButtonRelease, {onArc.x, onArc.y}, Qt::RightButton, Qt::NoButton);
    ASSERT_TRUE(popUp->isVisible());
    // The menu is closed and the action triggered directly; opening it by the right click has
    // already set what the command needs to know about the pointer.
    popUp->hide();
    prompts.texts.push_back(QStringLiteral("Belt"));
    toParts->trigger();
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("\"Belt\" has been registered successfully.")});
    ASSERT_EQ(parts().Parts().size(), 1u);
    TVek_Path& part = *parts().Parts().front();
    EXPECT_EQ(part.Name(), QStringLiteral("Belt"));
    // The shapes start at (20, 30) on the page, so a left and top of 0 show that the part was
    // shifted to the origin and not merely copied.
    const TRectF box = part.getBoundary();
    EXPECT_NEAR(box.left, 0.0f, 1e-4f);
    EXPECT_NEAR(box.top, 0.0f, 1e-4f);
    EXPECT_NEAR(box.width(), 40.0f, 0.05f);
    // The part has an identity of its own. Its file is named after its GUID, so sharing one with a
    // shape on the page would tie the two together.
    for (const TVek_Path& shape : w().editorCore().document())
        EXPECT_NE(shape.GUID(), part.GUID());
    EXPECT_TRUE(QFile::exists(repositoryFile(part.GUIDText() + kRepositoryPartSuffix)));
    EXPECT_TRUE(QFile::exists(repositoryFile(kRepositoryIndexFileName)));
    EXPECT_EQ(std::size_t(w().editorCore().document().count()), shapes) << "the shapes stay";
    EXPECT_TRUE(w().editorCore().selection().isEmpty());

    // Y opens the window with the part at the top level.
    TfrmRepository* repository = pressY();
    ASSERT_NE(repository, nullptr);
    EXPECT_TRUE(repository->isVisible());
    // A freshly opened window has no part chosen, so there is nothing to place until the click on
    // the item.
    EXPECT_FALSE(repository->sbAddToCanvas->isEnabled());
    clickItem(item(QStringLiteral("Belt")));
    ASSERT_TRUE(repository->sbAddToCanvas->isEnabled());
    // Taken just before the click, so that the copy and its placement must add up to exactly one
    // undo step.
    const int before = steps();
    repository->sbAddToCanvas->click();
    ASSERT_EQ(std::size_t(w().editorCore().document().count()), shapes + 1);
    EXPECT_EQ(steps(), before + 1);
    // A new shape is appended, so the copy is the last one. The reference is read only before the
    // undo below, which takes that shape out of the document again.
    const TVek_Path& copy = w().editorCore().document().at(w().editorCore().document().count() - 1);
    // The copy's top left corner is expected at the screen point (50, 50), converted through the
    // current view, so the place on the page depends on zoom and scroll.
    const TPointF corner = w().canvasController().canvas().view().screenToReal({50, 50});
    EXPECT_NEAR(copy.getBoundary().left, corner.x, 1e-3f);
    EXPECT_NEAR(copy.getBoundary().top, corner.y, 1e-3f);
    EXPECT_EQ(copy.Name(), QStringLiteral("Belt"));
    w().findChild<QAction*>(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(std::size_t(w().editorCore().document().count()), shapes);

    // The dot tool places the shown part, centred on the click.
    choose("sbDot");
    const TPointF at = w().canvasController().canvas().view().realToScreen({100, 100});
    clicks({{at.x, at.y}});
    ASSERT_EQ(std::size_t(w().editorCore().document().count()), shapes + 1);
    const TVek_Path& placed = w().editorCore().document().at(w().editorCore().document().count() - 1);
    // The shape type tells the two outcomes of the dot tool apart: OTHER for a placed part, DOT
    // for a plain dot, as after the window is closed below.
    EXPECT_EQ(placed.ShapeType(), QStringLiteral("OTHER"));
    EXPECT_NEAR(placed.getBoundary().center().x, 100.0f, 0.05f);
    EXPECT_NEAR(placed.getBoundary().center().y, 100.0f, 0.05f);
    // It stands where a dot would: selected, and described in the labels.
    EXPECT_TRUE(isSelectedAt(w().editorCore(), w().editorCore().document().count() - 1));
    EXPECT_EQ(w().findChild<QLabel*>(QStringLiteral("lblID"))->text(), QStringLiteral("ID=%1; ").arg(placed.ID()));
    // Hidden, the window shows nothing: a dot again.
    repository->btnClose->click();
    EXPECT_FALSE(repository->isVisible());
    // The same tool and the same point as before, so the hidden window is the only thing that
    // differs.
    clicks({{at.x, at.y}});
    EXPECT_EQ(w().editorCore().document().at(w().editorCore().document().count() - 1).ShapeType(),
              QStringLiteral("DOT"));
}

TEST_F(RepositoryWindowTest, ButtonStatesFollowTheSelection) {
    startWith(true);
    pressY();
    // With nothing selected, a new folder is the one thing that can still be made.
    EXPECT_EQ(enabledButtons(), QStringList{QStringLiteral("sbRT_NewFolder")});
    struct Case {
        const char* what;
        QStringList clicked;
        QStringList enabled;
    };
    // The texts are kept and not the items, since the cases below find each item by its text.
    const QString yen1 = item(QStringLiteral("Japanese Yen"))->child(0)->text(0);
    const QString yen2 = item(QStringLiteral("Japanese Yen"))->child(1)->text(0);
    // A first item cannot go up, a folder cannot be placed on the canvas, and with two items the
    // commands that work on a single one are off: rename, sort, up and down, and adding to the
    // canvas.
    const Case cases[] = {
        {"one part, first of its folder",
         {yen1},
         {"sbAddToCanvas", "sbRename", "btnSortTemplate", "sbDelete", "sbRT_NewFolder", "sbRT_Move", "sbRT_Down"}},
        {"one folder in the middle",
         {QStringLiteral("Documents")},
         {"sbRename", "btnSortTemplate", "sbDelete", "sbRT_NewFolder", "sbRT_Move", "sbRT_Up", "sbRT_Down"}},
        {"two items", {yen1, yen2}, {"sbDelete", "sbRT_NewFolder", "sbRT_Move"}},
    };
    for (const Case& c : cases) {
        tree()->clearSelection();
        // The first click is plain and starts a new selection; the later ones hold Ctrl and add to
        // it.
        for (qsizetype i = 0; i < c.clicked.size(); ++i)
            clickItem(item(c.clicked[i]), i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        EXPECT_EQ(enabledButtons(), c.enabled) << c.what;
    }
}

TEST_F(RepositoryWindowTest, FolderStatesSortsRenamesAndDeletionsReachTheFiles) {
    startWith(true);
    pressY();
    // Built-in folders show their names in the user's language.
    ASSERT_NE(item(QStringLiteral("Coins and Bills")), nullptr);
    // A double click collapses the stored-expanded folder: the tree file
    // keeps that at close.
    QTreeWidgetItem* coins = item(QStringLiteral("Coins and Bills"));
    // The double click toggles the folder, so the check that follows proves a collapse only if the
    // folder was open here.
    ASSERT_TRUE(coins->isExpanded());
    clickItem(coins, Qt::NoModifier, true);
    EXPECT_FALSE(coins->isExpanded());

    // A renamed built-in folder is translated again at the next opening.
    clickItem(item(QStringLiteral("Documents")));
    prompts.texts.push_back(QStringLiteral("Papers"));
    form().sbRename->click();
    EXPECT_EQ(item(QStringLiteral("Papers"))->text(0), QStringLiteral("Papers"));

    // A sort: the index is written at the next opening.
    clickItem(item(QStringLiteral("Japanese Yen"))->child(3));
    form().btnSortTemplate->click();
    // Removed while the window is open, so an index found after closing and reopening must have
    // been written anew.
    QFile::remove(repositoryFile(kRepositoryIndexFileName));
    form().btnClose->click();
    pressY();
    EXPECT_TRUE(QFile::exists(repositoryFile(kRepositoryIndexFileName)));
    EXPECT_NE(tree()->findItems(QStringLiteral("Documents"), Qt::MatchExactly | Qt::MatchRecursive).size(), 0);
    // The click on the yen part opened this folder again in the widget, by way of clickItem. That
    // it is closed now shows that the state kept is the one the double click set, not the widget's
    // last look.
    EXPECT_FALSE(item(QStringLiteral("Coins and Bills"))->isExpanded());
    QStringList yen;
    for (int i = 0; i < item(QStringLiteral("Japanese Yen"))->childCount(); ++i)
        yen << item(QStringLiteral("Japanese Yen"))->child(i)->text(0);
    // Comparing with a sorted copy checks the order without naming the parts, so other built-in
    // parts do not break the test.
    QStringList sorted = yen;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(yen, sorted);

    // A folder and a part inside it, both selected, deleted with Yes.
    const std::size_t before = parts().Parts().size();
    QTreeWidgetItem* documents = item(QStringLiteral("Documents"));
    const int inside = documents->childCount();
    // The paths are collected before the deletion, because the parts and their folder can no
    // longer be asked afterwards.
    QStringList files;
    for (TVek_Path* p : parts().Root().findTreeItemByID(kDocuments)->FShapes)
        files << repositoryFile(p->GUIDText() + kRepositoryPartSuffix);
    clickItem(documents);
    // The part is selected both by itself and through its folder, and must be deleted once. With 5
    // parts in the folder the repository loses 5, not 6.
    clickItem(documents->child(1), Qt::ControlModifier);
    prompts.answers.push_back(Prompts::Answer::Yes);
    form().sbDelete->click();
    EXPECT_EQ(prompts.questions.back().text, QStringLiteral("Is it okay to delete?"));
    EXPECT_EQ(parts().Parts().size(), before - std::size_t(inside));
    EXPECT_EQ(parts().Root().findTreeItemByID(kDocuments), nullptr);
    for (const QString& file : files)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(tree()->findItems(QStringLiteral("Documents"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());

    // The tree file is read only after the shut-down, so it holds the state the program leaves
    // behind.
    shutDown();
    const QJsonObject root = treeFile();
    EXPECT_FALSE(folderIn(root, kCoins).value(QStringLiteral("exp")).toBool());
    EXPECT_TRUE(folderIn(root, kYen).value(QStringLiteral("exp")).toBool());
    EXPECT_TRUE(folderIn(root, kDocuments).isEmpty());
}

TEST_F(RepositoryWindowTest, MoveModeRefusesTheOwnSubtreeAndEscapeLeavesIt) {
    startWith(true);
    pressY();
    QTreeWidgetItem* coins = item(QStringLiteral("Coins and Bills"));
    clickItem(coins);
    // The button only starts the move: the caption panel shows that the window now takes the next
    // click on a folder as the target.
    form().sbRT_Move->click();
    EXPECT_TRUE(form().pnlMoveCaption->isVisible());
    // Into its own sub-folder: refused, move mode stays.
    clickItem(item(QStringLiteral("Japanese Yen")));
    EXPECT_TRUE(form().pnlMoveCaption->isVisible());
    // No parent means the folder is still at the top level, so the refused move changed nothing.
    EXPECT_EQ(coins->parent(), nullptr);
    pressKey(&form(), Qt::Key_Escape);
    EXPECT_FALSE(form().pnlMoveCaption->isVisible());

    // A folder and one of its parts into "Studs": the part ends in Studs.
    QTreeWidgetItem* yen = item(QStringLiteral("Japanese Yen"));
    // Read before the move, since afterwards the first child of the yen folder is another part.
    const QString coin = yen->child(0)->text(0);
    clickItem(yen);
    // Both are selected, so the part is moved for itself and leaves its folder; it does not travel
    // along inside it.
    clickItem(yen->child(0), Qt::ControlModifier);
    form().sbRT_Move->click();
    clickItem(item(QStringLiteral("Studs")));
    EXPECT_FALSE(form().pnlMoveCaption->isVisible());
    TRepositoryTreeItem* studs = parts().Root().findTreeItemByID(QStringLiteral("{7A088D31-0A73-4EEB-9D54-9EE015CA53A1}"));
    ASSERT_NE(studs, nullptr);
    // Moved entries go to the end of the target: the folder is last among the sub-folders, the
    // part last among the parts.
    EXPECT_EQ(studs->FTreeItems.back()->FID, kYen);
    ASSERT_FALSE(studs->FShapes.empty());
    EXPECT_EQ(studs->FShapes.back()->Name(), coin);
    QTreeWidgetItem* studsItem = item(QStringLiteral("Studs"));
    EXPECT_EQ(studsItem->child(studsItem->childCount() - 1)->text(0), coin);
    EXPECT_EQ(item(QStringLiteral("Japanese Yen"))->parent(), studsItem);
    // The widget shows sub-folders before parts in one list of children. If Studs has 3
    // sub-folders after the move, the moved folder is child 2 and the parts start at child 3, with
    // the moved part at the very end.
    EXPECT_EQ(studsItem->indexOfChild(item(QStringLiteral("Japanese Yen"))), int(studs->FTreeItems.size()) - 1);
}

TEST_F(RepositoryWindowTest, TheEditMenuImportsAFolderAndReportsTheCount) {
    startWith(false);
    QTemporaryDir from;
    for (const QString& name : {QStringLiteral("Strap"), QStringLiteral("Loop")}) {
        TVek_Path part = doc_shapes::outline(QStringLiteral("M0,0 L10,0 L10,10 Z "));
        part.setName(name);
        // Named as the repository names its own files, by GUID and suffix. The file object goes
        // out of scope with each round, which closes and flushes it before the import reads the
        // folder.
        QFile file(from.filePath(part.GUIDText() + kRepositoryPartSuffix));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(partFileBytes(part));
    }
    // A file without the part suffix, which must not turn into a part.
    QFile note(from.filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();

    QMenu* edit = w().menuBar()->findChild<QMenu*>(QStringLiteral("miEdit"));
    QAction* import = entry(edit, "actImportRepository");
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->text(), QStringLiteral("Import Repository Template"));
    prompts.folders.push_back(from.path());
    import->trigger();
    EXPECT_EQ(prompts.dialogCaptions.back(), QStringLiteral("Select Folder"));
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("3 templates were imported successfully.")});
    ASSERT_EQ(parts().Root().FShapes.size(), 2u);

    // The list of messages grows over the whole test, so it is emptied before each import to
    // compare only that import's message.
    prompts.messages.clear();
    prompts.folders.push_back(from.path());
    import->trigger();
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("There was nothing to imported.")});
    // Importing the same folder twice must not double the parts already there.
    EXPECT_EQ(parts().Parts().size(), 2u);

    // One new file, one that cannot be read: the copied one is loaded and
    // the other named.
    prompts.messages.clear();
    QTemporaryDir more;
    TVek_Path part = doc_shapes::outline(QStringLiteral("M0,0 L5,0 L5,5 Z "));
    part.setName(QStringLiteral("Tab"));
    // This file is not named after the part's GUID, unlike the ones above, and is imported all the
    // same.
    QFile file(more.filePath(QStringLiteral("a") + kRepositoryPartSuffix));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(partFileBytes(part));
    file.close();
    // Taking read permission from an ordinary file would not stop root from reading it, hence the
    // link to a write-only kernel file. Where that file does not exist, the skip ends the test
    // here, the single-file case included.
    if (!QFileInfo::exists(QStringLiteral("/sys/bus/platform/drivers_probe")))
        GTEST_SKIP() << "no write-only kernel file to stand for an unreadable part";
    ASSERT_TRUE(QFile::link(QStringLiteral("/sys/bus/platform/drivers_probe"), more.filePath(QStringLiteral("b.vekcr"))));
    prompts.folders.push_back(more.path());
    import->trigger();
    // A partial failure gives one error message and no second one for the success; that the good
    // part arrived shows in the repository alone.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages.front().kind, Prompts::Kind::Error);
    EXPECT_TRUE(prompts.messages.front().text.contains(QStringLiteral("b.vekcr")));
    EXPECT_EQ(parts().Root().FShapes.back()->Name(), QStringLiteral("Tab"));

    // One file: the single form of the message.
    prompts.messages.clear();
    QTemporaryDir one;
    TVek_Path single = doc_shapes::outline(QStringLiteral("M0,0 L5,0 L5,5 Z "));
    QFile singleFile(one.filePath(single.GUIDText() + kRepositoryPartSuffix));
    ASSERT_TRUE(singleFile.open(QIODevice::WriteOnly));
    singleFile.write(partFileBytes(single));
    singleFile.close();
    prompts.folders.push_back(one.path());
    import->trigger();
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("One template was imported successfully.")});
}
