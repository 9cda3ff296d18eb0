// The measuring aids painted into images and sampled where the rules put
// their lines. The views place model millimetre m at pixel scale·m + 0.5, so
// thin non-antialiased lines cover whole pixel columns and rows.
#include "canvas/canvas_painter.h"
#include "canvas/colour_scheme.h"
#include "canvas/overlays.h"
#include "scripted_layers.h"

#include "model/draw_pallet.h"
#include "model/groups.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// The ground the ruler paints for itself under the dark scheme, as opposed to kBlack, which
// paintWith fills in before drawing. Tick checks on dark rulers must compare with this one, since
// against kBlack the bare ruler would count as lit.
constexpr TAlphaColor kDarkRuler = 0xFF303030;
constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kWhite = 0xFFFFFFFF;

// A small canvas that fixtures inherit and plain tests build on the stack. The state points at the
// scene's own members, so a Scene must not be copied or moved: the copy's state would still point
// into the original.
struct Scene {
    Scene() {
        state.document = &doc;
        state.layers = &layers;
        state.selection = &selection;
        state.palette = &palette;
        state.intersections = &intersections;
        state.scheme = applyBackgroundColorScheme(true, palette);
        // Ten pixels to the millimetre puts model 10 mm at 100.5, the middle of pixel column 100,
        // so the columns in the tests can be read as millimetres times ten.
        setScale(10.0f);
        state.canvasSize = QSizeF(300, 300);
        state.lastMousePos = {-100.0f, -100.0f};  // the ruler's marker off the ruler
        layer = doc.Layers().front();
        state.activeLayer = layer;
    }
    // Resets the offset along with the scale. A test that wants another offset has to set it after
    // this call, or write FScale directly.
    void setScale(float s) {
        state.view.FScale = {s, s};
        state.view.FOffset = {0.5f, 0.5f};
    }
    // Takes the sixteenth of an inch as the step: 8 steps make a major tick at 1/2 in and 4 a
    // middle one at 1/4 in. The scale stays in pixels per millimetre.
    void inches() {
        in.lengthFormat.UnitMode = TUnitMode::umIN;
        in.lengthFormat.LargeTickInterval = 8;
        in.lengthFormat.SmallTickInterval = 4;
    }

    // Gives the drawing a fresh image and a painter without any hints set, so what a test sees
    // depends on the state and inputs, not on an earlier paint. The format is not premultiplied,
    // so img.pixel returns colours that compare directly with the constants above.
    QImage paintWith(const std::function<void(QPainter&)>& draw, QSize size = {300, 300},
                     TAlphaColor ground = kBlack) {
        QImage img(size, QImage::Format_ARGB32);
        img.fill(QColor::fromRgba(ground));
        QPainter p(&img);
        draw(p);
        // Painting has to finish before the image is handed out, because the painter would
        // otherwise still be active on it.
        p.end();
        return img;
    }
    // The one size serves both as the image's size and as the ruler's extent, so the ruler fills
    // the image and its last row or column is the edge the ticks stand on.
    QImage ruler(TRulerAxis axis, QSize size) {
        return paintWith([&](QPainter& p) { paintRuler(p, axis, QSizeF(size), state, in); }, size);
    }

    TShapeList doc;
    TSelection selection;
    TPalletList palette;
    TIntersections intersections;
    TCanvasState state;
    TOverlayInputs in;
    ScriptedLayers layers;
    int layer = 0;
};

// Some pixel within ±1 of (x, y) along the given direction differs from ground.
bool litNear(const QImage& img, int x, int y, TAlphaColor ground, bool alongX = true) {
    // One pixel of slack absorbs the rounding of positions that fall between pixels: 1/4 in at
    // scale 10 lies at 63.5 + 0.5 = 64.0, on the border of columns 63 and 64. Pass alongX as false
    // for horizontal lines, whose slack is needed in y.
    for (int d = -1; d <= 1; ++d) {
        const int px = alongX ? x + d : x, py = alongX ? y : y + d;
        // The bounds are tested before the pixel is read, so positions outside the image count as
        // unlit. At x = 0 only columns 0 and 1 are looked at.
        if (px >= 0 && py >= 0 && px < img.width() && py < img.height() && img.pixel(px, py) != ground)
            return true;
    }
    return false;
}

bool anyPixel(const QImage& img, QRect area, const std::function<bool(TAlphaColor)>& pred) {
    // Clipping keeps the reads inside the image. An area wholly outside leaves nothing to scan and
    // gives false, so an EXPECT_FALSE on such an area would pass without testing anything.
    area = area.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pred(img.pixel(x, y)))
                return true;
    return false;
}

// Accepts full ink only. The blended pixels at the edge of an antialiased glyph do not count, so a
// label needs at least one fully covered pixel to be found.
bool isWhite(TAlphaColor c) { return c == kWhite; }

// ---- Grid step --------------------------------------------------------------------

struct TickCase {
    // Becomes part of the test's name through the generator lambda below, so it must be unique in
    // its table and made of letters, digits and underscores.
    std::string name;
    TUnitMode unit;
    float scale;
    // The expected step in millimetres, for inch cases too: 1/16 in is 25.4 / 16 = 1.5875.
    float step;
};

class GridTickChoice : public ::testing::TestWithParam<TickCase> {};

TEST_P(GridTickChoice, FirstStepOfTenPixels) {
    const TickCase& c = GetParam();
    EXPECT_FLOAT_EQ(gridTick(c.scale, c.unit), c.step);
}

// The limit of ten pixels is inclusive: 0.5 mm at scale 20 is exactly 10 pixels and is taken. At
// scale 5 a sixteenth gives 1.5875 times 5 = 7.9 pixels, too few, so the eighth with 15.9 is
// chosen. Where no millimetre step is wide enough, as at 0.5 or at zero, the coarsest one, 10 mm,
// is the answer.
INSTANTIATE_TEST_SUITE_P(
    Steps, GridTickChoice,
    ::testing::Values(TickCase{"mm_at_10", TUnitMode::umMM, 10.0f, 1.0f},
                      TickCase{"mm_at_20", TUnitMode::umMM, 20.0f, 0.5f},
                      TickCase{"mm_at_100", TUnitMode::umMM, 100.0f, 0.1f},
                      TickCase{"mm_none_reaches_ten", TUnitMode::umMM, 0.5f, 10.0f},
                      TickCase{"mm_zero_scale", TUnitMode::umMM, 0.0f, 10.0f},
                      TickCase{"inch_sixteenth_at_10", TUnitMode::umIN, 10.0f, 1.5875f},
                      TickCase{"inch_eighth_at_5", TUnitMode::umIN, 5.0f, 3.175f}),
    [](const auto& i) { return i.param.name; });

// In the default format step 0 opens the major cycle and step 5 is its middle. The later cases put
// zeros into the intervals, where a plain remainder would divide by zero.
TEST(TickCycle, MiddleMajorMinorAndBrokenCycles) {
    TLengthFormatSettings f;
    EXPECT_EQ(tickLevel(0, f), TTickLevel::Major);
    EXPECT_EQ(tickLevel(5, f), TTickLevel::Middle);
    EXPECT_EQ(tickLevel(3, f), TTickLevel::Minor);
    f.SmallTickInterval = 0;  // k = 0 is then the middle tick
    EXPECT_EQ(tickLevel(0, f), TTickLevel::Middle);
    // A cycle of 0 is read as 1, so callers may multiply or divide by the result without a check
    // of their own.
    f.LargeTickInterval = 0;
    EXPECT_EQ(largeTickCycle(f), 1);
}

// ---- Rulers -----------------------------------------------------------------------

class Rulers : public ::testing::Test, public Scene {};

