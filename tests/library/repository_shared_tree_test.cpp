// Two windows of the program on one data folder: each reads the parts and
// the folder tree at start and writes the tree when it closes. Whichever
// closes first, the tree ends the same: folders and parts either added,
// renames and moves stay, and a deletion counts only for a folder the other
// window left as it was. Where both renamed one folder, or moved one entry,
// the window closing last keeps its own and is told the other name or
// place, which stays in a copy of the other window's tree.
#include "library/repository_editor.h"
#include "library/repository_store.h"

#include "core/atomic_file.h"
#include "model/vek_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

QString guid(char letter) {
    return QStringLiteral("{") + QLatin1Char(letter) + QStringLiteral("0000000-0000-0000-0000-000000000000}");
}

// One window's repository: its parts and tree as read at its start.
struct Window {
    explicit Window(const QString& path) : repository(path), editor(repository) {
        repository.loadPartsRepository({});
        repository.loadRepositoryTree();
    }
    TVek_Path* part(char letter) { return repository.Root().findShapeFromPartsList(guid(letter)); }
    TRepositoryTreeItem* folder(const char* name) {
        return repository.Root().findTreeItemByName(QString::fromLatin1(name));
    }
    void move(char letter, TRepositoryTreeItem* target) {
        ASSERT_NE(part(letter), nullptr) << letter;
        ASSERT_TRUE(editor.moveEntries({{nullptr, part(letter)}}, *target));
    }
    void moveFolder(const char* name, TRepositoryTreeItem* target) {
        ASSERT_TRUE(editor.moveEntries({{folder(name), nullptr}}, *target));
    }
    void rename(const char* name, const char* to) { folder(name)->FName = QString::fromLatin1(to); }
    void newFolder(TRepositoryTreeItem* parent, const char* name) {
        editor.newFolder(*parent).FName = QString::fromLatin1(name);
    }
    void registerPart(char letter) {
        auto made = std::make_unique<TVek_Path>(0, 0xFFFF0000, 1.0f, TStrokeDash::Solid, -1);
        made->setGUID(QUuid(guid(letter)));
        made->setPathText(QStringLiteral("M0,0 L10,0 L10,10 Z "));
        editor.registerPart(std::move(made));
    }
    TRepositoryTreeItem* root() { return &repository.Root(); }

    TPartsRepository repository;
    TRepositoryEditor editor;
};

// The tree as "folder(content) ... parts": parts by the letter of their GUID.
QString described(const TRepositoryTreeItem& folder) {
    QStringList items;
    for (const auto& sub : folder.FTreeItems)
        items << sub->FName + QLatin1Char('(') + described(*sub) + QLatin1Char(')');
    for (const TVek_Path* part : folder.FShapes)
        items << part->GUIDText().mid(1, 1);
    return items.join(QLatin1Char(' '));
}

class RepositorySharedTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Each case starts from these files alone.
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        // Folders F1 holding A and F2 holding B; C in the top level.
        for (char letter : {'A', 'B', 'C'}) {
            TVek_Path part(0, 0xFFFF0000, 1.0f, TStrokeDash::Solid, -1);
            part.setGUID(QUuid(guid(letter)));
            part.setPathText(QStringLiteral("M0,0 L10,0 L10,10 Z "));
            writeFileAtomically(dir.filePath(guid(letter) + kRepositoryPartSuffix), partFileBytes(part));
        }
        const auto folder = [](const char* name, const char* id, char part) {
            return QByteArray(R"({"name":")") + name + R"(","id":")" + id + R"(","exp":false,"shapes":[")" +
                   guid(part).toLatin1() + R"("],"subTreeItems":[)";
        };
        writeFileAtomically(treePath(), folder("", "{R}", 'C') + folder("F1", "{1}", 'A') + "]}," +
                                            folder("F2", "{2}", 'B') + "]}]}\r\n");
    }
    QString treePath() const { return dir.filePath(kRepositoryTreeFileName); }
    QString readTree() const { return described(Window(dir.path()).repository.Root()); }

    QTemporaryDir dir;
};

using Change = std::function<void(Window&)>;

// Windows a and b read the files, make their changes, and close in the order
// given: what the one closing last was told, and the tree the first wrote.
std::pair<QStringList, QByteArray> closeInOrder(const QString& folder, const Change& a, const Change& b,
                                                bool aClosesFirst) {
    Window first(folder);
    Window last(folder);
    (aClosesFirst ? a : b)(first);
    (aClosesFirst ? b : a)(last);
    first.repository.saveRepositoryTree();
    EXPECT_TRUE(first.repository.takeMessages().isEmpty());
    QByteArray firstWrote = readWholeFile(QDir(folder).filePath(kRepositoryTreeFileName));
    last.repository.saveRepositoryTree();
    return {last.repository.takeMessages(), std::move(firstWrote)};
}

