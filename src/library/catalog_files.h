#pragma once

#include "library/catalog_model.h"

#include <QString>
#include <QStringList>

// The catalog's files in the per-user data folder: one file per shop and the
// index "shop_index.txt" in its "catalogs" folder, and the single file of
// earlier versions, "catalog_shops.json", in the data folder itself (read,
// never written).
namespace catalogfiles {

inline constexpr const char* kIndexFileName = "shop_index.txt";
inline constexpr const char* kOlderFileName = "catalog_shops.json";
inline constexpr const char* kShopFileType = "TesvanoCAD_CatalogShops";
// Shops keep their pictures in files of their own, so a shop file is a few
// hundred kilobytes and the index a line per shop: larger ones are read at
// every start-up, and are set aside unread (a shop file as a problem).
inline constexpr qint64 kMaxShopFileBytes = qint64(16) << 20;
inline constexpr qint64 kMaxIndexFileBytes = qint64(1) << 20;

// The start-up read: the shops of the catalogs folder; only when that folder
// holds no shop file at all, the older file's shops, each marked modified so
// that the shut-down moves it into the folder. Faults of single files go to
// problems, one line each; true when any shop was read.
bool loadShopCatalogs(TVek_CatalogDict& catalog, const QString& catalogPath, const QString& appDataPath,
                      QStringList& problems);

// Whether another listed shop than the one named writes the same file (two
// shops with one GUID): deleting one must leave the file to the other.
bool shopFileSharedWithOthers(const TVek_CatalogDict& catalog, const TVek_CatalogShop& shop);

}  // namespace catalogfiles