// A ruler 60 pixels broad: major ticks span all 60 rows, middle ones 20
// (rows 40-59), minor ones 12 (rows 48-59); labels stand in rows 0-18.
TEST_F(Rulers, MillimetreTicksAtTenPixelsPerMillimetre) {
    const QImage img = ruler(TRulerAxis::Horizontal, {400, 60});
    // The probed rows tell the levels apart: row 30 is reached by major ticks alone, row 44 by
    // major and middle ones, and row 55 by all three. A tick's level therefore shows in the
    // highest of these rows where its column is lit.
    const TAlphaColor g = kDarkRuler;
    EXPECT_TRUE(litNear(img, 100, 30, g)) << "major at 10 mm";
    EXPECT_TRUE(litNear(img, 200, 30, g)) << "major at 20 mm";
    EXPECT_FALSE(litNear(img, 50, 30, g)) << "the middle tick is a third of the breadth";
    EXPECT_TRUE(litNear(img, 50, 44, g)) << "middle at 5 mm";
    EXPECT_FALSE(litNear(img, 30, 44, g));
    EXPECT_TRUE(litNear(img, 30, 55, g)) << "minor at 3 mm";
    // Column 35 lies halfway between the ticks at 30 and 40, so even with litNear's slack neither
    // of them is touched.
    EXPECT_FALSE(litNear(img, 35, 55, g)) << "nothing between ticks";
    // Labels: "10" over its tick; "1" would crowd "0" and is left out.
    EXPECT_TRUE(anyPixel(img, QRect(92, 0, 17, 19), isWhite));
    EXPECT_FALSE(anyPixel(img, QRect(7, 0, 7, 19), isWhite));
}

TEST_F(Rulers, HalfMillimetreTicksCarryNoLabels) {
    // The halved step cancels the doubled scale, so ticks keep their columns from the test above
    // while their values halve: column 10 is now 0.5 mm.
    setScale(20.0f);  // 0.5 mm step, still 10 pixels apart
    const QImage img = ruler(TRulerAxis::Horizontal, {400, 60});
    EXPECT_TRUE(litNear(img, 10, 55, kDarkRuler)) << "tick at 0.5 mm";
    EXPECT_FALSE(anyPixel(img, QRect(8, 0, 5, 19), isWhite)) << "no label at 0.5 mm";
    EXPECT_TRUE(litNear(img, 200, 30, kDarkRuler)) << "major at 5 mm";
}

TEST_F(Rulers, InchTicksInSixteenths) {
    inches();  // 1/16 in = 15.875 pixels, majors every 8, middles every 4
    const QImage img = ruler(TRulerAxis::Horizontal, {400, 60});
    const TAlphaColor g = kDarkRuler;
    // Step k lies at k times 15.875 + 0.5 pixels: k = 8 gives 127.5, k = 4 gives 64.0 and k = 1
    // gives 16.4. Column 24 is the middle of the gap between steps 1 and 2, at 16.4 and 32.3.
    EXPECT_TRUE(litNear(img, 127, 30, g)) << "major at 1/2 in";
    EXPECT_TRUE(litNear(img, 254, 30, g)) << "major at 1 in";
    EXPECT_FALSE(litNear(img, 64, 30, g));
    EXPECT_TRUE(litNear(img, 64, 44, g)) << "middle at 1/4 in";
    EXPECT_TRUE(litNear(img, 16, 55, g)) << "minor at 1/16 in";
    EXPECT_FALSE(litNear(img, 24, 55, g));
    EXPECT_TRUE(anyPixel(img, QRect(50, 0, 28, 19), isWhite)) << "label 1/4";
    // 3/8 in is step 6, at 6 times 15.875 + 0.5 = 95.75 pixels. It is a minor tick and stays below
    // row 47, so white in these rows could come only from a label.
    EXPECT_FALSE(anyPixel(img, QRect(94, 0, 6, 19), isWhite)) << "no label at 3/8";
}

TEST_F(Rulers, SelectionEdgeIsTheOriginAndIsMarked) {
    // Count and boundary are set by hand and the selection object stays empty, so the ruler is
    // tested on these two values alone.
    state.selectionCount = 1;
    in.selectedBoundary = TRectF(12.5f, 5.0f, 30.0f, 20.0f);
    const QImage img = ruler(TRulerAxis::Horizontal, {400, 60});
    EXPECT_TRUE(litNear(img, 125, 30, kDarkRuler)) << "major tick at the selection's left edge";
    // 10 mm is now 2.5 mm left of the origin and falls between ticks. A lit column here would mean
    // that the ticks still count from model zero.
    EXPECT_FALSE(litNear(img, 100, 30, kDarkRuler));
    // The selection covers columns 125 to 300. Column 200 is 7.5 mm from its edge, between the
    // ticks at 195 and 205, so the band's colour is read without a tick over it. The limits below
    // leave its exact shade open.
    const QColor band = QColor::fromRgba(img.pixel(200, 55));
    EXPECT_GT(band.blue(), 150);
    EXPECT_LT(band.red(), 100);
    EXPECT_EQ(img.pixel(200, 30), kDarkRuler) << "the band is 10 pixels deep";
}

TEST_F(Rulers, LabelsKeepTheirInkOverTheWhiteGround) {
    state.scheme = applyBackgroundColorScheme(false, palette);
    state.whiteBGColor = kWhite;
    state.selectionCount = 1;
    in.selectedBoundary = TRectF(12.5f, 5.0f, 30.0f, 20.0f);
    const QImage img = ruler(TRulerAxis::Horizontal, {400, 60});
    // The label 10 belongs to 12.5 + 10 = 22.5 mm, which is pixel 225.5, in the middle of the
    // columns 215 to 235 searched here.
    EXPECT_TRUE(anyPixel(img, QRect(215, 0, 21, 19), [](TAlphaColor c) { return c == kBlack; })) << "label 10";
}

// A thin face's strokes (the bar of a Japanese "4") vanish when outlines are
// filled aliased, and the ruler widgets' painters carry no hints: the labels
// come out as a painter with antialiasing paints them. Compared inside the
// label boxes, clear of the major tick through each and the shorter ticks.
TEST_F(Rulers, LabelsAreAntialiasedWhateverThePainter) {
    for (TRulerAxis axis : {TRulerAxis::Horizontal, TRulerAxis::Vertical}) {
        const bool horizontal = axis == TRulerAxis::Horizontal;
        const QSize size = horizontal ? QSize(400, 25) : QSize(25, 400);
        // This painter keeps its default hints, as paintWith sets none. The second image differs
        // only in turning antialiasing on before the same call.
        const QImage bare = ruler(axis, size);
        const QImage smooth = paintWith(
            [&](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                paintRuler(p, axis, QSizeF(size), state, in);
            },
            size);
        const TRulerLabels labels = rulerLabels(axis, QSizeF(size), state, in, QFont());
        // Without labels the loop below would compare nothing and pass, hence a required minimum
        // here and the count of compared pixels at the end.
        ASSERT_GE(labels.labels.size(), 3u);
        int compared = 0;
        for (const TRulerLabel& l : labels.labels) {
            // On a ruler 25 pixels broad the middle ticks are about 8 pixels long and start near
            // 17, so the first 15 rows or columns hold label ink and major ticks but none of the
            // shorter ticks.
            const QRect box =
                l.box.toAlignedRect().intersected(horizontal ? QRect(0, 0, 400, 15) : QRect(0, 0, 15, 400));
            const double centre = horizontal ? l.box.center().x() : l.box.center().y();
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) {
                    // Leaves out the strip along the major tick through the label, 2.5 pixels to
                    // either side of its centre. Adding 0.5 measures from the pixel's middle
                    // rather than its edge.
                    if (std::abs((horizontal ? x : y) + 0.5 - centre) < 2.5)
                        continue;
                    ++compared;
                    ASSERT_EQ(bare.pixel(x, y), smooth.pixel(x, y))
                        << (horizontal ? "horizontal" : "vertical") << " label " << l.text.toStdString() << " at "
                        << x << "," << y;
                }
        }
        EXPECT_GT(compared, 100);
    }
}

