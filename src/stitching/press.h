#pragma once

// Pricking-iron presses: where the blades of the next press land, where the
// next press may be clicked, and the small queries around stitching holes
// (a hole near a point, a hole lying on shapes, the nearest shape end and
// intersection). Everything here reads the document; the stitch tool
// (tools/stitch_tool.h) makes the holes through one change per press.

#include "core/geometry_types.h"
#include "model/pricking_iron.h"
#include "model/vek_path.h"

#include <QList>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <span>
#include <vector>

class TIntersections;
class TShapeList;

// The positions of a press that get a hole: i = first .. last, position i
// lying i pitches from the last hole (FNextHoleCnt pitches at most).
struct TBladeWindow {
    int first = 0;
    int last = 0;
};

// stitchingCount is the sequence's accepted clicks: 1 after the starting
// click, 2 or more when a press is made (already counted). A preview draws
// the press the next click makes, so it counts one click fewer. Shift held or
// a hole already at the start skips the first position.
TBladeWindow bladeWindow(int blades, int stitchingCount, bool preview, bool skipFirst);

// How many pitches the next press reaches beyond the last hole: the blade
// count for a one-blade iron; one fewer for the first press (its first blade
// sits on the starting point) and, with reduceOneBlade, for every later one.
int nextHoleCount(int blades, int stitchingCount, bool reduceOneBlade);

// Where the last blade of the next press can land on a shape: the crossings
// of the circle of that radius around the last hole with the document's
// shapes (visible layers; holes, texts and free outlines take no part).
QList<TPointF> nextPressCandidates(const TShapeList& shapes, TPointF lastHole, float radius);

// One of the points is pt on the 0.01 mm grid.
bool isOnIntersection(const QList<TPointF>& points, TPointF pt);

// The press from the last hole toward a point: the unit direction, the
// holes' angle and the centres of positions 0 .. nextHoleCount. Nothing when
// the point is the last hole itself (on the 0.01 mm grid) or not finite: a
// press has no direction then.
struct TPressLine {
    TPointF direction;
    float angle = 0.0f;
    std::vector<TPointF> positions;
};
std::optional<TPressLine> pressLine(TPointF lastHole, TPointF toward, int nextHoleCount, float pitch);

// A new stitching hole of the iron at a point (palette entry 36 in the
// given colour, thickness 1, dotted), not yet in any document.
TVek_Path makeStitchHole(TPointF center, const TPrickingIronRef& iron, bool inverted, float angle,
                         TAlphaColor colour);

// The centres of one layer's stitching holes filed in square cells, so a
// press finds the hole near each blade position without walking the
// drawing. (The document's own grid files a hole under a box that reaches
// to its end point, which holes leave at the origin.)
class THoleGrid {
public:
    THoleGrid() = default;
    THoleGrid(const TShapeList& shapes, int layer);
    // A hole just added at that document index.
    void add(TPointF centre, int index);
    // The lowest document index of a hole whose centre lies closer than
    // radius (strictly) to pt.
    std::optional<int> findNear(TPointF pt, float radius) const;
    std::size_t count() const { return count_; }

private:
    struct TEntry {
        TPointF centre;
        int index;
    };
    struct TCellHash {
        std::size_t operator()(const std::pair<int, int>& c) const {
            return std::size_t((std::uint64_t(std::uint32_t(c.first)) << 32) | std::uint32_t(c.second)) *
                   0x9E3779B97F4A7C15ull;
        }
    };
    static int cellOf(float v);
    std::unordered_map<std::pair<int, int>, std::vector<TEntry>, TCellHash> cells_;
    std::size_t count_ = 0;
};

// The document's index of the first stitching hole on the layer whose centre
// lies closer than radius (strictly) to pt, by centre distance alone, so
// independent of the view. Nothing when there is none.
std::optional<int> findStitchingHoleNear(const THoleGrid& holes, TPointF pt, float radius);

// Every shape that holds the hole's centre, in list order: a line, Bézier or
// arc with an end on the centre (0.01 mm), or any shape whose outline passes
// within tolerance millimetres of it. A hole where shapes meet lies on each
// of them. Empty: the hole lies on none.
std::vector<int> stitchHoleOnPaths(std::span<const TVek_Path* const> shapes, TPointF holeCentre, float tolerance);
inline bool isStitchHoleOnPaths(std::span<const TVek_Path* const> shapes, TPointF holeCentre, float tolerance) {
    return !stitchHoleOnPaths(shapes, holeCentre, tolerance).empty();
}

// Of each shape the end nearer to pt (the end point on a tie), and of these
// the nearest, the first on a tie. Shapes of zero length or with ends that
// are not finite give none; nothing when no shape gives one.
std::optional<TPointF> findNearestEndpoint(std::span<const TVek_Path* const> shapes, TPointF pt);
// The intersection point nearest to pt, the first on a tie.
std::optional<TPointF> findNearestIntersection(const TIntersections& intersections, TPointF pt);
