/*
 * Computes where the grabbed ends of shapes lie during a drag and rebuilds the shapes from them at
 * the release. The pointer state is first reduced to a target point and two modifiers, from which
 * calcEdgeDragGeometry derives new ends without changing the shape. finishEdgeDragging uses that
 * same geometry for each grabbed shape inside one change. It needs FIsEdgeDragging still set when
 * it is called: without it there is no geometry, and the shapes are rebuilt on their old ends.
 */
#include "tools/edge_drag.h"

#include "geometry/geometry_routines.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/selection_commands.h"
#include "tools/mandala_commands.h"
#include "tools/editor_window.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::uint32_t kShift = 1, kCtrl = 4;

// The moving end of an arc put on its circle, on the pointer's side of the
// fixed end; returns the sweep from the fixed end to it.
float arcRule(const TVek_Path& arc, TPointF fixed, TPointF& moving, bool reversed, bool ctrl) {
    const TPointF c = arc.Center();
    float b = angleBetweenVectors(fixed - c, moving - c);
    if (!ctrl)
        b = snapArcDragAngle(b);
    // The fixed end is turned by the angle both ways and the result nearer the pointer wins. This
    // settles the sign of b and puts the moving end on the circle through the fixed end, however
    // far the pointer is from it.
    const TPointF plus = rotatePointAroundCenter(fixed, b, c);
    const TPointF minus = rotatePointAroundCenter(fixed, -b, c);
    if (distanceBetween(plus, moving) > distanceBetween(minus, moving)) {
        b = -b;
        moving = minus;
    } else {
        moving = plus;
    }
    // The sweep runs from start to end. When the start is the moving end, the angle was measured
    // from the end backwards, so its sign is turned.
    if (reversed)
        b = -b;
    // The turning sense of the old sweep is kept by going the long way round: with an old sweep of
    // 200, an angle of -90 becomes 270.
    if (arc.SweepAngle() > 0.0f && b < 0.0f)
        b += 360.0f;
    else if (arc.SweepAngle() < 0.0f && b > 0.0f)
        b -= 360.0f;
    return b;
}

}  // namespace

TEdgeDragPointer edgeDragPointer(const TEditorCore& core) {
    const TPointerToolState& p = core.pointer();
    TEdgeDragPointer at;
    at.shift = (p.FLastShiftState & kShift) != 0;
    at.ctrl = (p.FLastShiftState & kCtrl) != 0;
    // Holding Ctrl therefore turns off two aids at once: the sticky point here and the angle
    // snapping in arcRule.
    at.target = p.FStickyExists && !at.ctrl ? p.FStickyPoint : core.view().screenToReal(p.FLastMousePos);
    return at;
}

float snapArcDragAngle(float angle) {
    const double b = angle;
    const double five = 5.0 * std::nearbyint(b / 5.0);
    // Both limits are exclusive. 44.2 is 0.8 from 45 and becomes 45; 43.95 is 1.05 away, so it
    // falls to the next test and becomes 44; 43.5 passes neither and stays.
    if (std::abs(b - five) < 1.0)
        return float(five);
    const double whole = std::nearbyint(b);
    if (std::abs(b - whole) < 0.1)
        return float(whole);
    return angle;
}

