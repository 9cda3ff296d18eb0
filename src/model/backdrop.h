#pragma once

#include "core/geometry_types.h"
#include "core/json_writer.h"
#include "model/zip_archive.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A tracing image: a picture laid under the drawing at a known real size.
// The resolution fixes the size in millimetres; the picture travels inside
// the project as a zip archive in Base64 text, made once and then reused, so
// an image read from a project writes back exactly what it was read from.
//
// Copies are cheap: the picture and its saved form are shared until one of
// them changes, so the document's history keeps whole images in its steps.
class TBackdrop {
public:
    static constexpr float kDefaultDpi = 300.0f;

    TBackdrop() = default;

    const QImage& Bitmap() const { return FBitmap; }
    float Width() const { return FWidth; }
    float Height() const { return FHeight; }
    float Dpi() const { return FDpi; }
    const QString& Base64ZippedBitmap() const { return FBase64ZippedBitmap; }

    TPointF LeftTop() const { return FLeftTop; }
    void setLeftTop(TPointF p) { FLeftTop = p; }
    float Angle() const { return FAngle; }
    void setAngle(float a) { FAngle = a; }
    // Offset in millimetres from the top-left corner.
    TPointF RotationCenter() const { return FRotationCenter; }
    void setRotationCenter(TPointF c) { FRotationCenter = c; }
    bool IsSelected() const { return FIsSelected; }
    void setIsSelected(bool s) { FIsSelected = s; }
    const QString& FullPath() const { return FFullPath; }
    void setFullPath(const QString& p) { FFullPath = p; }

    // New pixels; the saved form is made again from them at the next save.
    // The size is not touched: call setDPI afterwards.
    void setBitmap(const QImage& image);
    bool hasPixels() const { return !FBitmap.isNull() && FBitmap.width() > 0 && FBitmap.height() > 0; }

    // Size := pixels ÷ dpi × 25.4 mm. A resolution that is not a positive
    // finite number would give an infinite or negative size that cannot be
    // saved: UserError, and nothing changes.
    void setDPI(float dpi);
    // Size in mm; a zero width or height follows from the other through the
    // picture's proportions. The resolution follows from the width. A picture
    // without pixels, or a size that is not positive, is refused with
    // UserError (it would divide by zero), and nothing changes.
    void setRealSize(float w, float h);

    // The pixel rectangle (0, 0, pixel width, pixel height).
    QRect getBoundary() const { return QRect(0, 0, FBitmap.width(), FBitmap.height()); }

    // Makes the saved form from the pixels unless it is already there (or
    // there are no pixels to store).
    void convertBitmapToBase64Zip();
    // Loads the pixels from the saved form when there is one. A form whose
    // archive does not hold exactly one readable picture within the limits
    // of backdropzip::decode leaves them as they were, and PictureRefusal()
    // then says why.
    void decodeZippedBitmap();
    // Why the stored picture was not loaded at the last decodeZippedBitmap,
    // naming the image; empty when it was loaded or there was none.
    QString PictureRefusal() const;

    // {"fullpath", "topleft", "angle", "rotc", "dpi", "w", "h", "zipbmp"}.
    // Makes the saved form first when needed.
    JsonObject ToJson();
    // Reads placement, size and picture; "fullpath" is left to the project
    // reader. Throws FormatError naming the key when "topleft", "angle",
    // "dpi", "w" or "h" is missing or not a number, and when the resolution
    // is not positive or a size negative (such values cannot be drawn nor
    // saved again). On an error nothing was changed.
    void loadJson(const QJsonObject& jo);

private:
    QImage FBitmap;
    float FWidth = 0.0f;
    float FHeight = 0.0f;
    TPointF FLeftTop;
    float FAngle = 0.0f;
    bool FIsSelected = false;
    float FDpi = kDefaultDpi;
    QString FFullPath;
    QString FBase64ZippedBitmap;
    QString FPictureRefusalReason;
    TPointF FRotationCenter;
};

// The tracing images of a document, in list (and painting) order.
using TBackdropList = QList<std::shared_ptr<TBackdrop>>;

// The saved form of a picture and back, exposed for the project's other
// pictures and for tests.
namespace backdropzip {

// Name of the one archive entry. It says ".bmp" although the data is PNG;
// stored projects carry it.
inline constexpr const char* kEntryName = "trace_image.bmp";

// Limits of a stored picture. The largest picture the program makes itself
// is a PDF page of 150 million pixels: its PNG data stays well below
// kMaxPictureBytes, and its pixels (4 bytes each) below kMaxPixelMiB.
inline constexpr qint64 kMaxPictureBytes = qint64(256) << 20;
inline constexpr int kMaxPixelMiB = 600;

// Where CR LF goes between the Base64 lines of 76 characters: only between
// two lines (tracing images), or after every full line, so that it also ends
// a text whose archive fills its last line (leather pictures).
enum class TBase64Lines { Between, AfterEachFullLine };

// Base64 of bytes in lines of 76 characters (57 bytes each).
QString base64InLines(const QByteArray& bytes, TBase64Lines lines);

// PNG data of the image, in a zip archive with one deflated entry of that
// name, in Base64 broken into lines of 76 characters.
QString encode(const QImage& image, const QString& entryName = QString::fromLatin1(kEntryName),
               TBase64Lines lines = TBase64Lines::Between);

// What an archive holding no entry or several means: an error (tracing
// images), or simply no picture (leathers).
enum class TOtherEntryCount { Refused, NoPicture };

// The picture of an archive with exactly one entry (whatever its name) of at
// most kMaxPictureBytes, decoded within kMaxPixelMiB. Throws FormatError
// saying why otherwise: the text is not Base64, the archive cannot be read
// or holds another number of entries (a null image instead with NoPicture),
// the entries are too large (judged from their headers before anything is
// inflated, and again while inflating, whatever the headers claimed), or
// the entry is no picture with pixels.
QImage decode(const QString& base64Text, TOtherEntryCount other = TOtherEntryCount::Refused);
// The bytes of that one entry, of at most maxBytes, before they are decoded
// as a picture; nullopt where decode gives a null image. Throws FormatError
// as decode does.
std::optional<QByteArray> pictureEntry(const QString& base64Text, TOtherEntryCount other, qint64 maxBytes);
// The same for Base64 text as bytes, which it takes over.
std::optional<QByteArray> pictureEntry(QByteArray base64Text, TOtherEntryCount other, qint64 maxBytes);

// The archive helpers the saved form is made with, under their old names.
using ziparchive::readZipEntries;
using ziparchive::TZipEntries;
using ziparchive::TZipLimits;
using ziparchive::unzipEntries;
using ziparchive::zipEntries;

}  // namespace backdropzip
