// The catalog's files: which shop files are read in which order, what the
// older single file gives, and what the shut-down writes.
#include "library/catalog_files.h"

#include "core/json_writer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class CatalogFiles : public ::testing::Test {
protected:
    QTemporaryDir data;
    QString catalogs = data.filePath(QStringLiteral("catalogs"));

    void SetUp() override { QDir().mkpath(catalogs); }

    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A file of shops named as given, each with one brand of one leather.
    static QByteArray shopsFile(const QStringList& names) {
        JsonArray shops;
        for (const QString& name : names) {
            TVek_CatalogShop shop;
            shop.Name = name;
            auto brand = std::make_unique<TVek_CatalogGroup>();
            auto item = std::make_unique<TVek_Catalog>();
            item->Name = name + QStringLiteral(" leather");
            brand->append(std::move(item));
            shop.append(std::move(brand));
            shops.append(shop.ToJson());
        }
        JsonObject root;
        root.insert(QStringLiteral("Shops"), std::move(shops));
        return toJsonFileBytes(root);
    }
    QString shopFile(const char* name) const {
        return QDir(catalogs).filePath(QStringLiteral("catalog_shop_%1.json").arg(QLatin1String(name)));
    }

    static QStringList namesOf(const TVek_CatalogDict& catalog) {
        QStringList names;
        for (int i = 0; i < catalog.count(); ++i)
            names.append(catalog.shop(i).Name);
        return names;
    }
};

}  // namespace

TEST_F(CatalogFiles, IndexedShopsComeFirstThenTheOthers) {
    write(shopFile("A"), shopsFile({QStringLiteral("A")}));
    write(shopFile("B"), shopsFile({QStringLiteral("B")}));
    write(shopFile("C"), shopsFile({QStringLiteral("C")}));
    // B twice, an empty line and a missing file read nothing more.
    write(QDir(catalogs).filePath(QStringLiteral("shop_index.txt")),
          "\xEF\xBB\xBF" "catalog_shop_C.json\r\ncatalog_shop_B.json\n\rcatalog_shop_gone.json\r\ncatalog_shop_B.json\r\n");
    TVek_CatalogDict catalog;
    QStringList problems;
    EXPECT_TRUE(catalogfiles::loadShopCatalogs(catalog, catalogs, data.path(), problems));
    EXPECT_EQ(namesOf(catalog), (QStringList{"C", "B", "B", "A"}));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    // Both B shops are listed; the second one's leather is not registered again.
    const QUuid bLeather = catalog.shop(1).at(0).at(0).GUID;
    EXPECT_EQ(catalog.findCatalogItem(bLeather), &catalog.shop(1).at(0).at(0));
    EXPECT_TRUE(catalogfiles::shopFileSharedWithOthers(catalog, catalog.shop(1)));
    EXPECT_FALSE(catalogfiles::shopFileSharedWithOthers(catalog, catalog.shop(0)));
    for (int i = 0; i < catalog.count(); ++i)
        EXPECT_FALSE(catalog.shop(i).IsModified);
}

TEST_F(CatalogFiles, OlderFileFillsOnlyAFolderWithoutShopFiles) {
    write(QDir(data.path()).filePath(QStringLiteral("catalog_shops.json")),
          shopsFile({QStringLiteral("Old1"), QStringLiteral("Old2")}));
    {
        TVek_CatalogDict catalog;
        QStringList problems;
        EXPECT_TRUE(catalogfiles::loadShopCatalogs(catalog, catalogs, data.path(), problems));
        EXPECT_EQ(namesOf(catalog), (QStringList{"Old1", "Old2"}));
        EXPECT_TRUE(catalog.shop(0).IsModified && catalog.shop(1).IsModified);
        catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
    }
    {
        // Carried over: the folder gives the shops now.
        TVek_CatalogDict catalog;
        QStringList problems;
        EXPECT_TRUE(catalogfiles::loadShopCatalogs(catalog, catalogs, data.path(), problems));
        EXPECT_EQ(namesOf(catalog), (QStringList{"Old1", "Old2"}));
        EXPECT_FALSE(catalog.shop(0).IsModified);
    }
    // A shop file that fails to read is reported, and the older file stays
    // away so that its shops never overwrite it.
    QDir(catalogs).removeRecursively();
    QDir().mkpath(catalogs);
    write(shopFile("broken"), "{\"Shops\": [{\"Name\": \"half\"}]}");
    TVek_CatalogDict catalog;
    QStringList problems;
    EXPECT_FALSE(catalogfiles::loadShopCatalogs(catalog, catalogs, data.path(), problems));
    EXPECT_EQ(catalog.count(), 0);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.front().contains(QStringLiteral("catalog_shop_broken.json")));
}

TEST_F(CatalogFiles, ShopsReadBeforeAFaultStay) {
    QByteArray bytes = shopsFile({QStringLiteral("Good")});
    bytes.chop(4);  // "]}" CR LF
    bytes += ",[]]}\r\n";  // a second element that is no object
    write(shopFile("mixed"), bytes);
    write(shopFile("text"), "not json");
    TVek_CatalogDict catalog;
    QStringList problems;
    EXPECT_TRUE(catalog.loadShops(catalogs, &problems));
    EXPECT_EQ(namesOf(catalog), (QStringList{"Good"}));
    EXPECT_EQ(problems.size(), 2);
}

