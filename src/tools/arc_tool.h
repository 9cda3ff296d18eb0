#pragma once

#include "tools/drawing_steps.h"

#include <optional>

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
