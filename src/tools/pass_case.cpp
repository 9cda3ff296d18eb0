#include "tools/pass_case.h"

#include "core/rounding.h"
#include "geometry/path_data.h"
#include "i18n/messages.h"
#include "model/vek_path.h"
#include "tools/drawing_steps.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/stitch_options.h"

#include <algorithm>
#include <cmath>

namespace {

// The measures of the case, in double precision from the single values.
struct TCaseLayout {
    double S = 0, p = 0, R = 0;
    double w = 0;   // the case's width: whole pitches between the seam allowances
    double h = 0;   // the top of the thumb cut-out
    double y0 = 0;  // the bottom seam
    double yE = 0;  // the far end of the side seams
    int m1 = 0;     // holes in each side column
    int m2 = 0;     // pitches along the bottom seam
};

TCaseLayout layoutOf(const TPasscaseSize& size) {
    TCaseLayout l;
    l.S = size.space;
    l.p = size.pitch;
    l.R = size.radius;
    const double n = std::trunc((double(size.width) - 2.0 * l.S) / l.p);
    l.w = n * l.p + 2.0 * l.S;
    l.h = double(size.height) - 2.0 * l.R;
    l.y0 = l.h + l.S;
    l.m1 = int(rounding::halfEven(0.75 * double(size.height) / l.p, 0));
    l.m2 = int(rounding::halfEven((l.w - 2.0 * l.S) / l.p, 0));
    l.yE = l.y0 + l.p * (l.m1 - 1);
    return l;
}

TPointF pt(double x, double y) { return {float(x), float(y)}; }

// The arc's cubics continue the path from where it stands (the arc's own
// start), so a chain of lines and arcs stays one sub-path.
void continueWithArc(TPathData& path, TPointF centre, float radius, float startAngle, float sweep) {
    TPathData arc;
    arc.addArc(centre, {radius, radius}, startAngle, sweep);
    for (qsizetype i = 1; i + 2 < arc.count(); i += 3)
        path.curveTo(arc[i].point, arc[i + 1].point, arc[i + 2].point);
}

// A rectangle with corners of radius r (cut to fit), clockwise on the
// screen from the top edge, closed.
TPathData roundedRectangle(double left, double top, double right, double bottom, double r) {
    r = std::clamp(r, 0.0, std::min(right - left, bottom - top) / 2.0);
    const float rf = float(r);
    TPathData path;
    path.moveTo(pt(left + r, top));
    path.lineTo(pt(right - r, top));
    if (r > 0)
        continueWithArc(path, pt(right - r, top + r), rf, 270, 90);
    path.lineTo(pt(right, bottom - r));
    if (r > 0)
        continueWithArc(path, pt(right - r, bottom - r), rf, 0, 90);
    path.lineTo(pt(left + r, bottom));
    if (r > 0)
        continueWithArc(path, pt(left + r, bottom - r), rf, 90, 90);
    path.lineTo(pt(left, top + r));
    if (r > 0)
        continueWithArc(path, pt(left + r, top + r), rf, 180, 90);
    path.closePath();
    return path;
}

// The lanyard slot's centre: above the top of the case's front.
TPointF slotCentre(const TCaseLayout& l) { return pt(l.w / 2.0, -2.0 * l.R - 8.0); }

constexpr float kSlotHalfLength = 8.0f;  // from the slot's centre to the centres of its round ends
constexpr float kSlotRadius = 2.5f;

// Across the case's full width; above the slot and below the last holes it
// keeps the seam allowance and then rounds its corners, so they never cut
// into what it surrounds.
TPathData outline(const TCaseLayout& l) {
    const double top = double(slotCentre(l).y) - kSlotRadius - l.S - l.R;
    return roundedRectangle(0.0, top, l.w, l.yE + l.S + l.R, l.R);
}

TPathData seamLines(const TCaseLayout& l) {
    TPathData path;
    path.moveTo(pt(l.S, l.y0));
    path.lineTo(pt(l.S, l.yE));
    path.moveTo(pt(l.w - l.S, l.y0));
    path.lineTo(pt(l.w - l.S, l.yE));
    path.moveTo(pt(l.S, l.y0));
    path.lineTo(pt(l.w - l.S, l.y0));
    return path;
}

TPathData curvedEdge(const TCaseLayout& l) {
    const double y = l.yE;
    TPathData path;
    path.moveTo(pt(0, y - 1));
    path.lineTo(pt(8, y - 1));
    path.curveTo(pt(15, y - 3), pt(20, y - 12), pt(28, y - 14));
    path.moveTo(pt(l.w, y - 1));
    path.lineTo(pt(l.w - 8, y - 1));
    path.curveTo(pt(l.w - 15, y - 3), pt(l.w - 20, y - 12), pt(l.w - 28, y - 14));
    path.lineTo(pt(28, y - 14));
    return path;
}

// Down one side, round the bottom, up the other: the sides a whole number
// of pitches in from the seams, then a millimetre wider.
TPathData thumbCutOut(const TCaseLayout& l) {
    double a = l.S;
    double b = l.w - l.S;
    do {
        a += l.p;
        b -= l.p;
    } while (l.w / 2.0 > a + 17.0);
    a -= 1.0;
    b += 1.0;
    TPathData path;
    path.moveTo(pt(a, l.h));
    path.lineTo(pt(a, l.h + 30.0));
    continueWithArc(path, pt((a + b) / 2.0, l.h + 30.0), float((b - a) / 2.0), 180, -180);
    path.lineTo(pt(b, l.h));
    return path;
}

TPathData slot(const TCaseLayout& l) {
    const TPointF c = slotCentre(l);
    const float d = kSlotHalfLength, r = kSlotRadius;
    TPathData path;
    path.moveTo({c.x - d, c.y + r});
    path.lineTo({c.x + d, c.y + r});
    continueWithArc(path, {c.x + d, c.y}, r, 90, -180);
    path.lineTo({c.x - d, c.y - r});
    continueWithArc(path, {c.x - d, c.y}, r, 270, -180);
    path.closePath();
    return path;
}

}  // namespace

