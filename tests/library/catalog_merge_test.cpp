// Two windows of the program on one catalogs folder: a shop that the other
// window wrote since this one read it is merged entry by entry at shut-down,
// what cannot be decided is kept in a file aside and told, and the two
// shut-downs never interleave.
#include "library/catalog_merge.h"

#include "i18n/qstring_printer.h"
#include "library/catalog_exchange.h"
#include "library/catalog_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <future>

namespace {

// Entries of the test shop are named, and their GUIDs made from their names.
QUuid idOf(const QString& name) { return QUuid::createUuidV5(QUuid(), name.toUtf8()); }

std::unique_ptr<TVek_Catalog> leatherNamed(const QString& name) {
    auto leather = std::make_unique<TVek_Catalog>();
    leather->Name = name;
    leather->GUID = idOf(name);
    return leather;
}

// "Shop" with B1 holding L1, L2 and L3, and B2 holding L4: the shop as both
// windows read it.
std::unique_ptr<TVek_CatalogShop> baseShop() {
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->Name = QStringLiteral("Shop");
    shop->GUID = idOf(QStringLiteral("Shop"));
    const std::pair<const char*, QStringList> brands[] = {{"B1", {"L1", "L2", "L3"}}, {"B2", {"L4"}}};
    for (const auto& [name, leathers] : brands) {
        auto brand = std::make_unique<TVek_CatalogGroup>();
        brand->Name = QString::fromLatin1(name);
        brand->GUID = idOf(brand->Name);
        for (const QString& leather : leathers)
            brand->append(leatherNamed(leather));
        shop->append(std::move(brand));
    }
    return shop;
}

TVek_CatalogGroup& brandOf(TVek_CatalogShop& shop, const char* name) {
    for (int b = 0; b < shop.count(); ++b)
        if (shop.at(b).GUID == idOf(QLatin1String(name)))
            return shop.at(b);
    throw std::logic_error(name);
}

TVek_Catalog& leatherOf(TVek_CatalogShop& shop, const char* name) {
    for (int b = 0; b < shop.count(); ++b)
        for (int i = 0; i < shop.at(b).count(); ++i)
            if (shop.at(b).at(i).GUID == idOf(QLatin1String(name)))
                return shop.at(b).at(i);
    throw std::logic_error(name);
}

std::unique_ptr<TVek_Catalog> takeLeather(TVek_CatalogShop& shop, const char* name) {
    TVek_Catalog& leather = leatherOf(shop, name);
    for (int b = 0; b < shop.count(); ++b)
        if (const int at = shop.at(b).indexOf(&leather); at >= 0)
            return shop.at(b).take(at);
    return nullptr;
}

void deleteBrand(TVek_CatalogShop& shop, const char* name) { shop.take(shop.indexOf(&brandOf(shop, name))); }

void addLeather(TVek_CatalogShop& shop, const char* brand, const char* name) {
    brandOf(shop, brand).append(leatherNamed(QLatin1String(name)));
}

// "B1[L1 L2 L3] B2[L4]": brands and leathers by name, in order.
QString described(const TVek_CatalogShop& shop) {
    QStringList brands;
    for (int b = 0; b < shop.count(); ++b) {
        QStringList leathers;
        for (int i = 0; i < shop.at(b).count(); ++i)
            leathers.append(shop.at(b).at(i).Name);
        brands.append(shop.at(b).Name + QLatin1Char('[') + leathers.join(QLatin1Char(' ')) + QLatin1Char(']'));
    }
    return brands.join(QLatin1Char(' '));
}

QImage filled(QRgb colour) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

}  // namespace

