#pragma once

#include "core/json_writer.h"
#include "model/vek_path.h"

#include <QJsonObject>
#include <QString>

#include <memory>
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
