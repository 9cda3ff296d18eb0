// The catalog's files: which shop files are read in which order, what the
// older single file gives, and what the shut-down writes.
#include "library/catalog_files.h"

#include "core/json_read.h"
#include "library/catalog_exchange.h"
#include "library/catalog_merge.h"
#include "library/catalog_text_scan.h"

#include "core/json_writer.h"
#include "i18n/qstring_printer.h"
#include "support/picture_text.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <map>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define CATALOG_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CATALOG_TEST_ASAN 1
#endif
#endif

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
    EXPECT_EQ(namesOf(catalog), (QStringList{"C", "B", "A"}));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < catalog.count(); ++i) {
        EXPECT_FALSE(catalog.shop(i).IsModified);
        EXPECT_FALSE(catalogfiles::shopFileSharedWithOthers(catalog, catalog.shop(i)));
    }
}

// An index that names one shop file over and over (an earlier run wrote
// it so, and wrote it back at every shut-down) reads that file once; so
// does a line naming it in other letter case.
TEST_F(CatalogFiles, AnIndexNamingOneFileManyTimesReadsItOnce) {
    write(shopFile("one"), shopsFile({QStringLiteral("One")}));
    QByteArray index("\xEF\xBB\xBF");
    for (int i = 0; i < 17000; ++i)
        index += i % 1000 == 999 ? "CATALOG_SHOP_one.json\r\n" : "catalog_shop_one.json\r\n";
    write(QDir(catalogs).filePath(QStringLiteral("shop_index.txt")), index);
    TVek_CatalogDict catalog;
    QStringList problems;
    EXPECT_TRUE(catalogfiles::loadShopCatalogs(catalog, catalogs, data.path(), problems));
    EXPECT_EQ(namesOf(catalog), (QStringList{"One"}));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    // And the index written back names it once.
    catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
    EXPECT_EQ(read(QDir(catalogs).filePath(QStringLiteral("shop_index.txt"))),
              "\xEF\xBB\xBF" + catalog.shop(0).getFileName().toUtf8() + "\r\n");
}

// The index names files of the catalogs folder, by their bare names: a
// line that leads elsewhere is passed over, whatever file it would reach.
TEST_F(CatalogFiles, IndexLinesLeadingOutOfTheFolderAreIgnored) {
    const QString outside = QDir(data.path()).filePath(QStringLiteral("outside.json"));
    write(outside, shopsFile({QStringLiteral("Outside")}));
    QDir(catalogs).mkdir(QStringLiteral("sub"));
    write(QDir(catalogs).filePath(QStringLiteral("sub/catalog_shop_sub.json")), shopsFile({QStringLiteral("Sub")}));
    write(shopFile("in"), shopsFile({QStringLiteral("In")}));
    const QStringList lines = {QStringLiteral("../outside.json"),
                               outside,
                               QStringLiteral("sub/catalog_shop_sub.json"),
                               QStringLiteral("sub\\catalog_shop_sub.json"),
                               QStringLiteral("sub/../catalog_shop_in.json"),
                               QStringLiteral(".."),
                               QStringLiteral("/proc/self/status"),
                               QStringLiteral("/dev/zero")};
    write(QDir(catalogs).filePath(QStringLiteral("shop_index.txt")), lines.join(QStringLiteral("\r\n")).toUtf8());
    TVek_CatalogDict catalog;
    QStringList problems;
    EXPECT_TRUE(catalogfiles::loadShopCatalogs(catalog, catalogs, data.path(), problems));
    EXPECT_EQ(namesOf(catalog), (QStringList{"In"}));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// The older single file stays the source of each of its shops until that
// shop has its own file: a shut-down cut short after some of them were
// written loses none of the others, and a shop file, once there, is never
// replaced by the older file's copy (the user may have changed it since).
TEST_F(CatalogFiles, OlderFileIsCarriedOverShopByShop) {
    write(QDir(data.path()).filePath(QStringLiteral("catalog_shops.json")),
          shopsFile({QStringLiteral("Old1"), QStringLiteral("Old2"), QStringLiteral("Old3")}));
    const QString carriedMark = QDir(catalogs).filePath(QString::fromLatin1(catalogfiles::kCarriedOverFileName));
    const auto start = [&](TVek_CatalogDict& catalog) {
        QStringList problems;
        catalogfiles::loadShopCatalogs(catalog, catalogs, data.path(), problems);
        return problems;
    };
    QString fileOf2;
    {
        TVek_CatalogDict catalog;
        EXPECT_TRUE(start(catalog).isEmpty());
        ASSERT_EQ(namesOf(catalog), (QStringList{"Old1", "Old2", "Old3"}));
        EXPECT_TRUE(catalog.shop(0).IsModified && catalog.shop(1).IsModified && catalog.shop(2).IsModified);
        fileOf2 = QDir(catalogs).filePath(catalog.shop(1).getFileName());
        // Only the first shop reached its file, changed in this run.
        catalog.shop(0).Name = QStringLiteral("Old1 changed");
        TVek_CatalogDict written;
        written.addShop(catalog.deleteShop(catalog.shop(0)));
        written.saveShops(catalogs, QStringLiteral("3.1.3"));
    }
    {
        TVek_CatalogDict catalog;
        EXPECT_TRUE(start(catalog).isEmpty());
        ASSERT_EQ(namesOf(catalog), (QStringList{"Old1 changed", "Old2", "Old3"}));
        EXPECT_FALSE(catalog.shop(0).IsModified);
        EXPECT_TRUE(catalog.shop(1).IsModified && catalog.shop(2).IsModified);
        EXPECT_FALSE(QFile::exists(carriedMark));
        catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
    }
    {
        // Every shop has its file: the folder gives them all, and says so.
        TVek_CatalogDict catalog;
        EXPECT_TRUE(start(catalog).isEmpty());
        EXPECT_EQ(namesOf(catalog), (QStringList{"Old1 changed", "Old2", "Old3"}));
        for (int i = 0; i < catalog.count(); ++i)
            EXPECT_FALSE(catalog.shop(i).IsModified);
        EXPECT_TRUE(QFile::exists(carriedMark));
    }
    {
        // A shop the user deleted since stays deleted.
        ASSERT_TRUE(QFile::remove(fileOf2));
        TVek_CatalogDict catalog;
        start(catalog);
        EXPECT_EQ(namesOf(catalog), (QStringList{"Old1 changed", "Old3"}));
    }
    // A new catalogs folder, without the note, takes the older file's shops
    // again, but never over a shop file of theirs that merely failed to read.
    QDir(catalogs).removeRecursively();
    QDir().mkpath(catalogs);
    write(fileOf2, "{\"Shops\": [{\"Name\": \"half\"}]}");
    TVek_CatalogDict catalog;
    const QStringList problems = start(catalog);
    EXPECT_EQ(namesOf(catalog), (QStringList{"Old1", "Old3"}));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.front().contains(QFileInfo(fileOf2).fileName()));
    catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
    EXPECT_EQ(read(fileOf2), QByteArray("{\"Shops\": [{\"Name\": \"half\"}]}"));
}

