#pragma once

#include "canvas/backdrop_painter.h"
#include "canvas/overlays.h"
#include "canvas/stitch_simulation.h"
#include "canvas/tool_previews.h"
#include "mainwindow/main_window_state.h"

class TEditorCore;
class TShapeList;

// The drawing steps of the paint order: tracing images, grid and overlays,
// tool previews, the notch step, the thread of the stitch simulator and the
// fill of free outlines.
// Tracing images are drawn through their own view (the canvas's, or a
// page's on paper) and style.
struct TCanvasLinkInputs {
    const TEditorCore* core = nullptr;
    const TServicesState* services = nullptr;      // the language of the canvas's texts
    const TTracingImageState* tracing = nullptr;
    const TPrintingState* printing = nullptr;      // the page layout of the print-area frames
    TBackdropView backdropView;
    TBackdropPaintStyle backdropStyle;
    TToolPreviewInputs previews;
    // The screen's thread lines kept between paints; none on paper.
    TThreadPicture* threadPicture = nullptr;
};

// What the window's canvas pulls while it paints, read from the editing core
// and the window's state: one per paint, holding the state and inputs of
// that paint by reference.
class TCanvasPainterLink : public TOverlayLayers {
public:
    TCanvasPainterLink(const TCanvasState& st, const TOverlayInputs& in, TCanvasLinkInputs parts)
        : TOverlayLayers(st, in), parts_(std::move(parts)) {}

    void drawBackdrops(QPainter& p) const override;
    void toolPreviews(QPainter& p) const override;
    void textInsertionMark(QPainter& p) const override;
    void notchToolStep(QPainter& p, TPointF modelPoint) const override;
    void drawStitchSimulation(QPainter& p) const override;
    bool paintShapeFill(QPainter& p, const TVek_Path& shape, bool selected, const QPainterPath& outline,
                        float opacity) const override;

    std::optional<TPointF> findSnapPoint(TPointF screen) const override;
    THoverPoints hoverControlPoints(TPointF model) const override;
    std::vector<TPointF> mandalaStickyImages(TPointF sticky) const override;
    std::optional<TEdgeDragGeometry> edgeDragGeometry(const TVek_Path& shape) const override;
    std::optional<TPointF> snapCircleTangentToLines(const TVek_Path& circle, QPainter& p) const override;
    const TVek_Path* findJoinedNeighbour(const TVek_Path& shape, TPointF anchor) const override;
    QString translate(const QString& key) const override;
    TTapeRoute findTapeRoute(TPointF start, TPointF end) const override;
    TRectF printPageRect(int page) const override;
    void drawPrintCornerMarks(QPainter& p, TPointF calibrationScale, int page) const override;

private:
    TCanvasLinkInputs parts_;
};

// Print page i in model millimetres: the part of the drawing that lands on
// the printable area of that page; empty before a print run laid pages out.
TRectF printPageRect(const TPrintPageGeometry& geometry, const TShapeList& document, int page);
