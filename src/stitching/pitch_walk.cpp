#include "stitching/pitch_walk.h"

#include "geometry/geometry_routines.h"
#include "model/construction.h"
#include "stitching/compass_track.h"

#include <cmath>
#include <optional>

namespace {

// The state of one route walk between its compass steps.
struct TRouteWalker {
    const TCompassTrack& route;
    const TPointGrid& holes;
    TPointF end;
    float pitch;
    bool reverse;
    TRouteWalk& out;
    TPointGrid walked;            // the points so far, for isNearPlacedPoint
    std::vector<int> visitOrder;  // per piece: when the walk first met it, −1 not yet
    int visits = 0;
    int lastVisited = -1;
    std::optional<TPointF> lastDirection;
    std::vector<TCompassCrossing> crossings;  // one step's, kept between steps

    TRouteWalker(const TCompassTrack& r, const TPointGrid& h, TPointF e, float p, bool rev, TRouteWalk& o)
        : route(r), holes(h), end(e), pitch(p), reverse(rev), out(o), walked(p),
          visitOrder(std::size_t(r.count()), -1) {}

    bool isNearPlacedPoint(TPointF r) const { return walked.anyCloserThan(r, pitch / 2.0f); }

    // The route's direction at c: its straight piece through c, else the
    // last step's direction, else (at a first point on no piece) toward the
    // next point.
    TPointF directionAt(TPointF c, std::optional<TPointF> next) {
        if (const auto at = route.pieceAt(c))
            lastDirection = at->direction;
        else if (!lastDirection && next)
            lastDirection = unitVector(c, *next);
        return lastDirection.value_or(TPointF(0, 1));
    }

    void append(TPointF c, TPointF direction) {
        out.points.push_back(c);
        out.directions.push_back(direction);
        walked.add(c);
    }

    // One compass step from c (step k): appends c with its direction and
    // returns the next point, if any crossing is acceptable.
    std::optional<TPointF> compassStep(int k, TPointF c) {
        std::optional<TPointF> next;
        float best = 100000.0f;
        route.circleCrossings(c, pitch, crossings);
        for (const TCompassCrossing& x : crossings) {
            if (isNearPlacedPoint(x.point) || holes.anyCloserThan(x.point, pitch / 2.0f))
                continue;
            // Never back onto a piece the walk has left.
            int& order = visitOrder[std::size_t(x.piece)];
            if (order >= 0 && x.piece != lastVisited)
                continue;
            if (order < 0) {
                order = visits++;
                lastVisited = x.piece;
            }
            const float d = distanceBetween(x.point, end);
            if (!(d < best))
                continue;
            best = d;
            if (!next || k > 0) {
                next = x.point;
            } else {
                out.twoCandidates = true;
                if (!reverse)
                    next = x.point;
            }
        }
        append(c, directionAt(c, next));
        return next;
    }
};

}  // namespace

TRouteWalk walkPathAtPitch(const TCompassTrack& route, const TPointGrid& holes, TPointF start, TPointF end,
                           float pitch, bool reverse) {
    TRouteWalk out;
    if (!(pitch > 0.0f) || !std::isfinite(pitch))
        return out;
    TRouteWalker walker(route, holes, end, pitch, reverse, out);
    double travelled = -pitch;
    TPointF c = start;
    float d = 0.0f;
    for (int k = 0;; ++k) {
        const std::optional<TPointF> next = walker.compassStep(k, c);
        travelled += pitch;
        if (travelled > kLongestWalk) {
            out.endlessLoop = true;
            out.fittedPitch = 0.0f;
            return out;
        }
        d = distanceBetween(end, c);
        if (d < pitch || !next)
            break;
        c = *next;
    }
    out.gap = d;
    const float n = float(out.points.size());
    if (d < pitch / 2.0f) {
        // The last point moves onto the end: spread the shortfall. A lone
        // point has no interval to spread it over.
        out.fittedPitch = n > 1.0f ? pitch + d / (n - 1.0f) : 0.0f;
        return out;
    }
    // One more interval ends on the end point itself.
    out.fittedPitch = pitch - (pitch - d) / n;
    walker.append(end, walker.directionAt(end, std::nullopt));
    if (d > pitch / 2.0f)
        out.gap = std::fabs(d - pitch);
    return out;
}

