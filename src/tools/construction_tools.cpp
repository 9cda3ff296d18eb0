/*
 * Connects three tools to the steps that do their work and draws the previews for two of them. A
 * click or release passes its point and the tool's options to the step and reports whether it was
 * used. The steps share the core's Clicked_Points list: the previews wait for exactly one held
 * point, and the repaint tests ask whether it is empty.
 */
#include "tools/construction_tools.h"

#include "geometry/geometry_routines.h"
#include "tools/distance_marks.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/notch_tool.h"
#include "tools/selection_commands.h"
#include "tools/tool_preview.h"
#include "tools/trim_shapes.h"

#include <cmath>

namespace {

bool finiteQPoint(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// The point taken ringed in yellow; the pen then 2 pixels, dotted.
void ringFirstPoint(const TEditorCore& core, TToolPreviewCanvas& canvas) {
    constexpr TAlphaColor kYellow = 0xFFFFFF00;
    const QPointF s0 = canvas.toScreen(core.pointer().Clicked_Points.front());
    canvas.setPen({kYellow, 1.0f, TStrokeDash::Solid, canvas.pen().fill});
    // A point without finite screen coordinates gets no ring, but the pen is still changed below
    // for what the caller draws next.
    if (finiteQPoint(s0))
        canvas.ellipse(QRectF(s0.x() - 5.0, s0.y() - 5.0, 10.0, 10.0), 1.0f);
    canvas.setPenThickness(2.0f);
    canvas.setPenDash(TStrokeDash::Dot);
}

}  // namespace

bool TCenterLineTool::click(TEditorCore& core, const TToolClick& click) {
    const bool used =
        addCenterLinesByClick(core, core.toolOptions().get<TMarkingOptions>(), click.point, click.shift, false);
    core.selectionCommands().updateSelectionActions();
    core.requestRefresh();
    return used;
}

void TCenterLineTool::paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const {
    if (core.pointer().Clicked_Points.size() != 1)
        return;
    ringFirstPoint(core, canvas);
    const TMarkingOptions& marking = core.toolOptions().get<TMarkingOptions>();
    const TPointF c0 = core.pointer().Clicked_Points.front();
    const TPointF pointer = canvas.pointer();
    auto line = [&canvas](QPointF a, QPointF b) {
        if (finiteQPoint(a) && finiteQPoint(b))
            canvas.line(a, b, 1.0f);
    };
    line(canvas.toScreen(pointer), canvas.toScreen(c0));
    const double v = marking.numDividing;
    // Written as a negated test so that a value that is not a number is caught too. Only the line
    // from pointer to point has been drawn by then, and the division below never sees zero.
    if (!(v > 0.0) || !std::isfinite(v))
        return;
    const long k = std::lround(v);
    const float half = marking.centerLineLengthMm / 2.0f;
    const TPointF d = rotatedUnitVector(c0 - pointer, 90.0f);
    const TPointF step((c0.x - pointer.x) / float(v), (c0.y - pointer.y) / float(v));
    const TDrawingStyle& style = core.style();
    canvas.setPen({style.FCurrentColor, 2.0f * style.FCurrentThickness, style.FCurrentDash, canvas.pen().fill});
    // Steps run from the pointer to the held point. Over a distance of 40 divided by 4 the step is
    // 10, which gives lines at 10, 20 and 30, and with drawEdges also at 0 and 40.
    for (long i = 0; i <= k; ++i) {
        if ((i == 0 || i == k) && !marking.drawEdges)
            continue;
        const TPointF c = pointer + step * float(i);
        // Each line is centred on the distance, half its length to either side.
        line(canvas.toScreen(c + d * half), canvas.toScreen(c - d * half));
    }
}

bool TTrimmingTool::click(TEditorCore& core, const TToolClick& click) {
    bool used = false;
    {
        // The inner block ends the busy cursor before the refresh is requested.
        TBusyCursor busy(core.window());
        used = core.pointer().FIsNotchMode
                   ? notchToolStep(core, core.toolOptions().get<TNotchOptions>(), nullptr, click.point)
                   : trimShapeAtPoint(core, click.point);
    }
    core.requestRefresh();
    return used;
}

bool TTrimmingTool::repaintsOnMove(const TEditorCore& core) const {
    return core.pointer().FIsNotchMode && !core.pointer().Clicked_Points.isEmpty();
}

std::optional<bool> TDistanceMarkTool::releaseStep(TEditorCore& core, const TToolClick& click) {
    // The optional is filled either way: false says that no mark was made, which differs from an
    // empty result.
    return placeDistanceMark(core, core.toolOptions().get<TMarkingOptions>(), click.point, false, nullptr) !=
           kNoShape;
}

bool TDistanceMarkTool::repaintsOnMove(const TEditorCore& core) const {
    return !core.pointer().Clicked_Points.isEmpty();
}

void TDistanceMarkTool::paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const {
    if (core.pointer().Clicked_Points.size() != 1)
        return;
    ringFirstPoint(core, canvas);
    const TMarkingOptions& options = core.toolOptions().get<TMarkingOptions>();
    const TPointF pointer = canvas.pointer();
    canvas.onPainter([&](QPainter& painter) { paintDistanceMarkPreview(core, options, painter, pointer); });
}
