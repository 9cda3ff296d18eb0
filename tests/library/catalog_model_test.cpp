// The leather catalog's records: their JSON in both directions, the stored
// picture, and the index by GUID.
#include "library/catalog_model.h"

#include "core/errors.h"
#include "core/json_read.h"
#include "core/json_writer.h"
#include "model/backdrop.h"
#include "support/camera_photo.h"
#include "support/hostile_zip.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonDocument>
#include <QLocale>
#include <QPainter>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

// These tests build catalog records in memory and check three things: their JSON in both
// directions, the limits on pictures and texts, and the lookup by GUID. Small helpers make the
// input: a picture becomes PNG bytes, these become an archive in Base64, and that text goes into a
// leather's JSON under zipbmp. Loading keeps the text as it is; a picture that cannot be read
// shows up later, when it is asked for. The index tests work on shops the catalog owns, through
// references that must not outlive their removal. One fixed GUID is shared wherever leathers are
// meant to collide or text is compared whole.
const QUuid kGuid = QUuid::fromString(QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"));

// Red follows the column, green the row and blue both, at full opacity, so a picture that comes
// back mirrored, shifted or with its channels swapped does not compare equal. Pixel (2, 1), for
// example, is red 74, green 11, blue 3.
QImage patternPicture(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba((x * 37) & 255, (y * 11) & 255, (x ^ y) & 255, 255));
    return image;
}

QByteArray pngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A PNG whose header claims w × h pixels over the data of 2 × 2.
QByteArray pngClaiming(quint32 w, quint32 h) {
    QByteArray png = pngOf(patternPicture(2, 2));
    // Writes the number with its high byte first, as PNG stores it: 12000 is 0x2EE0 and becomes
    // the bytes 00 00 2E E0.
    const auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    // Eight bytes of signature, four of chunk length and four of chunk type come before the
    // header's data, so the width lies at 16 and the height at 20.
    put32(16, w);
    put32(20, h);
    // The header chunk's checksum covers its type and its 13 bytes of data, bytes 12 to 28. It has
    // to be made anew after the change of size, or a reader could reject the header for its
    // checksum and never judge the size.
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(png[i]);
        // One bit at a time: the subtraction gives a mask of all ones when the lowest bit is set
        // and zero otherwise, so the polynomial is mixed in only for a set bit.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put32(29, ~crc);
    return png;
}

// A black picture of one bit a pixel: large in pixels, small as PNG.
QByteArray blackPng(int w, int h) {
    // At one bit a pixel, 8192 × 4097 takes about 4 MiB in memory; at 32 bits it would take about
    // 128 MiB.
    QImage image(w, h, QImage::Format_Mono);
    image.fill(0);
    return pngOf(image);
}

// The Base64 is one unbroken line without quotes or backslashes, so callers can paste it into a
// JSON literal as it stands. Line breaks would have to be escaped there first.
QString zippedText(const backdropzip::TZipEntries& entries) {
    return QString::fromLatin1(backdropzip::zipEntries(entries).toBase64());
}

// Holds the seven required keys and neither dpi nor zipbmp. The extra text goes in right after the
// last value, so it must bring its own leading comma, as in ,"dpi":"300.0"; an empty one leaves
// the object as it is.
QJsonObject leatherObject(const QString& extra) {
    return jsonread::parseObject(
        QStringLiteral(R"({"Name":"Calf","GUID":"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}","Category":"Leather",)"
                       R"("UnitPrice":"0.0","UnitStr":"","URL":"","Memo":""%1})")
            .arg(extra)
            .toUtf8());
}

// Without a GUID given, each leather gets a fresh one, so two of them meet in the index only where
// a test passes the same GUID on purpose.
std::unique_ptr<TVek_Catalog> leather(const QString& name, const QUuid& guid = QUuid::createUuid()) {
    auto item = std::make_unique<TVek_Catalog>();
    item->Name = name;
    item->GUID = guid;
    return item;
}

// A shop of one brand holding the given leathers.
std::unique_ptr<TVek_CatalogShop> shopWith(std::vector<std::unique_ptr<TVek_Catalog>> leathers) {
    auto shop = std::make_unique<TVek_CatalogShop>();
    // The shop owns the brand from here on and the reference reaches it there. The brand is made
    // even for an empty list, which gives a shop of one brand without leathers.
    TVek_CatalogGroup& brand = shop->append(std::make_unique<TVek_CatalogGroup>());
    for (auto& item : leathers)
        brand.append(std::move(item));
    return shop;
}

}  // namespace

