/*
 * Tries out the editing of a parts repository on real files in temporary folders. The fixture
 * builds the tree by hand, past the editor, so that the editor's index flag shows only what the
 * calls under test did. Each test then makes the editor create, move, sort, rename, register or
 * delete, and looks at three things that must agree: the folder tree, the repository's list of
 * parts and the files on disk. The last tests use no editor and copy files from one folder into
 * another.
 */
#include "library/repository_editor.h"

#include "core/errors.h"
#include "library/repository_store.h"
#include "model/vek_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A repository in a temporary folder whose parts and folders the tests lay
// out by hand: every part has its file.
class RepositoryEditor : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Puts a part in all three places the editor works on: the repository's list, which takes
    // ownership, the folder, which keeps a bare pointer, and a file. The file is written last,
    // when the name is set, so its content matches the part.
    TVek_Path* part(const QString& name, TRepositoryTreeItem& folder) {
        auto made = std::make_unique<TVek_Path>(0, 0xFFFF0000, 1.0f, TStrokeDash::Solid, -1);
        made->setPathText(QStringLiteral("M0,0 L10,0 L10,10 Z "));
        made->setName(name);
        TVek_Path& added = repository.addPart(std::move(made));
        folder.FShapes.push_back(&added);
        repository.savePartToRepository(added);
        return &added;
    }
    // Leaves the editor out, so no flag is set and any name can be given. The returned pointer
    // stays good when the parent gets more sub-folders, as the list holds owning pointers and the
    // item itself does not move.
    TRepositoryTreeItem* folder(const QString& name, TRepositoryTreeItem& parent) {
        parent.FTreeItems.push_back(std::make_unique<TRepositoryTreeItem>(repository.Parts()));
        parent.FTreeItems.back()->FName = name;
        return parent.FTreeItems.back().get();
    }
    bool hasFile(const TVek_Path* p) const { return QFile::exists(fileOf(p)); }
    // The file is named after the part's GUID, not its name, so two parts may share a name and
    // renaming one leaves its path as it was.
    QString fileOf(const TVek_Path* p) const { return dir.filePath(p->GUIDText() + kRepositoryPartSuffix); }
    static QStringList names(const std::vector<TVek_Path*>& parts) {
        QStringList out;
        for (const TVek_Path* p : parts)
            out << p->Name();
        return out;
    }
    static QStringList names(const std::vector<std::unique_ptr<TRepositoryTreeItem>>& folders) {
        QStringList out;
        for (const auto& f : folders)
            out << f->FName;
        return out;
    }

    // The order of these members matters: the repository is made from the folder's path, and the
    // root and the editor refer to the repository. They are destroyed in reverse, so the folder
    // goes last.
    QTemporaryDir dir;
    TPartsRepository repository{dir.path()};
    TRepositoryTreeItem& root = repository.Root();
    TRepositoryEditor editor{repository};
};

TEST_F(RepositoryEditor, NewFoldersTakeTheSmallestFreeNumberAnywhereInTheTree) {
    editor.newFolder(root);
    TRepositoryTreeItem& second = editor.newFolder(root);
    editor.newFolder(root);
    EXPECT_EQ(names(root.FTreeItems),
              (QStringList{QStringLiteral("New Folder1"), QStringLiteral("New Folder2"), QStringLiteral("New Folder3")}));
    // Leaves 1 and 3, so the next new folder must fill the gap with 2 rather than go on with 4.
    editor.deleteEntries({{&second, nullptr}});
    EXPECT_EQ(editor.newFolder(root).FName, QStringLiteral("New Folder2"));
    // A "New Folder4" deep in the tree is taken too.
    folder(QStringLiteral("New Folder4"), *folder(QStringLiteral("deep"), *root.FTreeItems.front()));
    // The numbers 1 to 3 are in use at the top level and 4 two levels further down, so 5 is the
    // first one free.
    EXPECT_EQ(editor.newFolderName(), QStringLiteral("New Folder5"));
    // Making folders and deleting an empty one change no list of parts, so the index need not be
    // written again.
    EXPECT_FALSE(editor.indexChanged());
}

