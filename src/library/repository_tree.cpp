#include "library/repository_tree.h"

#include "core/errors.h"
#include "core/json_read.h"
#include "core/merge_order.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QUuid>

#include <utility>

QString newRepositoryId() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

TRepositoryTreeItem::TRepositoryTreeItem(const TPartList& parts) : FID(newRepositoryId()), FPartsList(&parts) {}

namespace {

// The first folder below item that matches, depth first.
template <typename Match>
TRepositoryTreeItem* findBelow(const TRepositoryTreeItem& item, const Match& match) {
    for (const auto& child : item.FTreeItems) {
        if (match(*child))
            return child.get();
        if (TRepositoryTreeItem* found = findBelow(*child, match))
            return found;
    }
    return nullptr;
}

}  // namespace

TRepositoryTreeItem* TRepositoryTreeItem::findTreeItemByID(const QString& id) {
    return findBelow(*this, [&](const TRepositoryTreeItem& item) { return item.FID == id; });
}

TRepositoryTreeItem* TRepositoryTreeItem::findTreeItemByName(const QString& name) {
    return findBelow(*this, [&](const TRepositoryTreeItem& item) { return item.FName == name; });
}

TRepositoryTreeItem* TRepositoryTreeItem::findTreeItemByShape(const TVek_Path* part) {
    if (std::find(FShapes.cbegin(), FShapes.cend(), part) != FShapes.cend())
        return this;
    for (const auto& item : FTreeItems)
        if (TRepositoryTreeItem* found = item->findTreeItemByShape(part))
            return found;
    return nullptr;
}

TRepositoryTreeItem* TRepositoryTreeItem::findParentTreeItem(const TRepositoryTreeItem* node) {
    for (const auto& item : FTreeItems)
        if (item.get() == node)
            return this;
    for (const auto& item : FTreeItems)
        if (TRepositoryTreeItem* found = item->findParentTreeItem(node))
            return found;
    return nullptr;
}

TVek_Path* TRepositoryTreeItem::findShapeFromPartsList(const QString& guidText) const {
    for (const auto& part : *FPartsList)
        if (part->GUIDText() == guidText)
            return part.get();
    return nullptr;
}

// The parts by GUID text, built once for a whole tree (the file names every
// part, so a search of the list per name would be quadratic), and the parts
// placed so far.
struct TRepositoryTreeItem::TLoadContext {
    QHash<QString, TVek_Path*> byGuid;
    QSet<const TVek_Path*> placed;
};

void TRepositoryTreeItem::loadJson(const QJsonObject& jo) {
    TLoadContext context;
    context.byGuid.reserve(qsizetype(FPartsList->size()));
    // The first part of a GUID wins, as findShapeFromPartsList finds it.
    for (const auto& part : *FPartsList) {
        const QString guid = part->GUIDText();
        if (!context.byGuid.contains(guid))
            context.byGuid.insert(guid, part.get());
    }
    loadJson(jo, context);
}

void TRepositoryTreeItem::loadJson(const QJsonObject& jo, TLoadContext& context) {
    FName = jsonread::string(jo, "name");
    FID = jsonread::string(jo, "id");
    FIsExpanded = jsonread::boolean(jo, "exp", false);
    const QJsonArray shapes = jsonread::array(jo, "shapes");
    const QJsonArray items = jsonread::array(jo, "subTreeItems");
    for (const QJsonValue& value : shapes) {
        if (!value.isString())
            throw FormatError(QStringLiteral("The value of \"shapes\" is malformed."));
        TVek_Path* part = context.byGuid.value(value.toString());
        if (part && !context.placed.contains(part)) {
            context.placed.insert(part);
            FShapes.push_back(part);
        }
    }
    for (const QJsonValue& value : items) {
        if (!value.isObject())
            throw FormatError(QStringLiteral("The value of \"subTreeItems\" is malformed."));
        auto item = std::make_unique<TRepositoryTreeItem>(*FPartsList);
        item->loadJson(value.toObject(), context);
        FTreeItems.push_back(std::move(item));
    }
}

void TRepositoryTreeItem::toJson(JsonObject& jo) const {
    jo.insert(QStringLiteral("name"), FName);
    jo.insert(QStringLiteral("id"), FID);
    jo.insert(QStringLiteral("exp"), FIsExpanded);
    JsonArray shapes;
    shapes.reserve(FShapes.size());
    for (const TVek_Path* part : FShapes)
        shapes.append(part->GUIDText());
    JsonArray items;
    items.reserve(FTreeItems.size());
    for (const auto& item : FTreeItems) {
        JsonObject child;
        item->toJson(child);
        items.append(std::move(child));
    }
    jo.insert(QStringLiteral("shapes"), std::move(shapes));
    jo.insert(QStringLiteral("subTreeItems"), std::move(items));
}

