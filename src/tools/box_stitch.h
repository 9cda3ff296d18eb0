#pragma once

// Box stitching: a flat gusset sewn hole for hole to a curved panel. Two
// commands help. The box stitch projects the holes of the selected shapes
// that carry holes straight across onto the selected shapes that carry
// none. The stretch lays the holes of a selected chain out on a straight
// line below the drawing, at their distances along the chain, optionally
// stretched or shrunk by a compensation the user chooses, so the gusset's
// stitching line can be cut straight.
//
// The geometry is pure and reads no document; each command is one change of
// the document, and a command that makes nothing takes no history step.

#include "core/geometry_types.h"
#include "tools/prompts.h"

#include <optional>
#include <span>
#include <vector>

class TEditorCore;
class TVek_Path;

// ---- Box stitch geometry ----------------------------------------------------

// Where a hole goes across: its centre and its blade angle (degrees, the
// angle getDirectionAndAngle gives the target's direction there).
struct TProjectedHole {
    TPointF centre;
    float angle = 0.0f;
};

// The hole at holeCentre projected across onto the targets: the straight
// piece of the sources through the centre gives the direction along the
// seam; a line at right angles to it, searchDistance to either side, is
// crossed with the targets and the crossing nearest the centre taken (or,
// when it crosses none, the nearest end of the targets). The hole is turned
// like the target there (like the source where no target piece passes the
// point). Nothing when no source passes through the centre or there are no
// targets.
std::optional<TProjectedHole> projectHoleAcross(TPointF holeCentre, std::span<const TVek_Path* const> sources,
                                                std::span<const TVek_Path* const> targets, float searchDistance);

// ---- Straightening a chain ----------------------------------------------------

// How far along a chain straightened out hole number `hole` (an index into
// the centres given) lies.
struct TChainHole {
    int hole = 0;
    float offset = 0.0f;  // mm from the chain's start
};

// The chain's length in straight pieces and its holes in the order the walk
// meets them.
struct TStraightenedChain {
    float total = 0.0f;
    std::vector<TChainHole> holes;
};

// Walks the chain piece by piece and measures where each hole lies along
// it. The walk starts at the chain's first shape when the chain is closed
// (unless that is an ellipse), else at the shape whose ends lie nearest the
// pointer, walked from its end nearer the pointer; it goes on to the shape
// whose ends lie nearest the end reached. A hole counts on a piece when its
// centre lies as close to it as the hole query asks of a hole on a line
// (kHoleOnPathTolerance, tools/hole_actions.h), so every hole found on the
// chain is laid out; the holes of one piece are met in order of their
// distance from the piece's start, and each hole once, on the first piece
// that holds it.
TStraightenedChain straightenChain(std::span<const TVek_Path* const> chain, bool closed, TPointF pointer,
                                   std::span<const TPointF> holeCentres);

// The factor the straightened chain is scaled by: the length asked for over
// the chain's length, 1 + ratio / 100, or 1. A length of a chain without
// length scales nothing.
float compensationFactor(const TLengthCompensation& compensation, float total);

// The straight line and the holes on it, scaled by factor: the line runs from
// origin along +x for total × factor; the holes keep their spacing, scaled,
// and sit centred on it. holeCentres follow chain.holes.
struct TStretchedLayout {
    TPointF lineStart;
    TPointF lineEnd;
    std::vector<TPointF> holeCentres;
};
TStretchedLayout layOutStretchedChain(const TStraightenedChain& chain, TPointF origin, float factor);

// The colours the stretch gives the first and the last hole laid out, and
// the holes of the chain they came from, so the two ends can be matched.
inline constexpr TAlphaColor kFirstStretchedHoleColour = 0xFF90EE90;  // light green
inline constexpr TAlphaColor kLastStretchedHoleColour = 0xFFFF0000;   // red

// ---- Commands -----------------------------------------------------------------

// For every hole on the selected shapes that carry holes, a matching hole on
// the selected shapes that carry none, searchDistance (mm) to either side.
// The new holes are unlinked, in the stitching-hole palette entry, on the
// active layer. Returns how many were made; none, no history step. Without a
// chosen iron nothing is made and the status says so.
int actBoxStitchExecute(TEditorCore& core, float searchDistance);

// The holes along the selected chain (its closed loop when it closes) laid
// out on a new line 10 mm below the drawing, after the compensation the
// user chooses (asked through the prompts; cancelled: nothing changes). The
// new line and holes are selected, the first and last hole of both the
// line and the chain coloured light green and red, and the view fits the
// drawing. Returns whether holes were laid out. Without a chosen iron
// nothing is asked or made and the status says so.
bool actExtractAsBoxStitchLineExecute(TEditorCore& core);
