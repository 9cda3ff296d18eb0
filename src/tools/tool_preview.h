#pragma once

// What a tool paints in the canvas's live layer: the shape the next click at
// the pointer would make, drawn from the core as it stands. The tool computes
// it with the routine its click commits, so preview and result agree; the
// canvas supplies the strokes and the texts (colours of its scheme, the
// user's unit, the translation store). Nothing here changes the document.

#include "core/function_ref.h"
#include "core/geometry_types.h"
#include "model/stroke_dash.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>


class QPainter;
class TVek_Path;

// The pen of the strokes that follow; thickness in canvas pixels.
struct TPreviewPen {
    TAlphaColor color = 0xFF000000;
    float thickness = 1.0f;
    TStrokeDash dash = TStrokeDash::Solid;
    TAlphaColor fill = 0xFF000000;
};

// The canvas's colours a preview is drawn in.
enum class TPreviewColour { Drawing, Centreline, Label, Offset };

class TToolPreviewCanvas {
public:
    virtual ~TToolPreviewCanvas() = default;

    // The model point the preview measures to (the sticky point unless Ctrl
    // is held), and whether Shift is held.
    virtual TPointF pointer() const = 0;
    virtual bool shiftHeld() const = 0;
    virtual QPointF toScreen(TPointF model) const = 0;
    virtual TAlphaColor colour(TPreviewColour which) const = 0;
    // A phrase of the translation store; a length in the user's unit.
    virtual QString phrase(const char* key, const char* english) const = 0;
    virtual QString length(double mm) const = 0;

    virtual const TPreviewPen& pen() const = 0;
    virtual void setPen(const TPreviewPen& pen) = 0;
    void setPenColour(TAlphaColor c) { TPreviewPen p = pen(); p.color = c; setPen(p); }
    void setPenThickness(float t) { TPreviewPen p = pen(); p.thickness = t; setPen(p); }
    void setPenDash(TStrokeDash d) { TPreviewPen p = pen(); p.dash = d; setPen(p); }

    // Strokes in canvas pixels with the pen; opacity 0..1.
    virtual void line(QPointF a, QPointF b, float opacity) = 0;
    virtual void rect(const QRectF& rect, float opacity) = 0;
    virtual void ellipse(const QRectF& rect, float opacity) = 0;
    virtual void fillEllipse(const QRectF& rect, float opacity) = 0;
    // A shape's outline (model millimetres) with the pen; nothing when a
    // point of it is not finite.
    virtual void outline(const TVek_Path& shape, float opacity) = 0;
    // A text at a canvas point in the pen's fill colour, sizePx high.
    virtual void label(QPointF at, const QString& text, int sizePx, bool centred, float opacity) = 0;
    // A route along the shapes (model millimetres) in the tape's route colour.
    virtual void connectionRoute(const std::vector<TVek_Path>& pieces) = 0;
    // The painter itself, canvas pixels, for previews drawn through the
    // core's view; its state is as the canvas left it.
    virtual void onPainter(TFunctionRef<void(QPainter&)> draw) = 0;
};
