// What a shut-down and the thumbnails cost in files written and bytes read:
// a shop written once is not written again until it changes, and a shop
// file whose time moved (touched, or written over with the same pictures) is
// read once more at most, its pictures found where they lie.
#include "core/function_ref.h"
#include "library/catalog_files.h"
#include "library/catalog_model.h"
#include "library/picture_source_file.h"

#include "i18n/qstring_printer.h"
#include "support/picture_text.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <string>

namespace {

// What this process has read from files so far, all its threads together,
// as the system counts it.
qint64 bytesReadSoFar() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The file's stamp (catalogtext::fileStamp), as a test prints it.
std::string stampOf(const QString& path) { return catalogtext::fileStamp(path).toStdString(); }

qint64 bytesReadBy(TFunctionRef<void()> work) {
    const qint64 before = bytesReadSoFar();
    work();
    return bytesReadSoFar() - before;
}

using picturetext::pictureOf;
using picturetext::shopWithPictures;

// Pictures too large together to be held in memory: their texts stay in
// the shop's file and are read from there.
constexpr qint64 kPictureBytes = qint64(9) << 20;
// What a shut-down reads besides the shops' files: the index, the lock, the
// system's own files.
constexpr qint64 kSlack = qint64(2) << 20;

class CatalogShutDownWork : public ::testing::Test {
protected:
    QTemporaryDir data;
    QString catalogs = data.filePath(QStringLiteral("catalogs"));

    void SetUp() override { QDir().mkpath(catalogs); }

    // A shop of that name whose leathers, named as given, each have a
    // picture of their own; its file's path.
    QString writeShop(const QString& shopName, const QStringList& leathers, qint64 pictureBytes) {
        TVek_CatalogDict catalog;
        const TVek_CatalogShop& shop = catalog.addShop(shopWithPictures(shopName, leathers, pictureBytes));
        const QString path = QDir(catalogs).filePath(shop.getFileName());
        catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
        return path;
    }

    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file's bytes rewritten into it in place (its pictures moved, when
    // bytes moved them), as an editor or a backup writes.
    static void writeInPlace(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
    }
    // The same file with a memo written in before its pictures: each lies
    // further on than it did.
    static void movePictures(const QString& path) {
        QByteArray bytes = read(path);
        const qsizetype memo = bytes.indexOf("\"Memo\":\"\"");
        ASSERT_GT(memo, 0);
        ASSERT_LT(memo, bytes.indexOf("\"zipbmp\""));
        bytes.insert(memo + 8, "a memo another program wrote");
        writeInPlace(path, bytes);
    }

    static TVek_CatalogShop* shopNamed(const TVek_CatalogDict& catalog, const QString& name) {
        for (int i = 0; i < catalog.count(); ++i)
            if (catalog.shop(i).Name == name)
                return &catalog.shop(i);
        return nullptr;
    }
    // Leather name → price and picture text, as the folder holds the shop.
    std::map<QString, std::pair<float, QByteArray>> shopAsWritten(const QString& name) const {
        TVek_CatalogDict again;
        again.loadShops(catalogs);
        std::map<QString, std::pair<float, QByteArray>> out;
        if (const TVek_CatalogShop* shop = shopNamed(again, name))
            forEachLeather(*shop, [&](const TVek_Catalog& leather) {
                out[leather.Name] = {leather.UnitPrice,
                                     leather.storedForm() ? leather.storedForm()->base64() : QByteArray()};
            });
        return out;
    }
};

}  // namespace

// After a shut-down that could not write everything (and the window stayed
// open), the next one writes what is still unwritten and nothing the first
// wrote; a shop changed again since is written again.
TEST_F(CatalogShutDownWork, ASecondShutDownWritesOnlyWhatTheFirstDidNot) {
    ASSERT_GE(bytesReadSoFar(), 0) << "the system counts no bytes read";
    const QString photosFile = writeShop(QStringLiteral("Photos"), {"P1", "P2", "P3"}, kPictureBytes);
    const QString smallFile = writeShop(QStringLiteral("Small"), {"S1"}, 2000);
    TVek_CatalogDict catalog;
    ASSERT_TRUE(catalog.loadShops(catalogs));
    TVek_CatalogShop* photos = shopNamed(catalog, QStringLiteral("Photos"));
    TVek_CatalogShop* small = shopNamed(catalog, QStringLiteral("Small"));
    ASSERT_TRUE(photos && small);
    photos->at(0).at(0).UnitPrice = 4.0f;
    small->at(0).at(0).UnitPrice = 9.0f;
    photos->IsModified = small->IsModified = true;
    // A new shop whose file's name a folder holds: it cannot be written.
    auto blocked = std::make_unique<TVek_CatalogShop>();
    blocked->Name = QStringLiteral("Blocked");
    blocked->IsModified = true;
    const QString blockedFile = QDir(catalogs).filePath(blocked->getFileName());
    ASSERT_TRUE(QDir().mkdir(blockedFile));
    catalog.addShop(std::move(blocked));

    EXPECT_THROW(catalog.saveShops(catalogs, QStringLiteral("3.1.3")), TShopsNotWrittenError);
    const std::string photosWritten = stampOf(photosFile);
    const std::string smallWritten = stampOf(smallFile);
    ASSERT_TRUE(QDir().rmdir(blockedFile));  // the user freed the name and kept the window open

    const qint64 read = bytesReadBy([&] { EXPECT_NO_THROW(catalog.saveShops(catalogs, QStringLiteral("3.1.3"))); });
    EXPECT_EQ(stampOf(photosFile), photosWritten) << "written again";
    EXPECT_EQ(stampOf(smallFile), smallWritten) << "written again";
    EXPECT_LT(read, kSlack) << "the pictures were copied again";
    EXPECT_TRUE(QFileInfo(blockedFile).isFile());
    EXPECT_EQ(shopAsWritten(QStringLiteral("Photos")).at(QStringLiteral("P1")).first, 4.0f);

    // Changed after it was written: written again, and only it.
    small->at(0).at(0).UnitPrice = 3.0f;
    small->IsModified = true;
    EXPECT_NO_THROW(catalog.saveShops(catalogs, QStringLiteral("3.1.3")));
    EXPECT_NE(stampOf(smallFile), smallWritten);
    EXPECT_EQ(stampOf(photosFile), photosWritten);
    EXPECT_EQ(shopAsWritten(QStringLiteral("Small")).at(QStringLiteral("S1")).first, 3.0f);
}

