/*
 * Keeps a tracing image's picture, resolution and real size in millimetres, and converts the
 * picture to and from a PNG in a zip archive written as Base64 text. FBitmap and
 * FBase64ZippedBitmap are two forms of one picture: setBitmap() drops the text, ToJson() makes it
 * again if it is empty, and loadJson() decodes it. A picture refused on loading keeps its text, so
 * the next save writes it back. The setters and loadJson() check their values before they assign
 * them.
 */
#include "model/backdrop.h"
#include "model/backdrop_picture.h"

#include "core/errors.h"
#include "core/json_read.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double kMmPerInch = 25.4;
constexpr qsizetype kBase64LineLength = 76;
// 57 bytes are 19 groups of three, and each group becomes four characters: 19 × 4 = 76, one full
// line.
constexpr qsizetype kBase64LineBytes = 57;

// isfinite() turns down NaN as well as the infinities.
bool isPositiveFinite(double v) { return std::isfinite(v) && v > 0.0; }

// A number of the file as a single; one beyond single range is refused
// rather than turned into an infinity that could not be saved again.
float singleOf(const QJsonObject& jo, const char* key) {
    const double v = jsonread::number(jo, key);
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw FormatError(QStringLiteral("The value \"%1\" is out of range.").arg(QLatin1String(key)));
    return float(v);
}

[[noreturn]] void refuse(const QString& reason) { throw FormatError(reason); }


}  // namespace

namespace backdropzip {

QString base64InLines(const QByteArray& bytes, TBase64Lines lines) {
    const QByteArray flat = bytes.toBase64();
    QString out;
    // Allows two characters per line break and two for a final one: 114 bytes give 152 characters,
    // so 152 + 4 + 2 = 158 are reserved.
    out.reserve(flat.size() + flat.size() / kBase64LineLength * 2 + 2);
    for (qsizetype i = 0; i < flat.size(); i += kBase64LineLength) {
        // The break goes before each line but the first, so the text does not end in one unless
        // the step below adds it.
        if (i > 0)
            out += QLatin1String("\r\n");
        out += QLatin1String(flat.mid(i, kBase64LineLength));
    }
    // A line of 76 characters that encodes 57 whole bytes (no padding).
    if (lines == TBase64Lines::AfterEachFullLine && !bytes.isEmpty() && bytes.size() % kBase64LineBytes == 0)
        out += QLatin1String("\r\n");
    return out;
}

QString encode(const QImage& image, const QString& entryName, TBase64Lines lines) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw FileError(QStringLiteral("The picture cannot be stored."));
    return base64InLines(zipEntries({{entryName, png}}), lines);
}

std::optional<QByteArray> pictureEntry(const QString& base64Text, TOtherEntryCount other, qint64 maxBytes) {
    return pictureEntry(base64Text.toLatin1(), other, maxBytes);
}

// Takes the text by value so that it can be moved in and released before the archive is unpacked.
std::optional<QByteArray> pictureEntry(QByteArray base64Text, TOtherEntryCount other, qint64 maxBytes) {
    QByteArray compact = std::move(base64Text);
    // The strict decoding below stops at white space, so the line breaks written by
    // base64InLines() have to go first.
    compact.removeIf([](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; });
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        refuse(QStringLiteral("The stored picture is not Base64 text."));
    // Frees the text now; otherwise it would stay in memory beside the archive and the unpacked
    // picture.
    compact = QByteArray();
    TZipLimits limits;
    // Entries beyond the one are looked at only to be counted; all of them
    // together stay within the picture's limit.
    if (other == TOtherEntryCount::Refused)
        limits.maxEntries = 1;
    limits.maxEntryBytes = maxBytes;
    limits.maxTotalBytes = maxBytes;
    TZipEntries entries = readZipEntries(*decoded, limits);
    // This test must come before the one for an empty archive: under NoPicture, none or two
    // entries mean no picture, while the other modes refuse an empty archive and otherwise take
    // the first entry.
    if (entries.size() != 1 && other == TOtherEntryCount::NoPicture)
        return std::nullopt;
    if (entries.empty())
        refuse(QStringLiteral("The archive holds no picture."));
    return std::move(entries.front().second);
}

