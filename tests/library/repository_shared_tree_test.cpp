// Two windows of the program on one data folder: each reads the parts and
// the folder tree at start and writes the tree when it closes. A window that
// closes later keeps what the other wrote in the meantime: folders and parts
// it added, renames and moves; where both changed the same folder or part
// its own change counts, and what either deleted stays deleted.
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

TEST_F(RepositorySharedTree, ALaterShutDownKeepsWhatTheOtherWindowWrote) {
    using Change = std::function<void(Window&)>;
    const struct {
        const char* name;
        Change other;  // the window that closes first
        Change self;   // the window that closes last
        const char* expected;
    } cases[] = {
        {"nothing changed", [](Window&) {}, [](Window&) {}, "F1(A) F2(B) C"},
        {"other adds a folder, this renames one", [](Window& w) { w.newFolder(w.root(), "N"); },
         [](Window& w) { w.rename("F1", "G1"); }, "G1(A) F2(B) N() C"},
        {"other moves a part, this adds a folder", [](Window& w) { w.move('C', w.folder("F2")); },
         [](Window& w) { w.newFolder(w.root(), "M"); }, "F1(A) F2(B C) M()"},
        {"other registers and files a part, this moves one",
         [](Window& w) {
             w.registerPart('D');
             w.move('D', w.folder("F1"));
         },
         [](Window& w) { w.move('A', w.root()); }, "F1(D) F2(B) C A"},
        {"other renames and reorders, this adds a sub-folder",
         [](Window& w) {
             w.rename("F2", "Second");
             w.editor.moveUp({w.folder("Second"), nullptr});
         },
         [](Window& w) { w.newFolder(w.folder("F1"), "Inner"); }, "Second(B) F1(Inner() A) C"},
        {"both rename one folder", [](Window& w) { w.rename("F1", "Other"); },
         [](Window& w) { w.rename("F1", "This"); }, "This(A) F2(B) C"},
        {"both move one part", [](Window& w) { w.move('C', w.folder("F1")); },
         [](Window& w) { w.move('C', w.folder("F2")); }, "F1(A) F2(B C)"},
        {"each moves a folder into the other", [](Window& w) { w.moveFolder("F2", w.folder("F1")); },
         [](Window& w) { w.moveFolder("F1", w.folder("F2")); }, "F2(F1(A) B) C"},
        {"other deletes a folder this renamed",
         [](Window& w) { w.editor.deleteEntries({{w.folder("F2"), nullptr}}); },
         [](Window& w) { w.rename("F2", "Renamed"); }, "F1(A) C"},
        {"this deletes a folder the other filled",
         [](Window& w) {
             w.move('C', w.folder("F2"));
             w.newFolder(w.folder("F2"), "Sub");
         },
         [](Window& w) { w.editor.deleteEntries({{w.folder("F2"), nullptr}}); }, "F1(A) Sub() C"},
        {"other deletes a part this moved", [](Window& w) { w.editor.deleteEntries({{nullptr, w.part('A')}}); },
         [](Window& w) { w.move('A', w.folder("F2")); }, "F1() F2(B) C"},
        {"this deletes a part the other moved", [](Window& w) { w.move('C', w.folder("F1")); },
         [](Window& w) { w.editor.deleteEntries({{nullptr, w.part('C')}}); }, "F1(A) F2(B)"},
    };
    for (const auto& c : cases) {
        SetUp();
        {
            Window other(dir.path());
            Window self(dir.path());
            c.other(other);
            other.repository.saveRepositoryTree();
            c.self(self);
            self.repository.saveRepositoryTree();
            EXPECT_TRUE(self.repository.takeMessages().isEmpty()) << c.name;
        }
        EXPECT_EQ(readTree().toStdString(), c.expected) << c.name;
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
