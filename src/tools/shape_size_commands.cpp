/*
 * Applies typed sizes to selected lines, ellipses and arcs, and a typed angle to two lines that
 * meet. sizeEditableShape and lineAngleEdit only read the document and say what can be edited;
 * applyShapeSize and applyLineAngle carry it out. Both follow one order: settle the owed snapshot,
 * open a change, redraw the shapes, renew their intersections, lay the mandala sets, commit, then
 * refresh the labels. Intersection counts decide which end or which line gives way, so the better
 * connected one stays put.
 */
#include "tools/shape_size_commands.h"

#include "geometry/geometry_routines.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/mandala_commands.h"
#include "tools/selection_commands.h"
#include "tools/transform_commands.h"

#include <cmath>

namespace {

bool isShapeOfKind(const TVek_Path& s, const QString& kind) { return s.ShapeType() == kind; }

int intersectionsAt(const TIntersections& list, TPointF pt) {
    int n = 0;
    for (const TIntersection& ict : list)
        if (isSamePoint(ict.Point, pt))
            ++n;
    return n;
}

// selectionCount receives the count made by getSelectedPaths; the dots and holes dropped here do
// not lower it.
std::vector<int> sizeCandidates(const TShapeList& doc, const TSelection& selection, int& selectionCount) {
    std::vector<int> result;
    for (int i : getSelectedPaths(doc, selection, false, false, selectionCount))
        if (!isShapeOfKind(doc.at(i), shape_kind::Dot) && !isShapeOfKind(doc.at(i), shape_kind::Hole))
            result.push_back(i);
    return result;
}

}  // namespace

// The first candidate alone decides: a text followed by a line gives no result, although a line is
// selected.
std::optional<int> sizeEditableShape(const TShapeList& doc, const TSelection& selection) {
    int selectionCount = 0;
    const std::vector<int> shapes = sizeCandidates(doc, selection, selectionCount);
    if (shapes.empty())
        return std::nullopt;
    const TVek_Path& s = doc.at(shapes.front());
    if (isShapeOfKind(s, shape_kind::Line) || isShapeOfKind(s, shape_kind::Ellipse) || isShapeOfKind(s, shape_kind::Arc))
        return shapes.front();
    return std::nullopt;
}

bool applyShapeSize(TEditorCore& core, int referenceIndex, const TShapeSizeValues& values) {
    settleOwedSnapshot(core);
    auto change = core.change();
    const TShapeList& doc = core.document();
    // A copy, because the loop below may redraw the reference shape itself.
    const TVek_Path reference = doc.at(referenceIndex);
    const QString kind = reference.ShapeType();
    const double L0 = distanceBetween(reference.StartPt(), reference.EndPt());
    const TIntersections& ints = core.intersections().intersections();
    std::vector<std::uint64_t> changed;
    // The candidates are counted with every selected shape before the
    // others leave the selection: the identifier label shows that count.
    for (int i : sizeCandidates(doc, core.selection(), core.pointer().FSelectionCount)) {
        const TVek_Path& s = doc.at(i);
        if (s.ShapeType() != kind) {
            core.selection().deselect(doc.keyAt(i));
            continue;
        }
        if (kind == shape_kind::Line) {
            const double newL = values.lineLength;
            // Compared with the reference's length, not this line's own: an unchanged value leaves
            // the other selected lines alone too, whatever their lengths.
            if (std::abs(newL - L0) < 1e-12)
                continue;
            const TPointF d = unitVector(s.StartPt(), s.EndPt());
            const float len = float(newL);
            TPointF st = s.StartPt(), ed = s.EndPt();
            // The end with fewer intersections moves, and on a tie the end point does. For a line
            // from (0,0) to (10,0) set to 15, with nothing meeting its start and two intersections
            // at its end, the start goes to (-5,0).
            if (intersectionsAt(ints, st) < intersectionsAt(ints, ed))
                st = ed - d * len;
            else
                ed = st + d * len;
            change.edit(i).drawLinePath(st, ed);
        } else if (kind == shape_kind::Ellipse) {
            const double newD = values.ellipseDiameter;
            if (std::abs(s.Width() - newD) <= 0.001)
                continue;
            TVek_Path& e = change.edit(i);
            // Both axes get the new diameter, so an ellipse redrawn here becomes a circle around
            // its old centre.
            e.drawEllipsePath(e.GetCenter(), float(newD), float(newD));
        } else {
            const double newSweep = values.arcSweep, newR = values.arcRadius;
            // An arc's Width() is compared with the radius, not the diameter, in line with the
            // radius pair passed to drawArcPath.
            if (std::abs(newSweep - s.SweepAngle()) <= 0.001 && std::abs(newR - s.Width()) <= 0.001)
                continue;
            TVek_Path& a = change.edit(i);
            const TPointF c = a.GetCenter();
            // The start keeps its direction from the centre and the end follows from the sweep.
            // Around (0,0), a start at (10,0) with a new radius of 20 moves to (20,0), and the end
            // is that point turned by the new sweep.
            const TPointF st = c + unitVector(c, a.StartPt()) * float(newR);
            const TPointF ed = rotatePointAroundCenter(st, float(newSweep), c);
            a.drawArcPath(c, {float(newR), float(newR)}, st, ed, float(newSweep));
        }
        changed.push_back(doc.keyAt(i));
    }
    // Shapes of another kind have already left the selection by now, even when nothing is resized.
    if (changed.empty())
        return false;
    // Runs after the whole loop, so two resized shapes are intersected at their final sizes.
    TIntersectionUpkeep& intersections = change.intersections();
    for (std::uint64_t key : changed)
        intersections.removeIntersectionsOfPath(key);
    for (std::uint64_t key : changed)
        intersections.addIntersectionsOfIndex(doc, doc.indexOfKey(key));
    // The key is taken before the sets are laid and turned back into an index after the commit, so
    // the label call does not depend on positions staying the same.
    const std::uint64_t referenceKey = doc.keyAt(referenceIndex);
    layMandalaSetsOf(core, changed);
    change.commit();
    // The labels end on the reference shape as it is now; the shapes of
    // another kind have left the selection.
    core.selectionCommands().showShapeInfo(doc.indexOfKey(referenceKey));
    return true;
}

