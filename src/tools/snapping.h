#pragma once

// Pointer positions become model points that land exactly on existing
// geometry: the snap search, the 45-degree and axis constraint, and the
// intersections lying at a point.

#include "core/geometry_types.h"
#include "tools/editor_state.h"

#include <QList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class TIntersections;
class TSelection;
class TShapeList;

// Everything the snap search looks at besides the pointer.
struct TSnapScene {
    const TShapeList* shapes = nullptr;
    const TSelection* selection = nullptr;  // none: nothing is selected
    const TIntersections* intersections = nullptr;
    const QList<TPointF>* snapPoints = nullptr;           // tangent points of the line tool
    const QList<TPointF>* stitchIntersections = nullptr;  // candidate points of the stitch tool
    TPointerView view;
    bool shapeDragging = false;   // selected shapes follow the pointer
    bool bezierEditing = false;   // a Bezier control point is dragged
    bool edgesDragging = false;   // FDraggingEdges holds an entry
    bool selectToolDown = true;
    bool mandalaMode = false;
    bool mandalaCenterChangeMode = false;
    TPointF mandalaCenter;
    std::vector<TPointF> mandalaGuides;  // read in mandala mode only
    // Walk every shape instead of asking the document's spatial lookup for
    // the shapes near the pointer (the same answer, slower; kept for
    // comparison).
    bool linearWalk = false;
};

// The nearest target within tolerancePx pixels of the canvas point, in this
// order: the key points of each shape (document order), the tangent snap
// points, the intersections, the stitch candidates; then, only when nothing
// was taken, the mandala centre in mandala mode or else the nearest grid
// node (while the grid is shown, has a step and a drawing tool or an edit
// drag wants it); then the mandala guide points. A candidate right under
// the pointer (distance 0) is taken as the nearest; at equal distance the
// earlier one stays.
std::optional<TPointF> findSnapPoint(const TSnapScene& scene, TPointF screen, float tolerancePx,
                                     bool skipSelected, bool skipHoles);

// Everything a snap search reads, by value or by revision: two equal
// questions have the same answer, so an answer can be kept for as long as
// the question stays the same. Layer visibility is part of it although the
// search ignores hidden layers today, so that a search that learns to skip
// them cannot be answered from before a layer was hidden.
struct TSnapQuestion {
    TPointF screen;
    float tolerancePx = 0.0f;
    bool skipSelected = false, skipHoles = false;
    const TShapeList* shapes = nullptr;
    std::uint64_t shapesRevision = 0;
    std::vector<std::pair<int, bool>> layers;  // identifier, visible
    std::uint64_t selectionRevision = 0;
    const TIntersections* intersections = nullptr;
    std::uint64_t intersectionsRevision = 0;
    QList<TPointF> snapPoints, stitchIntersections;  // shared copies: compared cheaply while unchanged
    TPointF scale, offset;
    bool showGrid = false;
    float gridTick = 0.0f;
    bool shapeDragging = false, bezierEditing = false, edgesDragging = false, selectToolDown = false;
    bool mandalaMode = false, mandalaCenterChangeMode = false;
    TPointF mandalaCenter;
    std::vector<TPointF> mandalaGuides;
    bool linearWalk = false;
    bool operator==(const TSnapQuestion&) const = default;
};
TSnapQuestion snapQuestion(const TSnapScene& scene, TPointF screen, float tolerancePx, bool skipSelected,
                           bool skipHoles);
// The same search for several canvas points at once (one walk over the
// scene), the answers in their order.
std::vector<std::optional<TPointF>> findSnapPoints(const TSnapScene& scene, const std::vector<TPointF>& screens,
                                                   float tolerancePx, bool skipSelected, bool skipHoles);

// The second point forced onto an axis (line tool: vertical when the
// vertical distance is larger, else horizontal) or, with any other tool,
// onto a 45-degree diagonal whose legs both take the larger distance.
TPointF constrainPoint(TPointF from, TPointF to, bool lineToolDown);

// Indices of the intersections at pt (equal on the 0.01 mm grid), in list order.
std::vector<int> getIntersectionsAtPoint(const TIntersections& intersections, TPointF pt);

// The points where lines from fromPt touch the circles of visible layers
// (width and height within 0.01 mm), appended to snapPoints; the second of
// a pair only when it differs from the first on the 0.01 mm grid.
void collectCircleTangentSnapPoints(const TShapeList& shapes, TPointF fromPt, QList<TPointF>& snapPoints);