// ---- The leather's JSON ---------------------------------------------------

TEST(CatalogLeather, WritesItsKeysInOrderWithNumbersAsText) {
    TVek_Catalog item;
    item.Name = QStringLiteral("Calf");
    item.GUID = kGuid;
    item.Category = QStringLiteral("Leather");
    // The nearest float to 12.3 is 12.30000019…, and the text expected below shows it at 15
    // significant digits: 12.3000001907349.
    item.UnitPrice = 12.3f;
    item.UnitStr = QStringLiteral("dm\u00B2");
    item.URL = QStringLiteral("https://x.example/a");
    item.Memo = QStringLiteral("a\nb");
    // The whole text is compared, so the order of the keys counts too. In the raw strings the
    // backslashes are literal: the superscript two, the slashes and the line break are expected as
    // JSON escapes. The resolution was never set, so 300.0 is the default, and a leather without a
    // picture writes no zipbmp key.
    EXPECT_EQ(toJsonText(item.ToJson()).toStdString(),
              R"({"Name":"Calf","GUID":"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}","Category":"Leather",)"
              R"("UnitPrice":"12.3000001907349","UnitStr":"dm\u00B2","URL":"https:\/\/x.example\/a",)"
              R"("Memo":"a\nb","dpi":"300.0"})");
}

TEST(CatalogLeather, ReadsResolutionAndPrice) {
    struct Case {
        const char* name;
        const char* key;
        QJsonValue value;
        float dpi;
        float price;
    };
    // A resolution of zero counts as none given and becomes 300, just like an absent key, while a
    // negative one is kept. Both values are accepted as text or as a JSON number.
    const Case cases[] = {
        {"dpi text 0", "dpi", QStringLiteral("0"), 300.0f, 0.0f},
        {"dpi text 0.0", "dpi", QStringLiteral("0.0"), 300.0f, 0.0f},
        {"dpi absent", "", QJsonValue(), 300.0f, 0.0f},
        {"negative dpi stays", "dpi", QStringLiteral("-72"), -72.0f, 0.0f},
        {"dpi as a number", "dpi", 600, 600.0f, 0.0f},
        {"price as a JSON number", "UnitPrice", 5, 300.0f, 5.0f},
    };
    for (const Case& c : cases) {
        QJsonObject jo = leatherObject(QString());
        // The row with an empty key inserts nothing, which leaves the object without any dpi.
        if (*c.key)
            jo.insert(QLatin1String(c.key), c.value);
        TVek_Catalog item;
        item.loadJson(jo);
        EXPECT_EQ(item.ImageDPI, c.dpi) << c.name;
        EXPECT_EQ(item.UnitPrice, c.price) << c.name;
        EXPECT_EQ(item.GUID, kGuid) << c.name;
        EXPECT_TRUE(item.picture().isNull()) << c.name;
    }
}

TEST(CatalogLeather, RefusesMissingOrMalformedRequiredKeys) {
    const QJsonObject good = leatherObject(QString());
    for (const char* key : {"Name", "GUID", "Category", "UnitPrice", "UnitStr", "URL", "Memo"}) {
        QJsonObject missing = good;
        missing.remove(QLatin1String(key));
        TVek_Catalog item;
        EXPECT_THROW(item.loadJson(missing), FormatError) << key;
    }
    // Each value breaks one rule. The first GUID lacks its braces; the second has the braces and
    // the right length of 38 but no hex digits, so a check of the shape alone would let it pass.
    // The price has a decimal comma. The resolution may be absent, but once present it must be a
    // number.
    for (const auto& [key, value] : std::vector<std::pair<const char*, QJsonValue>>{
             {"GUID", QStringLiteral("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9")},
             {"GUID", QStringLiteral("{not a guid at all, but 38 characters}")},
             {"UnitPrice", QStringLiteral("12,5")},
             {"dpi", QStringLiteral("high")}}) {
        QJsonObject bad = good;
        bad.insert(QLatin1String(key), value);
        TVek_Catalog item;
        EXPECT_THROW(item.loadJson(bad), FormatError) << key;
    }
}

