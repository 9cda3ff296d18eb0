// A shop's new pictures when no archive can be made, and when the run's
// first archives are made on two threads at once: a picture that could not
// be stored is stored by a later write or named as the reason the write
// failed, and each archive's buffer is freed (the sanitizer build's leak
// check sees it).
#include "library/catalog_model.h"

#include "zip_open_seam.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <thread>

namespace {

// A shop "Shop" of one brand with the leathers A and B, each with new pixels.
std::unique_ptr<TVek_CatalogShop> shopOfNewPictures() {
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->Name = QStringLiteral("Shop");
    shop->IsModified = true;
    auto brand = std::make_unique<TVek_CatalogGroup>();
    brand->Name = QStringLiteral("Brand");
    for (const char* name : {"A", "B"}) {
        auto leather = std::make_unique<TVek_Catalog>();
        leather->Name = QString::fromLatin1(name);
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(qRgb(0, 150, 0));
        leather->setPicture(picture);
        brand->append(std::move(leather));
    }
    shop->append(std::move(brand));
    return shop;
}

// The names of the leathers whose pictures have no stored form, "A B".
std::string unstored(const TVek_CatalogShop& shop) {
    QStringList names;
    forEachLeather(shop, [&](const TVek_Catalog& leather) {
        if (leather.hasUnstoredPicture())
            names << leather.Name;
    });
    return names.join(QLatin1Char(' ')).toStdString();
}

}  // namespace

TEST(PictureArchive, NoArchiveToBeMadeIsToldByTheWriteAndTheNextWriteStoresThePictures) {
    QTemporaryDir data;
    const QString catalogs = data.filePath(QStringLiteral("catalogs"));
    ASSERT_TRUE(QDir().mkpath(catalogs));
    TVek_CatalogDict catalog;
    TVek_CatalogShop& shop = catalog.addShop(shopOfNewPictures());
    {
        zipopenseam::TFailingOpens failing;
        encodeNewPictures(shop);
        EXPECT_EQ(unstored(shop), "A B");
        try {
            catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
            ADD_FAILURE() << "the shop was written without its pictures";
        } catch (const TShopsNotWrittenError& e) {
            ASSERT_EQ(e.failures().size(), 1);
            EXPECT_TRUE(e.failures().front().contains(QStringLiteral("\"Shop\""))) << e.failures().front().toStdString();
            EXPECT_TRUE(e.failures().front().contains(QStringLiteral("Cannot make a zip archive.")))
                << e.failures().front().toStdString();
        }
    }
    EXPECT_TRUE(catalog.saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
    EXPECT_EQ(unstored(shop), "");
}

// As when a shut-down encodes the first pictures of the run: each thread's
// archive is made, also while another thread's open is in the middle of
// libzip's first set-up.
TEST(PictureArchive, TheRunsFirstArchivesMadeOnTwoThreadsAtOnceStoreEveryPicture) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: the pictures are encoded one after the other";
    const std::unique_ptr<TVek_CatalogShop> shop = shopOfNewPictures();
    zipopenseam::THeldFirstOpen held;
    encodeNewPictures(*shop);
    EXPECT_EQ(unstored(*shop), "") << (held.held() ? "an open was held" : "no open was held");
}
