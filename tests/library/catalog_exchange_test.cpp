// Catalog data files: what an export writes, which imports the version rule
// lets in, and that a refused or failed import leaves the catalog alone.
#include "library/catalog_exchange.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json_writer.h"
#include "i18n/qstring_printer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <optional>
#include <tuple>
#include <sys/wait.h>
#include <unistd.h>

using namespace catalogexchange;

namespace {

const QUuid kShopGuid = QUuid::fromString(QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));

// A shop with one brand of two leathers, the first with a picture.
std::unique_ptr<TVek_CatalogShop> makeShop(const QString& name, int version, QUuid guid = kShopGuid) {
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->Name = name;
    shop->GUID = guid;
    shop->Version = version;
    shop->URL = QStringLiteral("https://example.org/shop");
    shop->Memo = QStringLiteral("two\r\nlines");
    auto brand = std::make_unique<TVek_CatalogGroup>();
    brand->Name = QStringLiteral("Brand");
    for (int i = 0; i < 2; ++i) {
        auto leather = std::make_unique<TVek_Catalog>();
        leather->Name = QStringLiteral("%1 leather %2").arg(name).arg(i);
        leather->UnitPrice = 12.5f;
        leather->ImageDPI = 150.0f;
        if (i == 0) {
            QImage picture(3, 2, QImage::Format_ARGB32);
            picture.fill(qRgba(120, 80, 40, 255));
            picture.setPixel(2, 1, qRgba(1, 2, 3, 255));
            leather->setPicture(picture);
        }
        brand->append(std::move(leather));
    }
    shop->append(std::move(brand));
    return shop;
}

QByteArray dataOf(const TVek_CatalogShop& shop) { return catalogDataBytes(shop, QStringLiteral("3.1.3")); }

QStringList namesOf(const TVek_CatalogDict& catalog) {
    QStringList names;
    for (int i = 0; i < catalog.count(); ++i)
        names.append(catalog.shop(i).Name);
    return names;
}

}  // namespace

TEST(CatalogExchange, ExportedBytes) {
    TVek_CatalogShop shop;
    shop.GUID = kShopGuid;
    shop.Name = QStringLiteral("Shop");
    shop.Version = 3;
    EXPECT_EQ(dataOf(shop),
              QByteArray("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"TesvanoCAD_Catalog_Data\",\"version\":\"3.1.3\"},"
                         "\"shop\":{\"Name\":\"Shop\",\"GUID\":\"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}\","
                         "\"URL\":\"\",\"Memo\":\"\",\"Version\":3,\"Items\":[]}}\r\n"));
}

