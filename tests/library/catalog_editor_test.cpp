// The rules of the leather page and the leather editor.
#include "library/catalog_editor.h"

#include "library/catalog_model.h"

#include <gtest/gtest.h>

#include <QPainter>

TEST(LeatherPage, PlaceholderIsGreyWithBlackDiagonals) {
    const QImage p = placeholderLeatherPicture();
    ASSERT_EQ(p.size(), QSize(50, 50));
    EXPECT_EQ(p.pixel(25, 5), 0xFF808080u);
    EXPECT_EQ(p.pixel(5, 25), 0xFF808080u);
    // The second diagonal runs where x + y = 49, the last pixel index, hence (39, 10) and (10,
    // 39). A grey level below 40 is enough, so line pixels blended with the background still pass.
    for (const QPoint at : {QPoint(10, 10), QPoint(39, 10), QPoint(25, 25), QPoint(10, 39)})
        EXPECT_LT(qGray(p.pixel(at)), 40) << at.x() << "," << at.y();
    // 1.5 wide: two pixels off the line is grey again.
    EXPECT_EQ(p.pixel(12, 10), 0xFF808080u);
}

TEST(LeatherPage, PriceRowAndDescription) {
    TVek_Catalog item;
    item.URL = QStringLiteral("https://x.example");
    EXPECT_EQ(leatherPriceText(item), QStringLiteral("https://x.example"));
    // The URL stays set from here on, so the next check also proves that a price takes precedence
    // over it.
    item.UnitPrice = 1200.0f;
    item.UnitStr = QStringLiteral("Pcs");
    EXPECT_EQ(leatherPriceText(item), QStringLiteral("1200 Pcs"));

    TVek_CatalogShop shop;
    TVek_CatalogGroup brand;
    shop.Memo = QStringLiteral("shop");
    // Memos are filled in from the shop inwards, the outer ones left in place: each check shows
    // the nearest memo that is not empty winning over those further out.
    EXPECT_EQ(leatherDescription(item, brand, shop), QStringLiteral("shop"));
    brand.Memo = QStringLiteral("brand");
    EXPECT_EQ(leatherDescription(item, brand, shop), QStringLiteral("brand"));
    item.Memo = QStringLiteral("leather");
    EXPECT_EQ(leatherDescription(item, brand, shop), QStringLiteral("leather"));
}

TEST(LeatherPage, PopupMenuFollowsTheChosenEntry) {
    // Entries: the placeholder and three leathers.
    EXPECT_EQ(leatherMenuState(-1, 4), (TLeatherMenuState{false, false, false, false}));
    // Index 0 is the placeholder, which allows nothing, just like -1. For a leather the last two
    // flags hold; the first needs another leather before it (index above 1), the second one after
    // it (index below count - 1).
    EXPECT_EQ(leatherMenuState(0, 4), (TLeatherMenuState{false, false, false, false}));
    EXPECT_EQ(leatherMenuState(1, 4), (TLeatherMenuState{false, true, true, true}));
    EXPECT_EQ(leatherMenuState(2, 4), (TLeatherMenuState{true, true, true, true}));
    EXPECT_EQ(leatherMenuState(3, 4), (TLeatherMenuState{true, false, true, true}));
    // The count is the one after the deletion, so 2 can be a deleted index with 2 entries left.
    // The results equal the smaller of the index and count - 1: the following entry moves up, the
    // last falls back by one, and an empty list gives -1.
    EXPECT_EQ(entryAfterDelete(1, 2), 1);
    EXPECT_EQ(entryAfterDelete(2, 2), 1);
    EXPECT_EQ(entryAfterDelete(0, 0), -1);
}

TEST(LeatherEditor, RulerArmsKeepTheirCentre) {
    // Millimetres to pixels: 10 / 25.4 * 300 = 118.11.
    EXPECT_NEAR(rulerArmLength(10.0, 300.0), 118.11, 0.005);
    EXPECT_DOUBLE_EQ(rulerArmLength(25.4, 100.0), 100.0);
    // Each arm reaches half its length to either side: 200 - 50 = 150 for the left end, 150 - 50 =
    // 100 for the top.
    const TRulerCross cross = rulerCrossAround(QPointF(200, 150), 100.0);
    EXPECT_EQ(cross.hLeft, QPointF(150, 150));
    EXPECT_EQ(cross.vTop, QPointF(200, 100));
    EXPECT_EQ(cross.centre(), QPointF(200, 150));
    // The hit area is the square around both arms, here 150 to 250 by 100 to 200: (160, 110)
    // touches neither arm yet counts, while (140, 150) is level with the horizontal arm but beyond
    // its end.
    EXPECT_TRUE(insideRulerCross(cross, QPointF(160, 110)));
    EXPECT_FALSE(insideRulerCross(cross, QPointF(140, 150)));
}

TEST(LeatherEditor, AreaButtons) {
    struct Case {
        const char* name;
        QRectF (*button)(const QRectF&);
        QRectF from;
        QSizeF to;
    };
    // The shorter side gives the square, whichever it is, and the top left corner stays put.
    const Case cases[] = {
        {"square tall", squareSelection, QRectF(5, 6, 300, 500), QSizeF(300, 300)},
        {"square wide", squareSelection, QRectF(5, 6, 500, 300), QSizeF(300, 300)},
    };
    for (const Case& c : cases) {
        const QRectF r = c.button(c.from);
        EXPECT_EQ(r.size(), c.to) << c.name;
        EXPECT_EQ(r.topLeft(), c.from.topLeft()) << c.name;
    }
    // Each side is 400 at most and is cut to the picture separately, so the result need not be
    // square.
    EXPECT_EQ(resetSelectionSize(QSize(1200, 250)), QSizeF(400, 250));
}

