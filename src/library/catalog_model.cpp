#include "library/catalog_model.h"

#include "core/errors.h"
#include "core/json_read.h"
#include "model/backdrop.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kPictureEntry = QStringLiteral("image.bmp");

QUuid requiredGuid(const QJsonObject& jo, const char* key) {
    const QString text = jsonread::string(jo, key);
    const std::optional<QUuid> id = catalogGuidOf(text);
    if (!id)
        throw FormatError(QStringLiteral("The value \"%1\" is not a GUID: \"%2\".").arg(QLatin1String(key), text));
    return *id;
}

// A price or resolution as a single; beyond single range it could not be
// written again.
float single(double v, const char* key) {
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw FormatError(QStringLiteral("The value \"%1\" is out of range.").arg(QLatin1String(key)));
    return float(v);
}

// The objects of an "Items" array: none when the key is missing or holds no
// array; an element that is no object makes the whole record malformed.
std::vector<QJsonObject> itemObjects(const QJsonObject& jo) {
    const QJsonValue items = jo.value(QLatin1String("Items"));
    std::vector<QJsonObject> out;
    if (!items.isArray())
        return out;
    const QJsonArray array = items.toArray();
    out.reserve(std::size_t(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject())
            throw FormatError(QStringLiteral("Element %1 of \"Items\" is not an object.").arg(i + 1));
        out.push_back(array.at(i).toObject());
    }
    return out;
}

template <typename T>
int indexIn(const std::vector<std::unique_ptr<T>>& items, const T* item) {
    const auto it = std::find_if(items.begin(), items.end(), [item](const auto& p) { return p.get() == item; });
    return it == items.end() ? -1 : int(it - items.begin());
}

template <typename T>
std::unique_ptr<T> takeAt(std::vector<std::unique_ptr<T>>& items, int i) {
    std::unique_ptr<T> out = std::move(items.at(std::size_t(i)));
    items.erase(items.begin() + i);
    return out;
}

// The earlier leather keeps a GUID that two carry.
void registerOnce(QHash<QUuid, TVek_Catalog*>& index, TVek_Catalog& leather) {
    if (!index.contains(leather.GUID))
        index.insert(leather.GUID, &leather);
}

}  // namespace

QString catalogGuidText(const QUuid& id) { return id.toString(QUuid::WithBraces).toUpper(); }

std::optional<QUuid> catalogGuidOf(const QString& text) {
    if (text.size() != 38 || !text.startsWith(QLatin1Char('{')) || !text.endsWith(QLatin1Char('}')))
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QUuid().toString(QUuid::WithBraces))
        return std::nullopt;
    return id;
}

// ---- TVek_Catalog -------------------------------------------------------

TVek_Catalog::TVek_Catalog() : GUID(QUuid::createUuid()) {}

const QImage& TVek_Catalog::picture() const {
    if (!FDecoded) {
        FDecoded = true;
        try {
            FBitmap = decodeZippedBitmap(*FStoredPicture);
        } catch (const FormatError& e) {
            FBitmap = QImage();
            FPictureRefusal = e.message();
        }
    }
    return FBitmap;
}

const QImage& TVek_Catalog::thumbnail(int height) const {
    const QImage& full = picture();
    if (full.isNull() || height <= 0)
        return full;
    if (FThumbnail.isNull() || FThumbnail.height() != std::min(height, full.height()))
        FThumbnail = full.height() <= height ? full : full.scaledToHeight(height, Qt::SmoothTransformation);
    return FThumbnail;
}

void TVek_Catalog::setPicture(const QImage& picture) {
    FBitmap = picture;
    FStoredPicture.reset();
    FDecoded = true;
    FPictureRefusal.clear();
    FThumbnail = QImage();
}

const QString& TVek_Catalog::PictureRefusal() const {
    picture();
    return FPictureRefusal;
}

QString TVek_Catalog::convertBitmapToBase64Zip(const QImage& picture) {
    return backdropzip::encode(picture, kPictureEntry, backdropzip::TBase64Lines::AfterEachFullLine);
}

QImage TVek_Catalog::decodeZippedBitmap(const QString& base64zip) {
    return backdropzip::decode(base64zip, backdropzip::TOtherEntryCount::NoPicture);
}

