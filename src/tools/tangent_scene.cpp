/*
 * Turns pointer movement into a highlighted tangent circle or common tangent, and resolves that
 * highlight into touch points and arcs on request. mouseMove converts and smooths the pointer,
 * update rebuilds the candidates for the mode and stores the chosen one in FCircleSol or FLineSol,
 * and tryGetHighlightedResult reads whichever belongs to the mode. The last circle highlight
 * influences the next choice, so a change of primitives, mode or filter first goes through
 * resetSolution. Primitives and pointer may arrive in either order: the setters solve at once if
 * the pointer is known, otherwise the next move does. The symmetry methods mirror finished results
 * without touching this state.
 */
#include "tools/tangent_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tangent {

namespace {

constexpr double kPi = std::numbers::pi;

// Into (−π, π].
double normalizeAngle(double a) {
    while (a > kPi)
        a -= 2.0 * kPi;
    // The lower end is excluded: exactly −π becomes π, so each direction has a single value. An
    // angle of 3π/2 becomes −π/2 in the loop above.
    while (a <= -kPi)
        a += 2.0 * kPi;
    return a;
}

TPointF pointAtAngle(TPointF c, double r, double a) {
    return {float(c.x + r * std::cos(a)), float(c.y + r * std::sin(a))};
}

TPointF anchorOf(const TGeomPrimitive& prim, TPointF tangentPoint) {
    // A line has no centre, so its touch point stands in for one.
    return prim.isCircle() ? prim.circle.center : tangentPoint;
}

TPointF mirrored(const TGeomLineEq& axis, TPointF p) {
    // Moving p back by twice its signed distance needs (a, b) to be a unit normal. Across y = 0,
    // with a = 0 and b = 1, the point (3, 4) has d = 4 and lands on (3, -4).
    const double d = axis.signedDistance(p);
    return {float(p.x - 2.0 * d * axis.a), float(p.y - 2.0 * d * axis.b)};
}

}  // namespace

// ---- Resolution ------------------------------------------------------------------

TGeomResolvedArc buildResolvedArc(const TGeomCircle& circle, TPointF startPos, TPointF endPos, bool minor) {
    TGeomResolvedArc arc;
    // Written as a negation so that a NaN radius is turned away along with zero and negative ones.
    if (!(circle.radius > 0.0))
        return arc;
    const TPointF c = circle.center;
    const double a1 = std::atan2(double(startPos.y) - c.y, double(startPos.x) - c.x);
    const double a2 = std::atan2(double(endPos.y) - c.y, double(endPos.x) - c.x);
    // fmod keeps the sign of its argument, so f is lifted into [0, 2π): the counterclockwise turn
    // from start to end, in the mathematical sense.
    double f = std::fmod(a2 - a1, 2.0 * kPi);
    if (f < 0.0)
        f += 2.0 * kPi;
    // g reaches the same end the other way round. With the end at 90° from the start, f = 90° and
    // g = -270°, so the minor arc sweeps 90° and the major -270°; with the end at 270° the minor
    // arc is g = -90°. At exactly half a turn the minor arc takes f. Coinciding ends give a minor
    // sweep of 0 and a major one of a full turn.
    const double g = f - 2.0 * kPi;
    const double sweep = f <= kPi ? (minor ? f : g) : (minor ? g : f);
    arc.valid = true;
    arc.center = c;
    arc.radius = float(circle.radius);
    arc.startPos = startPos;
    arc.endPos = endPos;
    arc.startAngle = a1;
    // Wrapping the end angle loses the direction of travel; sweepAngle keeps it in its sign, so
    // code that follows the arc must go by the sweep and not by comparing the two angles.
    arc.endAngle = normalizeAngle(a1 + sweep);
    arc.sweepAngle = sweep;
    arc.midPos = pointAtAngle(c, circle.radius, normalizeAngle(a1 + sweep / 2.0));
    arc.isMinorArc = minor;
    return arc;
}

