#pragma once

// Holes all round a closed outline: the compass walks the loop from a start
// point until its next position comes back between two positions already
// walked, and the pitch is chosen so that the ring closes evenly.

#include "core/geometry_types.h"
#include "stitching/pitch_walk.h"

#include <span>
#include <vector>

class TCompassTrack;
class TPointGrid;

// c lies in the lens of some consecutive pair (q1, q2) of placed points:
// |q1q2| is not less than |q1c| nor than |q2c|, all three on the 0.01 mm
// grid. Never with fewer than two points placed.
bool isLoopClosed(TPointF c, std::span<const TPointF> placed);

// One walk round a loop.
struct TLoopWalk {
    std::vector<TPointF> positions;  // in walking order, the start first
    std::vector<float> angles;       // hole rotation at each (degrees), when placing
    float closingDistance = 0.0f;    // from the start to the last position
    bool endlessLoop = false;        // travelled farther than kLongestWalk
    int count() const { return int(positions.size()); }
};

// Walks round the loop from start at the pitch. Each step takes, of its
// circle's crossings, the one that turns farthest from the way back to the
// previous position (the first walk step looks back at the origin, which
// fixes the way round); a circle that meets the loop once takes the nearer
// end of the piece under the position as its second crossing. A step that
// meets nothing stays put, which closes the walk. With place the walk also
// turns a hole at each position along the loop; without, it only measures.
TLoopWalk placeHolesByCompass(const TCompassTrack& loop, TPointF start, float pitch, bool place);

struct TLoopPricking {
    std::vector<TPlannedHole> holes;  // in ring order
    int count = 0;        // positions of the ring, holes skipped for an existing one included
    float pitch = 0.0f;   // the pitch used
    int walks = 0;        // walks made
    bool endlessLoop = false;
};

// The whole-loop pricking: measures the loop at the typed pitch, then makes
// an even ring, every interval the closing one included one pitch: in auto
// mode of the whole number of holes whose pitch is nearest the typed one, in
// set-number mode of the wanted count; a fixed pitch walks as typed. On a
// lone circle the ring is the chord of that number of holes. Positions with
// a hole of `holes` (or of the ring itself) within half the pitch make none.
TLoopPricking autoPrickLoop(const TCompassTrack& loop, TPointF start, const TPitchFitting& fitting,
                            const TPointGrid& holes);
