// Invariants under test: the layout of print pages over the drawing. The
// scale corner cycles but some page always shows a scale; pages are added
// along a row and wrap under the drawing's right edge; removing never takes
// the last page and never the last scale; tiles overlap by the overlap
// length with page 0 fixed; a page holds its top and left edges but not its
// bottom and right ones; the calibration swaps axes in landscape; marks and
// the corner ruler land where the page's corners say.
#include "io/print_layout.h"

#include <QPageLayout>
#include <QPageSize>

#include <gtest/gtest.h>

#include <string>

namespace {

// Pages that differ only in their offset: all are print targets with scale corner 0.
std::vector<TPrintPage> pagesAt(std::initializer_list<TPointF> offsets) {
    std::vector<TPrintPage> pages;
    for (TPointF o : offsets)
        pages.push_back(TPrintPage{o, true, 0});
    return pages;
}

// Reduces the pages to their scale corners, so a whole layout can be compared with one expected
// list.
std::vector<int> corners(const std::vector<TPrintPage>& pages) {
    std::vector<int> out;
    for (const TPrintPage& p : pages)
        out.push_back(p.scalePos);
    return out;
}

// The counterpart of corners(): builds pages from corner codes alone, all at offset zero. Codes 0
// to 3 are corners that show a scale, and 4 stands for none.
std::vector<TPrintPage> withCorners(std::initializer_list<int> codes) {
    std::vector<TPrintPage> pages;
    for (int c : codes)
        pages.push_back(TPrintPage{{}, true, c});
    return pages;
}

// Allows a difference of 0.001 per axis, since the expected values come from float arithmetic. The
// text tells which case failed when it is called in a loop.
void expectPoint(TPointF actual, TPointF expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

}  // namespace

TEST(PrintLayout, CycleScalePos) {
    struct Case {
        const char* name;
        std::initializer_list<int> before;
        int index;
        int clicks;
        std::vector<int> after;
    };
    // Four clicks on the only scale go 0, 1, 2, 3 and back to 0, leaving out 4. With another scale
    // present, five clicks from 2 go 3, 4, 0, 1, 2. An index past the last page changes nothing.
    const Case cases[] = {
        {"one step", {0}, 0, 1, {1}},
        {"the only scale never goes away", {0}, 0, 4, {0}},
        {"the only scale never goes away among pages without", {0, 4}, 0, 4, {0, 4}},
        {"another page shows a scale: none", {3, 0}, 0, 1, {4, 0}},
        {"from none back to 0", {4, 0}, 0, 1, {0, 0}},
        {"the full cycle with another scale", {0, 2}, 1, 5, {0, 2}},
        {"a value above 4 starts again", {7, 0}, 0, 1, {0, 0}},
        {"no such page", {0, 1}, 2, 1, {0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<TPrintPage> pages = withCorners(c.before);
        for (int k = 0; k < c.clicks; ++k)
            cycleScalePos(pages, c.index);
        EXPECT_EQ(corners(pages), c.after) << c.name;
    }
}

TEST(PrintLayout, AddedPagesFillTheRowThenStartANewOneUnderThePreviousPage) {
    // 1 pixel per mm; the boundary's right edge at 250 mm.
    const TRectF boundary(0, 0, 250, 200);
    const TPointF area(100, 80);
    std::vector<TPrintPage> pages = pagesAt({{5, 7}});
    // Page 0 gets a corner and a target flag unlike those of a new page, so the checks at the end
    // show that added pages don't copy them.
    pages[0].scalePos = 2;
    pages[0].target = false;
    // With a width of 100 the left edges are 5, 105 and 205. The next would be 305, past 250, so
    // the page goes back to x 5 and down by the height of 80 to y 87.
    for (int k = 0; k < 3; ++k)
        addPrintPage(pages, area, 25.4f, boundary);
    ASSERT_EQ(pages.size(), 4u);
    expectPoint(pages[1].offset, {105, 7}, "second page right of the first");
    expectPoint(pages[2].offset, {205, 7}, "left edge at 205 mm still inside the boundary");
    expectPoint(pages[3].offset, {5, 87}, "past the right edge: new row aligned with page 0");
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(pages[i].target);
        EXPECT_EQ(pages[i].scalePos, 0);
    }
}

TEST(PrintLayout, RemovingPages) {
    struct Case {
        const char* name;
        std::initializer_list<int> before;
        bool removed;
        std::vector<int> after;
    };
    // In the second case the page with corner 1 is removed and both remaining pages have none, so
    // the new last page is given corner 0. In the third, corner 2 remains and nothing else is
    // changed.
    const Case cases[] = {
        {"never the only page", {4}, false, {4}},
        {"the removed page had the only scale: corner 0 on the new last", {4, 4, 1}, true, {4, 0}},
        {"another scale stays", {2, 4, 0}, true, {2, 4}},
    };
    for (const Case& c : cases) {
        std::vector<TPrintPage> pages = withCorners(c.before);
        // The removal has to run before the corners are read, and its return value tells whether a
        // page was taken away.
        EXPECT_EQ(removePrintPage(pages), c.removed) << c.name;
        EXPECT_EQ(corners(pages), c.after) << c.name;
    }
}

TEST(PrintLayout, ResetTileTwoPerRowFourPages) {
    const TPointF area(100, 80);
    // The offsets of the later pages are deliberately scattered: only page 0 is used as the
    // origin, and the others must be overwritten.
    std::vector<TPrintPage> pages = pagesAt({{10, 20}, {0, 0}, {500, 500}, {-3, 9}});
    resetTile(pages, 2, area, 10.0f);
    // Neighbours are one page less the overlap apart: 100 - 10 = 90 across and 80 - 10 = 70 down.
    // From (10,20) that gives x 100 and y 90.
    const TPointF expected[] = {{10, 20}, {100, 20}, {10, 90}, {100, 90}};
    for (std::size_t i = 0; i < 4; ++i)
        expectPoint(pages[i].offset, expected[i], "tile " + std::to_string(i));

    // A tile count of 0 or below counts as one per row.
    resetTile(pages, 0, area, 10.0f);
    expectPoint(pages[1].offset, {10, 90}, "one per row");
    // The fourth page in a single column lies three steps down: 20 + 3 * 70 = 230.
    expectPoint(pages[3].offset, {10, 230}, "one per row");
    EXPECT_EQ(tilesPerRow(-3), 1);
}

TEST(PrintLayout, PageAtHoldsTopAndLeftEdgesOnly) {
    const TPointF area(100, 80);
    // The pages overlap from x 50 to 100, which lets the cases also settle which page is found
    // there.
    const std::vector<TPrintPage> pages = pagesAt({{0, 0}, {50, 0}});
    struct Case {
        TPointF at;
        int page;
    };
    // The point (60,10) lies on both pages and the later one is returned. A point on a bottom or
    // right edge, such as (10,80) or (150,10), belongs to no page and gives -1.
    const Case cases[] = {
        {{0, 0}, 0},      {{49.9f, 79.9f}, 0}, {{-0.01f, 10}, -1}, {{10, -0.01f}, -1},
        {{10, 80}, -1},   {{60, 10}, 1},       {{149.9f, 0}, 1},  {{150, 10}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageAt(pages, area, c.at), c.page) << c.at.x << ", " << c.at.y;
}

TEST(PrintLayout, PreviewScaleCountsThePanelsInTheHeight) {
    TPageSetup a4Landscape;  // 297 × 210
    struct Case {
        const char* name;
        TRectF boundary;
        float width, height, panels;
        float scale;
    };
    // The larger of the two ratios of needed to available size decides, and the scale is its
    // inverse. Without panels gy is 210 / 500 = 0.42, still above gx = 0.4, so the height decides
    // there as well.
    const Case cases[] = {
        // gy = (210 + 81) / 500 beats gx = 400 / 1000.
        {"height with panels", {0, 0, 400, 100}, 1000, 500, 81, 500.0f / 291.0f},
        {"height without panels", {0, 0, 400, 100}, 1000, 500, 0, 500.0f / 210.0f},
        // gx = 2000 / 1000.
        {"width", {-100, 0, 1900, 100}, 1000, 500, 81, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(previewScale(c.boundary, a4Landscape, c.width, c.height, c.panels), c.scale, 1e-5) << c.name;
    // A width of 0 gives the scale 0 and no division by zero, so callers have to expect 0 as a
    // result.
    EXPECT_EQ(previewScale(TRectF(0, 0, 10, 10), a4Landscape, 0, 500, 81), 0.0f) << "no box yet";
}

TEST(PrintLayout, PrintAreaAndTopLeftFollowTheResolutionAndCalibration) {
    TPageSetup page;  // 297 × 210, 15 mm margins
    // 50.8 dots per inch are 2 per mm. The margins leave 267 by 180 mm, and the calibration ratio
    // divides the result: 100/99 in y makes the area smaller by the factor 0.99.
    const TPointF area = printAreaSize(page, 25.4f * 2.0f, {1.0f, 100.0f / 99.0f});
    EXPECT_NEAR(area.x, 267.0f * 2.0f, 1e-3);
    EXPECT_NEAR(area.y, 180.0f * 2.0f * 0.99f, 1e-3);
    // Goes from pixels back to model units: 100 / 2 - 5 = 45 and 40 / 2 - 7 = 13.
    expectPoint(pageTopLeft({100, 40}, 25.4f * 2.0f, TRectF(-5, -7, 0, 0)), {45, 13}, "offset / 2 + boundary");
}

TEST(PrintLayout, CalibrationRatioSwapsInLandscape) {
    struct Case {
        const char* name;
        TPointF measured;
        bool landscape;
        TPointF ratio;
    };
    // The ratio is 100 divided by the measured length. In landscape the two axes change places, so
    // the 99 measured in y determines x. The measured values 0 and 200 are both treated as 100 and
    // give 1.
    const Case cases[] = {
        {"exact portrait", {100, 100}, false, {1, 1}},
        {"exact landscape", {100, 100}, true, {1, 1}},
        {"portrait", {101, 99}, false, {100.0f / 101.0f, 100.0f / 99.0f}},
        {"landscape", {101, 99}, true, {100.0f / 99.0f, 100.0f / 101.0f}},
        {"out of range counts as 100", {0, 200}, false, {1, 1}},
    };
    for (const Case& c : cases)
        expectPoint(calibrationRatio(c.measured, c.landscape), c.ratio, c.name);
}

TEST(PrintLayout, TileOverlapMarks) {
    const TRectF page(10, 20, 190, 287);
    struct Case {
        float overlap;
        float length;
        float inset;
    };
    // The inset is half the overlap in each case, which puts a mark in the middle of the
    // overlapping strip.
    for (const Case& c : {Case{4, 16, 2}, Case{20, 32, 10}, Case{10, 20, 5}}) {
        const std::vector<TLineMm> lines = tileOverlapMarks(page, c.overlap);
        // Four horizontal strokes come first, then four vertical ones. The checks below index the
        // list, so its size is asserted before they run.
        ASSERT_EQ(lines.size(), 8u);
        const std::string name = "overlap " + std::to_string(c.overlap);
        // Horizontal strokes centred on the left and right edges.
        expectPoint(lines[0].from, {10 - c.length / 2, 20 + c.inset}, name);
        expectPoint(lines[0].to, {10 + c.length / 2, 20 + c.inset}, name);
        expectPoint(lines[3].from, {190 - c.length / 2, 287 - c.inset}, name);
        // Vertical strokes centred on the top and bottom edges.
        expectPoint(lines[4].from, {10 + c.inset, 20 - c.length / 2}, name);
        expectPoint(lines[7].to, {190 - c.inset, 287 + c.length / 2}, name);
    }
}

TEST(PrintLayout, CornerRulerCodes) {
    const TRectF area(100, 100, 300, 200);
    struct Case {
        int code;
        bool inside;
        TPointF corner;
        TPointF inward;
    };
    // Codes 0 to 3 stand for bottom right, bottom left, top left and top right, with y growing
    // downwards. Outside, the corner lies 5 mm beyond the area in both axes; inside, it is the
    // corner of the area itself. The inward signs point back over the area.
    const Case cases[] = {
        {0, false, {305, 205}, {-1, -1}}, {1, false, {95, 205}, {1, -1}}, {2, false, {95, 95}, {1, 1}},
        {3, false, {305, 95}, {-1, 1}},   {0, true, {300, 200}, {-1, -1}}, {1, true, {100, 200}, {1, -1}},
        {2, true, {100, 100}, {1, 1}},    {3, true, {300, 100}, {-1, 1}},
    };
    for (const Case& c : cases) {
        const std::string name = "code " + std::to_string(c.code) + (c.inside ? " inside" : " outside");
        const std::vector<TLineMm> lines = cornerRulerLines(area, c.code, c.inside);
        // Two arms of 12 lines each: the arm itself and 11 ticks, one every 10 mm from 0 to 100.
        // Tick k of the first arm is therefore at index 1 + k, and the second arm starts at 12.
        ASSERT_EQ(lines.size(), 24u) << name;
        // Horizontal arm, its ticks (4 mm at 0, 50, 100; 2 mm between), vertical arm.
        EXPECT_EQ(lines[0], (TLineMm{c.corner, c.corner + TPointF(100 * c.inward.x, 0)})) << name;
        EXPECT_EQ(lines[1].to, c.corner + TPointF(0, 4 * c.inward.y)) << name;
        EXPECT_EQ(lines[2].from, c.corner + TPointF(10 * c.inward.x, 0)) << name;
        EXPECT_EQ(lines[2].to, c.corner + TPointF(10 * c.inward.x, 2 * c.inward.y)) << name;
        EXPECT_EQ(lines[6].to, c.corner + TPointF(50 * c.inward.x, 4 * c.inward.y)) << name;
        EXPECT_EQ(lines[12], (TLineMm{c.corner, c.corner + TPointF(0, 100 * c.inward.y)})) << name;
        EXPECT_EQ(lines[23].to, c.corner + TPointF(4 * c.inward.x, 100 * c.inward.y)) << name;
    }
    for (bool inside : {false, true}) {
        EXPECT_TRUE(cornerRulerLines(area, 4, inside).empty()) << "code 4 draws none";
        // The corner is only an output argument here; for a code without a corner the return value
        // is what counts.
        TRulerCorner none;
        EXPECT_FALSE(rulerCorner(area, 5, inside, none));
    }
}

TEST(PrintLayout, PageTransformPutsTheTopLeftOnTheMarginCorner) {
    const TPageMargins margin{15, 20, 15, 15};
    const TPageTransform t = printPageTransform({10, 10}, {1, 1}, {50, 60}, margin);
    // Applies the transform as a painter would, scale first and then offset. The offset is
    // therefore in device units and isn't scaled again.
    const auto onDevice = [&t](TPointF model) {
        return TPointF(model.x * t.scale.x + t.offset.x, model.y * t.scale.y + t.offset.y);
    };
    // At 10 dots per mm the margins of 15 left and 20 top put the corner at (150,200). A point 250
    // mm further right lands at 150 + 2500 = 2650.
    expectPoint(onDevice({50, 60}), {150, 200}, "top-left");
    expectPoint(onDevice({300, 60}), {2650, 200}, "250 mm to the right");
    // Here the calibration ratio multiplies the resolution: 10 * 0.5 = 5 and 10 * 2 = 20. In the
    // print area it divides, so the two uses must be kept consistent.
    const TPageTransform c = printPageTransform({10, 10}, {0.5f, 2.0f}, {50, 60}, margin);
    EXPECT_EQ(c.scale, TPointF(5, 20));
}

TEST(PrintLayout, OffsetsFollowAResolutionChange) {
    std::vector<TPrintPage> pages = pagesAt({{10, 20}, {-4, 6}});
    scalePageOffsets(pages, 1.5f);
    expectPoint(pages[0].offset, {15, 30}, "page 0");
    expectPoint(pages[1].offset, {-6, 9}, "page 1");
    // A factor of 0 would move all pages onto the origin and lose their layout for good, so the
    // offsets of the step before must remain.
    scalePageOffsets(pages, 0.0f);
    expectPoint(pages[0].offset, {15, 30}, "a factor of 0 is ignored");
}

TEST(PrintLayout, PageSetupFromALayout) {
    // The left margin of 15.7 is expected as 15 below: the fraction of a millimetre is cut off and
    // not rounded up to 16.
    const QPageLayout portrait(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15.7, 15, 15, 0),
                               QPageLayout::Millimeter);
    const TPageSetup p = pageSetupFromLayout(portrait);
    EXPECT_FLOAT_EQ(p.pageWidth, 210.0f);
    EXPECT_FLOAT_EQ(p.pageHeight, 297.0f);
    EXPECT_EQ(p.margin, (TPageMargins{15, 15, 15, 0}));
    EXPECT_FALSE(p.landscape());
    QPageLayout landscape = portrait;
    // Turning the copied layout swaps width and height, so the same paper now reports 297 as its
    // width.
    landscape.setOrientation(QPageLayout::Landscape);
    const TPageSetup l = pageSetupFromLayout(landscape);
    EXPECT_FLOAT_EQ(l.pageWidth, 297.0f);
    EXPECT_TRUE(l.landscape());

    TPageSetup full;
    // 150 + 147 is exactly the default width of 297, and a remaining width of 0 doesn't count as
    // printable. Taking 1 mm off the right margin is enough to change the answer.
    full.margin = {150, 15, 147, 15};
    EXPECT_FALSE(full.hasPrintableArea()) << "the margins take the whole width";
    full.margin.right = 146;
    EXPECT_TRUE(full.hasPrintableArea());
}