double arcDistance(const TGeomResolvedArc& arc, TPointF p) {
    // Large enough to lose against any real distance when candidates are ranked.
    if (!arc.valid)
        return 1e100;
    const double dx = double(p.x) - arc.center.x, dy = double(p.y) - arc.center.y;
    const double d = std::hypot(dx, dy);
    const double off = std::fabs(d - arc.radius);
    // The angle of p as seen from the arc's start, folded below into the direction of the sweep.
    // For a sweep of -90° a point at -30° stays inside, while one at +30° becomes -330° and falls
    // outside. The 1e-9 keeps points at the very ends inside despite rounding.
    double rel = std::fmod(std::atan2(dy, dx) - arc.startAngle, 2.0 * kPi);
    bool within;
    if (arc.sweepAngle >= 0.0) {
        if (rel < 0.0)
            rel += 2.0 * kPi;
        within = rel <= arc.sweepAngle + 1e-9;
    } else {
        if (rel > 0.0)
            rel -= 2.0 * kPi;
        within = rel >= arc.sweepAngle - 1e-9;
    }
    if (within)
        return off;
    // Example: radius 10 about the origin, arc from 0° to 90°, p = (0, -20). The nearer end (10,
    // 0) is about 22.36 away and the circle 10, which gives 23.86. The small share of off tells
    // apart arcs that meet in the same end point.
    return std::min(pointDistance(p, arc.startPos), pointDistance(p, arc.endPos)) + 0.15 * off;
}

TGeomResolvedCircle resolveCircleSolution(const TGeomTangentCircleSolution& sol, const TGeomPrimitive& prim1,
                                          const TGeomPrimitive& prim2) {
    TGeomResolvedCircle r;
    r.valid = sol.valid;
    if (!sol.valid)
        return r;
    r.circle = sol.circle;
    r.sign1 = sol.sign1;
    r.sign2 = sol.sign2;
    r.tangentPoint1 = tangentPointOnPrimitive(sol.circle.center, sol.circle.radius, prim1, sol.sign1);
    r.tangentPoint2 = tangentPointOnPrimitive(sol.circle.center, sol.circle.radius, prim2, sol.sign2);
    const TGeomResolvedArc minor = buildResolvedArc(sol.circle, r.tangentPoint1, r.tangentPoint2, true);
    const TGeomResolvedArc major = buildResolvedArc(sol.circle, r.tangentPoint1, r.tangentPoint2, false);
    // Arcs are judged by their middles against the point halfway between the anchors. For circles
    // centred at (0, 0) and (10, 0) that is (5, 0), and the arc whose middle lies nearer to it is
    // preferred; on a tie the minor arc is.
    const TPointF a1 = anchorOf(prim1, r.tangentPoint1), a2 = anchorOf(prim2, r.tangentPoint2);
    const TPointF m((a1.x + a2.x) / 2.0f, (a1.y + a2.y) / 2.0f);
    const bool minorNearer = pointDistance(minor.midPos, m) <= pointDistance(major.midPos, m);
    r.preferredArc = minorNearer ? minor : major;
    r.oppositeArc = minorNearer ? major : minor;
    return r;
}

namespace {

TGeomResolvedLine resolveLine(const TGeomCommonTangentSolution& s) {
    return {s.valid, s.line, s.tangentPoint1, s.tangentPoint2, s.branchIndex};
}

}  // namespace

int chooseHighlight(const THighlightMeasure* measures, int count) {
    if (count <= 0)
        return -1;
    int choice = 0;
    for (int i = 1; i < count; ++i) {
        const THighlightMeasure& c = measures[i];
        // Each candidate is compared with the choice so far, not with the smallest g overall. With
        // g of 2.0 and 1.5 the gap of 0.5 is within 0.75, so h decides: 5.0 against 4.0 lets the
        // second win. Because of these bands, the order of the candidates can affect the result.
        const THighlightMeasure& chosen = measures[choice];
        if (c.g < chosen.g - 0.75 ||
            (std::fabs(c.g - chosen.g) <= 0.75 &&
             (c.h < chosen.h - 0.5 || (std::fabs(c.h - chosen.h) <= 0.5 && c.l < chosen.l))))
            choice = i;
    }
    return choice;
}

// ---- State -------------------------------------------------------------------------

void TGeomTangentScene::clear() {
    // Of the public settings only useSticky goes back to its default; the fixed radius, symmetry
    // and drawing flags stay as their owner set them. The pointer coordinates stay too, but with
    // FHasMouse false the next move starts the smoothing anew.
    FPrim1 = FPrim2 = TGeomPrimitive::fromCircle({});
    FHasPrimitives = false;
    FMode = TTangentMode::TangentCircle;
    FCircleFilter = TGeomTangentCircleFilter::All;
    FHasMouse = false;
    useSticky = true;
    resetSolution();
}

