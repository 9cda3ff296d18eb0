/*
 * Turns a series of clicks into a circular arc, either from two ends plus a radius and a side, or
 * from three points on the circle. The clicks gather in the pointer state's list, and the arc is
 * worked out afresh from that list on each call. When the geometry has no solution the latest
 * click is taken back, so the user can place it again. A finished arc is added and committed in
 * one change, after which the list is cleared for the next one.
 */
#include "tools/arc_tool.h"

#include "geometry/geometry_routines.h"
#include "model/construction.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"

#include <cmath>

// The half-moon radius is half the chord divided by the ratio: a chord of 40 at 80 percent gives
// 20 / 0.8 = 25, and at 100 percent 20, a half circle. A ratio of 0 yields infinity or NaN, and
// the negated comparison rejects NaN as well.
std::optional<float> twoPointArcRadius(const TDrawingOptions& options, bool fixedRadius, float chord) {
    const float ratio = options.arcHalfMoonRatio / 100.0f;
    const float r = fixedRadius ? options.arcRadius : (chord / 2.0f) / ratio;
    if (!(r > 0.0f) || !std::isfinite(r))
        return std::nullopt;
    return r;
}

// A chord cannot be longer than the diameter, so the end is pulled in along the same direction:
// with r = 10 and a chord of 30, e lands 20 from s.
TTwoPointArcChord twoPointArcChord(TPointF s, TPointF e, float r) {
    const TPointF direction = unitVector(s, e);
    if (distanceBetween(s, e) > 2.0f * r)
        e = s + direction * (2.0f * r);
    auto centres = calcCircleCentersThrough2Points(s, e, r);
    // At a full diameter rounding may leave no centres, so the chord is cut to 0.9999 of it,
    // 19.998 for r = 10. The second try may fail too, and callers have to test centres.
    if (!centres) {
        e = s + direction * (2.0f * r * 0.9999f);
        centres = calcCircleCentersThrough2Points(s, e, r);
        return {s, e, r, centres, true};
    }
    return {s, e, r, centres, false};
}

// Needs a chord whose centres are present, which twoPointArcOf checks beforehand.
TArcGeometry twoPointArcToward(const TTwoPointArcChord& chord, TPointF t) {
    const auto [c1, c2] = *chord.centres;
    const TPointF s = chord.s, e = chord.e;
    // The centre away from the third click: the arc bulges toward it.
    const TPointF centre = distanceBetween(t, c2) > distanceBetween(t, c1) ? c2 : c1;
    float sweep = calcSignedAngle(c1, s, e, false, 0.0f);
    // Centres on opposite sides of the chord give different signed angles. Equal angles are taken
    // as the half circle, where the angle cannot tell the sides apart.
    if (sweep != calcSignedAngle(c2, s, e, false, 0.0f)) {
        sweep = calcSignedAngle(centre, s, e, false, 0.0f);
    } else {
        // A half circle: the side of the third click decides the sign.
        const TPointF minus = rotatePoint(s, c1, -90.0f);
        const TPointF plus = rotatePoint(s, c1, 90.0f);
        if (!(distanceBetween(minus, t) > distanceBetween(plus, t)))
            sweep = -sweep;
    }
    return {centre, chord.r, s, e, sweep};
}

std::optional<TArcGeometry> threePointArc(TPointF s, TPointF e, TPointF t) {
    auto found = calcCenterFrom3Points(s, e, t);
    if (!found)
        return std::nullopt;
    TPointF centre = found->centre;
    const float r = distanceBetween(s, centre);
    const TPointF middle((s.x + e.x) / 2.0f, (s.y + e.y) / 2.0f);
    // A centre on the middle of s and e means they span a diameter, which leaves the side open.
    // Moving t inward by a ten-thousandth of the radius, from 50 to 49.995 for example, shifts the
    // centre off the chord. The radius keeps its first value.
    if (isSamePoint(centre, middle)) {
        t = centre + unitVector(centre, t) * (r * 0.9999f);
        found = calcCenterFrom3Points(s, e, t);
        if (!found)
            return std::nullopt;
        centre = found->centre;
    }
    const float a = angleBetweenVectors(s - centre, t - centre);
    const float b = angleBetweenVectors(e - centre, t - centre);
    return TArcGeometry{centre, r, s, e, calcSignedAngle(centre, s, e, a + b > 180.0f, 0.0f)};
}

namespace {

TVek_Path arcInCurrentStyle(TEditorCore& core, const TArcGeometry& g) {
    TVek_Path arc = drawing_steps::newShapeInCurrentStyle(core);
    arc.drawArcPath(g.centre, {g.r, g.r}, g.s, g.e, g.sweep);
    return arc;
}

// The arc of the radius and half-moon modes, or nothing.
std::optional<TVek_Path> twoPointArcOf(const TDrawingContext& context, bool fixedRadius) {
    TEditorCore& core = context.core;
    QList<TPointF>& points = core.pointer().Clicked_Points;
    const std::optional<float> r =
        twoPointArcRadius(context.options, fixedRadius, distanceBetween(points.at(0), points.at(1)));
    // A radius of 0 or none at all makes no arc: the click is taken back.
    if (!r) {
        points.removeLast();
        return std::nullopt;
    }
    const TTwoPointArcChord chord = twoPointArcChord(points.at(0), points.at(1), *r);
    // A shortened end replaces the second click, so later calls start from a chord that fits.
    if (chord.retried)
        points[1] = chord.e;
    // Two clicks never make an arc yet, but a chord without centres is refused already here,
    // before a third click is spent on it.
    if (points.size() == 2) {
        if (!chord.centres)
            points.removeLast();
        return std::nullopt;
    }
    if (!chord.centres) {
        points.removeLast();
        return std::nullopt;
    }
    return arcInCurrentStyle(core, twoPointArcToward(chord, points.at(2)));
}

std::optional<TVek_Path> threePointArcOf(const TDrawingContext& context) {
    TEditorCore& core = context.core;
    QList<TPointF>& points = core.pointer().Clicked_Points;
    const std::optional<TArcGeometry> g = threePointArc(points.at(0), points.at(1), points.at(2));
    if (!g) {
        points.removeLast();
        return std::nullopt;
    }
    return arcInCurrentStyle(core, *g);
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
    // The radius and half-moon modes take precedence over the three-point mode, and the fixed
    // radius over the half-moon ratio. In three-point mode the second click is simply kept until a
    // third arrives.
    if (fixedRadius || halfMoon)
        arc = twoPointArcOf(context, fixedRadius);
    else if (threePoints && points.size() >= 3)
        arc = threePointArcOf(context);
    // A preview hands back the arc without touching the document or clearing the clicks.
    if (!arc || previewOnly)
        return arc;

    TChange change = core.change();
    drawing_steps::addNewShape(context, *arc, select, true);
    change.commit();
    points.clear();
    core.requestRefresh();
    return arc;
}