TEST(CatalogLeather, PictureSurvivesWritingAndReading) {
    TVek_Catalog item;
    item.setPicture(patternPicture(40, 30));
    item.ImageDPI = 150.0f;
    const QByteArray text = toJsonText(item.ToJson());
    // The text searched is JSON, so the line break appears as the four characters of its escapes.
    // The PNG is longer than the 57 bytes that fill one line, so at least one break must be there.
    EXPECT_TRUE(text.contains("\\r\\n")) << "Base64 lines end in CR LF";
    TVek_Catalog back;
    back.loadJson(jsonread::parseObject(text));
    EXPECT_EQ(back.GUID, item.GUID);
    // 40 × 30 brought to a height of 10 is 13.3 wide, cut to 13.
    EXPECT_EQ(back.ImageDPI, 150.0f);
    // The list's thumbnail first: the whole picture is there after it all the same.
    EXPECT_EQ(back.thumbnail(10).size(), QSize(13, 10));
    // The decoder may choose another pixel format than the pattern's, and images of different
    // formats can compare unequal although they look the same, hence the conversion.
    EXPECT_EQ(back.picture().convertToFormat(QImage::Format_ARGB32), patternPicture(40, 30));
    // Unchanged, the stored form goes back exactly as it was read.
    EXPECT_EQ(toJsonText(back.ToJson()), text);
}

TEST(CatalogLeather, StoredPictureNamesItsEntryAndEndsFullLines) {
    const QString text = TVek_Catalog::convertBitmapToBase64Zip(patternPicture(8, 8));
    const auto entries = backdropzip::unzipEntries(QByteArray::fromBase64(text.toLatin1()));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().first, QStringLiteral("image.bmp"));
    EXPECT_TRUE(entries->front().second.startsWith("\x89PNG"));

    struct Case {
        int bytes;
        QStringList lineLengths;  // "76+" for a line followed by CR LF
    };
    // Three bytes make four characters, so 57 bytes fill a line of 76. 56 bytes also give 76
    // characters, the last one padding, yet get no break: it follows 57 whole bytes, not 76
    // characters. 114 bytes show that the last line gets its break too when it is full.
    const Case cases[] = {
        {56, {QStringLiteral("76")}},
        {57, {QStringLiteral("76+")}},
        {58, {QStringLiteral("76+"), QStringLiteral("4")}},
        {114, {QStringLiteral("76+"), QStringLiteral("76+")}},
    };
    for (const Case& c : cases) {
        const QString lines =
            backdropzip::base64InLines(QByteArray(c.bytes, 'x'), backdropzip::TBase64Lines::AfterEachFullLine);
        QStringList shape;
        // Cuts the text at each CR LF and notes the length of every piece. A text that ends in a
        // break stops the loop there, so no empty last line is noted.
        for (qsizetype at = 0; at < lines.size();) {
            const qsizetype end = lines.indexOf(QLatin1String("\r\n"), at);
            const qsizetype stop = end < 0 ? lines.size() : end;
            shape.append(QString::number(stop - at) + (end < 0 ? QString() : QStringLiteral("+")));
            at = end < 0 ? lines.size() : end + 2;
        }
        EXPECT_EQ(shape, c.lineLengths) << c.bytes << " bytes";
    }
}

TEST(CatalogLeather, ArchivesOfOtherEntryCountsGiveNoPicture) {
    const QByteArray png = pngOf(patternPicture(4, 4));
    struct Case {
        const char* name;
        backdropzip::TZipEntries entries;
        bool picture;
    };
    // libzip writes no archive without entries: the bare end record.
    const QString empty = QString::fromLatin1((QByteArray("PK\x05\x06") + QByteArray(18, '\0')).toBase64());
    // What decides is that the archive has exactly one entry; its name does not matter. With two
    // entries there is no picture, although either would read.
    const Case cases[] = {
        {"no entry", {}, false},
        {"two entries", {{QStringLiteral("image.bmp"), png}, {QStringLiteral("b.bmp"), png}}, false},
        {"one entry of another name", {{QStringLiteral("photo.png"), png}}, true},
    };
    for (const Case& c : cases) {
        TVek_Catalog item;
        // The bare end record is 22 bytes, four of signature and 18 zeros that declare no entries
        // and no comment, which makes it a well-formed archive.
        const QString stored = c.entries.empty() ? empty : zippedText(c.entries);
        item.loadJson(leatherObject(QStringLiteral(R"(,"zipbmp":"%1")").arg(stored)));
        EXPECT_EQ(!item.picture().isNull(), c.picture) << c.name;
        // An archive with the wrong number of entries counts as having no picture, which is
        // different from a picture that failed to read: no refusal is reported.
        EXPECT_TRUE(item.PictureRefusal().isEmpty()) << c.name;
    }
}

