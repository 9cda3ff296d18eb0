// A leather's new picture stored at once, into a spool file of the
// program's own: the leather keeps no pixels, the text lies in a file that
// no one can see in the folder, and every write copies that text as it
// lies. A folder that cannot take it leaves the pixels with the leather.
#include "library/catalog_exchange.h"
#include "library/catalog_files.h"
#include "library/catalog_model.h"

#include "core/errors.h"
#include "core/json_read.h"
#include "model/backdrop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Every pixel its own colour, so that a row or a channel out of place shows.
QImage patterned(int w, int h, QImage::Format format) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba((x * 37 + y) & 255, (y * 11) & 255, (x ^ y) & 255, 128 + ((x + y) & 127)));
    return image.convertToFormat(format);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stored text as the catalog writes it: a JSON string, quotation marks
// included.
QByteArray jsonStringOf(const TStoredPicture& stored) {
    QByteArray text;
    stored.writeJsonString([&](QByteArrayView piece) { text.append(piece.data(), piece.size()); });
    return text;
}

// The shape of Base64 lines: "76+" for a line followed by CR LF.
QStringList lineShape(const QString& text) {
    QStringList shape;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype end = text.indexOf(QLatin1String("\r\n"), at);
        const qsizetype stop = end < 0 ? text.size() : end;
        shape.append(QString::number(stop - at) + (end < 0 ? QString() : QStringLiteral("+")));
        at = end < 0 ? text.size() : end + 2;
    }
    return shape;
}

class SpooledPicture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // What the folder shows: nothing of a spool file is ever listed there.
    QStringList listed() const {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
};

// The stored form made row by row is one a reader takes as the catalog's own:
// one archive entry "image.bmp" of PNG data, Base64 lines of 76 characters
// each ending in CR LF when full, and the pixels back as they were, whatever
// the picture's format and however its rows fall into the bands deflated
// together.
TEST_F(SpooledPicture, StoredFormReadsBackAsThePixels) {
    const struct {
        const char* name;
        QImage picture;
    } cases[] = {
        {"opaque photograph", patterned(301, 203, QImage::Format_RGB32)},
        {"tall, rows deflated in many bands", patterned(20, 1100, QImage::Format_RGB32)},
        {"with transparency", patterned(64, 65, QImage::Format_ARGB32)},
        {"premultiplied", patterned(17, 130, QImage::Format_ARGB32_Premultiplied)},
        {"grey", patterned(40, 3, QImage::Format_Grayscale8)},
        {"one pixel", patterned(1, 1, QImage::Format_RGB32)},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<qint64, qint64>> rows;
        const std::shared_ptr<const TStoredPicture> stored = TVek_Catalog::storePicture(
            c.picture, folder.path(), [&](qint64 done, qint64 total) { rows.emplace_back(done, total); });
        ASSERT_TRUE(stored) << c.name;
        EXPECT_TRUE(stored->file()->isFile()) << c.name << ": the text lies in a file, not in memory";
        const QByteArray base64 = stored->base64();
        const auto entries = backdropzip::unzipEntries(QByteArray::fromBase64(base64));
        ASSERT_TRUE(entries && entries->size() == 1) << c.name;
        EXPECT_EQ(entries->front().first, QStringLiteral("image.bmp")) << c.name;
        EXPECT_TRUE(entries->front().second.startsWith("\x89PNG")) << c.name;
        const QStringList shape = lineShape(QString::fromLatin1(base64));
        for (qsizetype i = 0; i + 1 < shape.size(); ++i)
            EXPECT_EQ(shape[i], QStringLiteral("76+")) << c.name << ", line " << i;
        const qsizetype archiveBytes = QByteArray::fromBase64(base64).size();
        EXPECT_EQ(shape.back().endsWith(u'+'), archiveBytes % 57 == 0) << c.name;
        EXPECT_EQ(TVek_Catalog::decodeZippedBitmap(QString::fromLatin1(base64)).convertToFormat(QImage::Format_ARGB32),
                  c.picture.convertToFormat(QImage::Format_ARGB32))
            << c.name;
        // The identity is the one of the same text held in memory.
        EXPECT_EQ(stored->identity(), TStoredPicture::ofText(base64)->identity()) << c.name;
        ASSERT_FALSE(rows.empty()) << c.name;
        EXPECT_EQ(rows.back(), std::make_pair(qint64(c.picture.height()), qint64(c.picture.height()))) << c.name;
    }
    EXPECT_TRUE(listed().isEmpty()) << listed().join(QLatin1Char(' ')).toStdString();
}

