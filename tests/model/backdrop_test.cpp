/*
 * Exercises an image that has a place, an angle and a resolution: how pixels and resolution give
 * its size in millimetres, how it is saved as JSON holding a Base64 zip archive, and how it is
 * read back. The round-trip tests build an object with backdropOf, save it, load it into a second
 * object and compare. Others feed loadJson or unzipEntries hand-made records and archives. Two
 * outcomes are kept apart: a malformed record throws and changes nothing, while an unusable
 * picture only leaves the object without pixels.
 */
#include "model/backdrop.h"
#include "core/errors.h"
#include "core/json_read.h"
#include "support/hostile_zip.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QJsonArray>
#include <QStringList>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A picture whose every pixel differs, with partial transparency, so a lost
// row, a swapped channel or dropped alpha shows.
QImage patternImage(int w, int h) {
    // The format stores alpha without premultiplying the colours, so setPixel keeps each channel
    // as given. Alpha runs from 128 to 255, which leaves no pixel fully transparent.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba((x * 37) % 256, (y * 53) % 256, (x * y * 11) % 256, 128 + (x + y) % 128));
    return image;
}

bool samePixels(const QImage& a, const QImage& b) {
    // Decoding may choose another pixel format than the source had, so both sides are brought to
    // ARGB32 before comparing.
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

TBackdrop backdropOf(const QImage& image, float dpi = TBackdrop::kDefaultDpi) {
    TBackdrop b;
    b.setBitmap(image);
    b.setDPI(dpi);
    return b;
}

// Saved as the project writes it and read back as the project reads it.
QJsonObject savedForm(TBackdrop& b) { return jsonread::parseObject(toJsonText(b.ToJson())); }

// Gives the message of the FormatError raised by loading, or an empty string when loading
// succeeds. Any other exception passes through and fails the test.
std::string formatErrorOf(const QJsonObject& jo, TBackdrop& target) {
    try {
        target.loadJson(jo);
    } catch (const FormatError& e) {
        return e.message().toStdString();
    }
    return {};
}

QString zippedText(const backdropzip::TZipEntries& entries) {
    return QString::fromLatin1(backdropzip::zipEntries(entries).toBase64());
}

}  // namespace

// ---- Size from resolution -----------------------------------------------

TEST(Backdrop, SizeFollowsResolution) {
    // Size is pixels × 25.4 / dpi: 3000 × 25.4 / 300 = 254 mm, and doubling the resolution halves
    // it to 127 mm.
    TBackdrop b = backdropOf(QImage(3000, 2000, QImage::Format_RGB32));
    EXPECT_FLOAT_EQ(b.Width(), 254.0f);
    EXPECT_NEAR(b.Height(), 169.333f, 0.001f);
    b.setDPI(600.0f);
    EXPECT_FLOAT_EQ(b.Width(), 127.0f);
    EXPECT_NEAR(b.Height(), 84.667f, 0.001f);
    // The boundary is in pixels, so the change of resolution leaves it alone.
    EXPECT_EQ(b.getBoundary(), QRect(0, 0, 3000, 2000));
}

TEST(Backdrop, RealSizeGivesResolution) {
    struct Case {
        const char* name;
        float w, h;
        float wantW, wantH, wantDpi;
    };
    // One given side sets the resolution and the other follows: 2000 × 25.4 / 84.6667 = 600. With
    // both given, each is kept and the width decides: 3000 × 25.4 / 100 = 762, where the height
    // would give 1016.
    const std::vector<Case> cases = {
        {"width only", 254.0f, 0.0f, 254.0f, 169.333f, 300.0f},
        {"height only", 0.0f, 84.6667f, 127.0f, 84.6667f, 600.0f},
        {"both", 100.0f, 50.0f, 100.0f, 50.0f, 762.0f},
    };
    for (const Case& c : cases) {
        TBackdrop b = backdropOf(QImage(3000, 2000, QImage::Format_RGB32));
        b.setRealSize(c.w, c.h);
        EXPECT_NEAR(b.Width(), c.wantW, 0.001f) << c.name;
        EXPECT_NEAR(b.Height(), c.wantH, 0.001f) << c.name;
        EXPECT_NEAR(b.Dpi(), c.wantDpi, 0.01f) << c.name;
    }
}

