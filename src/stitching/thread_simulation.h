#pragma once

// The stitch simulator: the thread drawn as straight lines between the
// consecutive holes of each chain of stitch links, in each hole's thread
// colour, so the user sees the stitches as they will lie on the leather.
// Computed from the document alone (model millimetres), without a painter:
// the canvas paints what comes back (canvas/stitch_simulation.h), tests and
// benchmarks read it directly. Links may be one-sided; the walk copes.

#include "core/geometry_types.h"

#include <array>
#include <optional>
#include <vector>

class TShapeList;

// What decides which threads show and how they are drawn.
struct TThreadSimulationSettings {
    bool showStitchPattern = false;  // every linked hole; else only holes set to always show
    bool showOdd = true;             // the 1st, 3rd, ... line of each chain
    bool showEven = true;            // the 2nd, 4th, ... line
    bool arrowHeads = false;         // the select-next mode shows the direction of each chain
    float thickness = 3.0f;          // canvas pixels
    float opacity = 1.0f;
    bool operator==(const TThreadSimulationSettings&) const = default;
};

// One line of thread from a hole to the next hole of its chain, joining
// the nearest pair of their thread entry and exit points.
struct TThreadSegment {
    TAlphaColor colour = 0xFFFFFFFF;  // the thread colour of the hole the line leaves
    float width = 3.0f;               // canvas pixels
    float opacity = 1.0f;
    TPointF from;  // the leaving hole's thread point, mm
    TPointF to;    // the next hole's thread point, mm
    // The arrow head at `to` pointing back along the line: the far ends of
    // its two arms (mm), drawn at full opacity.
    std::optional<std::array<TPointF, 2>> arrowArms;
};

// Every shown chain's thread lines, chain by chain. A chain starts at the
// first pending hole in document order, walked back along its previous
// links to where the chain (or ring) begins; it runs forward along next
// links when its start has one, else backward along previous links. A line
// is drawn when the leaving hole's layer is visible, the next hole exists
// and the line's parity is shown; a line to a hole that is not pending any
// more is drawn and ends the chain. Identifiers resolve to the first shape
// that carries them, through one map built per call.
std::vector<TThreadSegment> drawStitchSimulation(const TShapeList& doc, const TThreadSimulationSettings& settings);

// The pair of thread points a line between two holes joins: of (a.out,
// b.in), (a.in, b.out), (a.in, b.in), (a.out, b.out), the first nearest.
std::array<TPointF, 2> nearestThreadPoints(TPointF aIn, TPointF aOut, TPointF bIn, TPointF bOut);
