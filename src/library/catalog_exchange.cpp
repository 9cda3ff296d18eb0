#include "library/catalog_exchange.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json_read.h"
#include "core/json_writer.h"
#include "i18n/messages.h"

#include <QDir>
#include <QFileInfo>

namespace catalogexchange {

QByteArray catalogDataBytes(const TVek_CatalogShop& shop, const QString& appVersion) {
    encodeNewPictures(shop);
    JsonObject meta;
    meta.insert(QStringLiteral("file_type"), QString::fromLatin1(kDataFileType));
    meta.insert(QStringLiteral("version"), appVersion);
    JsonObject root;
    root.insert(QStringLiteral("meta"), std::move(meta));
    root.insert(QStringLiteral("shop"), shop.ToJson());
    return toJsonFileBytes(root);
}

void exportShop(const QString& path, const TVek_CatalogShop& shop, const QString& appVersion) {
    writeFileAtomically(path, catalogDataBytes(shop, appVersion));
}

QString defaultExportName(const TVek_CatalogShop& shop) {
    QString name = QStringLiteral("tesvano_cad_catalog_") + catalogGuidText(shop.GUID) + QLatin1Char('_') +
                   shop.Name + QLatin1Char('.') + QLatin1String(kExtension);
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c))
            c = QLatin1Char('_');
    return name;
}

QByteArray readDataFile(const QString& path) { return readFileWithin(path, kMaxDataFileBytes); }

TImportResult importShop(TVek_CatalogDict& catalog, const QByteArray& bytes, const QString& catalogFolder) {
    if (bytes.size() > kMaxDataFileBytes)
        throw FileTooLargeError(QString(), bytes.size(), kMaxDataFileBytes);
    TImportResult result;
    QJsonDocument document;
    try {
        document = jsonread::parseDocument(bytes);
    } catch (const FormatError&) {
        return result;  // not JSON: not a catalog
    }
    if (!document.isObject() || !document.object().contains(QLatin1String("shop")))
        return result;
    const QJsonValue value = document.object().value(QLatin1String("shop"));
    if (!value.isObject())
        throw FormatError(QStringLiteral("The value \"shop\" is not an object."));
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->loadJson(value.toObject());
    result.shopName = shop->Name;

    if (TVek_CatalogShop* installed = catalog.findShopByGUID(shop->GUID)) {
        if (installed->Version > 0 && shop->Version <= installed->Version) {
            result.outcome = TImportOutcome::Refused;
            return result;
        }
        result.replaced = catalog.deleteShop(*installed);
        result.outcome = TImportOutcome::Replaced;
    } else {
        const QString file = QDir(catalogFolder).filePath(shop->getFileName());
        if (!catalogFolder.isEmpty() && QFileInfo::exists(file))
            throw FileError(i18n::text(QStringLiteral("CatalogShopFileUnread")).arg(QDir::toNativeSeparators(file)));
        result.outcome = TImportOutcome::Added;
    }
    shop->IsModified = true;
    catalog.addShop(std::move(shop));
    return result;
}

}  // namespace catalogexchange
