#pragma once

#include "core/function_ref.h"
#include "core/geometry_types.h"
#include "geometry/path_data.h"

#include <QPainterPath>
#include <QSizeF>
#include <QTransform>

#include <optional>

class TShapeList;

// The canvas shows the model through one affine map without rotation:
// screen = model × scale + offset per axis. The scale is pixels per
// millimetre; both axes carry the same value on screen and differ only while
// printing with unequal calibrations.
struct TViewTransform {
    static constexpr float kStartScale = 10.0f;
    // The wheel keeps the zoom inside these; a fit may go below the lower one.
    static constexpr float kWheelMinScale = 0.5f;
    static constexpr float kWheelMaxScale = 200.0f;

    TPointF FScale{kStartScale, kStartScale};
    TPointF FOffset;

    TPointF realToScreen(TPointF model) const;
    TPointF realToScreenXY(float x, float y) const { return realToScreen({x, y}); }
    // Canvas pixels to millimetres, each coordinate rounded to 0.001 mm (ties
    // to even), so points entered with the pointer carry at most three decimals.
    TPointF screenToReal(TPointF screen) const;
    TPointF screenToRealXY(float x, float y) const { return screenToReal({x, y}); }

    // A model rectangle and back; corners through realToScreen, not normalised.
    TRectF worldRectToScreen(const TRectF& model) const;
    // The model rectangle a canvas of that size shows. Both axes are divided
    // by the horizontal scale; not normalised.
    TRectF getVisibleWorldRect(QSizeF canvas) const;

    // The map as a Qt transform (for painting only).
    QTransform toQTransform() const;
    // Path data in canvas pixels: scaled about the origin (unless the scale is
    // exactly 1), then moved by offset, which is FOffset for ordinary callers
    // and another canvas point for drawings around a local origin.
    TPathData pathDataToScreen(const TPathData& data, TPointF offset) const;
    // The same straight into a painter path.
    QPainterPath toScreenPath(const TPathData& data, TPointF offset) const;
    // Appends the canvas outline to a path (which may keep its memory between shapes).
    void appendScreenPath(QPainterPath& out, const TPathData& data, TPointF offset) const;
    QPainterPath toScreenPath(const TPathData& data) const { return toScreenPath(data, FOffset); }

    // The start-up view: 10 pixels per millimetre, origin at the canvas corner.
    void resetViewTransform();

    bool operator==(const TViewTransform&) const = default;
};

// The snap-aware conversion: a snap target found near the canvas point is
// returned unrounded unless Ctrl is held; otherwise the rounded conversion.
// finder gets the canvas point and answers the target within its tolerance.
TPointF screenToRealSnapped(const TViewTransform& view, TPointF screen,
                            TFunctionRef<std::optional<TPointF>(TPointF)> finder, bool ctrlHeld);

// Fit all. An empty document (or one without a finite box) gets the start
// view. Otherwise the shapes' box is grown by 5 mm on every side (at least
// 10 mm each way) and shown at fitScale, its top-left corner on the canvas's
// (on whole pixels).
// A canvas without width or height cannot be fitted: the view is left as it
// was and false returned, so the caller fits again once the canvas has a size.
bool fitAll(TViewTransform& view, const TShapeList& document, QSizeF canvas);
// The same for a known box of shapes (empty: nothing to fit).
bool fitRect(TViewTransform& view, std::optional<TRectF> shapesBox, QSizeF canvas);
// The scale at which a grown box of that size (millimetres) fits a canvas of
// that size (pixels, both sides above 0): the largest multiple of 0.1 at
// which it fits, never more, so the drawing stays whole on the canvas; where
// even 0.1 is too large, the exact fit.
float fitScale(QSizeF grown, QSizeF canvas);

// Zoom by 2^(delta ÷ 500) about a canvas point: the model point under it
// stays under it. The scale stays within the wheel's bounds; a scale that is
// already out of them, or not a number, comes back inside.
void zoomAt(TViewTransform& view, TPointF pointer, int delta);

// What one wheel step does, by the modifiers of the event (first matching
// row). The caller acts on the selection for the selection rows.
enum class TWheelAction {
    ScaleSelection,     // Ctrl+Shift: 1.01 / 0.99, owed scaling snapshot ±1
    RotateSelection,    // Ctrl: −1 / +1 degree, owed rotation snapshot ∓1
    PanVertical,        // Shift+Alt: offset.y += (−d) div 2
    PanHorizontal,      // Shift: offset.x += d div 2
    ArcToolParameter,   // Alt with the arc tool: radius or half-moon ratio ± its increment
    SelectionThickness, // Alt: thickness of the selection
    Zoom,               // no modifier
};
TWheelAction wheelActionFor(bool shift, bool ctrl, bool alt, bool arcToolDown);

// The wheel's view rows: pans and zoom. d is the event's delta, already
// negated when the reverse-wheel option is on. Returns false for the rows
// that act on the selection or a tool (the caller handles those).
bool applyWheelToView(TViewTransform& view, TWheelAction action, int d, TPointF pointer);