TEST_F(RepositoryEditor, UpAndDownKeepFoldersAndPartsApartAndSetTheIndexFlag) {
    TRepositoryTreeItem* f1 = folder(QStringLiteral("f1"), root);
    TRepositoryTreeItem* f2 = folder(QStringLiteral("f2"), root);
    TVek_Path* a = part(QStringLiteral("a"), root);
    TVek_Path* b = part(QStringLiteral("b"), root);
    struct Case {
        const char* what;
        TRepositoryEntry entry;
        bool up;
        // The new position among siblings of the same kind, or nothing when the entry stays. For b
        // moved past a it is 0, although two sub-folders come before it in the tree.
        std::optional<int> moved;
        bool flag;
    };
    // The cases share one tree and run in this order: the first four move nothing, so the last two
    // still find f1, f2, a, b as laid out. Only the very first child leaves the flag unset; an
    // entry stopped at the border between folders and parts, or at the end, sets it all the same.
    const Case cases[] = {
        {"the first child cannot go up", {f1, nullptr}, true, std::nullopt, false},
        {"the first part after sub-folders stays", {nullptr, a}, true, std::nullopt, true},
        {"the last sub-folder before parts stays", {f2, nullptr}, false, std::nullopt, true},
        {"the last part stays", {nullptr, b}, false, std::nullopt, true},
        {"a folder goes down past a folder", {f1, nullptr}, false, 1, true},
        {"a part goes up past a part", {nullptr, b}, true, 0, true},
    };
    for (const Case& c : cases) {
        // A new editor for each case, as the flag would otherwise stay set from the case before.
        TRepositoryEditor fresh(repository);
        EXPECT_EQ(c.up ? fresh.moveUp(c.entry) : fresh.moveDown(c.entry), c.moved) << c.what;
        EXPECT_EQ(fresh.indexChanged(), c.flag) << c.what;
    }
    EXPECT_EQ(names(root.FTreeItems), (QStringList{QStringLiteral("f2"), QStringLiteral("f1")}));
    EXPECT_EQ(names(root.FShapes), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

TEST_F(RepositoryEditor, SortingComparesUtf16CodeUnits) {
    TRepositoryTreeItem* f = folder(QStringLiteral("f"), root);
    for (const char* name : {"b", "B", "a", "\xC3\xA4", "Z"})
        part(QString::fromUtf8(name), *f);
    editor.sortParts(*f);
    EXPECT_EQ(names(f->FShapes), (QStringList{QStringLiteral("B"), QStringLiteral("Z"), QStringLiteral("a"),
                                              QStringLiteral("b"), QString::fromUtf8("\xC3\xA4")}));
    EXPECT_TRUE(editor.indexChanged());
}

TEST_F(RepositoryEditor, AMoveIntoTheFoldersOwnSubtreeIsRefusedAndNothingMoves) {
    TRepositoryTreeItem* outer = folder(QStringLiteral("outer"), root);
    TRepositoryTreeItem* inner = folder(QStringLiteral("inner"), *outer);
    TRepositoryTreeItem* innermost = folder(QStringLiteral("innermost"), *inner);
    TVek_Path* p = part(QStringLiteral("p"), root);
    // The folder itself counts as its own subtree, as do a child and a grandchild.
    for (TRepositoryTreeItem* target : {outer, inner, innermost}) {
        EXPECT_FALSE(editor.checkNoLoop(*outer, *target));
        // The part comes first in the selection and could be moved on its own. It must stay as
        // well, so the whole selection has to be checked before the first entry moves.
        EXPECT_FALSE(editor.moveEntries({{nullptr, p}, {outer, nullptr}}, *target));
    }
    // The other direction makes no loop: a folder may go to one above it, even to the parent it
    // already has.
    EXPECT_TRUE(editor.checkNoLoop(*inner, *outer));
    EXPECT_EQ(root.FTreeItems.size(), 1u);
    EXPECT_EQ(root.FShapes, std::vector<TVek_Path*>{p});
    EXPECT_FALSE(editor.indexChanged());
}

TEST_F(RepositoryEditor, AFolderMovedWithOneOfItsPartsLeavesThePartInTheTarget) {
    TRepositoryTreeItem* moved = folder(QStringLiteral("moved"), root);
    TRepositoryTreeItem* target = folder(QStringLiteral("target"), root);
    folder(QStringLiteral("already"), *target);
    TVek_Path* p = part(QStringLiteral("p"), *moved);
    TVek_Path* q = part(QStringLiteral("q"), *moved);
    // The part is selected beside its folder, so it is taken out of the folder and put in the
    // target directly, while q, not selected, travels along inside the folder.
    ASSERT_TRUE(editor.moveEntries({{moved, nullptr}, {nullptr, p}}, *target));
    EXPECT_EQ(names(root.FTreeItems), QStringList{QStringLiteral("target")});
    EXPECT_EQ(names(target->FTreeItems), (QStringList{QStringLiteral("already"), QStringLiteral("moved")}));
    EXPECT_EQ(target->FShapes, std::vector<TVek_Path*>{p});
    EXPECT_EQ(moved->FShapes, std::vector<TVek_Path*>{q});
    // A part already in the target goes last there.
    ASSERT_TRUE(editor.moveEntries({{nullptr, p}, {nullptr, q}}, *target));
    // p was there already: it is taken out and added again at the end, then q follows, so it is
    // not listed twice.
    EXPECT_EQ(target->FShapes, (std::vector<TVek_Path*>{p, q}));
    // Moving from folder to folder leaves the flag alone, unlike moving up or down and sorting.
    EXPECT_FALSE(editor.indexChanged());
}

TEST_F(RepositoryEditor, DeletingAFolderRemovesEveryPartFileBelowItAndNothingElse) {
    TRepositoryTreeItem* top = folder(QStringLiteral("top"), root);
    TRepositoryTreeItem* middle = folder(QStringLiteral("middle"), *top);
    TRepositoryTreeItem* bottom = folder(QStringLiteral("bottom"), *middle);
    TVek_Path* below[] = {part(QStringLiteral("1"), *top), part(QStringLiteral("2"), *middle),
                          part(QStringLiteral("3"), *bottom)};
    // The paths are worked out beforehand because they come from the parts' GUIDs, and the parts
    // no longer exist after the deletion.
    std::vector<QString> files;
    for (const TVek_Path* p : below)
        files.push_back(fileOf(p));
    TVek_Path* kept = part(QStringLiteral("kept"), root);
    TRepositoryTreeItem* sibling = folder(QStringLiteral("sibling"), root);
    TVek_Path* keptInSibling = part(QStringLiteral("kept too"), *sibling);

    // The selection holds the folder and items inside it: each goes once.
    editor.deleteEntries({{top, nullptr}, {middle, nullptr}, {nullptr, below[2]}});
    for (const QString& file : files)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(hasFile(kept));
    EXPECT_TRUE(hasFile(keptInSibling));
    EXPECT_EQ(names(root.FTreeItems), QStringList{QStringLiteral("sibling")});
    // Only the two kept parts remain in the repository's list: the deleted ones leave it as well
    // as the tree and the disk.
    EXPECT_EQ(repository.Parts().size(), 2u);
    EXPECT_TRUE(editor.indexChanged());
}

TEST_F(RepositoryEditor, APartWhoseFileIsGoneIsDeletedWithoutComplaint) {
    TVek_Path* p = part(QStringLiteral("p"), root);
    QFile::remove(fileOf(p));
    // False tells that there was no file to delete. It is no error, and the next call still takes
    // the part out of its folder and out of the list.
    EXPECT_FALSE(editor.deleteRepository(p->GUIDText()));
    editor.deleteRepositoryCore(p);
    EXPECT_TRUE(root.FShapes.empty());
    EXPECT_TRUE(repository.Parts().empty());
}

TEST_F(RepositoryEditor, ANameWithASeparatorOrControlCharacterIsRefusedBeforeAnyFileIsWritten) {
    TVek_Path* p = part(QStringLiteral("old"), root);
    QFile file(fileOf(p));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are kept to show that a refused rename leaves the file exactly as it was, not
    // merely with the old name in it.
    const QByteArray before = file.readAll();
    file.close();
    for (const QString& bad : {QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("c:d"),
                               QStringLiteral("tab\there"), QStringLiteral("line\nbreak"), QString(QChar(0x7F))}) {
        EXPECT_THROW(editor.renamePart(*p, bad), UserError) << bad.toStdString();
        auto fresh = std::make_unique<TVek_Path>(0, 0xFFFF0000, 1.0f, TStrokeDash::Solid, -1);
        fresh->setName(bad);
        // The path is taken before the part is handed over, as `fresh` is empty after the move.
        const QString freshFile = dir.filePath(fresh->GUIDText() + kRepositoryPartSuffix);
        EXPECT_THROW(editor.registerPart(std::move(fresh)), UserError);
        EXPECT_FALSE(QFile::exists(freshFile));
    }
    EXPECT_EQ(p->Name(), QStringLiteral("old"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    // The refused parts were not added to the list either; only the first one is there.
    EXPECT_EQ(repository.Parts().size(), 1u);

    // A good name, empty or not, is written to the file at once.
    editor.renamePart(*p, QStringLiteral("Belt (long)"));
    // Opened anew after the rename, so what is read is what lies on disk and not the part in
    // memory.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Belt (long)"));
}

TEST_F(RepositoryEditor, ARegisteredPartGoesLastInTheTopLevelWithItsFileAndTheIndex) {
    part(QStringLiteral("first"), *folder(QStringLiteral("f"), root));
    part(QStringLiteral("second"), root);
    auto made = std::make_unique<TVek_Path>(0, 0xFFFF0000, 1.0f, TStrokeDash::Solid, -1);
    made->setName(QStringLiteral("Belt"));
    TVek_Path& added = editor.registerPart(std::move(made));
    // The new part goes behind the parts of the top level only; "first" stays in its sub-folder.
    // In the repository's list it comes last of all three.
    EXPECT_EQ(names(root.FShapes), (QStringList{QStringLiteral("second"), QStringLiteral("Belt")}));
    EXPECT_EQ(repository.Parts().back().get(), &added);
    EXPECT_TRUE(hasFile(&added));
    QFile index(dir.filePath(kRepositoryIndexFileName));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    // The index on disk already matches the list with the new part in it, without a separate call
    // to save.
    EXPECT_EQ(index.readAll(), repositoryIndexBytes(repository.Parts()));
}

// The import copies every free name, never replaces a file and copies the
// index only when the repository has none.
TEST(RepositoryImport, CopiesFreeNamesOnlyAndTheIndexWhenThereIsNone) {
    QTemporaryDir from, to;
    const auto write = [](const QTemporaryDir& d, const char* name, const QByteArray& bytes) {
        QFile f(d.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Five files on one side, and on the other a single one whose name is taken, with different
    // content so that a replacement would show.
    write(from, "repository_index.txt", "theirs");
    write(from, "a.vekcr", "new a");
    write(from, "b.vekcr", "new b");
    write(from, "note.txt", "text");
    write(from, "old.vekcr", "theirs");
    write(to, "old.vekcr", "ours");
    TRepositoryImport result = importRepositoryFiles(from.path(), to.path());
    EXPECT_EQ(result.files, 5);
    EXPECT_EQ(result.copied, 3);  // a, b and the text file; the index was already there after step one
    EXPECT_TRUE(result.failedFile.isEmpty());
    QFile old(to.filePath(QStringLiteral("old.vekcr")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "ours");
    QFile index(to.filePath(QStringLiteral("repository_index.txt")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    // The index did arrive, though it is not among the 3 counted above.
    EXPECT_EQ(index.readAll(), "theirs");

    // Everything present: nothing is copied.
    result = importRepositoryFiles(from.path(), to.path());
    // The count of files covers what the source folder holds, copied or not, so 5 files with 0
    // copied means that all names were taken.
    EXPECT_EQ(result.files, 5);
    EXPECT_EQ(result.copied, 0);
    // A folder that is gone holds nothing.
    result = importRepositoryFiles(from.filePath(QStringLiteral("none")), to.path());
    EXPECT_EQ(result.files, 0);
}

// A file that cannot be read stops the import: it is named, and what was
// copied before it stays.
TEST(RepositoryImport, AFileThatCannotBeCopiedIsNamed) {
    QTemporaryDir from, to;
    QFile a(from.filePath(QStringLiteral("a.vekcr")));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("a");
    a.close();
    // Write-only for everyone, root included: opening it to read fails.
    if (!QFileInfo::exists(QStringLiteral("/sys/bus/platform/drivers_probe")))
        GTEST_SKIP() << "no write-only kernel file to stand for an unreadable part";
    // The link stands in the source folder under a part's name, so the import finds it like any
    // other file and fails only when it opens it.
    ASSERT_TRUE(QFile::link(QStringLiteral("/sys/bus/platform/drivers_probe"), from.filePath(QStringLiteral("b.vekcr"))));
    const TRepositoryImport result = importRepositoryFiles(from.path(), to.path());
    EXPECT_EQ(result.copied, 1);
    // The full path with the platform's own separators, ready to be shown in a message.
    EXPECT_EQ(result.failedFile, QDir::toNativeSeparators(from.filePath(QStringLiteral("b.vekcr"))));
    EXPECT_TRUE(QFile::exists(to.filePath(QStringLiteral("a.vekcr"))));
    // The failed copy leaves no empty or partial file behind, which a later import would take for
    // a name already in use.
    EXPECT_FALSE(QFile::exists(to.filePath(QStringLiteral("b.vekcr"))));
}

}  // namespace
