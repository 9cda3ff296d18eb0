#include "model/backdrop.h"

#include "core/errors.h"
#include "core/json_read.h"

#include <QBuffer>
#include <QImageReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double kMmPerInch = 25.4;
constexpr qsizetype kBase64LineLength = 76;
constexpr qsizetype kBase64LineBytes = 57;

bool isPositiveFinite(double v) { return std::isfinite(v) && v > 0.0; }

// A number of the file as a single; one beyond single range is refused
// rather than turned into an infinity that could not be saved again.
float singleOf(const QJsonObject& jo, const char* key) {
    const double v = jsonread::number(jo, key);
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw FormatError(QStringLiteral("The value \"%1\" is out of range.").arg(QLatin1String(key)));
    return float(v);
}

struct ZipCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

// ---- Zip archives -------------------------------------------------------

namespace backdropzip {

QByteArray zipEntries(const TZipEntries& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) {
        zip_error_fini(&error);
        throw FileError(QStringLiteral("Cannot make a zip archive."));
    }
    // The archive closes into this buffer; keep it alive past zip_close.
    zip_source_keep(target);
    const auto fail = [&](zip_t* za) {
        if (za)
            zip_discard(za);
        zip_source_free(target);
        zip_error_fini(&error);
        throw FileError(QStringLiteral("Cannot make a zip archive."));
    };

    zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!za)
        fail(nullptr);
    for (const auto& [name, data] : entries) {
        zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        if (!src)
            fail(za);
        const zip_int64_t index = zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            fail(za);
        }
        if (zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0)
            fail(za);
    }
    if (zip_close(za) != 0)
        fail(za);

    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(target) == 0) {
        if (zip_source_stat(target, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            out.resize(qsizetype(st.size));
            const zip_int64_t got = zip_source_read(target, out.data(), st.size);
            if (got < 0 || zip_uint64_t(got) != st.size)
                out.clear();
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    zip_error_fini(&error);
    if (out.isEmpty() && !entries.empty())
        throw FileError(QStringLiteral("Cannot make a zip archive."));
    return out;
}

namespace {

constexpr zip_uint64_t kReserveSlack = zip_uint64_t(1) << 16;

[[noreturn]] void refuse(const QString& reason) { throw FormatError(reason); }

// A name that stays inside the folder the archive would be unpacked into:
// relative, no ".." step, no drive letter, whichever separator it uses.
bool staysInsideFolder(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    QString steps = name;
    steps.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& step : steps.split(QLatin1Char('/')))
        if (step == QLatin1String(".."))
            return false;
    return true;
}

// The entry's data, inflated no further than its header allows: one byte
// past the declared size proves the header wrong. Reading up to the end also
// lets the archive library check the size and checksum.
QByteArray inflateEntry(zip_t* za, zip_uint64_t index, zip_uint64_t declared, zip_uint64_t compressed,
                        const QString& name) {
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(za, index, 0));
    if (!file)
        refuse(QStringLiteral("The archive entry \"%1\" cannot be opened.").arg(name));
    // Deflate packs at most about 1032 bytes into one, so a declared size
    // far above that is no reason to set memory aside.
    QByteArray data;
    const zip_uint64_t possible = compressed < declared / 1032 ? compressed * 1032 + kReserveSlack : declared;
    data.reserve(qsizetype(std::min(declared, possible)));
    char chunk[64 * 1024];
    zip_uint64_t done = 0;
    for (;;) {
        const zip_uint64_t want = std::min<zip_uint64_t>(sizeof chunk, declared + 1 - done);
        const zip_int64_t got = zip_fread(file.get(), chunk, want);
        if (got < 0)
            refuse(QStringLiteral("The archive entry \"%1\" is damaged.").arg(name));
        if (got == 0)
            break;
        done += zip_uint64_t(got);
        if (done > declared)
            refuse(QStringLiteral("The archive entry \"%1\" holds more than the %2 bytes it declares.")
                       .arg(name)
                       .arg(declared));
        data.append(chunk, qsizetype(got));
    }
    if (done != declared)
        refuse(QStringLiteral("The archive entry \"%1\" holds fewer than the %2 bytes it declares.")
                   .arg(name)
                   .arg(declared));
    return data;
}

}  // namespace

