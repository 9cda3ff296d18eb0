/*
 * Collects clicks in the core's pointer state and, at the second one, turns them into a line or
 * the four sides of a rectangle, added through drawing_steps. The second point first goes through
 * the Shift or horizontal constraint and then through the fixed angle and length, so the angle
 * step starts from the constrained point. The relative angle is measured from lines that
 * linesAtPoint finds at the first point. Clicked and snap points persist in the pointer state
 * between the two calls and are cleared by the second.
 */
#include "tools/line_tool.h"

#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/hit_testing.h"
#include "tools/snapping.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

// Compares after rounding, not by distance: 10.001 and 10.004 both round to 10.00 and count as
// equal, while 10.004 and 10.006 count as different.
bool differOnGrid(float a, float b) {
    return roundTo2Decimals(a) != roundTo2Decimals(b);
}

}  // namespace

TPointF constrainedLinePoint(const TEditorCore& core, const TDrawingOptions& options, TPointF p0, TPointF pt,
                             TShiftState shiftState) {
    const bool constrained =
        hasShift(shiftState) || options.lineAngleMode == TDrawingOptions::TLineAngle::Horizontal;
    return constrained ? constrainPoint(p0, pt, core.isToolDown(TToolKind::Line)) : pt;
}

TConstrainedLineEnd lineEndWithFixedAngleLength(const TEditorCore& core, const TDrawingOptions& options, TPointF p0,
                                                TPointF pt) {
    // The search through the document runs only for the relative angle; the other modes pass an
    // empty list.
    const std::vector<TLineAtPoint> lines = options.lineAngleMode == TDrawingOptions::TLineAngle::RelativeAngle
                                                ? linesAtPoint(core, p0)
                                                : std::vector<TLineAtPoint>{};
    return applyLineFixedAngleLength(options, p0, pt, lines);
}

TConstrainedLineEnd lineToolEnd(const TEditorCore& core, const TDrawingOptions& options, TPointF p0, TPointF pt,
                                TShiftState shiftState) {
    return lineEndWithFixedAngleLength(core, options, p0, constrainedLinePoint(core, options, p0, pt, shiftState));
}

std::vector<TLineAtPoint> linesAtPoint(const TEditorCore& core, TPointF pt) {
    const TShapeList& doc = core.document();
    // Gives null for key 0, for a key the document no longer finds and for a shape of another
    // kind, so callers need a single test.
    const auto isLine = [&doc](std::uint64_t key) -> const TVek_Path* {
        const TVek_Path* shape = key ? doc.findPathByKey(key) : nullptr;
        return shape && shape->ShapeType() == shape_kind::Line ? shape : nullptr;
    };
    std::vector<TLineAtPoint> lines;
    for (const TEdgeDraggingInfo& edge : collectEdgesAtPoint(doc, core.documentState().FIntersections.intersections(), pt)) {
        TLineAtPoint entry;
        // At a crossing a line runs on to both sides, so it adds two directions; two crossing
        // lines make one entry with four, a line crossing a circle one entry with two.
        if (edge.FIntersection) {
            for (std::uint64_t key : {edge.FIntersection->Key1, edge.FIntersection->Key2})
                if (const TVek_Path* line = isLine(key)) {
                    entry.directions.push_back(unitVector(pt, line->StartPt()));
                    entry.directions.push_back(unitVector(pt, line->EndPt()));
                }
        } else if (const TVek_Path* line = isLine(edge.FVekPath)) {
            // At an end the line leaves one way, towards its other end: a line from (0, 0) to (10,
            // 0) met at its end point gives (-1, 0).
            if (edge.FDraggingStartPt)
                entry.directions.push_back(unitVector(line->StartPt(), line->EndPt()));
            else if (edge.FDraggingEndPt)
                entry.directions.push_back(unitVector(line->EndPt(), line->StartPt()));
        }
        // Edges that are not lines leave the entry empty and are dropped here.
        if (!entry.directions.empty())
            lines.push_back(std::move(entry));
    }
    return lines;
}

TShapeId addLineByClick(const TDrawingContext& context, TPointF modelPt, bool rectMode, TShiftState shiftState,
                        bool raw, bool takeSnapshot, bool select, bool repaint) {
    TEditorCore& core = context.core;
    const TDrawingOptions& options = context.options;
    TPointerToolState& pointer = core.pointer();
    pointer.Clicked_Points.append(modelPt);
    if (pointer.Clicked_Points.size() == 1) {
        if (!rectMode)
            collectCircleTangentSnapPoints(core.document(), modelPt, pointer.FSnapPoints);
        // The start point and its tangent snap points show at once.
        if (repaint)
            core.requestRefresh();
        return kNoShape;
    }
    if (pointer.Clicked_Points.size() < 2)
        return kNoShape;

    const TPointF p0 = pointer.Clicked_Points.at(0);
    const TPointF second = pointer.Clicked_Points.at(1);
    TPointF p1 = second;
    if (rectMode)
        p1 = applyRectFixedSize(options, {pointer.Clicked_Points.constData(), 1}, second);

    std::vector<std::pair<TPointF, TPointF>> sides;
    // A rectangle needs an extent in both axes. One of 20 by 0.001 would have two sides without
    // length, so it goes to the branch below and becomes a single line.
    if (rectMode && differOnGrid(p0.x, p1.x) && differOnGrid(p0.y, p1.y)) {
        const TPointF c1(p1.x, p0.y);
        const TPointF c3(p0.x, p1.y);
        // The sides run round the outline, each starting where the one before ended: corners (0,
        // 0) and (20, 10) give (0, 0), (20, 0), (20, 10), (0, 10) and back.
        sides = {{p0, c1}, {c1, p1}, {p1, c3}, {c3, p0}};
    } else {
        if (rectMode && !raw)
            p1 = lineEndWithFixedAngleLength(core, options, p0, p1).endPt;
        else if (!raw)
            p1 = lineToolEnd(core, options, p0, p1, shiftState).endPt;
        // The project reader drops a line whose ends meet on the grid.
        if (!isSamePoint(p0, p1))
            sides = {{p0, p1}};
    }

    const bool withIntersections = !drawing_steps::skipsIntersections(context);
    TShapeId last = kNoShape;
    {
        // The sides are one undo step unless the caller covers them.
        std::optional<TChange> change;
        // With no sides no change is opened, so two clicks on the same spot leave no undo step.
        if (takeSnapshot && !sides.empty())
            change.emplace(core);
        for (const auto& [st, ed] : sides) {
            TVek_Path line = drawing_steps::newShapeInCurrentStyle(core);
            line.drawLinePath(st, ed);
            last = drawing_steps::addNewShape(context, std::move(line), select, withIntersections);
        }
        if (change)
            change->commit();
    }
    // Cleared even when no line was made, so the next click counts as a first point again.
    pointer.Clicked_Points.clear();
    pointer.FSnapPoints.clear();
    if (repaint && last != kNoShape)
        core.requestRefresh();
    return last;
}
