#pragma once

// The leather page on a data folder that lies on a small disk of its own,
// which a test fills, frees or makes read-only; skipped where no such disk
// can be mounted.

#include "leather_page_fixture.h"

#include "library/catalog_model.h"
#include "support/small_disk.h"

#include <QRandomGenerator>

#include <map>
#include <memory>

class LeatherOnASmallDisk : public LeatherPageTest {
protected:
    void SetUp() override {
        LeatherPageTest::SetUp();
        disk = std::make_unique<TSmallDisk>(dataDir.filePath(QStringLiteral("disk")), qint64(8) << 20);
        if (!disk->mounted())
            GTEST_SKIP() << "no file system of its own can be mounted here: " << disk->why();
        folder = QDir(disk->folder()).filePath(QStringLiteral("tesvano_cad"));
        catalogs = QDir(folder).filePath(QStringLiteral("catalogs"));
        qputenv(kDataFolderVariable, folder.toUtf8());
    }
    void TearDown() override {
        LeatherPageTest::TearDown();
        disk.reset();
    }

    // Shops of one leather each, shop name → leather name, written into the
    // catalogs folder; shop name → its file's path.
    std::map<QString, QString> writeShops(const std::map<QString, QString>& shops) const {
        QDir().mkpath(catalogs);
        TVek_CatalogDict catalog;
        std::map<QString, QString> files;
        for (const auto& [shopName, leatherName] : shops) {
            auto shop = std::make_unique<TVek_CatalogShop>();
            shop->Name = shopName;
            shop->IsModified = true;
            auto leather = std::make_unique<TVek_Catalog>();
            leather->Name = leatherName;
            shop->append(std::make_unique<TVek_CatalogGroup>()).append(std::move(leather));
            files[shopName] = QDir(catalogs).filePath(catalog.addShop(std::move(shop)).getFileName());
        }
        catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
        return files;
    }
    // A photograph of noise, which no compression makes small, outside the
    // small disk.
    QString noisePhoto() const {
        QImage picture(500, 500, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, random.generate() | 0xFF000000u);
        const QString path = dataDir.filePath(QStringLiteral("noise.png"));
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    // The disk filled but for 64 KiB, then on the page the photograph of
    // noise added to the shop "Photos" as "New", which does not fit, and the
    // leather "B" of the shop "Small" deleted, which does.
    void addPhotoAndDeleteOnAFullDisk() {
        const QString photo = noisePhoto();
        ASSERT_TRUE(disk->fillLeaving(qint64(64) << 10));
        chooseShop(QStringLiteral("Photos"));
        addLeather(QStringLiteral("New"), photo);
        chooseShop(QStringLiteral("Small"));
        deleteLeather(QStringLiteral("B"));
    }

    std::unique_ptr<TSmallDisk> disk;
    QString folder;    // the data folder
    QString catalogs;  // its catalogs folder
};
