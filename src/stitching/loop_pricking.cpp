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
    // How far the closing interval is from one pitch.
    float unevenness() const { return std::fabs(pitch - gap); }
};

// A ring is even within this (mm) at every interval, the closing one included.
constexpr float kEvenRing = 0.01f;

// Below this (mm) a ring's closing interval cannot be told from one pitch:
// the positions it is measured between are floats of the drawing's size.
constexpr float kClosingResolution = 1e-4f;

// The pitch of the even ring of `wanted` holes, sought from f: a pitch too
// short walks more positions, or the same with a closing interval longer
// than the pitch; too long, fewer, or a shorter closing interval. The
// search brackets the change, then narrows the bracket: where both its ends
// walked `wanted` positions, at the pitch where the excess of the closing
// interval over the pitch, nearly linear in the pitch there, comes to zero
// (an end kept again counts half as much each time,
// so both ends move); else by halving. It
// stops as soon as the answer cannot improve: the closing interval is one
// pitch to within kClosingResolution, or the pitches left in the bracket
// move every position by less than that. The trial of `wanted` positions
// with the closing interval nearest one pitch is returned, none when no
// trial walked `wanted` positions.
template <typename Measure>
std::optional<TLoopTrial> evenRing(const Measure& measure, float f, int wanted) {
    std::optional<TLoopTrial> best;
    // A trial's side and, when it walked `wanted` positions, its excess.
    struct End {
        float pitch = 0.0f;
        std::optional<float> excess;  // closing interval minus pitch
    };
    End last;
    auto tryPitch = [&](float p) {
        const TLoopTrial t = measure(p);
        if (t.count == wanted && (!best || t.unevenness() < best->unevenness()))
            best = t;
        last = {p, t.count == wanted ? std::optional<float>(t.gap - t.pitch) : std::nullopt};
        // true: the pitch is too short
        return t.count != wanted ? t.count > wanted : t.gap > t.pitch;
    };
    if (!(f > 0.0f) || wanted < 2)
        return best;
    const bool short0 = tryPitch(f);
    End near = last, far = last;
    bool bracketed = false;
    for (float step = 0.01f * f; step < f && !bracketed; step *= 2.0f) {
        const float p = short0 ? near.pitch + step : near.pitch - step;
        if (!(p > 0.0f))
            break;
        if (tryPitch(p) == short0)
            near = last;
        else
            bracketed = true;
        far = last;
    }
    if (!bracketed)
        return best;
    // The pitch moves the last position by about `wanted` times its change.
    const auto settled = [&] {
        return (best && best->unevenness() < kClosingResolution) ||
               double(wanted) * std::fabs(double(far.pitch) - double(near.pitch)) < kClosingResolution;
    };
    int keptNear = 0, keptFar = 0;
    for (int k = 0; k < 48 && !settled(); ++k) {
        float mid = 0.5f * (near.pitch + far.pitch);
        if (near.excess && far.excess && *near.excess != *far.excess) {
            const double weightNear = std::ldexp(1.0, -std::max(0, keptNear - 1));
            const double weightFar = std::ldexp(1.0, -std::max(0, keptFar - 1));
            const double en = double(*near.excess) * weightNear, ef = double(*far.excess) * weightFar;
            const float guess = float(double(near.pitch) + (double(far.pitch) - near.pitch) * en / (en - ef));
            if (std::isfinite(guess) && std::min(near.pitch, far.pitch) < guess &&
                guess < std::max(near.pitch, far.pitch))
                mid = guess;
        }
        if (mid == near.pitch || mid == far.pitch)
            break;
        if (tryPitch(mid) == short0) {
            near = last;
            ++keptFar;
            keptNear = 0;
        } else {
            far = last;
            ++keptNear;
            keptFar = 0;
        }
    }
    return best;
}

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
    // The loop's length in chords at the typed pitch.
    const float length = n > 1 ? float(n - 1) * p0 + g0 : 0.0f;
    TLoopTrial best{p0, g0, n};
    const float diameter = isLoneCircle(loop) ? loop.piece(0).Width() : 0.0f;

    if (fitting.mode == TPitchFitting::Mode::Auto && n > 1) {
        if (diameter > 0.0f) {
            // The chord of a whole number of holes nearest the typed pitch.
            double bestDifference = 2147483648.0;
            for (int m = n - 20; m <= n + 20; ++m) {
                if (m < 2)
                    continue;
                const float chord = float(diameter * std::sin(std::numbers::pi / m));
                const double difference = std::fabs(double(chord) - p0);
                if (difference < bestDifference) {
                    bestDifference = difference;
                    best.pitch = chord;
                }
            }
        } else {
            // The whole numbers of holes either side of the length over the
            // pitch: of their even rings, the pitch nearest the typed one.
            const float holesAtPitch = length / p0;
            const int fewer = std::max(2, int(std::floor(holesAtPitch)));
            const int more = std::max(2, int(std::ceil(holesAtPitch)));
            std::optional<TLoopTrial> chosen;
            for (int m = fewer; m <= more; ++m) {
                const std::optional<TLoopTrial> ring = evenRing(measure, length / float(m), m);
                if (ring && ring->unevenness() < kEvenRing &&
                    (!chosen || std::fabs(ring->pitch - p0) < std::fabs(chosen->pitch - p0)))
                    chosen = ring;
            }
            if (chosen)
                best = *chosen;
        }
    } else if (fitting.mode == TPitchFitting::Mode::SetNumber && fitting.numOfHoles > 0) {
        const int wanted = fitting.numOfHoles;
        if (diameter > 0.0f) {
            best.pitch = float(diameter * std::sin(std::numbers::pi / wanted));
        } else {
            best.pitch = length / float(wanted);
            if (const std::optional<TLoopTrial> ring = evenRing(measure, best.pitch, wanted))
                best = *ring;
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
