#pragma once

// Stitching holes are spaced by the straight (chord) distance between
// neighbours, the way a pricking iron or a pair of compasses steps along a
// seam. These walks step such a compass along a route: each step draws a
// circle of the pitch around the current point and takes one of its
// crossings with the route as the next point. The trials then fit the pitch
// so that the last hole lands on the route's end. Nothing here changes a
// document: the results are points for the caller to place.

#include "core/geometry_types.h"

#include <vector>

class TCompassTrack;
class TPointGrid;

// How the pitch search runs, as the options file sets it.
struct TPitchSearch {
    float precision = 0.001f;       // mm between trial pitches
    int steps = 50;                 // search rounds
    float stopGap = 0.1f;           // mm: a route search stops once the gap is below it
    bool forceFitLastPrick = true;  // Mode::Auto: a last hole short of the end moves onto it
};

// How the pitch is chosen: the stitch tool's mode, the typed pitch and hole
// count, and the search.
struct TPitchFitting {
    enum class Mode { Auto, Fixed, SetNumber };
    Mode mode = Mode::Auto;
    float pitch = 4.0f;   // mm: the typed pitch
    int numOfHoles = 10;  // the wanted count in Mode::SetNumber
    TPitchSearch search;
};

// A walk travels at most this far (mm) before it gives up as endless.
inline constexpr float kLongestWalk = 5000.0f;

// One walk along a route.
struct TRouteWalk {
    std::vector<TPointF> points;      // hole positions, the start first
    std::vector<TPointF> directions;  // unit direction of the route at each point
    float gap = 0.0f;                 // how far the walk ended from the end point
    bool twoCandidates = false;       // the first step could go either way
    // The pitch that would make the route come out exactly; 0 when there is
    // none (the walk gave up, or stopped at its first point).
    float fittedPitch = 0.0f;
    bool endlessLoop = false;         // travelled farther than kLongestWalk
};

// Walks the compass from start toward end at the pitch. Each step takes,
// of its circle's crossings that lie at least half a pitch from every point
// walked and every hole of `holes`, and that are on the piece last stepped
// onto or on one not yet visited, the one nearest the end; at the first
// step `reverse` keeps the first acceptable crossing instead, sending the
// walk the other way along the piece. The walk stops within a pitch of the
// end or where no crossing is left. Ending within half a pitch of the end,
// the shortfall is spread over the intervals (the last point will move
// onto the end); otherwise the end itself becomes one more point and the
// surplus is spread.
TRouteWalk walkPathAtPitch(const TCompassTrack& route, const TPointGrid& holes, TPointF start, TPointF end,
                           float pitch, bool reverse);

// The trials of one route click: the accepted walk and its pitch.
struct TRoutePricking {
    std::vector<TPointF> points;
    std::vector<TPointF> directions;
    float pitch = 0.0f;      // fitted pitch of the accepted trial
    float basePitch = 0.0f;  // fitted pitch of the first trial, the centre of the search
    float gap = 2147483648.0f;
    int count = 0;           // points of the accepted trial; 0: none accepted
    int trials = 0;          // walks made
    bool endlessLoop = false;  // some trial gave up as endless (told once per click)
};

// The first trial pitch: the typed one, or in Mode::SetNumber the route's
// length (to 0.0001 mm) over the wanted intervals.
float firstRoutePitch(const TPitchFitting& fitting, double routeLength);

// Trial walks from start to end: one at the first pitch, then, unless the
// pitch is fixed, pitches stepped by the precision either side of that
// trial's fitted pitch until a trial leaves a gap below the stop gap (and,
// for a set number, has that many points) or the rounds run out. A walk
// that reports two ways at its first step is tried the other way as well.
TRoutePricking fitPitchOnRoute(const TCompassTrack& route, const TPointGrid& holes, TPointF start, TPointF end,
                               double routeLength, const TPitchFitting& fitting);

// A hole to make: centre and rotation (degrees, getDirectionAndAngle).
struct TPlannedHole {
    TPointF centre;
    float angle = 0.0f;
};

// The holes of the accepted trial: in Mode::Auto with force-fit a last
// point closer than half the pitch to the end moves onto it; a point with
// a hole of `holes` (or one planned before it) closer than half the pitch
// makes none.
std::vector<TPlannedHole> planRouteHoles(const TRoutePricking& best, TPointF end, const TPitchFitting& fitting,
                                         const TPointGrid& holes);