// A resolution of 0 once gave an infinite size that then reached the project.
TEST(Backdrop, ResolutionOrSizeThatWouldDivideByZeroIsRefused) {
    // NaN fails every ordered comparison, so a test for dpi <= 0 alone would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 1e-40 is above 0 but makes the size overflow.
    for (float dpi : {0.0f, -300.0f, nan, inf, 1e-40f}) {
        TBackdrop b = backdropOf(QImage(300, 150, QImage::Format_RGB32));
        EXPECT_THROW(b.setDPI(dpi), UserError) << dpi;
        // A refused value leaves the earlier state whole: 300 × 25.4 / 300 = 25.4 and 150 × 25.4 /
        // 300 = 12.7.
        EXPECT_FLOAT_EQ(b.Dpi(), 300.0f);
        EXPECT_FLOAT_EQ(b.Width(), 25.4f);
        EXPECT_FLOAT_EQ(b.Height(), 12.7f);
    }

    struct SizeCase {
        const char* name;
        QImage image;
        float w, h;
    };
    // Without pixels the resolution for 100 mm would be 0 × 25.4 / 100 = 0, which no later size
    // could be divided by. Two zero sides give nothing to work from.
    const std::vector<SizeCase> sizes = {
        {"no pixels, width", QImage(), 100.0f, 0.0f},
        {"no pixels, height", QImage(), 0.0f, 100.0f},
        {"no size at all", QImage(300, 150, QImage::Format_RGB32), 0.0f, 0.0f},
        {"negative width", QImage(300, 150, QImage::Format_RGB32), -10.0f, 0.0f},
        {"infinite height", QImage(300, 150, QImage::Format_RGB32), 0.0f, inf},
    };
    for (const SizeCase& c : sizes) {
        TBackdrop b;
        b.setBitmap(c.image);
        const float dpiBefore = b.Dpi();
        EXPECT_THROW(b.setRealSize(c.w, c.h), UserError) << c.name;
        EXPECT_FLOAT_EQ(b.Dpi(), dpiBefore) << c.name;
        EXPECT_TRUE(std::isfinite(b.Width()) && std::isfinite(b.Height())) << c.name;
    }
}

// ---- Saved form ----------------------------------------------------------

TEST(Backdrop, SavedAndLoadedKeepsPixelsPlaceAngleAndResolution) {
    TBackdrop original = backdropOf(patternImage(37, 23), 150.0f);
    original.setLeftTop({12.5f, -7.25f});
    original.setAngle(33.3f);
    original.setRotationCenter({3.1f, 2.2f});
    original.setFullPath(QStringLiteral("C:\\pictures\\plan.png"));

    TBackdrop loaded;
    loaded.loadJson(savedForm(original));

    // Angle, resolution and size are compared exactly below, so their text form must carry enough
    // digits to restore a float such as 33.3f.
    EXPECT_TRUE(samePixels(loaded.Bitmap(), original.Bitmap()));
    EXPECT_EQ(loaded.LeftTop(), original.LeftTop());
    EXPECT_EQ(loaded.Angle(), original.Angle());
    EXPECT_EQ(loaded.RotationCenter(), original.RotationCenter());
    EXPECT_EQ(loaded.Dpi(), original.Dpi());
    EXPECT_EQ(loaded.Width(), original.Width());
    EXPECT_EQ(loaded.Height(), original.Height());
    // The project reader takes the path itself.
    EXPECT_TRUE(loaded.FullPath().isEmpty());
}

TEST(Backdrop, JsonFormHasItsKeysInOrderAndTheArchiveInLines) {
    TBackdrop b = backdropOf(patternImage(64, 64));
    b.setFullPath(QStringLiteral("a/b.png"));
    b.setAngle(90);
    const JsonObject jo = b.ToJson();

    QStringList keys;
    // The keys are taken from the writer's own object, because a parsed QJsonObject would hand
    // them back sorted.
    for (const auto& [key, value] : jo)
        keys << key;
    EXPECT_EQ(keys.join(','), QStringLiteral("fullpath,topleft,angle,rotc,dpi,w,h,zipbmp"));
    const std::string text = toJsonText(jo).toStdString();
    // Points are written as plain numbers, while the angle and resolution are text with a decimal
    // part even when whole.
    EXPECT_NE(text.find(R"("topleft":[0,0],"angle":"90.0","rotc":[0,0],"dpi":"300.0")"), std::string::npos) << text;

    const QString zipped = jo.find(u"zipbmp")->asString();
    const QStringList lines = zipped.split(QStringLiteral("\r\n"));
    // The pattern must fill more than one line, or the loop below would check nothing.
    ASSERT_GT(lines.size(), 1);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 76) << "line " << i;
    // A last line that is not empty shows that the text does not end in a line break.
    EXPECT_GT(lines.back().size(), 0);
    EXPECT_LE(lines.back().size(), 76);

    // One entry with its fixed name, holding PNG data.
    const auto entries = backdropzip::unzipEntries(QByteArray::fromBase64(zipped.toLatin1()));
    // The line breaks need not be removed first: fromBase64 skips characters outside its alphabet
    // by default.
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().first, QStringLiteral("trace_image.bmp"));
    EXPECT_TRUE(entries->front().second.startsWith("\x89PNG"));
}

