// Two windows of the program on one catalogs folder: a shop that the other
// window wrote since this one read it is merged entry by entry at shut-down,
// what cannot be decided is kept in a file aside and told, and the two
// shut-downs never interleave.
#include "library/catalog_merge.h"

#include "core/atomic_file.h"
#include "core/json_writer.h"
#include "i18n/qstring_printer.h"
#include "library/catalog_exchange.h"
#include "library/catalog_files.h"
#include "library/stored_picture.h"
#include "support/test_lock_wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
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
        QStringList told;  // the names of the entries the user is told of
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
         [](auto& s) { leatherOf(s, "L2").Name = "L2 there"; }, "B1[L1 L2 here L3] B2[L4]", {"L2 here"}},
        {"leather moved there into another brand", none,
         [](auto& s) { brandOf(s, "B2").append(takeLeather(s, "L1")); }, "B1[L2 L3] B2[L4 L1]", {}},
        {"leather deleted there", none, [](auto& s) { takeLeather(s, "L2"); }, "B1[L1 L3] B2[L4]", {}},
        {"leather deleted here", [](auto& s) { takeLeather(s, "L2"); }, none, "B1[L1 L3] B2[L4]", {}},
        {"leather deleted here, changed there", [](auto& s) { takeLeather(s, "L2"); },
         [](auto& s) { leatherOf(s, "L2").UnitPrice = 3.0f; }, "B1[L1 L2 L3] B2[L4]", {"L2"}},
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
         [](auto& s) { brandOf(s, "B2").Name = "B2 there"; }, "B1[L1 L2 L3] B2 here[L4]", {"B2 here"}},
        {"brand deleted there", none, [](auto& s) { deleteBrand(s, "B2"); }, "B1[L1 L2 L3]", {}},
        {"brand deleted here", [](auto& s) { deleteBrand(s, "B2"); }, none, "B1[L1 L2 L3]", {}},
        {"brand deleted there, a leather added to it here", [](auto& s) { addLeather(s, "B2", "M"); },
         [](auto& s) { deleteBrand(s, "B2"); }, "B1[L1 L2 L3] B2[M]", {"B2"}},
        {"brand deleted there, renamed here", [](auto& s) { brandOf(s, "B2").Name = "B2 here"; },
         [](auto& s) { deleteBrand(s, "B2"); }, "B1[L1 L2 L3] B2 here[]", {"B2 here"}},
        {"brand deleted here, a leather added to it there", [](auto& s) { deleteBrand(s, "B2"); },
         [](auto& s) { addLeather(s, "B2", "N"); }, "B1[L1 L2 L3] B2[N]", {"B2"}},
        {"brand deleted here, renamed there", [](auto& s) { deleteBrand(s, "B2"); },
         [](auto& s) { brandOf(s, "B2").Name = "B2 there"; }, "B1[L1 L2 L3] B2 there[]", {"B2 there"}},
        {"leather moved there into a brand deleted here", [](auto& s) { deleteBrand(s, "B2"); },
         [](auto& s) { brandOf(s, "B2").append(takeLeather(s, "L1")); }, "B1[L2 L3] B2[L1]", {"B2"}},
        {"leather changed in both, in other fields", [](auto& s) { leatherOf(s, "L2").Memo = "here"; },
         [](auto& s) { leatherOf(s, "L2").Name = "L2 there"; }, "B1[L1 L2 there L3] B2[L4]", {}},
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
        QStringList told;
        for (const TMergeConflict& conflict : merge.notes)
            told.append(conflict.name);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(described(*theirs).toStdString(), theirsBefore) << "theirs is left as it was";
    }
}