TEST_F(RepositorySharedTree, EitherCloseOrderLeavesTheSameTree) {
    const struct {
        const char* name;
        Change a;
        Change b;
        const char* expected;
        // What a window closing last is told when it is the one named here
        // ('a' or 'b'); the other is told nothing, as is every window of a
        // case without such a note.
        char toldWindow;
        const char* told;
    } cases[] = {
        {"nothing changed", [](Window&) {}, [](Window&) {}, "F1(A) F2(B) C"},
        {"one adds a folder, the other renames one", [](Window& w) { w.newFolder(w.root(), "N"); },
         [](Window& w) { w.rename("F1", "G1"); }, "G1(A) F2(B) N() C"},
        {"one moves a part, the other adds a folder", [](Window& w) { w.move('C', w.folder("F2")); },
         [](Window& w) { w.newFolder(w.root(), "M"); }, "F1(A) F2(B C) M()"},
        {"one registers and files a part, the other moves one",
         [](Window& w) {
             w.registerPart('D');
             w.move('D', w.folder("F1"));
         },
         [](Window& w) { w.move('A', w.root()); }, "F1(D) F2(B) C A"},
        {"one renames and reorders, the other adds a sub-folder",
         [](Window& w) {
             w.rename("F2", "Second");
             w.editor.moveUp({w.folder("Second"), nullptr});
         },
         [](Window& w) { w.newFolder(w.folder("F1"), "Inner"); }, "Second(B) F1(Inner() A) C"},
        {"both rename one folder alike", [](Window& w) { w.rename("F1", "Same"); },
         [](Window& w) { w.rename("F1", "Same"); }, "Same(A) F2(B) C"},
        {"one deletes a folder, the other renames another",
         [](Window& w) { w.editor.deleteEntries({{w.folder("F2"), nullptr}}); },
         [](Window& w) { w.rename("F1", "G1"); }, "G1(A) C"},
        {"one deletes a folder the other renamed",
         [](Window& w) { w.editor.deleteEntries({{w.folder("F2"), nullptr}}); },
         [](Window& w) { w.rename("F2", "Renamed"); }, "F1(A) Renamed() C", 'a',
         "\"Renamed\" that this window deleted was changed in another window"},
        {"one deletes a folder the other filled",
         [](Window& w) { w.editor.deleteEntries({{w.folder("F2"), nullptr}}); },
         [](Window& w) {
             w.move('C', w.folder("F2"));
             w.newFolder(w.folder("F2"), "Sub");
         },
         "F1(A) F2(Sub() C)", 'a', "\"F2\" that this window deleted was changed in another window"},
        {"one deletes a folder the other moved",
         [](Window& w) { w.editor.deleteEntries({{w.folder("F2"), nullptr}}); },
         [](Window& w) { w.moveFolder("F2", w.folder("F1")); }, "F1(F2() A) C", 'a',
         "\"F2\" that this window deleted was changed in another window"},
        {"one deletes a part the other moved", [](Window& w) { w.editor.deleteEntries({{nullptr, w.part('A')}}); },
         [](Window& w) { w.move('A', w.folder("F2")); }, "F1() F2(B) C"},
    };
    for (const auto& c : cases)
        for (const bool aClosesFirst : {true, false}) {
            const std::string name = std::string(c.name) + (aClosesFirst ? ", a closes first" : ", b closes first");
            SetUp();
            const QStringList told = closeInOrder(dir.path(), c.a, c.b, aClosesFirst).first;
            EXPECT_EQ(readTree().toStdString(), c.expected) << name;
            const char lastWindow = aClosesFirst ? 'b' : 'a';
            if (c.told && c.toldWindow == lastWindow)
                EXPECT_TRUE(told.size() == 1 && told[0].contains(QString::fromUtf8(c.told)))
                    << name << ": " << told.join(QLatin1Char('\n')).toStdString();
            else
                EXPECT_TRUE(told.isEmpty()) << name << ": " << told.join(QLatin1Char('\n')).toStdString();
        }
}

