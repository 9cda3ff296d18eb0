/*
 * Turns two clicks into an ellipse: the first is its centre, the second a corner that fixes both
 * half axes. The points wait in the core's shared Clicked_Points between calls, so the first call
 * returns an empty list.
 */
#include "tools/ellipse_tool.h"

#include "geometry/geometry_routines.h"
#include "model/arc_to_beziers.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TPointF ellipseHalfAxes(const TDrawingOptions& options, TPointF c, TPointF pt, TShiftState shiftState) {
    const TPointF e = applyEllipseFixedSize(options, c, pt);
    float rx = std::fabs(c.x - e.x);
    float ry = std::fabs(c.y - e.y);
    // Shift makes a circle from the larger half axis: offsets of 3 and -5 give 5 and 5.
    if (hasShift(shiftState))
        rx = ry = std::max(rx, ry);
    return {rx, ry};
}

std::vector<TVek_Path> addEllipseByClick(const TDrawingContext& context, TPointF modelPt, TShiftState shiftState,
                                         bool select, bool repaint, bool previewOnly) {
    TEditorCore& core = context.core;
    std::vector<TVek_Path> made;
    QList<TPointF>& points = core.pointer().Clicked_Points;
    points.append(modelPt);
    if (points.size() < 2)
        return made;

    const TPointF c = points.at(0);
    const TPointF half = ellipseHalfAxes(context.options, c, modelPt, shiftState);
    const float rx = half.x, ry = half.y;
    // Cleared before the size check and for previews too, so a caller that previews loses the
    // stored centre unless it puts it back.
    points.clear();

    // A half axis of 0 on the grid is no closed outline.
    if (roundTo2Decimals(rx) == 0.0f || roundTo2Decimals(ry) == 0.0f) {
        if (repaint)
            core.requestRefresh();
        return made;
    }

    // Nearly equal axes collapse to rx: 5 and 5.008 pass 10 for both sizes.
    if (std::fabs(rx - ry) <= 0.01f) {
        TVek_Path circle = drawing_steps::newShapeInCurrentStyle(core);
        circle.drawEllipsePath(c, 2.0f * rx, 2.0f * rx);
        made.push_back(circle);
    } else {
        TShapeStyle style = core.currentStyle();
        style.palletIndex = core.style().FPalletList.getSelectedPalletIndex();
        // The callback answers -1 (kNoShape), so it takes no identifier from the document's
        // counter.
        made = arcToBeziers(c, c + TPointF(0.0f, ry), c + TPointF(rx, 0.0f), 0.0f, 2.0f * std::numbers::pi_v<float>,
                            style, [] { return -1; });
    }
    if (!previewOnly)
        for (const TVek_Path& shape : made)
            drawing_steps::addNewShape(context, shape, select, true);
    if (repaint)
        core.requestRefresh();
    return made;
}