// The catalogs are read at every start-up: a shop file or an index larger
// than any real one is set aside unread, and the other shops are read.
TEST_F(CatalogFiles, OversizedFilesAreSetAsideUnread) {
    write(shopFile("a"), shopsFile({QStringLiteral("Small")}));
    {
        QFile big(shopFile("b"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(catalogfiles::kMaxShopFileBytes + 1));
    }
    write(QDir(catalogs).filePath(QString::fromLatin1(catalogfiles::kIndexFileName)),
          QByteArray(catalogfiles::kMaxIndexFileBytes + 1, '\n'));
    TVek_CatalogDict catalog;
    QStringList problems;
    EXPECT_TRUE(catalog.loadShops(catalogs, &problems));
    EXPECT_EQ(namesOf(catalog), (QStringList{"Small"}));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.front().contains(QStringLiteral("catalog_shop_b.json"))) << problems.front().toStdString();
}

// A shop of photographs soon fills tens of megabytes: what the shut-down
// writes, the next start reads.
TEST_F(CatalogFiles, LargeShopReadsBackAtTheNextStart) {
    TVek_CatalogDict catalog;
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->IsModified = true;
    auto brand = std::make_unique<TVek_CatalogGroup>();
    for (int i = 0; i < 320; ++i) {
        auto leather = std::make_unique<TVek_Catalog>();
        leather->Memo = QString(cataloglimits::kMaxMemoChars, QLatin1Char('m'));
        brand->append(std::move(leather));
    }
    shop->append(std::move(brand));
    catalog.addShop(std::move(shop));
    catalog.saveShops(catalogs, QStringLiteral("3.1.3"));

    TVek_CatalogDict next;
    QStringList problems;
    ASSERT_TRUE(next.loadShops(catalogs, &problems)) << problems.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(next.shop(0).at(0).count(), 320);
    EXPECT_EQ(next.shop(0).at(0).at(319).Memo.size(), cataloglimits::kMaxMemoChars);
}

TEST_F(CatalogFiles, SavingWritesModifiedShopsAndTheWholeIndex) {
    {
        TVek_CatalogDict empty;
        empty.saveShops(catalogs, QStringLiteral("3.1.3"));
        EXPECT_EQ(read(QDir(catalogs).filePath(QStringLiteral("shop_index.txt"))), QByteArray("\xEF\xBB\xBF"));
    }
    write(shopFile("kept"), shopsFile({QStringLiteral("Kept")}));
    const QByteArray before = read(shopFile("kept"));
    TVek_CatalogDict catalog;
    ASSERT_TRUE(catalog.loadShops(catalogs));
    // Read from "catalog_shop_kept.json"; its own name is the one of its GUID.
    TVek_CatalogShop& kept = catalog.shop(0);
    auto made = std::make_unique<TVek_CatalogShop>();
    made->Name = QStringLiteral("New");
    made->IsModified = true;
    TVek_CatalogShop& added = catalog.addShop(std::move(made));
    catalog.saveShops(catalogs, QStringLiteral("3.1.3"));

    EXPECT_EQ(read(shopFile("kept")), before);
    EXPECT_FALSE(QFile::exists(QDir(catalogs).filePath(kept.getFileName())));
    EXPECT_EQ(read(QDir(catalogs).filePath(QStringLiteral("shop_index.txt"))),
              "\xEF\xBB\xBF" + kept.getFileName().toUtf8() + "\r\n" + added.getFileName().toUtf8() + "\r\n");
    const QByteArray written = read(QDir(catalogs).filePath(added.getFileName()));
    EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"TesvanoCAD_CatalogShops\",\"version\":"
                                   "\"3.1.3\"},\"Shops\":[{\"Name\":\"New\","));
    EXPECT_TRUE(written.endsWith("]}\r\n"));
}

TEST_F(CatalogFiles, StartUpReadOnAWorkerArrivesWholeOrNotAtAll) {
    write(shopFile("A"), shopsFile({QStringLiteral("A")}));
    write(QDir(data.path()).filePath(QStringLiteral("catalog_shops.json")), shopsFile({QStringLiteral("Old")}));
    {
        // Read on the worker, told by a message to the thread that waits.
        TCatalogReading reading(catalogs, data.path());
        bool told = false;
        QObject receiver;
        QObject::connect(&reading, &TCatalogReading::finished, &receiver, [&] { told = true; });
        std::optional<TCatalogReading::Result> read = reading.take();
        ASSERT_TRUE(read && read->catalog);
        EXPECT_EQ(namesOf(*read->catalog), (QStringList{"A"}));
        EXPECT_FALSE(reading.take()) << "handed over once";
        QCoreApplication::sendPostedEvents(&receiver);
        EXPECT_TRUE(told);
    }
    // Stopped before its first file: nothing read, and not the older file
    // either, whose shops would be written as changed.
    QDir(catalogs).removeRecursively();
    QDir().mkpath(catalogs);
    const std::atomic<bool> stopped = true;
    TVek_CatalogDict catalog;
    QStringList problems;
    EXPECT_FALSE(catalogfiles::loadShopCatalogs(catalog, catalogs, data.path(), problems, &stopped));
    EXPECT_EQ(catalog.count(), 0);
}
