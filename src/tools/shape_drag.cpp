/*
 * Turns pointer moves into displacements of the selected shapes. The pointer state kept in the
 * editor core links the steps: snapRotationCenterToKeyPoint may set a rotation centre, and
 * moveSelectedShapes then lets that point lead the snapping, or the shapes' ends when none is set.
 * Movement is applied in increments from the last pointer position and committed without a step of
 * its own. startShapeDragWithoutPress prepares the same state for a drag that no press began, and
 * snapCircleTangentToLines supplies the correction for a single dragged circle.
 */
#include "tools/shape_drag.h"

#include "geometry/geometry_routines.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/align_commands.h"
#include "tools/bezier_handles.h"
#include "tools/edge_drag.h"
#include "tools/editor_core.h"
#include "tools/selection_commands.h"
#include "tools/snapping.h"
#include "tools/transform_commands.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr std::uint32_t kDragShift = 1;
constexpr float kSnapPixels = 3.0f;
constexpr float kClingPixels = 8.0f;

// In the default rounding mode a tie goes to the even hundredth: 0.125 becomes 12.5, then 12, and
// returns 0.12.
float roundToHundredths(float v) { return float(std::nearbyint(double(v) * 100.0) / 100.0); }

}  // namespace

bool isDragCircle(const TVek_Path& shape) {
    if (shape.ShapeType() != shape_kind::Ellipse)
        return false;
    const float w = shape.Width(), h = shape.Height();
    // The tolerance grows with the shape and stops shrinking at 0.0001, which takes over for sizes
    // below 1. A 50 by 50.004 ellipse passes here (tolerance 0.005), yet snapCircleTangentToLines,
    // with its fixed 0.001, returns it unsnapped.
    const float tolerance = std::max(std::min(std::abs(w), std::abs(h)) * 0.0001f, 0.0001f);
    return std::abs(w - h) <= tolerance;
}

// Walks the lines in document order and accumulates one offset, so a later line is measured from
// the centre as earlier lines have already moved it. The result therefore depends on the order of
// the lines. The guides are filled even when nothing snapped, because the two nearest lines are
// recorded before the pixel test.
TCircleTangentSnap snapCircleTangentToLines(const TShapeList& shapes, const TSelection& selection,
                                            const TVek_Path& circle, const TPointerView& view) {
    TCircleTangentSnap snap;
    if (circle.ShapeType() != shape_kind::Ellipse || std::abs(circle.Width() - circle.Height()) > 0.001f)
        return snap;
    // The x scale alone converts both axes below, which counts on a view with equal zoom in x and
    // y.
    const float scale = view.FScale.x;
    const float r = circle.Width() / 2.0f;
    const TPointF C0 = circle.Center();
    // The two nearest lines by their distance from the centre.
    int nearest[2] = {-1, -1};
    float nearestH[2] = {0.0f, 0.0f};
    for (int i = 0; i < shapes.count(); ++i) {
        const TVek_Path& line = shapes.at(i);
        if (line.ShapeType() != shape_kind::Line || selection.contains(shapes.keyAt(i)))
            continue;
        const TPerpendicularFoot f = calcPerpendicularFoot(C0 + snap.modelOffset, line);
        if (!f)
            continue;
        // Keeps the two smallest distances in order: a new nearest line pushes the former one into
        // second place.
        if (nearest[0] < 0 || f.distance < nearestH[0]) {
            nearest[1] = nearest[0];
            nearestH[1] = nearestH[0];
            nearest[0] = i;
            nearestH[0] = f.distance;
        } else if (nearest[1] < 0 || f.distance < nearestH[1]) {
            nearest[1] = i;
            nearestH[1] = f.distance;
        }
        const TPointF touch = C0 + f.normal * r;
        if (distanceBetween(f.foot, touch) * scale >= kClingPixels)
            continue;
        const float g = distanceBetween(view.realToScreen(f.foot), view.realToScreen(touch) + snap.screenOffset);
        // A circle that crosses the line backs away from it; one that falls short advances. With
        // radius 10, a line at distance 11 and 4 pixels per millimetre, the gap is 4 pixels, so
        // the first such line adds 4 pixels, or 1 mm, along the normal.
        if (r > f.distance)
            snap.screenOffset = snap.screenOffset - f.normal * g;
        else
            snap.screenOffset = snap.screenOffset + f.normal * g;
        snap.modelOffset = snap.screenOffset * (1.0f / scale);
        snap.snapped = true;
    }
    for (int i : nearest) {
        if (i < 0)
            continue;
        // The feet are computed again because the offset may have grown since these lines were
        // visited; the guides have to start from the final centre.
        const TPerpendicularFoot f = calcPerpendicularFoot(C0 + snap.modelOffset, shapes.at(i));
        if (!f)
            continue;
        snap.guides.push_back(
            {view.realToScreen(C0) + snap.screenOffset, view.realToScreen(f.foot), std::abs(r - f.distance) <= 0.01f});
    }
    return snap;
}

