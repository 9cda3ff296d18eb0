#include "canvas/view_transform.h"

#include "model/groups.h"
#include "core/rounding.h"
#include "model/shape_list.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

bool finite(const TRectF& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

// The runtime's Round: nearest integer, ties to even.
double roundEven(double v) { return std::nearbyint(v); }

}  // namespace

TPointF TViewTransform::realToScreen(TPointF model) const {
    return {model.x * FScale.x + FOffset.x, model.y * FScale.y + FOffset.y};
}

TPointF TViewTransform::screenToReal(TPointF screen) const {
    const float x = static_cast<float>((double(screen.x) - FOffset.x) / FScale.x);
    const float y = static_cast<float>((double(screen.y) - FOffset.y) / FScale.y);
    return rounding::roundPointToMicrons({x, y});
}

TRectF TViewTransform::worldRectToScreen(const TRectF& model) const {
    return TRectF(realToScreen(model.topLeft()), realToScreen(model.bottomRight()));
}

TRectF TViewTransform::getVisibleWorldRect(QSizeF canvas) const {
    const float s = FScale.x;
    return TRectF(-FOffset.x / s, -FOffset.y / s, (float(canvas.width()) - FOffset.x) / s,
                  (float(canvas.height()) - FOffset.y) / s);
}

QTransform TViewTransform::toQTransform() const {
    return QTransform(FScale.x, 0, 0, FScale.y, FOffset.x, FOffset.y);
}

TPathData TViewTransform::pathDataToScreen(const TPathData& data, TPointF offset) const {
    TPathData out = data;
    if (FScale.x != 1.0f)
        out.applyMatrix(TMatrix::scaling(FScale.x, FScale.y));
    out.translate(offset.x, offset.y);
    return out;
}

QPainterPath TViewTransform::toScreenPath(const TPathData& data, TPointF offset) const {
    QPainterPath path;
    appendScreenPath(path, data, offset);
    return path;
}

void TViewTransform::appendScreenPath(QPainterPath& path, const TPathData& data, TPointF offset) const {
    const double sx = FScale.x, sy = FScale.y, ox = offset.x, oy = offset.y;
    auto map = [&](TPointF p) { return QPointF(p.x * sx + ox, p.y * sy + oy); };
    const QList<TPathPoint>& pts = data.points();
    path.reserve(path.elementCount() + int(pts.size()));
    const qsizetype n = pts.size();
    for (qsizetype i = 0; i < n; ++i) {
        const TPathPoint& p = pts[i];
        switch (p.kind) {
        case TPathPointKind::MoveTo: path.moveTo(map(p.point)); break;
        case TPathPointKind::LineTo: path.lineTo(map(p.point)); break;
        case TPathPointKind::CurveTo:
            if (i + 2 < n) {
                path.cubicTo(map(p.point), map(pts[i + 1].point), map(pts[i + 2].point));
                i += 2;
            }
            break;
        case TPathPointKind::Close: path.closeSubpath(); break;
        }
    }
}

void TViewTransform::resetViewTransform() {
    FScale = {kStartScale, kStartScale};
    FOffset = {0.0f, 0.0f};
}

TPointF screenToRealSnapped(const TViewTransform& view, TPointF screen,
                            TFunctionRef<std::optional<TPointF>(TPointF)> finder, bool ctrlHeld) {
    // With Ctrl held no target is taken, so none is looked for.
    if (!ctrlHeld)
        if (const std::optional<TPointF> target = finder(screen))
            return *target;
    return view.screenToReal(screen);
}

bool fitAll(TViewTransform& view, const TShapeList& document, QSizeF canvas) {
    if (document.isEmpty())
        return fitRect(view, std::nullopt, canvas);
    return fitRect(view, getBoundaryOfAllPaths(document), canvas);
}

