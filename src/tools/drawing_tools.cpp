/*
 * Turns each click of a drawing tool into shapes. The clicks of a half-made shape wait in the
 * core's Clicked_Points, and their number tells a mandala click whether it is the completing one.
 * If it is, the finished shapes go to addMandalaShapes, which also empties the clicks; otherwise
 * the click goes to the tool's ordinary step function. The options are copied from the core at
 * each click, so a panel change between two clicks counts for the second.
 */
#include "tools/drawing_tools.h"

#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "tools/arc_tool.h"
#include "tools/bezier_tool.h"
#include "tools/dot_tool.h"
#include "tools/editor_core.h"
#include "tools/selection_commands.h"
#include "tools/mandala_commands.h"
#include "tools/editor_window.h"
#include "tools/ellipse_tool.h"
#include "tools/hit_testing.h"
#include "tools/line_tool.h"

namespace {

// The options a click reads, as the tool's panel last wrote them.
TDrawingOptions drawingOptions(const TEditorCore& core) { return core.toolOptions().get<TDrawingOptions>(); }

bool inMandalaMode(const TEditorCore& core) {
    return core.mandala().FIsMandalaMode;
}

// The completing click of a mandala shape: one new set per shape, then the
// clicks are emptied.
void addMandalaShapes(TEditorCore& core, const std::vector<TVek_Path>& shapes, bool takeSnapshot) {
    // No shapes means the completing click gave nothing to draw, such as a line whose ends
    // coincide. The clicks are still dropped, so the next click starts a new shape.
    if (shapes.empty()) {
        core.pointer().Clicked_Points.clear();
        return;
    }
    core.window().setBusyCursor(true);
    // The busy cursor and the waiting clicks are cleared on failure too. Otherwise the cursor
    // would stay busy, and the next click would try to complete the same shape again.
    try {
        core.mandalaCommands().addMandalaShapes(shapes, true, takeSnapshot);
    } catch (...) {
        core.window().setBusyCursor(false);
        core.pointer().Clicked_Points.clear();
        throw;
    }
    core.window().setBusyCursor(false);
    core.pointer().Clicked_Points.clear();
    core.requestRefresh();
}

TVek_Path styledLine(TEditorCore& core, TPointF a, TPointF b) {
    TVek_Path line = drawing_steps::newShapeInCurrentStyle(core);
    line.drawLinePath(a, b);
    return line;
}

}  // namespace

bool TLineTool::click(TEditorCore& core, const TToolClick& click) {
    const TDrawingOptions options = drawingOptions(core);
    const TDrawingContext context{core, options};
    QList<TPointF>& points = core.pointer().Clicked_Points;
    // One waiting point makes this the second click, which completes the line or rectangle. A
    // first click in mandala mode falls through to addLineByClick below.
    if (inMandalaMode(core) && points.size() == 1) {
        const TPointF first = points.front();
        std::vector<TVek_Path> shapes;
        if (FRectMode) {
            const TPointF p = applyRectFixedSize(options, {&first, 1}, click.point);
            // Four sides are made only if both coordinates differ after rounding to two decimals.
            // From (0, 0) to (10, 0.004) the heights both round to 0, so a single line is made
            // instead of a rectangle with two sides of almost no length.
            if (!isSamePoint(first, p) && roundTo2Decimals(first.x) != roundTo2Decimals(p.x)
                && roundTo2Decimals(first.y) != roundTo2Decimals(p.y)) {
                const TPointF c1(p.x, first.y), c3(first.x, p.y);
                // The sides run head to tail around the outline. With first (0, 0) and p (10, 5)
                // they go to (10, 0), (10, 5), (0, 5) and back to (0, 0).
                shapes = {styledLine(core, first, c1), styledLine(core, c1, p), styledLine(core, p, c3),
                          styledLine(core, c3, first)};
            } else if (!isSamePoint(first, p)) {
                shapes = {styledLine(core, first, p)};
            }
        } else {
            const TPointF p = lineToolEnd(core, options, first, click.point, click.shift).endPt;
            if (!isSamePoint(first, p))
                shapes = {styledLine(core, first, p)};
        }
        addMandalaShapes(core, shapes, true);
        return true;
    }
    addLineByClick(context, click.point, FRectMode, click.shift, false, true, true, true);
    return true;
}

bool TEllipseTool::click(TEditorCore& core, const TToolClick& click) {
    const TDrawingOptions options = drawingOptions(core);
    const TDrawingContext context{core, options};
    // With the centre or first point waiting, the step only returns its shapes here, and
    // addMandalaShapes puts them into the document.
    if (inMandalaMode(core) && core.pointer().Clicked_Points.size() == 1) {
        const std::vector<TVek_Path> shapes = addEllipseByClick(context, click.point, click.shift, true, false, true);
        addMandalaShapes(core, shapes, true);
        return true;
    }
    // The step writes the shapes; one change makes them one undo step.
    TChange change = core.change();
    const std::vector<TVek_Path> made = addEllipseByClick(context, click.point, click.shift, true, true, false);
    // A click that made no shape commits nothing, so it leaves no undo step behind.
    if (!made.empty())
        change.commit();
    core.requestRefresh();
    return true;
}

bool TArcTool::click(TEditorCore& core, const TToolClick& click) {
    const TDrawingOptions options = drawingOptions(core);
    const TDrawingContext context{core, options};
    const bool fixedRadius = options.arcMode == TDrawingOptions::TArcMode::Radius;
    const bool halfMoon = options.arcMode == TDrawingOptions::TArcMode::HalfMoon;
    const bool threePoints = options.arcMode == TDrawingOptions::TArcMode::ThreePoints;
    // An arc takes three clicks, so two waiting points make this the completing one. If the step
    // returns no arc, addMandalaShapes is not called and the waiting clicks stay as the step left
    // them.
    if (inMandalaMode(core) && core.pointer().Clicked_Points.size() == 2) {
        if (std::optional<TVek_Path> arc =
                addArcByClick(context, click.point, true, true, fixedRadius, halfMoon, threePoints))
            addMandalaShapes(core, {*arc}, true);
        return true;
    }
    addArcByClick(context, click.point, true, false, fixedRadius, halfMoon, threePoints);
    return true;
}

// A dot needs one click only, so there are no waiting points to count and mandala mode takes the
// same path.
bool TDotTool::click(TEditorCore& core, const TToolClick& click) {
    const TDrawingOptions options = drawingOptions(core);
    addDotByClick({core, options}, click.point, true);
    return true;
}

bool TBezierTool::click(TEditorCore& core, const TToolClick& click) {
    const TDrawingOptions options = drawingOptions(core);
    QList<TPointF>& points = core.pointer().Clicked_Points;
    if (inMandalaMode(core) && points.size() == 3) {
        TVek_Path curve = drawing_steps::newShapeInCurrentStyle(core);
        // The clicks are used in the order they were made: start, first control point, second
        // control point, and the fourth click as the end.
        curve.drawBezierPath(points.at(0), points.at(1), points.at(2), click.point);
        addMandalaShapes(core, {curve}, true);
        return true;
    }
    addBezierClickPoint({core, options}, click.point, true, true, true);
    return true;
}

bool TTextTool::click(TEditorCore& core, const TToolClick& click) {
    // Returning false leaves the click unhandled, so that picking gets it.
    if (!findPathsAtScreenPoint(core.hitScene(), false, click.screen, true, true, false).shapes.empty())
        return false;  // picking opens a text under the pointer
    return core.window().beginTextAtPointer();
}

void TTextTool::pickedNothing(TEditorCore& core, std::uint32_t) { core.requestRefresh(); }