// Two shops with one GUID would share one shop file, and the one written
// last would be the only one left: the second gets a GUID of its own, the
// user is told, and the next starts read both, each once.
TEST_F(CatalogFiles, ShopsSharingAGuidAreBothKept) {
    const auto shopsWithGuid = [](const QUuid& guid, const QStringList& names) {
        JsonArray shops;
        for (const QString& name : names) {
            TVek_CatalogShop shop;
            shop.Name = name;
            shop.GUID = guid;
            shops.append(shop.ToJson());
        }
        JsonObject root;
        root.insert(QStringLiteral("Shops"), std::move(shops));
        return toJsonFileBytes(root);
    };
    const auto start = [&](TVek_CatalogDict& catalog, int expectedProblems) {
        QStringList problems;
        catalogfiles::loadShopCatalogs(catalog, catalogs, data.path(), problems);
        EXPECT_EQ(problems.size(), expectedProblems) << problems.join(QLatin1Char('\n')).toStdString();
        for (int i = 0; i < catalog.count(); ++i)
            EXPECT_FALSE(catalogfiles::shopFileSharedWithOthers(catalog, catalog.shop(i))) << i;
        return problems;
    };
    const QUuid guid = QUuid::createUuid();
    {
        // In the older file.
        write(QDir(data.path()).filePath(QStringLiteral("catalog_shops.json")),
              shopsWithGuid(guid, {QStringLiteral("First of two"), QStringLiteral("Second of two")}));
        TVek_CatalogDict catalog;
        const QStringList problems = start(catalog, 1);
        ASSERT_EQ(namesOf(catalog), (QStringList{"First of two", "Second of two"}));
        EXPECT_EQ(catalog.shop(0).GUID, guid);
        EXPECT_TRUE(catalog.shop(1).IsModified);
        ASSERT_FALSE(problems.isEmpty());
        EXPECT_TRUE(problems.front().contains(QStringLiteral("catalog_shops.json")) &&
                    problems.front().contains(QStringLiteral("Second of two")))
            << problems.front().toStdString();
        catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
        for (int run = 0; run < 2; ++run) {
            TVek_CatalogDict next;
            start(next, 0);
            EXPECT_EQ(namesOf(next), (QStringList{"First of two", "Second of two"}));
        }
    }
    // In the catalogs folder: the shop in the file of its GUID's name keeps
    // the GUID (that file is its own); a copy of the file under another
    // name, read first here, gets its own.
    QDir(catalogs).removeRecursively();
    QDir().mkpath(catalogs);
    QFile::remove(QDir(data.path()).filePath(QStringLiteral("catalog_shops.json")));
    TVek_CatalogShop named;
    named.GUID = guid;
    const QString ownFile = QDir(catalogs).filePath(named.getFileName());
    write(ownFile, shopsWithGuid(guid, {QStringLiteral("Own")}));
    write(shopFile("copy"), shopsWithGuid(guid, {QStringLiteral("Copy")}));
    write(QDir(catalogs).filePath(QStringLiteral("shop_index.txt")),
          "catalog_shop_copy.json\r\n" + named.getFileName().toUtf8() + "\r\n");
    const QByteArray own = read(ownFile);
    TVek_CatalogDict catalog;
    start(catalog, 1);
    ASSERT_EQ(namesOf(catalog), (QStringList{"Copy", "Own"}));
    EXPECT_EQ(catalog.shop(1).GUID, guid);
    EXPECT_FALSE(catalog.shop(1).IsModified);
    EXPECT_TRUE(catalog.shop(0).IsModified);
    catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
    EXPECT_EQ(read(ownFile), own);
    for (int run = 0; run < 2; ++run) {
        // The copy's file, still there, adds nothing more.
        TVek_CatalogDict next;
        start(next, 0);
        EXPECT_EQ(namesOf(next), (QStringList{"Copy", "Own"}));
        next.saveShops(catalogs, QStringLiteral("3.1.3"));
    }
    // Of a file with many, a few are named and the others counted.
    QDir(catalogs).removeRecursively();
    QDir().mkpath(catalogs);
    QStringList many;
    for (int i = 0; i < 9; ++i)
        many.append(QStringLiteral("Copy %1").arg(i));
    write(shopFile("many"), shopsWithGuid(QUuid::createUuid(), many));
    TVek_CatalogDict copies;
    const QStringList problems = start(copies, 6);
    EXPECT_EQ(namesOf(copies), many);
    ASSERT_EQ(problems.size(), 6);
    EXPECT_TRUE(problems.at(4).contains(QStringLiteral("Copy 5")));
    EXPECT_TRUE(problems.at(5).contains(QStringLiteral(": 3 more"))) << problems.at(5).toStdString();
}

