/*
 * Answers the canvas's layer calls in one of two ways. The standing overlays, such as the grid and
 * the scale bar, are passed on to a TOverlayLayers if the object was made with one, while the
 * other calls go to the public function a test has assigned. Each override first checks that its
 * target is there, because calling an empty std::function throws std::bad_function_call.
 */
#pragma once

#include "canvas/overlays.h"

#include <functional>
#include <optional>

// Canvas layers whose steps and answers a test writes in; whatever it
// leaves empty draws or finds nothing. Made with a state and overlay
// inputs, they also draw the overlays as the window's layers do.
class ScriptedLayers : public TCanvasLayers {
public:
    ScriptedLayers() = default;
    ScriptedLayers(const TCanvasState& st, const TOverlayInputs& in) { overlays_.emplace(st, in); }

    // These are looked up at each call, so a test may assign or swap them between paints; whatever
    // a lambda captures by reference must outlive those calls.
    std::function<void(QPainter&)> previews;
    std::function<QString(const QString&)> phrases;
    std::function<TTapeRoute(TPointF, TPointF)> tapeRoute;
    std::function<TRectF(int)> pageRect;
    std::function<void(QPainter&, TPointF, int)> cornerMarks;
    std::function<std::optional<TEdgeDragGeometry>(const TVek_Path&)> edgeDrag;

    void paintGrid(QPainter& p) const override {
        if (overlays_)
            overlays_->paintGrid(p);
    }
    void paintPrintAreas(QPainter& p) const override {
        if (overlays_)
            overlays_->paintPrintAreas(p);
    }
    void drawGroupFrames(QPainter& p) const override {
        if (overlays_)
            overlays_->drawGroupFrames(p);
    }
    void drawMeasureTape(QPainter& p) const override {
        if (overlays_)
            overlays_->drawMeasureTape(p);
    }
    void drawScaleBar(QPainter& p) const override {
        if (overlays_)
            overlays_->drawScaleBar(p);
    }
    void toolPreviews(QPainter& p) const override {
        if (previews)
            previews(p);
    }
    // With no function set, the answer is a null string, not the key.
    QString translate(const QString& key) const override { return phrases ? phrases(key) : QString(); }
    TTapeRoute findTapeRoute(TPointF start, TPointF end) const override {
        return tapeRoute ? tapeRoute(start, end) : TTapeRoute{};
    }
    TRectF printPageRect(int page) const override { return pageRect ? pageRect(page) : TRectF(); }
    void drawPrintCornerMarks(QPainter& p, TPointF calibrationScale, int page) const override {
        if (cornerMarks)
            cornerMarks(p, calibrationScale, page);
    }
    std::optional<TEdgeDragGeometry> edgeDragGeometry(const TVek_Path& shape) const override {
        return edgeDrag ? edgeDrag(shape) : std::nullopt;
    }

private:
    // Stays empty after the default constructor, which turns the five overlay paints into no-ops.
    std::optional<TOverlayLayers> overlays_;
};