float fitScale(QSizeF grown, QSizeF canvas) {
    const float w = float(grown.width()), h = float(grown.height());
    const float s = std::min(float(canvas.width() / w), float(canvas.height() / h));
    // A hundredth of a pixel over is float error in w, h or the step, not an
    // overflow anyone sees: an exact fit on a step keeps that step.
    const auto fits = [&](double scale) {
        return scale * w <= canvas.width() + 0.01 && scale * h <= canvas.height() + 0.01;
    };
    double steps = std::floor(double(s) * 10.0);
    if (fits(float((steps + 1.0) / 10.0)))
        ++steps;
    while (steps >= 1.0 && !fits(float(steps / 10.0)))
        --steps;
    if (steps >= 1.0)
        return float(steps / 10.0);
    // Below the first step the exact fit is kept. A box so large that the
    // quotient underflows or is not a number still gets a scale that draws.
    return s > 0.0f && std::isfinite(s) ? s : std::numeric_limits<float>::min();
}

bool fitRect(TViewTransform& view, std::optional<TRectF> shapesBox, QSizeF canvas) {
    if (!shapesBox || !finite(*shapesBox)) {
        view.resetViewTransform();
        return true;
    }
    // Without a size the quotient below is 0 and no scale fits.
    if (!(canvas.width() > 0) || !(canvas.height() > 0))
        return false;
    const TRectF r(shapesBox->left - 5.0f, shapesBox->top - 5.0f, shapesBox->right + 5.0f,
                   shapesBox->bottom + 5.0f);
    const float scale = fitScale(QSizeF(std::max(r.width(), 10.0f), std::max(r.height(), 10.0f)), canvas);
    view.FScale = {scale, scale};
    // The grown box's corner on the canvas's, on whole pixels. (Five pixels
    // further left and up, as this once was, cut the drawing's left and top
    // edges wherever the 5 mm margin is narrower than 5 pixels, below 1 px/mm.)
    view.FOffset = {float(roundEven(double(-r.left * scale))), float(roundEven(double(-r.top * scale)))};
    return true;
}

void zoomAt(TViewTransform& view, TPointF pointer, int delta) {
    const TPointF pos = view.screenToReal(pointer);
    const double factor = std::pow(2.0, delta / 500.0);
    view.FScale = {float(view.FScale.x * factor), float(view.FScale.y * factor)};
    // A NaN scale fails both tests below; it must still land inside.
    if (!(view.FScale.x >= TViewTransform::kWheelMinScale))
        view.FScale = {TViewTransform::kWheelMinScale, TViewTransform::kWheelMinScale};
    else if (view.FScale.x > TViewTransform::kWheelMaxScale)
        view.FScale = {TViewTransform::kWheelMaxScale, TViewTransform::kWheelMaxScale};
    if (!std::isfinite(view.FScale.y) || view.FScale.y <= 0.0f)
        view.FScale.y = view.FScale.x;
    const TPointF q = view.realToScreen(pos);
    if (std::isfinite(q.x) && std::isfinite(q.y))
        view.FOffset += pointer - q;
}

TWheelAction wheelActionFor(bool shift, bool ctrl, bool alt, bool arcToolDown) {
    if (ctrl && shift)
        return TWheelAction::ScaleSelection;
    if (ctrl)
        return TWheelAction::RotateSelection;
    if (shift && alt)
        return TWheelAction::PanVertical;
    if (shift)
        return TWheelAction::PanHorizontal;
    if (alt && arcToolDown)
        return TWheelAction::ArcToolParameter;
    if (alt)
        return TWheelAction::SelectionThickness;
    return TWheelAction::Zoom;
}

bool applyWheelToView(TViewTransform& view, TWheelAction action, int d, TPointF pointer) {
    switch (action) {
    case TWheelAction::PanVertical: view.FOffset.y += float((-d) / 2); return true;
    case TWheelAction::PanHorizontal: view.FOffset.x += float(d / 2); return true;
    case TWheelAction::Zoom: zoomAt(view, pointer, d); return true;
    default: return false;
    }
}