TEST_F(Rulers, FirstClickedPointWinsOverTheSelection) {
    state.selectionCount = 1;
    in.selectedBoundary = TRectF(12.5f, 5.0f, 30.0f, 20.0f);
    // With the origin at 7 mm the majors fall at 70 and 170. The selection's edge at column 125 is
    // then 5.5 mm away from the origin, so row 30 is dark there unless the selection is still
    // used.
    state.clickedPoints = {{7.0f, 3.0f}};
    const QImage img = ruler(TRulerAxis::Horizontal, {400, 60});
    EXPECT_TRUE(litNear(img, 70, 30, kDarkRuler));
    EXPECT_TRUE(litNear(img, 170, 30, kDarkRuler));
    EXPECT_FALSE(litNear(img, 125, 30, kDarkRuler));
}

TEST_F(Rulers, VerticalRulerAlongY) {
    const QImage img = ruler(TRulerAxis::Vertical, {60, 400});
    // Ticks of the vertical ruler are horizontal lines, so the slack goes along y, and columns
    // take over the part that rows play above: column 30 is reached by majors only, column 44 by
    // middle ticks as well.
    EXPECT_TRUE(litNear(img, 30, 100, kDarkRuler, false)) << "major at 10 mm";
    EXPECT_FALSE(litNear(img, 30, 50, kDarkRuler, false));
    EXPECT_TRUE(litNear(img, 44, 50, kDarkRuler, false)) << "middle at 5 mm";
}

TEST_F(Rulers, MarkerFollowsTheStickyPoint) {
    state.stickyExists = true;
    // 33 mm is pixel 330.5. The scene keeps the pointer at -100, off the ruler, so a yellow pixel
    // here can have come only from the sticky point.
    state.stickyPoint = {33.0f, 0.0f};
    const QImage img = ruler(TRulerAxis::Horizontal, {400, 60});
    EXPECT_TRUE(anyPixel(img, QRect(329, 25, 3, 1), [](TAlphaColor c) { return c == 0xFFFFFF00; }));
}

TEST_F(Rulers, WhiteGroundAndBrokenViewsOnlyClear) {
    state.scheme = applyBackgroundColorScheme(false, palette);
    state.whiteBGColor = 0xFFF0F0F0;
    // First a sound view, to show that ticks do appear on this ground. Without it the loop below
    // would also pass if nothing were drawn at any scale.
    EXPECT_TRUE(litNear(ruler(TRulerAxis::Horizontal, {400, 60}), 100, 30, 0xFFF0F0F0));
    // NaN fails both scale > 0 and scale <= 0, so a guard written as a rejection of scale <= 0
    // would let it through. 1e-30 is positive and finite, yet it would spread the ruler over about
    // 4e32 mm, far too many ticks to walk.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f}) {
        state.view.FScale = {bad, bad};
        const QImage img = ruler(TRulerAxis::Horizontal, {400, 60});
        // Column 200 carries a major tick at scale 10, so finding plain ground there shows that
        // the ruler was cleared and left without ticks.
        EXPECT_EQ(img.pixel(200, 30), 0xFFF0F0F0) << bad;
    }
}

// Labels over a table of zooms, both units and both rulers (the window's
// 20-pixel strips and the 25-pixel ones): never closer than 5 pixels to a
// neighbour, wholly on the ruler, evenly spaced about the origin at a spacing
// that labels the major ticks first, and only where a label may stand.
struct LabelCase {
    std::string name;
    TUnitMode unit;
    float scale;
    float centreMm;  // the model point at the ruler's middle
};

class RulerLabelLayout : public ::testing::TestWithParam<LabelCase>, public Scene {};

TEST_P(RulerLabelLayout, ReadableOnBothRulers) {
    // The scale and offset are written afresh in each pass for both axes, since a ruler looks
    // along one direction only and the loop switches between them.
    const LabelCase& c = GetParam();
    if (c.unit == TUnitMode::umIN)
        inches();
    const QFont font;
    for (TRulerAxis axis : {TRulerAxis::Horizontal, TRulerAxis::Vertical})
        for (double breadth : {20.0, 25.0}) {
            const bool horizontal = axis == TRulerAxis::Horizontal;
            const double length = horizontal ? 1400.0 : 850.0;
            const QSizeF size = horizontal ? QSizeF(length, breadth) : QSizeF(breadth, length);
            // Solves pixel = scale times mm + offset for centreMm at the ruler's middle. In mm_4
            // on the horizontal ruler that is 700 - 30 times 4 = 580, so 0 mm stands at pixel 580
            // and 30 mm at 700.
            const float offset = float(length / 2.0 - c.centreMm * c.scale);
            state.view.FScale = {c.scale, c.scale};
            state.view.FOffset = {offset, offset};
            const TRulerLabels out = rulerLabels(axis, size, state, in, font);
            const std::string where = c.name + (horizontal ? " horizontal " : " vertical ") +
                                      std::to_string(int(breadth));
            // The spacing check below reads labels 0 and 1 and needs a third to compare with. The
            // tightest case is mm_400 on the vertical ruler: 850 pixels show 2.1 mm, just enough
            // for 999, 1000 and 1001.
            ASSERT_GE(out.labels.size(), 3u) << where;
            // Reduces a box to its start and end along the ruler, so the checks below are written
            // once for both orientations.
            const auto along = [&](const QRectF& r) {
                return horizontal ? std::pair(r.left(), r.right()) : std::pair(r.top(), r.bottom());
            };
            for (std::size_t i = 0; i < out.labels.size(); ++i) {
                const TRulerLabel& l = out.labels[i];
                // A label whose box would be cut by an end of the ruler has to be left out rather
                // than drawn in part.
                EXPECT_TRUE(QRectF(QPointF(0, 0), size).contains(l.box)) << where << " " << l.text.toStdString();
                // The value is a distance from the origin in millimetres, in inch mode too, which
                // is why it can be multiplied by the scale. With neither a selection nor a clicked
                // point the origin is model zero, so this gives the tick's pixel.
                EXPECT_NEAR((along(l.box).first + along(l.box).second) / 2,
                            l.value * c.scale + offset, 0.01)
                    << where << ": centred on its tick";
                // Millimetre labels are whole numbers even where the ticks are finer, as at scale
                // 100 with its 0.1 mm step.
                if (c.unit == TUnitMode::umMM)
                    EXPECT_FALSE(l.text.contains('.')) << where << " " << l.text.toStdString();
                if (i == 0)
                    continue;
                const TRulerLabel& prev = out.labels[i - 1];
                EXPECT_GE(along(l.box).first - along(prev.box).second, 5.0)
                    << where << ": " << prev.text.toStdString() << " | " << l.text.toStdString();
                EXPECT_FALSE(l.box.intersects(prev.box)) << where;
            }
            // One spacing throughout, a whole number of which leads to the
            // origin: the labels stand alike on both sides of 0.
            const double spacing = out.labels[1].value - out.labels[0].value;
            // The tolerance is relative to the spacing because the spacings in the table range
            // from fractions of an inch to hundreds of millimetres and more.
            for (std::size_t i = 1; i < out.labels.size(); ++i)
                EXPECT_NEAR(out.labels[i].value - out.labels[i - 1].value, spacing, 1e-6 * spacing) << where;
            // Evenly spaced labels could still be shifted as a whole. The first value must be a
            // whole number of spacings, which puts the origin on the same raster even when it is
            // off the ruler, as in mm_out_at_minus_8800.
            const double steps = out.labels[0].value / spacing;
            EXPECT_NEAR(steps, std::round(steps), 1e-6) << where;
            // The major ticks' period divides the spacing or is a whole
            // number of spacings.
            const double major = gridTick(c.scale, c.unit) * double(largeTickCycle(in.lengthFormat));
            // Dividing the larger by the smaller covers labels denser and sparser than the majors.
            // With majors every 10 mm, a spacing of 5 or of 20 gives 2 and passes, while 4 gives
            // 2.5 and fails. The tolerance is wider here because steps such as 0.1 have no exact
            // float.
            const double ratio = spacing > major ? spacing / major : major / spacing;
            EXPECT_NEAR(ratio, std::round(ratio), 1e-4) << where;
        }
}