QImage decode(const QString& base64Text, TOtherEntryCount other) {
    std::optional<QByteArray> entry = pictureEntry(base64Text, other, kMaxPictureBytes);
    if (!entry)
        return {};
    // The buffer reads straight from entry, which must stay alive and unchanged until the picture
    // is read.
    QBuffer buffer(&*entry);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readWithinLimits(reader);
}

QImage readWithinLimits(QImageReader& reader) { return readWithinLimits(reader, kMaxPixelMiB); }

QImage readWithinLimits(QImageReader& reader, int maxPixelMiB) {
    // Qt applies this limit while it reads, which also covers a format whose header gives no size
    // and so passes the check below.
    reader.setAllocationLimit(maxPixelMiB);
    // The header's size is known before any pixel is: refuse early, and say so.
    const QSize size = reader.size();
    // Counts four bytes a pixel, in 64 bits so that the product cannot overflow an int. With a
    // limit of 256 MiB, 8192 × 8192 pixels just fit and 8193 × 8192 are refused.
    if (size.isValid() && (size.isEmpty() || qint64(size.width()) * size.height() * 4 > (qint64(maxPixelMiB) << 20)))
        refuse(QStringLiteral("The picture is %1 × %2 pixels; a stored picture holds at most %3 million.")
                   .arg(size.width())
                   .arg(size.height())
                   .arg((qint64(maxPixelMiB) << 20) / 4 / 1000000));
    QImage image = reader.read();
    if (image.isNull())
        refuse(QStringLiteral("The stored data is no picture that can be read (%1).").arg(reader.errorString()));
    if (image.width() <= 0 || image.height() <= 0)
        refuse(QStringLiteral("The picture has no pixels."));
    return image;
}

}  // namespace backdropzip

// ---- TBackdrop ----------------------------------------------------------

void TBackdrop::setBitmap(const QImage& image) {
    FBitmap = image;
    // The text still holds the previous picture; left in place, it would be saved instead of the
    // new one.
    FBase64ZippedBitmap.clear();
}

void TBackdrop::setDPI(float dpi) {
    if (!isPositiveFinite(dpi))
        throw UserError(QStringLiteral("The resolution must be greater than 0."));
    double width = 0.0;
    double height = 0.0;
    if (hasPixels()) {
        // Pixels divided by dots per inch are inches: 600 pixels at 300 dpi are 2 inches, or 50.8
        // mm.
        width = double(FBitmap.width()) / double(dpi) * kMmPerInch;
        height = double(FBitmap.height()) / double(dpi) * kMmPerInch;
    } else {
        // A picture whose stored pixels could not be read keeps its stored
        // real size in step with the resolution instead of collapsing to 0.
        const double ratio = double(FDpi) / double(dpi);
        // Going from 300 to 150 dpi gives a ratio of 2, so the stored size doubles, just as it
        // would with pixels.
        width = double(FWidth) * ratio;
        height = double(FHeight) * ratio;
    }
    // A tiny resolution would make the size overflow into an infinity.
    if (!(width <= double(std::numeric_limits<float>::max())) || !(height <= double(std::numeric_limits<float>::max())))
        throw UserError(QStringLiteral("The resolution is too small."));
    // Assigned only after both sizes have passed, so a refused resolution leaves all three fields
    // as they were.
    FWidth = float(width);
    FHeight = float(height);
    FDpi = dpi;
}

// A size of 0 means "not given" and follows from the other by the picture's proportions. For 400 ×
// 200 pixels, w = 100 and h = 0 give a height of 50 mm and 400 / 100 × 25.4 = 101.6 dpi.
void TBackdrop::setRealSize(float w, float h) {
    if (!hasPixels())
        throw UserError(QStringLiteral("The tracing image has no pixels."));
    const bool widthGiven = w != 0.0f;
    const bool heightGiven = h != 0.0f;
    // NaN differs from 0, so it counts as given and is refused here; two zeros are refused as
    // well.
    if ((widthGiven && !isPositiveFinite(w)) || (heightGiven && !isPositiveFinite(h)) || (!widthGiven && !heightGiven))
        throw UserError(QStringLiteral("The size must be greater than 0."));
    const double pw = FBitmap.width();
    const double ph = FBitmap.height();
    double width = w;
    double height = h;
    if (!widthGiven)
        width = pw * double(h) / ph;
    else if (!heightGiven)
        height = ph * double(w) / pw;
    // The resolution comes from the width alone. If both sizes are given and do not match the
    // picture's proportions, the height is still kept as given.
    const double dpi = pw / width * kMmPerInch;
    // The sizes are tested as floats because a positive double can become 0 or infinite in single
    // precision.
    if (!isPositiveFinite(dpi) || !isPositiveFinite(float(width)) || !isPositiveFinite(float(height)))
        throw UserError(QStringLiteral("The size must be greater than 0."));
    FWidth = float(width);
    FHeight = float(height);
    FDpi = float(dpi);
}