void moveSelectedShapes(TEditorCore& core, TPointF screen, TShiftState shift) {
    TPointerToolState& p = core.pointer();
    const TShapeList& doc = core.document();
    const TPointerView view = core.view();
    // The step is relative to FLastMousePos, which is only read here. The caller has to advance it
    // between moves, or the same movement is added twice.
    TPointF delta = view.screenToReal(screen) - view.screenToReal(p.FLastMousePos);
    TPointF snapOffset;
    if (shift & kDragShift) {
        // The axis the pointer has moved along most since the press; the
        // movement across it so far is taken back.
        const TPointF d = p.FFirstMousePos - screen;
        if (std::abs(d.x) >= std::abs(d.y)) {
            delta.x = roundToHundredths(delta.x);
            // Cancels what has built up across the axis: with 0.4 accumulated in y, this step
            // moves y by -0.4 and the running sum returns to zero. Further steps along the same
            // axis then add nothing in y.
            delta.y = -p.FCummulativeShiftDistance.y;
        } else {
            delta.y = roundToHundredths(delta.y);
            delta.x = -p.FCummulativeShiftDistance.x;
        }
    } else {
        const TSnapScene scene = core.snapScene();
        // The rotation centre is tested where this step would take it. A key point of another
        // shape wins over the grid, which is consulted only when no such point was found.
        if (p.FIsRotationCenterSpecified) {
            const TPointF c = p.FRotationCenter + delta;
            const std::optional<TPointF> found =
                findSnapPoint(scene, view.realToScreen(c), kSnapPixels, true, false);
            if (found) {
                if (!isSamePoint(*found, c))
                    snapOffset = *found - c;
            } else if (view.FShowGrid && view.FGridTick > 0.0f) {
                const float tick = view.FGridTick;
                const TPointF g(float(std::nearbyint(double(c.x) / tick) * tick),
                                float(std::nearbyint(double(c.y) / tick) * tick));
                // The pixel radius is turned into model units, so the pull feels the same at any
                // zoom. With a tick of 5, a centre at (12.4, 20) rounds to (10, 20), 2.4 away: it
                // snaps at scale 1, where the limit is 3, but not at scale 2, where it is 1.5.
                if (distanceBetween(c, g) < kSnapPixels / view.FScale.x)
                    snapOffset = g - c;
            }
        } else {
            // The end of any dragged shape nearest to a target leads; all
            // ends are searched in one walk over the drawing.
            std::vector<TPointF> ends, screens;
            for (int i = 0; i < doc.count(); ++i) {
                const TVek_Path& shape = doc.at(i);
                if (!core.selection().contains(doc.keyAt(i)) || shape.ShapeType() == shape_kind::Hole)
                    continue;
                for (TPointF end : {shape.StartPt(), shape.EndPt()}) {
                    ends.push_back(end + delta);
                    screens.push_back(view.realToScreen(end + delta));
                }
            }
            // The targets are matched to the ends by index, so ends and screens must be filled in
            // step.
            const std::vector<std::optional<TPointF>> targets =
                findSnapPoints(scene, screens, kSnapPixels, true, false);
            std::optional<float> best;
            for (std::size_t k = 0; k < ends.size(); ++k) {
                const std::optional<TPointF>& t = targets[k];
                // An end already on its target needs no correction and must not win with distance
                // zero, which would keep the other ends from snapping.
                if (!t || isSamePoint(*t, ends[k]))
                    continue;
                const float e = distanceBetween(*t, ends[k]);
                if (!best || e < *best) {
                    best = e;
                    snapOffset = *t - ends[k];
                }
            }
        }
    }
    // Only the pointer's share is summed. The snap correction stays out, so a later Shift takes
    // back pointer movement and not the snap.
    p.FCummulativeShiftDistance = p.FCummulativeShiftDistance + delta;
    if (p.FIsRotationCenterSpecified)
        p.FRotationCenter = p.FRotationCenter + delta + snapOffset;

    const std::vector<int> moving = selectedShapesOnePerSet(doc, core.selection());
    // The release's change is the step.
    auto change = core.change();
    for (int i : moving) {
        TPointF offset = delta + snapOffset;
        // The cling is tried on a copy moved by the bare delta, leaving the document untouched
        // until the offset is known. When it succeeds it replaces the snap offset instead of
        // adding to it.
        if (p.FSelectionCount == 1 && isDragCircle(doc.at(i))) {
            // The circle clings where this step takes it.
            TVek_Path moved = doc.at(i).createCopy();
            moveShapeBy(moved, delta);
            const TCircleTangentSnap cling = snapCircleTangentToLines(doc, core.selection(), moved, view);
            if (cling.snapped)
                offset = delta + cling.modelOffset;
        }
        moveShapeBy(change.edit(i), offset);
    }
    change.commitWithoutStep();
    core.groupBoundaries().invalidateSelectedGroupBoundaries(core.document(), core.selection());
}

