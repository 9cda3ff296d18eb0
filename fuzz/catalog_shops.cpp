// The leather catalog as a start finds it: the data folder's older file
// "catalog_shops.json" and its "catalogs" folder with the index
// "shop_index.txt" and the shop files, each a section of the input
// (fuzz::filesOf; "catalogs/<name>" for the folder's files). The shops'
// pictures are decoded as the side panel shows them. What was read is
// written as the shut-down writes it and read again: the same shops in the
// same order must come back.
#include "fuzz_support.h"

#include "core/errors.h"
#include "core/json_writer.h"
#include "library/catalog_files.h"

#include <QHash>

namespace {

QList<QUuid> guidsOf(const TVek_CatalogDict& catalog) {
    QList<QUuid> guids;
    for (int i = 0; i < catalog.count(); ++i)
        guids.append(catalog.shop(i).GUID);
    return guids;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString folder = fuzz::emptyFolder();
    fuzz::writeFiles(folder, fuzz::filesOf(fuzz::bytesOf(data, size)));
    TVek_CatalogDict catalog;
    QStringList problems;
    try {
        catalogfiles::loadShopCatalogs(catalog, QDir(folder).filePath(QStringLiteral("catalogs")), folder, problems);
    } catch (const UserError&) {
        fuzz::require(false, "reading reports faults as problems, never by throwing");
    }
    QHash<QUuid, int> shopsOfGuid;
    for (int s = 0; s < catalog.count(); ++s) {
        ++shopsOfGuid[catalog.shop(s).GUID];
        forEachLeather(catalog.shop(s), [&](const TVek_Catalog& leather) {
            fuzz::require(catalog.findCatalogItem(leather.GUID) != nullptr, "every leather's GUID finds a leather");
            (void)leather.picture();
        });
    }

    // The shut-down's files in a folder of their own, read again.
    const QString again = fuzz::emptyFolder(1);
    for (int s = 0; s < catalog.count(); ++s)
        catalog.shop(s).IsModified = true;
    try {
        catalog.saveShops(again, QStringLiteral("3.1.3"));
    } catch (const UserError&) {
        fuzz::require(false, "the shops can be written");
    }
    TVek_CatalogDict reread;
    QStringList rereadProblems;
    reread.loadShops(again, &rereadProblems);
    fuzz::require(rereadProblems.isEmpty(), "the files written read without a fault");
    fuzz::require(guidsOf(reread) == guidsOf(catalog), "the shops written come back in their order");
    // Shops sharing a GUID share a file: the last one written is read for all.
    for (int s = 0; s < catalog.count(); ++s)
        if (shopsOfGuid.value(catalog.shop(s).GUID) == 1)
            fuzz::require(toJsonFileBytes(reread.shop(s).ToJson()) == toJsonFileBytes(catalog.shop(s).ToJson()),
                          "a shop written comes back as it was");
    return 0;
}