std::optional<TLineAngleEdit> lineAngleEdit(const TShapeList& doc, int first, int second) {
    const TVek_Path& a = doc.at(first);
    const TVek_Path& b = doc.at(second);
    const std::optional<TPointF> p = calcLineIntersection(a.StartPt(), a.EndPt(), b.StartPt(), b.EndPt());
    if (!p)
        return std::nullopt;
    // Points each line from the corner to its far end; a line that does not start at the corner is
    // taken to end there. For (0,0)-(10,0) and (10,10)-(0,0) this gives 45 degrees, where plain
    // start-to-end vectors would give 135.
    auto away = [&](const TVek_Path& l) {
        return isSamePoint(l.StartPt(), *p) ? l.EndPt() - l.StartPt() : l.StartPt() - l.EndPt();
    };
    return TLineAngleEdit{first, second, *p, angleBetweenVectors(away(a), away(b))};
}

bool applyLineAngle(TEditorCore& core, const TLineAngleEdit& edit, float newAngle) {
    if (std::abs(double(newAngle) - double(edit.angle)) < 1e-12)
        return false;
    settleOwedSnapshot(core);
    auto change = core.change();
    const TShapeList& doc = core.document();
    const TIntersections& ints = core.intersections().intersections();
    const TPointF P = edit.corner;
    auto farEnd = [&](const TVek_Path& l) { return isSamePoint(l.StartPt(), P) ? l.EndPt() : l.StartPt(); };
    const TVek_Path& a = doc.at(edit.first);
    const TVek_Path& b = doc.at(edit.second);
    const int na = intersectionsAt(ints, farEnd(a));
    const int nb = intersectionsAt(ints, farEnd(b));
    // The line whose far end has fewer intersections turns; on a tie, the one with the higher ID.
    const bool turnFirst = na < nb || (na == nb && a.ID() > b.ID());
    const int turning = turnFirst ? edit.first : edit.second;
    const TVek_Path& fixed = doc.at(turnFirst ? edit.second : edit.first);
    const TVek_Path& line = doc.at(turning);
    const TPointF f = unitVector(P, farEnd(fixed));
    const float len = distanceBetween(line.StartPt(), line.EndPt());
    // Tests on which side of the fixed line the turning one lies, by rotating the fixed direction
    // by the old angle. If that misses both ends, the line is on the other side and the new angle
    // is negated: from 30 to 50 it goes to -50, not across to +50.
    const TPointF probe = P + rotatedUnitVector(f, edit.angle) * len;
    const float side = isSamePoint(probe, line.StartPt()) || isSamePoint(probe, line.EndPt()) ? 1.0f : -1.0f;
    const TPointF far = P + rotatedUnitVector(f, side * newAngle) * len;
    // The turned line keeps the direction it had: it starts at the corner
    // only when it started there before.
    const bool startsAtCorner = isSamePoint(line.StartPt(), P) || !isSamePoint(line.EndPt(), P);
    // The new end point is already computed here, before edit() redraws the shape that line refers
    // to.
    const std::uint64_t key = doc.keyAt(turning);
    change.intersections().removeIntersectionsOfPath(key);
    if (startsAtCorner)
        change.edit(turning).drawLinePath(P, far);
    else
        change.edit(turning).drawLinePath(far, P);
    change.intersections().addIntersectionsOfIndex(doc, doc.indexOfKey(key));
    layMandalaSetsOf(core, {key});
    change.commit();
    // The turned line and the angle the lines now enclose, read from the
    // intersections the commit renewed.
    core.selectionCommands().showShapeInfo(doc.indexOfKey(key));
    core.selectionCommands().showAngleBetweenLines();
    return true;
}
