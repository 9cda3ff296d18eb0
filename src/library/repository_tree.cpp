#include "library/repository_tree.h"

#include "core/errors.h"
#include "core/json_read.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QUuid>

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