TEST(CatalogLeather, PictureThatDoesNotReadKeepsItsStoredText) {
    // Each text gets one step further than the one before it: the first fails as Base64, the
    // second as an archive, the third only when its entry is decoded as a picture.
    const struct {
        const char* name;
        QString stored;
    } cases[] = {
        {"not Base64", QStringLiteral("***")},
        {"not an archive", QString::fromLatin1(QByteArray("plain text").toBase64())},
        {"no picture inside", zippedText({{QStringLiteral("image.bmp"), QByteArray("not a png")}})},
    };
    for (const auto& c : cases) {
        const QJsonObject jo = leatherObject(QStringLiteral(R"(,"zipbmp":"%1")").arg(c.stored));
        TVek_Catalog item;
        // Loading must not fail over a bad picture, or one damaged picture would make the whole
        // record unreadable. The failure is told through the refusal instead.
        ASSERT_NO_THROW(item.loadJson(jo)) << c.name;
        EXPECT_TRUE(item.picture().isNull()) << c.name;
        EXPECT_FALSE(item.PictureRefusal().isEmpty()) << c.name;
        // Writing gives back the text that was read, so saving a catalog does not lose a picture
        // this program could not show.
        EXPECT_EQ(jsonread::parseObject(toJsonText(item.ToJson())).value(QLatin1String("zipbmp")).toString(),
                  c.stored)
            << c.name;
    }
}

// ---- Limits -----------------------------------------------------------------

// Pictures within the limits of a stored picture are shown; beyond them they
// are refused from the PNG header, before any pixel is decoded (a header that
// claims more than its data holds says so too), the refusal giving the size
// and the limits. The stored text stays as it was read.
TEST(CatalogLimits, PictureBeyondItsPixelsOrSideIsRefusedFromItsHeader) {
    using namespace cataloglimits;
    const QString hardLimit = QLocale().toString(33.6, 'f', 1);  // million pixels: 8192 × 4096
    // The rows separate the two limits. 8192 × 4097 is one row of 8192 pixels too many with both
    // sides allowed; 16385 × 2 has few pixels but a side too long. 12000 × 12000 breaks only the
    // limit on pixels, 20000 × 20000 both.
    const struct {
        const char* name;
        QByteArray png;
        const char* said;  // in the refusal; nullptr: shown
    } cases[] = {
        {"at the limit of a shown picture", blackPng(4096, 4096), nullptr},
        {"at the side limit", blackPng(kMaxPictureSide, 2), nullptr},
        {"a row beyond the stored pixels", blackPng(8192, 4097), "8192 × 4097"},
        {"a side too long", blackPng(kMaxPictureSide + 1, 2), "16385 ×"},
        {"12000 × 12000 claimed", pngClaiming(12000, 12000), "12000 × 12000"},
        {"20000 × 20000 claimed", pngClaiming(20000, 20000), "20000 × 20000"},
    };
    for (const auto& c : cases) {
        const QString stored = zippedText({{QStringLiteral("image.bmp"), c.png}});
        TVek_Catalog item;
        item.loadJson(leatherObject(QStringLiteral(R"(,"zipbmp":"%1")").arg(stored)));
        EXPECT_EQ(item.thumbnail(60).isNull(), c.said != nullptr) << c.name;
        EXPECT_EQ(item.picture().isNull(), c.said != nullptr) << c.name;
        if (c.said) {
            const QString refusal = item.PictureRefusal();
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.said))) << c.name << ": " << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(hardLimit) && refusal.contains(QStringLiteral("16384")))
                << c.name << ": " << refusal.toStdString();
            EXPECT_EQ(jsonread::parseObject(toJsonText(item.ToJson())).value(QLatin1String("zipbmp")).toString(),
                      stored)
                << c.name;
        } else {
            EXPECT_TRUE(item.PictureRefusal().isEmpty()) << c.name;
        }
    }
}

