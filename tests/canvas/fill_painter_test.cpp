// Fills of free outlines painted into images. The leather pictures carry
// coloured blocks at known pixels, so where a block appears on screen tells
// the size, turn and phase of the tiles.
#include "canvas/canvas_painter.h"
#include "canvas/colour_scheme.h"
#include "canvas/fill_painter.h"

#include "library/catalog_model.h"
#include "model/backdrop.h"
#include "model/draw_pallet.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "support/camera_photo.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonObject>
#include <QPainter>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kGrey = 0xFF808080;
constexpr TAlphaColor kRed = 0xFFFF0000;
constexpr TAlphaColor kGreen = 0xFF00FF00;

class Leathers : public TLeatherSource {
public:
    const TLeatherItem* find(const QUuid& guid) const override {
        const auto it = items.find(guid);
        return it == items.end() ? nullptr : &it->second;
    }
    std::map<QUuid, TLeatherItem> items;
};

// 600 × 300 grey picture: red block at pixels 0-29 × 0-29, green block at
// 300-329 × 0-29 (the middle of the top edge).
QImage testPicture(int w = 600, int h = 300) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor::fromRgba(kGrey));
    QPainter p(&img);
    p.fillRect(0, 0, 30, 30, QColor::fromRgba(kRed));
    p.fillRect(w / 2, 0, 30, 30, QColor::fromRgba(kGreen));
    return img;
}

const QUuid kLeather = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));

struct FillScene {
    FillScene() {
        state.document = &doc;
        state.palette = &palette;
        state.intersections = &intersections;
        state.scheme = applyBackgroundColorScheme(true, palette);
        state.view.FScale = {10.0f, 10.0f};
        state.fillOn = true;
        state.simulatorOn = true;
        leathers.items[kLeather] = TLeatherItem{testPicture(), 300.0f};
    }

    // A closed (or open) free outline: the rectangle 0..w × 0..h mm.
    TVek_Path outline(float w, float h, bool closed = true) {
        TVek_Path s(0, palette.at(0).GetColor(), 1.0f, TStrokeDash::Solid, 1);
        s.setShapeType(shape_kind::Other);
        TPathData d;
        d.moveTo({0, 0});
        d.lineTo({w, 0});
        d.lineTo({w, h});
        d.lineTo({0, h});
        if (closed)
            d.closePath();
        else
            d.lineTo({0, 0});
        s.mutableData() = d;
        s.setStartPt({0, 0});
        s.setEndPt({w, h});
        return s;
    }
    TVek_Path leatherOutline(float w, float h) {
        TVek_Path s = outline(w, h);
        s.setCatalogGUID(kLeather);
        return s;
    }

    QImage paint(const TVek_Path& shape, QSize size, bool selected = false) {
        QImage img(size, QImage::Format_ARGB32);
        img.fill(QColor::fromRgba(kBlack));
        QPainter p(&img);
        p.setPen(QPen(Qt::white, 1.0));
        paintShapeFill(p, shape, selected, state.view.toScreenPath(shape.Data()), 1.0f, state, &leathers);
        p.end();
        return img;
    }

    TShapeList doc;
    TPalletList palette;
    TIntersections intersections;
    TCanvasState state;
    Leathers leathers;
};

// ---- Leather at its real size -------------------------------------------------------

struct Spot {
    int x, y;
    TAlphaColor colour;
};

struct LeatherCase {
    std::string name;
    float viewScale;
    float rotation;
    TPointF catalogScale;
    float widthMm, heightMm;
    std::vector<Spot> spots;
};

class LeatherTiles : public ::testing::TestWithParam<LeatherCase>, public FillScene {};

TEST_P(LeatherTiles, PatternRepeatsAtTheTrueSize) {
    const LeatherCase& c = GetParam();
    state.view.FScale = {c.viewScale, c.viewScale};
    TVek_Path s = leatherOutline(c.widthMm, c.heightMm);
    s.setCatalogRotation(c.rotation);
    s.setCatalogScale(c.catalogScale);
    const QImage img = paint(s, QSize(int(c.widthMm * c.viewScale), int(c.heightMm * c.viewScale)));
    for (const Spot& sp : c.spots)
        EXPECT_EQ(img.pixel(sp.x, sp.y), sp.colour) << c.name << " at " << sp.x << "," << sp.y;
}

