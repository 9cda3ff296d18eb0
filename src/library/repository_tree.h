#pragma once

#include "core/function_ref.h"
#include "core/json_writer.h"
#include "model/vek_path.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The parts of the repository: every loaded part, in load order. The list
// owns them; folders refer to them.
using TPartList = std::vector<std::unique_ptr<TVek_Path>>;

// One folder of the parts repository: its sub-folders (owned, in display
// order) and its parts (by reference into the shared part list, in display
// order). The root folder is never shown itself: its sub-folders and parts
// are the top level. After loading, every part is held by exactly one folder.
//
// The folder tree file "repository_tree.json" holds the root as
//   {"name", "id", "exp": true/false, "shapes": [part GUID...],
//    "subTreeItems": [folder objects of the same form]}.
class TRepositoryTreeItem {
public:
    // An empty folder with a new id, collapsed, on the shared part list
    // (which must outlive it).
    explicit TRepositoryTreeItem(const TPartList& parts);
    TRepositoryTreeItem(const TRepositoryTreeItem&) = delete;
    TRepositoryTreeItem& operator=(const TRepositoryTreeItem&) = delete;

    std::vector<std::unique_ptr<TRepositoryTreeItem>> FTreeItems;
    std::vector<TVek_Path*> FShapes;
    QString FName;
    QString FID;  // braced upper-case GUID text
    bool FIsExpanded = false;

    const TPartList& PartsList() const { return *FPartsList; }

    // Depth-first searches of the folders below this one (each sub-folder
    // before its own descendants, in list order; this one is not compared):
    // the first whose id, or name, equals the text exactly; nullptr when none.
    TRepositoryTreeItem* findTreeItemByID(const QString& id);
    TRepositoryTreeItem* findTreeItemByName(const QString& name);
    // This folder when it holds the part (the object, not its GUID), else
    // the first folder below that does; nullptr when none.
    TRepositoryTreeItem* findTreeItemByShape(const TVek_Path* part);
    // The folder at or below this one whose sub-folders include node.
    TRepositoryTreeItem* findParentTreeItem(const TRepositoryTreeItem* node);
    // The first part of the shared list whose GUID text equals the text.
    TVek_Path* findShapeFromPartsList(const QString& guidText) const;

    // Fills this folder and creates its descendants from the file's object.
    // A GUID whose part is not loaded is dropped, and so is a part the tree
    // already placed (the first place wins), so a part is never held twice.
    // "exp" missing reads as collapsed. Throws FormatError naming the key
    // when "name", "id", "shapes" or "subTreeItems" is missing or malformed;
    // the folder is then left partly read, so callers read into a new root.
    void loadJson(const QJsonObject& jo);
    // Adds this folder's pairs to an empty object, the descendants nested.
    void toJson(JsonObject& jo) const;

private:
    struct TLoadContext;
    void loadJson(const QJsonObject& jo, TLoadContext& context);

    const TPartList* FPartsList;
};

// A new GUID in the braced upper-case text form the repository stores.
QString newRepositoryId();

// The folder tree as the tree file holds it, its parts by GUID text: the
// form in which the tree a window read, the tree it holds at shut-down and
// the tree another window wrote in the meantime are compared and merged.
struct TStoredRepositoryFolder {
    QString name;
    QString id;
    bool expanded = false;
    QStringList shapes;
    std::vector<TStoredRepositoryFolder> folders;
    bool operator==(const TStoredRepositoryFolder&) const = default;
};

// The folder with its descendants as they would be written.
TStoredRepositoryFolder storedFolderOf(const TRepositoryTreeItem& item);
// The file's object, read as TRepositoryTreeItem::loadJson reads it but with
// every GUID kept (no part is looked up). Throws FormatError as loadJson does.
TStoredRepositoryFolder storedFolderFromJson(const QJsonObject& jo);
// The file's form of the folder, as TRepositoryTreeItem::toJson writes it.
void toJson(const TStoredRepositoryFolder& folder, JsonObject& jo);

// A folder both windows renamed, to different names.
struct TFolderRenamedInBoth {
    QString mine;    // the name the merged tree holds
    QString theirs;  // the other window's name, which gave way
};

// A folder or part that the two windows placed in different folders (each
// moved it, or each moved a folder into the other's): this window's place
// stands. A place is the names of the folders from the top level down; an
// empty list is the top level.
struct TEntryMovedInBoth {
    bool isFolder = false;
    QString key;         // the folder's name in the merged tree, or the part's GUID
    QStringList kept;    // where the merged tree holds it
    QStringList theirs;  // where the other window put it, which gave way
};

// What merging two windows' trees gives: the tree to write, and what the
// user is to be told of it.
struct TRepositoryTreeMerge {
    TStoredRepositoryFolder tree;
    std::vector<TFolderRenamedInBoth> renamedInBoth;
    std::vector<TEntryMovedInBoth> movedInBoth;
    // Folders this window deleted that stay, changed in the other window
    // (by their names in the merged tree).
    QStringList keptDeleted;
};

// The tree another window wrote since this one read base (theirs) merged
// with this window's (mine), by one rule whichever window closes first.
// Folders are told apart by id, parts by GUID; the root is the root
// whatever its id.
// - A folder or part one window added stays. A part whose file is gone
//   (partFileExists) was deleted and stays deleted, and so does a part of
//   base this window lacks; a part of base that only the other lacks but
//   whose file is there was never known to the other window, and stays.
// - A folder of base that one window deleted stays deleted only when the
//   other left it as it was: a folder the other renamed or moved, or put a
//   part or folder into, stays with that change.
// - A folder's name, expanded state and place, and a part's folder, are
//   this window's where it changed them since base, else the other
//   window's. A folder both renamed, to different names, keeps this
//   window's name and is listed in renamedInBoth. An entry both moved, to
//   different folders, keeps this window's place; where each window moved a
//   folder into the other's, this window's places stand. Either is listed
//   in movedInBoth. What lay in a
//   deleted folder and was not deleted with it goes to the nearest folder
//   above that is kept.
// - The order of a folder's items is the other window's unless this one
//   reordered them; the items the leading order lacks follow the item they
//   follow in the other order.
// Nothing when a folder id is there twice in one of the trees: which folder
// is which can then not be decided.
std::optional<TRepositoryTreeMerge> mergeRepositoryTrees(const TStoredRepositoryFolder& base,
                                                         const TStoredRepositoryFolder& mine,
                                                         const TStoredRepositoryFolder& theirs,
                                                         TFunctionRef<bool(const QString& guidText)> partFileExists);
