#pragma once

#include "canvas/canvas_state.h"
#include "core/geometry_types.h"
#include "core/length_format.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;
class TGroupBoundaries;
class TIntersections;
class TShapeList;
class TVek_Path;

// The measuring aids over and around the drawing: grid, print-page frames,
// scale bar, measuring tape, group frames and the two rulers. Each draws
// through the canvas's view onto any painter and changes nothing but the
// painter; what they read beyond the canvas state is in TOverlayInputs.

// ---- Grid step and tick cycle ---------------------------------------------------

// The step shared by grid, rulers, scale bar and tape: the first of five
// candidates (0.1, 0.5, 1, 5, 10 mm; or 1/64 ... 1/4 inch) that is at least
// 10 pixels on screen, else the largest. Cheap enough to choose on every
// paint, so the scale bar never lags a zoom by one repaint.
float gridTick(float pixelsPerMm, TUnitMode unit);

// Ticks and grid lines are numbered in cycles of LargeTickInterval:
// k = SmallTickInterval is a middle one, k = 0 a major one, others minor.
enum class TTickLevel { Major, Middle, Minor };
TTickLevel tickLevel(int k, const TLengthFormatSettings& format);
// The cycle length, never below 1 (a broken options file must not stall the rulers).
int largeTickCycle(const TLengthFormatSettings& format);

// ---- Switches ------------------------------------------------------------------

// The window's fields that the view actions switch.
struct TOverlayFlags {
    bool FShowGrid = true;
    bool FShowPrintAreas = true;
    bool FShowDimensionShapes = true;
    bool FShowRuler = false;   // measuring tape shown
    bool FRulerFixed = false;  // its start is fixed at FRulerRealSt
    TPointF FRulerRealSt;
};

void actShowHideGrid(TOverlayFlags& flags);
// F7 and F5: nothing when the key fired again within 400 ms (repeated).
void actShowHidePrintAreas(TOverlayFlags& flags, bool repeated);
void actShowHideDimensionLines(TOverlayFlags& flags, bool repeated);
// The tape: when it comes on its start is fixed at the pointer's point
// (the sticky point when there is one, else the snapped pointer point).
void actShowHideScale(TOverlayFlags& flags, TPointF pointerPoint);

// ---- What the overlays read besides the canvas state ---------------------------

// A route along the shapes from the tape's start to its end.
struct TTapeRoute {
    bool hasEndVertex = false;   // the network reached a vertex at all
    float minDist = 0.0f;        // shortest route length, mm
    bool reachesEnd = false;     // it has a vertex at the tape's end
    std::vector<TVek_Path> pieces;  // the route, drawn when it reaches the end
};

// The route along the shapes from start to end (stitching/path_connection.h):
// its length when the end became a vertex, and its pieces from the end back
// to the start.
TTapeRoute findTapeRoute(const TShapeList& shapes, const TIntersections& intersections, TPointF start, TPointF end);

struct TOverlayInputs {
    TLengthFormatSettings lengthFormat;

    // Rulers: the selection's box while shapes are selected.
    std::optional<TRectF> selectedBoundary;

    // Measuring tape.
    bool rulerFixed = false;
    TPointF rulerRealSt;  // the route between its ends comes from the state's layers

    // Print pages: their frames (the layers' printPageRect) are drawn only
    // once a print run has laid the pages out.
    bool printPagesKnown = false;
    bool tilePrint = false;
    TPointF calibrationScale{1.0f, 1.0f};

    // Group frames read (and fill) the window's boundary cache.
    TGroupBoundaries* groupBoundaries = nullptr;
};

// ---- The overlays ------------------------------------------------------------

void paintGrid(QPainter& p, const TCanvasState& st, const TOverlayInputs& in);
void paintPrintAreas(QPainter& p, const TCanvasState& st, const TOverlayInputs& in);
void drawGroupFrames(QPainter& p, const TCanvasState& st, const TOverlayInputs& in);
void drawMeasureTape(QPainter& p, const TCanvasState& st, const TOverlayInputs& in);
void drawScaleBar(QPainter& p, const TCanvasState& st, const TOverlayInputs& in);
// How often drawScaleBar painted the bar afresh instead of copying the one
// it kept (tests count them).
int scaleBarImagePaints();

// Canvas layers that draw the overlays in their places of the paint order.
// Both the state and the inputs are held by reference: they must outlive
// every paint through these layers.
class TOverlayLayers : public TCanvasLayers {
public:
    TOverlayLayers(const TCanvasState& st, const TOverlayInputs& in) : st_(st), in_(in) {}