// Existing text is kept, so an unchanged picture is packed once and not at every save.
void TBackdrop::convertBitmapToBase64Zip() {
    // A picture without pixels has nothing to store; an empty form is what
    // such an image was read from.
    if (FBase64ZippedBitmap.isEmpty() && hasPixels())
        FBase64ZippedBitmap = backdropzip::encode(FBitmap);
}

void TBackdrop::decodeZippedBitmap() {
    FPictureRefusalReason.clear();
    if (FBase64ZippedBitmap.isEmpty())
        return;
    // A refused picture is noted, not thrown, so the image's other values still load. FBitmap
    // keeps its earlier content, because decode() throws before the assignment. Errors of other
    // types pass through to the caller.
    try {
        FBitmap = backdropzip::decode(FBase64ZippedBitmap);
    } catch (const FormatError& e) {
        FPictureRefusalReason = e.message();
    }
}

QString TBackdrop::PictureRefusal() const {
    if (FPictureRefusalReason.isEmpty())
        return {};
    return QStringLiteral("The picture of the tracing image \"%1\" was not loaded: %2")
        .arg(FFullPath, FPictureRefusalReason);
}

JsonObject TBackdrop::ToJson() {
    // Must run before the fields are written, as it may fill the text stored under "zipbmp"; this
    // is also why ToJson() is not const.
    convertBitmapToBase64Zip();
    JsonObject jo;
    jo.reserve(8);
    jo.insert(QStringLiteral("fullpath"), FFullPath);
    jo.insert(QStringLiteral("topleft"), pointFToJson(FLeftTop));
    jo.insert(QStringLiteral("angle"), floatText(FAngle));
    jo.insert(QStringLiteral("rotc"), pointFToJson(FRotationCenter));
    jo.insert(QStringLiteral("dpi"), floatText(FDpi));
    jo.insert(QStringLiteral("w"), floatText(FWidth));
    jo.insert(QStringLiteral("h"), floatText(FHeight));
    jo.insert(QStringLiteral("zipbmp"), FBase64ZippedBitmap);
    return jo;
}

// Reads and checks all the values first and assigns them afterwards, so an exception from a bad
// one leaves the object unchanged.
void TBackdrop::loadJson(const QJsonObject& jo) {
    const TPointF leftTop = jsonread::pointF(jo, "topleft");
    const float angle = singleOf(jo, "angle");
    const float dpi = singleOf(jo, "dpi");
    const float width = singleOf(jo, "w");
    const float height = singleOf(jo, "h");
    const std::optional<QString> zipped =
        jo.contains(QLatin1String("zipbmp")) ? std::optional(jsonread::string(jo, "zipbmp")) : std::nullopt;
    const TPointF rotationCenter = jsonread::pointF(jo, "rotc", TPointF(0.0f, 0.0f));
    if (!isPositiveFinite(dpi))
        throw FormatError(QStringLiteral("The value \"dpi\" is not a resolution above 0."));
    // A width or height of 0 is accepted, unlike a resolution of 0.
    if (width < 0.0f)
        throw FormatError(QStringLiteral("The value \"w\" is a negative size."));
    if (height < 0.0f)
        throw FormatError(QStringLiteral("The value \"h\" is a negative size."));

    FLeftTop = leftTop;
    FAngle = angle;
    FDpi = dpi;
    FWidth = width;
    FHeight = height;
    FRotationCenter = rotationCenter;
    // Without the key "zipbmp" the picture and its text stay as they were.
    if (zipped) {
        FBase64ZippedBitmap = *zipped;
        decodeZippedBitmap();
    }
}
