// Invariants under test: renaming a part (its file written at once) and a
// folder (the tree file written at shut-down), killed at any moment, leaves
// the part whole under its old or its new name and the folder with its old
// or new name holding it; the next start reads every file without a message
// and its clean-up leaves nothing of ours in the repository folder but the
// tree's lock file, which stays for every later write.
#include "core/atomic_file.h"
#include "core/file_lock.h"
#include "library/repository_editor.h"
#include "library/repository_store.h"
#include "model/vek_path.h"
#include "support/killed_child.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <iostream>

namespace {

// An outline of many segments: its file takes measurable time to write.
QString longOutline(int segments) {
    QString text = QStringLiteral("M0,0 ");
    for (int i = 1; i <= segments; ++i)
        text += QStringLiteral("L%1,%2 ").arg(i % 997).arg(i % 499 + 0.25);
    return text;
}

TEST(RepositoryKilledRename, ThePartAndItsFolderAreOldOrNewAndNothingIsLeft) {
    // In memory when the system offers it, so that no trial waits for a disk.
    QTemporaryDir memory(QStringLiteral("/dev/shm/killed-XXXXXX"));
    QTemporaryDir disk;
    const QString data = memory.isValid() ? memory.path() : disk.path();
    const QDir folder(QDir(data).filePath(kRepositoryFolderName));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));

    const QString guid = QStringLiteral("{A0000000-0000-0000-0000-000000000000}");
    const QString outline = longOutline(6000);
    {
        TPartsRepository made(folder.path());
        auto big = std::make_unique<TVek_Path>(0, 0xFFFF0000, 1.0f, TStrokeDash::Solid, -1);
        big->setGUID(QUuid(guid));
        big->setPathText(outline);
        big->setName(QStringLiteral("Old name"));
        TRepositoryEditor editor(made);
        TRepositoryTreeItem& box = editor.newFolder(made.Root());
        box.FName = QStringLiteral("Old folder");
        box.FShapes.push_back(&made.addPart(std::move(big)));
        made.savePartToRepository(*box.FShapes[0]);
        made.saveRepositoryIndex();
        made.saveRepositoryTree();
    }
    const QString partFile = guid + kRepositoryPartSuffix;
    ASSERT_GE(QFileInfo(folder.filePath(partFile)).size(), 64 << 10);
    // Anything beside the part, the index, the tree and its lock file.
    const auto strays = [&] {
        QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
        for (const QString& own :
             {partFile, kRepositoryIndexFileName, kRepositoryTreeFileName, lockPathOf(kRepositoryTreeFileName)})
            left.removeAll(own);
        return left;
    };

    // Loaded once here; each child renames its copy of it.
    TPartsRepository loaded(folder.path());
    loaded.loadPartsRepository({});
    loaded.loadRepositoryTree();
    ASSERT_EQ(loaded.Parts().size(), 1u);
    TRepositoryEditor editor(loaded);
    const QString partNames[2] = {QStringLiteral("Old name"), QStringLiteral("New name")};
    const QString folderNames[2] = {QStringLiteral("Old folder"), QStringLiteral("New folder")};
    const auto rename = [&](int which) {
        return [&, which] {
            editor.renamePart(*loaded.Parts()[0], partNames[which]);
            loaded.Root().FTreeItems[0]->FName = folderNames[which];
            loaded.saveRepositoryTree();
        };
    };

    qint64 longest = 0;
    for (int i = 0; i < 3; ++i) {
        const qint64 took = runInKilledChild(rename(i % 2), -1, folder.path());
        ASSERT_GT(took, 0) << i;
        longest = std::max(longest, took);
    }

    const int round = 16;
    int trials = 0, finished = 0, losses = 0, leftByKill = 0, leftAfterStart = 0;
    for (int trial = 0; trial < round; ++trial, ++trials) {
        finished += runInKilledChild(rename(trial % 2), killMoment(longest, trial, round), folder.path()) >= 0 ? 1 : 0;
        leftByKill += strays().isEmpty() ? 0 : 1;

        // The next start: the data folder's clean-up, then the repository's load.
        removeStaleTemporaryFiles(data);
        TPartsRepository next(folder.path());
        next.loadPartsRepository({});
        next.loadRepositoryTree();
        const bool whole = next.Parts().size() == 1 && next.Parts()[0]->pathText() == outline &&
                           (next.Parts()[0]->Name() == partNames[0] || next.Parts()[0]->Name() == partNames[1]);
        const bool placed = next.Root().FTreeItems.size() == 1 && next.Root().FShapes.empty() &&
                            next.Root().FTreeItems[0]->FShapes.size() == 1 &&
                            (next.Root().FTreeItems[0]->FName == folderNames[0] ||
                             next.Root().FTreeItems[0]->FName == folderNames[1]);
        const QStringList messages = next.takeMessages();
        losses += whole && placed && messages.isEmpty() ? 0 : 1;
        leftAfterStart += int(strays().size());
    }
    std::cout << trials << " kills of a part rename writing " << (QFileInfo(folder.filePath(partFile)).size() >> 10)
              << " kB and the tree, writing for " << longest << " us: " << finished << " finished first, "
              << leftByKill << " left files beside them, " << losses << " lost or misplaced the part, "
              << leftAfterStart << " files left after the next start\n";
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(leftAfterStart, 0);
    EXPECT_GT(leftByKill, 0) << "no kill fell within a write";
}

}  // namespace
