/*
 * Finds what lies near a point: shapes, shape ends, intersections and handles. A pick turns its
 * pixel tolerance into one model distance, gets candidate shapes from the shape list and tests
 * them from the top-most down; the end searches use a fixed model distance instead. Picks report
 * document indices, while what is kept in the core is stored by shape key. Only the click pick and
 * the grab search write to the core's pointer state; the other functions just return their result.
 */
#include "tools/hit_testing.h"

#include "geometry/geometry_routines.h"
#include "model/construction.h"
#include "model/draw_pallet.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/snapping.h"

#include <algorithm>
#include <cmath>

namespace {

// Distance from M to the segment A-B: to the nearer end beyond either end,
// else perpendicular; a segment of length 0 is never near.
double segmentDistance(TPointF A, TPointF B, TPointF M) {
    // u is the projection of M on A-B times the segment's length, and L is the length squared, so
    // comparing u with 0 and L places M against both ends without a square root. With A (0, 0), B
    // (10, 0) and M (4, 3), u is 40 and L is 100: M lies between the ends, and the last line gives
    // 30 / 10 = 3.
    const double bx = double(B.x) - A.x, by = double(B.y) - A.y;
    const double mx = double(M.x) - A.x, my = double(M.y) - A.y;
    const double u = bx * mx + by * my;
    const double L = bx * bx + by * by;
    if (u < 0)
        return std::sqrt(mx * mx + my * my);
    if (u > L) {
        const double ex = double(M.x) - B.x, ey = double(M.y) - B.y;
        return std::sqrt(ex * ex + ey * ey);
    }
    // With equal ends u and L are both 0, so neither test above returns and the division below
    // would be by zero.
    if (L == 0)
        return 2147483648.0;
    return std::abs(bx * my - by * mx) / std::sqrt(L);
}

double pointDistance(TPointF a, TPointF b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A shape with a catalogue identifier is exempt from palette hiding, and one without a palette
// entry counts as visible.
bool hiddenByPalette(const TPalletList* palette, const TVek_Path& shape) {
    if (!palette || !shape.CatalogGUID().isNull())
        return false;
    const TDrawPallet* entry = palette->getPalletOfPath(shape);
    return entry && !entry->FIsVisible;
}

}  // namespace

TPathHits findPathsAtPoint(const THitScene& scene, bool use7px, TPointF modelPt, bool use10px, bool includeOther,
                           bool allLayers) {
    TPathHits hits;
    if (!scene.shapes)
        return hits;
    const TShapeList& shapes = *scene.shapes;
    const float t = use7px ? 7.0f : use10px ? 10.0f : 4.0f;
    // Subtracting two mapped points cancels the view's offset and leaves its scale. The result is
    // the diagonal of a t by t square: at 0.1 mm per pixel the 4-pixel pick reaches about 0.57 mm,
    // not 0.4.
    const double T = pointDistance(scene.view.screenToReal({0, 0}), scene.view.screenToReal({t, t}));
    bool anyBest = false;
    double best = 0;

    std::vector<int> order;
    if (scene.linearWalk) {
        order.resize(std::size_t(shapes.count()));
        for (int i = 0; i < shapes.count(); ++i)
            order[std::size_t(i)] = i;
    } else {
        // The lookup only narrows the candidates; the tests against T decide. The extra 0.001
        // keeps the rounding of T to float from losing a shape near the limit.
        order = shapes.indicesNear(TRectF(modelPt.x, modelPt.y, modelPt.x, modelPt.y), float(T) + 0.001f);
    }
    // Walking backwards lists the top-most shape first. A later hit must be strictly nearer to
    // become the best, so the top-most of equally near shapes wins.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const int i = *it;
        const TVek_Path& shape = shapes.at(i);
        if (hiddenByPalette(scene.palette, shape) || !shapes.GetlayerVisible(shape.LayerID()) ||
            (!allLayers && shape.LayerID() != scene.activeLayer))
            continue;
        bool added = false;
        const QList<TPathPoint>& points = shape.Data().points();
        TPointF previous = points.isEmpty() ? TPointF() : points.front().point;
        // Only a LineTo point ends a segment to test; a point of another kind merely becomes the
        // start of the next one.
        for (qsizetype k = 1; k < points.size(); ++k) {
            const TPathPoint& point = points[k];
            if (point.kind == TPathPointKind::LineTo) {
                const double d = segmentDistance(previous, point.point, modelPt);
                if (d < T) {
                    if (!added)
                        hits.shapes.push_back(i);
                    added = true;
                    if (!anyBest || d < best) {
                        anyBest = true;
                        best = d;
                        hits.best = i;
                        hits.clickedPathIndex = int(k);
                    }
                }
            }
            previous = point.point;
        }
        // The tests below would list a shape already hit by its outline a second time.
        if (added)
            continue;
        const QString& type = shape.ShapeType();
        if (type == shape_kind::Dot || type == shape_kind::Hole) {
            const double d = pointDistance(shape.Center(), modelPt);
            if (d < T) {
                hits.shapes.push_back(i);
                // clickedPathIndex keeps what an earlier segment set, so it says nothing about the
                // best shape when that is a dot or hole.
                if (!anyBest || d < best) {
                    anyBest = true;
                    best = d;
                    hits.best = i;
                }
            }
        } else if (type == shape_kind::Ellipse) {
            // Hits by an ellipse's centre or inside a text do not compete for the best, so best
            // can stay -1 although shapes is not empty.
            if (isSamePoint(shape.Center(), modelPt))
                hits.shapes.push_back(i);
        } else if (type == shape_kind::Text || (includeOther && type == shape_kind::Other)) {
            if (shape.isAPointInsideShape(modelPt))
                hits.shapes.push_back(i);
        }
    }