// A camera's photograph of 6000 × 4000 pixels, which earlier versions
// stored, is shown scaled down within the limits of a shown picture at a
// resolution lowered in step: its true size stays. Showing it changes nothing
// stored; a resolution given for the picture as shown is taken back to the
// stored pixels.
TEST(CatalogLimits, CameraPhotographIsShownScaledDownAtItsTrueSize) {
    const cameraphoto::Quarters quarters = {qRgb(200, 40, 40), qRgb(40, 40, 200), qRgb(40, 200, 40),
                                            qRgb(200, 200, 40)};
    const QString stored =
        zippedText({{QStringLiteral("image.bmp"), cameraphoto::quarteredPng(6000, 4000, quarters)}});
    TVek_Catalog item;
    item.loadJson(leatherObject(QStringLiteral(R"(,"zipbmp":"%1","dpi":"300.0")").arg(stored)));

    // Brought to a height of 60, 6000 × 4000 keeps its ratio of 3 to 2 and becomes 90 wide.
    EXPECT_EQ(item.thumbnail(60).size(), QSize(90, 60));
    const QImage& shown = item.picture();
    ASSERT_FALSE(shown.isNull()) << item.PictureRefusal().toStdString();
    EXPECT_TRUE(item.PictureRefusal().isEmpty());
    const qint64 pixels = qint64(shown.width()) * shown.height();
    EXPECT_LE(pixels, cataloglimits::kMaxPicturePixels);
    // The upper bound alone would also pass for a picture shrunk far too much, so the result must
    // also come within one percent of the limit.
    EXPECT_GT(pixels, cataloglimits::kMaxPicturePixels * 99 / 100) << "no smaller than it must be";
    const double inches = 25.4;
    EXPECT_EQ(item.storedSize(), QSize(6000, 4000));
    const int w = shown.width(), h = shown.height();
    // The samples lie in the middle of the first and last quarters, away from the borders where
    // scaling blends colours, so they can be compared exactly.
    EXPECT_EQ(shown.pixel(w / 4, h / 4), quarters[0]);
    EXPECT_EQ(shown.pixel(3 * w / 4, 3 * h / 4), quarters[3]);

    // Writes the record afresh at each call, so the checks below see its state after the picture
    // has been scaled and shown.
    const auto written = [&item] { return jsonread::parseObject(toJsonText(item.ToJson())); };
    EXPECT_EQ(item.ImageDPI, 300.0f);
    EXPECT_EQ(written().value(QLatin1String("zipbmp")).toString(), stored) << "written back as read";
    EXPECT_EQ(written().value(QLatin1String("dpi")).toString(), QStringLiteral("300.0"));
    EXPECT_EQ(item.storedPicture().size(), QSize(6000, 4000)) << "the editor cuts from the stored pixels";
}

// The picture's data inside the archive is judged from the archive's
// header before it is inflated: a small PNG padded beyond the room of the
// largest picture is refused, although the PNG itself would read.
TEST(CatalogLimits, PictureDataBeyondItsRoomIsNotInflated) {
    QByteArray padded = pngOf(patternPicture(8, 8));
    // Brings the data to exactly one byte over the limit. The zeros follow the PNG's end, where a
    // decoder has stopped reading, and they compress to very little, so the archive stays small
    // although its declared size is not.
    padded.append(QByteArray(cataloglimits::kMaxPictureDataBytes + 1 - padded.size(), '\0'));
    TVek_Catalog item;
    item.loadJson(leatherObject(
        QStringLiteral(R"(,"zipbmp":"%1")").arg(zippedText({{QStringLiteral("image.bmp"), padded}}))));
    EXPECT_TRUE(item.picture().isNull());
    EXPECT_FALSE(item.PictureRefusal().isEmpty());
}

