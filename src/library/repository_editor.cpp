/*
 * Arranges a repository's folders and parts in memory, and deletes, writes or copies the files
 * that belong to them. A folder owns its sub-folders through FTreeItems, while FShapes holds plain
 * pointers to parts owned by the TPartsRepository, so a part has to leave its folder's list before
 * takePart releases it. Entries are resolved to their folder by parentOf, and the change is then
 * made in one of that folder's two lists. Sorting, stepping and deleting parts set FIndexChanged
 * for the window to read. importRepositoryFiles stands apart: it works on two directories and no
 * tree.
 */
#include "library/repository_editor.h"

#include "core/errors.h"
#include "i18n/messages.h"
#include "library/repository_store.h"
#include "model/vek_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// Index of the element in the list, or -1.
template <typename List, typename Element>
int indexIn(const List& list, const Element* element) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // FShapes holds plain pointers and FTreeItems unique_ptrs. The branch is chosen at compile
        // time, since get() would not compile on a plain pointer.
        if constexpr (std::is_pointer_v<typename List::value_type>) {
            if (list[i] == element)
                return int(i);
        } else if (list[i].get() == element) {
            return int(i);
        }
    }
    return -1;
}

// Plain code unit order, independent of the locale: "Z" (0x5A) comes before "a" (0x61), and "Part
// 10" before "Part 2".
bool lessByCodeUnits(const TVek_Path* a, const TVek_Path* b) {
    const QString& x = a->Name();
    const QString& y = b->Name();
    return std::lexicographical_compare(x.utf16(), x.utf16() + x.size(), y.utf16(), y.utf16() + y.size());
}

}  // namespace

TRepositoryTreeItem& TRepositoryEditor::root() { return FRepository.Root(); }

TRepositoryTreeItem* TRepositoryEditor::parentOf(const TRepositoryEntry& entry) {
    if (entry.folder)
        return root().findParentTreeItem(entry.folder);
    return entry.part ? root().findTreeItemByShape(entry.part) : nullptr;
}

QString TRepositoryEditor::newFolderName() {
    const QString base = QStringLiteral("New Folder");
    // A gap is filled before the count goes on: with "New Folder1" and "New Folder3" in the tree
    // the result is "New Folder2".
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!root().findTreeItemByName(name))
            return name;
    }
}

TRepositoryTreeItem& TRepositoryEditor::newFolder(TRepositoryTreeItem& parent) {
    auto folder = std::make_unique<TRepositoryTreeItem>(FRepository.Parts());
    folder->FName = newFolderName();
    parent.FTreeItems.push_back(std::move(folder));
    // The reference is to the node on the heap, so it stays valid when FTreeItems grows and moves
    // its pointers.
    return *parent.FTreeItems.back();
}

void TRepositoryEditor::checkPartName(const QString& name) {
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            throw UserError(i18n::text(QStringLiteral("InvalidTemplateName")));
}

void TRepositoryEditor::renamePart(TVek_Path& part, const QString& name) {
    // The check throws before the part is touched, so a refused name changes neither memory nor
    // file. The file is named by the GUID, not by this name.
    checkPartName(name);
    part.setName(name);
    FRepository.savePartToRepository(part);
}

void TRepositoryEditor::sortParts(TRepositoryTreeItem& folder) {
    // Stable, so parts of equal name keep their order.
    std::stable_sort(folder.FShapes.begin(), folder.FShapes.end(), lessByCodeUnits);
    FIndexChanged = true;
}

std::optional<int> TRepositoryEditor::moveUp(const TRepositoryEntry& entry) {
    TRepositoryTreeItem* parent = parentOf(entry);
    if (!parent)
        return std::nullopt;
    const int own = entry.folder ? indexIn(parent->FTreeItems, entry.folder) : indexIn(parent->FShapes, entry.part);
    // The position among the parent's children, sub-folders counted first. With 2 sub-folders the
    // first part has own 0 and amongAll 2: the flag is set, yet the part cannot climb past the
    // folders. The first sub-folder has amongAll 0 and returns with the flag untouched.
    const int amongAll = entry.folder ? own : int(parent->FTreeItems.size()) + own;
    if (amongAll <= 0)
        return std::nullopt;
    FIndexChanged = true;
    if (own <= 0)
        return std::nullopt;
    if (entry.folder)
        std::swap(parent->FTreeItems[std::size_t(own)], parent->FTreeItems[std::size_t(own - 1)]);
    else
        std::swap(parent->FShapes[std::size_t(own)], parent->FShapes[std::size_t(own - 1)]);
    return own - 1;
}

