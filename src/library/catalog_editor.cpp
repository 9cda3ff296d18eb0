/*
 * Works out the texts, menu states, selection geometry and pictures that a leather list and its
 * picture editor need, as free functions that keep no state between calls. Selections are worked
 * on as floating-point rectangles and become whole pixels in cutRectangle. Its result can serve as
 * the area of rotatedPicture, which paints just that part of the turned picture. turnedSize gives
 * the bounds in which such an area lies.
 */
#include "library/catalog_editor.h"

#include "core/number_format.h"
#include "core/rounding.h"
#include "library/catalog_model.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>

QImage placeholderLeatherPicture() {
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(0xFF808080));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black);
    pen.setWidthF(1.5);
    p.setPen(pen);
    p.drawLine(QPointF(0, 0), QPointF(50, 50));
    p.drawLine(QPointF(50, 0), QPointF(0, 50));
    return image;
}

bool isPlaceholderLeather(const TVek_Catalog& leather) { return leather.GUID.isNull(); }

QString leatherPriceText(const TVek_Catalog& leather) {
    if (leather.UnitPrice > 0.0f)
        return numfmt::general(double(leather.UnitPrice)) + QLatin1Char(' ') + leather.UnitStr;
    return leather.URL;
}

QString leatherDescription(const TVek_Catalog& leather, const TVek_CatalogGroup& brand, const TVek_CatalogShop& shop) {
    if (!leather.Memo.isEmpty())
        return leather.Memo;
    return brand.Memo.isEmpty() ? shop.Memo : brand.Memo;
}

// Entry 1 cannot move up, as that would put it above the placeholder at 0. With count 3, entry 1
// can only move down and entry 2 only up.
TLeatherMenuState leatherMenuState(int i, int count) {
    return {i > 1, i > 0 && i < count - 1, i > 0, i > 0};
}

int entryAfterDelete(int i, int count) {
    if (count <= 0)
        return -1;
    return std::min(i, count - 1);
}

double rulerArmLength(double lengthMm, double dpi) { return lengthMm / 25.4 * dpi; }

// Centre (100, 80) with arm 40 gives hLeft (80, 80) and vTop (100, 60), from which centre() reads
// the same point back.
TRulerCross rulerCrossAround(QPointF centre, double arm) {
    return {QPointF(centre.x() - arm / 2.0, centre.y()), QPointF(centre.x(), centre.y() - arm / 2.0), arm};
}

bool insideRulerCross(const TRulerCross& cross, QPointF p) {
    return p.x() >= cross.hLeft.x() && p.x() <= cross.hLeft.x() + cross.arm && p.y() >= cross.vTop.y() &&
           p.y() <= cross.vTop.y() + cross.arm;
}

QRectF squareSelection(const QRectF& selection) {
    QRectF r = selection;
    if (r.height() > r.width())
        r.setHeight(r.width());
    else
        r.setWidth(r.height());
    return r;
}

// A 300 × 500 selection at x 900 in a 1000 × 400 picture becomes a 300 × 300 square, moved left to
// x 700.
QRectF maxSelection(const QRectF& selection, QSize picture) {
    const QRectF r = selection.normalized();
    if (r.height() > r.width()) {
        const double side = std::min({r.width(), double(picture.width()), double(picture.height())});
        return selectionInside(QRectF(r.topLeft(), QSizeF(side, side)), picture);
    }
    return QRectF(QPointF(0, 0), QSizeF(picture));
}

QRectF selectionInside(const QRectF& selection, QSize picture) {
    const QRectF r = selection.normalized();
    const double w = std::min(r.width(), double(picture.width()));
    const double h = std::min(r.height(), double(picture.height()));
    // w and h are already capped to the picture, so the upper bounds are not below 0, which
    // std::clamp requires.
    return {std::clamp(r.left(), 0.0, picture.width() - w), std::clamp(r.top(), 0.0, picture.height() - h), w, h};
}

QSize storablePictureSize(QSize size) {
    if (size.isEmpty() || cataloglimits::pictureRefusal(size).isEmpty())
        return size;
    // Pixel count changes with the square of the scale, hence the root: four times too many pixels
    // gives 0.5.
    const double scale =
        std::min({std::sqrt(double(cataloglimits::kMaxStoredPicturePixels) / (double(size.width()) * size.height())),
                  double(cataloglimits::kMaxPictureSide) / size.width(),
                  double(cataloglimits::kMaxPictureSide) / size.height()});
    // Rounded, so that a side scaled to the limit is not cut a pixel short;
    // rounding up may leave a pixel too many: the longer side gives it up.
    const auto side = [scale](int v) { return std::max(1, int(std::lround(v * scale))); };
    QSize kept(side(size.width()), side(size.height()));
    while (qint64(kept.width()) * kept.height() > cataloglimits::kMaxStoredPicturePixels)
        (kept.width() >= kept.height() ? kept.rwidth() : kept.rheight()) -= 1;
    return kept;
}

QSizeF resetSelectionSize(QSize picture) {
    return {double(std::min(picture.width(), 400)), double(std::min(picture.height(), 400))};
}

// Edges are rounded, not the width, so selections sharing an edge neither overlap nor leave a gap:
// 10.5 to 13.5 becomes 10 to 14. A selection wholly outside the picture collapses to an empty
// rectangle, for which rotatedPicture returns a null image.
QRect cutRectangle(const QRectF& selection, QSize picture) {
    const QRectF r = selection.normalized();
    const auto edge = [](double v, int limit) { return std::clamp(int(rounding::halfEven(v, 0)), 0, limit); };
    const int left = edge(r.left(), picture.width());
    const int top = edge(r.top(), picture.height());
    const int right = edge(r.right(), picture.width());
    const int bottom = edge(r.bottom(), picture.height());
    return QRect(left, top, right - left, bottom - top);
}

namespace {

bool unturned(double degrees) { return std::fmod(degrees, 360.0) == 0.0; }

}  // namespace

// A 100 × 50 picture turned by 45 degrees spans x from -35.36 to 70.71, aligned to -36 and 71, so
// it is 107 wide.
QSize turnedSize(QSize picture, double degrees) {
    if (unturned(degrees))
        return picture;
    // As QImage::transformed sizes its result.
    return QTransform().rotate(degrees).mapRect(QRectF(QPointF(0, 0), QSizeF(picture))).toAlignedRect().size();
}

QImage rotatedPicture(const QImage& picture, double degrees, const std::optional<QRect>& area) {
    if (picture.isNull() || (area && area->isEmpty()))
        return QImage();
    if (unturned(degrees))
        return area ? picture.copy(*area) : picture;
    const QRect part = area.value_or(QRect(QPoint(0, 0), turnedSize(picture.size(), degrees)));
    // Painted as QImage::transformed paints the whole picture, moved by the
    // part's corner: the same pixels, with no copy of the source in another
    // format and none of the turned picture outside the part.
    QImage out(part.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    // A new QImage holds uninitialised pixels, which would show in the corners the turned picture
    // leaves uncovered.
    out.fill(Qt::transparent);
    QPainter p(&out);
    // trueMatrix moves the turned bounds to start at (0, 0). The translation must follow it, so
    // that turned pixel (30, 20) lands at (0, 0) for a part starting there.
    p.setTransform(QImage::trueMatrix(QTransform().rotate(degrees), picture.width(), picture.height()) *
                   QTransform::fromTranslate(-part.left(), -part.top()));
    p.drawImage(QPoint(0, 0), picture);
    p.end();
    return out;
}