// A picture is judged from the headers in its text's first bytes before its
// text is read whole: the archive's first entry by the size its local header
// declares (also where its sizes are left to a data descriptor), the picture
// by its PNG header. The texts here are no Base64 beyond their first bytes,
// which only a whole read would find: a refusal for what the headers say
// shows they were judged alone. Headers that say nothing amiss leave it to
// the whole read. Every way a picture is decoded judges so.
TEST(CatalogLimits, PictureBeyondTheLimitsIsRefusedFromItsFirstBytes) {
    // Works on its own copy and changes only the first local header: bit 3 of the flags at byte 6
    // announces the descriptor, and bytes 14 to 25, the checksum and both sizes, become zero. The
    // central directory keeps its values.
    const auto inDescriptor = [](QByteArray zip) {
        zip[6] = char(zip[6] | 8);  // sizes after the data, not in the local header
        for (int i = 14; i < 26; ++i)
            zip[i] = 0;
        return zip;
    };
    const hostile::ZipEntry claimed = hostile::honestEntry(QStringLiteral("image.bmp"), pngClaiming(20000, 20000));
    hostile::ZipEntry oversized = hostile::honestEntry(QStringLiteral("image.bmp"), pngOf(patternPicture(8, 8)));
    // Only the declared size is raised; the data is still a small PNG that would read. A refusal
    // can therefore come from the declaration alone.
    oversized.size = quint64(cataloglimits::kMaxPictureDataBytes) + 1;
    // The last row is the counter-check: its headers are in order, so the reading goes on to the
    // asterisks and the refusal is about Base64.
    const struct {
        const char* name;
        QByteArray zip;
        const char* said;
    } cases[] = {
        {"picture header beyond the limits", hostile::zipOf({claimed}), "20000 × 20000"},
        {"entry declared beyond its room", hostile::zipOf({oversized}), "declares"},
        {"sizes in a data descriptor", inDescriptor(hostile::zipOf({claimed})), "20000 × 20000"},
        {"headers within the limits",
         backdropzip::zipEntries({{QStringLiteral("image.bmp"), pngOf(patternPicture(8, 8))}}), "Base64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = backdropzip::base64InLines(c.zip, backdropzip::TBase64Lines::AfterEachFullLine) +
                             QStringLiteral("\r\n") + QString(256 * 1024, QLatin1Char('*'));
        QJsonObject jo = leatherObject(QString());
        // The text holds real line breaks, which a JSON literal may not contain, so it is inserted
        // as a value and not pasted in through leatherObject.
        jo.insert(QStringLiteral("zipbmp"), text);
        TVek_Catalog item;
        item.loadJson(jo);
        const auto stored = item.storedForm();
        ASSERT_TRUE(stored);
        // Passes only when the decoding throws a FormatError whose message holds the expected
        // words. Any other exception leaves the lambda and fails the test.
        const auto expectRefused = [&](const std::function<void()>& decode, const char* how) {
            try {
                decode();
                ADD_FAILURE() << how << " gave a picture";
            } catch (const FormatError& e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.said)))
                    << how << ": " << e.message().toStdString();
            }
        };
        expectRefused([&] { TVek_Catalog::decodeThumbnail(*stored, 60); }, "the list's thumbnail");
        expectRefused([&] { (void)item.storedPicture(); }, "the editor's picture");
        // Unlike the two calls above, this one does not throw: it gives a null image and keeps the
        // message for PictureRefusal.
        EXPECT_TRUE(item.picture().isNull());
        EXPECT_TRUE(item.PictureRefusal().contains(QString::fromUtf8(c.said))) << item.PictureRefusal().toStdString();
        EXPECT_EQ(jsonread::parseObject(toJsonText(item.ToJson())).value(QLatin1String("zipbmp")).toString(), text);
    }
}

// Every text of a leather, a brand and a shop reads up to its limit; one
// character more and the record does not read, the message naming the key
// and the limit.
TEST(CatalogLimits, TextBeyondItsLimitMakesTheRecordUnreadable) {
    using namespace cataloglimits;
    // Serves brands and shops alike: both read without Items, and a shop also without Version.
    const QString head =
        QStringLiteral(R"({"Name":"S","GUID":"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}","URL":"","Memo":""})");
    // Every call loads into a new temporary record, so a text refused once leaves nothing behind
    // for the next read.
    const auto readLeather = [](const QJsonObject& jo) { TVek_Catalog().loadJson(jo); };
    const auto readBrand = [](const QJsonObject& jo) { TVek_CatalogGroup().loadJson(jo); };
    const auto readShop = [](const QJsonObject& jo) { TVek_CatalogShop().loadJson(jo); };
    const struct {
        const char* record;
        std::function<void(const QJsonObject&)> read;
        QJsonObject object;
        const char* key;
        int limit;
    } cases[] = {
        {"leather", readLeather, leatherObject(QString()), "Name", kMaxNameChars},
        {"leather", readLeather, leatherObject(QString()), "Category", kMaxNameChars},
        {"leather", readLeather, leatherObject(QString()), "UnitStr", kMaxNameChars},
        {"leather", readLeather, leatherObject(QString()), "URL", kMaxUrlChars},
        {"leather", readLeather, leatherObject(QString()), "Memo", kMaxMemoChars},
        {"brand", readBrand, jsonread::parseObject(head.toUtf8()), "Name", kMaxNameChars},
        {"brand", readBrand, jsonread::parseObject(head.toUtf8()), "URL", kMaxUrlChars},
        {"brand", readBrand, jsonread::parseObject(head.toUtf8()), "Memo", kMaxMemoChars},
        {"shop", readShop, jsonread::parseObject(head.toUtf8()), "Name", kMaxNameChars},
        {"shop", readShop, jsonread::parseObject(head.toUtf8()), "URL", kMaxUrlChars},
        {"shop", readShop, jsonread::parseObject(head.toUtf8()), "Memo", kMaxMemoChars},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.key);
        QJsonObject jo = c.object;
        // Inserting under a key already present replaces its value, so the object differs from a
        // good one in this text only.
        jo.insert(QLatin1String(c.key), QString(c.limit, QLatin1Char('x')));
        EXPECT_NO_THROW(c.read(jo));
        jo.insert(QLatin1String(c.key), QString(c.limit + 1, QLatin1Char('x')));
        try {
            c.read(jo);
            ADD_FAILURE() << "read";
        } catch (const FormatError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.key))) << e.message().toStdString();
            // The limit is looked for as the locale writes it, with its grouping of digits; a
            // plain number might not be found in the message.
            EXPECT_TRUE(e.message().contains(QLocale().toString(c.limit))) << e.message().toStdString();
        }
    }
}