// One entry changed in both windows in one way: the window that closes last
// keeps its own and is told the other name or place, which stays in a copy
// of the other window's tree.
TEST_F(RepositorySharedTree, WhereBothChangedOneEntryTheLastClosersChangeStands) {
    const QString copy = dir.filePath(QStringLiteral("repository_tree_kept.json"));
    const struct {
        const char* name;
        Change a;
        Change b;
        const char* aClosesLast;  // the tree then
        const char* bClosesLast;
        const char* toldA;  // what a is told when it closes last; nothing when null
        const char* toldB;
    } cases[] = {
        {"both rename one folder", [](Window& w) { w.rename("F1", "Ours"); }, [](Window& w) { w.rename("F1", "Theirs"); },
         "Ours(A) F2(B) C", "Theirs(A) F2(B) C", "renamed in another window of the program, to \"Theirs\"",
         "renamed in another window of the program, to \"Ours\""},
        {"both move one part", [](Window& w) { w.move('C', w.folder("F1")); },
         [](Window& w) { w.move('C', w.folder("F2")); }, "F1(A C) F2(B)", "F1(A) F2(B C)",
         "(there: folder \"F2\"). The tree file keeps this window's place (folder \"F1\")",
         "(there: folder \"F1\"). The tree file keeps this window's place (folder \"F2\")"},
        {"both move one folder", [](Window& w) { w.moveFolder("F1", w.folder("F2")); },
         [](Window& w) {
             w.newFolder(w.root(), "N");
             w.moveFolder("F1", w.folder("N"));
         },
         "F2(F1(A) B) N() C", "F2(B) N(F1(A)) C",
         "\"F1\" was moved in another window of the program (there: folder \"N\"). The tree file keeps this "
         "window's place (folder \"F2\")",
         "\"F1\" was moved in another window of the program (there: folder \"F2\"). The tree file keeps this "
         "window's place (folder \"N\")"},
        {"each moves a folder into the other", [](Window& w) { w.moveFolder("F1", w.folder("F2")); },
         [](Window& w) { w.moveFolder("F2", w.folder("F1")); }, "F2(F1(A) B) C", "F1(F2(B) A) C",
         "\"F2\" was moved in another window of the program (there: folder \"F1\"). The tree file keeps this "
         "window's place (top level)",
         "\"F1\" was moved in another window of the program (there: folder \"F2\"). The tree file keeps this "
         "window's place (top level)"},
    };
    for (const auto& c : cases)
        for (const bool aClosesFirst : {true, false}) {
            const std::string name = std::string(c.name) + (aClosesFirst ? ", a closes first" : ", b closes first");
            SetUp();
            const auto [told, firstWrote] = closeInOrder(dir.path(), c.a, c.b, aClosesFirst);
            EXPECT_EQ(readTree().toStdString(), aClosesFirst ? c.bClosesLast : c.aClosesLast) << name;
            const char* expectedTold = aClosesFirst ? c.toldB : c.toldA;
            if (!expectedTold) {
                EXPECT_TRUE(told.isEmpty()) << name << ": " << told.join(QLatin1Char('\n')).toStdString();
                continue;
            }
            ASSERT_EQ(told.size(), 1) << name << ": " << told.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(told[0].contains(QString::fromUtf8(expectedTold))) << name << ": " << told[0].toStdString();
            EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(copy))) << name << ": " << told[0].toStdString();
            EXPECT_EQ(readWholeFile(copy), firstWrote) << name;
        }
}

// A part the other window registered before this one started is in this
// window's top level only because its tree did not place it yet: where the
// other window then files it counts.
TEST_F(RepositorySharedTree, APartThisWindowFoundUnplacedGoesWhereTheOtherWindowFiledIt) {
    Window other(dir.path());
    other.registerPart('D');
    {
        Window self(dir.path());
        EXPECT_EQ(described(self.repository.Root()).toStdString(), "F1(A) F2(B) C D");
        other.move('D', other.folder("F2"));
        other.repository.saveRepositoryTree();
        self.repository.saveRepositoryTree();
    }
    EXPECT_EQ(readTree().toStdString(), "F1(A) F2(B D) C");
}

// The index names the parts in list order and is written by each window
// alone; a part file it does not name is loaded all the same, so a part the
// other window registered is not lost when this window writes the index.
TEST_F(RepositorySharedTree, APartMissingFromTheIndexIsLoadedAllTheSame) {
    {
        Window other(dir.path());
        Window self(dir.path());
        other.registerPart('D');
        other.repository.saveRepositoryIndex();
        self.registerPart('E');
        self.repository.saveRepositoryIndex();
    }
    QStringList loaded;
    const Window next(dir.path());
    for (const auto& part : next.repository.Parts())
        loaded << part->GUIDText().mid(1, 1);
    loaded.sort();
    EXPECT_EQ(loaded.join(QString()).toStdString(), "ABCDE");
}

// A tree file the other window left that cannot be read is no tree to merge
// with: it is kept aside under a name no start reads, and the user is told.
TEST_F(RepositorySharedTree, AnUnreadableTreeOfTheOtherWindowIsKeptAsideAndReported) {
    Window self(dir.path());
    self.rename("F1", "Mine");
    const QByteArray broken = "{\"name\":\"\",\"id\":";
    writeFileAtomically(treePath(), broken);
    self.repository.saveRepositoryTree();
    const QString kept = dir.filePath(QStringLiteral("repository_tree_kept.json"));
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), broken);
    const QStringList messages = self.repository.takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(kept))) << messages[0].toStdString();
    EXPECT_EQ(readTree().toStdString(), "Mine(A) F2(B) C");
}

}  // namespace