// New pictures are encoded on several threads before the shop is written:
// the bytes are those of encoding them one by one, each in its own leather.
TEST(CatalogExchange, PicturesEncodedTogetherGiveTheBytesOfOneByOne) {
    const auto shopWithNewPictures = [] {
        auto shop = makeShop(QStringLiteral("Tannery"), 2);
        for (int b = 0; b < 3; ++b) {
            auto brand = std::make_unique<TVek_CatalogGroup>();
            brand->GUID = QUuid(0x1000u + uint(b), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            for (int i = 0; i < 7; ++i) {
                auto leather = std::make_unique<TVek_Catalog>();
                leather->GUID = QUuid(uint(b * 7 + i), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
                QImage picture(5 + i, 4 + b, QImage::Format_RGB32);
                picture.fill(qRgb(10 * b, 20 * i, 99));
                leather->setPicture(picture);
                brand->append(std::move(leather));
            }
            shop->append(std::move(brand));
        }
        shop->at(0).at(0).GUID = QUuid(0xFFu, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        shop->at(0).at(1).GUID = QUuid(0xFEu, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        shop->at(0).GUID = QUuid(0xFDu, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        return shop;
    };
    const auto oneByOne = [&] {
        const auto shop = shopWithNewPictures();
        forEachLeather(*shop, [](const TVek_Catalog& leather) { leather.encodePicture(); });
        return dataOf(*shop);
    };
    // The archives carry the time they were made, in steps of two seconds: a
    // pass whose clock moved on meanwhile is done again (on a loaded machine
    // a pass may take most of a step).
    for (int pass = 0; pass < 20; ++pass) {
        const QByteArray before = oneByOne();
        const QByteArray together = dataOf(*shopWithNewPictures());
        if (before != oneByOne())
            continue;
        EXPECT_EQ(together, before);
        return;
    }
    FAIL() << "the clock never stood still long enough";
}

TEST(CatalogExchange, DefaultNameHoldsNoCharacterAFileNameCannot) {
    TVek_CatalogShop shop;
    shop.GUID = kShopGuid;
    shop.Name = QStringLiteral("A/B\\C:D*E?F\"G<H>I|J\tK\x7FL é");
    EXPECT_EQ(defaultExportName(shop),
              QStringLiteral("tesvano_cad_catalog_{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}_A_B_C_D_E_F_G_H_I_J_K_L é.ctlg"));
}

TEST(CatalogExchange, ExportThenImportKeepsEverything) {
    QTemporaryDir dir;
    const auto shop = makeShop(QStringLiteral("Tannery"), 7);
    const QString path = dir.filePath(defaultExportName(*shop));
    exportShop(path, *shop, QStringLiteral("3.1.3"));

    TVek_CatalogDict catalog;
    const TImportResult r = importShopFile(catalog, path, dir.path(), dir.path());
    ASSERT_EQ(r.outcome, TImportOutcome::Added);
    ASSERT_EQ(catalog.count(), 1);
    const TVek_CatalogShop& got = catalog.shop(0);
    EXPECT_TRUE(got.IsModified);
    EXPECT_EQ(got.GUID, shop->GUID);
    EXPECT_EQ(got.Version, 7);
    EXPECT_EQ(got.Memo, shop->Memo);
    EXPECT_EQ(got.URL, shop->URL);
    ASSERT_EQ(got.count(), 1);
    ASSERT_EQ(got.at(0).count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TVek_Catalog& a = shop->at(0).at(i);
        const TVek_Catalog& b = got.at(0).at(i);
        EXPECT_EQ(b.GUID, a.GUID);
        EXPECT_EQ(b.Name, a.Name);
        EXPECT_EQ(b.UnitPrice, a.UnitPrice);
        EXPECT_EQ(b.ImageDPI, a.ImageDPI);
        EXPECT_EQ(b.picture().convertToFormat(QImage::Format_ARGB32), a.picture());
        EXPECT_EQ(catalog.findCatalogItem(a.GUID), &b);
    }
    EXPECT_EQ(got.at(0).GUID, shop->at(0).GUID);
}

TEST(CatalogExchange, VersionRule) {
    struct Case {
        const char* name;
        std::optional<int> installed;  // none: no shop with that GUID
        int incoming;
        TImportOutcome outcome;
        // The shop as the program's own shop files hold it ("Shops"), such
        // as a copy kept aside, instead of a data file ("shop").
        bool shopFile = false;
    };
    const Case cases[] = {
        {"none installed", std::nullopt, 4, TImportOutcome::Added},
        {"installed without version", 0, 0, TImportOutcome::Replaced},
        {"installed with a negative version", -2, 0, TImportOutcome::Replaced},
        {"newer", 3, 5, TImportOutcome::Replaced},
        {"equal", 5, 5, TImportOutcome::Refused},
        {"older", 5, 3, TImportOutcome::Refused},
        {"shop file, newer", 3, 5, TImportOutcome::Replaced, true},
        {"shop file, equal", 5, 5, TImportOutcome::Replaced, true},
        {"shop file, older", 5, 3, TImportOutcome::Refused, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVek_CatalogDict catalog;
        const QUuid otherGuid = QUuid::createUuid();
        catalog.addShop(makeShop(QStringLiteral("First"), 0, otherGuid));
        TVek_CatalogShop* old = nullptr;
        if (c.installed)
            old = &catalog.addShop(makeShop(QStringLiteral("Old"), *c.installed));
        catalog.addShop(makeShop(QStringLiteral("Last"), 0, QUuid::createUuid()));
        const QUuid oldLeather = old ? old->at(0).at(0).GUID : QUuid();

        const auto incoming = makeShop(QStringLiteral("New"), c.incoming);
        QByteArray bytes = dataOf(*incoming);
        if (c.shopFile) {
            QJsonObject shops;
            shops.insert(QStringLiteral("Shops"), QJsonArray{QJsonDocument::fromJson(bytes).object().value("shop")});
            bytes = QJsonDocument(shops).toJson(QJsonDocument::Compact);
        }
        TImportResult r = importShop(catalog, bytes, QString());
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.shopName, QStringLiteral("New"));
        switch (c.outcome) {
        case TImportOutcome::Added:
            EXPECT_EQ(namesOf(catalog), (QStringList{"First", "Last", "New"}));
            break;
        case TImportOutcome::Replaced:
            // The replaced shop goes; the new one comes last, its leathers
            // registered in place of the old ones.
            EXPECT_EQ(namesOf(catalog), (QStringList{"First", "Last", "New"}));
            ASSERT_EQ(r.replaced.get(), old);
            EXPECT_EQ(catalog.findCatalogItem(oldLeather), nullptr);
            EXPECT_EQ(catalog.findCatalogItem(incoming->at(0).at(0).GUID), &catalog.shop(2).at(0).at(0));
            EXPECT_EQ(catalog.shop(2).Version, c.incoming);
            break;
        default:
            EXPECT_EQ(namesOf(catalog), (QStringList{"First", "Old", "Last"}));
            EXPECT_EQ(r.replaced, nullptr);
            EXPECT_EQ(catalog.findCatalogItem(oldLeather), &old->at(0).at(0));
            EXPECT_FALSE(old->IsModified);
            break;
        }
    }
}

namespace {

// "Shop: Brand[A=12.5 3×2, B=12.5]": the shop's name, its brands with their
// leathers, prices and pictures' sizes.
QString describedShop(const TVek_CatalogShop& shop) {
    QStringList brands;
    for (int b = 0; b < shop.count(); ++b) {
        QStringList leathers;
        for (int i = 0; i < shop.at(b).count(); ++i) {
            const TVek_Catalog& leather = shop.at(b).at(i);
            QString text = leather.Name + QLatin1Char('=') + QString::number(double(leather.UnitPrice));
            if (!leather.storedSize().isEmpty())
                text += QStringLiteral(" %1×%2").arg(leather.storedSize().width()).arg(leather.storedSize().height());
            leathers.append(text);
        }
        brands.append(shop.at(b).Name + QLatin1Char('[') + leathers.join(QStringLiteral(", ")) + QLatin1Char(']'));
    }
    return shop.Name + QStringLiteral(": ") + brands.join(QLatin1Char(' '));
}

// The bytes imported as a file the user chose under File, Import.
TImportResult importChosen(TVek_CatalogDict& catalog, const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.ctlg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the chosen file");
    file.close();
    return importShopFile(catalog, path, QString(), dir.path());
}

}  // namespace

// A copy of another window's version that records where the two windows
// clashed, chosen under File, Import, gives the listed shop only those
// fields, and says what changed;
// one without that record (an earlier version's) replaces the shop as any
// shop file does.
TEST(CatalogExchange, ACopyTakesOnlyItsClashedFields) {
    using Edit = std::function<void(TVek_CatalogShop&)>;
    // A clash of the copy's record: the entry ("Shop", "Brand", "Leather"),
    // the leather's place in the first brand (-1: the shop), the field.
    struct Clash {
        const char* entry;
        int leather;
        const char* field;
    };
    struct Case {
        const char* name;
        Edit other;  // the other window's changes in the copy
        std::optional<std::vector<Clash>> clashes;  // none: no record
        TImportOutcome outcome;
        const char* shop;  // the catalog's shop afterwards
        QStringList told;
    };
    const auto leather = [](TVek_CatalogShop& shop, int i) -> TVek_Catalog& { return shop.at(0).at(i); };
    const Edit prices = [&](TVek_CatalogShop& copy) {
        leather(copy, 0).UnitPrice = 30.0f;
        leather(copy, 1).UnitPrice = 40.0f;
        copy.Name = QStringLiteral("Other");
    };
    const Case cases[] = {
        {"one price clashed", prices, std::vector<Clash>{{"Leather", 0, "Price"}}, TImportOutcome::BroughtBack,
         "Shop: Brand[Shop leather 0=30 3×2, Shop leather 1=12.5]",
         {"Leather \"Shop leather 0\" of the shop \"Shop\", unit price: 12.5 → 30"}},
        {"the shop's name clashed", prices, std::vector<Clash>{{"Shop", -1, "Name"}}, TImportOutcome::BroughtBack,
         "Other: Brand[Shop leather 0=12.5 3×2, Shop leather 1=12.5]",
         {"The shop \"Shop\", name: \"Shop\" → \"Other\""}},
        {"a picture clashed",
         [&](TVek_CatalogShop& copy) {
             QImage picture(5, 4, QImage::Format_RGB32);
             picture.fill(qRgb(9, 9, 9));
             leather(copy, 0).setPicture(picture);
             leather(copy, 0).UnitPrice = 1.0f;
         },
         std::vector<Clash>{{"Leather", 0, "Picture"}}, TImportOutcome::BroughtBack,
         "Shop: Brand[Shop leather 0=12.5 5×4, Shop leather 1=12.5]",
         {"Leather \"Shop leather 0\" of the shop \"Shop\", image: 3 × 2 → the other window's image, "
          "5 × 4"}},
        {"a brand clashed: into the copy's brand, made as the copy has it",
         [](TVek_CatalogShop& copy) {
             auto brand = std::make_unique<TVek_CatalogGroup>();
             brand->Name = QStringLiteral("Other brand");
             brand->append(copy.at(0).take(1));
             copy.append(std::move(brand));
         },
         std::vector<Clash>{{"Leather", 1, "Brand"}}, TImportOutcome::BroughtBack,
         "Shop: Brand[Shop leather 0=12.5 3×2] Other brand[Shop leather 1=12.5]",
         {"Leather \"Shop leather 1\" of the shop \"Shop\", brand: \"Brand\" → \"Other brand\""}},
        {"the same value", prices, std::vector<Clash>{{"Leather", 1, "Dpi"}}, TImportOutcome::BroughtBack,
         "Shop: Brand[Shop leather 0=12.5 3×2, Shop leather 1=12.5]", {}},
        {"a leather the copy no longer holds",
         [](TVek_CatalogShop& copy) { copy.at(0).at(1).GUID = QUuid::createUuid(); },
         std::vector<Clash>{{"Leather", 1, "Price"}}, TImportOutcome::BroughtBack,
         "Shop: Brand[Shop leather 0=12.5 3×2, Shop leather 1=12.5]", {}},
        {"a field this program does not know", prices, std::vector<Clash>{{"Leather", 0, "Colour"}},
         TImportOutcome::BroughtBack, "Shop: Brand[Shop leather 0=12.5 3×2, Shop leather 1=12.5]", {}},
        {"an earlier copy, without a record", prices, std::nullopt, TImportOutcome::Replaced,
         "Other: Brand[Shop leather 0=30 3×2, Shop leather 1=40]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVek_CatalogDict catalog;
        TVek_CatalogShop& shop = catalog.addShop(makeShop(QStringLiteral("Shop"), 0));
        // The copy: the same shop, as the other window changed it.
        TVek_CatalogShop copy;
        copy.loadJson(QJsonDocument::fromJson(dataOf(shop).mid(3)).object().value("shop").toObject());
        JsonArray record;
        for (const Clash& clash : c.clashes.value_or(std::vector<Clash>{})) {
            JsonObject item;
            item.insert(QStringLiteral("Entry"), QString::fromLatin1(clash.entry));
            item.insert(QStringLiteral("GUID"),
                        catalogGuidText(clash.leather < 0 ? copy.GUID : copy.at(0).at(clash.leather).GUID));
            item.insert(QStringLiteral("Field"), QString::fromLatin1(clash.field));
            record.append(std::move(item));
        }
        c.other(copy);
        JsonObject meta;
        meta.insert(QStringLiteral("file_type"), QStringLiteral("TesvanoCAD_CatalogShops"));
        if (c.clashes)
            meta.insert(QStringLiteral("clashes"), std::move(record));
        JsonArray shops;
        shops.append(copy.ToJson());
        JsonObject file;
        file.insert(QStringLiteral("meta"), std::move(meta));
        file.insert(QStringLiteral("Shops"), std::move(shops));

        const TImportResult r = importChosen(catalog, toJsonFileBytes(file));
        EXPECT_EQ(r.outcome, c.outcome);
        ASSERT_EQ(catalog.count(), 1);
        EXPECT_EQ(describedShop(catalog.shop(0)).toStdString(), c.shop);
        EXPECT_EQ(r.changes, c.told);
        if (c.outcome == TImportOutcome::BroughtBack) {
            EXPECT_EQ(&catalog.shop(0), &shop) << "the shop stays in place";
            EXPECT_EQ(shop.IsModified, !c.told.isEmpty());
            forEachLeather(shop, [&](const TVek_Catalog& l) { EXPECT_EQ(catalog.findCatalogItem(l.GUID), &l); });
        }
    }
}

// A record of clashes brings a file back only in the form the program keeps
// its copies in (a shop file of one shop) and only when the user chose it:
// a data file keeps to the version rule whatever its meta says, and the
// update check takes no copy. Brought back, a copy never lowers the shop's
// version, nor changes its GUID. The stranger's file of the installed shop
// P (version 5) names A's price, the shop's version and its name.
TEST(CatalogExchange, AClashRecordIsHonouredOnlyInTheProgramsOwnCopyChosenByTheUser) {
    enum class Form { DataFile, ShopFile };
    const char* const dataType = "TesvanoCAD_Catalog_Data";
    const char* const shopType = "TesvanoCAD_CatalogShops";
    struct Case {
        const char* name;
        Form form;
        const char* fileType;
        int version;  // of the stranger's shop
        bool chosen;  // under File, Import; else fetched by the update check
        TImportOutcome outcome;
        const char* shop;  // the installed shop afterwards
    };
    const Case cases[] = {
        {"an older data file fetched", Form::DataFile, dataType, 1, false, TImportOutcome::Refused, "P v5 A=12.5"},
        {"an older data file chosen", Form::DataFile, dataType, 1, true, TImportOutcome::Refused, "P v5 A=12.5"},
        {"an older data file that claims a shop file's type, chosen", Form::DataFile, shopType, 1, true,
         TImportOutcome::Refused, "P v5 A=12.5"},
        {"a newer data file fetched: replaced whole", Form::DataFile, dataType, 7, false, TImportOutcome::Replaced,
         "P (stranger) v7 A=999"},
        {"an older copy fetched", Form::ShopFile, shopType, 1, false, TImportOutcome::Refused, "P v5 A=12.5"},
        {"an older shop file of another type, chosen", Form::ShopFile, dataType, 1, true, TImportOutcome::Refused,
         "P v5 A=12.5"},
        {"an older copy chosen", Form::ShopFile, shopType, 1, true, TImportOutcome::BroughtBack,
         "P (stranger) v5 A=999"},
        {"a newer copy chosen", Form::ShopFile, shopType, 7, true, TImportOutcome::BroughtBack,
         "P (stranger) v7 A=999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVek_CatalogDict catalog;
        const TVek_CatalogShop& installed = catalog.addShop(makeShop(QStringLiteral("P"), 5));
        const QUuid shopGuid = installed.GUID;
        const QUuid a = installed.at(0).at(0).GUID;
        TVek_CatalogShop stranger;
        stranger.loadJson(QJsonDocument::fromJson(dataOf(installed).mid(3)).object().value("shop").toObject());
        stranger.Name = QStringLiteral("P (stranger)");
        stranger.Version = c.version;
        stranger.at(0).at(0).UnitPrice = 999.0f;
        JsonArray record;
        for (const auto& [entry, guid, field] : {std::tuple("Leather", a, "Price"),
                                                 std::tuple("Shop", shopGuid, "Version"),
                                                 std::tuple("Shop", shopGuid, "Name")}) {
            JsonObject clash;
            clash.insert(QStringLiteral("Entry"), QString::fromLatin1(entry));
            clash.insert(QStringLiteral("GUID"), catalogGuidText(guid));
            clash.insert(QStringLiteral("Field"), QString::fromLatin1(field));
            record.append(std::move(clash));
        }
        JsonObject meta;
        meta.insert(QStringLiteral("file_type"), QString::fromLatin1(c.fileType));
        meta.insert(QStringLiteral("version"), QStringLiteral("3.1.3"));
        meta.insert(QStringLiteral("clashes"), std::move(record));
        JsonObject file;
        file.insert(QStringLiteral("meta"), std::move(meta));
        if (c.form == Form::DataFile) {
            file.insert(QStringLiteral("shop"), stranger.ToJson());
        } else {
            JsonArray shops;
            shops.append(stranger.ToJson());
            file.insert(QStringLiteral("Shops"), std::move(shops));
        }
        const QByteArray bytes = toJsonFileBytes(file);

        const TImportResult r = c.chosen ? importChosen(catalog, bytes) : importShop(catalog, bytes, QString());
        EXPECT_EQ(r.outcome, c.outcome);
        ASSERT_EQ(catalog.count(), 1);
        const TVek_CatalogShop& now = catalog.shop(0);
        const TVek_Catalog* leather = catalog.findCatalogItem(a);
        ASSERT_NE(leather, nullptr);
        EXPECT_EQ(QStringLiteral("%1 v%2 A=%3").arg(now.Name).arg(now.Version).arg(double(leather->UnitPrice)),
                  QString::fromLatin1(c.shop));
        EXPECT_EQ(now.GUID, shopGuid);
        EXPECT_EQ(now.IsModified, c.outcome != TImportOutcome::Refused);
    }
}

TEST(CatalogExchange, TextsThatHoldNoCatalogChangeNothing) {
    const auto shop = makeShop(QStringLiteral("Shop"), 1);
    QByteArray capitalShop = dataOf(*shop);
    capitalShop.replace("\"shop\":", "\"Shop\":");
    for (const QByteArray& bytes : {QByteArray("[1,2,3]"), capitalShop, QByteArray("not json {"), QByteArray()}) {
        TVek_CatalogDict catalog;
        catalog.addShop(makeShop(QStringLiteral("Kept"), 0));
        const TImportResult r = importShop(catalog, bytes, QString());
        EXPECT_EQ(r.outcome, TImportOutcome::NotACatalog) << bytes.left(20).constData();
        EXPECT_EQ(namesOf(catalog), QStringList{"Kept"});
    }
}

TEST(CatalogExchange, ShopThatDoesNotReadLeavesTheCatalogAsItWas) {
    const auto shop = makeShop(QStringLiteral("New"), 0);
    QByteArray noName = dataOf(*shop);
    // The second leather's name goes: the shop fails part-way through.
    noName.replace("\"Name\":\"New leather 1\",", "");
    const QByteArray notAnObject = "{\"shop\":[]}";
    for (const QByteArray& bytes : {noName, notAnObject}) {
        TVek_CatalogDict catalog;
        TVek_CatalogShop& old = catalog.addShop(makeShop(QStringLiteral("Old"), 0));
        const QUuid leather = old.at(0).at(0).GUID;
        EXPECT_THROW(importShop(catalog, bytes, QString()), FormatError);
        EXPECT_EQ(namesOf(catalog), QStringList{"Old"});
        EXPECT_EQ(catalog.findCatalogItem(leather), &old.at(0).at(0));
    }
}

// A text beyond the catalog's limit, or too long to be kept at all, is
// refused with the others that do not read, the message naming the shop
// (as far as its name reads), the key and the limit; from a file the user
// chose and from bytes the update check fetched alike.
TEST(CatalogExchange, TextBeyondItsLimitIsRefusedNamingIt) {
    using namespace cataloglimits;
    const struct {
        const char* name;
        std::function<void(TVek_CatalogShop&)> spoil;
        const char* key;
        int limit;
    } cases[] = {
        {"leather's memo beyond its limit",
         [](TVek_CatalogShop& s) { s.at(0).at(1).Memo = QString(kMaxMemoChars + 1, QLatin1Char('m')); }, "Memo",
         kMaxMemoChars},
        {"leather's memo too long to be kept",
         [](TVek_CatalogShop& s) { s.at(0).at(1).Memo = QString(400000, QLatin1Char('m')); }, "Memo", kMaxMemoChars},
        {"shop's memo too long to be kept", [](TVek_CatalogShop& s) { s.Memo = QString(400000, QLatin1Char('m')); },
         "Memo", kMaxMemoChars},
        {"shop's name too long to be kept", [](TVek_CatalogShop& s) { s.Name += QString(400000, QLatin1Char('n')); },
         "Name", kMaxNameChars},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shop = makeShop(QStringLiteral("New"), 0);
        c.spoil(*shop);
        const QByteArray bytes = dataOf(*shop);
        const QString file = dir.filePath(QStringLiteral("new.ctlg"));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const std::function<TImportResult(TVek_CatalogDict&)> imports[] = {
            [&](TVek_CatalogDict& catalog) { return importShop(catalog, bytes, QString()); },
            [&](TVek_CatalogDict& catalog) { return importShopFile(catalog, file, QString(), dir.path()); },
        };
        for (const auto& import : imports) {
            TVek_CatalogDict catalog;
            catalog.addShop(makeShop(QStringLiteral("Old"), 0, QUuid::createUuid()));
            try {
                import(catalog);
                ADD_FAILURE() << "imported";
            } catch (const FormatError& e) {
                for (const QString& part : {QStringLiteral("\"New"), QStringLiteral("\"%1\"").arg(QLatin1String(c.key)),
                                            QLocale().toString(c.limit)})
                    EXPECT_TRUE(e.message().contains(part)) << e.message().toStdString();
                EXPECT_LT(e.message().size(), 2000) << "the text too long is not shown";
            }
            EXPECT_EQ(namesOf(catalog), QStringList{"Old"});
        }
    }
}

TEST(CatalogExchange, ShopFileThatDidNotReadIsNeverReplaced) {
    QTemporaryDir dir;
    const auto shop = makeShop(QStringLiteral("New"), 2);
    const QString file = dir.filePath(shop->getFileName());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's shop, damaged");
    }
    TVek_CatalogDict catalog;
    EXPECT_THROW(importShop(catalog, dataOf(*shop), dir.path()), FileError);
    EXPECT_EQ(catalog.count(), 0);
}

// What the importer takes, the shut-down writes as a shop file that the next
// start reads: written again, a data file at most doubles, also with every
// text made of slashes (written "\/") and every number in its shortest form.
TEST(CatalogExchange, ImportedShopWrittenAgainAtMostDoubles) {
    const QString slashes(4000, QLatin1Char('/'));
    QByteArray leathers;
    for (int i = 0; i < 50; ++i)
        leathers += "{\"Name\":\"/\",\"GUID\":\"" + catalogGuidText(QUuid::createUuid()).toLatin1() +
                    "\",\"Category\":\"\",\"UnitPrice\":0.3,\"UnitStr\":\"/\",\"URL\":\"/\",\"Memo\":\"" +
                    slashes.toLatin1() + "\",\"dpi\":1e2},";
    leathers.chop(1);
    const QByteArray data = "{\"shop\":{\"Name\":\"/\",\"GUID\":\"" + catalogGuidText(kShopGuid).toLatin1() +
                            "\",\"URL\":\"\",\"Memo\":\"\",\"Items\":[{\"Name\":\"/\",\"GUID\":\"" +
                            catalogGuidText(QUuid::createUuid()).toLatin1() + "\",\"URL\":\"\",\"Memo\":\"\","
                            "\"Items\":[" + leathers + "]}]}}";
    QTemporaryDir dir;
    TVek_CatalogDict catalog;
    ASSERT_EQ(importShop(catalog, data, dir.path()).outcome, TImportOutcome::Added);
    catalog.saveShops(dir.path(), QStringLiteral("3.1.3"));
    const QFileInfo written(QDir(dir.path()).filePath(catalog.shop(0).getFileName()));
    EXPECT_GT(written.size(), data.size() * 3 / 2);
    EXPECT_LE(written.size(), 2 * data.size());
}

// A window killed while it exported a shop: the temporary file it left
// beside the target goes at the next start, wherever the target was, and
// the target is the file it was before or the whole new one. Each trial
// runs the export in a child process and kills it, then runs the start-up's
// clean-up: half of the kills come at staggered moments of the whole
// export, half at staggered moments after its temporary file appeared.
TEST(CatalogExchange, ExportKilledAtAnyMomentLeavesNothingBeside) {
    QTemporaryDir data;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("shop.ctlg"));
    // Some 8 MB of texts: long enough to be killed while writing.
    auto big = makeShop(QStringLiteral("Big"), 3);
    for (int i = 0; i < 120; ++i) {
        auto leather = std::make_unique<TVek_Catalog>();
        leather->Memo = QString(cataloglimits::kMaxMemoChars / 2, QLatin1Char('a' + i % 26));
        big->at(0).append(std::move(leather));
    }
    encodeNewPictures(*big);  // the child writes the very bytes
    const QByteArray whole = dataOf(*big);
    exportShop(target, *makeShop(QStringLiteral("Small"), 1), QStringLiteral("3.1.3"));
    QByteArray before = readWholeFile(target);

    const auto exportInChild = [&] {
        const pid_t child = fork();
        if (child == 0) {
            try {
                exportShop(target, *big, QStringLiteral("3.1.3"), data.path());
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        return child;
    };
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    ASSERT_EQ(waitpid(exportInChild(), &status, 0) > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0, true);
    const qint64 exportNs = clock.nsecsElapsed();
    ASSERT_EQ(readWholeFile(target), whole);
    exportShop(target, *makeShop(QStringLiteral("Small"), 1), QStringLiteral("3.1.3"));
    before = readWholeFile(target);

    const auto temporaryBeside = [&] {
        return QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden).size() > 1;
    };
    constexpr int kTrials = 40;
    int temporaryLeft = 0;
    int targetOld = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE(trial);
        const pid_t child = exportInChild();
        ASSERT_GT(child, 0);
        qint64 delayNs = 0;
        bool ended = false;
        if (trial % 2 == 0) {
            // From the very start to a little past the end of an export.
            delayNs = exportNs * 11 * trial / (10 * kTrials);
        } else {
            // Once the temporary file is there, a little later each time:
            // while it is written, flushed or renamed.
            QElapsedTimer waited;
            waited.start();
            while (!temporaryBeside() && waited.elapsed() < 20000 && !ended)
                ended = waitpid(child, &status, WNOHANG) == child;
            delayNs = qint64(trial / 2) * 300000;
        }
        if (!ended) {
            timespec pause{time_t(delayNs / 1000000000), long(delayNs % 1000000000)};
            nanosleep(&pause, nullptr);
            kill(child, SIGKILL);
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }

        temporaryLeft += temporaryBeside() ? 1 : 0;
        removeUnfinishedExports(data.path());
        const auto files = [](const QTemporaryDir& dir) {
            return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
        };
        EXPECT_EQ(files(elsewhere), "shop.ctlg");
        EXPECT_EQ(files(data), "");
        const QByteArray now = readWholeFile(target);
        EXPECT_TRUE(now == before || now == whole);
        if (now == before) {
            ++targetOld;
        } else {
            // The next trial starts from the old file again.
            exportShop(target, *makeShop(QStringLiteral("Small"), 1), QStringLiteral("3.1.3"));
            before = readWholeFile(target);
        }
    }
    std::printf("[ trials   ] %d kills: %d left a temporary file, %d the old target, %d the new one\n", kTrials,
                temporaryLeft, targetOld, kTrials - targetOld);
    EXPECT_GT(temporaryLeft, 0) << "no kill came while the file was written";
}