// Once the older file's shops are in the folder, what the user deletes
// stays deleted, whether it goes in the session that carried it over or
// later, one shop at a time, down to the last.
TEST_F(CatalogFiles, ShopsDeletedAfterACarryOverStayDeleted) {
    struct Case {
        const char* name;
        std::vector<QStringList> deletedPerSession;
        QStringList left;
    };
    const Case cases[] = {
        {"in the session that carried it over", {{"Beta"}}, {"Alpha", "Gamma"}},
        {"one per session, down to the last", {{}, {"Alpha"}, {"Beta"}, {"Gamma"}}, {}},
    };
    const QString older = QDir(data.path()).filePath(QStringLiteral("catalog_shops.json"));
    for (const Case& c : cases) {
        QDir(catalogs).removeRecursively();
        QDir().mkpath(catalogs);
        write(older, shopsFile({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
        const QByteArray olderBytes = read(older);
        // A session: the start, the deletions as the shop row's "-" makes
        // them (the shop leaves the catalog, its file the folder), the
        // shut-down.
        const auto session = [&](const QStringList& deleted) {
            TVek_CatalogDict catalog;
            QStringList problems;
            catalogfiles::loadShopCatalogs(catalog, catalogs, data.path(), problems);
            EXPECT_TRUE(problems.isEmpty()) << c.name << ": " << problems.join(QLatin1Char('\n')).toStdString();
            for (const QString& name : deleted) {
                for (int i = 0; i < catalog.count(); ++i)
                    if (catalog.shop(i).Name == name) {
                        std::unique_ptr<TVek_CatalogShop> taken = catalog.deleteShop(catalog.shop(i));
                        QFile::remove(QDir(catalogs).filePath(taken->getFileName()));
                        break;
                    }
            }
            catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
            return namesOf(catalog);
        };
        for (const QStringList& deleted : c.deletedPerSession)
            session(deleted);
        for (int later = 0; later < 2; ++later)
            EXPECT_EQ(session({}), c.left) << c.name << ", start " << later + 1 << " after the deletions";
        EXPECT_EQ(read(older), olderBytes) << c.name;
    }
}

// A shop of the older file that no longer reads (a text beyond its limit,
// or one too long to be kept at all, in the shop or in any record of it) is
// named and left in the older file, and the file's other shops are carried
// over all the same. The note that ends the carrying over is written only
// once they are in the folder, and says which one stayed.
TEST_F(CatalogFiles, AnUnreadableShopOfTheOlderFileHidesNoOther) {
    enum class Where { ShopMemo, ShopName, LeatherName, BrandUrl };
    const struct {
        const char* name;
        Where where;
        int length;
        const char* key;
        int limit;
    } cases[] = {
        {"memo beyond its limit", Where::ShopMemo, 70000, "Memo", cataloglimits::kMaxMemoChars},
        {"memo too long to be kept", Where::ShopMemo, 400000, "Memo", cataloglimits::kMaxMemoChars},
        {"shop's name too long to be kept", Where::ShopName, 400000, "Name", cataloglimits::kMaxNameChars},
        {"leather's name too long to be kept", Where::LeatherName, 400000, "Name", cataloglimits::kMaxNameChars},
        {"brand's address too long to be kept", Where::BrandUrl, 400000, "URL", cataloglimits::kMaxUrlChars},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(catalogs).removeRecursively();
        QDir().mkpath(catalogs);
        JsonArray shops;
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            TVek_CatalogShop shop;
            shop.Name = QString::fromLatin1(name);
            auto brand = std::make_unique<TVek_CatalogGroup>();
            auto leather = std::make_unique<TVek_Catalog>();
            if (shop.Name == u"Alpha") {
                const QString text = shop.Name + QString(c.length - 5, QLatin1Char('x'));
                switch (c.where) {
                case Where::ShopMemo: shop.Memo = text; break;
                case Where::ShopName: shop.Name = text; break;
                case Where::LeatherName: leather->Name = text; break;
                case Where::BrandUrl: brand->URL = text; break;
                }
            }
            brand->append(std::move(leather));
            shop.append(std::move(brand));
            shops.append(shop.ToJson());
        }
        JsonObject root;
        root.insert(QStringLiteral("Shops"), std::move(shops));
        const QString older = QDir(data.path()).filePath(QStringLiteral("catalog_shops.json"));
        write(older, toJsonFileBytes(root));
        const QByteArray olderBytes = read(older);
        write(shopFile("own"), shopsFile({QStringLiteral("Own")}));
        const QString note = QDir(catalogs).filePath(QString::fromLatin1(catalogfiles::kCarriedOverFileName));

        {
            TVek_CatalogDict catalog;
            QStringList problems;
            catalogfiles::loadShopCatalogs(catalog, catalogs, data.path(), problems);
            EXPECT_EQ(namesOf(catalog), (QStringList{"Own", "Beta", "Gamma"}));
            ASSERT_EQ(problems.size(), 1) << problems.join(QLatin1Char('\n')).toStdString();
            for (const QString& part :
                 {QStringLiteral("catalog_shops.json"), QStringLiteral("\"Alpha"),
                  QStringLiteral("\"%1\"").arg(QLatin1String(c.key)), QLocale().toString(c.limit)})
                EXPECT_TRUE(problems.front().contains(part)) << problems.front().toStdString();
            EXPECT_LT(problems.front().size(), 2000) << "the text too long is not shown";
            EXPECT_FALSE(QFile::exists(note)) << "Beta and Gamma have no file of their own yet";
            catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
        }
        ASSERT_TRUE(QFile::exists(note));
        EXPECT_TRUE(read(note).contains("Alpha")) << read(note).left(2000).toStdString();
        EXPECT_EQ(read(older), olderBytes);
        for (int later = 0; later < 2; ++later) {
            TVek_CatalogDict catalog;
            QStringList problems;
            catalogfiles::loadShopCatalogs(catalog, catalogs, data.path(), problems);
            QStringList names = namesOf(catalog);
            names.sort();
            EXPECT_EQ(names, (QStringList{"Beta", "Gamma", "Own"}));
            EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
            for (int i = 0; i < catalog.count(); ++i)
                EXPECT_FALSE(catalog.shop(i).IsModified) << i;
        }
    }
}

// A shop of a shop file that does not read, the first of two here, is named
// with why, and the file's other shop is read all the same.
TEST_F(CatalogFiles, AnUnreadableShopOfAShopFileHidesNoOther) {
    for (const int length : {70000, 400000}) {
        SCOPED_TRACE(length);
        QDir(catalogs).removeRecursively();
        QDir().mkpath(catalogs);
        JsonArray shops;
        for (const char* name : {"Alpha", "Beta"}) {
            TVek_CatalogShop shop;
            shop.Name = QString::fromLatin1(name);
            if (shop.Name == u"Alpha")
                shop.Memo = QString(length, QLatin1Char('m'));
            shops.append(shop.ToJson());
        }
        JsonObject root;
        root.insert(QStringLiteral("Shops"), std::move(shops));
        write(shopFile("two"), toJsonFileBytes(root));
        TVek_CatalogDict catalog;
        QStringList problems;
        EXPECT_TRUE(catalog.loadShops(catalogs, &problems));
        EXPECT_EQ(namesOf(catalog), (QStringList{"Beta"}));
        ASSERT_EQ(problems.size(), 1) << problems.join(QLatin1Char('\n')).toStdString();
        for (const QString& part : {QStringLiteral("catalog_shop_two.json"), QStringLiteral("\"Alpha\""),
                                    QStringLiteral("\"Memo\""), QLocale().toString(cataloglimits::kMaxMemoChars)})
            EXPECT_TRUE(problems.front().contains(part)) << problems.front().toStdString();
    }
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

// The catalogs are read at every start-up: a gigabyte of zeros after a
// shop file's first bytes is refused where the zeros begin, an index larger
// than any real one is set aside unread, and the other shops are read.
TEST_F(CatalogFiles, OversizedFilesAreSetAsideUnread) {
    write(shopFile("a"), shopsFile({QStringLiteral("Small")}));
    {
        QFile big(shopFile("b"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("\xEF\xBB\xBF{\"Shops\":[{\"Name\":\"");
        ASSERT_TRUE(big.resize(qint64(1) << 30));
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
        // The older file's shop has no file of its own yet: it joins.
        EXPECT_EQ(namesOf(*read->catalog), (QStringList{"A", "Old"}));
        EXPECT_FALSE(reading.take()) << "handed over once";
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(told);
    }
    {
        // A worker that ends before anyone listens is still heard once the
        // receiver is connected and the event loop runs.
        TCatalogReading reading(catalogs, data.path());
        QDeadlineTimer deadline(10'000);
        while (!reading.hasEnded() && !deadline.hasExpired())
            QThread::msleep(1);
        ASSERT_TRUE(reading.hasEnded()) << "the reading did not end within 10 s";
        int told = 0;
        QObject receiver;
        QObject::connect(&reading, &TCatalogReading::finished, &receiver, [&] { ++told; });
        // Posted before it said it had ended: already waiting.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(told, 1);
        QDeadlineTimer settled(100);
        while (!settled.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(told, 1) << "told once";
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

// Reading a shop file takes memory in proportion to it. Where the memory
// runs out, that file is said not to be read and the other shops are there;
// nothing is thrown to the reading thread, which has no one to catch it.
// The test runs itself again in a process whose memory is capped, so that
// the lack of memory is real and the test's own process is spared.
TEST(CatalogFilesMemory, AShopFileBeyondTheMemoryLeftIsReportedAndTheOthersRead) {
    static const char* kFolderVariable = "TESVANO_TEST_CATALOG_FOLDER";
    constexpr qint64 kBigFile = qint64(160) << 20;
    if (qEnvironmentVariableIsSet(kFolderVariable)) {
        // In the capped process.
#ifndef CATALOG_TEST_ASAN
        QFile statm(QStringLiteral("/proc/self/statm"));
        ASSERT_TRUE(statm.open(QIODevice::ReadOnly));
        const long pages = statm.readAll().split(' ').value(0).toLong();
        const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
        const rlimit limit{cap, cap};
        ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
#endif
        const QString folder = qEnvironmentVariable(kFolderVariable);
        TVek_CatalogDict catalog;
        QStringList problems;
        EXPECT_TRUE(catalog.loadShops(folder, &problems));
        ASSERT_EQ(catalog.count(), 1);
        EXPECT_EQ(catalog.shop(0).Name, QStringLiteral("Small"));
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems.front().contains(QStringLiteral("catalog_shop_big.json"))) << problems.front().toStdString();
        return;
    }
    QTemporaryDir dir;
    const QDir folder(dir.path());
    {
        QFile small(folder.filePath(QStringLiteral("catalog_shop_a.json")));
        ASSERT_TRUE(small.open(QIODevice::WriteOnly));
        JsonObject root;
        TVek_CatalogShop shop;
        shop.Name = QStringLiteral("Small");
        root.insert(QStringLiteral("Shops"), JsonArray{shop.ToJson()});
        small.write(toJsonFileBytes(root));
        QFile big(folder.filePath(QStringLiteral("catalog_shop_big.json")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(kBigFile));  // sparse: no disk is spent
    }
    QProcess capped;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFolderVariable), dir.path());
    // Under the address sanitizer a cap on the address space cannot work:
    // its allocator refuses what is larger instead.
    QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    if (!asan.isEmpty())
        asan += QLatin1Char(':');
    asan += QStringLiteral("allocator_may_return_null=1:max_allocation_size_mb=64");
    environment.insert(QStringLiteral("ASAN_OPTIONS"), asan);
    capped.setProcessEnvironment(environment);
    capped.setProcessChannelMode(QProcess::MergedChannels);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    capped.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                             QLatin1String(test->name()))});
    ASSERT_TRUE(capped.waitForFinished(60000)) << "the capped reading did not end within a minute";
    const QByteArray output = capped.readAll();
    EXPECT_EQ(capped.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(capped.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

using picturetext::base64Lines;
using picturetext::leatherWithPicture;
using picturetext::shopWithPictures;

// A shop of camera photographs is a gigabyte: what the shut-down writes, the
// next start reads whole, whatever its size, and its export imports back.
// The pictures' texts stay in their files (read again when shown, copied
// across when written), never all in memory.
TEST_F(CatalogFiles, ShopOfPhotographsReadsBackAndExportsWholeAtAnySize) {
    constexpr int kLeathers = 9;
    constexpr qint64 kPictureBytes = qint64(33) << 20;
    const QString small = TVek_Catalog::convertBitmapToBase64Zip(QImage(3, 2, QImage::Format_ARGB32));
    std::vector<TPictureIdentity> identities;
    {
        TVek_CatalogDict catalog;
        auto shop = std::make_unique<TVek_CatalogShop>();
        shop->IsModified = true;
        auto brand = std::make_unique<TVek_CatalogGroup>();
        const QString large = QString::fromLatin1(base64Lines(kPictureBytes, 'a'));
        for (int i = 0; i < kLeathers; ++i) {
            auto leather = std::make_unique<TVek_Catalog>();
            // Each its own text: the same text but for its first character.
            QString text = i == 0 ? small : large;
            if (i > 0)
                text[0] = QLatin1Char(char('A' + i));
            leather->loadJson(leatherWithPicture(QString::number(i), text));
            identities.push_back(leather->pictureIdentity());
            brand->append(std::move(leather));
        }
        shop->append(std::move(brand));
        catalog.addShop(std::move(shop));
        catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
    }
    const QString file = QDir(catalogs).filePath(QDir(catalogs).entryList({QStringLiteral("catalog_shop_*")}).value(0));
    EXPECT_GT(QFileInfo(file).size(), qint64(256) << 20);

    const auto expectWhole = [&](const TVek_CatalogShop& shop) {
        ASSERT_EQ(shop.count(), 1);
        ASSERT_EQ(shop.at(0).count(), kLeathers);
        for (int i = 0; i < kLeathers; ++i)
            EXPECT_EQ(shop.at(0).at(i).pictureIdentity(), identities[std::size_t(i)]) << i;
        EXPECT_EQ(shop.at(0).at(0).picture().size(), QSize(3, 2)) << "read again from its file to be shown";
        const auto stored = shop.at(0).at(1).storedForm();
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->file()->isFile()) << "the text stays in the file";
    };
    TVek_CatalogDict next;
    QStringList problems;
    ASSERT_TRUE(next.loadShops(catalogs, &problems)) << problems.join(QLatin1Char('\n')).toStdString();
    expectWhole(next.shop(0));

    const QString exported = data.filePath(QStringLiteral("shop.ctlg"));
    catalogexchange::exportShop(exported, next.shop(0), QStringLiteral("3.1.3"));
    EXPECT_GT(QFileInfo(exported).size(), qint64(128) << 20);
    TVek_CatalogDict imported;
    const auto result = catalogexchange::importShopFile(imported, exported, QString(), data.path());
    ASSERT_EQ(result.outcome, catalogexchange::TImportOutcome::Added);
    expectWhole(imported.shop(0));
    // The import keeps its own copy: the data file may go.
    ASSERT_TRUE(QFile::remove(exported));
    EXPECT_EQ(imported.shop(0).at(0).at(4).pictureIdentity(), identities[4]);
}

// A shop file changed in place by another program after it was read is not
// taken for the text that was read: writing the shop fails and leaves the
// file as it is, rather than writing another picture under the leather.
// (The leather is changed here as well, so that the shut-down's merge keeps
// this window's leather, whose picture lies in the file as it was read.)
namespace {

// Two shops as a user has them: "Photos", whose pictures' texts are too
// large to be held in memory and stay in its file, and "Small". Each has a
// brand of leathers named as given.
struct TwoShops {
    QString photosFile;
    QString smallFile;
};

TwoShops writeTwoShops(const QString& catalogs, const QStringList& photos, const QStringList& small) {
    TVek_CatalogDict catalog;
    const auto add = [&](const QString& shopName, const QStringList& names, qint64 pictureBytes) {
        return QDir(catalogs).filePath(catalog.addShop(shopWithPictures(shopName, names, pictureBytes)).getFileName());
    };
    TwoShops out;
    out.photosFile = add(QStringLiteral("Photos"), photos, qint64(9) << 20);
    out.smallFile = add(QStringLiteral("Small"), small, 2000);
    catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
    return out;
}

// Leather name → price and the picture's text, shop by shop as the folder
// holds them.
using ShopContents = std::map<QString, std::pair<float, QByteArray>>;
ShopContents contentsOf(const TVek_CatalogShop& shop) {
    ShopContents out;
    forEachLeather(shop, [&](const TVek_Catalog& leather) {
        out[leather.Name] = {leather.UnitPrice, leather.storedForm() ? leather.storedForm()->base64() : QByteArray()};
    });
    return out;
}

TVek_CatalogShop* shopNamed(const TVek_CatalogDict& catalog, const QString& name) {
    for (int i = 0; i < catalog.count(); ++i)
        if (catalog.shop(i).Name == name)
            return &catalog.shop(i);
    return nullptr;
}

}  // namespace

// Another program writes the photo shop's file while the window is open
// without changing what it holds for the catalog: a new time of change, the
// same bytes copied over it, or the same pictures moved within it. The
// pictures still show, and the shut-down writes both shops' edits.
TEST_F(CatalogFiles, AShopFileWrittenOverWithItsPicturesStillInItIsNoChangedFile) {
    struct Case {
        const char* name;
        std::function<void(const QString& file)> touch;
    };
    const auto inPlace = [](const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));  // the same file, as cp writes it
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    const Case cases[] = {
        {"touched",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
         }},
        {"same bytes copied over it", [&](const QString& file) { inPlace(file, read(file)); }},
        {"pictures moved within it",
         [&](const QString& file) {
             QByteArray bytes = read(file);
             const qsizetype memo = bytes.indexOf("\"Memo\":\"\"");
             ASSERT_GT(memo, 0);
             bytes.insert(memo + 8, "a memo another program wrote");
             inPlace(file, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(catalogs).removeRecursively();
        QDir().mkpath(catalogs);
        const TwoShops files = writeTwoShops(catalogs, {"P1", "P2", "P3"}, {"S1", "S2"});
        TVek_CatalogDict catalog;
        ASSERT_TRUE(catalog.loadShops(catalogs));
        TVek_CatalogShop* photos = shopNamed(catalog, QStringLiteral("Photos"));
        TVek_CatalogShop* small = shopNamed(catalog, QStringLiteral("Small"));
        ASSERT_TRUE(photos && small);
        ASSERT_TRUE(photos->at(0).at(0).storedForm()->file()->isFile()) << "the texts are to stay in the file";
        const ShopContents photosBefore = contentsOf(*photos);

        // Delete a leather in each, change a price, add a leather.
        catalog.deleteCatalog(photos->at(0).take(0));
        catalog.deleteCatalog(small->at(0).take(0));
        photos->at(0).at(0).UnitPrice = 7.0f;
        auto added = std::make_unique<TVek_Catalog>();
        added->Name = QStringLiteral("S3");
        small->at(0).append(std::move(added));
        catalog.addShop(*small);
        photos->IsModified = small->IsModified = true;

        c.touch(files.photosFile);
        // The pictures still read.
        EXPECT_EQ(contentsOf(*photos).at(QStringLiteral("P3")).second, photosBefore.at(QStringLiteral("P3")).second);

        EXPECT_NO_THROW(catalog.saveShops(catalogs, QStringLiteral("3.1.3")));
        TVek_CatalogDict again;
        ASSERT_TRUE(again.loadShops(catalogs));
        ASSERT_EQ(again.count(), 2);
        ShopContents photosAfter = photosBefore;
        photosAfter.erase(QStringLiteral("P1"));
        photosAfter[QStringLiteral("P2")].first = 7.0f;
        EXPECT_TRUE(contentsOf(*shopNamed(again, QStringLiteral("Photos"))) == photosAfter);
        QStringList smallNames;
        forEachLeather(*shopNamed(again, QStringLiteral("Small")),
                       [&](const TVek_Catalog& leather) { smallNames.append(leather.Name); });
        EXPECT_EQ(smallNames, (QStringList{"S2", "S3"}));
    }
}

// A picture's text that another program changed in place is that
// program's change: the merge takes it beside this window's own, and never
// writes this window's stale offsets as another picture.
TEST_F(CatalogFiles, APictureChangedInPlaceIsTakenAsTheOtherProgramsChange) {
    const TwoShops files = writeTwoShops(catalogs, {"P1", "P2"}, {"S1"});
    TVek_CatalogDict catalog;
    ASSERT_TRUE(catalog.loadShops(catalogs));
    QByteArray changed = read(files.photosFile);
    const qsizetype at = changed.indexOf("\"zipbmp\":\"");
    ASSERT_GT(at, 0);
    changed[at + 1000] = changed[at + 1000] == 'A' ? 'B' : 'A';
    {
        QFile f(files.photosFile);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));  // in place, as an editor might
        f.write(changed);
    }
    TVek_CatalogShop* photos = shopNamed(catalog, QStringLiteral("Photos"));
    ASSERT_TRUE(photos->at(0).at(0).storedForm()->file()->isFile()) << "the texts are to stay in the file";
    photos->at(0).at(0).UnitPrice = 5.0f;
    photos->IsModified = true;
    EXPECT_NO_THROW(catalog.saveShops(catalogs, QStringLiteral("3.1.3")));
    TVek_CatalogDict again;
    ASSERT_TRUE(again.loadShops(catalogs));
    const ShopContents written = contentsOf(*shopNamed(again, QStringLiteral("Photos")));
    EXPECT_EQ(written.at(QStringLiteral("P1")).first, 5.0f);
    EXPECT_EQ(written.at(QStringLiteral("P1")).second.size(), qsizetype(9) << 20);
    EXPECT_NE(written.at(QStringLiteral("P1")).second, base64Lines(qint64(9) << 20, '1'));
}

// Another program rewrites the photo shop's file in place and sets its time
// back, so that its size and time are as they were read. Pictures' texts
// moved within it are looked for in the file as it is now, read whole, and
// the window's change is written, each leather with its own picture. A
// text no longer in it is told as gone, without asking to try again, which
// cannot find it; the file stays as the other program left it.
TEST_F(CatalogFiles, AShopFileRewrittenInPlaceUnderItsOldTimeIsLookedThroughAgain) {
    struct Case {
        const char* name;
        std::function<void(QByteArray& bytes, qsizetype p1, qsizetype p2, qsizetype length)> rewrite;
        bool written;
    };
    const Case cases[] = {
        {"two pictures of one length swapped",
         [](QByteArray& bytes, qsizetype p1, qsizetype p2, qsizetype length) {
             const QByteArray first = bytes.mid(p1, length);
             bytes.replace(p1, length, bytes.mid(p2, length));
             bytes.replace(p2, length, first);
         },
         true},
        {"a picture changed",
         [](QByteArray& bytes, qsizetype p1, qsizetype, qsizetype) {
             bytes[p1 + 1000] = bytes[p1 + 1000] == 'A' ? 'B' : 'A';
         },
         false},
    };
    const qint64 pictureBytes = qint64(9) << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(catalogs).removeRecursively();
        QDir().mkpath(catalogs);
        const TwoShops files = writeTwoShops(catalogs, {"P1", "P2"}, {"S1"});
        TVek_CatalogDict catalog;
        ASSERT_TRUE(catalog.loadShops(catalogs));
        TVek_CatalogShop* photos = shopNamed(catalog, QStringLiteral("Photos"));
        ASSERT_TRUE(photos->at(0).at(0).storedForm()->file()->isFile()) << "the texts are to stay in the file";
        const TPictureIdentity p1 = photos->at(0).at(0).pictureIdentity();
        const TPictureIdentity p2 = photos->at(0).at(1).pictureIdentity();
        ASSERT_EQ(p1.bytes, p2.bytes);
        ASSERT_NE(p1, p2);

        QByteArray bytes = read(files.photosFile);
        const qsizetype first = bytes.indexOf("\"zipbmp\":\"") + 10;
        const qsizetype second = bytes.indexOf("\"zipbmp\":\"", first) + 10;
        ASSERT_GT(first, 10);
        ASSERT_GT(second, first);
        c.rewrite(bytes, first, second, qsizetype(p1.bytes));
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(files.photosFile).constData(), &before), 0);
        const QByteArray stamp = catalogtext::fileStamp(files.photosFile);
        {
            QFile f(files.photosFile);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));  // in place, the same size
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        const struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(files.photosFile).constData(), times, 0), 0);
        ASSERT_EQ(catalogtext::fileStamp(files.photosFile), stamp) << "size and time as they were read";

        photos->at(0).at(0).UnitPrice = 7.0f;
        photos->IsModified = true;
        if (c.written) {
            EXPECT_NO_THROW(catalog.saveShops(catalogs, QStringLiteral("3.1.3")));
            TVek_CatalogDict again;
            ASSERT_TRUE(again.loadShops(catalogs));
            const TVek_CatalogShop& written = *shopNamed(again, QStringLiteral("Photos"));
            EXPECT_EQ(written.at(0).at(0).UnitPrice, 7.0f);
            EXPECT_EQ(written.at(0).at(0).pictureIdentity(), p1);
            EXPECT_EQ(written.at(0).at(1).pictureIdentity(), p2);
            EXPECT_EQ(written.at(0).at(1).storedForm()->base64(),
                      picturetext::pictureOf(QStringLiteral("P2"), pictureBytes));
        } else {
            try {
                catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
                ADD_FAILURE() << "written";
            } catch (const TShopsNotWrittenError& e) {
                ASSERT_EQ(e.failures().size(), 1);
                const QString told = e.failures().front();
                EXPECT_TRUE(told.contains(QStringLiteral("The image of the leather \"P1\" is no longer in the file")))
                    << told.toStdString();
                EXPECT_FALSE(told.contains(QStringLiteral("try again"))) << told.toStdString();
            }
            EXPECT_EQ(read(files.photosFile), bytes);
        }
    }
}

