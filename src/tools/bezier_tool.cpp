/*
 * Collects clicks in the core's shared Clicked_Points list and, on the fourth, turns them into one
 * curve, which it hands to the drawing steps to add.
 */
#include "tools/bezier_tool.h"

#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"

#include <optional>

TShapeId addBezierClickPoint(const TDrawingContext& context, TPointF modelPt, bool takeSnapshot, bool select,
                             bool repaint) {
    TEditorCore& core = context.core;
    QList<TPointF>& points = core.pointer().Clicked_Points;
    points.append(modelPt);
    if (points.size() < 4)
        return kNoShape;
    // The curve is one undo step unless the caller covers it.
    std::optional<TChange> change;
    if (takeSnapshot)
        change.emplace(core);
    TVek_Path curve = drawing_steps::newShapeInCurrentStyle(core);
    curve.drawBezierPath(points.at(0), points.at(1), points.at(2), points.at(3));
    // Emptied once the curve has read its four points, so the next click starts a new curve
    // instead of being appended as a fifth.
    points.clear();
    const TShapeId id =
        drawing_steps::addNewShape(context, std::move(curve), select, !drawing_steps::skipsIntersections(context));
    if (change)
        change->commit();
    if (repaint)
        core.requestRefresh();
    return id;
}