// The zooms go past both ends of the step table. At 0.05 even the coarsest 10 mm step is only half
// a pixel, so labels must skip many major ticks. The cases with a centre far from zero have long
// or negative numbers, which need wider boxes.
INSTANTIATE_TEST_SUITE_P(
    Zooms, RulerLabelLayout,
    ::testing::Values(LabelCase{"mm_far_out", TUnitMode::umMM, 0.05f, 0.0f},
                      LabelCase{"mm_out_at_minus_8800", TUnitMode::umMM, 0.1f, -8800.0f},
                      LabelCase{"mm_0_3", TUnitMode::umMM, 0.3f, 0.0f},
                      LabelCase{"mm_1", TUnitMode::umMM, 1.0f, 0.0f},
                      LabelCase{"mm_2_5", TUnitMode::umMM, 2.5f, 0.0f},
                      LabelCase{"mm_4", TUnitMode::umMM, 4.0f, 30.0f},
                      LabelCase{"mm_7", TUnitMode::umMM, 7.0f, 0.0f},
                      LabelCase{"mm_10", TUnitMode::umMM, 10.0f, 0.0f},
                      LabelCase{"mm_15", TUnitMode::umMM, 15.0f, -20.0f},
                      LabelCase{"mm_20", TUnitMode::umMM, 20.0f, 0.0f},
                      LabelCase{"mm_60", TUnitMode::umMM, 60.0f, 0.0f},
                      LabelCase{"mm_100", TUnitMode::umMM, 100.0f, 0.0f},
                      LabelCase{"mm_400", TUnitMode::umMM, 400.0f, 1000.0f},
                      LabelCase{"inch_far_out", TUnitMode::umIN, 0.05f, 0.0f},
                      LabelCase{"inch_out", TUnitMode::umIN, 0.3f, -2000.0f},
                      LabelCase{"inch_1", TUnitMode::umIN, 1.0f, 0.0f},
                      LabelCase{"inch_3", TUnitMode::umIN, 3.0f, 0.0f},
                      LabelCase{"inch_6", TUnitMode::umIN, 6.0f, 0.0f},
                      LabelCase{"inch_10", TUnitMode::umIN, 10.0f, 0.0f},
                      LabelCase{"inch_20", TUnitMode::umIN, 20.0f, 30.0f},
                      LabelCase{"inch_40", TUnitMode::umIN, 40.0f, 0.0f},
                      LabelCase{"inch_100", TUnitMode::umIN, 100.0f, 0.0f}),
    [](const auto& i) { return i.param.name; });

TEST_F(Rulers, LabelsCountFromTheSelectionEdgeAlikeOnBothSides) {
    // The selection's edge at 12.5 mm: labels at 12.5 ± k spacings.
    state.selectionCount = 1;
    in.selectedBoundary = TRectF(12.5f, 5.0f, 30.0f, 20.0f);
    // Puts the selection's edge at 12.5 times 10 + 400 = 525 of 800 pixels, leaving room for
    // several labels on either side of it.
    state.view.FOffset = {400.0f, 400.0f};
    const TRulerLabels out = rulerLabels(TRulerAxis::Horizontal, {800, 25}, state, in, QFont());
    std::vector<double> values;
    for (const TRulerLabel& l : out.labels)
        values.push_back(l.value);
    ASSERT_GE(values.size(), 5u);
    // Within 20 mm of the edge (325 to 725 pixels) every label has its mirror.
    const auto has = [&](double v) { return std::find(values.begin(), values.end(), v) != values.end(); };
    // The lookup compares doubles exactly. Values on the two sides must therefore be true mirror
    // images, as multiples of one spacing are. Values summed up step by step from the left end
    // could miss by a rounding error.
    EXPECT_TRUE(has(0.0));
    for (double v : values)
        if (std::abs(v) <= 20.0)
            EXPECT_TRUE(has(-v)) << v;
}

TEST_F(Rulers, BrokenTickCyclesNeitherStallNorOverlap) {
    // 0 would be a division by zero if used as it stands, 3 fits neither five nor ten steps, and
    // the largest int overflows as soon as it is doubled or multiplied as an int.
    for (int cycle : {0, 3, std::numeric_limits<int>::max()}) {
        in.lengthFormat.LargeTickInterval = cycle;
        const TRulerLabels out = rulerLabels(TRulerAxis::Horizontal, {800, 25}, state, in, QFont());
        // The number of labels is left open: with none or one the loop does not run, and the test
        // then asks only that the layout returns.
        for (std::size_t i = 1; i < out.labels.size(); ++i)
            EXPECT_GE(out.labels[i].box.left() - out.labels[i - 1].box.right(), 5.0) << cycle;
    }
}

TEST_F(Rulers, InchLabelsStandUprightAtTheOuterEdgeOfTheVerticalRuler) {
    // "1 1/4" is wider than the ruler is broad: it runs along the ruler, its
    // top at the outer edge, and is painted inside its box.
    inches();  // labels every 1/4 in, 63.5 pixels apart
    // The label sought is at 1.25 times 25.4 = 31.75 mm, pixel 318 of 600, well away from both
    // ends of the ruler.
    const QSizeF size(20, 600);
    const TRulerLabels out = rulerLabels(TRulerAxis::Vertical, size, state, in, QFont());
    const auto wide = std::find_if(out.labels.begin(), out.labels.end(),
                                   [](const TRulerLabel& l) { return l.text == "1 1/4"; });
    ASSERT_NE(wide, out.labels.end());
    EXPECT_EQ(wide->box.left(), 0.0);
    EXPECT_LE(wide->box.right(), 20.0);
    // Taller than wide means that the text is turned to run along the ruler. An upright box for
    // this label would not fit into 20 pixels.
    EXPECT_GT(wide->box.height(), wide->box.width());
    const QImage img = ruler(TRulerAxis::Vertical, {20, 600});
    const QRect inside = wide->box.toAlignedRect();
    // Cuts 12 columns off the box's inner side, so that the ink must be found in the part next to
    // the outer edge.
    EXPECT_TRUE(anyPixel(img, inside.adjusted(0, 0, -12, 0), isWhite)) << "glyphs from the outer edge";
    // Columns 0 to 11 keep clear of the shorter ticks, which begin near column 13 on a ruler this
    // broad. The three rows fit inside the gap of 5 pixels that separates this label from the
    // next.
    EXPECT_FALSE(anyPixel(img, QRect(0, inside.bottom() + 2, 12, 3), isWhite)) << "nothing past its box";
}

// ---- Grid -------------------------------------------------------------------------

struct GridCase {
    std::string name;
    TUnitMode unit;
    float scale;
    // The step that gridTick picks times the scale. For mm_10mm_at_half that is 10 times 0.5 = 5
    // pixels, since no step reaches ten there.
    double spacingPx;
};

class GridSpacing : public ::testing::TestWithParam<GridCase>, public Scene {};