// A shop whose file cannot be written keeps no other shop, nor the index,
// from being written; it is named with why, and its old file stays.
TEST_F(CatalogFiles, AShopThatCannotBeWrittenKeepsNoOtherFromBeingWritten) {
    const TwoShops files = writeTwoShops(catalogs, {"P1"}, {"S1"});
    TVek_CatalogDict catalog;
    ASSERT_TRUE(catalog.loadShops(catalogs));
    TVek_CatalogShop* photos = shopNamed(catalog, QStringLiteral("Photos"));
    TVek_CatalogShop* small = shopNamed(catalog, QStringLiteral("Small"));
    // Another shop, new here, whose file's name a folder holds.
    auto blocked = std::make_unique<TVek_CatalogShop>();
    blocked->Name = QStringLiteral("Blocked");
    blocked->IsModified = true;
    ASSERT_TRUE(QDir(catalogs).mkdir(blocked->getFileName()));
    catalog.addShop(std::move(blocked));
    photos->at(0).at(0).UnitPrice = 4.0f;
    small->at(0).at(0).UnitPrice = 9.0f;
    photos->IsModified = small->IsModified = true;
    write(QDir(catalogs).filePath(QStringLiteral("shop_index.txt")), "\xEF\xBB\xBF");
    try {
        catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
        ADD_FAILURE() << "a folder was written as a shop file";
    } catch (const TShopsNotWrittenError& e) {
        ASSERT_EQ(e.failures().size(), 1);
        EXPECT_TRUE(e.failures().front().contains(QStringLiteral("\"Blocked\""))) << e.message().toStdString();
        EXPECT_TRUE(e.failures().front().contains(QStringLiteral("directory"))) << e.message().toStdString();
    }
    TVek_CatalogDict again;
    ASSERT_TRUE(again.loadShops(catalogs));
    EXPECT_EQ(shopNamed(again, QStringLiteral("Photos"))->at(0).at(0).UnitPrice, 4.0f);
    EXPECT_EQ(shopNamed(again, QStringLiteral("Small"))->at(0).at(0).UnitPrice, 9.0f);
    EXPECT_EQ(read(QDir(catalogs).filePath(QStringLiteral("shop_index.txt"))),
              "\xEF\xBB\xBF" + QFileInfo(files.photosFile).fileName().toUtf8() + "\r\n" +
                  QFileInfo(files.smallFile).fileName().toUtf8() + "\r\n");
}