// ---- The stored form and the merge of two windows' trees ----------------------

TStoredRepositoryFolder storedFolderOf(const TRepositoryTreeItem& item) {
    TStoredRepositoryFolder folder;
    folder.name = item.FName;
    folder.id = item.FID;
    folder.expanded = item.FIsExpanded;
    folder.shapes.reserve(qsizetype(item.FShapes.size()));
    for (const TVek_Path* part : item.FShapes)
        folder.shapes.append(part->GUIDText());
    folder.folders.reserve(item.FTreeItems.size());
    for (const auto& sub : item.FTreeItems)
        folder.folders.push_back(storedFolderOf(*sub));
    return folder;
}

TStoredRepositoryFolder storedFolderFromJson(const QJsonObject& jo) {
    TStoredRepositoryFolder folder;
    folder.name = jsonread::string(jo, "name");
    folder.id = jsonread::string(jo, "id");
    folder.expanded = jsonread::boolean(jo, "exp", false);
    const QJsonArray shapes = jsonread::array(jo, "shapes");
    const QJsonArray items = jsonread::array(jo, "subTreeItems");
    for (const QJsonValue& value : shapes) {
        if (!value.isString())
            throw FormatError(QStringLiteral("The value of \"shapes\" is malformed."));
        folder.shapes.append(value.toString());
    }
    for (const QJsonValue& value : items) {
        if (!value.isObject())
            throw FormatError(QStringLiteral("The value of \"subTreeItems\" is malformed."));
        folder.folders.push_back(storedFolderFromJson(value.toObject()));
    }
    return folder;
}

void toJson(const TStoredRepositoryFolder& folder, JsonObject& jo) {
    jo.insert(QStringLiteral("name"), folder.name);
    jo.insert(QStringLiteral("id"), folder.id);
    jo.insert(QStringLiteral("exp"), folder.expanded);
    JsonArray shapes;
    shapes.reserve(std::size_t(folder.shapes.size()));
    for (const QString& guid : folder.shapes)
        shapes.append(guid);
    JsonArray items;
    items.reserve(folder.folders.size());
    for (const TStoredRepositoryFolder& sub : folder.folders) {
        JsonObject child;
        toJson(sub, child);
        items.append(std::move(child));
    }
    jo.insert(QStringLiteral("shapes"), std::move(shapes));
    jo.insert(QStringLiteral("subTreeItems"), std::move(items));
}

namespace {

// The root's key in the flat form: not an id the program makes.
const QString& rootKey() {
    static const QString key(QChar(0));
    return key;
}

struct TFlatFolder {
    QString name;
    bool expanded = false;
    QString parent;       // the parent's key; empty for the root
    QStringList folders;  // the sub-folders' keys, in order
    QStringList shapes;   // part GUIDs, in order
};

// A tree by keys: folders by id (the root by rootKey()), each part with the
// folder that holds it first, as loading places it.
struct TFlatTree {
    QString rootId;
    QHash<QString, TFlatFolder> folders;
    QHash<QString, QString> parts;
    QStringList folderOrder;  // the keys depth first, so that results do not depend on hashing
    QStringList partOrder;

    const TFlatFolder* find(const QString& key) const {
        const auto it = folders.constFind(key);
        return it == folders.cend() ? nullptr : &*it;
    }
    // False when the folder's key is taken already.
    bool add(const TStoredRepositoryFolder& folder, const QString& key, const QString& parent) {
        if (folders.contains(key))
            return false;
        TFlatFolder flat{folder.name, folder.expanded, parent, {}, {}};
        for (const QString& guid : folder.shapes)
            if (!parts.contains(guid)) {
                parts.insert(guid, key);
                partOrder.append(guid);
                flat.shapes.append(guid);
            }
        for (const TStoredRepositoryFolder& sub : folder.folders)
            flat.folders.append(sub.id);
        folders.insert(key, std::move(flat));
        folderOrder.append(key);
        for (const TStoredRepositoryFolder& sub : folder.folders)
            if (!add(sub, sub.id, key))
                return false;
        return true;
    }
};

// The names of the folders from below root down to the folder of that id
// (isFolder: its own name last) or to the one holding the part of that
// GUID; nothing when root holds no such entry.
std::optional<QStringList> pathIn(const TStoredRepositoryFolder& root, const QString& key, bool isFolder) {
    if (!isFolder && root.shapes.contains(key))
        return QStringList();
    for (const TStoredRepositoryFolder& sub : root.folders) {
        if (isFolder && sub.id == key)
            return QStringList{sub.name};
        if (std::optional<QStringList> below = pathIn(sub, key, isFolder)) {
            below->prepend(sub.name);
            return below;
        }
    }
    return std::nullopt;
}

std::optional<TFlatTree> flatten(const TStoredRepositoryFolder& root) {
    TFlatTree tree;
    tree.rootId = root.id;
    if (!tree.add(root, rootKey(), QString()))
        return std::nullopt;
    return tree;
}

}  // namespace