// What else the other window changes comes over as well: a leather's
// price and picture, the shop's own name, a field of a leather this window
// changed in another field; the leathers it deleted are handed back to be
// taken out of the catalog's index.
TEST(MergeShop, ValuesPicturesAndTheShopHeadComeOver) {
    const TShopSnapshot base = TShopSnapshot::of(*baseShop());
    const auto mine = baseShop();
    const auto theirs = baseShop();
    theirs->Name = QStringLiteral("Shop there");
    leatherOf(*theirs, "L1").UnitPrice = 12.5f;
    leatherOf(*theirs, "L1").setPicture(filled(qRgb(200, 0, 0)));
    takeLeather(*theirs, "L3");
    // Changed in both, in other fields: each window's field.
    leatherOf(*theirs, "L2").UnitPrice = 9.5f;
    leatherOf(*mine, "L2").Memo = QStringLiteral("here");
    const TShopMerge merge = mergeShop(base, *mine, *theirs);
    EXPECT_EQ(mine->Name, QStringLiteral("Shop there"));
    EXPECT_EQ(leatherOf(*mine, "L1").UnitPrice, 12.5f);
    EXPECT_EQ(leatherOf(*mine, "L2").UnitPrice, 9.5f);
    EXPECT_EQ(leatherOf(*mine, "L2").Memo, QStringLiteral("here"));
    EXPECT_EQ(leatherOf(*mine, "L1").pictureIdentity(), leatherOf(*theirs, "L1").pictureIdentity());
    EXPECT_EQ(leatherOf(*mine, "L1").picture().pixel(0, 0), qRgb(200, 0, 0));
    ASSERT_EQ(merge.removed->count(), 1);
    EXPECT_EQ(merge.removed->at(0).Name, QStringLiteral("L3"));
    EXPECT_TRUE(merge.notes.empty());

    // Nothing to compare with: whatever theirs holds that mine lacks is
    // added, nothing is deleted, mine's values stay and each value of
    // theirs that differs is told.
    const auto fresh = baseShop();
    takeLeather(*fresh, "L2");
    leatherOf(*fresh, "L1").Name = QStringLiteral("L1 here");
    const TShopMerge blind = mergeShop(TShopSnapshot(), *fresh, *theirs);
    EXPECT_EQ(described(*fresh), QStringLiteral("B1[L1 here L2 L3] B2[L4]"));
    EXPECT_EQ(fresh->Name, QStringLiteral("Shop"));
    EXPECT_EQ(blind.removed->count(), 0);
    QStringList told;
    for (const TMergeConflict& conflict : blind.notes)
        told.append(conflict.name);
    EXPECT_EQ(told, (QStringList{"Shop", "L1 here", "L1 here", "L1 here"})) << "the shop's name, L1's name, price, picture";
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
    // One shop "Shop" with the brand "Brand" of the leathers A and B; a
    // shop of a catalog version above 0 is one a maker published.
    void writeShop(int version = 0) {
        TVek_CatalogDict first;
        auto shop = std::make_unique<TVek_CatalogShop>();
        shop->Name = QStringLiteral("Shop");
        shop->Version = version;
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

    // An emptied folder with the shop alone.
    void startOver(int version = 0) {
        ASSERT_TRUE(QDir(catalogs).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(catalogs));
        writeShop(version);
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
    // The copies kept aside: of the other window's versions (".ctlg"), and
    // of files that did not read.
    QStringList asideFiles() const {
        return QDir(catalogs).entryList({QStringLiteral("*.ctlg"), QStringLiteral("catalog_shop_*.json.*")},
                                        QDir::Files, QDir::Name);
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

// The same leather's price changed in both windows: the window that closes
// second keeps its own, tells the other's value and where the other
// window's version is kept, and that copy, imported, brings it back, of a
// published shop too.
TEST_F(TwoWindows, TheSameFieldChangedInBothIsToldAndItsCopyImportsBack) {
    for (const int version : {0, 7})
        for (const bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(std::string(firstClosesFirst ? "first closes first" : "second closes first") + ", version " +
                     std::to_string(version));
        startOver(version);
        const auto w1 = start();
        const auto w2 = start();
        named(*w1, QStringLiteral("A")).UnitPrice = 21.0f;
        w1->shop(0).IsModified = true;
        named(*w2, QStringLiteral("A")).UnitPrice = 22.0f;
        w2->shop(0).IsModified = true;
        TVek_CatalogDict& first = firstClosesFirst ? *w1 : *w2;
        TVek_CatalogDict& second = firstClosesFirst ? *w2 : *w1;
        const float lost = firstClosesFirst ? 21.0f : 22.0f;
        const float kept = firstClosesFirst ? 22.0f : 21.0f;

        ASSERT_TRUE(first.saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
        const QStringList notes = second.saveShops(catalogs, QStringLiteral("3.1.3"));
        EXPECT_EQ(named(*start(), QStringLiteral("A")).UnitPrice, kept);
        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        const QString copy = QDir(catalogs).filePath(aside.front());
        // Named after the shop and the time, as the import dialog shows it;
        // an ordinary shop file within.
        EXPECT_TRUE(aside.front().startsWith(QStringLiteral("Shop 20"))) << aside.front().toStdString();
        EXPECT_TRUE(aside.front().endsWith(QStringLiteral(".ctlg")));
        EXPECT_EQ(catalogmerge::keptCopies(catalogs), aside);
        TVek_CatalogDict copied;
        ASSERT_TRUE(copied.loadShop(copy));
        EXPECT_EQ(named(copied, QStringLiteral("A")).UnitPrice, lost);
        EXPECT_EQ(copied.shop(0).Version, version);
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes.front().contains(QStringLiteral("Leather \"A\" of the shop \"Shop\": the unit price %1 "
                                                          "of the other window was replaced by this window's %2.")
                                               .arg(lost)
                                               .arg(kept)))
            << notes.front().toStdString();
        EXPECT_TRUE(notes.front().contains(QDir::toNativeSeparators(copy))) << notes.front().toStdString();
        EXPECT_TRUE(notes.front().contains(QStringLiteral("File, Import leather and tool catalog data")))
            << notes.front().toStdString();

        // The copy is no shop file: the next start reads the shop once. Its
        // import brings the other window's version back.
        const auto next = start();
        ASSERT_EQ(next->count(), 1);
        const catalogexchange::TImportResult imported =
            catalogexchange::importShopFile(*next, copy, catalogs, catalogs);
        ASSERT_EQ(imported.outcome, catalogexchange::TImportOutcome::BroughtBack);
        ASSERT_EQ(next->count(), 1);
        EXPECT_EQ(named(*next, QStringLiteral("A")).UnitPrice, lost);
        EXPECT_EQ(named(*next, QStringLiteral("A")).picture().pixel(0, 0), qRgb(0, 0, 200));
        EXPECT_TRUE(next->saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
        EXPECT_EQ(named(*start(), QStringLiteral("A")).UnitPrice, lost);
    }
}

// A copy brought back beside this window's edits: the shop takes the other
// window's value where the two clashed and keeps every other value, also
// what was merged from the other window and what was changed since; the
// import says what it changed. In both close orders.
TEST_F(TwoWindows, ACopyBroughtBackTakesOnlyTheClashedValues) {
    for (const bool otherClosesFirst : {true, false}) {
        SCOPED_TRACE(otherClosesFirst ? "the other window closes first" : "this window closes first");
        startOver();
        {
            const auto before = start();
            named(*before, QStringLiteral("A")).UnitPrice = 1.0f;
            named(*before, QStringLiteral("B")).UnitPrice = 2.0f;
            before->shop(0).IsModified = true;
            ASSERT_TRUE(before->saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
        }
        const auto here = start();
        const auto other = start();
        // The other window: A at 3, a memo for B, a brand of its own.
        named(*other, QStringLiteral("A")).UnitPrice = 3.0f;
        named(*other, QStringLiteral("B")).Memo = QStringLiteral("soft");
        auto brand = std::make_unique<TVek_CatalogGroup>();
        brand->Name = QStringLiteral("New brand");
        brand->append(leatherNamed(QStringLiteral("N")));
        other->shop(0).append(std::move(brand));
        other->addShop(other->shop(0));
        other->shop(0).IsModified = true;
        // This window: A at 4, B at 5.
        named(*here, QStringLiteral("A")).UnitPrice = 4.0f;
        named(*here, QStringLiteral("B")).UnitPrice = 5.0f;
        here->shop(0).IsModified = true;
        TVek_CatalogDict& first = otherClosesFirst ? *other : *here;
        TVek_CatalogDict& second = otherClosesFirst ? *here : *other;
        const float keptA = otherClosesFirst ? 4.0f : 3.0f;
        const float copyA = otherClosesFirst ? 3.0f : 4.0f;
        ASSERT_TRUE(first.saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
        ASSERT_EQ(second.saveShops(catalogs, QStringLiteral("3.1.3")).size(), 1);
        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);

        // The next start, a change made since, then the copy brought back.
        const auto next = start();
        EXPECT_EQ(named(*next, QStringLiteral("A")).UnitPrice, keptA);
        add(*next, QStringLiteral("Later"));
        named(*next, QStringLiteral("B")).URL = QStringLiteral("https://later.example");
        const catalogexchange::TImportResult imported =
            catalogexchange::importShopFile(*next, QDir(catalogs).filePath(aside.front()), catalogs, catalogs);
        ASSERT_EQ(imported.outcome, catalogexchange::TImportOutcome::BroughtBack);
        EXPECT_EQ(imported.shopName, QStringLiteral("Shop"));
        EXPECT_EQ(imported.changes, QStringList{QStringLiteral("Leather \"A\" of the shop \"Shop\", unit price: "
                                                               "%1 → %2")
                                                    .arg(keptA)
                                                    .arg(copyA)});
        ASSERT_EQ(next->count(), 1);
        EXPECT_TRUE(next->shop(0).IsModified);
        for (const bool written : {false, true}) {
            SCOPED_TRACE(written ? "written and read again" : "in the window");
            const auto reread = written ? start() : nullptr;
            const TVek_CatalogDict& shown = written ? *reread : *next;
            EXPECT_EQ(named(shown, QStringLiteral("A")).UnitPrice, copyA);
            EXPECT_EQ(named(shown, QStringLiteral("B")).UnitPrice, 5.0f);
            EXPECT_EQ(named(shown, QStringLiteral("B")).Memo, QStringLiteral("soft"));
            EXPECT_EQ(named(shown, QStringLiteral("B")).URL, QStringLiteral("https://later.example"));
            EXPECT_EQ(leathersOf(shown), (QStringList{"A", "B", "Later", "N"}));
            EXPECT_EQ(shown.shop(0).at(1).Name, QStringLiteral("New brand"));
            const TVek_Catalog& n = named(shown, QStringLiteral("N"));
            EXPECT_EQ(shown.findCatalogItem(n.GUID), &n);
            if (!written)
                EXPECT_TRUE(next->saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
        }

        // A second time it finds nothing to change.
        const auto again = start();
        const catalogexchange::TImportResult twice =
            catalogexchange::importShopFile(*again, QDir(catalogs).filePath(aside.front()), catalogs, catalogs);
        EXPECT_EQ(twice.outcome, catalogexchange::TImportOutcome::BroughtBack);
        EXPECT_TRUE(twice.changes.isEmpty());
        EXPECT_FALSE(again->shop(0).IsModified);
    }
}

// The same new shop imported in both windows, with other contents: the
// window closing second keeps its value, tells the other's and keeps the
// other window's version as a copy that brings it back, whichever closes
// first. Imported alike in both, nothing is told (see
// TheOutcomeDoesNotHangOnTheCloseOrder).
TEST_F(TwoWindows, TheSameShopImportedInBothWithOtherContentsIsTold) {
    const auto dataFile = [](float price) {
        TVek_CatalogShop shop;
        shop.GUID = idOf(QStringLiteral("Imported"));
        shop.Name = QStringLiteral("P");
        TVek_CatalogGroup& brand = shop.append(std::make_unique<TVek_CatalogGroup>());
        brand.GUID = idOf(QStringLiteral("Brand of P"));
        TVek_Catalog& leather = brand.append(leatherNamed(QStringLiteral("L")));
        leather.UnitPrice = price;
        JsonObject data;
        data.insert(QStringLiteral("shop"), shop.ToJson());
        return toJsonFileBytes(data);
    };
    const auto priceOfL = [](const TVek_CatalogDict& catalog) {
        const TVek_Catalog* leather = catalog.findCatalogItem(idOf(QStringLiteral("L")));
        return leather ? leather->UnitPrice : -1.0f;
    };
    for (const bool w1ClosesFirst : {true, false}) {
        SCOPED_TRACE(w1ClosesFirst ? "W1 closes first" : "W2 closes first");
        startOver();
        const auto w1 = start();
        const auto w2 = start();
        ASSERT_EQ(catalogexchange::importShop(*w1, dataFile(10), catalogs).outcome,
                  catalogexchange::TImportOutcome::Added);
        ASSERT_EQ(catalogexchange::importShop(*w2, dataFile(20), catalogs).outcome,
                  catalogexchange::TImportOutcome::Added);
        TVek_CatalogDict& first = w1ClosesFirst ? *w1 : *w2;
        TVek_CatalogDict& second = w1ClosesFirst ? *w2 : *w1;
        const float lost = w1ClosesFirst ? 10.0f : 20.0f;
        const float kept = w1ClosesFirst ? 20.0f : 10.0f;
        EXPECT_TRUE(first.saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
        const QStringList notes = second.saveShops(catalogs, QStringLiteral("3.1.3"));
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes.front().contains(QStringLiteral("Leather \"L\" of the shop \"P\": the unit price %1 of "
                                                          "the other window was replaced by this window's %2.")
                                               .arg(lost)
                                               .arg(kept)))
            << notes.front().toStdString();
        const auto next = start();
        EXPECT_EQ(priceOfL(*next), kept);
        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(aside.front().startsWith(QStringLiteral("P 20"))) << aside.front().toStdString();
        EXPECT_TRUE(notes.front().contains(QDir::toNativeSeparators(QDir(catalogs).filePath(aside.front()))));
        const catalogexchange::TImportResult imported =
            catalogexchange::importShopFile(*next, QDir(catalogs).filePath(aside.front()), catalogs, catalogs);
        EXPECT_EQ(imported.outcome, catalogexchange::TImportOutcome::BroughtBack);
        EXPECT_EQ(priceOfL(*next), lost);
    }
}

// Two windows import the same data file of a new shop P (L at 10, M at 1),
// as the update check does in each, and the first closes. A third window
// reads P from its file, sets L to 15 and closes. The second window, which
// imported what that file descends from, merges against its import: the
// third window's 15 stays, its own change of M too, and nothing is told.
// Also where the first window's file named its import as an earlier
// version wrote it, as one text.
TEST_F(TwoWindows, ALaterChangeOfAShopImportedInBothStays) {
    TVek_CatalogShop p;
    p.GUID = idOf(QStringLiteral("P"));
    p.Name = QStringLiteral("P");
    TVek_CatalogGroup& brand = p.append(std::make_unique<TVek_CatalogGroup>());
    brand.GUID = idOf(QStringLiteral("Brand of P"));
    brand.append(leatherNamed(QStringLiteral("L"))).UnitPrice = 10.0f;
    brand.append(leatherNamed(QStringLiteral("M"))).UnitPrice = 1.0f;
    JsonObject data;
    data.insert(QStringLiteral("shop"), p.ToJson());
    const QByteArray dataFile = toJsonFileBytes(data);
    const QString pFile = QDir(catalogs).filePath(p.getFileName());
    const auto priceOf = [](const TVek_CatalogDict& catalog, const char* leather) {
        const TVek_Catalog* found = catalog.findCatalogItem(idOf(QLatin1String(leather)));
        return found ? found->UnitPrice : -1.0f;
    };
    for (const bool ownChange : {false, true})
        for (const bool earlierMeta : {false, true}) {
            SCOPED_TRACE(std::string(ownChange ? "M changed in the second window" : "nothing changed there") +
                         (earlierMeta ? ", the import named as one text" : ""));
            startOver();
            const auto w1 = start();
            const auto w2 = start();
            for (TVek_CatalogDict* window : {w1.get(), w2.get()})
                ASSERT_EQ(catalogexchange::importShop(*window, dataFile, catalogs).outcome,
                          catalogexchange::TImportOutcome::Added);
            ASSERT_TRUE(w1->saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
            if (earlierMeta) {
                const QByteArray digest = catalogmerge::importDigest(*w2->findShopByGUID(p.GUID));
                QByteArray bytes = bytesOf(pFile);
                bytes.replace("\"imported\":[\"" + digest + "\"]", "\"imported\":\"" + digest + "\"");
                ASSERT_TRUE(bytes.contains("\"imported\":\"" + digest + "\""));
                writeFileAtomically(pFile, bytes);
            }
            {
                const auto w3 = start();
                TVek_CatalogShop* read = w3->findShopByGUID(p.GUID);
                ASSERT_NE(read, nullptr);
                w3->findCatalogItem(idOf(QStringLiteral("L")))->UnitPrice = 15.0f;
                read->IsModified = true;
                ASSERT_TRUE(w3->saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
            }
            if (ownChange)
                w2->findCatalogItem(idOf(QStringLiteral("M")))->UnitPrice = 2.0f;
            const QStringList notes = w2->saveShops(catalogs, QStringLiteral("3.1.3"));
            EXPECT_TRUE(notes.isEmpty()) << notes.join(QLatin1Char('\n')).toStdString();
            const auto next = start();
            EXPECT_EQ(priceOf(*next, "L"), 15.0f);
            EXPECT_EQ(priceOf(*next, "M"), ownChange ? 2.0f : 1.0f);
            EXPECT_TRUE(asideFiles().isEmpty());
        }
}

// Two windows take the same newer version of an installed shop, as the
// update check does in each, and one of them then changes a price that the
// new version changed too: the other, closing second without a change,
// merges against the import both took, and the change stays untold.
TEST_F(TwoWindows, AChangeAfterTheSameNewerVersionInBothStays) {
    startOver(5);
    QByteArray newer;
    {
        const auto published = start();
        published->shop(0).Version = 6;
        named(*published, QStringLiteral("A")).UnitPrice = 12.0f;
        newer = catalogexchange::catalogDataBytes(published->shop(0), QStringLiteral("3.1.3"));
    }
    const auto w1 = start();
    const auto w2 = start();
    for (TVek_CatalogDict* window : {w1.get(), w2.get()})
        ASSERT_EQ(catalogexchange::importShop(*window, newer, catalogs).outcome,
                  catalogexchange::TImportOutcome::Replaced);
    named(*w1, QStringLiteral("A")).UnitPrice = 15.0f;
    ASSERT_TRUE(w1->saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
    const QStringList notes = w2->saveShops(catalogs, QStringLiteral("3.1.3"));
    EXPECT_TRUE(notes.isEmpty()) << notes.join(QLatin1Char('\n')).toStdString();
    const auto next = start();
    EXPECT_EQ(named(*next, QStringLiteral("A")).UnitPrice, 15.0f);
    EXPECT_EQ(next->shop(0).Version, 6);
    EXPECT_TRUE(asideFiles().isEmpty());
}

// The copy of the other window's version is named after the shop, cut to a
// length: never inside a character, so that its name is whole text that
// the file system gives back as it was written.
TEST_F(TwoWindows, ACopysNameCutsTheShopsNameBetweenCharacters) {
    // One letter, then characters outside the Basic Multilingual Plane, two
    // UTF-16 units each: a cut at an even length falls inside one.
    QString name = QStringLiteral("a");
    for (int i = 0; i < 40; ++i)
        name += QString::fromUcs4(&U"\U00020000\U0001F600"[i % 2], 1);
    {
        const auto before = start();
        before->shop(0).Name = name;
        before->shop(0).IsModified = true;
        ASSERT_TRUE(before->saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
    }
    const auto w1 = start();
    const auto w2 = start();
    named(*w1, QStringLiteral("A")).UnitPrice = 21.0f;
    w1->shop(0).IsModified = true;
    named(*w2, QStringLiteral("A")).UnitPrice = 22.0f;
    w2->shop(0).IsModified = true;
    ASSERT_TRUE(w1->saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
    ASSERT_EQ(w2->saveShops(catalogs, QStringLiteral("3.1.3")).size(), 1);
    const QStringList aside = asideFiles();
    ASSERT_EQ(aside.size(), 1);
    const QString copy = aside.front();
    EXPECT_TRUE(copy.isValidUtf16()) << copy.toStdString();
    EXPECT_FALSE(copy.contains(QChar::ReplacementCharacter));
    EXPECT_TRUE(copy.startsWith(name.left(59) + QLatin1Char(' '))) << copy.toStdString();
    EXPECT_EQ(QFile::decodeName(QFile::encodeName(copy)), copy);
    EXPECT_TRUE(QFileInfo::exists(QDir(catalogs).filePath(copy)));
}

namespace {

// The stored text of a photograph of that size with its headers alone: the
// archive's local header, the PNG signature and IHDR chunk, then bytes of
// seed that no decoder reads as a picture: its size is known from its first
// bytes, and decoding it fails. Without a size, a text that is no archive.
QByteArray headersOnlyPhotograph(QSize size, char seed) {
    const QByteArray body(4096, seed);
    if (size.isEmpty())
        return body.toBase64();
    const auto littleEndian = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char(v >> (8 * i));
        return out;
    };
    const auto bigEndian = [&](quint32 v) {
        QByteArray out = littleEndian(v, 4);
        std::reverse(out.begin(), out.end());
        return out;
    };
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + bigEndian(13) + "IHDR" + bigEndian(size.width()) +
                           bigEndian(size.height()) + QByteArray("\x08\x02\0\0\0", 5) + bigEndian(0) + body;
    const QByteArray name("image.bmp");
    const QByteArray zip = QByteArray("PK\x03\x04", 4) + littleEndian(20, 2) + littleEndian(0, 2) +
                           littleEndian(0, 2) + littleEndian(0, 4) + littleEndian(0, 4) +
                           littleEndian(png.size(), 4) + littleEndian(png.size(), 4) + littleEndian(name.size(), 2) +
                           littleEndian(0, 2) + name + png;
    return zip.toBase64();
}

}  // namespace

// A leather's photograph changed in both windows is told as two photographs
// that differ: by their sizes, or as another photograph of the same size.
// The sizes come from the pictures' headers: nothing is decoded under the
// lock (these pictures would not decode).
TEST_F(TwoWindows, APhotographChangedInBothIsToldByItsSize) {
    const QString entry = QStringLiteral("Leather \"A\" of the shop \"Shop\": ");
    const struct {
        const char* name;
        QSize theirs;
        QSize mine;
        QString told;
    } cases[] = {
        {"other photographs of the same size", {400, 300}, {400, 300},
         entry + QStringLiteral("the other window's image was replaced by another image of the same "
                                "size (400 × 300) from this window.")},
        {"photographs of other sizes", {400, 300}, {640, 480},
         entry + QStringLiteral("the other window's image (400 × 300) was replaced by this window's "
                                "image (640 × 480).")},
        {"a photograph whose headers say no size", {}, {400, 300},
         entry + QStringLiteral("the other window's image (size not known) was replaced by this window's "
                                "image (400 × 300).")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        const auto w1 = start();
        const auto w2 = start();
        // As the leather editor sets a photograph: stored at once, its size known.
        const auto setPhotograph = [](TVek_CatalogDict& catalog, QSize size, char seed) {
            named(catalog, QStringLiteral("A"))
                .setStoredPicture(TStoredPicture::ofText(headersOnlyPhotograph(size, seed)), size);
            catalog.shop(0).IsModified = true;
        };
        setPhotograph(*w2, c.theirs, 'T');
        ASSERT_TRUE(w2->saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
        setPhotograph(*w1, c.mine, 'M');
        const QStringList notes = w1->saveShops(catalogs, QStringLiteral("3.1.3"));
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes.front().contains(c.told)) << notes.front().toStdString();
        ASSERT_EQ(asideFiles().size(), 1);
    }
}

// A shop deleted in one window while the other added a leather to it keeps
// that leather alone, whichever window closes first, and the one closing
// second says so; left as it was in the other, its file is gone. The file
// stays until the deleting window closes.
TEST_F(TwoWindows, AShopDeletedInOneKeepsWhatTheOtherAdded) {
    for (const bool addedThere : {true, false})
        for (const bool deleterClosesFirst : {true, false}) {
            SCOPED_TRACE(std::string(addedThere ? "added there" : "unchanged there") +
                         (deleterClosesFirst ? ", the deleting window closes first" : ", it closes second"));
            startOver();
            const auto deleting = start();
            const auto other = start();
            // As the shop row's "-" deletes it.
            deleting->deleteShopFileAtShutDown(deleting->deleteShop(deleting->shop(0)));
            EXPECT_TRUE(QFile::exists(shopPath));
            if (addedThere)
                add(*other, QStringLiteral("From other"));
            TVek_CatalogDict& first = deleterClosesFirst ? *deleting : *other;
            TVek_CatalogDict& second = deleterClosesFirst ? *other : *deleting;
            EXPECT_TRUE(first.saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
            const QStringList notes = second.saveShops(catalogs, QStringLiteral("3.1.3"));
            EXPECT_TRUE(asideFiles().isEmpty());
            if (!addedThere) {
                EXPECT_FALSE(QFile::exists(shopPath));
                EXPECT_EQ(indexText(), QByteArray("\xEF\xBB\xBF"));
                EXPECT_TRUE(notes.isEmpty());
                continue;
            }
            const auto next = start();
            ASSERT_EQ(next->count(), 1);
            EXPECT_EQ(leathersOf(*next), (QStringList{"From other"}));
            EXPECT_EQ(named(*next, QStringLiteral("From other")).picture().pixel(0, 0), qRgb(0, 150, 0));
            EXPECT_EQ(indexText(), "\xEF\xBB\xBF" + QFileInfo(shopPath).fileName().toUtf8() + "\r\n");
            ASSERT_EQ(notes.size(), 1);
            EXPECT_EQ(notes.front(), QStringLiteral("The shop \"Shop\" was deleted in one window of the program while "
                                                    "the other added or changed leathers in it; it stays in the "
                                                    "catalog with those leathers only: \"From other\"."));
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
    TestLockWait wait;
    TShopsWriteProgress progress;
    progress.lockWait = &wait;
    auto saving =
        std::async(std::launch::async, [&] { w1->saveShops(catalogs, QStringLiteral("3.1.3"), &progress); });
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

namespace {

// How the shop both windows hold entered their catalogs: each way gives
// the shut-down what the shop was then, to merge against.
enum class TEntered { FromItsFile, CarriedOver, GivenANewGuid, Imported };

const char* enteredName(TEntered how) {
    switch (how) {
    case TEntered::FromItsFile: return "read from its file";
    case TEntered::CarriedOver: return "carried over from the older file";
    case TEntered::GivenANewGuid: return "given a GUID of its own at start";
    case TEntered::Imported: break;
    }
    return "imported in both";
}

// Two windows on one data folder, their catalogs holding baseShop() as it
// entered them.
class TwoWindowsOnOneShop {
public:
    explicit TwoWindowsOnOneShop(TEntered how) : FHow(how) {
        EXPECT_TRUE(QDir().mkpath(FCatalogs));
        JsonArray shops;
        shops.append(baseShop()->ToJson());
        JsonObject file;
        file.insert(QStringLiteral("Shops"), std::move(shops));
        switch (how) {
        case TEntered::FromItsFile:
            writeFileAtomically(QDir(FCatalogs).filePath(baseShop()->getFileName()), toJsonFileBytes(file));
            break;
        case TEntered::CarriedOver:
            writeFileAtomically(FData.filePath(QStringLiteral("catalog_shops.json")), toJsonFileBytes(file));
            break;
        case TEntered::GivenANewGuid: {
            // The shop file of its GUID holds another shop: this one, read
            // from another file, gets a GUID of its own.
            TVek_CatalogShop keeper;
            keeper.GUID = baseShop()->GUID;
            keeper.Name = QStringLiteral("Keeper");
            catalogfiles::writeShopFile(QDir(FCatalogs).filePath(keeper.getFileName()), keeper, "3.1.3");
            writeFileAtomically(QDir(FCatalogs).filePath(QStringLiteral("catalog_shop_copy.json")),
                                toJsonFileBytes(file));
            break;
        }
        case TEntered::Imported:
            break;
        }
    }

    std::unique_ptr<TVek_CatalogDict> start() const {
        auto catalog = std::make_unique<TVek_CatalogDict>();
        QStringList problems;
        catalogfiles::loadShopCatalogs(*catalog, FCatalogs, FData.path(), problems);
        return catalog;
    }
    // A window's start; its shop is the one the windows share.
    std::unique_ptr<TVek_CatalogDict> open() {
        auto catalog = start();
        if (FHow == TEntered::Imported) {
            JsonObject data;
            data.insert(QStringLiteral("shop"), baseShop()->ToJson());
            EXPECT_EQ(catalogexchange::importShop(*catalog, toJsonFileBytes(data), FCatalogs).outcome,
                      catalogexchange::TImportOutcome::Added);
        }
        for (int i = 0; i < catalog->count(); ++i)
            if (catalog->shop(i).Name == QStringLiteral("Shop"))
                FShop = catalog->shop(i).GUID;
        return catalog;
    }
    TVek_CatalogShop& shopOf(const TVek_CatalogDict& catalog) const {
        TVek_CatalogShop* shop = catalog.findShopByGUID(FShop);
        if (!shop)
            throw std::logic_error("no shop");
        return *shop;
    }
    QStringList notesOf(TVek_CatalogDict& catalog) const { return catalog.saveShops(FCatalogs, "3.1.3"); }
    QStringList asideFiles() const {
        return QDir(FCatalogs).entryList({QStringLiteral("*.ctlg"), QStringLiteral("catalog_shop_*.json.*")},
                                         QDir::Files);
    }

private:
    TEntered FHow;
    QTemporaryDir FFolder;
    QDir FData{FFolder.path()};
    QString FCatalogs = FData.filePath(QStringLiteral("catalogs"));
    QUuid FShop;
};

// Brands by name, each with its leathers by name (and price, memo): the
// orders are not compared, as two additions land in the order of closing.
QString contentOf(const TVek_CatalogShop& shop) {
    QStringList brands;
    for (int b = 0; b < shop.count(); ++b) {
        QStringList leathers;
        for (int i = 0; i < shop.at(b).count(); ++i) {
            const TVek_Catalog& leather = shop.at(b).at(i);
            QString text = leather.Name;
            if (leather.UnitPrice != 0.0f)
                text += QLatin1Char('=') + QString::number(double(leather.UnitPrice));
            if (!leather.Memo.isEmpty())
                text += QLatin1Char('/') + leather.Memo;
            if (!leather.picture().isNull())
                text += QStringLiteral("+photo");
            leathers.append(text);
        }
        leathers.sort();
        brands.append(shop.at(b).Name + QLatin1Char('[') + leathers.join(QLatin1Char(' ')) + QLatin1Char(']'));
    }
    brands.sort();
    return brands.join(QLatin1Char(' '));
}

// A window's edits, as the side panel makes them: the catalog's index kept.
using TWindowEdit = std::function<void(TVek_CatalogDict&, TVek_CatalogShop&)>;

TWindowEdit edits(std::vector<TWindowEdit> all) {
    return [all](TVek_CatalogDict& catalog, TVek_CatalogShop& shop) {
        for (const TWindowEdit& edit : all)
            edit(catalog, shop);
        shop.IsModified = !all.empty();
    };
}
TWindowEdit price(const char* leather, float value) {
    return [=](TVek_CatalogDict&, TVek_CatalogShop& shop) { leatherOf(shop, leather).UnitPrice = value; };
}
TWindowEdit memo(const char* leather, const char* value) {
    return [=](TVek_CatalogDict&, TVek_CatalogShop& shop) { leatherOf(shop, leather).Memo = QLatin1String(value); };
}
TWindowEdit added(const char* brand, const char* leather) {
    return [=](TVek_CatalogDict& catalog, TVek_CatalogShop& shop) {
        addLeather(shop, brand, leather);
        leatherOf(shop, leather).setPicture(filled(qRgb(0, 150, 0)));
        catalog.addShop(shop);
    };
}
TWindowEdit deletedLeather(const char* leather) {
    return [=](TVek_CatalogDict& catalog, TVek_CatalogShop& shop) {
        catalog.deleteCatalog(takeLeather(shop, leather));
    };
}
TWindowEdit deletedBrand(const char* brand) {
    return [=](TVek_CatalogDict& catalog, TVek_CatalogShop& shop) {
        const std::unique_ptr<TVek_CatalogGroup> taken = shop.take(shop.indexOf(&brandOf(shop, brand)));
        catalog.deleteGroup(*taken);
    };
}
TWindowEdit moved(const char* leather, const char* brand) {
    return [=](TVek_CatalogDict&, TVek_CatalogShop& shop) { brandOf(shop, brand).append(takeLeather(shop, leather)); };
}

}  // namespace

// Two windows edit the shop and close one after the other; the next start
// reads the same catalog whichever closed first, however the shop entered
// them, and nothing goes aside (no field was changed in both).
TEST(TwoWindowsMerge, TheOutcomeDoesNotHangOnTheCloseOrder) {
    struct Case {
        const char* name;
        TWindowEdit first;
        TWindowEdit second;
        const char* outcome;
    };
    const Case cases[] = {
        {"changes in one window only", edits({}), edits({price("L1", 25), deletedLeather("L2")}),
         "B1[L1=25 L3] B2[L4]"},
        {"different fields of one leather", edits({memo("L1", "soft")}), edits({price("L1", 22)}),
         "B1[L1=22/soft L2 L3] B2[L4]"},
        {"deleted in one, changed in the other", edits({deletedLeather("L2")}), edits({price("L2", 5)}),
         "B1[L1 L2=5 L3] B2[L4]"},
        {"deleted in one, left as it was in the other", edits({deletedLeather("L2")}), edits({price("L1", 3)}),
         "B1[L1=3 L3] B2[L4]"},
        {"brand deleted in one, a leather added to it in the other", edits({deletedBrand("B2")}),
         edits({added("B2", "N")}), "B1[L1 L2 L3] B2[N+photo]"},
        {"brand deleted in one, a leather of it changed in the other", edits({deletedBrand("B2")}),
         edits({price("L4", 4)}), "B1[L1 L2 L3] B2[L4=4]"},
        {"a leather moved into a brand the other deleted", edits({moved("L1", "B2")}), edits({deletedBrand("B2")}),
         "B1[L2 L3] B2[L1]"},
        {"brand and leather deleted in one, added to and changed in the other",
         edits({deletedBrand("B2"), deletedLeather("L2")}), edits({added("B2", "N"), price("L2", 5)}),
         "B1[L1 L2=5 L3] B2[N+photo]"},
        {"leathers added in both", edits({added("B1", "M")}), edits({added("B1", "N")}),
         "B1[L1 L2 L3 M+photo N+photo] B2[L4]"},
    };
    for (const TEntered how :
         {TEntered::FromItsFile, TEntered::CarriedOver, TEntered::GivenANewGuid, TEntered::Imported})
        for (const Case& c : cases)
            for (const bool inOrder : {true, false}) {
                SCOPED_TRACE(std::string(enteredName(how)) + ", " + c.name +
                             (inOrder ? ", the first closes first" : ", the second closes first"));
                TwoWindowsOnOneShop folder(how);
                const auto w1 = folder.open();
                const auto w2 = folder.open();
                c.first(*w1, folder.shopOf(*w1));
                c.second(*w2, folder.shopOf(*w2));
                folder.notesOf(inOrder ? *w1 : *w2);
                folder.notesOf(inOrder ? *w2 : *w1);
                const auto next = folder.start();
                EXPECT_EQ(contentOf(folder.shopOf(*next)).toStdString(), c.outcome);
                EXPECT_TRUE(folder.asideFiles().isEmpty());
            }
}
