// Rendering checks: a small drawing painted into an image, sampled at the
// pixels that must (or must not) carry a colour. Whole images are never
// compared: only what the painter promises.
//
// The view puts model millimetre m at pixel 10·m + 0.5, so a 1-pixel stroke
// along a pixel row or column covers whole pixels.
#include "canvas/canvas_painter.h"
#include "canvas/colour_scheme.h"
#include "canvas/drawing_routines.h"
#include "canvas/shape_painter.h"

#include "model/draw_pallet.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr TAlphaColor kSelection = 0xFFFF5500;
constexpr TAlphaColor kEntry0Dark = 0xFF00FFFF;
constexpr TAlphaColor kEntry0White = 0xFF00008B;

// A drawing, its palette and the painter's state, all open to the cases.
struct Scene {
    Scene() {
        state.document = &doc;
        state.selection = &selection;
        state.palette = &palette;
        state.intersections = &intersections;
        state.scheme = applyBackgroundColorScheme(true, palette);
        state.view.FScale = {10.0f, 10.0f};
        state.view.FOffset = {0.5f, 0.5f};
        state.canvasSize = QSizeF(200, 200);
        layer = doc.Layers().front();
        state.activeLayer = layer;
    }

    // A horizontal line at y mm from x0 to x1 mm on a palette entry.
    int addLine(float x0, float x1, float y, int entry = 0, float thickness = 3.0f) {
        TVek_Path s(entry, palette.at(entry).GetColor(), thickness, TStrokeDash::Solid, ++lastId);
        s.drawLinePath({x0, y}, {x1, y});
        return doc.add(s, layer);
    }

    QImage paint() {
        QImage img(200, 200, QImage::Format_ARGB32);
        img.fill(Qt::magenta);
        QPainter p(&img);
        outcome = paintCanvas(p, state);
        p.end();
        return img;
    }

    // Pixel of the model point (x, y) mm.
    static TAlphaColor at(const QImage& img, float x, float y) {
        return img.pixel(int(x * 10.0f), int(y * 10.0f));
    }

    TAlphaColor background() const {
        return canvasClearColour(state.printing(), state.scheme.FIsBlackBackgroundMode, state.whiteBGColor);
    }

    TShapeList doc;
    TSelection selection;
    TPalletList palette;
    TIntersections intersections;
    TCanvasState state;
    TPaintOutcome outcome;
    int layer = 0;
    int lastId = 0;
};

class CanvasRender : public ::testing::Test, public Scene {};

template <typename Pred>
int countPixels(const QImage& img, Pred pred) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += pred(img.pixel(x, y));
    return n;
}

TEST_F(CanvasRender, LinesTakeTheEntryColourOfTheScheme) {
    struct Case {
        const char* name;
        bool dark;
        TAlphaColor stored;  // the shape's own colour: never what is painted on screen
        TAlphaColor expectLine;
        TAlphaColor expectGround;
    };
    const Case cases[] = {
        {"dark", true, kEntry0Dark, kEntry0Dark, 0xFF000000},
        {"white", false, kEntry0Dark, kEntry0White, 0xFFF8F8F8},
        {"recoloured shape, dark", true, 0xFF123456, kEntry0Dark, 0xFF000000},
        {"recoloured shape, white", false, 0xFF123456, kEntry0White, 0xFFF8F8F8},
    };
    for (const Case& c : cases) {
        doc.clearShapes();
        const int i = addLine(2, 18, 10);
        doc.edit(i).setColor(c.stored);
        state.scheme = applyBackgroundColorScheme(c.dark, palette);
        const QImage img = paint();
        EXPECT_EQ(at(img, 10, 10), c.expectLine) << c.name;
        EXPECT_EQ(at(img, 10, 5), c.expectGround) << c.name;
        EXPECT_EQ(doc.at(i).Color(), c.stored) << c.name;
    }
}

