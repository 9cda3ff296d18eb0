#pragma once

#include "core/geometry_types.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

class TVek_Catalog;
class TVek_CatalogGroup;
class TVek_CatalogShop;

// The rules of the leather page and of the leather editor, apart from their
// widgets.

// ---- The leather page -----------------------------------------------------

// The "-" entry that stands for no leather: the empty GUID, never registered,
// a 50 × 50 grey picture crossed by two black diagonals.
QImage placeholderLeatherPicture();
bool isPlaceholderLeather(const TVek_Catalog& leather);

// The price row: "1200 Pcs" for a price above 0, else the leather's address.
QString leatherPriceText(const TVek_Catalog& leather);
// The description: the leather's memo, else the brand's, else the shop's.
QString leatherDescription(const TVek_Catalog& leather, const TVek_CatalogGroup& brand, const TVek_CatalogShop& shop);

// Which entries of the list's pop-up menu apply to list entry i (-1: none
// chosen; 0: the placeholder) of count entries.
struct TLeatherMenuState {
    bool moveUp = false;
    bool moveDown = false;
    bool edit = false;
    bool remove = false;
    bool operator==(const TLeatherMenuState&) const = default;
};
TLeatherMenuState leatherMenuState(int i, int count);

// The entry chosen after entry i of a list was deleted, count entries being
// left: the same position, or the one before when it was the last; -1 when
// none is left.
int entryAfterDelete(int i, int count);

// ---- The leather editor ---------------------------------------------------

// The ruler's arm in picture pixels: its length in mm at the picture's DPI.
double rulerArmLength(double lengthMm, double dpi);

// The ruler cross around a centre: the horizontal arm's left end and the
// vertical arm's top end, both arms arm long.
struct TRulerCross {
    QPointF hLeft;  // lineH's position; its width is the arm
    QPointF vTop;   // lineV's position; its height is the arm
    double arm = 0.0;
    QPointF centre() const { return {vTop.x(), hLeft.y()}; }
};
TRulerCross rulerCrossAround(QPointF centre, double arm);
// Whether a point lies in the box the cross spans.
bool insideRulerCross(const TRulerCross& cross, QPointF p);

// The area buttons. Square: the smaller side wins, the top-left kept. Max:
// a taller than wide selection becomes a square as wide (no wider than the
// picture) moved to lie inside the picture, any other the whole picture from
// its corner (0, 0). Reset: the picture's size up to 400 per side.
QRectF squareSelection(const QRectF& selection);
QRectF maxSelection(const QRectF& selection, QSize picture);
QSizeF resetSelectionSize(QSize picture);
// The selection inside the picture: no side longer than the picture's, then
// moved the least that brings it inside.
QRectF selectionInside(const QRectF& selection, QSize picture);

// The size a photograph of that size is kept at as a leather's picture: its
// own within the limits of a stored picture, else scaled down to fit them,
// its proportions kept.
QSize storablePictureSize(QSize size);

// The pixels cut out of the picture: the selection's edges rounded half to
// even, kept within the picture.
QRect cutRectangle(const QRectF& selection, QSize picture);

// The size of the picture turned by degrees: the bounds of its turned
// corners, rounded outwards.
QSize turnedSize(QSize picture, double degrees);
// The picture turned clockwise by degrees about its centre, always from the
// unrotated picture; the corners it uncovers stay transparent. With an area
// (in the turned picture's pixels) only that part is made: a cut-out costs
// its own pixels, not the whole photograph's.
QImage rotatedPicture(const QImage& picture, double degrees, const std::optional<QRect>& area = std::nullopt);
