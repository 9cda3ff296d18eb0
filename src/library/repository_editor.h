#pragma once

#include "library/repository_tree.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TPartsRepository;
class TVek_Path;

// One item of the repository's folder tree: a folder or a part (exactly one
// of the two is set).
struct TRepositoryEntry {
    TRepositoryTreeItem* folder = nullptr;
    TVek_Path* part = nullptr;
    bool operator==(const TRepositoryEntry&) const = default;
};

// The arranging of the repository's folders and parts, as the repository
// window offers it: new folders, names, order, moves and deletion. It works
// on the nodes and files only; the window follows with its items. Parts are
// deleted with their files at once; the order reaches the index file when
// the window is next opened (indexChanged), the folders reach the tree file
// at shut-down.
class TRepositoryEditor {
public:
    explicit TRepositoryEditor(TPartsRepository& repository) : FRepository(repository) {}

    TPartsRepository& repository() { return FRepository; }
    TRepositoryTreeItem& root();
    // The order or the set of parts changed here; never cleared.
    bool indexChanged() const { return FIndexChanged; }

    // The folder that holds the entry (the root for the top level); null when
    // the entry is not in the tree.
    TRepositoryTreeItem* parentOf(const TRepositoryEntry& entry);

    // ---- New folders and names ----------------------------------------------
    // "New Folder" and the smallest n from 1 that no folder of the tree is
    // named with.
    QString newFolderName();
    // A new folder of that name appended to the parent's sub-folders.
    TRepositoryTreeItem& newFolder(TRepositoryTreeItem& parent);
    // A part's name is written to its file at once. A name holding "/", "\",
    // ":" or a control character is refused with a UserError before anything
    // changes. An empty name is accepted.
    void renamePart(TVek_Path& part, const QString& name);
    static void checkPartName(const QString& name);

    // ---- Order -----------------------------------------------------------------
    // The folder's parts by name, comparing UTF-16 code units.
    void sortParts(TRepositoryTreeItem& folder);
    // A folder among its parent's sub-folders, a part among its folder's
    // parts, one step. Up is refused (nothing, flag untouched) for the first
    // child of its parent; otherwise the index-changed flag is set even when
    // nothing could move. The entry's new index in its own list, or nothing
    // when it did not move.
    std::optional<int> moveUp(const TRepositoryEntry& entry);
    std::optional<int> moveDown(const TRepositoryEntry& entry);

    // ---- Moves -----------------------------------------------------------------
    // False when the target is the moved folder itself or lies below it.
    bool checkNoLoop(const TRepositoryTreeItem& moved, const TRepositoryTreeItem& target) const;
    // The entries, in order, into the target (a folder moves with all below
    // it and goes after the target's other sub-folders, a part goes last);
    // the target itself is skipped. False, and nothing moves, when a folder
    // would move into its own subtree.
    bool moveEntries(const std::vector<TRepositoryEntry>& entries, TRepositoryTreeItem& target);

    // ---- Deletion ------------------------------------------------------------
    // Deletes the part file named by the GUID text; false when there was none.
    bool deleteRepository(const QString& guidText);
    // The part's file, the part in the list and in its folder go.
    void deleteRepositoryCore(TVek_Path* part);
    // Every part below the folder, with its file, and every sub-folder below
    // it go; true when the folder is empty afterwards.
    bool deleteRepositoryFolderCore(TRepositoryTreeItem& folder);
    // The entries without those inside a folder that is among them: what
    // deleting or moving the selection acts on.
    std::vector<TRepositoryEntry> withoutSelectedAncestors(const std::vector<TRepositoryEntry>& entries);
    // Deletes the parts of the entries, then the folders with all below them
    // (an entry inside a listed folder counts once).
    void deleteEntries(const std::vector<TRepositoryEntry>& entries);

    // ---- Adding parts -----------------------------------------------------------
    // The part, its name checked first, joins the list and the end of the
    // root's parts; its file and the index are written. Returns it.
    TVek_Path& registerPart(std::unique_ptr<TVek_Path> part);

private:
    TPartsRepository& FRepository;
    bool FIndexChanged = false;
};

// Copying the files of a folder into the repository folder, never replacing
// one: the index first when the repository has none (not counted), then every
// file directly in the folder whose name is free. copied counts the files
// copied; failedFile names the file that could not be copied, after which
// nothing more was tried.
struct TRepositoryImport {
    int files = 0;  // the files found in the folder
    int copied = 0;
    QString failedFile;
};
TRepositoryImport importRepositoryFiles(const QString& folder, const QString& repositoryPath);