TEST_F(CanvasRender, SelectedLineShowsSelectionColourAndHandlesUnlessGrouped) {
    const int i = addLine(2, 18, 10);
    selection.select(doc.keyAt(i));
    QImage img = paint();
    EXPECT_EQ(at(img, 10, 10), kSelection);
    // Handle square: 1-pixel outline 3 pixels around the end at pixel (20, 100).
    EXPECT_EQ(img.pixel(17, 98), state.scheme.FHandleColor);
    EXPECT_EQ(img.pixel(23, 102), state.scheme.FHandleColor);
    EXPECT_EQ(img.pixel(183, 98), state.scheme.FHandleColor);

    doc.edit(i).setGroupID(4);
    img = paint();
    EXPECT_EQ(at(img, 10, 10), kSelection);
    EXPECT_EQ(img.pixel(17, 98), background());
}

TEST_F(CanvasRender, SelectedBezierShowsItsControlHandles) {
    TVek_Path b(0, kEntry0Dark, 1.5f, TStrokeDash::Solid, ++lastId);
    b.drawBezierPath({2, 15}, {2, 3}, {18, 3}, {18, 15});
    selection.select(doc.keyAt(doc.add(b, layer)));
    const QImage img = paint();
    // Square about control point 1 at pixel (20, 30), drawn at opacity 0.7.
    const QColor edge = QColor::fromRgba(img.pixel(17, 30));
    EXPECT_GT(edge.red(), 150);
    EXPECT_GT(edge.green(), 150);
    EXPECT_EQ(img.pixel(21, 28), background());  // the square is hollow
}

// Curves with a pen above a pixel are filled as outlines: colour, dash and
// layer fading must come out as a stroke would draw them.
TEST_F(CanvasRender, ThickCurvesTakeTheirEntryColourDashAndFading) {
    constexpr int kDashed = 3;  // a dashed entry, yellow on the dark scheme
    auto bezier = [](TVek_Path& s) { s.drawBezierPath({2, 15}, {2, 3}, {18, 3}, {18, 15}); };
    auto arc = [](TVek_Path& s) { s.drawArcPath({10, 10}, {5, 5}, {15, 10}, {10, 5}, 270); };
    struct Case {
        const char* name;
        std::function<void(TVek_Path&)> draw;
        int entry;
        bool faded;
        QPoint onCurve;  // a pixel the 3-pixel stroke covers whole
    };
    const Case cases[] = {
        {"bezier", bezier, 0, false, {100, 60}},
        {"bezier off the active layer", bezier, 0, true, {100, 60}},
        {"arc", arc, 0, false, {50, 100}},
        {"dashed arc", arc, kDashed, false, {}},
        {"dashed bezier", bezier, kDashed, false, {}},
    };
    for (const Case& c : cases) {
        Scene t;
        TVek_Path s(c.entry, t.palette.at(c.entry).GetColor(), 3.0f, TStrokeDash::Solid, ++t.lastId);
        c.draw(s);
        t.doc.add(s, t.layer);
        if (c.faded) {
            t.state.layerHighlighting = true;
            t.state.activeLayer = t.doc.addLayer(-1);
        }
        const QImage img = t.paint();
        const QColor entry = QColor::fromRgba(t.palette.at(c.entry).GetColor());
        if (c.onCurve.isNull()) {
            // Dashes: some whole pixels in the entry colour, and gaps.
            const int inked = countPixels(img, [&](QRgb p) { return p == entry.rgba(); });
            const int painted = countPixels(img, [&](QRgb p) { return p != t.background(); });
            EXPECT_GT(inked, 20) << c.name;
            Scene solid;
            TVek_Path whole(0, 0, 3.0f, TStrokeDash::Solid, 1);
            c.draw(whole);
            solid.doc.add(whole, solid.layer);
            const int fullPainted = countPixels(solid.paint(), [&](QRgb p) { return p != solid.background(); });
            EXPECT_LT(painted, fullPainted * 3 / 4) << c.name;
            continue;
        }
        const QColor got = QColor::fromRgba(img.pixel(c.onCurve));
        const double share = c.faded ? 0.5 : 1.0;  // over black
        EXPECT_NEAR(got.red(), entry.red() * share, 2) << c.name;
        EXPECT_NEAR(got.green(), entry.green() * share, 2) << c.name;
        EXPECT_NEAR(got.blue(), entry.blue() * share, 2) << c.name;
    }
}

