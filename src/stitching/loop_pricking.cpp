#include "stitching/loop_pricking.h"

#include "geometry/geometry_routines.h"
#include "model/construction.h"
#include "stitching/compass_track.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// c lies in the lens between q1 and q2 (lengths on the 0.01 mm grid).
bool inLens(TPointF q1, TPointF q2, TPointF c) {
    const float chord = roundTo2Decimals(distanceBetween(q1, q2));
    return chord >= roundTo2Decimals(distanceBetween(q1, c)) && chord >= roundTo2Decimals(distanceBetween(q2, c));
}

// isLoopClosed over the positions of a walk, asking only the positions
// near c: a pair whose lens holds c has both ends within its chord (plus
// the grid's rounding) of c, and no chord is longer than the longest so far.
class TWalkedPositions {
public:
    // Cells wider than the chords: a lens query reads at most four.
    explicit TWalkedPositions(float pitch) : grid_(2.0f * pitch + 0.05f) {}

    void add(TPointF p) {
        if (grid_.count() > 0)
            longestChord_ = std::max(longestChord_, distanceBetween(grid_.at(grid_.count() - 1), p));
        grid_.add(p);
    }

    bool closes(TPointF c) const {
        const int n = grid_.count();
        if (n < 2)
            return false;
        return grid_.anyWithin(c, longestChord_ + 0.02f, [&](int i) {
            return (i > 0 && inLens(grid_.at(i - 1), grid_.at(i), c)) ||
                   (i + 1 < n && inLens(grid_.at(i), grid_.at(i + 1), c));
        });
    }

private:
    TPointGrid grid_;
    float longestChord_ = 0.0f;
};

}  // namespace

bool isLoopClosed(TPointF c, std::span<const TPointF> placed) {
    for (std::size_t i = 1; i < placed.size(); ++i)
        if (inLens(placed[i - 1], placed[i], c))
            return true;
    return false;
}

TLoopWalk placeHolesByCompass(const TCompassTrack& loop, TPointF start, float pitch, bool place) {
    TLoopWalk out;
    if (!(pitch > 0.0f) || !std::isfinite(pitch))
        return out;
    TWalkedPositions walked(pitch);
    TPointF c = start;
    TPointF previous(0, 0);  // the first step turns away from the origin: the way round
    TPointF next = c;        // a step that meets nothing stays put
    std::optional<TPointF> lastDirection;
    double travelled = 0.0;
    std::vector<TCompassCrossing> found;
    std::vector<TPointF> crossings;
    while (!walked.closes(c)) {
        // A loop that never comes back (broken, or far too long) stops.
        if (travelled > kLongestWalk) {
            out.endlessLoop = true;
            break;
        }
        loop.circleCrossings(c, pitch, found);
        crossings.clear();
        for (const TCompassCrossing& x : found)
            crossings.push_back(x.point);
        // The piece under the position: its direction turns the hole, and
        // its nearer end stands in for a crossing that is missing.
        std::optional<TCompassTrack::TPieceAt> at;
        if (place || crossings.size() == 1)
            at = loop.pieceAt(c);
        if (crossings.size() == 1 && at) {
            const TVek_Path& piece = loop.piece(at->piece);
            crossings.push_back(distanceBetween(piece.StartPt(), c) < distanceBetween(piece.EndPt(), c)
                                    ? piece.StartPt()
                                    : piece.EndPt());
        }
        if (crossings.size() >= 2) {
            // The widest turn from the way back is the smallest cosine.
            const TPointF back = unitVector(c, previous);
            float narrowest = 2.0f;
            for (TPointF x : crossings) {
                const float cosine = std::clamp(cosBetweenVectors(back, unitVector(c, x)), -1.0f, 1.0f);
                if (cosine < narrowest) {
                    narrowest = cosine;
                    next = x;
                }
            }
        }
        out.positions.push_back(c);
        if (place) {
            if (at)
                lastDirection = at->direction;
            out.angles.push_back(getDirectionAndAngle(TPointF(0, 0), lastDirection.value_or(TPointF(0, 1))).angle);
        }
        walked.add(c);
        previous = c;
        c = next;
        travelled += pitch;
    }
    out.closingDistance = out.positions.empty() ? 0.0f : distanceBetween(start, previous);
    return out;
}