// Each case edits this window's copy (mine) and the other window's (theirs)
// of the shop both read, then merges theirs into mine.
TEST(MergeShop, EntriesMergeByGuid) {
    using Edit = std::function<void(TVek_CatalogShop&)>;
    const Edit none = [](TVek_CatalogShop&) {};
    struct Case {
        const char* name;
        Edit mine;
        Edit theirs;
        const char* merged;
        QStringList undecided;
    };
    const Case cases[] = {
        {"leather added there", none, [](auto& s) { addLeather(s, "B1", "N"); }, "B1[L1 L2 L3 N] B2[L4]", {}},
        {"leather added here", [](auto& s) { addLeather(s, "B2", "M"); }, none, "B1[L1 L2 L3] B2[L4 M]", {}},
        {"leathers added in both, each after its neighbour",
         [](auto& s) { addLeather(s, "B1", "M"); },
         [](auto& s) {
             addLeather(s, "B1", "N");
             TVek_CatalogGroup& b1 = brandOf(s, "B1");
             b1.exchange(0, 3);  // N first, L1 last
             b1.exchange(3, 1);
             b1.exchange(2, 3);
             addLeather(s, "B1", "O");
         },
         "B1[N L1 L2 L3 O M] B2[L4]", {}},
        {"leather changed there", none, [](auto& s) { leatherOf(s, "L2").Name = "L2 there"; },
         "B1[L1 L2 there L3] B2[L4]", {}},
        {"leather changed in both", [](auto& s) { leatherOf(s, "L2").Name = "L2 here"; },
         [](auto& s) { leatherOf(s, "L2").Name = "L2 there"; }, "B1[L1 L2 here L3] B2[L4]", {}},
        {"leather moved there into another brand", none,
         [](auto& s) { brandOf(s, "B2").append(takeLeather(s, "L1")); }, "B1[L2 L3] B2[L4 L1]", {}},
        {"leather deleted there", none, [](auto& s) { takeLeather(s, "L2"); }, "B1[L1 L3] B2[L4]", {}},
        {"leather deleted here", [](auto& s) { takeLeather(s, "L2"); }, none, "B1[L1 L3] B2[L4]", {}},
        {"leather deleted here, changed there", [](auto& s) { takeLeather(s, "L2"); },
         [](auto& s) { leatherOf(s, "L2").UnitPrice = 3.0f; }, "B1[L1 L3] B2[L4]", {"L2"}},
        {"leather changed here, deleted there", [](auto& s) { leatherOf(s, "L2").Name = "L2 here"; },
         [](auto& s) { takeLeather(s, "L2"); }, "B1[L1 L2 here L3] B2[L4]", {"L2 here"}},
        {"brand added there", none,
         [](auto& s) {
             auto brand = std::make_unique<TVek_CatalogGroup>();
             brand->Name = "B3";
             brand->GUID = idOf("B3");
             brand->append(leatherNamed("N"));
             s.append(std::move(brand));
             s.exchange(1, 2);
         },
         "B1[L1 L2 L3] B3[N] B2[L4]", {}},
        {"brand renamed there", none, [](auto& s) { brandOf(s, "B2").Name = "B2 there"; }, "B1[L1 L2 L3] B2 there[L4]",
         {}},
        {"brand renamed in both", [](auto& s) { brandOf(s, "B2").Name = "B2 here"; },
         [](auto& s) { brandOf(s, "B2").Name = "B2 there"; }, "B1[L1 L2 L3] B2 here[L4]", {}},
        {"brand deleted there", none, [](auto& s) { deleteBrand(s, "B2"); }, "B1[L1 L2 L3]", {}},
        {"brand deleted here", [](auto& s) { deleteBrand(s, "B2"); }, none, "B1[L1 L2 L3]", {}},
        {"brand deleted there, a leather added to it here", [](auto& s) { addLeather(s, "B2", "M"); },
         [](auto& s) { deleteBrand(s, "B2"); }, "B1[L1 L2 L3] B2[L4 M]", {"B2"}},
        {"brand deleted there, renamed here", [](auto& s) { brandOf(s, "B2").Name = "B2 here"; },
         [](auto& s) { deleteBrand(s, "B2"); }, "B1[L1 L2 L3] B2 here[L4]", {"B2 here"}},
        {"brand deleted here, a leather added to it there", [](auto& s) { deleteBrand(s, "B2"); },
         [](auto& s) { addLeather(s, "B2", "N"); }, "B1[L1 L2 L3]", {"N"}},
        {"brand deleted here, renamed there", [](auto& s) { deleteBrand(s, "B2"); },
         [](auto& s) { brandOf(s, "B2").Name = "B2 there"; }, "B1[L1 L2 L3]", {"B2 there"}},
        {"leather moved there into a brand deleted here", [](auto& s) { deleteBrand(s, "B2"); },
         [](auto& s) { brandOf(s, "B2").append(takeLeather(s, "L1")); }, "B1[L1 L2 L3]", {"L1"}},
    };
    const TShopSnapshot base = TShopSnapshot::of(*baseShop());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mine = baseShop();
        const auto theirs = baseShop();
        c.mine(*mine);
        c.theirs(*theirs);
        const std::string theirsBefore = described(*theirs).toStdString();
        const TShopMerge merge = mergeShop(base, *mine, *theirs);
        EXPECT_EQ(described(*mine).toStdString(), c.merged);
        QStringList undecided;
        for (const TMergeConflict& conflict : merge.undecided)
            undecided.append(conflict.name);
        EXPECT_EQ(undecided, c.undecided);
        EXPECT_EQ(described(*theirs).toStdString(), theirsBefore) << "theirs is left as it was";
    }
}