TEST_F(CanvasRender, HiddenThingsDrawNothing) {
    struct Case {
        const char* name;
        std::function<void(Scene&, int)> hide;
    };
    const Case cases[] = {
        {"hidden layer", [](Scene& t, int) { t.doc.SetlayerVisible(t.layer, false); }},
        {"hidden palette entry", [](Scene& t, int) { t.palette.togglePaletteVisibility(0); }},
        {"thickness 0", [](Scene& t, int i) { t.doc.edit(i).setThickness(0.0f); }},
        {"dimension shapes hidden",
         [](Scene& t, int i) {
             t.doc.edit(i).setIsDimensionLine(true);
             t.state.showDimensionShapes = false;
         }},
    };
    for (const Case& c : cases) {
        Scene t;
        const int i = t.addLine(2, 18, 10);
        c.hide(t, i);
        const QImage img = t.paint();
        for (float x : {3.0f, 10.0f, 17.0f})
            EXPECT_EQ(at(img, x, 10), t.background()) << c.name << " at " << x;
    }
}

TEST_F(CanvasRender, HiddenEntryShowsWhenLeatherSimulationFillsTheShape) {
    const int i = addLine(2, 18, 10);
    doc.edit(i).setCatalogGUID(QUuid::createUuid());
    palette.togglePaletteVisibility(0);
    state.simulatorOn = state.fillOn = true;
    EXPECT_EQ(at(paint(), 10, 10), kEntry0Dark);
}

