/*
 * Works out where paper, print pages and rulers lie when a drawing is printed at true scale. A
 * page setup and a calibration ratio give the area one page covers in preview pixels, and the page
 * list functions place, add and find pages by that area. The list is changed in place, and area,
 * overlap and offsets must all be in the same pixels. pageTopLeft takes an offset back to model
 * millimetres, the unit in which the ruler and the device transform expect a page's corner.
 */
#include "io/print_layout.h"

#include <QPageLayout>

#include <algorithm>
#include <cmath>

TPointF TPageSetup::printableSize() const {
    return {pageWidth - float(margin.left + margin.right), pageHeight - float(margin.top + margin.bottom)};
}

// Margins wider than the paper make the size negative, which fails this test as well.
bool TPageSetup::hasPrintableArea() const {
    const TPointF s = printableSize();
    return s.x >= 1.0f && s.y >= 1.0f;
}

TPageSetup pageSetupFromLayout(const QPageLayout& layout) {
    TPageSetup setup;
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    setup.pageWidth = float(paper.width());
    setup.pageHeight = float(paper.height());
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    // Whole millimetres, truncated; a tiny rounding error of the unit
    // conversion must not take a millimetre off.
    const auto whole = [](qreal mm) { return int(std::floor(mm + 1e-6)); };
    setup.margin = {whole(m.left()), whole(m.top()), whole(m.right()), whole(m.bottom())};
    return setup;
}

TPointF calibrationRatio(TPointF calibration, bool landscape) {
    // A NaN fails the comparisons and becomes 100 too, so the divisions below never meet a zero.
    const auto valid = [](float v) { return v >= 50.0f && v <= 150.0f ? v : 100.0f; };
    const float x = valid(calibration.x);
    const float y = valid(calibration.y);
    // A ruler that measures 80 mm was printed too short: its ratio is 100 / 80 = 1.25, which
    // enlarges the print to make up for it.
    return landscape ? TPointF(100.0f / y, 100.0f / x) : TPointF(100.0f / x, 100.0f / y);
}

float previewScale(const TRectF& boundary, const TPageSetup& page, float width, float height, float panelHeights) {
    if (width <= 0.0f || height <= 0.0f)
        return 0.0f;
    const float mx = std::max(boundary.width(), page.pageWidth);
    const float my = std::max(boundary.height(), page.pageHeight);
    const float gx = mx / width;
    const float gy = (my + panelHeights) / height;
    // gx and gy are millimetres per pixel, so the larger belongs to the tighter axis: 2 mm per
    // pixel there gives a scale of 0.5.
    return 1.0f / std::max(gx, gy);
}

TPointF printAreaSize(const TPageSetup& page, float dpi, TPointF ratio) {
    const TPointF mm = page.printableSize();
    // A larger ratio enlarges the print, so the page holds less of the drawing: 267 mm at ratio
    // 1.25 covers 213.6 mm of the model, then turned into pixels.
    return {mm.x / 25.4f * dpi / ratio.x, mm.y / 25.4f * dpi / ratio.y};
}

TPointF pageTopLeft(TPointF offset, float dpi, const TRectF& boundary) {
    if (dpi <= 0.0f)
        return boundary.topLeft();
    return {offset.x / dpi * 25.4f + boundary.left, offset.y / dpi * 25.4f + boundary.top};
}

int tilesPerRow(int typed) { return std::max(1, typed); }

void resetTile(std::vector<TPrintPage>& pages, int tilesX, TPointF areaSize, float overlap) {
    if (pages.empty())
        return;
    const int n = tilesPerRow(tilesX);
    const TPointF anchor = pages.front().offset;
    for (std::size_t k = 1; k < pages.size(); ++k) {
        // Counting includes page 0 at column 0, row 0: with three tiles per row, page 4 goes to
        // column 1, row 1.
        const int col = int(k) % n;
        const int row = int(k) / n;
        pages[k].offset = anchor + TPointF(float(col) * (areaSize.x - overlap), float(row) * (areaSize.y - overlap));
    }
}

void addPrintPage(std::vector<TPrintPage>& pages, TPointF areaSize, float dpi, const TRectF& boundary) {
    if (pages.empty()) {
        pages.push_back(TPrintPage{});
        return;
    }
    TPrintPage page;
    page.offset = pages.back().offset + TPointF(areaSize.x, 0.0f);
    // A left edge exactly on the boundary's right side still stays in the row. The step is the
    // full area, without the overlap that resetTile takes off.
    if (pageTopLeft(page.offset, dpi, boundary).x > boundary.right)
        page.offset = TPointF(pages.front().offset.x, page.offset.y + areaSize.y);
    pages.push_back(page);
}

namespace {

bool someScaleShown(const std::vector<TPrintPage>& pages, std::size_t except) {
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (i != except && pages[i].scalePos < 4)
            return true;
    return false;
}

}  // namespace

bool removePrintPage(std::vector<TPrintPage>& pages) {
    if (pages.size() < 2)
        return false;
    pages.pop_back();
    // The size is no page's index, so no page is left out of the test.
    if (!someScaleShown(pages, pages.size()))
        pages.back().scalePos = 0;
    return true;
}