TEST_P(GridSpacing, LinesOneStepApart) {
    const GridCase& c = GetParam();
    if (c.unit == TUnitMode::umIN)
        inches();
    setScale(c.scale);
    const QImage img = paintWith([&](QPainter& p) { paintGrid(p, state, in); });
    // Stopping at 290 keeps the last line and the column half a step to its right inside the 300
    // pixels, even with a step of 15.875.
    for (int k = 0; k * c.spacingPx < 290; ++k) {
        const double x = k * c.spacingPx + 0.5;
        // Some row of the column carries the line (minor lines are dashed).
        bool found = false;
        for (int y = 0; y < 300 && !found; ++y)
            found = litNear(img, int(x), y, kBlack);
        EXPECT_TRUE(found) << "line " << k << " at " << x;
        const int between = int(x + c.spacingPx / 2);
        // Horizontal grid lines cross this column too, lighting one row at a time, so a single lit
        // pixel is fine. A pixel lit together with both its neighbours belongs to a vertical
        // stroke. In rows 0 and 299 the one existing neighbour is tested twice, so no read leaves
        // the image.
        for (int y = 0; y < 300; ++y)
            if (img.pixel(between, y) != kBlack && img.pixel(between, y + (y < 299 ? 1 : -1)) != kBlack &&
                img.pixel(between, y + (y > 0 ? -1 : 1)) != kBlack)
                FAIL() << "vertical line between steps at column " << between;
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, GridSpacing,
                         ::testing::Values(GridCase{"mm_1mm_at_10", TUnitMode::umMM, 10.0f, 10.0},
                                           GridCase{"mm_half_at_20", TUnitMode::umMM, 20.0f, 10.0},
                                           GridCase{"mm_10mm_at_half", TUnitMode::umMM, 0.5f, 5.0},
                                           GridCase{"inch_sixteenth_at_10", TUnitMode::umIN, 10.0f, 15.875}),
                         [](const auto& i) { return i.param.name; });

class Grid : public ::testing::Test, public Scene {};

// Rows lit in the column, or in the fuller of its two neighbours; a line
// runs from row 0 to the last row, which it ends on (flat cap).
int litRows(const QImage& img, int column) {
    int best = 0;
    // The range is cut at the image's edges, so column 0 is judged from columns 0 and 1.
    for (int x = std::max(column - 1, 0); x <= std::min(column + 1, img.width() - 1); ++x) {
        int n = 0;
        // A lit pixel is one that differs from kBlack, so the count means something only on images
        // with a black ground. Horizontal lines crossing the column are counted as well.
        for (int y = 0; y < img.height(); ++y)
            n += img.pixel(x, y) != kBlack;
        best = std::max(best, n);
    }
    return best;
}
// 300 rows less the last one, which a flat-capped line ending there may leave dark. It holds only
// for images 300 pixels high.
constexpr int kSolid = 299;

TEST_F(Grid, MajorLinesSolidMinorLinesDashed) {
    const QImage img = paintWith([&](QPainter& p) { paintGrid(p, state, in); });
    EXPECT_GE(litRows(img, 100), kSolid) << "major line at 10 mm";
    EXPECT_GE(litRows(img, 50), kSolid) << "middle line at 5 mm";
    // The dashes and the crossing horizontal lines still light many rows of a minor column, so the
    // limit sits somewhat below a solid line's 299 instead of near zero.
    EXPECT_LT(litRows(img, 30), 280) << "minor lines are dashed";
}

TEST_F(Grid, InchMajorLinesFallOnTheHalfInch) {
    inches();
    const QImage img = paintWith([&](QPainter& p) { paintGrid(p, state, in); });
    EXPECT_GE(litRows(img, 0), kSolid) << "major at 0";
    EXPECT_GE(litRows(img, 127), kSolid) << "major at 1/2 in";
    EXPECT_GE(litRows(img, 64), kSolid) << "middle at 1/4 in";
    // Step 10 lies at 10 times 15.875 + 0.5 = 159.25. Ten is a multiple of neither 8 nor 4, which
    // leaves it a minor line.
    EXPECT_LT(litRows(img, 159), 280) << "10/16 in is a minor line";
}

// Over a plain image the grid's pixels are written in place; under a clip
// they are laid over it as a layer. Both give the same grid, in both schemes.
TEST_F(Grid, WrittenInPlaceEqualsLaidOverAsALayer) {
    for (bool dark : {true, false}) {
        state.scheme = applyBackgroundColorScheme(dark, palette);
        // Lays the canvas's own clear colour for the scheme under the grid, so that blending is
        // compared over the ground the grid is normally drawn on.
        const TAlphaColor ground = canvasClearColour(false, dark, state.whiteBGColor);
        for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
            const auto grid = [&](bool clipped) {
                QImage img(300, 300, format);
                img.fill(QColor::fromRgba(ground));
                QPainter p(&img);
                // The clip covers the whole image and so hides nothing. It serves only to steer
                // paintGrid onto its other way of drawing.
                if (clipped)
                    p.setClipRect(QRect(0, 0, 300, 300));
                paintGrid(p, state, in);
                p.end();
                return img;
            };
            const QImage inPlace = grid(false);
            EXPECT_EQ(inPlace, grid(true)) << "dark " << dark << ", format " << int(format);
            // Only the dark scheme is counted, since litRows takes whatever is not black as lit.
            // Over a light ground it would report full columns with no grid at all.
            if (dark)
                EXPECT_GE(litRows(inPlace.convertToFormat(QImage::Format_ARGB32), 100), kSolid) << "major line";
        }
    }
}

TEST_F(Grid, BrokenViewDrawsNothing) {
    // Infinity and 1e-30 are both greater than zero, so a check of the sign alone would let them
    // pass. Column 150 would carry a solid middle line at a sound scale of 10.
    for (float bad : {0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e-30f}) {
        state.view.FScale = {bad, bad};
        const QImage img = paintWith([&](QPainter& p) { paintGrid(p, state, in); });
        EXPECT_EQ(litRows(img, 150), 0) << bad;
    }
}

// ---- Print-area frames, group frames ------------------------------------------------

class Frames : public ::testing::Test, public Scene {
protected:
    void SetUp() override {
        setScale(2.0f);
        state.isPrintAreaAvailable = true;
        doc.printPages().push_back(TPrintPage{{20.0f, 30.0f}, true, 0});
        in.printPagesKnown = true;
        // Stands in for the paper: a page is 50 by 40 mm from its offset. The pages are looked up
        // when the painter asks, so those a test adds after SetUp are found too.
        layers.pageRect = [this](int i) {
            const TPointF o = doc.printPages().at(i).offset;
            return TRectF(o, o + TPointF(50.0f, 40.0f));
        };
    }
};

// Thresholds rather than one exact colour, so a frame pixel blended with the ground is still
// recognised.
bool isBlue(TAlphaColor c) {
    const QColor q = QColor::fromRgba(c);
    return q.blue() > 150 && q.red() < 60 && q.green() < 60;
}

TEST_F(Frames, PrintPageFrameAtThePagesPlace) {
    const QImage img = paintWith([&](QPainter& p) { paintPrintAreas(p, state, in); });
    // The second page: 20..70 × 30..70 mm at 2 pixels per millimetre.
    EXPECT_TRUE(anyPixel(img, QRect(40, 60, 101, 1), isBlue)) << "top edge";
    EXPECT_TRUE(anyPixel(img, QRect(40, 140, 101, 1), isBlue)) << "bottom edge";
    EXPECT_TRUE(anyPixel(img, QRect(140, 60, 1, 81), isBlue)) << "right edge";
    // Stays 5 pixels inside the frame on all four sides, so it fails if the page were filled
    // rather than outlined.
    EXPECT_FALSE(anyPixel(img, QRect(45, 65, 90, 70), isBlue)) << "inside";
}

TEST_F(Frames, NoFramesOnPaperOrInThePreview) {
    // Exactly one of the two flags is set in a pass: printing in the first, previewing in the
    // second. Either must be enough by itself to hide the frames.
    for (bool preview : {false, true}) {
        state.print.isPrinting = !preview;
        state.print.isPreviewing = preview;
        const QImage img = paintWith([&](QPainter& p) { paintPrintAreas(p, state, in); });
        EXPECT_FALSE(anyPixel(img, img.rect(), isBlue)) << preview;
    }
}

TEST_F(Frames, TiledPrintingAddsCornerMarksPerPage) {
    doc.printPages().push_back(TPrintPage{{80.0f, 0.0f}, true, 0});
    in.tilePrint = true;
    in.calibrationScale = {1.01f, 0.99f};
    std::vector<int> pages;
    // Records which pages ask for corner marks and in what order, and checks that the calibration
    // arrives unchanged. Nothing is drawn, since this test is about the calls and not the pixels.
    layers.cornerMarks = [&](QPainter&, TPointF cal, int i) {
        EXPECT_FLOAT_EQ(cal.x, 1.01f);
        pages.push_back(i);
    };
    paintWith([&](QPainter& p) { paintPrintAreas(p, state, in); });
    EXPECT_EQ(pages, (std::vector<int>{0, 1}));
}