// What else the other window changes comes over as well: a leather's
// price and picture, the shop's own name; the leathers it deleted are
// handed back to be taken out of the catalog's index.
TEST(MergeShop, ValuesPicturesAndTheShopHeadComeOver) {
    const TShopSnapshot base = TShopSnapshot::of(*baseShop());
    const auto mine = baseShop();
    const auto theirs = baseShop();
    theirs->Name = QStringLiteral("Shop there");
    leatherOf(*theirs, "L1").UnitPrice = 12.5f;
    leatherOf(*theirs, "L1").setPicture(filled(qRgb(200, 0, 0)));
    takeLeather(*theirs, "L3");
    // Changed in both, in other values: mine's values, all of them.
    leatherOf(*theirs, "L2").UnitPrice = 9.5f;
    leatherOf(*mine, "L2").Memo = QStringLiteral("here");
    const TShopMerge merge = mergeShop(base, *mine, *theirs);
    EXPECT_EQ(mine->Name, QStringLiteral("Shop there"));
    EXPECT_EQ(leatherOf(*mine, "L1").UnitPrice, 12.5f);
    EXPECT_EQ(leatherOf(*mine, "L2").UnitPrice, 0.0f);
    EXPECT_EQ(leatherOf(*mine, "L2").Memo, QStringLiteral("here"));
    EXPECT_EQ(leatherOf(*mine, "L1").pictureIdentity(), leatherOf(*theirs, "L1").pictureIdentity());
    EXPECT_EQ(leatherOf(*mine, "L1").picture().pixel(0, 0), qRgb(200, 0, 0));
    ASSERT_EQ(merge.removed->count(), 1);
    EXPECT_EQ(merge.removed->at(0).Name, QStringLiteral("L3"));
    EXPECT_TRUE(merge.undecided.empty());

    // A shop not read from its file (nothing to compare with): whatever
    // theirs holds that mine lacks is added, nothing is deleted, mine's
    // values stay.
    const auto fresh = baseShop();
    takeLeather(*fresh, "L2");
    leatherOf(*fresh, "L1").Name = QStringLiteral("L1 here");
    const TShopMerge blind = mergeShop(TShopSnapshot(), *fresh, *theirs);
    EXPECT_EQ(described(*fresh), QStringLiteral("B1[L1 here L2 L3] B2[L4]"));
    EXPECT_EQ(fresh->Name, QStringLiteral("Shop"));
    EXPECT_EQ(blind.removed->count(), 0);
    EXPECT_TRUE(blind.undecided.empty());
}

namespace {

// A catalogs folder that two windows read at start and write at shut-down.
class TwoWindows : public ::testing::Test {
protected:
    QTemporaryDir data;
    QString catalogs = data.filePath(QStringLiteral("catalogs"));
    QString shopPath;

    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(catalogs));
        writeShop();
    }
    // One shop "Shop" with the brand "Brand" of the leathers A and B.
    void writeShop() {
        TVek_CatalogDict first;
        auto shop = std::make_unique<TVek_CatalogShop>();
        shop->Name = QStringLiteral("Shop");
        shop->IsModified = true;
        auto brand = std::make_unique<TVek_CatalogGroup>();
        brand->Name = QStringLiteral("Brand");
        for (const char* name : {"A", "B"}) {
            auto leather = std::make_unique<TVek_Catalog>();
            leather->Name = QString::fromLatin1(name);
            leather->setPicture(filled(qRgb(0, 0, 200)));
            brand->append(std::move(leather));
        }
        shop->append(std::move(brand));
        shopPath = QDir(catalogs).filePath(shop->getFileName());
        first.addShop(std::move(shop));
        first.saveShops(catalogs, QStringLiteral("3.1.3"));
    }

    // A window's start.
    std::unique_ptr<TVek_CatalogDict> start() const {
        auto catalog = std::make_unique<TVek_CatalogDict>();
        QStringList problems;
        EXPECT_TRUE(catalog->loadShops(catalogs, &problems));
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        return catalog;
    }
    static TVek_Catalog& add(TVek_CatalogDict& catalog, const QString& name) {
        TVek_CatalogShop& shop = catalog.shop(0);
        TVek_Catalog& leather = shop.at(0).append(leatherNamed(name));
        leather.setPicture(filled(qRgb(0, 150, 0)));
        shop.IsModified = true;
        catalog.addShop(shop);
        return leather;
    }
    static TVek_Catalog& named(const TVek_CatalogDict& catalog, const QString& name) {
        for (int b = 0; b < catalog.shop(0).count(); ++b)
            for (int i = 0; i < catalog.shop(0).at(b).count(); ++i)
                if (catalog.shop(0).at(b).at(i).Name == name)
                    return catalog.shop(0).at(b).at(i);
        throw std::logic_error(name.toStdString());
    }
    static QStringList leathersOf(const TVek_CatalogDict& catalog) {
        QStringList names;
        forEachLeather(catalog.shop(0), [&](const TVek_Catalog& leather) { names.append(leather.Name); });
        return names;
    }
    QStringList asideFiles() const {
        return QDir(catalogs).entryList({QStringLiteral("catalog_shop_*.json.*")}, QDir::Files, QDir::Name);
    }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray indexText() const { return bytesOf(QDir(catalogs).filePath(QStringLiteral("shop_index.txt"))); }
};

}  // namespace