void addPassCase(TEditorCore& core, const TPrickingIronGroups& irons, const TPasscaseSize& size) {
    const TPrickingIronRef chosen = core.toolOptions().get<TStitchOptions>().FSelectedPrickingIron;
    const TPrickingIronGroupRef roundGroup = findPrickingIronGroup(irons, QStringLiteral("R"), 3.0f, false);
    const TPrickingIronRef middleIron = chosen ? chosen : roundGroup ? roundGroup->ironRef() : nullptr;
    const TPrickingIronRef endIron = roundGroup ? roundGroup->ironRef() : chosen;
    if (!middleIron) {
        core.window().prompts().showError(i18n::text(QStringLiteral("NoPrickingIronChosen")));
        return;
    }

    const TCaseLayout l = layoutOf(size);
    TChange change = core.change();
    const auto addOutline = [&](const TPathData& path, TStrokeDash dash) {
        TVek_Path shape = drawing_steps::newShapeInCurrentStyle(core);
        shape.setShapeType(shape_kind::Other);
        shape.setDash(dash);
        shape.setData(path);
        change.add(std::move(shape));
    };
    const auto addHole = [&](TPointF centre, const TPrickingIronRef& iron, float rotation) {
        TVek_Path hole = drawing_steps::newShapeInCurrentStyle(core);
        hole.createStichPath(centre, false, iron, rotation, 0.0f);
        change.add(std::move(hole));
    };

    addOutline(outline(l), core.style().FCurrentDash);
    addOutline(seamLines(l), TStrokeDash::Dash);
    for (const double x : {l.S, l.w - l.S})
        for (int i = 0; i < l.m1; ++i)
            addHole(pt(x, l.y0 + i * l.p), i == 0 || i == l.m1 - 1 ? endIron : middleIron, 0.0f);
    for (int i = 1; i < l.m2; ++i)
        addHole(pt(l.S + i * l.p, l.y0), middleIron, 90.0f);
    addOutline(curvedEdge(l), core.style().FCurrentDash);
    addOutline(thumbCutOut(l), core.style().FCurrentDash);
    addOutline(slot(l), core.style().FCurrentDash);

    core.notify(TViewPlacement{{2.8f, 2.8f}, {340.0f, 160.0f}});
    // Free outlines and holes have no intersections.
    change.commit();
}

void btnAddCaseClick(TEditorCore& core, const TPrickingIronGroups& irons) {
    if (const std::optional<TPasscaseSize> size = core.window().prompts().askPasscaseSize())
        addPassCase(core, irons, *size);
}