// ---- Brands and shops -----------------------------------------------------

TEST(CatalogShop, ItemsThatAreNotAnArrayReadAsNoneAndNonObjectsAsMalformed) {
    // The closing brace is left out on purpose: each use appends its own Items and then closes the
    // object. The version is text here and must still read as 3.
    const QString head = QStringLiteral(
        R"({"Name":"S","GUID":"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}","URL":"","Memo":"","Version":"3")");
    TVek_CatalogShop noItems;
    noItems.loadJson(jsonread::parseObject((head + QStringLiteral(R"(,"Items":{}})")).toUtf8()));
    EXPECT_EQ(noItems.count(), 0);
    EXPECT_EQ(noItems.Version, 3);
    // Reading sets many fields, but a shop just loaded must not count as changed.
    EXPECT_FALSE(noItems.IsModified);
    TVek_CatalogShop bad;
    EXPECT_THROW(bad.loadJson(jsonread::parseObject((head + QStringLiteral(R"(,"Items":[1]})")).toUtf8())),
                 FormatError);
    TVek_CatalogGroup badBrand;
    EXPECT_THROW(badBrand.loadJson(jsonread::parseObject((head + QStringLiteral(R"(,"Items":["x"]})")).toUtf8())),
                 FormatError);
}

TEST(CatalogShop, WritesBrandsAndVersionInOrder) {
    // The empty list still gives one brand. Shop and brand get the fixed GUID, as the text is
    // compared whole. The version is written as a plain number, unlike the numbers of a leather,
    // which are written as text.
    auto shop = shopWith({});
    shop->GUID = kGuid;
    shop->Name = QStringLiteral("S");
    shop->Version = 4;
    shop->at(0).GUID = kGuid;
    EXPECT_EQ(toJsonText(shop->ToJson()).toStdString(),
              R"({"Name":"S","GUID":"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}","URL":"","Memo":"","Version":4,)"
              R"("Items":[{"Name":"","GUID":"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}","URL":"","Memo":"","Items":[]}]})");
    EXPECT_EQ(shop->getFileName(), QStringLiteral("catalog_shop_{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}.json"));
}

// ---- The index ------------------------------------------------------------