    void paintGrid(QPainter& p) const override { ::paintGrid(p, st_, in_); }
    void paintPrintAreas(QPainter& p) const override { ::paintPrintAreas(p, st_, in_); }
    void drawGroupFrames(QPainter& p) const override { ::drawGroupFrames(p, st_, in_); }
    void drawMeasureTape(QPainter& p) const override { ::drawMeasureTape(p, st_, in_); }
    void drawScaleBar(QPainter& p) const override { ::drawScaleBar(p, st_, in_); }

protected:
    const TCanvasState& st_;
    const TOverlayInputs& in_;
};

// The scale bar's length in pixels and its label: a round number of grid
// steps (10, 5, 2.5 ... of them; 8, 4, 2 ... in inches) no longer than a
// quarter of the canvas width.
struct TScaleBar {
    float lengthPx = 0.0f;
    float lengthMm = 0.0f;
    QString label;
};
std::optional<TScaleBar> scaleBarFor(const TCanvasState& st, const TLengthFormatSettings& format);

// Where the scale bar's parts stand on the canvas: the bar with its end
// ticks from (10, top + 5) to (10 + length, top + 15), the label under it,
// and the shaded ground under both.
struct TScaleBarLayout {
    QFont font;  // the label's, 15 pixels
    QString label;
    QRectF bar;
    QRectF text;
    QRectF backing;
};
TScaleBarLayout scaleBarLayout(const TScaleBar& bar, const QFont& base, double top = 0.0);
// The label in the painter's font and pen, as one left-aligned line centred
// on at's height (what drawText draws with Qt::AlignLeft | Qt::AlignVCenter |
// Qt::TextDontClip | Qt::TextSingleLine), laid out once while it stays.
void drawScaleBarLabel(QPainter& p, const QRectF& at, const QString& label);
// The bar as drawn: at the top-left corner, or under the canvas's messages
// while there are any; nothing where scaleBarFor gives no bar.
std::optional<TScaleBarLayout> scaleBarOnCanvas(const TCanvasState& st, const TLengthFormatSettings& format,
                                                const QFont& base);

// Where the tape's reading (the length at 30 pixels, and under it the
// route's total at 25 when there is one) is written: beside the pointer,
// wholly on the canvas and clear of the scale bar, the canvas's messages and
// the panels over it. The box it takes from a top-left corner.
QPointF tapeReadingPosition(const TCanvasState& st, const TOverlayInputs& in, const QFont& base,
                            const QString& reading, const QString& total);
QRectF tapeReadingBox(QPointF at, const QFont& base, const QString& reading, const QString& total);

// Length of the tape: 150 mm, or the measured length rounded up to the next
// 10 mm past it.
float tapeLength(float measuredMm);

// ---- Rulers ------------------------------------------------------------------

enum class TRulerAxis { Horizontal, Vertical };

// The parts of a ruler, bottom to top: the ground with the selection's
// band, the pointer's marker, the ticks with their labels. Only the marker
// follows the pointer.
namespace ruler_part {
constexpr unsigned Ground = 1;
constexpr unsigned Marker = 2;
constexpr unsigned Scale = 4;
constexpr unsigned All = Ground | Marker | Scale;
}  // namespace ruler_part

// One ruler of the given size; its long axis maps to the model like the
// canvas's (the horizontal one sits above the canvas, the vertical one at
// its left). Labels count from the first clicked point, else the selection's
// edge, else the model origin. Paints only the parts asked for.
void paintRuler(QPainter& p, TRulerAxis axis, QSizeF size, const TCanvasState& st, const TOverlayInputs& in,
                unsigned parts = ruler_part::All);

// A ruler label: its distance from the labels' origin and the box it fills,
// in ruler pixels. Along the ruler the box is as long as the text and
// centred on its tick; across it, as deep as the font, from the outer edge.
struct TRulerLabel {
    double value = 0.0;  // millimetres from the origin
    QString text;
    QRectF box;
};
struct TRulerLabels {
    QFont font;  // the base font at 15 pixels, or smaller where the ruler is narrower
    std::vector<TRulerLabel> labels;
};
// The labels one ruler writes: evenly spaced from the origin on both sides
// (a divisor of the tick cycle or whole cycles, so major ticks are labelled
// first), the smallest spacing that keeps every neighbour 5 pixels clear,
// and only those whose box lies wholly on the ruler.
TRulerLabels rulerLabels(TRulerAxis axis, QSizeF size, const TCanvasState& st, const TOverlayInputs& in,
                         const QFont& base);