void TGeomTangentScene::resetSolution() {
    // Solutions and lists are only marked invalid or empty here; their old contents remain, so
    // check the flag or count before reading them.
    FTracker.reset();
    FCircleSol.valid = false;
    FLineSol.valid = false;
    FCandidates.count = 0;
    FLineCandidates.count = 0;
    FSelectedCandidateIndex = -1;
}

void TGeomTangentScene::setPrimitives(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2) {
    FPrim1 = prim1;
    FPrim2 = prim2;
    FHasPrimitives = true;
    resetSolution();
    if (FHasMouse)
        update();
}

void TGeomTangentScene::setCircles(const TGeomCircle& c1, const TGeomCircle& c2) {
    setPrimitives(TGeomPrimitive::fromCircle(c1), TGeomPrimitive::fromCircle(c2));
}

void TGeomTangentScene::setMode(TTangentMode mode) {
    // Setting the same mode again must not cost the user the current highlight.
    if (mode == FMode)
        return;
    FMode = mode;
    resetSolution();
    if (FHasPrimitives && FHasMouse)
        update();
}

void TGeomTangentScene::setCircleFilter(TGeomTangentCircleFilter filter) {
    if (filter == FCircleFilter)
        return;
    FCircleFilter = filter;
    resetSolution();
    if (FMode == TTangentMode::TangentCircle && FHasPrimitives && FHasMouse) {
        rebuildCircleCandidates();
        selectHighlightedCandidate();
    }
}

void TGeomTangentScene::update() {
    // Rebuilding comes first: it empties the list and sets the selected index to -1, which the
    // selection then fills in. In common tangent mode nothing is solved unless both primitives are
    // circles.
    if (FMode == TTangentMode::TangentCircle) {
        rebuildCircleCandidates();
        selectHighlightedCandidate();
    } else if (FPrim1.isCircle() && FPrim2.isCircle()) {
        // This list only serves lineCandidates(); the highlighted line comes from the tracker,
        // which is given the circles themselves.
        rebuildLineCandidates();
        // The line under the pointer itself: smoothing would lag behind it.
        const TGeomTangentTracker::TResult r = FTracker.update(FPrim1.circle, FPrim2.circle, FMouseReal, FMode);
        FCircleSol = r.circle;
        FLineSol = r.line;
    }
}

// ---- Pointer -------------------------------------------------------------------------

void TGeomTangentScene::mouseDown(TPointF canvas) { FMouseReal = virtualToReal(canvas); }

void TGeomTangentScene::mouseMove(TPointF canvas) {
    const TPointF m = virtualToReal(canvas);
    // Dropped before it reaches the average below, where a single NaN would stay in every later
    // smoothed point.
    if (!isFinite(m))
        return;
    FMouseReal = m;
    // Each move covers 28% of the remaining way: from 0 towards 10 the smoothed value is 2.8, then
    // 4.816. The first move takes the pointer as it is, since there is no earlier point to average
    // with.
    if (FHasMouse)
        FSmoothedMouseReal = {0.72f * FSmoothedMouseReal.x + 0.28f * m.x, 0.72f * FSmoothedMouseReal.y + 0.28f * m.y};
    else
        FSmoothedMouseReal = m;
    FHasMouse = true;
    if (FHasPrimitives)
        update();
}

std::optional<TGeomResolvedResult> TGeomTangentScene::mouseUp(TPointF canvas) {
    // In tangent circle mode the release point changes neither the smoothed pointer nor the
    // highlight: the circle handed back is the one the preview last settled on.
    FMouseReal = virtualToReal(canvas);
    // A common tangent is the one under the release point.
    if (FMode == TTangentMode::CommonTangent && FHasPrimitives && isFinite(FMouseReal))
        update();
    return tryGetHighlightedResult();
}

std::optional<TGeomResolvedResult> TGeomTangentScene::tryGetHighlightedResult() const {
    if (!FHasPrimitives)
        return std::nullopt;
    TGeomResolvedResult res;
    if (FMode == TTangentMode::CommonTangent && FLineSol.valid) {
        res.kind = TGeomResolvedKind::CommonTangent;
        res.commonTangent = resolveLine(FLineSol);
    } else if (FMode == TTangentMode::TangentCircle && FCircleSol.valid) {
        res.kind = TGeomResolvedKind::TangentCircle;
        res.tangentCircle = resolveCircleSolution(FCircleSol, FPrim1, FPrim2);
    }
    // The kind is still None when the solution belonging to the current mode is not valid, even if
    // the other mode's solution is.
    if (res.kind == TGeomResolvedKind::None)
        return std::nullopt;
    return res;
}