std::optional<TEdgeDragEnds> calcEdgeDragGeometry(const TPointerToolState& pointer, const TEdgeDragPointer& at,
                                                  const TVek_Path& shape, std::uint64_t shapeKey) {
    if (!pointer.FIsEdgeDragging || shape.GroupID() != 0)
        return std::nullopt;
    // Several candidates can name the same shape, each with its own end, so their flags are
    // combined before a case is chosen.
    bool start = false, end = false;
    for (const TEdgeDraggingInfo& c : pointer.FDraggingEdges)
        if (c.FVekPath == shapeKey) {
            start = start || c.FDraggingStartPt;
            end = end || c.FDraggingEndPt;
        }
    if (!start && !end)
        return std::nullopt;

    const QString& type = shape.ShapeType();
    const TPointF S = shape.StartPt(), E = shape.EndPt(), P = at.target;
    TEdgeDragEnds g{S, E, shape.SweepAngle()};
    if (start && end) {
        // Both ends grabbed: a closed outline is grabbed at its joint.
        if (type == shape_kind::Arc) {
            // The closed arc turns about its centre: its joint goes to the
            // pointer's side of the circle.
            const TPointF c = shape.Center();
            TPointF moved = P;
            // Only the moved point is wanted here. The returned sweep is dropped, because turning
            // the whole arc leaves its sweep as it was.
            arcRule(shape, E, moved, true, at.ctrl);
            const double turn = std::atan2(double(moved.y) - c.y, double(moved.x) - c.x) -
                                std::atan2(double(S.y) - c.y, double(S.x) - c.x);
            const double cs = std::cos(turn), sn = std::sin(turn);
            const double ex = double(E.x) - c.x, ey = double(E.y) - c.y;
            // Both ends turn by the same angle, so a small gap between them is kept. With the
            // centre at (0, 0), both ends at (10, 0) and the joint moved to (0, 10), the turn is
            // 90 degrees and the end also lands on (0, 10).
            g.modelStart = moved;
            g.modelEnd = TPointF(float(c.x + ex * cs - ey * sn), float(c.y + ex * sn + ey * cs));
        } else {
            // Both ends travel together: a closed outline stays closed (a
            // short open one keeps its length).
            g.modelStart = P;
            g.modelEnd = P + (E - S);
        }
        return g;
    }
    if (start) {
        g.modelStart = P;
        if (type == shape_kind::Ellipse) {
            // The start of an ellipse is its centre and the end its corner; moving the corner
            // along keeps the size.
            g.modelEnd = P + (E - S);
        } else if (type == shape_kind::Line && at.shift) {
            // With E at (0, 0), S at (10, 0) and the pointer at (3, 4), the distance is 5 and the
            // start goes to (5, 0).
            g.modelStart = E + unitVector(E, S) * distanceBetween(P, E);
        } else if (type == shape_kind::Arc) {
            g.sweep = arcRule(shape, E, g.modelStart, true, at.ctrl);
        }
        return g;
    }
    g.modelEnd = P;
    if (type == shape_kind::Line && at.shift) {
        g.modelEnd = S + unitVector(S, E) * distanceBetween(P, S);
    } else if (type == shape_kind::Ellipse && at.shift) {
        const float d = distanceBetween(P, S);
        // Equal offsets on both axes make the circle. With the centre at (0, 0) and the pointer at
        // (6, 8), d is 10 and the corner lies at about (7.07, 7.07), so the radius is 7.07, not
        // 10.
        g.modelEnd = S + TPointF(d, d) * float(1.0 / std::sqrt(2.0));
    } else if (type == shape_kind::Arc) {
        g.sweep = arcRule(shape, S, g.modelEnd, false, at.ctrl);
    }
    return g;
}

std::optional<TEdgeDragEnds> calcEdgeDragGeometry(const TEditorCore& core, const TVek_Path& shape,
                                                  std::uint64_t shapeKey) {
    if (!core.pointer().FIsEdgeDragging)
        return std::nullopt;
    return calcEdgeDragGeometry(core.pointer(), edgeDragPointer(core), shape, shapeKey);
}

void forgetMissingDragShapes(TEditorCore& core) {
    TPointerToolState& p = core.pointer();
    const TShapeList& doc = core.document();
    std::erase_if(p.FDraggingEdges,
                  [&](const TEdgeDraggingInfo& c) { return doc.indexOfKey(c.FVekPath) < 0; });
    // With no candidate left the drag is over, and calcEdgeDragGeometry returns nothing from then
    // on.
    if (p.FDraggingEdges.empty())
        p.FIsEdgeDragging = false;
    if (p.FBezierEditInfo.p != kNoShape) {
        bool found = false;
        // The handle names its shape by identifier, not by runtime key, so the list is searched,
        // and the shape must still be a Bézier.
        for (const TVek_Path& s : doc)
            if (s.ID() == p.FBezierEditInfo.p && s.ShapeType() == shape_kind::Bezier) {
                found = true;
                break;
            }
        if (!found)
            p.FBezierEditInfo = {};
    }
}