std::optional<TRepositoryTreeMerge> mergeRepositoryTrees(const TStoredRepositoryFolder& baseTree,
                                                         const TStoredRepositoryFolder& mineTree,
                                                         const TStoredRepositoryFolder& theirsTree,
                                                         TFunctionRef<bool(const QString&)> partFileExists) {
    const std::optional<TFlatTree> base = flatten(baseTree);
    const std::optional<TFlatTree> mine = flatten(mineTree);
    const std::optional<TFlatTree> theirs = flatten(theirsTree);
    if (!base || !mine || !theirs)
        return std::nullopt;
    const QString& root = rootKey();

    // Whether a window changed a folder of base: renamed or moved it, or
    // put a part or folder into it. Its expanded state is only how it is
    // shown, and no change that keeps it from a deletion.
    const auto changedIn = [&](const TFlatTree& tree, const QString& key) {
        const TFlatFolder* now = tree.find(key);
        const TFlatFolder* before = base->find(key);
        if (!now || !before)
            return false;
        if (now->name != before->name || now->parent != before->parent)
            return true;
        const QSet<QString> hadParts(before->shapes.cbegin(), before->shapes.cend());
        const QSet<QString> hadFolders(before->folders.cbegin(), before->folders.cend());
        for (const QString& guid : now->shapes)
            if (!hadParts.contains(guid) && partFileExists(guid))
                return true;
        for (const QString& sub : now->folders)
            if (!hadFolders.contains(sub))
                return true;
        return false;
    };

    // The folders kept: the root, those both hold, those one side added,
    // and those one side deleted that the other changed.
    TRepositoryTreeMerge result;
    QSet<QString> kept{root};
    QStringList keptOrder;
    for (const QString& key : mine->folderOrder)
        if (key != root &&
            (theirs->folders.contains(key) || !base->folders.contains(key) || changedIn(*mine, key))) {
            kept.insert(key);
            keptOrder.append(key);
        }
    for (const QString& key : theirs->folderOrder)
        if (key != root && !mine->folders.contains(key) &&
            (!base->folders.contains(key) || changedIn(*theirs, key))) {
            kept.insert(key);
            keptOrder.append(key);
            if (base->folders.contains(key))
                result.keptDeleted.append(theirs->find(key)->name);
        }

    // The nearest kept folder at or above key, climbing through a deleted
    // folder by the tree that still holds it.
    const auto keptAncestor = [&](QString key) {
        for (qsizetype steps = 0; !kept.contains(key) && steps <= base->folders.size() + mine->folders.size() +
                                                                      theirs->folders.size();
             ++steps) {
            const TFlatFolder* held = mine->find(key);
            if (!held)
                held = theirs->find(key);
            if (!held)
                held = base->find(key);
            if (!held)
                break;
            key = held->parent;
        }
        return kept.contains(key) ? key : root;
    };

    // Whose value of a folder counts: this window's where it changed it (or
    // made the folder), else the other's where it holds the folder.
    const auto mineCounts = [&](const QString& key, const auto& value) {
        const TFlatFolder* m = mine->find(key);
        const TFlatFolder* t = theirs->find(key);
        const TFlatFolder* b = base->find(key);
        return m && (!t || !b || value(*m) != value(*b));
    };
    const auto parentOfFolder = [](const TFlatFolder& f) { return f.parent; };

    // Entries the other window placed elsewhere than this one, its place
    // giving way: folders by id, parts by GUID.
    QStringList foldersMovedInBoth;
    QStringList partsMovedInBoth;
    const auto movedThere = [&](const QString& key) {
        const TFlatFolder* t = theirs->find(key);
        const TFlatFolder* b = base->find(key);
        return t && b && t->parent != b->parent;
    };

    QHash<QString, QString> parentOf;
    QSet<QString> placedByTheirs;  // folders this window holds, placed where the other put them
    for (const QString& key : std::as_const(keptOrder)) {
        const bool ours = mineCounts(key, parentOfFolder);
        parentOf.insert(key, keptAncestor((ours ? mine : theirs)->find(key)->parent));
        if (!ours && mine->folders.contains(key))
            placedByTheirs.insert(key);
        if (ours && movedThere(key) && theirs->find(key)->parent != mine->find(key)->parent)
            foldersMovedInBoth.append(key);
    }
    // Each window moved a folder into the other's: this window's places
    // stand until no folder lies below itself. A cycle always holds such a
    // folder, as each window's tree alone has no cycle.
    for (bool changed = true; changed;) {
        changed = false;
        for (const QString& key : std::as_const(keptOrder)) {
            QString at = parentOf.value(key);
            for (qsizetype steps = 0; at != root && at != key && steps < keptOrder.size(); ++steps)
                at = parentOf.value(at);
            if (at != key)
                continue;
            QStringList cycle{key};
            for (QString next = parentOf.value(key); next != key; next = parentOf.value(next))
                cycle.append(next);
            bool moved = false;
            for (const QString& member : std::as_const(cycle))
                if (placedByTheirs.remove(member)) {
                    parentOf[member] = keptAncestor(mine->find(member)->parent);
                    moved = true;
                    if (movedThere(member))
                        foldersMovedInBoth.append(member);
                }
            if (!moved)
                parentOf[key] = root;
            changed = true;
        }
    }

    // The parts kept, each in its folder.
    QHash<QString, QString> partFolder;
    QStringList partOrder;
    for (const QString& guid : mine->partOrder) {
        if (!partFileExists(guid))
            continue;
        const QString& own = mine->parts.value(guid);
        const bool moved = !base->parts.contains(guid) || base->parts.value(guid) != own;
        const QString folder = !moved && theirs->parts.contains(guid) ? theirs->parts.value(guid) : own;
        if (moved && base->parts.contains(guid) && theirs->parts.contains(guid) &&
            theirs->parts.value(guid) != base->parts.value(guid) && theirs->parts.value(guid) != own)
            partsMovedInBoth.append(guid);
        partFolder.insert(guid, keptAncestor(folder));
        partOrder.append(guid);
    }
    for (const QString& guid : theirs->partOrder) {
        if (mine->parts.contains(guid) || base->parts.contains(guid) || !partFileExists(guid))
            continue;
        partFolder.insert(guid, keptAncestor(theirs->parts.value(guid)));
        partOrder.append(guid);
    }

    QHash<QString, QStringList> subFolders;
    QHash<QString, QStringList> shapes;
    for (const QString& key : std::as_const(keptOrder))
        subFolders[parentOf.value(key)].append(key);
    for (const QString& guid : std::as_const(partOrder))
        shapes[partFolder.value(guid)].append(guid);

    const auto build = [&](const QString& key, const auto& self) -> TStoredRepositoryFolder {
        const TFlatFolder* m = mine->find(key);
        const TFlatFolder* t = theirs->find(key);
        const TFlatFolder* b = base->find(key);
        TStoredRepositoryFolder folder;
        folder.id = key != root ? key : mine->rootId != base->rootId ? mine->rootId : theirs->rootId;
        const auto nameOf = [](const TFlatFolder& f) { return f.name; };
        const auto expandedOf = [](const TFlatFolder& f) { return f.expanded; };
        folder.name = (mineCounts(key, nameOf) ? m : t)->name;
        if (m && t && b && m->name != b->name && t->name != b->name && m->name != t->name)
            result.renamedInBoth.push_back({m->name, t->name});
        folder.expanded = (mineCounts(key, expandedOf) ? m : t)->expanded;
        // This window's order where it reordered the items (or made the
        // folder), else the other's.
        const auto order = [&](QStringList TFlatFolder::*list, const QStringList& members) {
            const QStringList none;
            const QStringList& own = m ? m->*list : none;
            const QStringList& others = t ? t->*list : none;
            const bool ownLeads = !t || (m && (!b || reordered(b->*list, own)));
            return ownLeads ? mergedOrder(own, others, members) : mergedOrder(others, own, members);
        };
        folder.shapes = order(&TFlatFolder::shapes, shapes.value(key));
        for (const QString& sub : order(&TFlatFolder::folders, subFolders.value(key)))
            folder.folders.push_back(self(sub, self));
        return folder;
    };
    result.tree = build(root, build);

    // Where each entry whose other place gave way is now, and where the
    // other window had it.
    const auto report = [&](const QStringList& keys, bool isFolder) {
        for (const QString& key : keys) {
            TEntryMovedInBoth moved{isFolder, key, pathIn(result.tree, key, isFolder).value_or(QStringList()),
                                    pathIn(theirsTree, key, isFolder).value_or(QStringList())};
            // A folder is named as the merged tree names it.
            if (isFolder && !moved.kept.isEmpty())
                moved.key = moved.kept.takeLast();
            if (isFolder && !moved.theirs.isEmpty())
                moved.theirs.removeLast();
            result.movedInBoth.push_back(std::move(moved));
        }
    };
    report(foldersMovedInBoth, true);
    report(partsMovedInBoth, false);
    return result;
}