std::optional<TGeomResolvedCircle> TGeomTangentScene::trySolveTangentCircle(const TGeomPrimitive& prim1,
                                                                           const TGeomPrimitive& prim2, TPointF p) {
    const TGeomTangentCircleSolution s = solveStickyTangentCircle(prim1, prim2, p, false, {});
    if (!s.valid)
        return std::nullopt;
    return resolveCircleSolution(s, prim1, prim2);
}

std::optional<TGeomResolvedLine> TGeomTangentScene::trySolveNearestCommonTangent(const TGeomCircle& c1,
                                                                                const TGeomCircle& c2, TPointF p) {
    const TGeomCommonTangentSolution s = pickCommonTangent(c1, c2, p, false, {});
    if (!s.valid)
        return std::nullopt;
    return resolveLine(s);
}

// ---- Candidates ------------------------------------------------------------------------

void TGeomTangentScene::rebuildCircleCandidates() {
    // FCircleSol is deliberately left alone: it is still the last highlight, which the scoring
    // here and in selectHighlightedCandidate compares against.
    FCandidates.count = 0;
    FSelectedCandidateIndex = -1;
    if (!FHasPrimitives || !FHasMouse || FMode != TTangentMode::TangentCircle)
        return;
    // With a fixed radius the pointer has no part in which circles exist, only in which one is
    // picked; otherwise the circles depend on the smoothed pointer.
    const TGeomTangentCircleSolutionArray source = useFixedRadius
                                                       ? fixedRadiusTangentCircles(FPrim1, FPrim2, fixedRadius)
                                                       : enumerateTangentCircles(FPrim1, FPrim2, FSmoothedMouseReal);
    // The filter compares the signs of two circles, so it is skipped as soon as one primitive is a
    // line.
    const bool filtered = FPrim1.isCircle() && FPrim2.isCircle();
    for (const TGeomTangentCircleSolution& s : source)
        if (!filtered || passesCircleFilter(s.sign1, s.sign2, FCircleFilter))
            FCandidates.push(s);
    if (!useFixedRadius || FCandidates.empty())
        return;
    // The candidate nearest the pointer (and the last highlight) comes first.
    auto score = [&](const TGeomTangentCircleSolution& s) {
        // Closeness to the last highlight counts a quarter. A centre 4 from the pointer but 8 from
        // the last one scores 4 + 2 = 6 and loses to the last circle itself, 5 from the pointer,
        // if the radius is unchanged.
        double v = pointDistance(s.circle.center, FSmoothedMouseReal);
        if (FCircleSol.valid)
            v += 0.25 * pointDistance(s.circle.center, FCircleSol.circle.center) +
                 0.25 * std::fabs(s.circle.radius - FCircleSol.circle.radius);
        return v;
    };
    int best = 0;
    double bestScore = score(FCandidates[0]);
    for (int i = 1; i < FCandidates.count; ++i)
        if (const double v = score(FCandidates[i]); v < bestScore) {
            best = i;
            bestScore = v;
        }
    // Only the winner is moved to the front; the others are not sorted. selectHighlightedCandidate
    // relies on finding it at index 0.
    std::swap(FCandidates[0], FCandidates[best]);
}

void TGeomTangentScene::rebuildLineCandidates() {
    FLineCandidates.count = 0;
    if (FMode == TTangentMode::CommonTangent && FPrim1.isCircle() && FPrim2.isCircle())
        FLineCandidates = enumerateCommonTangents(FPrim1.circle, FPrim2.circle);
}

void TGeomTangentScene::selectHighlightedCandidate() {
    if (FCandidates.empty()) {
        // Also with a fixed radius: a highlight kept from before would be
        // committed at the next click although no circle fits any more.
        FCircleSol.valid = false;
        FSelectedCandidateIndex = -1;
        return;
    }
    if (useFixedRadius) {
        FSelectedCandidateIndex = 0;
        FCircleSol = FCandidates[0];
        return;
    }
    const TPointF m = FSmoothedMouseReal;
    // Taken before FCircleSol is overwritten below; the candidates are measured against where the
    // highlight was. Without one, l is 0 for all of them and decides nothing.
    const TPointF previousMid =
        FCircleSol.valid ? resolveCircleSolution(FCircleSol, FPrim1, FPrim2).preferredArc.midPos : TPointF();
    // Sized for the fullest candidate list; only the first FCandidates.count entries are filled,
    // and no more than those are passed on.
    std::array<THighlightMeasure, TGeomTangentCircleSolutionArray::capacity> measures;
    for (int i = 0; i < FCandidates.count; ++i) {
        const TGeomResolvedArc arc = resolveCircleSolution(FCandidates[i], FPrim1, FPrim2).preferredArc;
        measures[std::size_t(i)] = {arcDistance(arc, m), pointDistance(arc.midPos, m),
                                    FCircleSol.valid ? pointDistance(arc.midPos, previousMid) : 0.0};
    }
    const int choice = chooseHighlight(measures.data(), FCandidates.count);
    FSelectedCandidateIndex = choice;
    // The refined circle goes into FCircleSol only, so the entry at the selected index in
    // FCandidates may differ slightly from the highlight.
    FCircleSol = refineTangentSolution(FCandidates[choice], FPrim1, FPrim2, m);
    FCircleSol.valid = true;
}

