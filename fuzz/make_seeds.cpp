// Writes the seeds of the reader targets, made as the tests make their files.
#include "fuzz_support.h"

#include "core/json_writer.h"
#include "generators/letter_stamp.h"
#include "library/catalog_exchange.h"
#include "library/catalog_files.h"
#include "library/repository_store.h"

#include <QImage>

namespace {

// Only the first digit varies, so 'A' gives {A0000000-0000-0000-0000-000000000000}. A letter past
// F, such as the 'X' used below, gives text of the same shape that is not a valid GUID.
QString guid(char letter) {
    return QStringLiteral("{") + QLatin1Char(letter) + QStringLiteral("0000000-0000-0000-0000-000000000000}");
}

// The part is a closed square of 10 by 10 whose GUID and name come from the caller. The iron is
// not set on the part but spliced into the finished JSON text, so a test can name an iron that the
// model would not know.
QByteArray partFile(const QString& guidText, const QString& name = QString(), const QByteArray& iron = {}) {
    TVek_Path part(0, 0xFFFF0000, 1.0f, TStrokeDash::Solid, -1);
    part.setGUID(QUuid(guidText));
    part.setPathText(QStringLiteral("M0,0 L10,0 L10,10 L0,10 Z "));
    part.setName(name);
    QByteArray bytes = partFileBytes(part);
    // The iron text goes in front of every "tx" key found, so it must be a complete member ending
    // in a comma, as in "pr":{...}, or the JSON breaks. Without a "tx" key in the bytes nothing is
    // inserted.
    if (!iron.isEmpty())
        bytes.replace("\"tx\":", iron + "\"tx\":");
    return bytes;
}

// The reverse of fuzz::filesOf: each file becomes its name, a line feed and its bytes, and the
// separator stands only between files. The bytes must not hold a line "=====" themselves, or the
// reader would cut the file in two there.
QByteArray filesInput(const std::vector<fuzz::NamedFile>& files) {
    QByteArray out;
    for (const auto& f : files) {
        if (!out.isEmpty())
            out += "\n=====\n";
        out += f.name.toUtf8() + "\n" + f.bytes;
    }
    return out;
}

// Missing folders on the way are made first, as QFile does not create them. WriteOnly empties an
// existing file, so a second run replaces the seeds instead of adding to them.
void save(const QString& dir, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// Shared by shop A of the catalog_shops seed and both Tannery seeds, so that versions 0, 3 and 1
// all describe the same shop.
const QUuid kShopGuid = QUuid::fromString(QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));

// Builds a shop with one group holding two leathers. Only the first leather gets a picture, and
// only when asked, so a shop with pictures also holds an item without one.
std::unique_ptr<TVek_CatalogShop> makeShop(const QString& name, int version, QUuid guid, bool picture) {
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->Name = name;
    shop->GUID = guid;
    shop->Version = version;
    shop->URL = QStringLiteral("https://example.org/shop");
    shop->Memo = QStringLiteral("two\r\nlines");
    auto brand = std::make_unique<TVek_CatalogGroup>();
    brand->Name = QStringLiteral("Brand");
    brand->GUID = QUuid(0x1000u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        auto leather = std::make_unique<TVek_Catalog>();
        // Counting from 1 keeps the first leather's GUID from being all zeros, which QUuid treats
        // as null. These GUIDs and the brand's are the same in every shop made here; only the
        // shop's own GUID tells two shops apart.
        leather->GUID = QUuid(uint(i + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        leather->Name = QStringLiteral("%1 leather %2").arg(name).arg(i);
        leather->Category = QStringLiteral("Veg tan");
        leather->UnitStr = QStringLiteral("sq ft");
        leather->UnitPrice = 12.5f;
        leather->ImageDPI = 150.0f;
        if (i == 0 && picture) {
            QImage image(3, 2, QImage::Format_ARGB32);
            image.fill(qRgba(120, 80, 40, 255));
            image.setPixel(2, 1, qRgba(1, 2, 3, 255));
            leather->setPicture(image);
        }
        brand->append(std::move(leather));
    }
    shop->append(std::move(brand));
    return shop;
}

// Takes the shops over and frees them on return. Each shop's pictures are encoded before ToJson is
// called on it, and the order of the vector becomes the order of the "Shops" array.
QByteArray shopsFile(std::vector<std::unique_ptr<TVek_CatalogShop>> shops) {
    JsonArray array;
    for (const auto& shop : shops) {
        encodeNewPictures(*shop);
        array.append(shop->ToJson());
    }
    JsonObject meta;
    meta.insert(QStringLiteral("file_type"), QString::fromLatin1(catalogfiles::kShopFileType));
    meta.insert(QStringLiteral("version"), QStringLiteral("3.1.3"));
    JsonObject root;
    root.insert(QStringLiteral("meta"), std::move(meta));
    root.insert(QStringLiteral("Shops"), std::move(array));
    return toJsonFileBytes(root);
}

}  // namespace

// The first argument names the folder for the seeds; without it they go to fuzz/seeds under the
// working directory. Each block below fills one sub-folder, and each file in it is one whole
// input.
int main(int argc, char** argv) {
    fuzz::startApplication();
    const QString seeds = QString::fromLocal8Bit(argc > 1 ? argv[1] : "fuzz/seeds");

    // The repository: index, parts (one with an iron of the set, one with
    // an unknown iron, one under another name), tree.
    {
        const QString dir = seeds + QStringLiteral("/repository");
        // Part C lies in the root folder, A and X in "Bags", and B in no folder at all. The
        // three-argument arg() fills %1, %2 and %3 in one pass, so inserted text is not searched
        // for further markers.
        const QByteArray tree = QStringLiteral(
                                    "{\"name\":\"\",\"id\":\"{E0000000-0000-0000-0000-00000000000E}\",\"exp\":false,"
                                    "\"shapes\":[\"%1\"],\"subTreeItems\":[{\"name\":\"Bags\",\"id\":"
                                    "\"{F0000000-0000-0000-0000-00000000000F}\",\"exp\":true,\"shapes\":[\"%2\",\"%3\"],"
                                    "\"subTreeItems\":[]}]}\r\n")
                                    .arg(guid('C'), guid('A'), guid('X'))
                                    .toLatin1();
        // The index lists B, X and A with an empty line before A. No part file exists for X, and C
        // arrives in copy.vekcr without an index line, so index, files and tree each disagree with
        // the others somewhere.
        save(dir, QStringLiteral("folder"),
             filesInput({{kRepositoryIndexFileName, (guid('B') + "\r\n" + guid('X') + "\r\n\r\n" + guid('A') + "\r\n").toLatin1()},
                         {guid('A') + kRepositoryPartSuffix, partFile(guid('A'), QStringLiteral("Card slot"))},
                         {guid('B') + kRepositoryPartSuffix, partFile(guid('B'), QString(), R"("pr":{"bt":"F","p":"4.0"},)")},
                         {QStringLiteral("copy.vekcr"), partFile(guid('C'), QString(), R"("pr":{"bt":"X","p":"2.7"},)")},
                         {kRepositoryTreeFileName, tree}}));
        // Without an index the parts can be found only by their files. The first file name has its
        // GUID in lower case while the content has it in upper case, the second file holds no
        // part, and the tree has a root id that is no GUID and a folder with only a name.
        save(dir, QStringLiteral("no_index"),
             filesInput({{guid('A').toLower() + kRepositoryPartSuffix, partFile(guid('A'))},
                         {QStringLiteral("other.vekcr"), "{\"meta\":{\"file_type\":\"TesvanoCAD_Repository\"},\"other\":{}}\r\n"},
                         {kRepositoryTreeFileName, R"({"name":"","id":"{R}","shapes":[],"subTreeItems":[{"name":"x"}]})"}}));
    }

    // The catalog: index, shop files, an older file beside the folder.
    {
        const QString dir = seeds + QStringLiteral("/catalog_shops");
        auto a = makeShop(QStringLiteral("A"), 0, kShopGuid, true);
        auto b = makeShop(QStringLiteral("B"), 4, QUuid(0xB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), false);
        // Both file names are taken while a and b still own their shops; after the moves below the
        // pointers are null.
        const QString aName = QStringLiteral("catalogs/") + a->getFileName();
        const QString bName = QStringLiteral("catalogs/") + b->getFileName();
        // Starts with a UTF-8 byte order mark, then lists B, a file that the input does not hold,
        // and an empty line. Shop A is left out although its file is in the folder.
        const QByteArray index = "\xEF\xBB\xBF" + b->getFileName().toUtf8() + "\r\ncatalog_shop_gone.json\r\n\r\n";
        std::vector<std::unique_ptr<TVek_CatalogShop>> one, two;
        one.push_back(std::move(a));
        two.push_back(std::move(b));
        save(dir, QStringLiteral("folder"),
             filesInput({{QStringLiteral("catalogs/shop_index.txt"), index},
                         {aName, shopsFile(std::move(one))},
                         {bName, shopsFile(std::move(two))}}));
        std::vector<std::unique_ptr<TVek_CatalogShop>> older;
        older.push_back(makeShop(QStringLiteral("Old"), 0, QUuid(0xC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), false));
        older.push_back(makeShop(QStringLiteral("Older"), 1, QUuid(0xD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), false));
        save(dir, QStringLiteral("older_file"),
             filesInput({{QString::fromLatin1(catalogfiles::kOlderFileName), shopsFile(std::move(older))}}));
    }

    // Catalog data files: a newer and an older version of the installed
    // shop, a new shop, and a shop whose file did not read.
    {
        const QString dir = seeds + QStringLiteral("/catalog_data");
        // The lambda owns the shop for the length of the call, so each one is freed once its bytes
        // are made.
        const auto data = [](std::unique_ptr<TVek_CatalogShop> shop) {
            return catalogexchange::catalogDataBytes(*shop, QStringLiteral("3.1.3"));
        };
        save(dir, QStringLiteral("newer"), data(makeShop(QStringLiteral("Tannery"), 3, kShopGuid, true)));
        save(dir, QStringLiteral("older"), data(makeShop(QStringLiteral("Tannery"), 1, kShopGuid, false)));
        save(dir, QStringLiteral("new_shop"),
             data(makeShop(QStringLiteral("Other"), 0, QUuid(0xB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), false)));
        save(dir, QStringLiteral("unread_file"),
             data(makeShop(QStringLiteral("Unread"), 0,
                           QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}")), false)));
    }

    // Font-set files: as written, and the forms the reader also takes.
    {
        const QString dir = seeds + QStringLiteral("/font_sets");
        TLS_FontSets sets;
        sets.resize(2);
        sets[0].FName = QStringLiteral("Basic");
        sets[0].FLetterStamps = {{"A", 3, 2, 0}, {"/", 3.2f, 1, 0}, {" ", 2, 5, 0}};
        sets[1].FName = QStringLiteral("\u00C4rger");
        sets[1].FFontFace = QStringLiteral("Serif");
        sets[1].FLetterStamps = {{"\"", 4, 1, 0}};
        save(dir, QStringLiteral("written"), fontSetFileBytes(7.0, 1.5, sets));
        save(dir, QStringLiteral("read_forms"),
             "\xEF\xBB\xBF{\"letter_height\":\"6.5\",\"gap\":1.5,\"font_sets\":["
             "{\"name\":\"\\u00C4\",\"font_face\":\"Serif\",\"stamps\":[{\"lt\":\"\\/\",\"w\":\"3.2\",\"q\":2},"
             "{\"lt\":5,\"w\":3,\"q\":\"1\"},7]},"
             "{\"name\":\"\\u00C4\",\"stamps\":[]},"
             "{\"name\":\"Plain\"},"
             "{\"name\":\"Broken\",\"stamps\":[{\"lt\":\"A\",\"w\":1}]}]}\r\n");
    }
    return 0;
}
