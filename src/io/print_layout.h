#pragma once

// The arithmetic of true-scale printing: paper and margins, the preview's
// scale, the print pages laid over the drawing (offsets in preview pixels
// from the preview boundary's top-left corner), tiles, the page transform
// and the lines of the corner ruler and the tile-overlap marks. Everything
// here is a pure function of its arguments.

#include "core/geometry_types.h"
#include "model/shape_list.h"

#include <vector>

class QPageLayout;

// Page margins in whole millimetres.
struct TPageMargins {
    int left = 15;
    int top = 15;
    int right = 15;
    int bottom = 15;
    bool operator==(const TPageMargins&) const = default;
};

// The paper of a print run in millimetres, as oriented on the printer.
struct TPageSetup {
    float pageWidth = 297.0f;
    float pageHeight = 210.0f;
    TPageMargins margin;

    bool landscape() const { return pageWidth > pageHeight; }
    // The paper less its margins.
    TPointF printableSize() const;
    // At least a millimetre each way is left to print on.
    bool hasPrintableArea() const;
    bool operator==(const TPageSetup&) const = default;
};

// Paper and margins of a page layout; the margins truncated to whole millimetres.
TPageSetup pageSetupFromLayout(const QPageLayout& layout);

// The print scale per axis from the lengths measured on a 100 mm ruler
// printed in portrait (x along the paper's width): (100 / x, 100 / y), the
// two exchanged in landscape. A measurement outside 50 to 150 counts as 100.
TPointF calibrationRatio(TPointF calibration, bool landscape);

// Preview pixels per millimetre for a box of width × height pixels: the
// larger of the drawing's boundary and the paper fits the box. The panel
// heights (pixels) are added to the millimetres of the height, as the
// preview has always laid itself out.
float previewScale(const TRectF& boundary, const TPageSetup& page, float width, float height, float panelHeights);

// The printable area of one page in preview pixels at dpi (preview pixels
// per inch): the part of the drawing that the calibrated printer puts on it.
TPointF printAreaSize(const TPageSetup& page, float dpi, TPointF ratio);

// A page's top-left corner in model millimetres.
TPointF pageTopLeft(TPointF offset, float dpi, const TRectF& boundary);

// The typed number of tiles per row; never below 1.
int tilesPerRow(int typed);

// The pages as tiles, tilesX per row, neighbours overlapping by overlap
// pixels; page 0 is the anchor and stays where it is.
void resetTile(std::vector<TPrintPage>& pages, int tilesX, TPointF areaSize, float overlap);

// Adds a page right of the last one; when its left edge would lie right of
// the boundary, it starts a new row under the last page, aligned with page 0.
void addPrintPage(std::vector<TPrintPage>& pages, TPointF areaSize, float dpi, const TRectF& boundary);

// Removes the last page, never the only one; when no page shows a scale any
// more the new last page shows it at corner 0. False when nothing was removed.
bool removePrintPage(std::vector<TPrintPage>& pages);

// Moves page index's scale to its next corner: 0, 1, 2, 3, 4 (none), 0 …;
// 4 is skipped while no other page shows a scale.
void cycleScalePos(std::vector<TPrintPage>& pages, int index);

// The last page whose area holds the point (edges half-open), or −1.
int pageAt(const std::vector<TPrintPage>& pages, TPointF areaSize, TPointF point);

// Keeps every page on its part of the drawing when the preview's pixels
// per inch change by factor (new ÷ old).
void scalePageOffsets(std::vector<TPrintPage>& pages, float factor);

// A straight stroke in model millimetres.
struct TLineMm {
    TPointF from;
    TPointF to;
    bool operator==(const TLineMm&) const = default;
};

// The eight tile-overlap marks of a page rectangle (model mm): strokes
// 2 × clamp(overlap, 8, 16) long, centred on the edges and inset by half
// the overlap, so that the marks of neighbouring tiles fall on one line.
std::vector<TLineMm> tileOverlapMarks(const TRectF& page, float overlap);

// The corner of a page's 100 mm ruler and the directions into the page.
struct TRulerCorner {
    TPointF corner;
    TPointF inward;  // ±1 per axis
};

// Corner code 0 bottom-right, 1 bottom-left, 2 top-left, 3 top-right; the
// ruler's corner lies 5 mm outside the printable area, or on its corner when
// inside. False for code 4 (no ruler) and other codes.
bool rulerCorner(const TRectF& area, int code, bool inside, TRulerCorner& out);

// The area a page's ruler is placed on, from the page's top-left model
// point: the paper at the calibrated scale less the margins.
TRectF rulerArea(TPointF topLeft, const TPageSetup& page, TPointF ratio);

// The L-shaped 100 mm ruler: each arm with a tick every 10 mm, 4 mm long at
// 0, 50 and 100 mm, 2 mm otherwise. Empty when the code shows none.
std::vector<TLineMm> cornerRulerLines(const TRectF& area, int code, bool inside);

// Device pixels per model millimetre and offset of one printed page: the
// page's top-left model point lands on the inner corner of the margins.
// Margins pass through the calibration like everything else on the sheet,
// so the printer's own scale error applies to them too.
struct TPageTransform {
    TPointF scale;
    TPointF offset;
};
TPageTransform printPageTransform(TPointF devicePerMm, TPointF ratio, TPointF topLeft, const TPageMargins& margin);