// 600 × 300 pixels at 300 dpi is 50.8 × 25.4 mm: 508 × 254 pixels at 10
// pixels per millimetre. A tile of half or double that size would put the red
// block where grey is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeatherTiles,
    ::testing::Values(
        LeatherCase{"unturned", 10.0f, 0.0f, {1, 1}, 110, 60,
                    {{5, 5, kRed}, {513, 5, kRed}, {1021, 5, kRed}, {5, 259, kRed}, {513, 513, kRed},
                     {259, 5, kGreen}, {767, 5, kGreen}, {130, 5, kGrey}, {5, 130, kGrey}, {300, 300, kGrey}}},
        LeatherCase{"unturned_at_45", 10.0f, 45.0f, {1, 1}, 110, 60, {{5, 5, kRed}, {259, 5, kGreen}, {513, 5, kRed}}},
        LeatherCase{"quarter_turn", 10.0f, 90.0f, {1, 1}, 110, 60,
                    {{250, 5, kRed}, {504, 5, kRed}, {250, 513, kRed}, {250, 260, kGreen}, {5, 5, kGrey}}},
        LeatherCase{"half_turn", 10.0f, 180.0f, {1, 1}, 110, 60,
                    {{503, 249, kRed}, {249, 249, kGreen}, {5, 5, kGrey}, {1011, 249, kRed}}},
        LeatherCase{"three_quarter_turn", 10.0f, 270.0f, {1, 1}, 110, 60,
                    {{5, 503, kRed}, {259, 503, kRed}, {5, 249, kGreen}, {250, 5, kGrey}}},
        LeatherCase{"stretched_twice_across", 10.0f, 0.0f, {2, 1}, 110, 60,
                    {{5, 5, kRed}, {30, 5, kRed}, {513, 5, kGreen}, {1021, 5, kRed}, {259, 5, kGrey}}},
        // 50.8 mm at 180 pixels per millimetre is a 9144-pixel tile: shown
        // whole, not built at half size.
        LeatherCase{"tile_wider_than_6000_pixels", 180.0f, 0.0f, {1, 1}, 60, 0.5f,
                    {{5, 5, kRed}, {9149, 5, kRed}, {4577, 5, kGreen}, {2300, 5, kGrey}}}),
    [](const auto& i) { return i.param.name; });

// ---- A picture shown scaled down keeps the true size of the stored one ------------

// The tile the brush paints, in millimetres: the picture's pixels through the
// brush's transform, at 1 canvas pixel a millimetre.
QSizeF tileMm(const TLeatherItem& item, const TVek_Path& shape) {
    TViewTransform view;
    view.FScale = {1.0f, 1.0f};
    const std::optional<QBrush> brush = leatherBrush(item, shape, view, QRectF(0, 0, 100, 100));
    if (!brush)
        return {};
    return brush->transform().mapRect(QRectF(QPointF(0, 0), QSizeF(item.picture.size()))).size();
}

// Each side of the tile within a stored pixel per 200 mm of the stored
// picture's own size at its resolution.
void expectTrueSize(QSizeF tile, QSize stored, float dpi, const std::string& name) {
    const double pixelMm = 25.4 / double(dpi);
    const double w = stored.width() * pixelMm, h = stored.height() * pixelMm;
    EXPECT_NEAR(tile.width(), w, pixelMm * w / 200.0) << name << ": width";
    EXPECT_NEAR(tile.height(), h, pixelMm * h / 200.0) << name << ": height";
}

class LeatherTrueSize : public ::testing::Test, public FillScene {};

// Long, thin pictures lose a larger share of their width than of their
// length to the rounding of the shown size: one ratio taken from the width
// alone would make 1077 × 16358 pixels at 300 DPI 1.3 mm too long.
TEST_F(LeatherTrueSize, TileOfAPictureShownScaledDownMeasuresTheStoredPicture) {
    const struct {
        const char* name;
        QSize stored;
        float dpi;
        bool reduced;
    } cases[] = {
        {"long and thin", {1077, 16358}, 300.0f, true},
        {"long and thin, fine", {1100, 16000}, 600.0f, true},
        {"camera photograph", {6000, 4000}, 300.0f, true},
        {"small, shown whole", {600, 300}, 300.0f, false},
    };
    const TVek_Path shape = leatherOutline(100, 100);
    for (const auto& c : cases) {
        const QSize shown = cataloglimits::shownPictureSize(c.stored);
        EXPECT_EQ(shown != c.stored, c.reduced) << c.name;
        // Only the picture's size counts: one bit a pixel keeps it cheap.
        const TLeatherItem item{QImage(shown, QImage::Format_Mono), c.dpi, c.stored};
        expectTrueSize(tileMm(item, shape), c.stored, c.dpi, c.name);
    }
}

