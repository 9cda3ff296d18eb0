// A catalog data file (".ctlg") imported by the user or fetched by the
// update check, into a catalog that holds a published shop (version 2) and
// beside the shop file of one that did not read. The shop taken in is
// exported and imported again into an empty catalog: the same shop must
// come back.
#include "fuzz_support.h"

#include "core/errors.h"
#include "core/json_writer.h"
#include "library/catalog_exchange.h"

namespace {

// Fixed rather than random, so that an input carrying this GUID can meet the installed shop and
// reach the Replaced outcome.
const QUuid kInstalledShop = QUuid::fromString(QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));
const QUuid kUnreadShop = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));

// The shop holds one group with one default leather, so an import meets a filled shop. Version 2
// leaves room for inputs with a lower, equal or higher version.
std::unique_ptr<TVek_CatalogShop> installedShop() {
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->GUID = kInstalledShop;
    shop->Name = QStringLiteral("Tannery");
    shop->Version = 2;
    auto brand = std::make_unique<TVek_CatalogGroup>();
    brand->append(std::make_unique<TVek_Catalog>());
    shop->append(std::move(brand));
    return shop;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TVek_CatalogShop unread;
    unread.GUID = kUnreadShop;
    const QString folder = fuzz::emptyFolder();
    const QString catalogs = QDir(folder).filePath(QStringLiteral("catalogs"));
    // The lone "{" is incomplete JSON, so the second shop file cannot be parsed. Its name comes
    // from getFileName() on a shop that has only its GUID set.
    fuzz::writeFiles(folder, {{QStringLiteral("import.ctlg"), fuzz::bytesOf(data, size)},
                              {QStringLiteral("catalogs/") + unread.getFileName(), QByteArray("{")}});
    TVek_CatalogDict catalog;
    catalog.addShop(installedShop());
    catalogexchange::TImportResult result;
    try {
        result = catalogexchange::importShopFile(catalog, QDir(folder).filePath(QStringLiteral("import.ctlg")),
                                                 catalogs, folder);
    } catch (const UserError&) {
        // A UserError is an accepted answer to bad input, but only if the catalog still holds its
        // single shop under the same GUID. The shop's contents are not compared here.
        fuzz::require(catalog.count() == 1 && catalog.shop(0).GUID == kInstalledShop,
                      "a failed import leaves the catalog as it was");
        return 0;
    }
    using catalogexchange::TImportOutcome;
    if (result.outcome != TImportOutcome::Added && result.outcome != TImportOutcome::Replaced)
        return 0;
    // The catalog started with one shop, so the last index fits both outcomes: 0 after a
    // replacement, 1 after an addition.
    const TVek_CatalogShop& shop = catalog.shop(catalog.count() - 1);
    forEachLeather(shop, [&](const TVek_Catalog& leather) {
        fuzz::require(catalog.findCatalogItem(leather.GUID) != nullptr, "every leather's GUID finds a leather");
        (void)leather.picture();
    });

    const QByteArray exported = catalogexchange::catalogDataBytes(shop, QStringLiteral("3.1.3"));
    TVek_CatalogDict other;
    try {
        // The target catalog is empty, so there is nothing to replace and Added is the only
        // outcome accepted.
        const auto again = catalogexchange::importShop(other, exported, QString());
        fuzz::require(again.outcome == TImportOutcome::Added, "an exported shop is taken in");
    } catch (const UserError&) {
        fuzz::require(false, "an exported shop reads again");
    }
    // Both shops go through the same writer and are compared as bytes, so a difference in any
    // written field or in the order of entries fails the check.
    fuzz::require(toJsonFileBytes(other.shop(0).ToJson()) == toJsonFileBytes(shop.ToJson()),
                  "an exported shop comes back as it was");
    return 0;
}