    if (use10px && hits.shapes.size() > 1) {
        const TPointF screen = scene.view.realToScreen(modelPt);
        const TPointF S = scene.snappedScreenToReal ? scene.snappedScreenToReal(screen) : modelPt;
        // Going from the back keeps the positions still to be visited valid after an erase. The
        // size test saves one shape even when best is -1: of three texts under the point, none
        // ending at S, the last two go and the top-most stays.
        for (std::size_t k = hits.shapes.size(); k-- > 0 && hits.shapes.size() > 1;) {
            const int i = hits.shapes[k];
            const TVek_Path& shape = shapes.at(i);
            if (i == hits.best || isSamePoint(shape.StartPt(), S) || isSamePoint(shape.EndPt(), S))
                continue;
            hits.shapes.erase(hits.shapes.begin() + std::ptrdiff_t(k));
        }
    }
    return hits;
}

TPathHits findPathsAtScreenPoint(const THitScene& scene, bool use7px, TPointF screen, bool use10px,
                                 bool includeOther, bool allLayers) {
    return findPathsAtPoint(scene, use7px, scene.view.screenToReal(screen), use10px, includeOther, allLayers);
}

TPathHits pickPathsAtScreenPoint(TEditorCore& core, bool use7px, TPointF screen, bool use10px, bool includeOther,
                                 bool allLayers) {
    const THitScene scene = core.hitScene();
    TPathHits hits = findPathsAtScreenPoint(scene, use7px, screen, use10px, includeOther, allLayers);
    // A dot or hole found nearest has no outline piece: the last one stays.
    if (hits.best >= 0) {
        // A search without shapes leaves best at -1, so scene.shapes is not null here. The piece
        // is kept by key because an index may name another shape after the next change.
        const TVek_Path& shape = scene.shapes->at(hits.best);
        if (shape.ShapeType() != shape_kind::Dot && shape.ShapeType() != shape_kind::Hole)
            core.pointer().FClickedPiece = {scene.shapes->keyAt(hits.best), hits.clickedPathIndex};
    }
    return hits;
}

std::vector<TEdgeDraggingInfo> collectEdgesAtPoint(const TShapeList& shapes, const TIntersections& intersections,
                                                   TPointF modelPt) {
    std::vector<TEdgeDraggingInfo> result;
    float best = -1.0f;
    auto note = [&](float d) {
        if (best < 0 || best > d)
            best = d;
    };
    // Only the shapes and entries filed near the point can lie within
    // 0.1 mm of it (the lookups' margin is wider than that).
    constexpr float kReach = 0.1f, kLookup = 0.2f;
    for (int i : shapes.indicesNear(TRectF(modelPt.x, modelPt.y, modelPt.x, modelPt.y), kLookup)) {
        const TVek_Path& shape = shapes.at(i);
        const float ds = distanceIfWithin(shape.StartPt(), modelPt, kReach);
        if (ds >= 0) {
            TEdgeDraggingInfo info;
            info.FDraggingStartPt = true;
            info.FVekPath = shapes.keyAt(i);
            info.FDistance = ds;
            result.push_back(info);
            note(ds);
        }
        const float de = distanceIfWithin(shape.EndPt(), modelPt, kReach);
        if (de >= 0) {
            TEdgeDraggingInfo info;
            info.FDraggingEndPt = true;
            info.FVekPath = shapes.keyAt(i);
            info.FDistance = de;
            result.push_back(info);
            note(de);
        }
    }
    const TRectF around(modelPt.x - kLookup, modelPt.y - kLookup, modelPt.x + kLookup, modelPt.y + kLookup);
    for (int k : intersections.indicesWithin(around)) {
        const TIntersection& ict = intersections.at(k);
        const float d = distanceIfWithin(ict.Point, modelPt, kReach);
        if (d >= 0) {
            TEdgeDraggingInfo info;
            info.FIntersection = ict;
            info.FDistance = d;
            result.push_back(info);
            note(d);
        }
    }
    // The comparison is exact, so only entries with the same float distance stay together: of
    // 0.02, 0.02 and 0.05 the first two remain.
    std::erase_if(result, [best](const TEdgeDraggingInfo& info) { return info.FDistance > best; });
    return result;
}