// ---- Symmetry ----------------------------------------------------------------------------

TGeomLineEq TGeomTangentScene::symmetryAxis() const {
    // A line is anchored at its start here, not at a touch point, so the axis stays put while the
    // pointer moves.
    const TPointF a1 = FPrim1.isCircle() ? FPrim1.circle.center : FPrim1.line.start;
    const TPointF a2 = FPrim2.isCircle() ? FPrim2.circle.center : FPrim2.line.start;
    // Coinciding anchors, as with concentric circles, define no direction; a horizontal axis
    // through the anchor is used instead.
    if (pointDistance(a1, a2) < 1e-9)
        return TGeomLineEq::fromPoints(a1, a1 + TPointF(1.0f, 0.0f));
    return TGeomLineEq::fromPoints(a1, a2);
}

TPointF TGeomTangentScene::getSymmetricalPoint(TPointF p) const {
    return FHasPrimitives ? mirrored(symmetryAxis(), p) : p;
}

TGeomCircle TGeomTangentScene::getSymmetricalCircle(const TGeomCircle& c) const {
    // A reflection keeps lengths, so the radius carries over.
    return {getSymmetricalPoint(c.center), c.radius};
}

TGeomLine TGeomTangentScene::getSymmetricalLine(const TGeomLine& l) const {
    return {getSymmetricalPoint(l.start), getSymmetricalPoint(l.end)};
}

TGeomLineEq TGeomTangentScene::getSymmetricalCommonLineEq(const TGeomLineEq& l) const {
    // The line is mirrored by way of two of its points: the foot of the origin and one a unit step
    // along (-b, a). For x = 3, with a = 1 and b = 0, these are (3, 0) and (3, 1).
    const TPointF f = l.footPoint({0.0f, 0.0f});
    const TPointF g = f + TPointF(float(-l.b), float(l.a));
    return TGeomLine{getSymmetricalPoint(f), getSymmetricalPoint(g)}.toLineEq();
}

namespace {

// A copy of a resolved result with its touch points mirrored; invalid ones
// stay as they are.
template <class TResolved>
TResolved withMirroredTouches(const TGeomTangentScene& scene, const TResolved& r) {
    TResolved m = r;
    if (r.valid) {
        m.tangentPoint1 = scene.getSymmetricalPoint(r.tangentPoint1);
        m.tangentPoint2 = scene.getSymmetricalPoint(r.tangentPoint2);
    }
    return m;
}

}  // namespace

TGeomResolvedCircle TGeomTangentScene::getSymmetricalTangentCircle(const TGeomResolvedCircle& r) const {
    TGeomResolvedCircle m = withMirroredTouches(*this, r);
    if (!r.valid)
        return m;
    // Set before the loop, because the arcs are rebuilt on the mirrored circle. Rebuilding derives
    // the angles and the direction anew: a sweep of 90° becomes -90°, while minor stays minor and
    // preferred stays preferred.
    m.circle = getSymmetricalCircle(r.circle);
    for (auto [from, to] : {std::pair{&r.preferredArc, &m.preferredArc}, std::pair{&r.oppositeArc, &m.oppositeArc}})
        if (from->valid)
            *to = buildResolvedArc(m.circle, getSymmetricalPoint(from->startPos), getSymmetricalPoint(from->endPos),
                                   from->isMinorArc);
    return m;
}

TGeomResolvedLine TGeomTangentScene::getSymmetricalCommonTangent(const TGeomResolvedLine& r) const {
    TGeomResolvedLine m = withMirroredTouches(*this, r);
    if (r.valid)
        m.line = getSymmetricalCommonLineEq(r.line);
    return m;
}

}  // namespace tangent