// A shop file whose time moved while the window was open, its pictures
// where they were or moved within it: the shut-down that writes the shop
// reads the file at most once more than when nothing happened to it, and
// writes every picture whole.
TEST_F(CatalogShutDownWork, ATouchedShopFileIsReadOnceMoreAtMost) {
    ASSERT_GE(bytesReadSoFar(), 0) << "the system counts no bytes read";
    struct Case {
        const char* name;
        std::function<void(const QString& file)> change;
        bool costBound;  // pictures that moved are looked for: no bound
    };
    const Case cases[] = {
        {"untouched", [](const QString&) {}, true},
        {"touched", [](const QString& file) { touch(file); }, true},
        {"same bytes copied over it", [](const QString& file) { writeInPlace(file, read(file)); }, true},
        {"pictures moved within it", [](const QString& file) { movePictures(file); }, false},
    };
    qint64 untouched = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(catalogs).removeRecursively();
        QDir().mkpath(catalogs);
        const QString file = writeShop(QStringLiteral("Photos"), {"P1", "P2"}, kPictureBytes);
        const qint64 fileBytes = QFileInfo(file).size();
        TVek_CatalogDict catalog;
        ASSERT_TRUE(catalog.loadShops(catalogs));
        TVek_CatalogShop& photos = catalog.shop(0);
        ASSERT_TRUE(photos.at(0).at(0).storedForm()->file()->isFile()) << "the texts are to stay in the file";
        photos.at(0).at(1).UnitPrice = 6.0f;
        photos.IsModified = true;
        c.change(file);

        const qint64 read = bytesReadBy([&] { EXPECT_NO_THROW(catalog.saveShops(catalogs, QStringLiteral("3.1.3"))); });
        if (untouched < 0)
            untouched = read;
        if (c.costBound)
            EXPECT_LE(read, untouched + fileBytes + kSlack) << "untouched: " << untouched << ", file: " << fileBytes;
        const auto written = shopAsWritten(QStringLiteral("Photos"));
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(written.at(QStringLiteral("P2")).first, 6.0f);
        for (const QString name : {"P1", "P2"})
            EXPECT_EQ(written.at(name).second, pictureOf(name, kPictureBytes)) << name.toStdString();
    }
}

// Thumbnails of a shop file whose time moved: the first made after it
// checks its picture is still where it was, the next ones know it; a
// picture that moved within the file is found and read whole.
TEST_F(CatalogShutDownWork, AThumbnailAfterATouchChecksItsPictureOnce) {
    ASSERT_GE(bytesReadSoFar(), 0) << "the system counts no bytes read";
    const QString file = writeShop(QStringLiteral("Photos"), {"P1", "P2"}, kPictureBytes);
    TVek_CatalogDict catalog;
    ASSERT_TRUE(catalog.loadShops(catalogs));
    const std::shared_ptr<const TStoredPicture> stored = catalog.shop(0).at(0).at(1).storedForm();
    ASSERT_TRUE(stored && stored->file()->isFile());
    // The text is no picture: each thumbnail reads it whole to find so.
    const auto thumbnail = [&] {
        EXPECT_ANY_THROW(TVek_Catalog::decodeThumbnail(*stored, 48));
    };
    thumbnail();  // what a first decoding reads once
    const qint64 untouched = bytesReadBy(thumbnail);
    EXPECT_GE(untouched, kPictureBytes);

    touch(file);
    EXPECT_LE(bytesReadBy(thumbnail), untouched + kPictureBytes + kSlack) << "the first after the touch";
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(bytesReadBy(thumbnail), untouched + kSlack) << "checked again";

    movePictures(file);
    EXPECT_EQ(stored->base64(), pictureOf(QStringLiteral("P2"), kPictureBytes));
    EXPECT_LE(bytesReadBy(thumbnail), untouched + kSlack) << "found again, and checked again";
}