// A shut-down in which nothing changed writes nothing and takes no lock, so
// a folder that cannot be written raises nothing.
TEST_F(CatalogFiles, AShutDownWithNothingChangedWritesNothing) {
    const TwoShops files = writeTwoShops(catalogs, {"P1"}, {"S1"});
    TVek_CatalogDict catalog;
    ASSERT_TRUE(catalog.loadShops(catalogs));
    QFile::remove(catalogmerge::shopFilesLockPath(catalogs));
    const QFileInfo index(QDir(catalogs).filePath(QStringLiteral("shop_index.txt")));
    const QDateTime indexTime = index.lastModified();
    EXPECT_TRUE(catalog.saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(catalogmerge::shopFilesLockPath(catalogs)));
    EXPECT_EQ(QFileInfo(index.filePath()).lastModified(), indexTime);
}

// A shut-down that cannot take the folder's lock (a folder stands where its
// lock file goes, as a read-only catalogs folder refuses it too) names each
// shop this window changed or deleted, with that shop's file, and never
// calls the catalogs folder a file. A window that changed nothing raises
// nothing, also where the folder lacks its index.
TEST_F(CatalogFiles, WithoutTheLockEachChangedOrDeletedShopIsNamedWithItsFile) {
    using Edit = std::function<void(TVek_CatalogDict&)>;
    const auto changed = [](const char* name) {
        return [=](TVek_CatalogDict& catalog) {
            TVek_CatalogShop* shop = shopNamed(catalog, QLatin1String(name));
            shop->at(0).at(0).UnitPrice = 4.0f;
            shop->IsModified = true;
        };
    };
    const auto deleted = [](const char* name) {
        return [=](TVek_CatalogDict& catalog) {
            catalog.deleteShopFileAtShutDown(catalog.deleteShop(*shopNamed(catalog, QLatin1String(name))));
        };
    };
    const struct {
        const char* name;
        Edit edit;
        QStringList named;  // the shops the failures name, in order
    } cases[] = {
        {"a shop changed", changed("Small"), {"Small"}},
        {"a shop deleted", deleted("Photos"), {"Photos"}},
        {"one changed, another deleted", [&](auto& c) {
             changed("Small")(c);
             deleted("Photos")(c);
         },
         {"Small", "Photos"}},
        {"nothing changed", [](auto&) {}, {}},
    };
    const QString index = QDir(catalogs).filePath(QString::fromLatin1(catalogfiles::kIndexFileName));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(catalogs).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(catalogs));
        const TwoShops files = writeTwoShops(catalogs, {}, {"S1"});
        ASSERT_TRUE(QFile::remove(index));
        TVek_CatalogDict catalog;
        ASSERT_TRUE(catalog.loadShops(catalogs));
        c.edit(catalog);
        QFile::remove(catalogmerge::shopFilesLockPath(catalogs));
        ASSERT_TRUE(QDir().mkdir(catalogmerge::shopFilesLockPath(catalogs)));

        QStringList failures;
        try {
            EXPECT_TRUE(catalog.saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
        } catch (const TShopsNotWrittenError& e) {
            failures = e.failures();
        }
        ASSERT_EQ(failures.size(), c.named.size()) << failures.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < failures.size(); ++i) {
            const QString file = c.named[i] == u"Photos" ? files.photosFile : files.smallFile;
            EXPECT_TRUE(failures[i].contains(QLatin1Char('"') + c.named[i] + QLatin1Char('"')))
                << failures[i].toStdString();
            EXPECT_TRUE(failures[i].contains(QLatin1Char('"') + QDir::toNativeSeparators(file) + QLatin1Char('"')))
                << failures[i].toStdString();
            EXPECT_FALSE(failures[i].contains(QLatin1Char('"') + QDir::toNativeSeparators(catalogs) + QLatin1Char('"')))
                << failures[i].toStdString();
            // Nothing was written: the file stays as it was.
            EXPECT_TRUE(QFileInfo(file).isFile());
        }
        EXPECT_FALSE(QFileInfo::exists(index));
    }
}