// Both windows add a leather to the same shop and close one after the
// other: the shop file holds both, and their pictures.
TEST_F(TwoWindows, LeathersAddedInBothAreKept) {
    const auto w1 = start();
    const auto w2 = start();
    add(*w2, QStringLiteral("From W2"));
    EXPECT_TRUE(w2->saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
    TVek_Catalog& fromW1 = add(*w1, QStringLiteral("From W1"));
    EXPECT_TRUE(w1->saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
    // The window's catalog holds what it wrote, its index too.
    EXPECT_EQ(w1->findCatalogItem(named(*w1, QStringLiteral("From W2")).GUID), &named(*w1, QStringLiteral("From W2")));
    EXPECT_EQ(w1->findCatalogItem(fromW1.GUID), &fromW1);

    const auto next = start();
    EXPECT_EQ(leathersOf(*next), (QStringList{"A", "B", "From W2", "From W1"}));
    EXPECT_EQ(named(*next, QStringLiteral("From W2")).picture().pixel(0, 0), qRgb(0, 150, 0));
    EXPECT_EQ(named(*next, QStringLiteral("A")).picture().pixel(0, 0), qRgb(0, 0, 200));
    EXPECT_TRUE(asideFiles().isEmpty());
}

// One window deleted a leather the other changed: this window's version is
// written, the other's file is kept aside byte for byte, and the user is
// told which file that is. The copy is no shop file: the next start reads
// the shop once.
TEST_F(TwoWindows, WhatCannotBeDecidedIsKeptAsideAndTold) {
    const auto w1 = start();
    const auto w2 = start();
    named(*w2, QStringLiteral("A")).UnitPrice = 7.0f;
    w2->shop(0).IsModified = true;
    ASSERT_TRUE(w2->saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
    const QByteArray theirs = bytesOf(shopPath);
    w1->deleteCatalog(w1->shop(0).at(0).take(0));
    named(*w1, QStringLiteral("B")).Name = QStringLiteral("B here");
    w1->shop(0).IsModified = true;

    const QStringList notes = w1->saveShops(catalogs, QStringLiteral("3.1.3"));
    const QStringList aside = asideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(aside.front().startsWith(QFileInfo(shopPath).fileName() + QStringLiteral(".other-window-")))
        << aside.front().toStdString();
    EXPECT_EQ(bytesOf(QDir(catalogs).filePath(aside.front())), theirs);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.front().contains(QDir::toNativeSeparators(QDir(catalogs).filePath(aside.front()))))
        << notes.front().toStdString();
    EXPECT_TRUE(notes.front().contains(QStringLiteral("\"A\""))) << notes.front().toStdString();

    const auto next = start();
    ASSERT_EQ(next->count(), 1);
    EXPECT_EQ(leathersOf(*next), (QStringList{"B here"}));
}

// A shop the other window deleted stays deleted when this window left it
// as it was; changed here, it is written aside, and the user is told.
TEST_F(TwoWindows, AShopDeletedElsewhereStaysDeletedOrIsKeptAside) {
    for (const bool changedHere : {false, true}) {
        SCOPED_TRACE(changedHere ? "changed here" : "unchanged here");
        if (changedHere)
            writeShop();  // the first round deleted it
        const auto w1 = start();
        const auto w2 = start();
        // As the shop row's "-" deletes it.
        w2->deleteShop(w2->shop(0));
        ASSERT_TRUE(QFile::remove(shopPath));
        w2->saveShops(catalogs, QStringLiteral("3.1.3"));
        if (changedHere)
            add(*w1, QStringLiteral("From W1"));

        const QStringList notes = w1->saveShops(catalogs, QStringLiteral("3.1.3"));
        EXPECT_FALSE(QFile::exists(shopPath));
        EXPECT_EQ(indexText(), QByteArray("\xEF\xBB\xBF"));
        const QStringList aside = asideFiles();
        if (!changedHere) {
            EXPECT_TRUE(notes.isEmpty());
            EXPECT_TRUE(aside.isEmpty());
            continue;
        }
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(aside.front().startsWith(QFileInfo(shopPath).fileName() + QStringLiteral(".this-window-")));
        EXPECT_TRUE(bytesOf(QDir(catalogs).filePath(aside.front())).contains("From W1"));
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes.front().contains(QDir::toNativeSeparators(QDir(catalogs).filePath(aside.front()))));
        QFile::remove(QDir(catalogs).filePath(aside.front()));
    }
}

// A shop the other window added stays in the index, after this window's.
TEST_F(TwoWindows, TheIndexKeepsTheShopsTheOtherWindowAdded) {
    const auto w1 = start();
    const auto w2 = start();
    auto other = std::make_unique<TVek_CatalogShop>();
    other->Name = QStringLiteral("Other");
    other->IsModified = true;
    const QString otherFile = other->getFileName();
    w2->addShop(std::move(other));
    w2->saveShops(catalogs, QStringLiteral("3.1.3"));
    auto mine = std::make_unique<TVek_CatalogShop>();
    mine->Name = QStringLiteral("Mine");
    mine->IsModified = true;
    const QString mineFile = mine->getFileName();
    w1->addShop(std::move(mine));
    w1->saveShops(catalogs, QStringLiteral("3.1.3"));
    EXPECT_EQ(indexText(), "\xEF\xBB\xBF" + QFileInfo(shopPath).fileName().toUtf8() + "\r\n" + mineFile.toUtf8() +
                               "\r\n" + otherFile.toUtf8() + "\r\n");
}

// A shut-down waits while another holds the folder's lock, and writes once
// it is let go.
TEST_F(TwoWindows, AShutDownWaitsForTheOther) {
    const auto w1 = start();
    add(*w1, QStringLiteral("From W1"));
    const QByteArray before = bytesOf(shopPath);
    auto held = std::make_unique<TFileLock>(catalogmerge::shopFilesLockPath(catalogs), catalogs);
    auto saving = std::async(std::launch::async, [&] { w1->saveShops(catalogs, QStringLiteral("3.1.3")); });
    // Half a second of wall time in which it must not write.
    EXPECT_EQ(saving.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    EXPECT_EQ(bytesOf(shopPath), before);
    held.reset();
    // Done within ten seconds of wall time once the lock is free.
    ASSERT_EQ(saving.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    saving.get();
    EXPECT_TRUE(bytesOf(shopPath).contains("From W1"));
}

// A newer version of the shop imported in this window replaces the one read
// from its file: the shut-down writes it as it is, what it left out stays
// out.
TEST_F(TwoWindows, AShopReplacedByAnImportKeepsOutWhatTheNewVersionLacks) {
    const auto w1 = start();
    TVek_CatalogShop newer;
    newer.GUID = w1->shop(0).GUID;
    newer.Name = QStringLiteral("Shop");
    newer.Version = 2;
    newer.append(std::make_unique<TVek_CatalogGroup>()).append(leatherNamed(QStringLiteral("C")));
    JsonObject data;
    data.insert(QStringLiteral("shop"), newer.ToJson());
    const catalogexchange::TImportResult result = catalogexchange::importShop(*w1, toJsonFileBytes(data), catalogs);
    ASSERT_EQ(result.outcome, catalogexchange::TImportOutcome::Replaced);
    EXPECT_TRUE(w1->saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
    EXPECT_EQ(leathersOf(*start()), (QStringList{"C"}));
}