std::vector<int> getPathsEndingAt(const TShapeList& shapes, TPointF modelPt) {
    std::vector<int> result;
    for (int i = 0; i < shapes.count(); ++i) {
        const TVek_Path& shape = shapes.at(i);
        const QString& type = shape.ShapeType();
        if (type != shape_kind::Line && type != shape_kind::Bezier && type != shape_kind::Arc)
            continue;
        if (distanceIfWithin(shape.StartPt(), modelPt, 0.1f) >= 0)
            result.push_back(i);
        if (distanceIfWithin(shape.EndPt(), modelPt, 0.1f) >= 0)
            result.push_back(i);
    }
    return result;
}

TOtherEndCount countIntersectionsAtOtherEnd(const TIntersections& intersections, const TVek_Path& line, TPointF pt) {
    TOtherEndCount result;
    result.atStart = isSamePoint(line.StartPt(), pt);
    // When pt matches neither end, the start is taken as the other end, so the caller should pass
    // one of the line's ends.
    const TPointF other = result.atStart ? line.EndPt() : line.StartPt();
    result.count = int(getIntersectionsAtPoint(intersections, other).size());
    return result;
}

int getSizeEditableSelection(const TShapeList& shapes, const TSelection& selection) {
    if (selection.isEmpty())
        return -1;
    for (int i = 0; i < shapes.count(); ++i) {
        if (!selection.contains(shapes.keyAt(i)))
            continue;
        const TVek_Path& shape = shapes.at(i);
        const QString& type = shape.ShapeType();
        if (type == shape_kind::Dot || type == shape_kind::Hole)
            continue;
        // The first selected shape that is neither dot nor hole decides alone: with a Bezier
        // before a line in the document, both selected, the answer is -1 and the line is not
        // looked at.
        return type == shape_kind::Line || type == shape_kind::Ellipse || type == shape_kind::Arc ? i : -1;
    }
    return -1;
}