float firstRoutePitch(const TPitchFitting& fitting, double routeLength) {
    if (fitting.mode != TPitchFitting::Mode::SetNumber || fitting.numOfHoles < 2 || !(routeLength > 0.0))
        return fitting.pitch;
    // The length to 0.0001 mm (ties to even) over the intervals.
    const double tenThousandths = std::nearbyint(routeLength * 10000.0) / double(fitting.numOfHoles - 1);
    return float(tenThousandths) / 10000.0f;
}

namespace {

// The trials of one route click and the best of them so far.
struct TRouteTrials {
    const TCompassTrack& route;
    const TPointGrid& holes;
    TPointF start, end;
    const TPitchFitting& fitting;
    TRoutePricking best;

    bool setNumber() const { return fitting.mode == TPitchFitting::Mode::SetNumber; }

    bool accepts(const TRouteWalk& w) const {
        if (!(w.fittedPitch > 0.0f))
            return false;
        const int n = int(w.points.size());
        const int wanted = fitting.numOfHoles;
        return best.count == 0 || (!setNumber() && best.gap > w.gap) ||
               (setNumber() && best.gap > w.gap && n == wanted) || (n == wanted && best.count != wanted);
    }

    void storeBestTrial(TRouteWalk&& w) {
        best.gap = w.gap;
        best.count = int(w.points.size());
        best.pitch = w.fittedPitch;
        best.points = std::move(w.points);
        best.directions = std::move(w.directions);
    }

    void judge(TRouteWalk&& w) {
        ++best.trials;
        best.endlessLoop = best.endlessLoop || w.endlessLoop;
        if (accepts(w))
            storeBestTrial(std::move(w));
    }

    // One trial at pitch p, and the other way too when its first step
    // could go either way.
    void tryPitchOnRoute(float p) {
        TRouteWalk forward = walkPathAtPitch(route, holes, start, end, p, false);
        const bool both = forward.twoCandidates;
        judge(std::move(forward));
        if (both)
            judge(walkPathAtPitch(route, holes, start, end, p, true));
    }

    bool searching(int k) const {
        if (k >= fitting.search.steps)
            return false;
        if (setNumber())
            return best.gap >= fitting.search.stopGap || best.count != fitting.numOfHoles;
        return best.gap >= fitting.search.stopGap;
    }
};

}  // namespace

TRoutePricking fitPitchOnRoute(const TCompassTrack& route, const TPointGrid& holes, TPointF start, TPointF end,
                               double routeLength, const TPitchFitting& fitting) {
    TRouteTrials trials{route, holes, start, end, fitting, {}};
    trials.tryPitchOnRoute(firstRoutePitch(fitting, routeLength));
    const float base = trials.best.count > 0 ? trials.best.pitch : 0.0f;
    trials.best.basePitch = base;
    // A first trial without a fit has no pitch to search around.
    if (base > 0.0f && fitting.mode != TPitchFitting::Mode::Fixed) {
        float d = 0.0f;
        for (int k = 0; trials.searching(k); ++k, d = fitting.search.precision * float(k)) {
            trials.tryPitchOnRoute(base + d);
            if (d > 0.0f)
                trials.tryPitchOnRoute(base - d);
        }
    }
    return std::move(trials.best);
}

std::vector<TPlannedHole> planRouteHoles(const TRoutePricking& best, TPointF end, const TPitchFitting& fitting,
                                         const TPointGrid& holes) {
    std::vector<TPlannedHole> planned;
    TPointGrid made(best.pitch > 0.0f ? best.pitch : 1.0f);
    const float half = best.pitch / 2.0f;
    for (std::size_t i = 0; i < best.points.size(); ++i) {
        TPointF pt = best.points[i];
        if (i + 1 == best.points.size() && fitting.mode == TPitchFitting::Mode::Auto && fitting.search.forceFitLastPrick &&
            distanceBetween(pt, end) < half)
            pt = end;
        if (holes.anyCloserThan(pt, half) || made.anyCloserThan(pt, half))
            continue;
        const TPointF direction = i < best.directions.size() ? best.directions[i] : TPointF(0, 1);
        planned.push_back({pt, getDirectionAndAngle(TPointF(0, 0), direction).angle});
        made.add(pt);
    }
    return planned;
}