// Given with the spool folder, the leather holds the stored form alone: no
// pixels to store at the next write, which copies the text made now, the
// shop file and an export alike.
TEST_F(SpooledPicture, LeatherKeepsTheStoredFormAndEveryWriteCopiesIt) {
    const QImage picture = patterned(480, 360, QImage::Format_RGB32);
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->Name = QStringLiteral("Shop");
    TVek_Catalog& leather =
        shop->append(std::make_unique<TVek_CatalogGroup>()).append(std::make_unique<TVek_Catalog>());
    leather.setPicture(picture, folder.path());

    EXPECT_FALSE(leather.hasUnstoredPicture());
    const std::shared_ptr<const TStoredPicture> stored = leather.storedForm();
    ASSERT_TRUE(stored) << "the picture lies in its stored form, not decoded";
    EXPECT_TRUE(stored->file()->isFile());
    EXPECT_EQ(leather.storedSize(), picture.size()) << "known without decoding";
    EXPECT_TRUE(leather.storedForm()) << "still not decoded";
    const TPictureIdentity made = stored->identity();
    EXPECT_EQ(leather.pictureIdentity(), made);
    const QByteArray text = jsonStringOf(*stored);

    const QString shopFile = QDir(folder.path()).filePath(shop->getFileName());
    catalogfiles::writeShopFile(shopFile, *shop, QStringLiteral("3.1.3"));
    const QString exported = QDir(folder.path()).filePath(QStringLiteral("export.ctlg"));
    catalogexchange::exportShop(exported, *shop, QStringLiteral("3.1.3"));
    for (const QString& path : {shopFile, exported}) {
        const QByteArray written = fileBytes(path);
        EXPECT_TRUE(written.contains("\"zipbmp\":" + text)) << path.toStdString();
        EXPECT_EQ(leather.pictureIdentity(), made) << path.toStdString();
    }
    EXPECT_EQ(leather.picture().convertToFormat(QImage::Format_ARGB32), picture.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(listed(), (QStringList{shop->getFileName(), QStringLiteral("export.ctlg")}));
}

// A folder the text cannot be written in: the leather keeps its pixels, to
// be stored by the next write, and the error names the folder and why.
TEST_F(SpooledPicture, FolderThatCannotTakeItKeepsThePixelsAndSaysWhy) {
    const QImage picture = patterned(40, 30, QImage::Format_RGB32);
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("gone"));
    TVek_Catalog leather;
    try {
        leather.setPicture(picture, missing);
        ADD_FAILURE() << "stored in a folder that is not there";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(missing))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << e.message().toStdString();
    }
    EXPECT_TRUE(leather.hasUnstoredPicture());
    const QJsonObject written = jsonread::parseObject(toJsonText(leather.ToJson()));
    EXPECT_EQ(TVek_Catalog::decodeZippedBitmap(written.value(QLatin1String("zipbmp")).toString()), picture);
}

// The writers and the import's reading tell how far they have come: the bytes
// done grow to the file's size, against an estimate made beforehand.
TEST_F(SpooledPicture, WritingAndReadingACatalogFileTellHowFarTheyAre) {
    TVek_CatalogShop shop;
    shop.Name = QStringLiteral("Shop");
    TVek_CatalogGroup& brand = shop.append(std::make_unique<TVek_CatalogGroup>());
    for (int i = 0; i < 3; ++i)
        brand.append(std::make_unique<TVek_Catalog>()).setPicture(patterned(300 + i, 200, QImage::Format_RGB32),
                                                                    folder.path());
    const QString exported = QDir(folder.path()).filePath(QStringLiteral("export.ctlg"));
    std::vector<std::pair<qint64, qint64>> written;
    catalogexchange::exportShop(exported, shop, QStringLiteral("3.1.3"), QString(),
                                [&](qint64 done, qint64 total) { written.emplace_back(done, total); });
    const qint64 size = QFileInfo(exported).size();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back().first, size);
    for (std::size_t i = 1; i < written.size(); ++i)
        EXPECT_GE(written[i].first, written[i - 1].first);
    EXPECT_GT(written.back().second, size * 9 / 10) << "an estimate near the size";
    EXPECT_LT(written.back().second, size * 11 / 10) << "an estimate near the size";

    std::vector<std::pair<qint64, qint64>> read;
    TVek_CatalogDict catalog;
    const auto result =
        catalogexchange::importShopFile(catalog, exported, QString(), folder.path(),
                                        [&](qint64 done, qint64 total) { read.emplace_back(done, total); });
    EXPECT_EQ(result.outcome, catalogexchange::TImportOutcome::Added);
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.back(), std::make_pair(size, size));
}

}  // namespace