TEST_F(Frames, GroupFrameAroundTheSelectedGroup) {
    for (float y : {10.0f, 30.0f}) {
        // The last argument is the shape's ID. The y value doubles as one here, giving the two
        // lines the distinct IDs 10 and 30.
        TVek_Path s(0, palette.at(0).GetColor(), 1.0f, TStrokeDash::Solid, int(y));
        s.drawLinePath({10.0f, y}, {60.0f, y});
        s.setGroupID(5);
        // The selection is made by key, and the document has a key for the shape only once it is
        // added, so the order is add, then keyAt, then select.
        selection.select(doc.keyAt(doc.add(s, layer)));
    }
    TGroupBoundaries cache;
    // The inputs hold a plain pointer, so the cache must live as long as frames are painted
    // through it.
    in.groupBoundaries = &cache;
    const QImage img = paintWith([&](QPainter& p) { drawGroupFrames(p, state, in); });
    // Boundary 10..60 × 10..30 mm: frame 2 pixels outside at x 18.5..122.5, y 18.5..62.5.
    EXPECT_TRUE(anyPixel(img, QRect(18, 18, 106, 1), isWhite));
    EXPECT_TRUE(anyPixel(img, QRect(18, 62, 106, 1), isWhite));
    // Only the frames are painted here, not the shapes, so the inside stays black although two
    // lines of the group run there.
    EXPECT_FALSE(anyPixel(img, QRect(25, 25, 90, 30), isWhite));
    EXPECT_TRUE(cache.isCached(5));
}

// An import makes a group per element, all selected: the frames of a
// thousand groups take one walk of the document, not one per group, and a
// second paint of the unchanged document takes none.
TEST_F(Frames, GroupFramesOfManyGroupsWalkTheDocumentOnce) {
    constexpr int kGroups = 1000;
    for (int g = 1; g <= kGroups; ++g) {
        TVek_Path s(0, palette.at(0).GetColor(), 1.0f, TStrokeDash::Solid, g);
        // Lays the lines out in rows of 40, 3 mm apart. The last, g = 1000, is in row 25 at 75 mm,
        // or pixel 150, and the widest row ends near pixel 238, so all the groups lie on the
        // image.
        s.drawLinePath({float(g % 40) * 3.0f, float(g / 40) * 3.0f}, {float(g % 40) * 3.0f + 2.0f, float(g / 40) * 3.0f});
        // One shape to a group, with numbers from 1 to 1000, which gives the most groups for this
        // number of shapes.
        s.setGroupID(g);
        selection.select(doc.keyAt(doc.add(s, layer)));
    }
    TGroupBoundaries cache;
    in.groupBoundaries = &cache;
    const QImage first = paintWith([&](QPainter& p) { drawGroupFrames(p, state, in); });
    EXPECT_EQ(cache.documentWalks(), 1) << "the document walked once per group";
    const QImage again = paintWith([&](QPainter& p) { drawGroupFrames(p, state, in); });
    // The count is a running total. That it is still 1 shows the second paint took its boundaries
    // from the cache.
    EXPECT_EQ(cache.documentWalks(), 1);
    EXPECT_EQ(first, again);
    // A null pointer is allowed and means working without a cache. It may cost time but must not
    // change a pixel.
    in.groupBoundaries = nullptr;
    EXPECT_EQ(paintWith([&](QPainter& p) { drawGroupFrames(p, state, in); }), first) << "without the cache";
}

// ---- Scale bar and tape ------------------------------------------------------------------

TEST(ScaleBar, LengthAndLabel) {
    struct Case {
        const char* name;
        TUnitMode unit;
        float scale;
        double width;
        float lengthPx;
        float lengthMm;
        const char* label;
    };
    // Canvas width counts as well as zoom: at scale 10 a canvas 886 wide gets a bar of 100 pixels,
    // one 300 wide a bar of 50. At scale 99 the 2.5 mm bar is 247.5 pixels, and its label must not
    // be rounded to a whole number. A null label leaves the text unchecked.
    const std::vector<Case> cases = {
        {"ten_mm", TUnitMode::umMM, 10.0f, 886, 100.0f, 10.0f, "10 mm"},
        {"narrow_canvas_halves", TUnitMode::umMM, 10.0f, 300, 50.0f, 5.0f, "5 mm"},
        {"two_and_a_half_keeps_its_half", TUnitMode::umMM, 99.0f, 1600, 247.5f, 2.5f, "2.5 mm"},
        {"half_inch", TUnitMode::umIN, 10.0f, 886, 127.0f, 12.7f, nullptr},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so that the inch settings of one do not carry over into the
        // next.
        Scene s;
        s.state.view.FScale = {c.scale, c.scale};
        s.state.view.FOffset = {0.0f, 0.0f};
        s.state.canvasSize = QSizeF(c.width, 300);
        if (c.unit == TUnitMode::umIN)
            s.inches();
        const auto bar = scaleBarFor(s.state, s.in.lengthFormat);
        // The bar is optional, and a missing one must end the test here, before it is
        // dereferenced.
        ASSERT_TRUE(bar) << c.name;
        EXPECT_NEAR(bar->lengthPx, c.lengthPx, 0.05) << c.name;
        EXPECT_NEAR(bar->lengthMm, c.lengthMm, 1e-4) << c.name;
        if (c.label)
            EXPECT_EQ(bar->label.toStdString(), c.label) << c.name;
    }
    Scene s;
    s.state.canvasSize = QSizeF(0, 300);
    EXPECT_FALSE(scaleBarFor(s.state, s.in.lengthFormat)) << "no canvas, no bar";
}

TEST(ScaleBar, DrawnInTheTapeEntrysColour) {
    Scene s;
    s.state.view.FOffset = {0.0f, 0.0f};
    s.state.canvasSize = QSizeF(886, 60);
    const TAlphaColor entry = s.palette.at(38).GetColor();
    const QImage img = s.paintWith([&](QPainter& p) { drawScaleBar(p, s.state, s.in); }, {886, 60});
    const auto isEntry = [&](TAlphaColor c) { return c == entry; };
    // At this width and scale the bar is 100 pixels long, as in the ten_mm case above. Column 60
    // is its middle, and the columns from 115 on lie just past its end at 110.
    EXPECT_TRUE(anyPixel(img, QRect(60, 9, 1, 3), isEntry)) << "bar from 10 to 110";
    EXPECT_FALSE(anyPixel(img, QRect(115, 9, 10, 3), isEntry));
}

TEST(ScaleBar, LabelStandsClearOfTheBar) {
    struct Case {
        const char* name;
        TUnitMode unit;
        float scale;
        double width;
    };
    const Case cases[] = {{"mm", TUnitMode::umMM, 10.0f, 886},
                          {"mm_far_out", TUnitMode::umMM, 0.05f, 1366},
                          {"half_inch_hybrid", TUnitMode::umIN, 10.0f, 886},
                          {"inch_narrow", TUnitMode::umIN, 30.0f, 300}};
    for (const Case& c : cases) {
        Scene s;
        s.state.view.FScale = {c.scale, c.scale};
        s.state.canvasSize = QSizeF(c.width, 300);
        if (c.unit == TUnitMode::umIN) {
            s.inches();  // with the default hybrid display: "1/2 in (0.500000)"
        }
        const auto bar = scaleBarFor(s.state, s.in.lengthFormat);
        ASSERT_TRUE(bar) << c.name;
        // The layout is computed from the bar and a font without painting, so the geometry can be
        // checked without searching for pixels.
        const TScaleBarLayout l = scaleBarLayout(*bar, QFont());
        EXPECT_FALSE(l.text.intersects(l.bar)) << c.name;
        // Being free of overlap would also hold for a label above or beside the bar. This pins it
        // underneath.
        EXPECT_GE(l.text.top(), l.bar.bottom()) << c.name;
        EXPECT_GE(l.text.left(), l.bar.left()) << c.name << ": not off the canvas's left";
        EXPECT_TRUE(l.backing.contains(l.text) && l.backing.contains(l.bar)) << c.name;
        EXPECT_NEAR(l.bar.width(), bar->lengthPx, 1e-3) << c.name;
    }
}