// A shop file whose one picture text is longer than any picture the program
// can write (a forged file of a gigabyte of text, say) starts without
// reading it: the leather is there without its picture, refused by the
// text's length alone (its text is no Base64 beyond its first bytes, which
// a read would say), and named once among the start's problems; the shop's
// other pictures are shown. The text stays where it lies, and the shop
// written again copies it across unchanged.
TEST_F(CatalogFiles, APictureTextLongerThanAnyPictureIsRefusedUnreadAndKept) {
    const qint64 textBytes = cataloglimits::maxPictureTextBytes() + 1;
    TVek_CatalogShop shop;
    shop.Name = QStringLiteral("Hides");
    auto brand = std::make_unique<TVek_CatalogGroup>();
    auto good = std::make_unique<TVek_Catalog>();
    good->Name = QStringLiteral("Good");
    good->setPicture(QImage(3, 2, QImage::Format_RGB32));
    brand->append(std::move(good));
    auto bad = std::make_unique<TVek_Catalog>();
    bad->loadJson(leatherWithPicture(QStringLiteral("Bad"), QStringLiteral("PLACE")));
    brand->append(std::move(bad));
    shop.append(std::move(brand));
    const QString file = QDir(catalogs).filePath(shop.getFileName());
    catalogfiles::writeShopFile(file, shop, QStringLiteral("3.1.3"));
    const QByteArray written = read(file);
    const qsizetype at = written.indexOf("\"PLACE\"") + 1;
    ASSERT_GT(at, 0);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(written.left(at));
        f.write("QUJD");
        const QByteArray piece(qsizetype(16) << 20, '*');
        for (qint64 left = textBytes - 4; left > 0; left -= piece.size())
            ASSERT_EQ(f.write(piece.constData(), std::min<qint64>(left, piece.size())),
                      std::min<qint64>(left, piece.size()));
        f.write(written.mid(at + 5));
    }

    const auto start = [&](TVek_CatalogDict& catalog) -> const TVek_Catalog* {
        QStringList problems;
        catalogfiles::loadShopCatalogs(catalog, catalogs, data.path(), problems);
        EXPECT_EQ(problems.size(), 1) << problems.join(QLatin1Char('\n')).toStdString();
        if (problems.size() != 1 || catalog.count() != 1 || catalog.shop(0).count() != 1 ||
            catalog.shop(0).at(0).count() != 2)
            return nullptr;
        EXPECT_TRUE(problems.front().contains(shop.getFileName()) &&
                    problems.front().contains(QStringLiteral("\"Bad\"")))
            << problems.front().toStdString();
        EXPECT_EQ(catalog.shop(0).at(0).at(0).picture().size(), QSize(3, 2));
        return &catalog.shop(0).at(0).at(1);
    };
    const QString limit = QLocale().toString(cataloglimits::maxPictureTextBytes());
    TVek_CatalogDict catalog;
    const TVek_Catalog* refused = start(catalog);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Name, QStringLiteral("Bad"));
    EXPECT_TRUE(refused->picture().isNull());
    EXPECT_TRUE(refused->thumbnail(60).isNull());
    EXPECT_TRUE(refused->PictureRefusal().contains(limit)) << refused->PictureRefusal().toStdString();
    try {
        (void)refused->storedPicture();
        ADD_FAILURE() << "the editor got a picture";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.message(), refused->PictureRefusal());
    }
    const TPictureIdentity identity = refused->pictureIdentity();
    EXPECT_EQ(identity.bytes, textBytes);

    catalog.shop(0).Name = QStringLiteral("Hides changed");
    catalog.shop(0).IsModified = true;
    catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
    TVek_CatalogDict next;
    const TVek_Catalog* again = start(next);
    ASSERT_TRUE(again);
    EXPECT_EQ(next.shop(0).Name, QStringLiteral("Hides changed"));
    EXPECT_EQ(again->pictureIdentity(), identity) << "the text written back as it was read";
}

