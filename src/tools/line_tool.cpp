#include "tools/line_tool.h"

#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

bool differOnGrid(float a, float b) {
    return roundTo2Decimals(a) != roundTo2Decimals(b);
}

}  // namespace

TPointF constrainedLinePoint(const TDrawingOptions& options, const TDrawingHooks& hooks, TPointF p0, TPointF pt,
                             TShiftState shiftState) {
    const bool constrained =
        hasShift(shiftState) || options.lineAngleMode == TDrawingOptions::TLineAngle::Horizontal;
    return constrained && hooks.constrainPoint ? hooks.constrainPoint(p0, pt) : pt;
}

TConstrainedLineEnd lineEndWithFixedAngleLength(const TDrawingOptions& options, const TDrawingHooks& hooks,
                                                TPointF p0, TPointF pt) {
    const std::vector<TLineAtPoint> lines =
        options.lineAngleMode == TDrawingOptions::TLineAngle::RelativeAngle && hooks.linesAtPoint
            ? hooks.linesAtPoint(p0)
            : std::vector<TLineAtPoint>{};
    return applyLineFixedAngleLength(options, p0, pt, lines);
}

TShapeId addLineByClick(const TDrawingContext& context, TPointF modelPt, bool rectMode, TShiftState shiftState,
                        bool raw, bool takeSnapshot, bool select, bool repaint) {
    TEditorCore& core = context.core;
    const TDrawingOptions& options = context.options;
    TPointerToolState& pointer = core.pointer();
    pointer.Clicked_Points.append(modelPt);
    if (pointer.Clicked_Points.size() == 1) {
        if (!rectMode && context.hooks.collectCircleTangentSnapPoints)
            context.hooks.collectCircleTangentSnapPoints(modelPt);
        return kNoShape;
    }
    if (pointer.Clicked_Points.size() < 2)
        return kNoShape;

    const TPointF p0 = pointer.Clicked_Points.at(0);
    const TPointF second = pointer.Clicked_Points.at(1);
    TPointF p1 = second;
    if (rectMode)
        p1 = applyRectFixedSize(options, {pointer.Clicked_Points.constData(), 1}, second);
    else if (!raw)
        p1 = constrainedLinePoint(options, context.hooks, p0, second, shiftState);

    std::vector<std::pair<TPointF, TPointF>> sides;
    if (rectMode && differOnGrid(p0.x, p1.x) && differOnGrid(p0.y, p1.y)) {
        const TPointF c1(p1.x, p0.y);
        const TPointF c3(p0.x, p1.y);
        sides = {{p0, c1}, {c1, p1}, {p1, c3}, {c3, p0}};
    } else {
        if (!raw)
            p1 = lineEndWithFixedAngleLength(options, context.hooks, p0, p1).endPt;
        // The project reader drops a line whose ends meet on the grid.
        if (!isSamePoint(p0, p1))
            sides = {{p0, p1}};
    }

    const bool withIntersections = !drawing_steps::skipsIntersections(context);
    TShapeId last = kNoShape;
    {
        // The sides are one undo step unless the caller covers them.
        std::optional<TChange> change;
        if (takeSnapshot && !sides.empty())
            change.emplace(core).document();
        for (const auto& [st, ed] : sides) {
            TVek_Path line = drawing_steps::newShapeInCurrentStyle(core);
            line.drawLinePath(st, ed);
            last = drawing_steps::addNewShape(context, std::move(line), select, withIntersections);
        }
        if (change)
            change->commit();
    }
    pointer.Clicked_Points.clear();
    pointer.FSnapPoints.clear();
    if (repaint && last != kNoShape)
        core.window().refresh();
    return last;
}