TEST(ScaleBar, LabelIsPaintedUnderTheBar) {
    Scene s;
    s.state.view.FOffset = {0.0f, 0.0f};
    s.state.canvasSize = QSizeF(886, 60);
    const TAlphaColor entry = s.palette.at(38).GetColor();
    const QImage img = s.paintWith([&](QPainter& p) { drawScaleBar(p, s.state, s.in); }, {886, 60});
    const auto isEntry = [&](TAlphaColor c) { return c == entry; };
    // The layout must be made with the font the painter will use. Neither sets one, so both work
    // with the default font. The bar is dereferenced unchecked because this canvas has a width.
    const TScaleBarLayout l = scaleBarLayout(*scaleBarFor(s.state, s.in.lengthFormat), QFont());
    EXPECT_TRUE(anyPixel(img, l.text.toAlignedRect(), isEntry)) << "label ink";
    EXPECT_FALSE(anyPixel(img, QRect(20, 6, 80, 3), isEntry)) << "nothing above the bar's line";
}

// The bar is kept as an image between paints: painted again after a change
// of zoom, units, font (a language of another script), colours or tape
// entry it shows that change, and going back shows the first bar again,
// pixel for pixel, while a paint of an unchanged bar copies the kept one.
TEST(ScaleBar, KeptImageFollowsZoomUnitsFontAndColours) {
    // Each variant changes one thing against the default scene, so a failure names the property
    // that the kept image does not follow.
    struct Variant {
        const char* name;
        std::function<void(Scene&, QFont&)> apply;
    };
    const Variant variants[] = {
        {"first", [](Scene&, QFont&) {}},
        {"zoomed", [](Scene& s, QFont&) { s.state.view.FScale = {25.0f, 25.0f}; }},
        {"inches", [](Scene& s, QFont&) { s.inches(); }},
        {"font", [](Scene&, QFont& f) { f.setFamily(QStringLiteral("Serif")); f.setBold(true); }},
        {"white", [](Scene& s, QFont&) { s.state.scheme = applyBackgroundColorScheme(false, s.palette); }},
        {"entry", [](Scene& s, QFont&) { s.palette.at(38).SetColor(0xFF12A0E0); }},
    };
    // Builds a new scene and font for every paint. Whatever survives from one call to the next is
    // thus kept by the scale bar's own code, not by the state.
    const auto paint = [](const Variant& v) {
        Scene s;
        s.state.view.FOffset = {0.0f, 0.0f};
        s.state.canvasSize = QSizeF(886, 60);
        QFont font;
        v.apply(s, font);
        return s.paintWith(
            [&](QPainter& p) {
                // The painter is the only way the font reaches drawScaleBar, so it has to be set
                // before the call.
                p.setFont(font);
                drawScaleBar(p, s.state, s.in);
            },
            {886, 60}, kDarkRuler);
    };
    std::vector<QImage> first;
    for (const Variant& v : variants) {
        first.push_back(paint(v));
        // Compares with the paint just before. A kept image that ignored the changed property
        // would be copied again and come out equal.
        if (first.size() > 1)
            EXPECT_NE(first.back(), first[first.size() - 2]) << v.name << " shows a change";
    }
    // Going backwards gives most variants another predecessor than in the first round, so a bar
    // that is only right after a certain neighbour is caught.
    for (int i = int(std::size(variants)) - 1; i >= 0; --i)
        EXPECT_EQ(paint(variants[i]), first[std::size_t(i)]) << variants[i].name;
    // The loop above ended with variant 0, so that bar is the one kept now. The counter is read
    // before painting it once more, and an unchanged count proves the copy.
    const int painted = scaleBarImagePaints();
    EXPECT_EQ(paint(variants[0]), first[0]);
    EXPECT_EQ(scaleBarImagePaints(), painted) << "the same bar again is copied";
}

// The label is laid out once and drawn from that layout on later paints: it
// must come out pixel for pixel as drawText draws it, also after another
// label, font or rectangle was drawn in between.
TEST(ScaleBar, KeptLabelDrawsWhatDrawTextDraws) {
    struct Case {
        const char* label;
        int pixelSize;
        QRectF at;
    };
    // Neighbouring cases differ in one respect where possible: the first two only in the
    // rectangle, at fractions of a pixel, and the last two only in the font size. Keeping a layout
    // by its text alone would draw the wrong one.
    const Case cases[] = {{"10 mm", 15, QRectF(30.0, 17.0, 40.0, 19.0)},
                          {"10 mm", 15, QRectF(30.25, 17.6, 40.0, 25.3)},
                          {"1/2 in (0.500000)", 15, QRectF(10.0, 17.0, 120.0, 19.0)},
                          {"0.05 mm", 15, QRectF(12.5, 3.5, 60.0, 19.0)},
                          {"0.05 mm", 22, QRectF(12.5, 3.5, 60.0, 19.0)}};
    const auto paint = [](const Case& c, bool kept) {
        QImage img(200, 60, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        QFont font;
        font.setPixelSize(c.pixelSize);
        p.setFont(font);
        p.setPen(QColor(200, 30, 40));
        const QString label = QString::fromUtf8(c.label);
        // Both branches share the font, pen and rectangle, so the images can differ only in how
        // the text was laid out and drawn.
        if (kept)
            drawScaleBarLabel(p, c.at, label);
        else
            p.drawText(c.at, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine, label);
        return img;
    };
    // In the second round the first case follows the last one, so it is drawn after a different
    // label and size, which the first round cannot show.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            const QImage kept = paint(c, true);
            EXPECT_EQ(kept, paint(c, false)) << c.label << " at " << c.at.x() << "," << c.at.y();
            EXPECT_EQ(paint(c, true), kept) << c.label << ": drawn again from the kept layout";
        }
}

// The length is the next multiple of ten above the measure, and at least 150. An exact multiple
// moves up as well, 150 to 160, so the tape extends past the point being measured.
TEST(MeasureTape, LengthRoundsUpPastTheMeasure) {
    EXPECT_EQ(tapeLength(0.0f), 150.0f);
    EXPECT_EQ(tapeLength(149.9f), 150.0f);
    EXPECT_EQ(tapeLength(150.0f), 160.0f);
    EXPECT_EQ(tapeLength(163.0f), 170.0f);
}

class Tape : public ::testing::Test, public Scene {
protected:
    void SetUp() override {
        state.view.FScale = {2.0f, 2.0f};  // 5 mm steps, 10 pixels apart
        state.view.FOffset = {0.0f, 0.0f};
        state.canvasSize = QSizeF(400, 420);
        // Taken from the scheme in use, so the pixel checks follow the colour that the tape is
        // drawn with.
        ruler = state.scheme.FStrokeDefs.RulerColor;
    }
    bool rulerAt(const QImage& img, QRect r) {
        return anyPixel(img, r, [&](TAlphaColor c) { return c == ruler; });
    }
    // This name hides Scene's ruler() inside the fixture. Tape tests paint through paintWith and
    // do not need it.
    TAlphaColor ruler = 0;
};

TEST_F(Tape, LooseTapeStartsAtThePointerAndPointsRight) {
    state.lastMousePos = {50.0f, 100.0f};
    const QImage img = paintWith([&](QPainter& p) { drawMeasureTape(p, state, in); }, {400, 420});
    EXPECT_TRUE(rulerAt(img, QRect(49, 90, 3, 9))) << "first tick, 6 mm high";
    // The shortest tape, 150 mm, is 300 pixels long at this scale, so from the pointer at 50 it
    // ends at column 350. The two areas checked after this lie beyond its ends.
    EXPECT_TRUE(rulerAt(img, QRect(349, 96, 3, 3))) << "last tick at 150 mm";
    EXPECT_FALSE(rulerAt(img, QRect(0, 80, 45, 30)));
    EXPECT_FALSE(rulerAt(img, QRect(355, 80, 45, 30)));
}