// From the catalog to the brush: a leather whose stored picture of
// 1025 × 16369 pixels (about the fewest that are shown scaled down) is shown
// at 1024 × 16368 fills at the stored picture's size, and a leather's scale
// still stretches it.
TEST_F(LeatherTrueSize, CatalogLeatherShownScaledDownFillsAtItsStoredSize) {
    const QSize stored(1025, 16369);
    const QByteArray png = cameraphoto::quarteredPng(stored.width(), stored.height(),
                                                     {qRgb(200, 40, 40), qRgb(40, 40, 200), qRgb(40, 200, 40),
                                                      qRgb(200, 200, 40)});
    TVek_Catalog leather;
    leather.loadJson(QJsonObject{
        {"Name", "Strap"},
        {"GUID", catalogGuidText(QUuid::createUuid())},
        {"Category", "Leather"},
        {"UnitPrice", "1.0"},
        {"UnitStr", ""},
        {"URL", ""},
        {"Memo", ""},
        {"zipbmp", backdropzip::base64InLines(backdropzip::zipEntries({{QStringLiteral("image.bmp"), png}}),
                                              backdropzip::TBase64Lines::AfterEachFullLine)},
        {"dpi", "300.0"}});
    const TLeatherItem item = leatherItemOf(leather);
    ASSERT_EQ(item.picture.size(), cataloglimits::shownPictureSize(stored));
    ASSERT_NE(item.picture.size(), stored) << "shown scaled down";
    expectTrueSize(tileMm(item, leatherOutline(100, 100)), stored, 300.0f, "at scale 1");
    TVek_Path stretched = leatherOutline(100, 100);
    stretched.setCatalogScale({2, 0.5f});
    const QSizeF tile = tileMm(item, stretched);
    expectTrueSize(QSizeF(tile.width() / 2, tile.height() * 2), stored, 300.0f, "at scale 2 × 0.5");
}

class ShapeFill : public ::testing::Test, public FillScene {
protected:
    // The entry's colour at the default opacity 0.5 over black.
    TAlphaColor halfEntryColour() const {
        const QColor e = QColor::fromRgba(palette.at(0).GetColor());
        return QColor(e.red() / 2, e.green() / 2, e.blue() / 2).rgba();
    }
    static bool near(TAlphaColor a, TAlphaColor b) {
        const QColor x = QColor::fromRgba(a), y = QColor::fromRgba(b);
        return std::abs(x.red() - y.red()) <= 2 && std::abs(x.green() - y.green()) <= 2 &&
               std::abs(x.blue() - y.blue()) <= 2;
    }
};

TEST_F(ShapeFill, PictureWithoutResolutionIsCutToTheShapesProportions) {
    leathers.items[kLeather].imageDPI = 0.0f;
    state.view.FScale = {1.0f, 1.0f};
    // Square: the whole picture over 100 × 100 pixels; the green block at
    // picture x 300 lands at x 50, 30 picture rows make 10 pixels.
    QImage img = paint(leatherOutline(100, 100), {100, 100});
    EXPECT_EQ(img.pixel(52, 5), kGreen);
    EXPECT_EQ(img.pixel(52, 15), kGrey);
    // Twice as wide as high: only the picture's top half, stretched to 100 × 50.
    img = paint(leatherOutline(100, 50), {100, 50});
    EXPECT_EQ(img.pixel(52, 8), kGreen);
    EXPECT_EQ(img.pixel(52, 12), kGrey);
    EXPECT_EQ(img.pixel(2, 8), kRed);
}

TEST_F(ShapeFill, ColourFillAtTheShapesOpacity) {
    const QImage img = paint(outline(20, 20), {200, 200});
    EXPECT_TRUE(near(img.pixel(100, 100), halfEntryColour()));
    TVek_Path opaque = outline(20, 20);
    opaque.setOpacity(1.0f);
    EXPECT_EQ(paint(opaque, {200, 200}).pixel(100, 100), palette.at(0).GetColor());
}

TEST_F(ShapeFill, LeatherFallsBackToColourWhenItCannotBeShown) {
    const struct {
        const char* name;
        bool known;
        bool simulator;
        bool withSource;
    } cases[] = {
        {"unknown leather", false, true, true},
        {"simulation off", true, false, true},
        {"no catalog yet", true, true, false},
    };
    const TVek_Path shape = leatherOutline(20, 20);
    for (const auto& c : cases) {
        Leathers source;
        if (c.known)
            source.items[kLeather] = TLeatherItem{testPicture(), 300.0f};
        state.simulatorOn = c.simulator;
        QImage img(200, 200, QImage::Format_ARGB32);
        img.fill(QColor::fromRgba(kBlack));
        QPainter p(&img);
        paintShapeFill(p, shape, false, state.view.toScreenPath(shape.Data()), 1.0f, state,
                       c.withSource ? &source : nullptr);
        p.end();
        EXPECT_TRUE(near(img.pixel(5, 5), halfEntryColour())) << c.name;
    }
}

