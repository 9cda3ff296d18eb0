#pragma once

// A catalogs folder as the window reads it at start-up, written for a test.

#include "library/catalog_model.h"

#include <QDir>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QUuid>

struct TWrittenCatalog {
    QUuid shop;
    QList<QUuid> leathers;  // in list order
};

// One shop "Shop" (version 0) with the brand "Brand" of the named leathers,
// each with the picture at dpi, written into the folder.
inline TWrittenCatalog writeLeatherCatalog(const QString& folder, const QStringList& names, const QImage& picture,
                                           float dpi) {
    QDir().mkpath(folder);
    TWrittenCatalog written;
    TVek_CatalogDict catalog;
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->Name = QStringLiteral("Shop");
    shop->IsModified = true;
    written.shop = shop->GUID;
    auto brand = std::make_unique<TVek_CatalogGroup>();
    brand->Name = QStringLiteral("Brand");
    for (const QString& name : names) {
        auto leather = std::make_unique<TVek_Catalog>();
        leather->Name = name;
        leather->ImageDPI = dpi;
        leather->setPicture(picture);
        written.leathers.append(leather->GUID);
        brand->append(std::move(leather));
    }
    shop->append(std::move(brand));
    catalog.addShop(std::move(shop));
    catalog.saveShops(folder, QStringLiteral("3.1.3"));
    return written;
}
