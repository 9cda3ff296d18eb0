#include "model/backdrop.h"

#include "core/errors.h"
#include "core/json_read.h"

#include <QBuffer>

#include <zip.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double kMmPerInch = 25.4;
constexpr qsizetype kBase64LineLength = 76;

const TBackdropUndoValues kNothingApplied{TPointF(0.0f, 0.0f), -1.0f, -1.0f};

bool isPositiveFinite(double v) { return std::isfinite(v) && v > 0.0; }

// A number of the file as a single; one beyond single range is refused
// rather than turned into an infinity that could not be saved again.
float singleOf(const QJsonObject& jo, const char* key) {
    const double v = jsonread::number(jo, key);
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw FormatError(QStringLiteral("The value \"%1\" is out of range.").arg(QLatin1String(key)));
    return float(v);
}

QString base64InLines(const QByteArray& bytes) {
    const QByteArray flat = bytes.toBase64();
    QString out;
    out.reserve(flat.size() + flat.size() / kBase64LineLength * 2 + 2);
    for (qsizetype i = 0; i < flat.size(); i += kBase64LineLength) {
        if (i > 0)
            out += QLatin1String("\r\n");
        out += QLatin1String(flat.mid(i, kBase64LineLength));
    }
    return out;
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

std::optional<TZipEntries> unzipEntries(const QByteArray& archive, qint64 maxEntryBytes) {
    if (archive.isEmpty())
        return std::nullopt;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    if (!src) {
        zip_error_fini(&error);
        return std::nullopt;
    }
    ZipPtr za(zip_open_from_source(src, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!za) {
        zip_source_free(src);
        return std::nullopt;
    }

    TZipEntries entries;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            st.size > zip_uint64_t(maxEntryBytes))
            return std::nullopt;
        std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(za.get(), zip_uint64_t(i), 0));
        if (!file)
            return std::nullopt;
        QByteArray data;
        data.resize(qsizetype(st.size));
        zip_uint64_t done = 0;
        while (done < st.size) {
            const zip_int64_t got = zip_fread(file.get(), data.data() + done, st.size - done);
            if (got <= 0)
                return std::nullopt;
            done += zip_uint64_t(got);
        }
        const QString name = (st.valid & ZIP_STAT_NAME) ? QString::fromUtf8(st.name) : QString();
        entries.emplace_back(name, std::move(data));
    }
    return entries;
}

QString encode(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw FileError(QStringLiteral("The tracing image cannot be stored."));
    return base64InLines(zipEntries({{QString::fromLatin1(kEntryName), png}}));
}

QImage decode(const QString& base64Text) {
    QByteArray compact = base64Text.toLatin1();
    compact.removeIf([](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; });
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const std::optional<TZipEntries> entries = unzipEntries(*decoded);
    if (!entries || entries->size() != 1)
        return {};
    return QImage::fromData(entries->front().second);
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

void TBackdrop::addCurrentStateToUndo() {
    FUndoList.push_back({FLeftTop, FAngle, FDpi});
    FRedoList.clear();
}

void TBackdrop::apply(const TBackdropUndoValues& state) {
    FLeftTop = state.LeftTop;
    FAngle = state.Angle;
    setDPI(state.Dpi);
}

TBackdropUndoValues TBackdrop::performUndo() {
    if (FUndoList.size() <= 1)
        return kNothingApplied;
    FRedoList.push_back(FUndoList.back());
    FUndoList.pop_back();
    const TBackdropUndoValues state = FUndoList.back();
    apply(state);
    return state;
}

TBackdropUndoValues TBackdrop::performRedo() {
    if (FRedoList.empty())
        return kNothingApplied;
    const TBackdropUndoValues state = FRedoList.back();
    apply(state);
    FRedoList.pop_back();
    FUndoList.push_back(state);
    return state;
}

void TBackdrop::convertBitmapToBase64Zip() {
    // A picture without pixels has nothing to store; an empty form is what
    // such an image was read from.
    if (FBase64ZippedBitmap.isEmpty() && hasPixels())
        FBase64ZippedBitmap = backdropzip::encode(FBitmap);
}

void TBackdrop::decodeZippedBitmap() {
    if (FBase64ZippedBitmap.isEmpty())
        return;
    const QImage image = backdropzip::decode(FBase64ZippedBitmap);
    if (!image.isNull())
        FBitmap = image;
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