TEST(CatalogDict, ListsAShopOnceAndTheEarlierLeatherKeepsAGuid) {
    TVek_CatalogDict catalog;
    auto firstShop = std::vector<std::unique_ptr<TVek_Catalog>>();
    firstShop.push_back(leather(QStringLiteral("early"), kGuid));
    TVek_CatalogShop& a = catalog.addShop(shopWith(std::move(firstShop)));
    // Adding by reference a shop that is already listed goes over its leathers again and does not
    // list it a second time.
    catalog.addShop(a);
    EXPECT_EQ(catalog.count(), 1);

    auto secondShop = std::vector<std::unique_ptr<TVek_Catalog>>();
    secondShop.push_back(leather(QStringLiteral("late"), kGuid));
    TVek_CatalogShop& b = catalog.addShop(shopWith(std::move(secondShop)));
    TVek_Catalog& late = b.at(0).at(0);
    EXPECT_EQ(catalog.findCatalogItem(kGuid)->Name, QStringLiteral("early"));
    // The shop is found by the leather itself and not by its GUID: this one is not the leather
    // registered under its GUID, and still its own shop is returned.
    EXPECT_EQ(catalog.findShopByCatalogItem(&late), &b);

    // A leather added to a listed shop is registered by adding the shop again.
    TVek_Catalog& added = a.at(0).append(leather(QStringLiteral("added")));
    // Appending to a brand does not touch the index, so the new leather stays unknown until its
    // shop is added again.
    EXPECT_EQ(catalog.findCatalogItem(added.GUID), nullptr);
    catalog.addShop(a);
    EXPECT_EQ(catalog.findCatalogItem(added.GUID), &added);

    b.GUID = a.GUID;
    // When two shops share a GUID, the one listed first is found.
    EXPECT_EQ(catalog.findShopByGUID(a.GUID), &a);
}

TEST(CatalogDict, DeletingTheRegisteredLeatherHandsItsGuidToTheNext) {
    TVek_CatalogDict catalog;
    auto one = std::vector<std::unique_ptr<TVek_Catalog>>();
    one.push_back(leather(QStringLiteral("early"), kGuid));
    TVek_CatalogShop& a = catalog.addShop(shopWith(std::move(one)));
    auto two = std::vector<std::unique_ptr<TVek_Catalog>>();
    two.push_back(leather(QStringLiteral("late"), kGuid));
    two.push_back(leather(QStringLiteral("other")));
    TVek_CatalogShop& b = catalog.addShop(shopWith(std::move(two)));
    // Copied now, because the leather moves to index 0 once the one before it is taken out.
    const QUuid other = b.at(0).at(1).GUID;

    // The later leather's own delete leaves the earlier one registered.
    catalog.deleteCatalog(b.at(0).take(0));
    EXPECT_EQ(catalog.findCatalogItem(kGuid), &a.at(0).at(0));

    // Adding the shop again does not displace the leather already registered under this GUID; the
    // new one only becomes next in line.
    b.at(0).append(leather(QStringLiteral("late again"), kGuid));
    catalog.addShop(b);
    catalog.deleteCatalog(a.at(0).take(0));
    // Once the registered leather is deleted, the index looks through the listed shops for another
    // of the same GUID. Without that step the GUID would find nothing although a leather still
    // carries it.
    EXPECT_EQ(catalog.findCatalogItem(kGuid)->Name, QStringLiteral("late again"));

    // A shop taken out comes back whole; its leathers leave the index.
    std::unique_ptr<TVek_CatalogShop> taken = catalog.deleteShop(b);
    ASSERT_TRUE(taken);
    // The two are the one named other and the one named late again; the first leather of this
    // brand was deleted above.
    EXPECT_EQ(taken->at(0).count(), 2);
    EXPECT_EQ(catalog.count(), 1);
    // The shop still listed has a brand but no leathers left, so this time nobody can take over
    // the GUID.
    EXPECT_EQ(catalog.findCatalogItem(kGuid), nullptr);
    EXPECT_EQ(catalog.findCatalogItem(other), nullptr);
}

TEST(CatalogDict, DeletingABrandUnregistersOnlyItsOwnLeathers) {
    TVek_CatalogDict catalog;
    auto one = std::vector<std::unique_ptr<TVek_Catalog>>();
    one.push_back(leather(QStringLiteral("a"), kGuid));
    TVek_CatalogShop& shop = catalog.addShop(shopWith(std::move(one)));
    TVek_CatalogGroup& second = shop.append(std::make_unique<TVek_CatalogGroup>());
    // Shares its GUID with the leather of the first brand, which was registered earlier and so
    // stays the one found until its brand goes.
    second.append(leather(QStringLiteral("b"), kGuid));
    catalog.addShop(shop);

    // The brand leaves the shop before it is unregistered, so its own leather cannot be picked
    // again as the successor. The reference to the second brand stays valid although that brand
    // moves up to index 0.
    std::unique_ptr<TVek_CatalogGroup> brand = shop.take(0);
    catalog.deleteGroup(*brand);
    EXPECT_EQ(catalog.findCatalogItem(kGuid), &second.at(0));
}