TEST(Backdrop, SavedFormIsMadeOnceAndWrittenBackUnchanged) {
    TBackdrop b = backdropOf(patternImage(20, 10));
    const QByteArray first = toJsonText(b.ToJson());
    EXPECT_EQ(toJsonText(b.ToJson()), first);

    // A read image writes back the very text it was read from.
    TBackdrop loaded;
    loaded.loadJson(jsonread::parseObject(first));
    // loadJson leaves the path to its caller, and the path is part of the text compared next.
    loaded.setFullPath(b.FullPath());
    EXPECT_EQ(toJsonText(loaded.ToJson()), first);
}

TEST(Backdrop, ArchiveWithoutExactlyOnePictureLeavesNoPixelsButKeepsTheSize) {
    QByteArray png;
    {
        // Encoding and unpacking a small image yields real picture data, so the two-entry case can
        // fail only by its count.
        const QString one = backdropzip::encode(patternImage(4, 4));
        png = backdropzip::unzipEntries(QByteArray::fromBase64(one.toLatin1()))->front().second;
    }
    struct Case {
        const char* name;
        QString zipbmp;
    };
    const std::vector<Case> cases = {
        {"empty", QString()},
        {"two entries", zippedText({{"a.bmp", png}, {"b.bmp", png}})},
        {"no entry", QStringLiteral("UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==")},
        {"not a picture", zippedText({{"trace_image.bmp", QByteArray("not a picture")}})},
        {"not an archive", QStringLiteral("aGVsbG8gd29ybGQ=")},
        {"not Base64", QStringLiteral("@@@@")},
    };
    for (const Case& c : cases) {
        QJsonObject jo{{"topleft", QJsonArray{1, 2}}, {"angle", "0"}, {"dpi", "300"},
                       {"w", "40.5"},                {"h", "20.25"}, {"zipbmp", c.zipbmp}};
        TBackdrop b;
        b.loadJson(jo);
        EXPECT_FALSE(b.hasPixels()) << c.name;
        EXPECT_FLOAT_EQ(b.Width(), 40.5f) << c.name;
        EXPECT_FLOAT_EQ(b.Height(), 20.25f) << c.name;
        // Its size stays in step with its resolution rather than collapsing.
        b.setDPI(600);
        // Half of 40.5, because the resolution doubles from 300 to 600.
        EXPECT_FLOAT_EQ(b.Width(), 20.25f) << c.name;
        // What could not be read is still written back as it was.
        EXPECT_EQ(b.ToJson().find(u"zipbmp")->asString(), c.zipbmp) << c.name;
    }
}

TEST(Backdrop, ReaderAcceptsTextOrNumbersAndDefaultsTheRotationCentre) {
    const QJsonObject jo{{"topleft", QJsonArray{"1.5", 2}}, {"type", "anything"}, {"angle", 45},
                         {"dpi", "72"},                      {"w", 10},           {"h", "5.5"}};
    TBackdrop b;
    // Set beforehand so that the 0, 0 checked at the end must come from the loading, not from a
    // fresh object.
    b.setRotationCenter({9, 9});
    b.loadJson(jo);
    EXPECT_EQ(b.LeftTop(), TPointF(1.5f, 2.0f));
    EXPECT_FLOAT_EQ(b.Angle(), 45.0f);
    EXPECT_FLOAT_EQ(b.Dpi(), 72.0f);
    EXPECT_FLOAT_EQ(b.Width(), 10.0f);
    EXPECT_FLOAT_EQ(b.Height(), 5.5f);
    EXPECT_EQ(b.RotationCenter(), TPointF(0, 0));  // turns about its top-left corner
}