std::optional<int> TRepositoryEditor::moveDown(const TRepositoryEntry& entry) {
    TRepositoryTreeItem* parent = parentOf(entry);
    if (!parent)
        return std::nullopt;
    FIndexChanged = true;
    const int own = entry.folder ? indexIn(parent->FTreeItems, entry.folder) : indexIn(parent->FShapes, entry.part);
    // Folders and parts are counted apart, so the last sub-folder does not step into the parts:
    // with 3 sub-folders last is 2, and own 2 stays.
    const int last = int(entry.folder ? parent->FTreeItems.size() : parent->FShapes.size()) - 1;
    if (own < 0 || own >= last)
        return std::nullopt;
    if (entry.folder)
        std::swap(parent->FTreeItems[std::size_t(own)], parent->FTreeItems[std::size_t(own + 1)]);
    else
        std::swap(parent->FShapes[std::size_t(own)], parent->FShapes[std::size_t(own + 1)]);
    return own + 1;
}

bool TRepositoryEditor::checkNoLoop(const TRepositoryTreeItem& moved, const TRepositoryTreeItem& target) const {
    if (&moved == &target)
        return false;
    // A lambda cannot name itself, so it is handed to itself as self. It walks depth first and
    // stops at the first match.
    const auto below = [&target](const TRepositoryTreeItem& item, const auto& self) -> bool {
        for (const auto& child : item.FTreeItems)
            if (child.get() == &target || self(*child, self))
                return true;
        return false;
    };
    return !below(moved, below);
}

bool TRepositoryEditor::moveEntries(const std::vector<TRepositoryEntry>& entries, TRepositoryTreeItem& target) {
    // The folders are tested before the first change, so a refusal for the third entry leaves the
    // first two where they were.
    for (const TRepositoryEntry& entry : entries)
        if (entry.folder && !checkNoLoop(*entry.folder, target))
            return false;
    for (const TRepositoryEntry& entry : entries) {
        if (entry.folder == &target)
            continue;
        TRepositoryTreeItem* parent = parentOf(entry);
        if (!parent)
            continue;
        if (entry.part) {
            auto& from = parent->FShapes;
            // Taking out before appending also serves a move within one folder: [A, B, C] with A
            // moved becomes [B, C, A].
            from.erase(std::find(from.begin(), from.end(), entry.part));
            target.FShapes.push_back(entry.part);
        } else {
            auto& from = parent->FTreeItems;
            const auto it = from.begin() + indexIn(from, entry.folder);
            // A local pointer holds the node while its slot is erased. Erasing first would destroy
            // the folder with its subtree, and appending first could invalidate the iterator when
            // both lists are the same.
            std::unique_ptr<TRepositoryTreeItem> folder = std::move(*it);
            from.erase(it);
            target.FTreeItems.push_back(std::move(folder));
        }
    }
    return true;
}

bool TRepositoryEditor::deleteRepository(const QString& guidText) {
    return QFile::remove(QDir(FRepository.RepositoryPath()).filePath(guidText + kRepositoryPartSuffix));
}

void TRepositoryEditor::deleteRepositoryCore(TVek_Path* part) {
    deleteRepository(part->GUIDText());
    if (TRepositoryTreeItem* folder = root().findTreeItemByShape(part)) {
        auto& shapes = folder->FShapes;
        shapes.erase(std::find(shapes.begin(), shapes.end(), part));
    }
    // takePart hands back ownership and the result is dropped, which destroys the part. Its GUID
    // text and its place in the folder are therefore dealt with before.
    FRepository.takePart(part);
    FIndexChanged = true;
}