// A picture without pixels, or a tile that rounds to no pixel at this zoom,
// must neither hang nor divide by zero: the shape takes its colour.
TEST_F(ShapeFill, ZeroPixelPicturesAndTilesAreSkipped) {
    const struct {
        const char* name;
        QImage picture;
        float dpi;
        TPointF catalogScale;
        float viewScale;
    } cases[] = {
        {"null picture", QImage(), 300.0f, {1, 1}, 10.0f},
        {"null picture fitted", QImage(), 0.0f, {1, 1}, 10.0f},
        {"huge resolution", testPicture(), 1e9f, {1, 1}, 10.0f},
        {"zero leather scale", testPicture(), 300.0f, {0, 0}, 10.0f},
        {"zero height scale", testPicture(), 300.0f, {1, 0}, 10.0f},
        {"zoomed far out", testPicture(), 300.0f, {1, 1}, 1e-4f},
        {"infinite leather scale", testPicture(), 300.0f, {std::numeric_limits<float>::infinity(), 1}, 10.0f},
    };
    for (const auto& c : cases) {
        leathers.items[kLeather] = TLeatherItem{c.picture, c.dpi};
        state.view.FScale = {c.viewScale, c.viewScale};
        TVek_Path s = leatherOutline(20, 20);
        s.setCatalogScale(c.catalogScale);
        s.setOpacity(1.0f);
        EXPECT_FALSE(leatherBrush(leathers.items[kLeather], s, state.view, QRectF(0, 0, 200, 200))) << c.name;
        if (c.viewScale >= 1.0f)
            EXPECT_EQ(paint(s, {200, 200}).pixel(100, 100), palette.at(0).GetColor()) << c.name;
    }
    // A fitted picture over a shape without area: nothing to fill, no brush.
    leathers.items[kLeather] = TLeatherItem{testPicture(), 0.0f};
    EXPECT_FALSE(leatherBrush(leathers.items[kLeather], outline(20, 0), state.view, QRectF(0, 0, 200, 0)));
}

TEST_F(ShapeFill, OpenOrUnfilledOutlinesAreOnlyStroked) {
    // Open: never filled, whatever the switches.
    QImage img = paint(outline(20, 20, false), {220, 220});
    EXPECT_EQ(img.pixel(100, 100), kBlack);
    EXPECT_NE(img.pixel(100, 0), kBlack) << "stroked";
    // Closed with the fill off: stroked only.
    state.fillOn = false;
    img = paint(leatherOutline(20, 20), {220, 220});
    EXPECT_EQ(img.pixel(100, 100), kBlack);
    EXPECT_NE(img.pixel(100, 0), kBlack);
    // Closed and filled, not selected: no outline over the fill.
    state.fillOn = true;
    TVek_Path s = outline(20, 20);
    s.setOpacity(1.0f);
    img = paint(s, {220, 220});
    EXPECT_EQ(img.pixel(100, 0), palette.at(0).GetColor());
}

TEST_F(ShapeFill, SelectedUngroupedOutlineGetsCornerHandles) {
    TVek_Path s = outline(10, 10);
    QImage img = paint(s, {150, 150}, true);
    const TAlphaColor handle = state.scheme.FHandleColor;
    const auto handleNear = [&](const QImage& im) {
        for (int y = 99; y <= 101; ++y)
            for (int x = 102; x <= 104; ++x)
                if (im.pixel(x, y) == handle)
                    return true;
        return false;
    };
    EXPECT_TRUE(handleNear(img)) << "circle of radius 3 at the end point";
    s.setGroupID(4);
    EXPECT_FALSE(handleNear(paint(s, {150, 150}, true))) << "grouped shapes show the group frame instead";
    s.setGroupID(0);
    state.print.isPreviewing = true;
    EXPECT_FALSE(handleNear(paint(s, {150, 150}, true)));
}

TEST_F(ShapeFill, CanvasFillsThroughTheLayers) {
    TVek_Path s = leatherOutline(60, 30);
    s.setPalletIndex(0);
    doc.add(s, doc.Layers().front());
    state.activeLayer = doc.Layers().front();
    state.canvasSize = QSizeF(600, 300);
    // The window's layers fill free outlines through the fill painter.
    struct LeatherFill : TCanvasLayers {
        const TCanvasState& st;
        const TLeatherSource* leathers;
        LeatherFill(const TCanvasState& s, const TLeatherSource* l) : st(s), leathers(l) {}
        bool paintShapeFill(QPainter& p, const TVek_Path& shape, bool selected, const QPainterPath& outline,
                            float opacity) const override {
            ::paintShapeFill(p, shape, selected, outline, opacity, st, leathers);
            return true;
        }
    } fill(state, &leathers);
    state.layers = &fill;
    QImage img(600, 300, QImage::Format_ARGB32);
    QPainter p(&img);
    paintCanvas(p, state);
    p.end();
    EXPECT_EQ(img.pixel(5, 5), kRed);
    EXPECT_EQ(img.pixel(513, 5), kRed);
    EXPECT_EQ(img.pixel(259, 5), kGreen);
}

}  // namespace