TEST(Backdrop, MalformedObjectIsRefusedAndChangesNothing) {
    // Valid as it stands; each case spoils one key, so a refusal has a single cause.
    const QJsonObject good{{"topleft", QJsonArray{1, 2}}, {"angle", "0"}, {"dpi", "300"}, {"w", "10"}, {"h", "5"}};
    struct Case {
        const char* name;
        const char* key;
        QJsonValue value;  // Undefined removes the key
    };
    // 1e300 fits a double but not a float, whose largest value is about 3.4e38.
    const std::vector<Case> cases = {
        {"no topleft", "topleft", QJsonValue::Undefined},
        {"no angle", "angle", QJsonValue::Undefined},
        {"no dpi", "dpi", QJsonValue::Undefined},
        {"no w", "w", QJsonValue::Undefined},
        {"no h", "h", QJsonValue::Undefined},
        {"text angle", "angle", "abc"},
        {"zero dpi", "dpi", "0"},
        {"negative dpi", "dpi", "-300"},
        {"negative width", "w", "-1"},
        {"width beyond single range", "w", "1e300"},
        {"short point", "topleft", QJsonArray{1}},
    };
    for (const Case& c : cases) {
        QJsonObject jo = good;
        if (c.value.isUndefined())
            jo.remove(QLatin1String(c.key));
        else
            jo.insert(QLatin1String(c.key), c.value);
        // Place and width differ from the record's, so a field stored before a later one is
        // refused would show: left top {1, 2} for {7, 7}, or width 10 for 25.4.
        TBackdrop b = backdropOf(QImage(300, 300, QImage::Format_RGB32));
        b.setLeftTop({7, 7});
        const std::string message = formatErrorOf(jo, b);
        EXPECT_FALSE(message.empty()) << c.name;
        EXPECT_EQ(b.LeftTop(), TPointF(7, 7)) << c.name;
        EXPECT_FLOAT_EQ(b.Dpi(), 300.0f) << c.name;
        EXPECT_FLOAT_EQ(b.Width(), 25.4f) << c.name;
    }
}

// ---- Hostile archives -------------------------------------------------------
// Projects travel between people: a stored picture may be forged to exhaust
// memory or to plant files. Each is refused before it costs more than its
// own declared size, and the image says which one it was and why.

TEST(Backdrop, HostilePictureIsRefusedAndTheReasonNamesTheImage) {
    QByteArray png;
    {
        const QString one = backdropzip::encode(patternImage(4, 4));
        png = backdropzip::unzipEntries(QByteArray::fromBase64(one.toLatin1()))->front().second;
    }
    using namespace hostile;
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        const char* reason;
    };
    // The first size is 1000 × 1048576 bytes. Each reason is a part of the expected message, so a
    // case refused on other grounds fails.
    const std::vector<Case> cases = {
        {"entry declaring 1000 MiB", {honestBomb()}, "declares 1048576000 bytes"},
        {"entry lying about its size", {lyingBomb(100000)}, "holds more than the 100000 bytes it declares"},
        {"three such entries", {honestBomb("a.bmp"), honestBomb("b.bmp"), honestBomb("c.bmp")}, "holds 3 entries"},
        {"name climbing out", {honestEntry("../../trace_image.bmp", png)}, "outside the archive's folder"},
        {"absolute name", {honestEntry("/tmp/trace_image.bmp", png)}, "outside the archive's folder"},
        {"picture beyond the pixel limit",
         {honestEntry("trace_image.bmp", pngClaiming(20000, 20000))},
         "20000 × 20000 pixels"},
        {"picture of zero pixels", {honestEntry("trace_image.bmp", pngClaiming(0, 10))}, "no picture"},
    };
    for (const Case& c : cases) {
        const QString zipbmp = zipbmpOf(c.entries);
        const QJsonObject jo{{"topleft", QJsonArray{1, 2}}, {"angle", "0"},     {"dpi", "300"},
                             {"w", "40.5"},                {"h", "20.25"},     {"zipbmp", zipbmp}};
        TBackdrop b;
        // Set before loading, because the refusal quotes the name and loadJson does not take the
        // path from the record.
        b.setFullPath(QStringLiteral("scan.png"));
        b.loadJson(jo);
        EXPECT_FALSE(b.hasPixels()) << c.name;
        const QString refusal = b.PictureRefusal();
        EXPECT_TRUE(refusal.contains(QStringLiteral("\"scan.png\""))) << c.name << ": " << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.reason))) << c.name << ": " << refusal.toStdString();
        // The rest of the record is read, and the stored form goes back as it was.
        EXPECT_FLOAT_EQ(b.Width(), 40.5f) << c.name;
        EXPECT_EQ(b.ToJson().find(u"zipbmp")->asString(), zipbmp) << c.name;
    }

    // A good picture clears an earlier refusal.
    TBackdrop b;
    b.loadJson({{"topleft", QJsonArray{0, 0}}, {"angle", "0"}, {"dpi", "300"}, {"w", "1"}, {"h", "1"},
                {"zipbmp", zipbmpOf({honestEntry("trace_image.bmp", pngClaiming(0, 0))})}});
    EXPECT_FALSE(b.PictureRefusal().isEmpty());
    // The same object is loaded again, so a refusal kept from the previous record would still be
    // there.
    b.loadJson({{"topleft", QJsonArray{0, 0}}, {"angle", "0"}, {"dpi", "300"}, {"w", "1"}, {"h", "1"},
                {"zipbmp", zipbmpOf({honestEntry("trace_image.bmp", png)})}});
    EXPECT_TRUE(b.hasPixels());
    EXPECT_TRUE(b.PictureRefusal().isEmpty());
}

