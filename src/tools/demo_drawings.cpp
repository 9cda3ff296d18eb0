/*
 * Builds two sample drawings in the editor core, each inside a single change. The first replays
 * fixed coordinate tables as clicks through the line and curve tools, so it depends on the pointer
 * state those tools share and must start with no points waiting. The second works out its corners
 * by trigonometry and adds finished line shapes directly, without touching that pointer state.
 */
#include "tools/demo_drawings.h"

#include "model/vek_path.h"
#include "tools/bezier_tool.h"
#include "tools/drawing_steps.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/line_tool.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

struct TDemoLine {
    TPointF from, to;
};

struct TDemoCurve {
    TPointF start, c1, c2, end;
};

// Neighbouring lines repeat the exact coordinates of their shared corners, so a corner that moves
// has to be edited in every entry that names it, the curves' ends included: (95, 0) also ends
// kFirstCurve.
const TDemoLine kFirstLines[] = {
    {{1, 1}, {40, 35}},   {{40, 35}, {50, 20}},  {{1, 1}, {30, 15}},    {{30, 15}, {50, 20}},
    {{50, 20}, {70, 8}},  {{70, 8}, {95, 0}},    {{95, 0}, {120, 3}},   {{70, 8}, {60, -8}},
    {{60, -8}, {27, 3}},  {{1, 1}, {40, -15}},   {{60, -8}, {40, -15}}, {{1, 1}, {27, 3}},
    {{50, 20}, {60, -8}}, {{95, 0}, {60, -8}},   {{95, 0}, {110, 12}},  {{95, 0}, {78, -32}},
    {{60, -8}, {78, -32}}, {{50, 20}, {27, 3}},  {{17, 12}, {20, 7}},
};
const TDemoCurve kFirstCurve = {{120, 3}, {150, -10}, {90, -30}, {95, 0}};
const TDemoLine kLastLines[] = {{{110, 12}, {120, 3}}, {{121, 0}, {126, 2}}};
const TDemoCurve kLastCurve = {{60, -8}, {40, -3}, {25, -6}, {1, 1}};

}  // namespace

void btnAddDemoDataClick(TEditorCore& core) {
    TPointerToolState& pointer = core.pointer();
    pointer.Clicked_Points.clear();
    pointer.FSnapPoints.clear();
    const TDrawingOptions options = core.toolOptions().get<TDrawingOptions>();
    const TDrawingContext context{core, options};
    // Opened before the first click and committed after the last, so that all the clicks fall
    // within one change.
    TChange change = core.change();
    const auto clickLine = [&](const TDemoLine& line) {
        addLineByClick(context, line.from, false, 0, true, false, false, false);
        addLineByClick(context, line.to, false, 0, true, false, false, true);
    };
    // Four clicks make one curve, in the order start, both control points, end; only the closing
    // click passes true last, as with the lines.
    const auto clickCurve = [&](const TDemoCurve& curve) {
        addBezierClickPoint(context, curve.start, false, false, false);
        addBezierClickPoint(context, curve.c1, false, false, false);
        addBezierClickPoint(context, curve.c2, false, false, false);
        addBezierClickPoint(context, curve.end, false, false, true);
    };
    for (const TDemoLine& line : kFirstLines)
        clickLine(line);
    clickCurve(kFirstCurve);
    for (const TDemoLine& line : kLastLines)
        clickLine(line);
    clickCurve(kLastCurve);
    change.commit();
}

void btnDemoStarClick(TEditorCore& core) {
    // The star's steps, products in double precision stored as single.
    const double c = 50.0 * std::cos(std::numbers::pi / 5.0), s = 50.0 * std::sin(std::numbers::pi / 5.0);
    const double c2 = 50.0 * std::cos(2.0 * std::numbers::pi / 5.0), s2 = 50.0 * std::sin(2.0 * std::numbers::pi / 5.0);
    // Adds in double and rounds once to single per coordinate.
    const auto plus = [](TPointF p, double dx, double dy) { return TPointF(float(p.x + dx), float(p.y + dy)); };
    TPointF P(0, 0), Q(0, 0);
    std::vector<std::pair<TPointF, TPointF>> lines;
    // P and Q move in turn, so each line shares one endpoint exactly with the line before. With c
    // ≈ 40.45 and s ≈ 29.39, the first runs from (0, 0) to (40.45, -29.39), the second from
    // (80.90, 0) to that same point.
    Q = plus(P, c, -s);
    lines.emplace_back(P, Q);
    P = TPointF(float(2.0 * c), 0);
    lines.emplace_back(P, Q);
    Q = plus(P, -c2, -s2);
    lines.emplace_back(P, Q);
    P = plus(Q, c, -s);
    lines.emplace_back(P, Q);
    Q = plus(P, -50, 0);
    lines.emplace_back(P, Q);
    // The tip, at about (40.45, -124.49); negative y is up.
    P = plus(Q, -c2, -s2);
    lines.emplace_back(P, Q);
    Q = plus(P, -c2, s2);
    lines.emplace_back(P, Q);
    P = plus(Q, -50, 0);
    lines.emplace_back(P, Q);
    Q = plus(P, c, s);
    lines.emplace_back(P, Q);
    // Set outright rather than stepped to, so the outline closes without a rounding gap.
    P = TPointF(0, 0);
    lines.emplace_back(P, Q);

    TChange change = core.change();
    std::vector<int> ids;
    for (const auto& [from, to] : lines) {
        TVek_Path line = drawing_steps::newShapeInCurrentStyle(core);
        line.updateId(change.ids().newShapeID());
        line.drawLinePath(from, to);
        // The identifier is read before the line is moved into the change; commit receives the
        // whole list.
        ids.push_back(line.ID());
        change.add(std::move(line));
    }
    core.notify(TWindowEvent::FitView);
    change.commit(ids);
}
