#pragma once

#include "canvas/canvas_state.h"
#include "core/function_ref.h"
#include "core/geometry_types.h"
#include "model/stroke_dash.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <utility>
#include <vector>

class QPainter;
class QPainterPath;
class QStaticText;
class TVek_Path;
struct TDrawPallet;

// The canvas's stroke and fill as the painters hand them on from step to
// step: what one step sets, the next one draws with unless it sets its own.
struct TCanvasStroke {
    TAlphaColor color = 0xFF000000;
    float thickness = 1.0f;  // canvas pixels; 0 or less draws no stroke at all
    TStrokeDash dash = TStrokeDash::Solid;
    TAlphaColor fill = 0xFF000000;
    bool operator==(const TCanvasStroke&) const = default;
};

// Stroke thickness on screen for a stored thickness: − 0.5 + log10(pixels
// per mm) ÷ 2, so lines thicken a little as the view zooms in. A stored 0
// stays 0 (no stroke); any other value stays visible however far out the
// view is zoomed.
float screenThickness(float stored, float pixelsPerMm);
// The same with log10 of the scale already taken (once per paint).
float screenThicknessFromLog(float stored, float logPixelsPerMm);

// The shapes painters of one paint: they draw stored shapes through the view
// of the state onto any painter (screen, image, printer) and change nothing
// but the painter. One instance per paint; not thread-safe.
class TShapePainter {
public:
    TShapePainter(QPainter& painter, const TCanvasState& state);
    ~TShapePainter();
    TShapePainter(const TShapePainter&) = delete;
    TShapePainter& operator=(const TShapePainter&) = delete;

    // One shape: stroke set-up (unless keepStroke), its kind's painter, the
    // direction mark, as selected or not. Dimension shapes are skipped while
    // they are hidden. The kinds' painters called on their own draw a shape
    // that is not selected.
    void drawShape(const TVek_Path& shape, bool keepStroke, bool selected = false);
    // Colour, thickness, dash and fill of a shape (see the printing and
    // selection rules in the source).
    void applyPathStroke(const TVek_Path& shape);

    void paintLine(const TVek_Path& shape);
    void paintArc(const TVek_Path& shape);
    void paintBezier(const TVek_Path& shape, bool forceHandles);
    void paintEllipse(const TVek_Path& shape);
    void paintDotOrHole(const TVek_Path& shape);
    void paintTextShape(const TVek_Path& shape, const QPainterPath& screenPath);
    void paintShapeFill(const TVek_Path& shape, const QPainterPath& screenPath);
    void paintPathDirection(const TVek_Path& shape);

    // A shape is left off paper when its own palette entry is marked not for
    // print, or when its colour, thickness and dash equal those of any entry
    // so marked.
    bool isNotForPrint(const TVek_Path& shape) const;
    // 0.5 for shapes off the active layer while layer highlighting is on, else 1.
    float highlightOpacity(const TVek_Path& shape) const;

    // ---- The current stroke and the primitives that draw with it -----------
    const TCanvasStroke& stroke() const { return stroke_; }
    void setStroke(const TCanvasStroke& s) { stroke_ = s; }
    void setStrokeColor(TAlphaColor c) { stroke_.color = c; }
    void setStrokeThickness(float t) { stroke_.thickness = t; }
    void setStrokeDash(TStrokeDash d) { stroke_.dash = d; }
    void setFillColor(TAlphaColor c) { stroke_.fill = c; }
    // A 1-pixel solid stroke in a colour (handles).
    void setHandleStroke(TAlphaColor c);

    void strokePath(const QPainterPath& path, float opacity);
    void fillPath(const QPainterPath& path, float opacity);
    // Text in the fill colour, its line's top left at topLeft, in the
    // painter's font (which the text was prepared with).
    void fillText(QPointF topLeft, const QStaticText& text, float opacity);
    void strokeLine(QPointF a, QPointF b, float opacity);
    void strokeEllipse(const QRectF& rect, float opacity);
    // A small circle's outline in the current stroke: the marks that follow
    // the pointer (rings about snap targets, clicked points).
    void strokeRing(QPointF centre, double radius, float opacity);
    void strokeRect(const QRectF& rect, float opacity);
    void fillEllipse(const QRectF& rect, float opacity);
    void fillRect(const QRectF& rect, float opacity);
    void handleSquare(QPointF p, float opacity);   // 6 × 6 pixels about p
    void handleCircle(QPointF p, float opacity);   // radius 3 pixels