TEST(Backdrop, NoArchiveReaderHandsOnANameOutsideItsFolder) {
    const QByteArray data("x");
    struct Case {
        const char* name;
        bool accepted;
    };
    // Dots count only as a whole path part: a/.. is refused, while ..a and a..b/c are accepted.
    // Backslash paths and drive prefixes are refused as well, whatever system runs the test.
    const std::vector<Case> cases = {
        {"../x", false},          {"a/../../x", false}, {"a/..", false},    {"/etc/x", false},
        {"\\x", false},           {"C:x", false},       {"c:\\x", false},   {"a\\..\\..\\x", false},
        {"a/b.png", true},        {"..a", true},        {"a..b/c", true},   {"trace_image.bmp", true},
    };
    for (const Case& c : cases) {
        // The archive is well formed apart from the name, so the name alone decides.
        const QByteArray archive = hostile::zipOf({hostile::honestEntry(QString::fromUtf8(c.name), data)});
        const auto entries = backdropzip::unzipEntries(archive);
        EXPECT_EQ(entries.has_value(), c.accepted) << c.name;
        if (entries)
            EXPECT_EQ(entries->front().first, QString::fromUtf8(c.name));
    }
}

TEST(Backdrop, ArchiveLimitsAreKeptBeforeAndWhileInflating) {
    using namespace hostile;
    const QByteArray kb(1000, 'a');
    // Limits are inclusive: 1000 + 500 = 1500 bytes in two entries meets all three and passes. One
    // byte more in an entry, a third entry or 2000 bytes in all does not.
    backdropzip::TZipLimits limits;
    limits.maxEntries = 2;
    limits.maxEntryBytes = 1000;
    limits.maxTotalBytes = 1500;
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        bool accepted;
    };
    ZipEntry shortOne = honestEntry("a", kb);
    shortOne.size = 999;  // the data inflates to one byte more
    ZipEntry longOne = honestEntry("a", kb.left(900));
    longOne.size = 1000;  // the data ends early
    ZipEntry badSum = honestEntry("a", kb);
    // Flipping one bit is sure to give another checksum, while the sizes stay right.
    badSum.crc ^= 1;
    // The three empty entries hold no bytes, so only their number can refuse them.
    const std::vector<Case> cases = {
        {"two entries at the limits", {honestEntry("a", kb), honestEntry("b", kb.left(500))}, true},
        {"three entries", {honestEntry("a", {}), honestEntry("b", {}), honestEntry("c", {})}, false},
        {"entry above its limit", {honestEntry("a", kb + "b")}, false},
        {"entries above the total", {honestEntry("a", kb), honestEntry("b", kb)}, false},
        {"more data than declared", {shortOne}, false},
        {"less data than declared", {longOne}, false},
        {"checksum wrong", {badSum}, false},
    };
    for (const Case& c : cases) {
        const auto entries = backdropzip::unzipEntries(zipOf(c.entries), limits);
        EXPECT_EQ(entries.has_value(), c.accepted) << c.name;
        if (entries)
            EXPECT_EQ(entries->size(), c.entries.size()) << c.name;
    }

    // The hand-made zeros the bombs are built of inflate to what they claim.
    const Zeros three = deflatedZeros(3);
    const auto zeros = backdropzip::unzipEntries(zipOf({{"zeros", three.deflated, three.crc, 3 * kMiB}}));
    ASSERT_TRUE(zeros);
    EXPECT_EQ(zeros->front().second, QByteArray(qsizetype(3 * kMiB), '\0'));
}