// Max selects the whole picture from its corner, wherever the selection
// was; a taller than wide one becomes a square inside the picture. A new
// picture brings the selection inside it.
TEST(LeatherEditor, MaximizeAndANewPictureKeepTheSelectionInsideThePicture) {
    // Both rules move a selection before they shrink it: 1200 - 300 = 900 and 800 - 300 = 500
    // bring the far one back at full size. Only a side longer than the picture's is shortened, as
    // 300 to 200, and for Max the other side follows to keep the square.
    const struct {
        const char* name;
        QRectF (*rule)(const QRectF&, QSize);
        QRectF from;
        QSize picture;
        QRectF to;
    } cases[] = {
        {"max from the form's first place", maxSelection, QRectF(8, 9, 400, 400), QSize(1000, 800),
         QRectF(0, 0, 1000, 800)},
        {"max wide", maxSelection, QRectF(30, 20, 500, 300), QSize(600, 400), QRectF(0, 0, 600, 400)},
        {"max tall, inside", maxSelection, QRectF(5, 6, 300, 500), QSize(1200, 800), QRectF(5, 6, 300, 300)},
        {"max tall, over the far edges", maxSelection, QRectF(1000, 700, 300, 500), QSize(1200, 800),
         QRectF(900, 500, 300, 300)},
        {"max tall, before the corner", maxSelection, QRectF(-50, -20, 100, 200), QSize(1000, 800),
         QRectF(0, 0, 100, 100)},
        {"max tall, wider than the picture", maxSelection, QRectF(10, 0, 300, 500), QSize(200, 800),
         QRectF(0, 0, 200, 200)},
        {"inside already", selectionInside, QRectF(8, 9, 400, 400), QSize(1000, 800), QRectF(8, 9, 400, 400)},
        {"inside a lower picture", selectionInside, QRectF(8, 9, 400, 400), QSize(600, 400), QRectF(8, 0, 400, 400)},
        {"inside a pixel", selectionInside, QRectF(8, 9, 400, 400), QSize(1, 1), QRectF(0, 0, 1, 1)},
        {"inside from beyond", selectionInside, QRectF(900, 900, 400, 400), QSize(1000, 800),
         QRectF(600, 400, 400, 400)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rule(c.from, c.picture), c.to) << c.name;
}

// A photograph is kept at its own size within the limits of a stored picture,
// else scaled down to fit them, its proportions kept.
TEST(LeatherEditor, APhotographBeyondTheStoredLimitsIsScaledDownToFitThem) {
    // Two limits show here. The longest side is 16384: 20000 x 100 scales by 0.8192, and 81.92
    // rounds to 82. The area agrees with 8192 * 4096 pixels, which 8193 x 4096 passes by one
    // column although both sides are short enough.
    const struct {
        QSize photograph;
        QSize kept;
    } cases[] = {
        {{6000, 4000}, {6000, 4000}},
        {{8192, 4096}, {8192, 4096}},
        {{8193, 4096}, {8192, 4096}},
        {{12000, 6000}, {8192, 4096}},
        {{20000, 100}, {16384, 82}},
        {{100, 40000}, {41, 16384}},
    };
    for (const auto& c : cases) {
        const QSize kept = storablePictureSize(c.photograph);
        EXPECT_EQ(kept, c.kept) << c.photograph.width() << " x " << c.photograph.height();
        // Rounding a scaled side up must not push the size back over a limit, so the result is put
        // to the catalog's own check, where an empty text means accepted.
        EXPECT_TRUE(cataloglimits::pictureRefusal(kept).isEmpty());
    }
}

TEST(LeatherEditor, CutRoundsEdgesHalfToEvenWithinThePicture) {
    // The edges are rounded, not the width: 10.5 goes to 10 and 110.5 to 110. Rounding halves up
    // would give 11 and 111, the same size one pixel off.
    EXPECT_EQ(cutRectangle(QRectF(QPointF(10.5, 20.5), QPointF(110.5, 120.5)), QSize(500, 500)),
              QRect(10, 20, 100, 100));
    // 11.5 goes to the even 12; the other edges are clamped to 0, 500 and 30, which leaves 500 -
    // 12 = 488 across.
    EXPECT_EQ(cutRectangle(QRectF(QPointF(11.5, -20), QPointF(600, 40)), QSize(500, 30)), QRect(12, 0, 488, 30));
}

TEST(LeatherEditor, RotationStartsFromTheUnrotatedPicture) {
    QImage picture(60, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the picture is read. The red corner makes the picture's orientation visible.
    QPainter(&picture).fillRect(0, 0, 20, 10, Qt::red);
    const QImage shown30 = rotatedPicture(picture, 30.0);
    const QImage shown45 = rotatedPicture(picture, 45.0);
    EXPECT_NE(shown30, shown45);
    // One direct turn by 45 degrees is the measure: turning the 30 degree result further would
    // resample it twice and enlarge its frame again.
    EXPECT_EQ(shown45, picture.transformed(QTransform().rotate(45.0)));
    EXPECT_EQ(rotatedPicture(picture, 0.0), picture);
}