TEST_F(Tape, FixedTapeTurnsTowardThePointer) {
    in.rulerFixed = true;
    in.rulerRealSt = {10.0f, 10.0f};
    state.lastMousePos = {20.0f, 346.0f};  // 163 mm below the start
    TPointF seenEnd;
    // Catches the end point that the tape asks a route for. The empty route it returns has nothing
    // to draw, which leaves only the straight tape on the image.
    layers.tapeRoute = [&](TPointF, TPointF e) {
        seenEnd = e;
        return TTapeRoute{};
    };
    const QImage img = paintWith([&](QPainter& p) { drawMeasureTape(p, state, in); }, {400, 420});
    // The pointer is in pixels but the route is asked for in millimetres: 346 / 2 = 173.
    EXPECT_FLOAT_EQ(seenEnd.y, 173.0f);
    EXPECT_TRUE(rulerAt(img, QRect(20, 19, 13, 3))) << "first tick at the start, across the tape";
    // The start is at pixel (20, 20). The measure is 163 mm, so the tape is 170 mm long and ends
    // at 10 + 170 = 180 mm, row 360. Since it points down, its ticks stand out to the right.
    EXPECT_TRUE(rulerAt(img, QRect(20, 359, 6, 3))) << "170 mm tape";
    EXPECT_FALSE(rulerAt(img, QRect(0, 370, 400, 50)));
}

TEST_F(Tape, RouteAlongTheShapesIsDrawnWhenItReachesTheEnd) {
    in.rulerFixed = true;
    in.rulerRealSt = {10.0f, 150.0f};
    state.lastMousePos = {300.0f, 300.0f};
    state.canvasSize = QSizeF(600, 420);  // room for the reading right of the pointer
    TVek_Path piece(0, kWhite, 1.0f, TStrokeDash::Solid, -1);
    // At scale 2 the piece runs down column 20 from row 300 to 400. The tape itself leaves (20,
    // 300) to the right, so the rows from 330 on that are searched below can show only the route.
    piece.drawLinePath({10.0f, 150.0f}, {10.0f, 200.0f});
    const TAlphaColor route = state.scheme.FStrokeDefs.RulerPathColor;
    for (bool reaches : {false, true}) {
        layers.tapeRoute = [&](TPointF, TPointF) { return TTapeRoute{true, 50.0f, reaches, {piece}}; };
        const QImage img = paintWith([&](QPainter& p) { drawMeasureTape(p, state, in); }, {400, 420});
        // Compared with the loop's flag, so one line demands the route when it reaches the end and
        // forbids it when it does not.
        EXPECT_EQ(anyPixel(img, QRect(18, 330, 5, 40), [&](TAlphaColor c) { return c == route; }), reaches);
        const TAlphaColor entry = palette.at(38).GetColor();
        // The total is expected in both passes, whether or not the pieces are drawn. The area is
        // clipped at the image's 400 columns, though the canvas is given as 600.
        EXPECT_TRUE(anyPixel(img, QRect(320, 340, 150, 30), [&](TAlphaColor c) { return c == entry; }))
            << "total length under the measure";
    }
}

TEST(TapeRoute, MeasuresAlongTheShapesAndListsThePiecesFromTheEndBack) {
    TShapeList doc;
    // The second line starts at (10, 0), where the first one ends. With no intersections supplied,
    // this shared end point is the only link between them.
    for (const auto& [a, b] : {std::pair{TPointF(0, 0), TPointF(10, 0)}, std::pair{TPointF(10, 0), TPointF(10, 5)}}) {
        // The count is read before the shape is appended, which gives the lines the IDs 1 and 2.
        TVek_Path s(0, kWhite, 1.0f, TStrokeDash::Solid, doc.count() + 1);
        s.drawLinePath(a, b);
        doc.append(s);
    }
    const TIntersections none;
    const TTapeRoute route = findTapeRoute(doc, none, {0, 0}, {10, 5});
    EXPECT_TRUE(route.hasEndVertex);
    EXPECT_TRUE(route.reachesEnd);
    // 10 mm along the first line and 5 along the second. The straight distance would be about
    // 11.2, so 15 shows that the shapes were followed.
    EXPECT_FLOAT_EQ(route.minDist, 15.0f);
    ASSERT_EQ(route.pieces.size(), 2u);
    EXPECT_EQ(route.pieces[0].ID(), 2);
    EXPECT_EQ(route.pieces[1].ID(), 1);

    // The start is still on a shape, but (4, 4) is not, so there is no end vertex to trace back
    // from and the list of pieces stays empty.
    const TTapeRoute offShapes = findTapeRoute(doc, none, {0, 0}, {4, 4});
    EXPECT_FALSE(offShapes.hasEndVertex);
    EXPECT_TRUE(offShapes.pieces.empty());
}

// ---- Switches and layers ------------------------------------------------------------------

TEST(ViewActions, DebouncedKeysAndTapeStart) {
    TOverlayFlags f;
    // Two switches take a flag that marks a repeated key. The call after this one must come within
    // 400 ms to be ignored, which it does when the test runs straight through.
    actShowHidePrintAreas(f, false);
    EXPECT_FALSE(f.FShowPrintAreas);
    actShowHidePrintAreas(f, true);
    EXPECT_FALSE(f.FShowPrintAreas) << "a repeat within 400 ms is ignored";
    // A repeat is accepted here although the print areas were switched a moment ago, so one
    // switch's waiting time does not hold back another's. The plain press that follows is taken at
    // once.
    actShowHideDimensionLines(f, true);
    EXPECT_TRUE(f.FShowDimensionShapes);
    actShowHideDimensionLines(f, false);
    EXPECT_FALSE(f.FShowDimensionShapes);
    actShowHideGrid(f);
    EXPECT_FALSE(f.FShowGrid);
    // Turning the ruler on also fixes it and stores the point given as its start.
    actShowHideScale(f, {3.0f, 4.0f});
    EXPECT_TRUE(f.FShowRuler);
    EXPECT_TRUE(f.FRulerFixed);
    EXPECT_EQ(f.FRulerRealSt, TPointF(3.0f, 4.0f));
    actShowHideScale(f, {9.0f, 9.0f});
    EXPECT_FALSE(f.FShowRuler);
    EXPECT_EQ(f.FRulerRealSt, TPointF(3.0f, 4.0f)) << "turning off keeps the start";
}

TEST(OverlayLayers, CanvasDrawsGridAndScaleBarThroughTheLayers) {
    Scene s;
    s.state.showGrid = true;
    // paintCanvas is given the state but not the overlay inputs, so this object has to carry them.
    // It takes the place of the scripted layers in the state and must exist for as long as the
    // canvas is painted.
    const TOverlayLayers overlays(s.state, s.in);
    s.state.layers = &overlays;
    const TAlphaColor ground = canvasClearColour(false, true, s.state.whiteBGColor);
    QImage img = s.paintWith([&](QPainter& p) { paintCanvas(p, s.state); });
    // 15 mm is step 15, five past a major line, which makes column 150 a middle line and so a
    // solid one.
    EXPECT_GE(litRows(img, 150), kSolid) << "grid line at 15 mm is middle, solid";
    EXPECT_NE(img.pixel(40, 10), ground) << "scale bar";
    s.state.print.isPrinting = true;
    img = s.paintWith([&](QPainter& p) { paintCanvas(p, s.state); });
    // The same pixel lay on the grid line at column 150 before, in a row between two horizontal
    // lines, and (40, 10) lay on the bar. Both must now show bare white paper.
    EXPECT_EQ(img.pixel(150, 155), kWhite) << "neither grid nor bar on paper";
    EXPECT_EQ(img.pixel(40, 10), kWhite);
}

}  // namespace
