/*
 * Paints what goes over the finished canvas frame in one pass. drawToolPreviews wraps the shape
 * painter in a short-lived adapter, hands it to the current tool to draw through, then paints the
 * tangent construction and last the selection rectangle. The adapter turns the tool's model points
 * into pixels through the view and keeps its own copy of the pen in step with the painter's
 * stroke. The insertion mark is a separate entry point that needs no core.
 */
#include "canvas/tool_previews.h"

#include "canvas/canvas_texts.h"
#include "canvas/drawing_routines.h"
#include "canvas/tangent_painter.h"
#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/tool_preview.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <memory>
#include <optional>
#include <span>

namespace {

bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// A curve's control points are elements of their own, so one bad control point rejects the path
// even when its end points are finite.
bool finite(const QPainterPath& path) {
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!std::isfinite(e.x) || !std::isfinite(e.y))
            return false;
    }
    return true;
}

// The canvas as a tool's preview sees it: the painter's strokes, the
// scheme's colours, the user's unit and the translation store.
class TCanvasPreview : public TToolPreviewCanvas {
public:
    // The pointer is worked out once from st_, which must stay declared before pointer_ because
    // members initialise in declaration order. Every pointer() call in one paint therefore gives
    // the same point.
    TCanvasPreview(TShapePainter& sp, const TToolPreviewInputs& in)
        : sp_(sp), st_(sp.state()), in_(in), pointer_(previewPointerPoint(st_)) {
        syncPen();
    }

    TPointF pointer() const override { return pointer_; }
    bool shiftHeld() const override { return st_.shiftHeld; }
    QPointF toScreen(TPointF model) const override { return sp_.toScreen(model); }
    TAlphaColor colour(TPreviewColour which) const override {
        switch (which) {
        case TPreviewColour::Drawing: return st_.scheme.FColor_Drawing;
        case TPreviewColour::Centreline: return st_.scheme.FColor_Centerline;
        case TPreviewColour::Label: return st_.scheme.FStrokeDefs.RulerTextColor;
        case TPreviewColour::Offset: return st_.scheme.FStrokeDefs.OffsetTempColor;
        }
        return st_.scheme.FColor_Drawing;
    }
    QString phrase(const char* key, const char* english) const override { return ::phrase(st_, key, english); }
    QString length(double mm) const override { return formatLength(mm, in_.lengthFormat, true, false); }

    const TPreviewPen& pen() const override { return pen_; }
    void setPen(const TPreviewPen& pen) override {
        pen_ = pen;
        sp_.setStroke({pen.color, pen.thickness, pen.dash, pen.fill});
    }

    void line(QPointF a, QPointF b, float opacity) override { sp_.strokeLine(a, b, opacity); }
    void rect(const QRectF& r, float opacity) override { sp_.strokeRect(r, opacity); }
    void ellipse(const QRectF& r, float opacity) override { sp_.strokeEllipse(r, opacity); }
    void fillEllipse(const QRectF& r, float opacity) override { sp_.fillEllipse(r, opacity); }
    void outline(const TVek_Path& shape, float opacity) override {
        const QPainterPath path = st_.view.toScreenPath(shape.Data());
        // One coordinate that is not finite drops the whole outline, not just its segment.
        if (finite(path))
            sp_.strokePath(path, opacity);
    }
    void label(QPointF at, const QString& text, int sizePx, bool centred, float opacity) override {
        drawTextAt(sp_, at, text, sizePx, centred, opacity, false);
    }
    void onPainter(TFunctionRef<void(QPainter&)> draw) override { sp_.runOnPainter(draw); }
    void connectionRoute(const std::vector<TVek_Path>& pieces) override {
        drawConnectionRoute(sp_, pieces);
        // The route is drawn straight on the painter, past setPen, so the pen is read back in case
        // the stroke was changed there.
        syncPen();
    }

private:
    void syncPen() {
        const TCanvasStroke& s = sp_.stroke();
        pen_ = {s.color, s.thickness, s.dash, s.fill};
    }

    // References only: the adapter must not outlive the drawToolPreviews call that builds it.
    TShapePainter& sp_;
    const TCanvasState& st_;
    const TToolPreviewInputs& in_;
    const TPointF pointer_;
    TPreviewPen pen_;
};

void rubberBand(TShapePainter& sp) {
    const TCanvasState& st = sp.state();
    sp.setStroke({st.scheme.FColor_Drawing, 1.5f, TStrokeDash::Dot, sp.stroke().fill});
    // Both corners are canvas pixels already, so they skip toScreen. The rectangle isn't
    // normalised: a drag from (50, 40) to (20, 10) gives width and height -30.
    const QPointF a(st.firstMousePos.x, st.firstMousePos.y), b(st.lastMousePos.x, st.lastMousePos.y);
    if (finite(a) && finite(b))
        sp.strokeRect(QRectF(a, b), 0.9f);
}

}  // namespace

TPointF previewPointerPoint(const TCanvasState& st) {
    // The sticky point is returned as stored; the other branch rounds to 0.001 mm. At 10 px/mm
    // with no offset, pixel 123 gives 12.3 mm.
    return st.stickyExists && !st.ctrlHeld ? st.stickyPoint : st.view.screenToReal(st.lastMousePos);
}

void drawToolPreviews(TShapePainter& sp, const TToolPreviewInputs& in) {
    if (const TTool* tool = in.core ? in.core->currentToolState() : nullptr) {
        TCanvasPreview canvas(sp, in);
        tool->paintPreview(*in.core, canvas);
    }
    // Runs even when the core has no current tool state, and after the tool's preview, so it lies
    // on top.
    if (in.core)
        sp.runOnPainter([&](QPainter& p) { paintTangentConstruction(p, *in.core); });
    if (in.rangeSelecting)
        rubberBand(sp);
}

void drawTextInsertionMark(TShapePainter& sp, const TToolPreviewInputs& in) {
    if (!in.editingText || in.editingText->ShapeType() == shape_kind::Text)
        return;
    const QPointF s = sp.toScreen(in.editingText->StartPt());
    if (!finite(s))
        return;
    // setStroke replaces the whole stroke, so the present fill is passed back in; the dash is Dot
    // whatever currentDash says.
    sp.setStroke({in.currentColor, in.currentThickness, TStrokeDash::Dot, sp.stroke().fill});
    // The arms are added after conversion to pixels, so the cross keeps its size at every zoom.
    // For s = (100, 50) the strokes run (90, 40) to (110, 60) and (90, 60) to (110, 40).
    sp.strokeLine(s - QPointF(10, 10), s + QPointF(10, 10), 1.0f);
    sp.strokeLine(s - QPointF(10, -10), s + QPointF(10, -10), 1.0f);
}