THoverControlPoints getHoverControlPoints(const THitScene& scene, bool dragging, TPointF modelPt) {
    THoverControlPoints result;
    if (!scene.shapes)
        return result;
    const TShapeList& shapes = *scene.shapes;
    int winner = -1;
    double best = 0;
    TPointF nearest;
    auto consider = [&](int i) {
        const TVek_Path& shape = shapes.at(i);
        if (!shapes.GetlayerVisible(shape.LayerID()) ||
            (dragging && scene.selection && scene.selection->contains(shapes.keyAt(i))))
            return;
        // An index outside the palette names no entry: the shape counts as visible.
        if (scene.palette)
            if (const TDrawPallet* entry = scene.palette->find(shape.PalletIndex()); entry && !entry->FIsVisible)
                return;
        for (TPointF p : shape.getControlPoints(true, false, true)) {
            const double d = pointDistance(p, modelPt);
            if (winner < 0 || d < best) {
                winner = i;
                best = d;
                nearest = p;
            }
        }
    };
    if (scene.linearWalk || !std::isfinite(modelPt.x) || !std::isfinite(modelPt.y)) {
        for (int i = 0; i < shapes.count(); ++i)
            consider(i);
    } else {
        // Squares about the point, growing until the nearest point found lies
        // well within the square's reach: a shape whose key points all lie
        // outside the square has none nearer. Visited in document order, so
        // the first of equals still wins. The first square is small and each
        // next one twice as wide: in a dense drawing the nearest point is
        // close, and every shape a square names costs its key points.
        const TPointF pixel = scene.view.screenToReal({1, 1}) - scene.view.screenToReal({0, 0});
        // At 0.1 mm per pixel the first reach is 0.4 mm; at 0.01 it would be 0.04 and is raised to
        // 0.25.
        double reach = std::max(4.0 * std::max(std::abs(double(pixel.x)), std::abs(double(pixel.y))), 0.25);
        for (;;) {
            // Each round starts over, as the wider square names the earlier shapes again. best
            // needs no reset: while winner is negative, the first point considered replaces it.
            winner = -1;
            const std::vector<int> near = shapes.indicesNear(TRectF(modelPt.x, modelPt.y, modelPt.x, modelPt.y),
                                                             float(reach), TShapeList::Near::KeyPoints);
            for (int i : near)
                consider(i);
            // A point outside the square is at least reach away, so a nearer one already found
            // cannot be beaten; the 0.99 leaves room for rounding. With the nearest point at 0.9,
            // reaches of 0.4 and 0.8 are too small and 1.6 ends the search. The other two
            // conditions end it when all shapes were named or reach has overflowed.
            if ((winner >= 0 && best < 0.99 * reach) || int(near.size()) == shapes.count() || !std::isfinite(reach))
                break;
            reach *= 2.0;
        }
    }
    if (winner < 0)
        return result;
    const TVek_Path& shape = shapes.at(winner);
    const bool single = shape.ShapeType() == shape_kind::Other || shape.ShapeType() == shape_kind::Text;
    result.singlePoint = single;
    if (single) {
        result.points = {nearest};
        return result;
    }
    const TPointFArray points = shape.getControlPoints(true, false, true);
    for (std::size_t k = 0; k < points.size(); ++k) {
        // The distance is taken on the canvas, so an odd-numbered point 1 mm after its predecessor
        // is dropped at 10 pixels per mm and kept at 20. Testing k == 0 first keeps k - 1 in
        // range.
        const bool keep = k == 0 || k + 1 == points.size() || k % 2 == 0 ||
                          pointDistance(scene.view.realToScreen(points[k]), scene.view.realToScreen(points[k - 1])) >
                              13.0;
        if (keep)
            result.points.push_back(points[k]);
    }
    return result;
}

bool collectGrabHandlesAt(TEditorCore& core, TPointF screen, bool ellipseHandles) {
    // The return value only asks whether the list is empty, so entries left from an earlier call
    // would count as a find.
    core.clearDraggingEdges();
    TPointerToolState& pointer = core.pointer();
    const TShapeList& shapes = core.document();
    const TPointerView view = core.view();
    auto within = [&](TPointF model, float r) { return pointDistance(view.realToScreen(model), screen) <= r; };
    auto add = [&](int i, bool start) {
        TEdgeDraggingInfo info;
        info.FDraggingStartPt = start;
        info.FDraggingEndPt = !start;
        info.FVekPath = shapes.keyAt(i);
        pointer.FDraggingEdges.push_back(info);
    };
    const TSelection& selection = core.selection();
    for (int i = 0; i < shapes.count(); ++i) {
        if (!selection.contains(shapes.keyAt(i)))
            continue;
        const TVek_Path& shape = shapes.at(i);
        const QString& type = shape.ShapeType();
        if (type == shape_kind::Line || type == shape_kind::Bezier || type == shape_kind::Arc) {
            if (within(shape.StartPt(), 10.0f))
                add(i, true);
            if (within(shape.EndPt(), 10.0f))
                add(i, false);
        } else if (type == shape_kind::Ellipse && ellipseHandles) {
            // The stored start serves as the centre and the stored end as a corner. With start
            // (10, 10) and end (14, 13), v is (4, 3) and the corners are (14, 13), (6, 7), (14, 7)
            // and (6, 13).
            const TPointF c = shape.StartPt();
            const TPointF v = shape.EndPt() - shape.StartPt();
            // The centre is tried first, so it wins over the corners when the ellipse is tiny on
            // the canvas.
            if (within(c, 7.0f)) {
                add(i, true);
                pointer.FIsShapeDragging = true;
                pointer.FRotationCenter = shape.Center();
                pointer.FIsRotationCenterSpecified = true;
            } else {
                for (TPointF corner : {c + v, c - v, c + TPointF(v.x, -v.y), c + TPointF(-v.x, v.y)})
                    if (within(corner, 7.0f)) {
                        add(i, false);
                        pointer.FIsShapeDragging = true;
                        break;
                    }
            }
        } else if ((type == shape_kind::Dot || type == shape_kind::Hole) && pointer.FSelectionCount == 1) {
            // The count comes from the pointer state and is not taken from the selection here, so
            // it must be current before the call.
            if (within(shape.Center(), 7.0f))
                add(i, true);
        }
    }
    return !pointer.FDraggingEdges.empty();
}