JsonObject TVek_Catalog::ToJson() const {
    JsonObject jo;
    jo.reserve(9);
    jo.insert(QStringLiteral("Name"), Name);
    jo.insert(QStringLiteral("GUID"), catalogGuidText(GUID));
    jo.insert(QStringLiteral("Category"), Category);
    jo.insert(QStringLiteral("UnitPrice"), floatText(UnitPrice));
    jo.insert(QStringLiteral("UnitStr"), UnitStr);
    jo.insert(QStringLiteral("URL"), URL);
    jo.insert(QStringLiteral("Memo"), Memo);
    // A stored form read from a file goes back as it came, also when it did
    // not decode: nothing of the user's is lost.
    if (FStoredPicture)
        jo.insert(QStringLiteral("zipbmp"), *FStoredPicture);
    else if (!FBitmap.isNull())
        jo.insert(QStringLiteral("zipbmp"), convertBitmapToBase64Zip(FBitmap));
    jo.insert(QStringLiteral("dpi"), floatText(ImageDPI));
    return jo;
}

void TVek_Catalog::loadJson(const QJsonObject& jo) {
    const QString name = jsonread::string(jo, "Name");
    const QUuid guid = requiredGuid(jo, "GUID");
    const QString category = jsonread::string(jo, "Category");
    const float price = single(jsonread::number(jo, "UnitPrice"), "UnitPrice");
    const QString unit = jsonread::string(jo, "UnitStr");
    const QString url = jsonread::string(jo, "URL");
    const QString memo = jsonread::string(jo, "Memo");
    std::optional<QString> stored;
    if (jo.contains(QLatin1String("zipbmp")))
        stored = jsonread::string(jo, "zipbmp");
    float dpi = single(jsonread::number(jo, "dpi", double(kDefaultDpi)), "dpi");
    if (dpi == 0.0f)
        dpi = kDefaultDpi;

    Name = name;
    GUID = guid;
    Category = category;
    UnitPrice = price;
    UnitStr = unit;
    URL = url;
    Memo = memo;
    ImageDPI = dpi;
    setPicture(QImage());
    FStoredPicture = std::move(stored);
    FDecoded = !FStoredPicture;
}

// ---- TVek_CatalogGroup --------------------------------------------------

TVek_CatalogGroup::TVek_CatalogGroup() : GUID(QUuid::createUuid()) {}

TVek_Catalog& TVek_CatalogGroup::append(std::unique_ptr<TVek_Catalog> item) {
    FItems.push_back(std::move(item));
    return *FItems.back();
}

int TVek_CatalogGroup::indexOf(const TVek_Catalog* item) const { return indexIn(FItems, item); }

std::unique_ptr<TVek_Catalog> TVek_CatalogGroup::take(int i) { return takeAt(FItems, i); }

void TVek_CatalogGroup::exchange(int i, int j) { std::swap(FItems.at(std::size_t(i)), FItems.at(std::size_t(j))); }

JsonObject TVek_CatalogGroup::ToJson() const {
    JsonArray items;
    items.reserve(FItems.size());
    for (const auto& item : FItems)
        items.append(item->ToJson());
    JsonObject jo;
    jo.reserve(5);
    jo.insert(QStringLiteral("Name"), Name);
    jo.insert(QStringLiteral("GUID"), catalogGuidText(GUID));
    jo.insert(QStringLiteral("URL"), URL);
    jo.insert(QStringLiteral("Memo"), Memo);
    jo.insert(QStringLiteral("Items"), std::move(items));
    return jo;
}

void TVek_CatalogGroup::loadJson(const QJsonObject& jo) {
    Name = jsonread::string(jo, "Name");
    GUID = requiredGuid(jo, "GUID");
    URL = jsonread::string(jo, "URL");
    Memo = jsonread::string(jo, "Memo");
    for (const QJsonObject& element : itemObjects(jo)) {
        auto item = std::make_unique<TVek_Catalog>();
        item->loadJson(element);
        append(std::move(item));
    }
}

// ---- TVek_CatalogShop ---------------------------------------------------

TVek_CatalogShop::TVek_CatalogShop() : GUID(QUuid::createUuid()) {}

TVek_CatalogGroup& TVek_CatalogShop::append(std::unique_ptr<TVek_CatalogGroup> group) {
    FItems.push_back(std::move(group));
    return *FItems.back();
}

int TVek_CatalogShop::indexOf(const TVek_CatalogGroup* group) const { return indexIn(FItems, group); }

std::unique_ptr<TVek_CatalogGroup> TVek_CatalogShop::take(int i) { return takeAt(FItems, i); }

QString TVek_CatalogShop::getFileName() const {
    return QStringLiteral("catalog_shop_") + catalogGuidText(GUID) + QStringLiteral(".json");
}

