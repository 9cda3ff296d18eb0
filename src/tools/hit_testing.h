#pragma once

// What lies under the pointer: the shapes near a point, the grab handles of
// the selected shapes, the shape ends and intersections at a point, and the
// hover handles. None of these changes the document.

#include "core/geometry_types.h"
#include "tools/editor_state.h"

#include <functional>
#include <optional>
#include <vector>

class TEditorCore;
class TIntersections;
class TPalletList;
class TShapeList;
class TVek_Path;

// Everything a pick looks at besides the point.
struct THitScene {
    const TShapeList* shapes = nullptr;
    const TSelection* selection = nullptr;  // none: nothing is selected
    const TPalletList* palette = nullptr;  // null: every entry counts as visible
    TPointerView view;
    int activeLayer = 0;
    // The snapped model point of a canvas point (the 10-pixel pick keeps
    // the shapes ending there); null: unsnapped.
    std::function<TPointF(TPointF screen)> snappedScreenToReal;
    // Walk every shape instead of asking the document's spatial lookup
    // (the same answer, slower; kept for comparison).
    bool linearWalk = false;
};

// The shapes under a point, top-most first, and the nearest of them with the
// index of its nearest outline point (what a trim range reads afterwards).
struct TPathHits {
    std::vector<int> shapes;  // document indices
    int best = -1;            // the nearest segment's shape; -1 when no segment was near
    int clickedPathIndex = 0; // index of the outline point that ends that segment
};

// Tolerance 7 pixels with use7px, else 10 with use10px, else 4, measured as
// the model distance of the canvas points (0, 0) and (t, t). Shapes of a
// hidden palette entry (unless leather-filled) or a hidden layer are never
// picked, shapes of other layers only with allLayers. A 10-pixel pick of
// several shapes keeps the nearest and the shapes ending at the snapped point.
TPathHits findPathsAtPoint(const THitScene& scene, bool use7px, TPointF modelPt, bool use10px, bool includeOther,
                           bool allLayers);
TPathHits findPathsAtScreenPoint(const THitScene& scene, bool use7px, TPointF screen, bool use10px,
                                 bool includeOther, bool allLayers);

// The pick of a click through the core: findPathsAtScreenPoint on the
// core's scene, keeping the outline piece of its nearest hit in the core
// (TPointerToolState::FClickedPiece) for the trimming step.
TPathHits pickPathsAtScreenPoint(TEditorCore& core, bool use7px, TPointF screen, bool use10px, bool includeOther,
                                 bool allLayers);

// The ends of the document's shapes and the intersections within 0.1 mm of
// the point, keeping all at the smallest distance.
std::vector<TEdgeDraggingInfo> collectEdgesAtPoint(const TShapeList& shapes, const TIntersections& intersections,
                                                   TPointF modelPt);
// Lines, Beziers and arcs with an end within 0.1 mm, in document order; a
// shape with both ends there twice.
std::vector<int> getPathsEndingAt(const TShapeList& shapes, TPointF modelPt);

struct TOtherEndCount {
    int count = 0;
    bool atStart = false;  // pt is the line's start, so the other end is its end
};
TOtherEndCount countIntersectionsAtOtherEnd(const TIntersections& intersections, const TVek_Path& line, TPointF pt);

// The first selected shape that is not a dot or hole, when it is a line,
// ellipse or arc; -1 otherwise.
int getSizeEditableSelection(const TShapeList& shapes, const TSelection& selection);

// The control points of the shape whose key point is nearest to the point:
// one point alone for a free outline or text (singlePoint set), else every
// control point but an odd-numbered one closer than 13 pixels to the one
// before it. Nothing (singlePoint unset) when no shape offers a point.
struct THoverControlPoints {
    std::vector<TPointF> points;
    std::optional<bool> singlePoint;
};
THoverControlPoints getHoverControlPoints(const THitScene& scene, bool dragging, TPointF modelPt);

// The grab handles of the selected shapes at a canvas point, put into the
// core's FDraggingEdges (emptied first, with the tangent snap points): line,
// Bezier and arc ends within 10 pixels; with ellipseHandles an ellipse's
// centre (which starts a move about it) or its first corner within 7 pixels
// (a resize); a lone selected dot's or hole's centre within 7 pixels. True
// when a handle was found.
bool collectGrabHandlesAt(TEditorCore& core, TPointF screen, bool ellipseHandles);