void cycleScalePos(std::vector<TPrintPage>& pages, int index) {
    if (index < 0 || index >= int(pages.size()))
        return;
    int& pos = pages[std::size_t(index)].scalePos;
    pos = pos + 1;
    // Position 4 hides the scale, so the only page showing one goes straight from 3 to 0. A page
    // already at 4 reaches 5 and wraps around below.
    if (pos == 4 && !someScaleShown(pages, std::size_t(index)))
        pos = 0;
    else if (pos > 4)
        pos = 0;
}

int pageAt(const std::vector<TPrintPage>& pages, TPointF areaSize, TPointF point) {
    for (int i = int(pages.size()) - 1; i >= 0; --i) {
        const TPointF d = point - pages[std::size_t(i)].offset;
        if (d.x >= 0.0f && d.x < areaSize.x && d.y >= 0.0f && d.y < areaSize.y)
            return i;
    }
    return -1;
}

void scalePageOffsets(std::vector<TPrintPage>& pages, float factor) {
    // Written as a negation so that a NaN is turned away along with zero and negative factors.
    if (!(factor > 0.0f) || factor == 1.0f)
        return;
    for (TPrintPage& page : pages)
        page.offset = page.offset * factor;
}

std::vector<TLineMm> tileOverlapMarks(const TRectF& page, float overlap) {
    // With an overlap of 10, the right-hand marks lie 5 inside the edge; the next tile starts 10
    // inside it and puts its left-hand marks 5 further on, at the same place.
    const float b = overlap / 2.0f;
    const float e = std::clamp(overlap, 8.0f, 16.0f);
    std::vector<TLineMm> lines;
    for (float y : {page.top + b, page.bottom - b})
        for (float x : {page.left, page.right})
            lines.push_back({{x - e, y}, {x + e, y}});
    for (float x : {page.left + b, page.right - b})
        for (float y : {page.top, page.bottom})
            lines.push_back({{x, y - e}, {x, y + e}});
    return lines;
}

bool rulerCorner(const TRectF& area, int code, bool inside, TRulerCorner& out) {
    const float gap = inside ? 0.0f : 5.0f;
    const TPointF a = area.topLeft() - TPointF(gap, gap);
    const TPointF b = area.bottomRight() + TPointF(gap, gap);
    switch (code) {
    case 0:
        out = {b, {-1.0f, -1.0f}};
        return true;
    case 1:
        out = {{a.x, b.y}, {1.0f, -1.0f}};
        return true;
    case 2:
        out = {a, {1.0f, 1.0f}};
        return true;
    case 3:
        out = {{b.x, a.y}, {-1.0f, 1.0f}};
        return true;
    default:
        return false;
    }
}

TRectF rulerArea(TPointF topLeft, const TPageSetup& page, TPointF ratio) {
    // Only the paper is divided by the ratio, and the margins come off in full, to match
    // printPageTransform: 297 mm at ratio 1.1 with margins of 15 gives 270 - 30 = 240.
    const TPointF size{page.pageWidth / ratio.x - float(page.margin.left + page.margin.right),
                       page.pageHeight / ratio.y - float(page.margin.top + page.margin.bottom)};
    return TRectF(topLeft, topLeft + size);
}

std::vector<TLineMm> cornerRulerLines(const TRectF& area, int code, bool inside) {
    TRulerCorner r;
    if (!rulerCorner(area, code, inside, r))
        return {};
    const TPointF p = r.corner;
    // Each is 1 or -1, so the same loops serve all four corners; for code 0 the arms run left and
    // up.
    const float dx = r.inward.x;
    const float dy = r.inward.y;
    const auto tick = [](int k) { return k % 5 == 0 ? 4.0f : 2.0f; };
    std::vector<TLineMm> lines;
    lines.push_back({p, p + TPointF(100.0f * dx, 0.0f)});
    for (int k = 0; k <= 10; ++k) {
        const TPointF at = p + TPointF(10.0f * float(k) * dx, 0.0f);
        lines.push_back({at, at + TPointF(0.0f, tick(k) * dy)});
    }
    lines.push_back({p, p + TPointF(0.0f, 100.0f * dy)});
    for (int k = 0; k <= 10; ++k) {
        const TPointF at = p + TPointF(0.0f, 10.0f * float(k) * dy);
        lines.push_back({at, at + TPointF(tick(k) * dx, 0.0f)});
    }
    return lines;
}

TPageTransform printPageTransform(TPointF devicePerMm, TPointF ratio, TPointF topLeft, const TPageMargins& margin) {
    TPageTransform t;
    t.scale = {devicePerMm.x * ratio.x, devicePerMm.y * ratio.y};
    // The offset is in device pixels, added after scaling. With topLeft.x 100, a left margin of 15
    // and a scale of 10 it is -850, so the page's corner lands at 1000 - 850 = 150, which is the
    // margin's 15 mm.
    t.offset = {-(topLeft.x - float(margin.left)) * t.scale.x, -(topLeft.y - float(margin.top)) * t.scale.y};
    return t;
}