void startShapeDragWithoutPress(TEditorCore& core, const std::vector<std::uint64_t>& keys) {
    TPointerToolState& p = core.pointer();
    for (std::uint64_t key : keys)
        core.selection().select(key);
    p.FIsShapeDragging = true;
    // The current pointer position stands in for the press, giving the Shift lock its origin. The
    // distance is cleared with it, since a leftover from an earlier drag would be taken back on
    // the first locked move.
    p.FFirstMousePos = p.FLastMousePos;
    p.FCummulativeShiftDistance = {};
    core.setShowIntersections(true);
    core.selectionCommands().setMentoriMode(false);
    // The dragged shapes meet nothing until the release puts them down.
    TChange hold = core.change();
    for (std::uint64_t key : keys)
        hold.intersections().removeIntersectionsOfPath(key);
    hold.commitWithoutStep();
    core.selectionCommands().updateSelectionActions();
    core.requestRefresh();
}

// There is no distance limit: the nearest key point of a selected shape is taken however far it
// lies from the pointer.
void snapRotationCenterToKeyPoint(TEditorCore& core, const std::vector<std::uint64_t>& shapesUnderPointer) {
    TPointerToolState& p = core.pointer();
    const TShapeList& doc = core.document();
    const TPointF at = core.screenToRealSnapped(p.FLastMousePos);
    std::optional<TPointF> best;
    double bestDistance = 0.0;
    auto offer = [&](TPointF k) {
        const double d = distanceBetween(k, at);
        // The strict comparison lets the first point offered win a tie.
        if (!best || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    };
    for (std::uint64_t key : shapesUnderPointer) {
        const TVek_Path* shape = doc.findPathByKey(key);
        if (!shape || !core.selection().contains(key))
            continue;
        const QString& type = shape->ShapeType();
        if (type == shape_kind::Ellipse) {
            for (TPointF k : shape->getControlPoints(false, false, false))
                offer(k);
            offer(shape->Center());
        } else if (type == shape_kind::Bezier) {
            for (TPointF k : shape->getControlPoints(false, false, false))
                offer(k);
        } else if (type == shape_kind::Arc) {
            offer(shape->StartPt());
            offer(shape->EndPt());
            offer(shape->Center());
        } else if (type == shape_kind::Text) {
            // Text offers the corners and edge midpoints of its bounding box.
            const TRectF b = shape->getBoundary();
            const float mx = (b.left + b.right) / 2.0f, my = (b.top + b.bottom) / 2.0f;
            for (TPointF k : {TPointF(b.left, b.top), TPointF(b.right, b.top), TPointF(b.right, b.bottom),
                              TPointF(b.left, b.bottom), TPointF(mx, b.top), TPointF(b.right, my),
                              TPointF(mx, b.bottom), TPointF(b.left, my)})
                offer(k);
        } else {
            for (TPointF k : shape->getControlPoints(false, true, false))
                offer(k);
        }
    }
    // Without a candidate both fields keep their earlier values, so a centre that was already set
    // stays in force.
    if (best) {
        p.FIsRotationCenterSpecified = true;
        p.FRotationCenter = *best;
    }
}