// What the reader of catalog files takes and refuses as it goes, before
// anything is parsed: the texts of pictures under whatever spelling of their
// key, no text that no catalog could hold (such a value is scanned to its end
// and left out, its opening kept to name it by), and no key of that length.
TEST(CatalogText, TakesPicturesOutAndRefusesWhatNoCatalogHolds) {
    const QByteArray longMemo(400000, 'm');
    const QByteArray longAccents = QByteArray("\\u00e9").repeated(70000);
    struct Case {
        const char* name;
        QByteArray json;
        int pictures;  // -1: refused as no JSON; -2: refused for a key beyond any limit
        QByteArray firstPicture = {};
        QString refusedOpening = {};  // of the one text left out, when there is one
    };
    const Case cases[] = {
        {"plain", R"({"a":{"zipbmp":"QU\/J\r\nD","dpi":"1"}})", 1, "QU/J\r\nD"},
        {"escaped key", R"({"zip\u0062mp":"QUJD"})", 1, "QUJD"},
        // Not Base64, but read, written and read again the same.
        {"Latin-1", "{\"zipbmp\":\"Q\\u00D7J\xD7\"}", 1, "Q\xD7J\xD7"},
        {"not a value", R"({"x":["zipbmp","QUJD"],"zipbmp":1})", 0},
        {"repeated", R"({"zipbmp":"QQ","zipbmp":"Qg"})", 2, "QQ"},
        {"control character", "{\"zipbmp\":\"QU\x01J\"}", -1},
        {"bad escape", R"({"zipbmp":"QU\qJ"})", -1},
        {"zeros", QByteArray("{\"Shops\":[") + QByteArray(1000, '\0'), -1},
        {"unended", R"({"zipbmp":"QUJD)", -1},
        {"long memo", "{\"Memo\":\"" + longMemo + "\",\"zipbmp\":\"QUJD\"}", 1, "QUJD",
         QString(cataloglimits::kMaxNameChars, QLatin1Char('m'))},
        {"long escaped name", "{\"Name\":\"" + longAccents + "\"}", 0, {},
         QString(cataloglimits::kMaxNameChars, QChar(0xE9))},
        {"long key", "{\"" + longMemo + "\":1}", -2},
        {"long number", "{\"n\":" + QByteArray(1000, '1') + "}", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pictures == -1) {
            EXPECT_THROW(catalogtext::read(c.json), catalogtext::NotJson);
            continue;
        }
        if (c.pictures == -2) {
            EXPECT_THROW(
                {
                    try {
                        catalogtext::read(c.json);
                    } catch (const catalogtext::NotJson&) {
                        ADD_FAILURE() << "refused as no JSON";
                        throw;
                    }
                },
                FormatError);
            continue;
        }
        const TCatalogText text = catalogtext::read(c.json);
        ASSERT_EQ(int(text.pictures.size()), c.pictures);
        if (c.pictures > 0) {
            EXPECT_EQ(text.pictures.front()->base64(), c.firstPicture);
            EXPECT_EQ(text.pictures.front()->base64Prefix(3), c.firstPicture.left(3));
            EXPECT_EQ(text.pictures.front()->base64Prefix(1000), c.firstPicture);
        }
        QJsonObject object;
        ASSERT_NO_THROW(object = jsonread::parseObject(text.json)) << text.json.toStdString();
        ASSERT_EQ(text.refusedTexts.size(), c.refusedOpening.isEmpty() ? 0u : 1u);
        EXPECT_LT(text.json.size(), 100) << "the text left out is not kept";
        for (auto it = object.begin(); it != object.end(); ++it) {
            const TRefusedText* refused = text.refusedText(it.value());
            EXPECT_EQ(refused != nullptr, !c.refusedOpening.isEmpty() && it.key() != u"zipbmp")
                << it.key().toStdString();
            if (refused)
                EXPECT_EQ(refused->opening, c.refusedOpening);
        }
        // A text of the file that reads like a marker is none.
        EXPECT_FALSE(text.refusedText(QJsonValue(QStringLiteral("#0"))));
        EXPECT_FALSE(text.refusedText(QJsonValue(QChar(u'\0') + QStringLiteral("0#0"))));
    }
}

// The shop's file is written in pieces, its pictures copied from where they
// lie: the same bytes as its JSON object written whole.
TEST(CatalogText, ShopWrittenInPiecesIsItsJsonObject) {
    TVek_CatalogShop shop;
    shop.Name = QStringLiteral("A/\"B\" é");
    shop.Version = 4;
    auto brand = std::make_unique<TVek_CatalogGroup>();
    auto pictured = std::make_unique<TVek_Catalog>();
    pictured->setPicture(QImage(5, 4, QImage::Format_RGB32));
    pictured->UnitPrice = 12.3f;
    brand->append(std::move(pictured));
    brand->append(std::make_unique<TVek_Catalog>());
    shop.append(std::move(brand));
    shop.append(std::make_unique<TVek_CatalogGroup>());
    QByteArray pieces;
    shop.writeJson([&](QByteArrayView piece) { pieces += piece; });
    EXPECT_EQ(pieces, toJsonText(shop.ToJson()));
}