bool TRepositoryEditor::deleteRepositoryFolderCore(TRepositoryTreeItem& folder) {
    // Sub-folders are emptied depth first, then erased. erase returns the next position, so the
    // iterator is advanced in the other branch alone.
    for (auto it = folder.FTreeItems.begin(); it != folder.FTreeItems.end();) {
        if (deleteRepositoryFolderCore(**it))
            it = folder.FTreeItems.erase(it);
        else
            ++it;
    }
    while (!folder.FShapes.empty()) {
        TVek_Path* part = folder.FShapes.front();
        deleteRepository(part->GUIDText());
        folder.FShapes.erase(folder.FShapes.begin());
        FRepository.takePart(part);
        FIndexChanged = true;
    }
    return folder.FShapes.empty() && folder.FTreeItems.empty();
}

std::vector<TRepositoryEntry> TRepositoryEditor::withoutSelectedAncestors(const std::vector<TRepositoryEntry>& entries) {
    QSet<const TRepositoryTreeItem*> folders;
    for (const TRepositoryEntry& entry : entries)
        if (entry.folder)
            folders.insert(entry.folder);
    // Climbs from the entry's parent and stops below the root. With folder F and a part in a
    // sub-folder of F both listed, the climb from the part meets F, so F alone is kept.
    const auto hasListedAncestor = [&](const TRepositoryEntry& entry) {
        for (TRepositoryTreeItem* parent = parentOf(entry); parent && parent != &root();
             parent = root().findParentTreeItem(parent))
            if (folders.contains(parent))
                return true;
        return false;
    };
    std::vector<TRepositoryEntry> kept;
    for (const TRepositoryEntry& entry : entries)
        if (!hasListedAncestor(entry))
            kept.push_back(entry);
    return kept;
}

void TRepositoryEditor::deleteEntries(const std::vector<TRepositoryEntry>& entries) {
    // An entry inside a listed folder has to be dropped, because its pointer would dangle once
    // that folder's content is deleted.
    const std::vector<TRepositoryEntry> kept = withoutSelectedAncestors(entries);
    for (const TRepositoryEntry& entry : kept)
        if (entry.part)
            deleteRepositoryCore(entry.part);
    for (const TRepositoryEntry& entry : kept) {
        if (!entry.folder)
            continue;
        deleteRepositoryFolderCore(*entry.folder);
        if (TRepositoryTreeItem* parent = root().findParentTreeItem(entry.folder)) {
            auto& list = parent->FTreeItems;
            // The call above empties the folder but leaves its node; erasing the parent's slot
            // destroys it.
            list.erase(list.begin() + indexIn(list, entry.folder));
        }
    }
}

TVek_Path& TRepositoryEditor::registerPart(std::unique_ptr<TVek_Path> part) {
    checkPartName(part->Name());
    TVek_Path& added = FRepository.addPart(std::move(part));
    root().FShapes.push_back(&added);
    FRepository.savePartToRepository(added);
    FRepository.saveRepositoryIndex();
    return added;
}

TRepositoryImport importRepositoryFiles(const QString& folder, const QString& repositoryPath) {
    TRepositoryImport result;
    const QDir from(folder);
    const QDir to(repositoryPath);
    const QString index = from.filePath(kRepositoryIndexFileName);
    if (QFileInfo(index).isFile() && !QFileInfo::exists(to.filePath(kRepositoryIndexFileName)) &&
        !QFile::copy(index, to.filePath(kRepositoryIndexFileName))) {
        result.failedFile = QDir::toNativeSeparators(index);
        return result;
    }
    if (!from.exists())
        return result;
    const QFileInfoList files = from.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    result.files = int(files.size());
    for (const QFileInfo& file : files) {
        const QString target = to.filePath(file.fileName());
        // The index, if copied above, now exists in the target and is passed over. A folder with
        // an index and 3 parts, one of them already present, gives files 4 and copied 2.
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(file.filePath(), target)) {
            result.failedFile = QDir::toNativeSeparators(file.filePath());
            return result;
        }
        ++result.copied;
    }
    return result;
}
