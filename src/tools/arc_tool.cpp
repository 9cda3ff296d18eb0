#include "tools/arc_tool.h"

#include "geometry/geometry_routines.h"
#include "model/construction.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"

#include <cmath>

namespace {

// The arc of the radius and half-moon modes, or nothing.
std::optional<TVek_Path> twoPointArc(const TDrawingContext& context, bool fixedRadius) {
    TEditorCore& core = context.core;
    QList<TPointF>& points = core.pointer().Clicked_Points;
    const TPointF s = points.at(0);
    TPointF e = points.at(1);
    const float h = distanceBetween(s, e);
    const float ratio = context.options.arcHalfMoonRatio / 100.0f;
    const float r = fixedRadius ? context.options.arcRadius : (h / 2.0f) / ratio;
    // A radius of 0 or none at all makes no arc: the click is taken back.
    if (!(r > 0.0f) || !std::isfinite(r)) {
        points.removeLast();
        return std::nullopt;
    }
    const TPointF direction = unitVector(s, e);
    if (h > 2.0f * r)
        e = s + direction * (2.0f * r);
    auto centres = calcCircleCentersThrough2Points(s, e, r);
    if (!centres) {
        e = s + direction * (2.0f * r * 0.9999f);
        centres = calcCircleCentersThrough2Points(s, e, r);
        points[1] = e;
    }
    if (points.size() == 2) {
        if (!centres)
            points.removeLast();
        return std::nullopt;
    }
    const TPointF t = points.at(2);
    if (!centres) {
        points.removeLast();
        return std::nullopt;
    }
    const auto [c1, c2] = *centres;
    // The centre away from the third click: the arc bulges toward it.
    const TPointF centre = distanceBetween(t, c2) > distanceBetween(t, c1) ? c2 : c1;
    float sweep = calcSignedAngle(c1, s, e, false, 0.0f);
    if (sweep != calcSignedAngle(c2, s, e, false, 0.0f)) {
        sweep = calcSignedAngle(centre, s, e, false, 0.0f);
    } else {
        // A half circle: the side of the third click decides the sign.
        const TPointF minus = rotatePoint(s, c1, -90.0f);
        const TPointF plus = rotatePoint(s, c1, 90.0f);
        if (!(distanceBetween(minus, t) > distanceBetween(plus, t)))
            sweep = -sweep;
    }
    TVek_Path arc = drawing_steps::newShapeInCurrentStyle(core);
    arc.drawArcPath(centre, {r, r}, s, e, sweep);
    return arc;
}

std::optional<TVek_Path> threePointArc(const TDrawingContext& context) {
    TEditorCore& core = context.core;
    QList<TPointF>& points = core.pointer().Clicked_Points;
    const TPointF s = points.at(0);
    TPointF e = points.at(1);
    TPointF t = points.at(2);
    auto found = calcCenterFrom3Points(s, e, t);
    if (!found) {
        points.removeLast();
        return std::nullopt;
    }
    TPointF centre = found->centre;
    const float r = distanceBetween(s, centre);
    const TPointF middle((s.x + e.x) / 2.0f, (s.y + e.y) / 2.0f);
    if (isSamePoint(centre, middle)) {
        t = centre + unitVector(centre, t) * (r * 0.9999f);
        found = calcCenterFrom3Points(s, e, t);
        if (!found) {
            points.removeLast();
            return std::nullopt;
        }
        centre = found->centre;
    }
    const float a = angleBetweenVectors(s - centre, t - centre);
    const float b = angleBetweenVectors(e - centre, t - centre);
    const float sweep = calcSignedAngle(centre, s, e, a + b > 180.0f, 0.0f);
    TVek_Path arc = drawing_steps::newShapeInCurrentStyle(core);
    arc.drawArcPath(centre, {r, r}, s, e, sweep);
    return arc;
}

}  // namespace

std::optional<TVek_Path> addArcByClick(const TDrawingContext& context, TPointF modelPt, bool select,
                                       bool previewOnly, bool fixedRadius, bool halfMoon, bool threePoints) {
    TEditorCore& core = context.core;
    QList<TPointF>& points = core.pointer().Clicked_Points;
    points.append(modelPt);
    if (points.size() < 2)
        return std::nullopt;

    std::optional<TVek_Path> arc;
    if (fixedRadius || halfMoon)
        arc = twoPointArc(context, fixedRadius);
    else if (threePoints && points.size() >= 3)
        arc = threePointArc(context);
    if (!arc || previewOnly)
        return arc;

    if (select)
        arc->setSelected(true);
    drawing_steps::addNewShape(context, *arc, select, true);
    drawing_steps::takeUndoSnapshot(core);
    points.clear();
    core.window().refresh();
    return arc;
}