JsonObject TVek_CatalogShop::ToJson() const {
    JsonArray items;
    items.reserve(FItems.size());
    for (const auto& group : FItems)
        items.append(group->ToJson());
    JsonObject jo;
    jo.reserve(6);
    jo.insert(QStringLiteral("Name"), Name);
    jo.insert(QStringLiteral("GUID"), catalogGuidText(GUID));
    jo.insert(QStringLiteral("URL"), URL);
    jo.insert(QStringLiteral("Memo"), Memo);
    jo.insert(QStringLiteral("Version"), Version);
    jo.insert(QStringLiteral("Items"), std::move(items));
    return jo;
}

void TVek_CatalogShop::loadJson(const QJsonObject& jo) {
    Name = jsonread::string(jo, "Name");
    GUID = requiredGuid(jo, "GUID");
    URL = jsonread::string(jo, "URL");
    Memo = jsonread::string(jo, "Memo");
    Version = jsonread::integer(jo, "Version", 0);
    for (const QJsonObject& element : itemObjects(jo)) {
        auto group = std::make_unique<TVek_CatalogGroup>();
        group->loadJson(element);
        append(std::move(group));
    }
}

// ---- TVek_CatalogDict ---------------------------------------------------

int TVek_CatalogDict::indexOf(const TVek_CatalogShop* shop) const { return indexIn(FShops, shop); }

TVek_CatalogShop& TVek_CatalogDict::addShop(std::unique_ptr<TVek_CatalogShop> shop) {
    FShops.push_back(std::move(shop));
    TVek_CatalogShop& added = *FShops.back();
    addShop(added);
    return added;
}

void TVek_CatalogDict::addShop(TVek_CatalogShop& listed) {
    for (int g = 0; g < listed.count(); ++g) {
        const TVek_CatalogGroup& group = listed.at(g);
        for (int i = 0; i < group.count(); ++i)
            registerOnce(FIndex, group.at(i));
    }
}

TVek_Catalog* TVek_CatalogDict::findCatalogItem(const QUuid& guid) const { return FIndex.value(guid, nullptr); }

TVek_CatalogShop* TVek_CatalogDict::findShopByGUID(const QUuid& guid) const {
    for (const auto& shop : FShops)
        if (shop->GUID == guid)
            return shop.get();
    return nullptr;
}

TVek_CatalogShop* TVek_CatalogDict::findShopByCatalogItem(const TVek_Catalog* item) const {
    for (const auto& shop : FShops)
        for (int g = 0; g < shop->count(); ++g)
            if (shop->at(g).indexOf(item) >= 0)
                return shop.get();
    return nullptr;
}

void TVek_CatalogDict::unregister(const std::vector<const TVek_Catalog*>& leathers, const TVek_CatalogGroup* skipped) {
    std::vector<QUuid> freed;
    for (const TVek_Catalog* leather : leathers) {
        const auto it = FIndex.constFind(leather->GUID);
        if (it != FIndex.cend() && it.value() == leather) {
            FIndex.erase(it);
            freed.push_back(leather->GUID);
        }
    }
    if (freed.empty())
        return;
    // A leather of another shop with the same GUID takes the key over, as
    // it would have had at start-up without the deleted one.
    const auto isDeleted = [&](const TVek_Catalog* item) {
        return std::find(leathers.begin(), leathers.end(), item) != leathers.end();
    };
    for (const auto& shop : FShops)
        for (int g = 0; g < shop->count(); ++g) {
            const TVek_CatalogGroup& group = shop->at(g);
            if (&group == skipped)
                continue;
            for (int i = 0; i < group.count(); ++i) {
                const TVek_Catalog& item = group.at(i);
                if (!isDeleted(&item) && std::find(freed.begin(), freed.end(), item.GUID) != freed.end())
                    registerOnce(FIndex, group.at(i));
            }
        }
}

void TVek_CatalogDict::deleteCatalog(std::unique_ptr<TVek_Catalog> item) {
    if (item)
        unregister({item.get()}, nullptr);
}

void TVek_CatalogDict::deleteGroup(const TVek_CatalogGroup& group) {
    std::vector<const TVek_Catalog*> leathers;
    for (int i = 0; i < group.count(); ++i)
        leathers.push_back(&group.at(i));
    unregister(leathers, &group);
}

std::unique_ptr<TVek_CatalogShop> TVek_CatalogDict::deleteShop(TVek_CatalogShop& shop) {
    const int at = indexOf(&shop);
    if (at < 0)
        return nullptr;
    std::unique_ptr<TVek_CatalogShop> taken = takeAt(FShops, at);
    std::vector<const TVek_Catalog*> leathers;
    for (int g = 0; g < taken->count(); ++g)
        for (int i = 0; i < taken->at(g).count(); ++i)
            leathers.push_back(&taken->at(g).at(i));
    unregister(leathers, nullptr);
    return taken;
}