TZipEntries readZipEntries(const QByteArray& archive, const TZipLimits& limits) {
    if (archive.isEmpty())
        refuse(QStringLiteral("The archive is empty."));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    if (!src) {
        zip_error_fini(&error);
        refuse(QStringLiteral("The archive cannot be read."));
    }
    ZipPtr za(zip_open_from_source(src, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!za) {
        zip_source_free(src);
        refuse(QStringLiteral("The data is no zip archive."));
    }

    // Everything is judged from the directory before a byte is inflated.
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0 || count > limits.maxEntries)
        refuse(QStringLiteral("The archive holds %1 entries, more than %2.").arg(count).arg(limits.maxEntries));
    struct Entry {
        QString name;
        zip_uint64_t size = 0;
        zip_uint64_t compressed = 0;
    };
    std::vector<Entry> directory;
    directory.reserve(std::size_t(count));
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            !(st.valid & ZIP_STAT_NAME))
            refuse(QStringLiteral("Entry %1 of the archive cannot be read.").arg(i + 1));
        const QString name = QString::fromUtf8(st.name);
        if (!staysInsideFolder(name))
            refuse(QStringLiteral("The archive entry \"%1\" names a place outside the archive's folder.").arg(name));
        if (st.size > zip_uint64_t(limits.maxEntryBytes))
            refuse(QStringLiteral("The archive entry \"%1\" declares %2 bytes, more than the %3 allowed.")
                       .arg(name)
                       .arg(st.size)
                       .arg(limits.maxEntryBytes));
        total += st.size;
        if (total > zip_uint64_t(limits.maxTotalBytes))
            refuse(QStringLiteral("The archive declares more than the %1 bytes allowed in all.").arg(limits.maxTotalBytes));
        directory.push_back({name, st.size, (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : st.size});
    }

    TZipEntries entries;
    entries.reserve(directory.size());
    for (std::size_t i = 0; i < directory.size(); ++i) {
        const Entry& e = directory[i];
        entries.emplace_back(e.name, inflateEntry(za.get(), zip_uint64_t(i), e.size, e.compressed, e.name));
    }
    return entries;
}

std::optional<TZipEntries> unzipEntries(const QByteArray& archive, const TZipLimits& limits) {
    try {
        return readZipEntries(archive, limits);
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

QString base64InLines(const QByteArray& bytes, TBase64Lines lines) {
    const QByteArray flat = bytes.toBase64();
    QString out;
    out.reserve(flat.size() + flat.size() / kBase64LineLength * 2 + 2);
    for (qsizetype i = 0; i < flat.size(); i += kBase64LineLength) {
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

QImage decode(const QString& base64Text, TOtherEntryCount other) {
    QByteArray compact = base64Text.toLatin1();
    compact.removeIf([](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; });
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        refuse(QStringLiteral("The stored picture is not Base64 text."));
    TZipLimits limits;
    // Entries beyond the one are looked at only to be counted; all of them
    // together stay within the picture's limit.
    if (other == TOtherEntryCount::Refused)
        limits.maxEntries = 1;
    limits.maxEntryBytes = kMaxPictureBytes;
    limits.maxTotalBytes = kMaxPictureBytes;
    TZipEntries entries = readZipEntries(*decoded, limits);
    if (entries.size() != 1 && other == TOtherEntryCount::NoPicture)
        return {};
    if (entries.empty())
        refuse(QStringLiteral("The archive holds no picture."));

    QBuffer buffer(&entries.front().second);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kMaxPixelMiB);
    // The header's size is known before any pixel is: refuse early, and say so.
    const QSize size = reader.size();
    if (size.isValid() && (size.isEmpty() || qint64(size.width()) * size.height() * 4 > (qint64(kMaxPixelMiB) << 20)))
        refuse(QStringLiteral("The picture is %1 × %2 pixels; a stored picture holds at most %3 million.")
                   .arg(size.width())
                   .arg(size.height())
                   .arg((qint64(kMaxPixelMiB) << 20) / 4 / 1000000));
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
    FBase64ZippedBitmap.clear();
}

void TBackdrop::setDPI(float dpi) {
    if (!isPositiveFinite(dpi))
        throw UserError(QStringLiteral("The resolution must be greater than 0."));
    double width = 0.0;
    double height = 0.0;
    if (hasPixels()) {
        width = double(FBitmap.width()) / double(dpi) * kMmPerInch;
        height = double(FBitmap.height()) / double(dpi) * kMmPerInch;
    } else {
        // A picture whose stored pixels could not be read keeps its stored
        // real size in step with the resolution instead of collapsing to 0.
        const double ratio = double(FDpi) / double(dpi);
        width = double(FWidth) * ratio;
        height = double(FHeight) * ratio;
    }
    // A tiny resolution would make the size overflow into an infinity.
    if (!(width <= double(std::numeric_limits<float>::max())) || !(height <= double(std::numeric_limits<float>::max())))
        throw UserError(QStringLiteral("The resolution is too small."));
    FWidth = float(width);
    FHeight = float(height);
    FDpi = dpi;
}

void TBackdrop::setRealSize(float w, float h) {
    if (!hasPixels())
        throw UserError(QStringLiteral("The tracing image has no pixels."));
    const bool widthGiven = w != 0.0f;
    const bool heightGiven = h != 0.0f;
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
    const double dpi = pw / width * kMmPerInch;
    if (!isPositiveFinite(dpi) || !isPositiveFinite(float(width)) || !isPositiveFinite(float(height)))
        throw UserError(QStringLiteral("The size must be greater than 0."));
    FWidth = float(width);
    FHeight = float(height);
    FDpi = float(dpi);
}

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
    if (zipped) {
        FBase64ZippedBitmap = *zipped;
        decodeZippedBitmap();
    }
}
