#pragma once

#include "tools/drawing_steps.h"

#include <optional>
#include <utility>

class TVek_Path;

// The arc tool's click step, the first click the start S, the second the end E.
//  - Radius and half-moon modes: the options' radius, or half the chord ÷
//    (ratio ÷ 100); an end farther than one diameter is pulled in. The third
//    click chooses the side: the arc, at most a half circle, bulges toward it.
//  - Three points: the third click is a point on the arc; the arc runs from
//    S to the farthest of the other two through the nearer one.
// A click that finds no arc (no centre, collinear points, a radius of 0 or
// none) is taken back from Clicked_Points. Unless previewOnly the arc is
// added with its intersections and one undo snapshot; with previewOnly it is
// only returned and the clicks stay. Returns the arc made (a copy), nothing
// while points are missing or when the click failed.
std::optional<TVek_Path> addArcByClick(const TDrawingContext& context, TPointF modelPt, bool select,
                                       bool previewOnly, bool fixedRadius, bool halfMoon, bool threePoints);

// ---- The arc's geometry, shared by the click step and the canvas preview ----

// An arc about centre with radius r from s to e, sweeping sweep degrees.
struct TArcGeometry {
    TPointF centre;
    float r = 0.0f;
    TPointF s;
    TPointF e;
    float sweep = 0.0f;
};

// The radius of the radius mode (fixedRadius) or of the half-moon mode for a
// chord of that length; nothing when it is not a positive finite number (a
// radius box at 0, a ratio of 0).
std::optional<float> twoPointArcRadius(const TDrawingOptions& options, bool fixedRadius, float chord);

// The chord of a two-point arc of radius r from s toward e: e pulled in to
// one diameter from s when it lies farther, and the two centres; when the
// centres are not found (rounding at one diameter), e is pulled to 0.9999
// of the diameter and they are asked again.
struct TTwoPointArcChord {
    TPointF s;
    TPointF e;
    float r = 0.0f;
    std::optional<std::pair<TPointF, TPointF>> centres;
    bool retried = false;  // e was pulled to 0.9999 of the diameter
};
TTwoPointArcChord twoPointArcChord(TPointF s, TPointF e, float r);

// The arc of a chord with centres that a third click at t makes: about the
// centre farther from t, so that it bulges toward t; a half circle (both
// sweeps equal) turns to the side of t.
TArcGeometry twoPointArcToward(const TTwoPointArcChord& chord, TPointF t);

// The arc from s through the three points, running to the farther of e and
// t through the other (e and t exchanged then); nothing for collinear points.
std::optional<TArcGeometry> threePointArc(TPointF s, TPointF e, TPointF t);
