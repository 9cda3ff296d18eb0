#include "library/catalog_model.h"

#include "core/errors.h"
#include "core/json_read.h"
#include "i18n/messages.h"
#include "library/picture_spool.h"
#include "model/backdrop.h"
#include "model/backdrop_picture.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>

#include <zlib.h>

namespace {

const QString kPictureEntry = QStringLiteral("image.bmp");

// A required text within its limit.
QString limitedString(const QJsonObject& jo, const char* key) {
    QString text = jsonread::string(jo, key);
    const QString refusal = cataloglimits::textRefusal(QString::fromLatin1(key), text);
    if (!refusal.isEmpty())
        throw FormatError(refusal);
    return text;
}

// A text of the record that was too long to be kept as its file was read
// (it stands as a marker, see TCatalogText) refuses the record, as a text
// beyond its limit does: the first of keys, in the order they are read.
void refuseTextsLeftOut(const QJsonObject& jo, const TCatalogText* text, std::initializer_list<const char*> keys) {
    if (!text || text->refusedTexts.empty())
        return;
    for (const char* key : keys)
        if (text->refusedText(jo.value(QLatin1String(key))))
            throw FormatError(cataloglimits::overlongTextRefusal(QString::fromLatin1(key)));
}

QUuid requiredGuid(const QJsonObject& jo, const char* key) {
    const QString text = jsonread::string(jo, key);
    const std::optional<QUuid> id = catalogGuidOf(text);
    if (!id)
        throw FormatError(QStringLiteral("The value \"%1\" is not a GUID: \"%2\".").arg(QLatin1String(key), text));
    return *id;
}

// A price or resolution as a single; beyond single range it could not be
// written again.
float single(double v, const char* key) {
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw FormatError(QStringLiteral("The value \"%1\" is out of range.").arg(QLatin1String(key)));
    return float(v);
}

// The objects of an "Items" array: none when the key is missing or holds no
// array; an element that is no object makes the whole record malformed.
std::vector<QJsonObject> itemObjects(const QJsonObject& jo) {
    const QJsonValue items = jo.value(QLatin1String("Items"));
    std::vector<QJsonObject> out;
    if (!items.isArray())
        return out;
    const QJsonArray array = items.toArray();
    out.reserve(std::size_t(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject())
            throw FormatError(QStringLiteral("Element %1 of \"Items\" is not an object.").arg(i + 1));
        out.push_back(array.at(i).toObject());
    }
    return out;
}

// The earlier leather keeps a GUID that two carry.
void registerOnce(QHash<QUuid, TVek_Catalog*>& index, TVek_Catalog& leather) {
    if (!index.contains(leather.GUID))
        index.insert(leather.GUID, &leather);
}

[[noreturn]] void refusePicture(const QString& reason) { throw FormatError(reason); }

struct TDecodedPicture {
    QImage picture;
    QSize stored;  // the stored picture's own size
};

// The picture of a stored form at the size sizeFor gives for its stored size.
// Qt's PNG reader scales a picture of 8-bit colour that is not interlaced
// down as it decodes it, row by row, so that a camera's photograph is never
// held whole; any other is decoded whole and scaled at once. The entry's size
// is judged from the archive's header before it is inflated, the picture's
// from its own header before any pixel is decoded.
TDecodedPicture decodeAt(QByteArray base64zip, TFunctionRef<QSize(QSize)> sizeFor) {
    std::optional<QByteArray> entry = backdropzip::pictureEntry(
        std::move(base64zip), backdropzip::TOtherEntryCount::NoPicture, cataloglimits::kMaxPictureDataBytes);
    if (!entry)
        return {};
    QBuffer buffer(&*entry);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const auto refuseBeyondLimits = [](QSize size) {
        const QString refusal = cataloglimits::pictureRefusal(size);
        if (!refusal.isEmpty())
            refusePicture(refusal);
    };
    const QSize size = reader.size();
    if (size.isValid()) {
        refuseBeyondLimits(size);
        const QSize wanted = sizeFor(size);
        if (wanted != size)
            reader.setScaledSize(wanted);
    }
    // Eight bytes a pixel at most (16-bit channels as decoded whole).
    QImage image =
        backdropzip::readWithinLimits(reader, int((cataloglimits::kMaxStoredPicturePixels * 8) >> 20) + 1);
    const QSize stored = size.isValid() ? size : image.size();
    if (!size.isValid())
        refuseBeyondLimits(stored);
    // Where the reader did not scale it, it is done here.
    const QSize wanted = sizeFor(stored);
    if (image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {std::move(image), stored};
}

// A stored picture's text is first read this far (in Base64 characters) to
// judge its archive and picture from their headers: a zip local header with
// a name and extra field far longer than the program writes, and the first
// deflated bytes of the entry. A text not much longer is read whole at once.
constexpr qint64 kHeadTextBytes = 64 * 1024;

quint32 littleEndian(const QByteArray& b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

quint32 bigEndian32(const QByteArray& b, qsizetype at) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// The first bytes (at most that many) of an entry's data stored or deflated
// by method, of which data holds the beginning.
QByteArray entryStart(QByteArrayView data, quint32 method, int bytes) {
    if (method == 0)
        return data.first(std::min<qsizetype>(bytes, data.size())).toByteArray();
    if (method != 8)
        return {};
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    QByteArray out(bytes, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(bytes);
    const int result = inflate(&z, Z_SYNC_FLUSH);
    out.truncate(bytes - qsizetype(z.avail_out));
    inflateEnd(&z);
    return result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR ? out : QByteArray();
}

// What the headers in a stored picture's text's first bytes say: the size
// its archive's first entry declares in its local header (none where it is
// left to a data descriptor or to ZIP64 fields) with the entry's name, and
// the picture's size that its PNG header gives (empty where there is none).
// Nothing where the first bytes are no Base64 or no archive, or the entry
// is encrypted. What follows the headers is not looked at.
struct TPictureHeaders {
    std::optional<quint32> entryBytes;
    QString entryName;
    QSize picture;
};

TPictureHeaders headersOf(const TStoredPicture& stored) {
    TPictureHeaders out;
    QByteArray text = stored.base64Prefix(kHeadTextBytes);
    text.removeIf([](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; });
    // The Base64 the text begins with, up to its padding, in whole groups of
    // four: the headers lie in it, whatever comes after.
    const auto isBase64 = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    };
    qsizetype valid = std::find_if_not(text.cbegin(), text.cend(), isBase64) - text.cbegin();
    while (valid < text.size() && text[valid] == '=')
        ++valid;
    text.truncate(valid / 4 * 4);
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return out;
    const QByteArray& zip = *decoded;
    if (zip.size() < 30 || !zip.startsWith("PK\x03\x04"))
        return out;
    const quint32 flags = littleEndian(zip, 6, 2);
    const quint32 method = littleEndian(zip, 8, 2);
    const quint32 size = littleEndian(zip, 22, 4);
    const quint32 nameBytes = littleEndian(zip, 26, 2);
    const quint32 extraBytes = littleEndian(zip, 28, 2);
    if (flags & 1)
        return out;  // encrypted: the whole read says so
    out.entryName = QString::fromUtf8(zip.mid(30, nameBytes));
    if (!(flags & 8) && size != 0xFFFFFFFFu)
        out.entryBytes = size;
    const qsizetype dataAt = 30 + qsizetype(nameBytes) + qsizetype(extraBytes);
    if (dataAt >= zip.size())
        return out;
    // The PNG signature and the IHDR chunk that opens every PNG.
    const QByteArray png = entryStart(QByteArrayView(zip).sliced(dataAt), method, 24);
    if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1A\n") || png.mid(12, 4) != "IHDR")
        return out;
    const quint32 width = bigEndian32(png, 16);
    const quint32 height = bigEndian32(png, 20);
    if (width == 0 || height == 0 || width > quint32(INT_MAX) || height > quint32(INT_MAX))
        return out;
    out.picture = QSize(int(width), int(height));
    return out;
}

// Refuses a stored picture from the headers in its text's first bytes,
// before the text is read whole: the archive's first entry by the size its
// local header declares, the picture by the size its PNG header gives, as
// the whole read would refuse them. Where they say nothing useful, the whole
// read judges.
void refuseFromHeaders(const TStoredPicture& stored) {
    if (stored.identity().bytes <= 2 * kHeadTextBytes)
        return;
    const TPictureHeaders headers = headersOf(stored);
    // Said as the archive's directory is judged when it is read whole.
    if (headers.entryBytes && qint64(*headers.entryBytes) > cataloglimits::kMaxPictureDataBytes)
        refusePicture(QStringLiteral("The archive entry \"%1\" declares %2 bytes, more than the %3 allowed.")
                          .arg(headers.entryName)
                          .arg(*headers.entryBytes)
                          .arg(cataloglimits::kMaxPictureDataBytes));
    if (headers.picture.isValid())
        if (const QString refusal = cataloglimits::pictureRefusal(headers.picture); !refusal.isEmpty())
            refusePicture(refusal);
}

// A stored form's picture (see decodeAt): refused by its text's length
// unread, then from its headers, before its text is read whole.
TDecodedPicture decodeStoredForm(const TStoredPicture& stored, TFunctionRef<QSize(QSize)> sizeFor) {
    const QString tooLong = cataloglimits::pictureTextRefusal(stored.identity().bytes);
    if (!tooLong.isEmpty())
        refusePicture(tooLong);
    refuseFromHeaders(stored);
    return decodeAt(stored.base64(), sizeFor);
}

const auto shownSizeOf = [](QSize stored) { return cataloglimits::shownPictureSize(stored); };
const auto ownSize = [](QSize stored) { return stored; };

// A thumbnail's size: the picture's proportions at that height, or its own
// size when it is no higher.
QSize thumbnailSizeFor(QSize size, int height) {
    return size.height() <= height
               ? size
               : QSize(std::max(1, int(std::lround(double(size.width()) * height / size.height()))), height);
}

}  // namespace

namespace cataloglimits {

int maxChars(const QString& key) {
    if (key == u"Name" || key == u"Category" || key == u"UnitStr")
        return kMaxNameChars;
    if (key == u"URL")
        return kMaxUrlChars;
    if (key == u"Memo")
        return kMaxMemoChars;
    return 0;
}

QString textRefusal(const QString& key, const QString& text) {
    const int limit = maxChars(key);
    if (limit == 0 || text.size() <= limit)
        return {};
    const QLocale locale;
    return i18n::text(QStringLiteral("CatalogTextTooLong"))
        .arg(key, locale.toString(text.size()), locale.toString(limit));
}

QString overlongTextRefusal(const QString& key) {
    // Longer than maxTextBytes as it stands escaped: more characters than
    // the longest text a catalog keeps.
    const QLocale locale;
    const int limit = maxChars(key) > 0 ? maxChars(key) : kMaxMemoChars;
    return i18n::text(QStringLiteral("CatalogTextTooLong"))
        .arg(key, QStringLiteral("> ") + locale.toString(kMaxMemoChars), locale.toString(limit));
}

qint64 maxPictureTextBytes() {
    // The entry: PNG data of at most kMaxPictureDataBytes; a larger entry is
    // refused from the archive's directory whatever its text.
    const qint64 data = kMaxPictureDataBytes;
    // Deflated, at worst into stored blocks: zlib's deflateBound gives
    // n + n/4096 + n/16384 + n/2^25 + 13, and n/1024 + 64 is above that. An
    // entry stored without compression is smaller still.
    const qint64 deflated = data + data / 1024 + 64;
    // A zip archive of that one entry: its local header (30 bytes), data
    // descriptor (24 at most, with ZIP64 sizes), central directory header
    // (46), ZIP64 end record and locator (56 and 20) and end record (22),
    // and the entry's name and extra field in both headers and the comments
    // of the entry and the archive, 65535 bytes each at most.
    const qint64 archive = deflated + 30 + 24 + 46 + 56 + 20 + 22 + 6 * 65535;
    // Base64: four characters for three bytes, in lines of 76 characters,
    // CR LF after each full one.
    const qint64 base64 = (archive + 2) / 3 * 4;
    const qint64 lines = base64 + 2 * (base64 / 76 + 1);
    // Escaped as the JSON writer escapes it: "/" as "\/", CR and LF as "\r"
    // and "\n"; two bytes a character at most.
    return 2 * lines;
}

QString pictureTextRefusal(qint64 bytes) {
    if (bytes <= maxPictureTextBytes())
        return {};
    const QLocale locale;
    return i18n::text(QStringLiteral("CatalogPictureTextTooLong"))
        .arg(locale.toString(bytes), locale.toString(maxPictureTextBytes()));
}

QString pictureRefusal(QSize size) {
    if (size.width() <= kMaxPictureSide && size.height() <= kMaxPictureSide &&
        qint64(size.width()) * size.height() <= kMaxStoredPicturePixels)
        return {};
    const QLocale locale;
    return i18n::text(QStringLiteral("CatalogPictureTooLarge"))
        .arg(QString::number(size.width()), QString::number(size.height()),
             locale.toString(double(kMaxStoredPicturePixels) / 1e6, 'f', 1), QString::number(kMaxPictureSide));
}

QSize shownPictureSize(QSize size) {
    const qint64 pixels = qint64(size.width()) * size.height();
    if (size.isEmpty() ||
        (pixels <= kMaxPicturePixels && size.width() <= kMaxPictureSide && size.height() <= kMaxPictureSide))
        return size;
    const double scale = std::min({std::sqrt(double(kMaxPicturePixels) / double(pixels)),
                                   double(kMaxPictureSide) / size.width(), double(kMaxPictureSide) / size.height()});
    QSize shown(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
    // A rounding error may leave a pixel too many: the longer side gives it up.
    while (qint64(shown.width()) * shown.height() > kMaxPicturePixels)
        (shown.width() >= shown.height() ? shown.rwidth() : shown.rheight()) -= 1;
    return shown;
}

}  // namespace cataloglimits

QString catalogGuidText(const QUuid& id) { return id.toString(QUuid::WithBraces).toUpper(); }

std::optional<QUuid> catalogGuidOf(const QString& text) {
    if (text.size() != 38 || !text.startsWith(QLatin1Char('{')) || !text.endsWith(QLatin1Char('}')))
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QUuid().toString(QUuid::WithBraces))
        return std::nullopt;
    return id;
}

// ---- TVek_Catalog -------------------------------------------------------

TVek_Catalog::TVek_Catalog() : GUID(QUuid::createUuid()) {}

QImage TVek_Catalog::decodeStored(TFunctionRef<QSize(QSize)> sizeFor) const {
    FRefusalKnown = true;
    try {
        TDecodedPicture decoded = decodeStoredForm(*FStored, sizeFor);
        FStoredSize = decoded.stored;
        return std::move(decoded.picture);
    } catch (const UserError& e) {
        // Refused for good: neither the list nor the canvas tries again.
        FPictureRefusal = e.message();
        FDecoded = true;
        FBitmap = QImage();
        return {};
    }
}

const QImage& TVek_Catalog::picture() const {
    if (!FDecoded) {
        if (FStored)
            FBitmap = decodeStored(shownSizeOf);
        else if (!FPixels.isNull())
            FBitmap = FPixels.size() == shownSizeOf(FPixels.size())
                          ? FPixels
                          : FPixels.scaled(shownSizeOf(FPixels.size()), Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation);
        FDecoded = true;
    }
    return FBitmap;
}

QSize TVek_Catalog::storedSize() const {
    if (!FStoredSize.isValid() && (FStored || !FPixels.isNull()))
        picture();
    return FStoredSize.isValid() ? FStoredSize : QSize();
}

QSize TVek_Catalog::storedSizeWithoutDecoding() const {
    if (FStoredSize.isValid())
        return FStoredSize;
    if (!FStored)
        return {};
    try {
        return headersOf(*FStored).picture;
    } catch (const UserError&) {
        return {};  // its text cannot be read: nothing says its size
    }
}

QImage TVek_Catalog::storedPicture() const {
    if (!FPixels.isNull())
        return FPixels;
    if (!FStored)
        return {};
    TDecodedPicture decoded = decodeStoredForm(*FStored, ownSize);
    FStoredSize = decoded.stored;
    return std::move(decoded.picture);
}

const QImage& TVek_Catalog::thumbnail(int height) const {
    if (height <= 0)
        return picture();
    if (FThumbnailHeight != height) {
        const auto sizeFor = [height](QSize size) { return thumbnailSizeFor(size, height); };
        // A picture not yet decoded is decoded at the thumbnail's size alone:
        // a list of many leathers holds none of their pictures.
        if (FDecoded || !FStored) {
            const QImage& shown = picture();
            FThumbnail = shown.isNull() ? QImage()
                                        : shown.scaled(sizeFor(shown.size()), Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation);
        } else {
            FThumbnail = decodeStored(sizeFor);
        }
        FThumbnailHeight = height;
    }
    return FThumbnail;
}

bool TVek_Catalog::hasThumbnail(int height) const { return FThumbnailHeight == height; }

std::shared_ptr<const TStoredPicture> TVek_Catalog::storedForm() const {
    return FStored && !FDecoded ? FStored : nullptr;
}

QImage TVek_Catalog::decodeThumbnail(const TStoredPicture& stored, int height) {
    return decodeStoredForm(stored, [height](QSize size) { return thumbnailSizeFor(size, height); }).picture;
}

void TVek_Catalog::takeThumbnail(int height, const std::shared_ptr<const TStoredPicture>& from,
                                 const QImage& thumbnail, const QString& refusal) {
    if (!from || from != FStored)
        return;
    FThumbnail = thumbnail;
    FThumbnailHeight = height;
    if (!refusal.isEmpty()) {
        FPictureRefusal = refusal;
        FRefusalKnown = true;
        FDecoded = true;
        FBitmap = QImage();
    }
}

void TVek_Catalog::setPicture(const QImage& picture) {
    FPixels = picture;
    FBitmap = QImage();
    FStoredSize = picture.isNull() ? QSize() : picture.size();
    FStored.reset();
    FDecoded = picture.isNull();
    FRefusalKnown = true;
    FPictureRefusal.clear();
    FThumbnail = QImage();
    FThumbnailHeight = -1;
}

void TVek_Catalog::setPicture(const QImage& picture, const QString& spoolFolder) {
    try {
        setStoredPicture(storePicture(picture, spoolFolder), picture.size());
    } catch (const FileError&) {
        // Kept as they are: the next write stores them, or says why not.
        setPicture(picture);
        throw;
    }
}

std::shared_ptr<const TStoredPicture> TVek_Catalog::storePicture(const QImage& picture, const QString& spoolFolder,
                                                                 std::optional<TCatalogProgress> progress) {
    return catalogtext::spoolPicture(picture, kPictureEntry, spoolFolder, progress);
}

void TVek_Catalog::setStoredPicture(std::shared_ptr<const TStoredPicture> stored, QSize size, const QImage& thumbnail,
                                    int thumbnailHeight) {
    setPicture(QImage());
    if (!stored)
        return;
    FStored = std::move(stored);
    FStoredSize = size;
    FDecoded = false;
    FRefusalKnown = false;
    if (!thumbnail.isNull() && thumbnailHeight > 0) {
        FThumbnail = thumbnail;
        FThumbnailHeight = thumbnailHeight;
    }
}

QImage TVek_Catalog::thumbnailOf(const QImage& picture, int height) {
    if (picture.isNull() || height <= 0)
        return {};
    return picture.scaled(thumbnailSizeFor(picture.size(), height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

const QString& TVek_Catalog::PictureRefusal() const {
    if (!FRefusalKnown)
        picture();
    return FPictureRefusal;
}

QString TVek_Catalog::knownPictureRefusal() const { return FRefusalKnown ? FPictureRefusal : QString(); }

void TVek_Catalog::encodePicture() const {
    if (!hasUnstoredPicture())
        return;
    FStored = TStoredPicture::ofText(convertBitmapToBase64Zip(FPixels).toLatin1());
    // The stored form is what is kept from now on; the shown picture stays
    // when it was made.
    if (!FDecoded || FBitmap.isNull()) {
        FDecoded = false;
        FRefusalKnown = false;
    }
    FPixels = QImage();
}

void TVek_Catalog::locateStoredPicture() const {
    if (FStored)
        FStored->locate();
}

void TVek_Catalog::lookForStoredPicture(std::chrono::steady_clock::time_point since) const {
    if (FStored && !FStored->lookThrough(since))
        throw FileError(i18n::text(QStringLiteral("LeatherImageGoneFromFile"))
                            .arg(Name.left(cataloglimits::kMaxNameChars),
                                 QDir::toNativeSeparators(FStored->file()->path())));
}

TPictureIdentity TVek_Catalog::pictureIdentity() const {
    encodePicture();
    return FStored ? FStored->identity() : TPictureIdentity{};
}

QString TVek_Catalog::convertBitmapToBase64Zip(const QImage& picture) {
    return backdropzip::encode(picture, kPictureEntry, backdropzip::TBase64Lines::AfterEachFullLine);
}

QImage TVek_Catalog::decodeZippedBitmap(const QString& base64zip) {
    return decodeAt(base64zip.toLatin1(), shownSizeOf).picture;
}

namespace {

// The leather's keys before its picture.
JsonObject leatherHead(const TVek_Catalog& leather) {
    JsonObject jo;
    jo.reserve(9);
    jo.insert(QStringLiteral("Name"), leather.Name);
    jo.insert(QStringLiteral("GUID"), catalogGuidText(leather.GUID));
    jo.insert(QStringLiteral("Category"), leather.Category);
    jo.insert(QStringLiteral("UnitPrice"), floatText(leather.UnitPrice));
    jo.insert(QStringLiteral("UnitStr"), leather.UnitStr);
    jo.insert(QStringLiteral("URL"), leather.URL);
    jo.insert(QStringLiteral("Memo"), leather.Memo);
    return jo;
}

// An object's text without its closing brace, so that more keys follow.
void writeOpenObject(const JsonObject& head, const FilePieceWriter& write) {
    const QByteArray text = toJsonText(head);
    write(QByteArrayView(text.constData(), text.size() - 1));
}

}  // namespace

JsonObject TVek_Catalog::ToJson() const {
    JsonObject jo = leatherHead(*this);
    encodePicture();
    // A stored form read from a file goes back as it came, also when it did
    // not decode: nothing of the user's is lost.
    if (FStored)
        jo.insert(QStringLiteral("zipbmp"), QString::fromLatin1(FStored->base64()));
    jo.insert(QStringLiteral("dpi"), floatText(ImageDPI));
    return jo;
}

void TVek_Catalog::writeJson(const FilePieceWriter& write) const {
    writeOpenObject(leatherHead(*this), write);
    encodePicture();
    if (FStored) {
        write(QByteArrayView(",\"zipbmp\":"));
        FStored->writeJsonString(write);
    }
    const QByteArray dpi = ",\"dpi\":" + toJsonText(floatText(ImageDPI)) + '}';
    write(dpi);
}

void TVek_Catalog::loadJson(const QJsonObject& jo, const TCatalogText* pictures) {
    refuseTextsLeftOut(jo, pictures, {"Name", "GUID", "Category", "UnitPrice", "UnitStr", "URL", "Memo", "dpi"});
    const QString name = limitedString(jo, "Name");
    const QUuid guid = requiredGuid(jo, "GUID");
    const QString category = limitedString(jo, "Category");
    const float price = single(jsonread::number(jo, "UnitPrice"), "UnitPrice");
    const QString unit = limitedString(jo, "UnitStr");
    const QString url = limitedString(jo, "URL");
    const QString memo = limitedString(jo, "Memo");
    std::shared_ptr<const TStoredPicture> stored;
    if (jo.contains(QLatin1String("zipbmp"))) {
        const QString text = jsonread::string(jo, "zipbmp");
        // A picture's text was taken out of the file while it was read and
        // left a marker; any other value (a number, say) is its own text.
        const qint64 n = pictures && jo.value(QLatin1String("zipbmp")).isString() ? catalogtext::markerIndex(text) : -1;
        if (n >= 0 && n < qint64(pictures->pictures.size()))
            stored = pictures->pictures[std::size_t(n)];
        else
            stored = TStoredPicture::ofText(text.toLatin1());
    }
    float dpi = single(jsonread::number(jo, "dpi", double(kDefaultDpi)), "dpi");
    if (dpi == 0.0f)
        dpi = kDefaultDpi;

    Name = name;
    GUID = guid;
    Category = category;
    UnitPrice = price;
    UnitStr = unit;
    URL = url;
    Memo = memo;
    ImageDPI = dpi;
    setPicture(QImage());
    FStored = std::move(stored);
    FDecoded = !FStored;
    FRefusalKnown = FDecoded;
    // A text longer than any picture's is refused by its length now, and
    // never read; it is written back as it lies.
    if (FStored) {
        const QString tooLong = cataloglimits::pictureTextRefusal(FStored->identity().bytes);
        if (!tooLong.isEmpty()) {
            FPictureRefusal = tooLong;
            FDecoded = true;
            FRefusalKnown = true;
        }
    }
}

// ---- Brands and shops ----------------------------------------------------

template <typename T>
JsonObject TCatalogNode<T>::headJson() const {
    JsonObject jo;
    jo.reserve(6);
    jo.insert(QStringLiteral("Name"), Name);
    jo.insert(QStringLiteral("GUID"), catalogGuidText(GUID));
    jo.insert(QStringLiteral("URL"), URL);
    jo.insert(QStringLiteral("Memo"), Memo);
    return jo;
}

template <typename T>
JsonArray TCatalogNode<T>::itemsJson() const {
    JsonArray items;
    items.reserve(std::size_t(this->count()));
    for (int i = 0; i < this->count(); ++i)
        items.append(this->at(i).ToJson());
    return items;
}

template <typename T>
void TCatalogNode<T>::readHead(const QJsonObject& jo) {
    Name = limitedString(jo, "Name");
    GUID = requiredGuid(jo, "GUID");
    URL = limitedString(jo, "URL");
    Memo = limitedString(jo, "Memo");
}

template <typename T>
void TCatalogNode<T>::writeOpen(const JsonObject& head, const FilePieceWriter& write) {
    writeOpenObject(head, write);
}

template <typename T>
void TCatalogNode<T>::writeItems(const FilePieceWriter& write) const {
    write(QByteArrayView(",\"Items\":["));
    for (int i = 0; i < this->count(); ++i) {
        if (i > 0)
            write(QByteArrayView(","));
        this->at(i).writeJson(write);
    }
    write(QByteArrayView("]}"));
}

template <typename T>
void TCatalogNode<T>::readItems(const QJsonObject& jo, const TCatalogText* pictures) {
    for (const QJsonObject& element : itemObjects(jo)) {
        auto item = std::make_unique<T>();
        item->loadJson(element, pictures);
        this->append(std::move(item));
    }
}

template class TCatalogNode<TVek_Catalog>;
template class TCatalogNode<TVek_CatalogGroup>;

JsonObject TVek_CatalogGroup::ToJson() const {
    JsonObject jo = headJson();
    jo.insert(QStringLiteral("Items"), itemsJson());
    return jo;
}

void TVek_CatalogGroup::writeJson(const FilePieceWriter& write) const {
    writeOpen(headJson(), write);
    writeItems(write);
}

void TVek_CatalogGroup::loadJson(const QJsonObject& jo, const TCatalogText* pictures) {
    refuseTextsLeftOut(jo, pictures, {"Name", "GUID", "URL", "Memo"});
    readHead(jo);
    readItems(jo, pictures);
}

QString TVek_CatalogShop::getFileName() const {
    return QStringLiteral("catalog_shop_") + catalogGuidText(GUID) + QStringLiteral(".json");
}

JsonObject TVek_CatalogShop::ToJson() const {
    JsonObject jo = headJson();
    jo.insert(QStringLiteral("Version"), Version);
    jo.insert(QStringLiteral("Items"), itemsJson());
    return jo;
}

void TVek_CatalogShop::writeJson(const FilePieceWriter& write) const {
    JsonObject head = headJson();
    head.insert(QStringLiteral("Version"), Version);
    writeOpen(head, write);
    writeItems(write);
}

void TVek_CatalogShop::loadJson(const QJsonObject& jo, const TCatalogText* pictures) {
    refuseTextsLeftOut(jo, pictures, {"Name", "GUID", "URL", "Memo", "Version"});
    readHead(jo);
    Version = jsonread::integer(jo, "Version", 0);
    readItems(jo, pictures);
}

void encodeNewPictures(const TVek_CatalogShop& shop) {
    std::vector<const TVek_Catalog*> leathers;
    forEachLeather(shop, [&](const TVek_Catalog& leather) {
        if (leather.hasUnstoredPicture())
            leathers.push_back(&leather);
    });
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t i = next++; i < leathers.size(); i = next++) {
            try {
                leathers[i]->encodePicture();
            } catch (const std::exception&) {
                // Left unstored: the write encodes it again and reports why.
            }
        }
    };
    const std::size_t threads =
        std::min<std::size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u), leathers.size());
    std::vector<std::jthread> helpers;
    try {
        for (std::size_t t = 1; t < threads; ++t)
            helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those started and this one do it all.
    }
    work();
}

// ---- TVek_CatalogDict ---------------------------------------------------

TVek_CatalogShop& TVek_CatalogDict::addShop(std::unique_ptr<TVek_CatalogShop> shop) {
    TVek_CatalogShop& added = FShops.append(std::move(shop));
    addShop(added);
    return added;
}

void TVek_CatalogDict::addShop(TVek_CatalogShop& listed) {
    forEachLeather(listed, [this](TVek_Catalog& leather) { registerOnce(FIndex, leather); });
}

TVek_Catalog* TVek_CatalogDict::findCatalogItem(const QUuid& guid) const { return FIndex.value(guid, nullptr); }

TVek_CatalogShop* TVek_CatalogDict::findShopByGUID(const QUuid& guid) const {
    for (int i = 0; i < FShops.count(); ++i)
        if (FShops.at(i).GUID == guid)
            return &FShops.at(i);
    return nullptr;
}

TVek_CatalogShop* TVek_CatalogDict::findShopByCatalogItem(const TVek_Catalog* item) const {
    for (int i = 0; i < FShops.count(); ++i)
        for (int g = 0; g < FShops.at(i).count(); ++g)
            if (FShops.at(i).at(g).indexOf(item) >= 0)
                return &FShops.at(i);
    return nullptr;
}

void TVek_CatalogDict::unregister(const std::vector<const TVek_Catalog*>& leathers, const TVek_CatalogGroup* skipped) {
    std::vector<QUuid> freed;
    for (const TVek_Catalog* leather : leathers) {
        const auto it = FIndex.constFind(leather->GUID);
        if (it != FIndex.cend() && it.value() == leather) {
            FIndex.erase(it);
            freed.push_back(leather->GUID);
        }
    }
    if (freed.empty())
        return;
    // A leather of another shop with the same GUID takes the key over, as
    // it would have had at start-up without the deleted one.
    const auto isDeleted = [&](const TVek_Catalog* item) {
        return std::find(leathers.begin(), leathers.end(), item) != leathers.end();
    };
    for (int s = 0; s < FShops.count(); ++s)
        for (int g = 0; g < FShops.at(s).count(); ++g) {
            TVek_CatalogGroup& group = FShops.at(s).at(g);
            if (&group == skipped)
                continue;
            for (int i = 0; i < group.count(); ++i) {
                TVek_Catalog& item = group.at(i);
                if (!isDeleted(&item) && std::find(freed.begin(), freed.end(), item.GUID) != freed.end())
                    registerOnce(FIndex, item);
            }
        }
}

void TVek_CatalogDict::deleteCatalog(std::unique_ptr<TVek_Catalog> item) {
    if (item)
        unregister({item.get()}, nullptr);
}

void TVek_CatalogDict::deleteGroup(const TVek_CatalogGroup& group) {
    std::vector<const TVek_Catalog*> leathers;
    for (int i = 0; i < group.count(); ++i)
        leathers.push_back(&group.at(i));
    unregister(leathers, &group);
}

std::unique_ptr<TVek_CatalogShop> TVek_CatalogDict::deleteShop(TVek_CatalogShop& shop) {
    const int at = indexOf(&shop);
    if (at < 0)
        return nullptr;
    std::unique_ptr<TVek_CatalogShop> taken = FShops.take(at);
    std::vector<const TVek_Catalog*> leathers;
    forEachLeather(*taken, [&](const TVek_Catalog& leather) { leathers.push_back(&leather); });
    unregister(leathers, nullptr);
    return taken;
}