void finishEdgeDragging(TEditorCore& core) {
    // This has to come first: the lookups by key below are dereferenced without a test and rely on
    // every remaining candidate being in the document.
    forgetMissingDragShapes(core);
    TPointerToolState& p = core.pointer();
    // Each grabbed shape once, in the candidates' order; the geometry
    // already holds every end of it that was grabbed.
    std::vector<std::uint64_t> keys;
    for (const TEdgeDraggingInfo& c : p.FDraggingEdges)
        if (std::find(keys.begin(), keys.end(), c.FVekPath) == keys.end())
            keys.push_back(c.FVekPath);
    // Returning before a change is opened means a release with nothing grabbed takes no undo step.
    if (keys.empty())
        return;
    auto change = core.change();
    const TShapeList& doc = change.document();
    TIntersectionUpkeep& upkeep = change.intersections();
    const TEdgeDragPointer at = edgeDragPointer(core);
    std::vector<TEdgeDragEnds> ends;
    for (std::uint64_t key : keys) {
        const TVek_Path& shape = *doc.findPathByKey(key);
        // A grouped shape yields no geometry and keeps its own ends and sweep.
        ends.push_back(calcEdgeDragGeometry(p, at, shape, key).value_or(
            TEdgeDragEnds{shape.StartPt(), shape.EndPt(), shape.SweepAngle()}));
    }
    for (std::uint64_t key : keys)
        upkeep.removeIntersectionsOfPath(key);
    // Every grabbed shape is rebuilt before any meets the others again, so
    // none is met where another lay before the drag.
    std::vector<std::uint64_t> mandalaShapes, meeting;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const int i = doc.indexOfKey(keys[k]);
        TVek_Path& shape = change.edit(i);
        const TPointF st = ends[k].modelStart, ed = ends[k].modelEnd;
        const QString type = shape.ShapeType();
        bool intersections = true;
        if (type == shape_kind::Bezier) {
            TPointF cp1 = shape.BezierCp1(), cp2 = shape.BezierCp2();
            if (!at.shift) {
                // The offsets are measured against the old ends, so this must happen before the
                // path is redrawn. If the start goes from (0, 0) to (2, 1), a control point at (3,
                // 3) goes to (5, 4).
                cp1 += st - shape.StartPt();
                cp2 += ed - shape.EndPt();
            }
            shape.drawBezierPath(st, cp1, cp2, ed);
            // A Bézier belonging to a mandala is left out of the shapes that meet the others again
            // below, although its old intersections were removed above.
            intersections = shape.MandalaID() == 0;
        } else if (type == shape_kind::Line) {
            shape.drawLinePath(st, ed);
        } else if (type == shape_kind::Ellipse) {
            // The ends are centre and corner, so each side is twice their distance on that axis:
            // (0, 0) and (3, 2) give 6 by 4. The absolute value allows a corner on any side of the
            // centre.
            shape.drawEllipsePath(st, 2.0f * std::abs(st.x - ed.x), 2.0f * std::abs(st.y - ed.y));
        } else if (type == shape_kind::Hole) {
            shape.createStichPath(st, shape.StitchInversed(), shape.PrickingIron(), shape.Rotation(), 0.0f);
        } else if (type == shape_kind::Dot) {
            // A dot keeps its own size rather than taking the standard one.
            shape.drawDotPath(st, shape.Width() / 2.0f);
        } else if (type == shape_kind::Arc) {
            shape.drawArcPath(shape.Center(), {shape.Width(), shape.Height()}, st, ed, ends[k].sweep);
        }
        if (intersections)
            meeting.push_back(keys[k]);
        if (shape.MandalaID() > 0)
            mandalaShapes.push_back(keys[k]);
    }
    for (std::uint64_t key : meeting)
        upkeep.addIntersectionsOfIndex(doc, doc.indexOfKey(key));
    // The copies are renewed from their rebuilt shape, so this waits until the loop above has
    // finished.
    for (std::uint64_t key : mandalaShapes)
        core.mandalaCommands().updateMandalaCopies(key, true);
    // Positions are looked up again by key, and a key without a shape is passed over.
    for (std::uint64_t key : keys)
        if (const int i = doc.indexOfKey(key); i >= 0)
            core.selectionCommands().showShapeInfo(i);
    // One step for the whole drag, after every grabbed shape is rebuilt: a
    // step per candidate would record a joint with one end moved.
    change.commit();
}