    // Runs drawing of another part on the bare painter, its state saved and
    // restored around it.
    void runOnPainter(TFunctionRef<void(QPainter&)> draw);

    // Draws what tiny holes collected so far; call before drawing anything
    // that must appear above them with other means than this painter.
    void flush();

    QPainter& painter() { return p_; }
    const TCanvasState& state() const { return st_; }
    QPointF toScreen(TPointF model) const;
    // Outline of a shape in canvas pixels, moved by an extra pixel offset.
    // One scratch path serves every call: valid until the next call.
    const QPainterPath& screenPath(const TVek_Path& shape, QPointF extra = {});

private:
    // The outline of an arc, when it is one open run of straight pieces, as
    // a canvas polyline in poly_ with points too close to matter on screen
    // left out; false for any other outline.
    bool arcPolyline(const TVek_Path& shape);
    // Strokes an arc's outline in the current stroke.
    void strokeArcOutline(const TVek_Path& arc, float opacity);
    // A cubic as a polyline close enough to pass for it on screen, into poly_.
    void flattenCubic(QPointF a, QPointF c1, QPointF c2, QPointF b);
    // Strokes an ellipse's outline with a solid pen of a pixel or less as a
    // polygon; false, having drawn nothing, for any other stroke.
    bool strokeThinEllipse(const QRectF& box, float opacity);
    // Strokes poly_ with the current stroke.
    void strokePolyline(float opacity);
    const TDrawPallet* entryOf(const TVek_Path& shape) const;
    TEdgeDragGeometry edgeGeometry(const TVek_Path& shape) const;
    bool showsHandles(const TVek_Path& shape) const;
    // The pen of the current stroke, from the pens made so far.
    const QPen& currentPen();
    void preparePen();
    // Draws what is pending and readies the pen of the current stroke at
    // that opacity; false when the stroke draws nothing.
    bool readyToStroke(float opacity);
    // No pen, and a brush of the stroke colour: for filling stroke outlines.
    void prepareOutlineFill();
    // Whether the current stroke may be drawn by filling its outline.
    bool outlineFillable() const;
    // An open polyline in the current stroke.
    void strokePoints(const QPointF* points, int count, float opacity);
    // The painter's device in its own coordinates.
    QRectF visibleArea() const;
    void setOpacity(float opacity);
    bool stampBatch();
    bool tryBatchTinyHole(const TVek_Path& shape, float outlineOpacity, float discRadius, float discOpacity);

    QPainter& p_;
    const TCanvasState& st_;
    bool selected_ = false;  // the shape drawShape is drawing is selected
    TCanvasStroke stroke_;
    float logScale_;  // log10 of the pixels per millimetre

    QPainterPath scratch_;
    std::vector<QPointF> poly_;
    // Pens made so far in this paint (a pen costs an allocation).
    std::vector<std::pair<TCanvasStroke, QPen>> pens_;
    std::vector<std::pair<TAlphaColor, QBrush>> brushes_;
    std::vector<QPointF> outline_;
    QPainterPath dashes_;

    // What the painter holds now, to skip redundant state changes: the pen
    // of applied_, or no pen and a brush of applied_'s colour.
    enum class Applied { Unknown, Pen, Fill };
    Applied mode_ = Applied::Unknown;
    TCanvasStroke applied_;
    double opacity_ = -1.0;

    // Holes smaller on screen or in the print preview than a few pixels are
    // drawn together: a point for the outline and a round point for the
    // centre dot, per style. Paper always gets each hole's own outline.
    struct TinyBatch {
        TAlphaColor outline = 0;
        float outlineWidth = 0.0f;
        float outlineOpacity = 0.0f;
        TAlphaColor disc = 0;
        float discRadius = 0.0f;
        float discOpacity = 0.0f;
        bool operator==(const TinyBatch&) const = default;
    };
    TinyBatch batchKey_;

    // Colour, thickness and dash of the palette entries marked not for print.
    struct NotForPrint {
        TAlphaColor color;
        float thickness;
        TStrokeDash dash;
    };
    std::vector<NotForPrint> notForPrint_;
    std::vector<QPointF> batchPoints_;
};