TEST_F(CanvasRender, NotForPrintLinesStayOffPaper) {
    struct Case {
        const char* name;
        bool ownEntryMarked;   // the line's own entry is not for print
        bool switchToWhite;    // background switched after drawing
        bool recolour;         // the entry's colour edited after drawing
        bool previewShowsThem; // preview with "show not-for-print lines"
        bool expectLine;
    };
    const Case cases[] = {
        {"own entry marked", true, false, false, false, false},
        {"own entry marked, after a switch to white", true, true, false, false, false},
        {"own entry marked, recoloured after drawing", true, false, true, false, false},
        {"preview asked to show them", true, false, false, true, true},
        {"printable entry", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        Scene t;
        t.palette.at(3).FIgnoreInPrinting = c.ownEntryMarked;
        t.addLine(2, 18, 10, 3);
        if (c.switchToWhite)
            t.state.scheme = applyBackgroundColorScheme(false, t.palette);
        if (c.recolour)
            t.palette.at(3).SetColor(0xFF336699);
        t.state.print.isPrinting = true;
        t.state.print.isPreviewing = c.previewShowsThem;
        t.state.print.showNotForPrintLines = c.previewShowsThem;
        t.state.print.printInColor = false;
        const QImage img = t.paint();
        EXPECT_EQ(at(img, 10, 5), 0xFFFFFFFFu) << c.name;  // paper is white
        EXPECT_EQ(at(img, 10, 10), c.expectLine ? 0xFF000000u : 0xFFFFFFFFu) << c.name;
    }
}

TEST_F(CanvasRender, LineInTheStyleOfANotForPrintEntryIsLeftOffToo) {
    // Drawn on entry 2 with exactly entry 5's colour, thickness and dash.
    palette.at(5).FIgnoreInPrinting = true;
    const TDrawPallet& e5 = palette.at(5);
    TVek_Path s(2, e5.GetColor(), e5.FThickness, e5.FDash, ++lastId);
    s.drawLinePath({2, 10}, {18, 10});
    doc.add(s, layer);
    state.print.isPrinting = true;
    EXPECT_EQ(at(paint(), 10, 10), 0xFFFFFFFFu);
}

// Paper leaves out the shapes that miss the page: a page painted alone
// equals the same part of a sheet three pages wide painted around it, with
// shapes that cross its edges, a thick stroke whose box lies just off it, a
// hole whose centre dot reaches in and a text half on it.
TEST_F(CanvasRender, PaperLeavesOutOnlyWhatMissesThePage) {
    addLine(-8.0f, 4.0f, 6.0f);                // crosses the left edge
    addLine(15.0f, 30.0f, 12.0f);              // crosses the right edge
    addLine(3.0f, 12.0f, -2.0f, 0, 42.0f);     // box 20 pixels above the page, stroke reaching in
    addLine(3.0f, 12.0f, 40.0f);               // wholly off the page
    auto iron = std::make_shared<TPrickingIron>();
    iron->setBladeType(QStringLiteral("R"));
    iron->setWidth(1.0f);
    TVek_Path hole(TPalletList::kStitchingHole, 0, 1.0f, TStrokeDash::Solid, ++lastId);
    hole.createStichPath({-0.5f, 10.0f}, false, iron, 0, 0);
    doc.add(hole, layer);
    TVek_Path text(0, palette.at(0).GetColor(), 1.0f, TStrokeDash::Solid, ++lastId);
    text.drawTextPath(QStringLiteral("A1"), {17.0f, 16.0f}, 4, 0, QStringLiteral("Sans"), 0, 1);
    doc.add(text, layer);
    state.print.isPrinting = true;
    const QImage page = paint();

    state.canvasSize = QSizeF(600, 600);
    state.view.FOffset = state.view.FOffset + TPointF(200.0f, 200.0f);
    QImage sheet(600, 600, QImage::Format_ARGB32);
    sheet.fill(Qt::magenta);
    {
        QPainter p(&sheet);
        paintCanvas(p, state);
    }
    const QImage middle = sheet.copy(200, 200, 200, 200);
    EXPECT_EQ(page, middle);
    EXPECT_NE(page.pixel(60, 0), 0xFFFFFFFFu) << "the thick stroke reaches the page";
}

// Thin ellipses go to the stroker as polygons: the ink keeps to the
// ellipse (within the pen and a pixel of antialiasing) and goes all round it.
TEST_F(CanvasRender, ThinEllipseKeepsToItsOutlineAllRound) {
    TVek_Path e(0, palette.at(0).GetColor(), 1.0f, TStrokeDash::Solid, ++lastId);
    e.drawEllipsePath({10.0f, 10.0f}, 16.0f, 10.0f);  // semi-axes 80 × 50 pixels about (100.5, 100.5)
    doc.add(e, layer);
    const QImage img = paint();
    const TAlphaColor ground = background();
    const auto offEllipse = [](double x, double y) {  // ~ distance in pixels from the outline
        const double dx = (x - 100.5) / 80.0, dy = (y - 100.5) / 50.0;
        return std::fabs(std::sqrt(dx * dx + dy * dy) - 1.0) * 50.0;
    };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (img.pixel(x, y) != ground)
                ASSERT_LT(offEllipse(x + 0.5, y + 0.5), 2.0) << x << ", " << y;
    for (int k = 0; k < 72; ++k) {
        const double t = k * 5.0 * 3.14159265358979 / 180.0;
        const int x = int(100.5 + 80.0 * std::cos(t)), y = int(100.5 + 50.0 * std::sin(t));
        bool lit = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                lit = lit || img.pixel(x + dx, y + dy) != ground;
        EXPECT_TRUE(lit) << "at " << k * 5 << " degrees";
    }
}

TEST_F(CanvasRender, StitchingHolesArePaintedAfterEveryOtherShape) {
    auto iron = std::make_shared<TPrickingIron>();
    iron->setBladeType(QStringLiteral("R"));
    iron->setWidth(3.0f);
    TVek_Path hole(TPalletList::kStitchingHole, 0, 1.0f, TStrokeDash::Solid, ++lastId);
    hole.createStichPath({10, 10}, false, iron, 0, 0);
    doc.add(hole, layer);  // first in the document
    addLine(2, 18, 10, 10, 3.0f);  // red entry through the hole's centre
    const QImage img = paint();
    // The hole's centre dot (white at 0.6 over red) lies over the line.
    const QColor c = QColor::fromRgba(at(img, 10, 10));
    EXPECT_EQ(c.red(), 255);
    EXPECT_GT(c.green(), 120);
    EXPECT_EQ(at(img, 4, 10), 0xFFFF0000u);
}

TEST_F(CanvasRender, PreviewHoleIsYellowAndReportedForAnIdentifier) {
    auto iron = std::make_shared<TPrickingIron>();
    iron->setBladeType(QStringLiteral("L"));
    iron->setWidth(6.0f);
    iron->setHeight(6.0f);
    TVek_Path hole(TPalletList::kStitchingHole, 0, 1.0f, TStrokeDash::Solid, -1);
    hole.createStichPath({10, 10}, false, iron, 0, 0);
    const int i = doc.add(hole, layer);
    const QImage img = paint();
    EXPECT_EQ(at(img, 10, 7), 0xFFFFFF00u);  // top edge of the 6 mm square
    ASSERT_EQ(outcome.shapesNeedingId.size(), 1u);
    EXPECT_EQ(outcome.shapesNeedingId[0], doc.keyAt(i));
    EXPECT_EQ(doc.at(i).ID(), -1);  // the painter changes nothing itself
}

TEST(CanvasRenderTiny, HolesTooSmallToSeeStillLeaveAMark) {
    // Few marks are drawn one call each, many are stamped into one image:
    // both must leave every hole visible and the gaps between them empty.
    auto iron = std::make_shared<TPrickingIron>();
    iron->setBladeType(QStringLiteral("D"));
    for (int count : {20, 100}) {
        Scene t;
        for (int k = 0; k < count; ++k) {
            TVek_Path hole(TPalletList::kStitchingHole, 0, 1.0f, TStrokeDash::Solid, ++t.lastId);
            hole.createStichPath({float(10 + 8 * (k % 20)), float(20 + 30 * (k / 20))}, false, iron, 0, 0);
            t.doc.add(hole, t.layer);
        }
        t.state.view.FScale = {1.0f, 1.0f};  // a 1 × 2 mm hole is 1 × 2 pixels
        const QImage img = t.paint();
        for (int k = 0; k < count; ++k) {
            const int x = 10 + 8 * (k % 20), y = 20 + 30 * (k / 20);
            EXPECT_NE(img.pixel(x, y), t.background()) << count << " holes, hole " << k;
            EXPECT_EQ(img.pixel(x + 4, y), t.background()) << count << " holes, after hole " << k;
        }
        // The centre of a hole carries the entry's colour at nearly full strength.
        EXPECT_GT(QColor::fromRgba(img.pixel(10, 20)).red(), 150) << count;
    }
}

TEST_F(CanvasRender, IntersectionsAreDotsColouredByKind) {
    const int a = addLine(2, 18, 10);
    const int b = addLine(2, 18, 15);
    TIntersection cross({5, 10}, doc.keyAt(a), doc.keyAt(b));
    cross.IsCrossing = true;
    intersections.Add(cross);
    intersections.Add(TIntersection({12, 15}, doc.keyAt(a), doc.keyAt(b)));
    state.showIntersections = true;
    QImage img = paint();
    EXPECT_EQ(at(img, 5, 10), 0xFFFF0000u);
    EXPECT_EQ(at(img, 12, 15), 0xFF0000FFu);
    doc.SetlayerVisible(layer, false);
    img = paint();
    EXPECT_EQ(at(img, 5, 10), background());
}

TEST_F(CanvasRender, LayersRunInPaintOrderAndPrintingSkipsScreenOnlyOnes) {
    // Each step notes its name as it is drawn.
    struct Recorder : TCanvasLayers {
        mutable std::vector<std::string> calls;
        void note(const char* name) const { calls.push_back(name); }
        void drawBackdrops(QPainter&) const override { note("backdrops"); }
        void paintGrid(QPainter&) const override { note("grid"); }
        void paintPrintAreas(QPainter&) const override { note("print areas"); }
        void drawGroupFrames(QPainter&) const override { note("group frames"); }
        void toolPreviews(QPainter&) const override { note("tool previews"); }
        void drawMeasureTape(QPainter&) const override { note("measuring tape"); }
        void drawStitchSimulation(QPainter&) const override { note("stitch simulation"); }
        void paintTangentScenes(QPainter&) const override { note("tangent scenes"); }
        void drawScaleBar(QPainter&) const override { note("scale bar"); }
    } recorder;
    std::vector<std::string>& calls = recorder.calls;
    state.layers = &recorder;
    state.hasBackdrops = true;
    state.showGrid = state.showPrintAreas = state.isPrintAreaAvailable = state.showRuler = true;
    state.showStitchPattern = true;
    paint();
    EXPECT_EQ(calls, (std::vector<std::string>{"backdrops", "grid", "print areas", "group frames", "tool previews",
                                               "measuring tape", "stitch simulation", "tangent scenes",
                                               "scale bar"}));
    calls.clear();
    state.print.isPrinting = true;
    paint();
    EXPECT_EQ(calls, (std::vector<std::string>{"backdrops", "print areas", "group frames", "tool previews",
                                               "measuring tape", "stitch simulation", "tangent scenes"}));
}

TEST_F(CanvasRender, MessageBoxesStackFromTheTopLeft) {
    doc.SetlayerVisible(layer, false);
    state.ignoreLayer = true;
    state.canvasSize = QSizeF(2000, 200);  // wide enough for each message on one line
    const QImage img = paint();
    EXPECT_EQ(img.pixel(0, 1), 0xFFFF0000u);
    // The second box starts h + 5 pixels below the first, which is h + 4
    // high: a gap of about one pixel row, then red again.
    int firstEnd = 1;
    while (firstEnd < 100 && img.pixel(0, firstEnd) == 0xFFFF0000u)
        ++firstEnd;
    ASSERT_GT(firstEnd, 10);
    ASSERT_LT(firstEnd, 100);
    EXPECT_EQ(img.pixel(0, firstEnd + 2), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(0, 2 * firstEnd - 2), 0xFFFF0000u);
    EXPECT_NE(img.pixel(0, 2 * firstEnd + 4), 0xFFFF0000u);
}

TEST(ScreenThickness, FollowsTheZoomAndKeepsZeroInvisible) {
    struct Case {
        float stored, scale, expect;
    };
    const Case cases[] = {
        {1.5f, 10.0f, 1.5f}, {1.5f, 100.0f, 2.0f}, {1.5f, 1.0f, 1.0f},
        {0.0f, 10.0f, 0.0f}, {-1.0f, 10.0f, 0.0f}, {0.5f, 0.5f, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(screenThickness(c.stored, c.scale), c.expect) << c.stored << " at " << c.scale;
}

TEST(ColourScheme, SwitchingTwiceEqualsSwitchingOnce) {
    TPalletList a, b;
    applyBackgroundColorScheme(false, a);
    const TColourScheme once = applyBackgroundColorScheme(false, a);
    applyBackgroundColorScheme(true, b);
    applyBackgroundColorScheme(false, b);
    EXPECT_EQ(once, applyBackgroundColorScheme(false, b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(once.FHandleColor, 0xFF666666u);
    EXPECT_EQ(once.FColor_StitchingHole, a.at(TPalletList::kStitchingHole).FColor_WhiteMode);
    EXPECT_EQ(a.at(0).GetColor(), kEntry0White);
}

}  // namespace