namespace {

bool isLoneCircle(const TCompassTrack& loop) { return loop.count() == 1 && loop.isCircle(0); }

struct TLoopTrial {
    float pitch = 0.0f;
    float gap = 0.0f;
    int count = 0;
};

}  // namespace

TLoopPricking autoPrickLoop(const TCompassTrack& loop, TPointF start, const TPitchFitting& fitting,
                            const TPointGrid& holes) {
    TLoopPricking result;
    auto measure = [&](float p) {
        const TLoopWalk w = placeHolesByCompass(loop, start, p, false);
        ++result.walks;
        result.endlessLoop = result.endlessLoop || w.endlessLoop;
        return TLoopTrial{p, w.closingDistance, w.count()};
    };

    const float p0 = fitting.pitch;
    const TLoopTrial first = measure(p0);
    const int n = first.count;
    const float g0 = first.gap;
    float f = p0;
    if (n > 1)
        f = g0 < p0 / 2.0f ? p0 + g0 / float(n - 1) : p0 - g0 / float(n);
    // The walked count, not 1: a circle's chords are sought around it.
    TLoopTrial best{p0, g0, n};
    const float diameter = isLoneCircle(loop) ? loop.piece(0).Width() : 0.0f;

    if (fitting.mode == TPitchFitting::Mode::Auto && f > 0.0f) {
        // The distance from the last position back to the start toward 0.
        const float step = 2.0f * fitting.search.precision;
        float d = 0.0f;
        for (int k = 0; k < fitting.search.steps && best.gap >= 0.0f; ++k, d = step * float(k)) {
            for (const float p : {f + d, f - d}) {
                const TLoopTrial t = measure(p);
                if (t.gap < best.gap)
                    best = t;
                if (d == 0.0f)
                    break;
            }
        }
        if (diameter > 0.0f && best.count > 0) {
            double bestDifference = 2147483648.0;
            for (int m = best.count - 20; m <= best.count + 20; ++m) {
                if (m < 2)
                    continue;
                const float chord = float(diameter * std::sin(std::numbers::pi / m));
                const double difference = std::fabs(double(chord) - p0);
                if (difference < bestDifference) {
                    bestDifference = difference;
                    best.pitch = chord;
                }
            }
        }
    } else if (fitting.mode == TPitchFitting::Mode::SetNumber && fitting.numOfHoles > 0) {
        // The closing interval toward one pitch, with exactly the wanted count.
        const int wanted = fitting.numOfHoles;
        const float length = float(n - 1) * p0 + g0;
        f = length / float(wanted);
        best = {f, g0, n};
        if (diameter > 0.0f) {
            f = float(diameter * std::sin(std::numbers::pi / wanted));
            best = {f, 0.0f, wanted};
        }
        float d = 0.0f;
        for (int k = 0; k < 4 * fitting.search.steps && best.gap > 0.0f; ++k, d = fitting.search.precision * float(k)) {
            for (const float p : {f + d, f - d}) {
                const TLoopTrial t = measure(p);
                const float difference = std::fabs(p - t.gap);
                if (difference < best.gap && t.count == wanted)
                    best = {p, difference, t.count};
                if (d == 0.0f)
                    break;
            }
        }
    }
    if (!(best.pitch > 0.0f))
        best.pitch = p0;

    const TLoopWalk ring = placeHolesByCompass(loop, start, best.pitch, true);
    ++result.walks;
    result.endlessLoop = result.endlessLoop || ring.endlessLoop;
    result.pitch = best.pitch;
    result.count = ring.count();
    TPointGrid made(best.pitch);
    const float half = best.pitch / 2.0f;
    for (int i = 0; i < ring.count(); ++i) {
        const TPointF c = ring.positions[std::size_t(i)];
        if (holes.anyCloserThan(c, half) || made.anyCloserThan(c, half))
            continue;
        result.holes.push_back({c, ring.angles[std::size_t(i)]});
        made.add(c);
    }
    return result;
}
