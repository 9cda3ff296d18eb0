/*
 * Finds, moves and aligns the control points of Bézier curves, working from a handle record that
 * names a curve by identifier and one of its two control points. The hit test yields such a
 * record, and later calls resolve it to a document index afresh. The neighbour search then finds
 * the shape joined at the handle's anchor, which the mirror and the menu commands reshape. Edits
 * share one order within a change of the core: drop the old intersections, redraw the shape, then
 * renew intersections or mandala copies. Moves and the mirror end without a history step; the menu
 * commands commit.
 */
#include "tools/bezier_handles.h"

#include "geometry/geometry_routines.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/edge_drag.h"
#include "tools/editor_core.h"
#include "tools/mandala_commands.h"

namespace {

TPointF anchorOf(const TVek_Path& curve, bool isCP1) { return isCP1 ? curve.StartPt() : curve.EndPt(); }
TPointF controlOf(const TVek_Path& curve, bool isCP1) { return isCP1 ? curve.BezierCp1() : curve.BezierCp2(); }

// Sets one control point of the Bézier at index and rebuilds it.
void setControlPoint(TVek_Path& curve, bool isCP1, TPointF point) {
    // The control point that is not named is passed back unchanged, as are both ends, so only one
    // arm of the curve moves.
    const TPointF cp1 = isCP1 ? point : curve.BezierCp1();
    const TPointF cp2 = isCP1 ? curve.BezierCp2() : point;
    curve.drawBezierPath(curve.StartPt(), cp1, cp2, curve.EndPt());
}

// The edited curve and its joined neighbour for a handle command; nothing
// when no handle is under edit or no neighbour is joined.
struct TCommandPair {
    int edited = -1;
    bool isCP1 = false;
    TJoinedNeighbour neighbour;
};
std::optional<TCommandPair> commandPair(TEditorCore& core, bool searchLines) {
    // Has to come before the edit info is copied, so that the copy already reflects whatever this
    // call resets.
    forgetMissingDragShapes(core);
    const TBezierEditingInfo handle = core.pointer().FBezierEditInfo;
    if (!handle.IsBezierEditing)
        return std::nullopt;
    const int edited = bezierOfHandle(core.document(), core.selection(), handle);
    if (edited < 0)
        return std::nullopt;
    const std::optional<TJoinedNeighbour> n =
        findJoinedNeighbour(core.document(), core.selection(), edited, handle.IsCP1, searchLines);
    if (!n)
        return std::nullopt;
    return TCommandPair{edited, handle.IsCP1, *n};
}

// The neighbour's control point at the joint set and the curve rebuilt
// with its intersections or its mandala copies.
void applyAt(TEditorCore& core, int index, bool isCP1, TPointF point) {
    // When applyToNeighbour calls this, its own change is already open around this one. This one
    // therefore closes without a step and leaves the step to the outer commit.
    auto change = core.change();
    const TShapeList& doc = change.document();
    const std::uint64_t key = doc.keyAt(index);
    // Goes before the redraw, because the stored intersections belong to the curve's old form.
    change.intersections().removeIntersectionsOfPath(key);
    setControlPoint(change.edit(index), isCP1, point);
    if (doc.at(index).MandalaID() < 1) {
        // The edit info is shared by the whole editor, so moving a neighbour outside a mandala set
        // also ends the edit of the handle the user had grabbed. Within a set the edit is left on
        // here.
        core.pointer().FBezierEditInfo.IsBezierEditing = false;
        change.intersections().addIntersectionsOfIndex(doc, index);
    } else {
        core.mandalaCommands().updateMandalaCopies(key, true);
    }
    change.commitWithoutStep();
}

bool applyToNeighbour(TEditorCore& core, const TCommandPair& pair, TPointF point) {
    auto change = core.change();
    applyAt(core, pair.neighbour.index, pair.neighbour.handle.IsCP1, point);
    change.commit();
    return true;
}

}  // namespace

// Identifiers need not be unique, so a selected match wins at once and the first unselected one is
// only the fallback. With matches at 2 and 5 and only 5 selected the result is 5; with neither
// selected it is 2.
int bezierOfHandle(const TShapeList& shapes, const TSelection& selection, const TBezierEditingInfo& handle) {
    int first = -1;
    for (int i = 0; i < shapes.count(); ++i) {
        const TVek_Path& s = shapes.at(i);
        if (s.ID() != handle.p || s.ShapeType() != shape_kind::Bezier)
            continue;
        if (selection.contains(shapes.keyAt(i)))
            return i;
        if (first < 0)
            first = i;
    }
    return first;
}

TBezierEditingInfo hitBezierHandle(const TEditorCore& core, TPointF screen) {
    const TShapeList& doc = core.document();
    const TPointerView view = core.view();
    auto within = [&](TPointF model) {
        const TPointF s = view.realToScreen(model);
        const double dx = double(s.x) - screen.x, dy = double(s.y) - screen.y;
        // Compares squared distances, 49 being 7 squared. Offsets of 5 and 4 pixels give 41 and
        // hit; 5 and 5 give 50 and miss. Measuring on the screen keeps the reach the same at every
        // zoom.
        return dx * dx + dy * dy <= 49.0;
    };
    for (int i = 0; i < doc.count(); ++i) {
        const TVek_Path& s = doc.at(i);
        if (!core.selection().contains(doc.keyAt(i)) || s.ShapeType() != shape_kind::Bezier || s.GroupID() != 0)
            continue;
        if (within(s.BezierCp1()))
            return {true, s.ID(), true};
        if (within(s.BezierCp2()))
            return {true, s.ID(), false};
    }
    return {};
}

std::optional<TJoinedNeighbour> findJoinedNeighbour(const TShapeList& shapes, const TSelection& selection, int bezier,
                                                    bool isCP1, bool searchLines) {
    const TPointF anchor = anchorOf(shapes.at(bezier), isCP1);
    auto search = [&](const QString& type) -> std::optional<TJoinedNeighbour> {
        std::vector<int> candidates;
        for (int i = 0; i < shapes.count(); ++i) {
            const TVek_Path& s = shapes.at(i);
            if (i != bezier && s.ShapeType() == type &&
                (isSamePoint(s.StartPt(), anchor) || isSamePoint(s.EndPt(), anchor)))
                candidates.push_back(i);
        }
        for (int i : candidates) {
            const TVek_Path& s = shapes.at(i);
            // A lone candidate is taken even when unselected, but among several only a selected
            // one counts. Candidates 3 and 7 with only 7 selected give 7; with neither selected
            // the search gives nothing rather than guess.
            if (candidates.size() == 1 || selection.contains(shapes.keyAt(i))) {
                // If both ends of the neighbour lie on the anchor, its start wins and control
                // point 1 is the one to move.
                const bool starts = type == shape_kind::Bezier && isSamePoint(s.StartPt(), anchor);
                return TJoinedNeighbour{i, {false, s.ID(), starts}};
            }
        }
        return std::nullopt;
    };
    if (auto n = search(shape_kind::Bezier))
        return n;
    // Also reached when several Béziers meet at the anchor and none of them is selected, not just
    // when there are none.
    if (searchLines)
        return search(shape_kind::Line);
    return std::nullopt;
}

void applyBezierControlPoint(TEditorCore& core, const TBezierEditingInfo& handle, TPointF point) {
    const int index = bezierOfHandle(core.document(), core.selection(), handle);
    if (index >= 0)
        applyAt(core, index, handle.IsCP1, point);
}

void mirrorNeighbourControlPoint(TEditorCore& core, const TBezierEditingInfo& handle) {
    const TShapeList& doc = core.document();
    const int edited = bezierOfHandle(doc, core.selection(), handle);
    if (edited < 0)
        return;
    // Lines are left out because the mirror needs a control point to move.
    const std::optional<TJoinedNeighbour> n = findJoinedNeighbour(doc, core.selection(), edited, handle.IsCP1, false);
    if (!n)
        return;
    const TPointF anchor = anchorOf(doc.at(edited), handle.IsCP1);
    const TPointF m = core.screenToRealSnapped(core.pointer().FLastMousePos);
    const std::uint64_t key = doc.keyAt(n->index);
    auto change = core.change();
    change.intersections().removeIntersectionsOfPath(key);
    // Point reflection through the anchor: with the anchor at (10, 10) and the pointer at (13,
    // 14), the control point lands at (7, 6). Both direction and length of the neighbour's arm are
    // replaced.
    setControlPoint(change.edit(n->index), n->handle.IsCP1, anchor + (anchor - m));
    if (doc.at(n->index).MandalaID() > 0)
        core.mandalaCommands().updateMandalaCopies(key, false);
    else
        change.intersections().addIntersectionsOfIndex(doc, n->index);
    change.commitWithoutStep();
}

// For example, with both anchors at (0, 0), C at (3, 4) and C2 at (0, 10), the direction is (-0.6,
// -0.8) and the length 10, giving (-6, -8).
TPointF flatOpponentPoint(TPointF A, TPointF C, TPointF A2, TPointF C2) {
    return A2 + unitVector(C, A) * distanceBetween(A2, C2);
}

// With the same points the direction stays (0, 1) and the length becomes 5, giving (0, 5).
TPointF sameLengthOpponentPoint(TPointF A, TPointF C, TPointF A2, TPointF C2) {
    return A2 + unitVector(A2, C2) * distanceBetween(A, C);
}

// With the same points the result is (-3, -4). It is laid off from the neighbour's own anchor,
// since joined ends need only match within the tolerance of isSamePoint.
TPointF symmetricOpponentPoint(TPointF A, TPointF C, TPointF A2) {
    return A2 + unitVector(C, A) * distanceBetween(A, C);
}

namespace {

// The joined Bezier's handle moved to where `opponent` puts it from the
// edited handle (A, C) and its own (A2, C2).
bool moveOpponentHandle(TEditorCore& core, TPointF (*opponent)(TPointF A, TPointF C, TPointF A2, TPointF C2)) {
    const std::optional<TCommandPair> pair = commandPair(core, false);
    if (!pair)
        return false;
    const TShapeList& doc = core.document();
    const TVek_Path& e = doc.at(pair->edited);
    const TVek_Path& n = doc.at(pair->neighbour.index);
    const bool n1 = pair->neighbour.handle.IsCP1;
    // The points are all read while the arguments are evaluated, before applyToNeighbour opens the
    // change that redraws the neighbour.
    return applyToNeighbour(core, *pair,
                            opponent(anchorOf(e, pair->isCP1), controlOf(e, pair->isCP1), anchorOf(n, n1),
                                     controlOf(n, n1)));
}

}  // namespace

bool makeOpponentFlat(TEditorCore& core) { return moveOpponentHandle(core, flatOpponentPoint); }

bool makeOpponentSameLength(TEditorCore& core) { return moveOpponentHandle(core, sameLengthOpponentPoint); }

bool makeOpponentSymmetric(TEditorCore& core) {
    const std::optional<TCommandPair> pair = commandPair(core, true);
    if (!pair)
        return false;
    const TShapeList& doc = core.document();
    const TVek_Path& e = doc.at(pair->edited);
    const TPointF A = anchorOf(e, pair->isCP1), C = controlOf(e, pair->isCP1);
    const int n = pair->neighbour.index;
    if (doc.at(n).ShapeType() == shape_kind::Bezier)
        return applyToNeighbour(core, *pair,
                                symmetricOpponentPoint(A, C, anchorOf(doc.at(n), pair->neighbour.handle.IsCP1)));
    // A joined line becomes the curve's tangent continuation from the joint.
    const std::uint64_t key = doc.keyAt(n);
    auto change = core.change();
    change.intersections().removeIntersectionsOfPath(key);
    // The line is redrawn to start at the joint, whichever end touched it before, and its former
    // far end and length are lost. With A at (0, 0) and C at (3, 4) it runs to (-3, -4).
    change.edit(n).drawLinePath(A, symmetricOpponentPoint(A, C, A));
    core.pointer().FBezierEditInfo.IsBezierEditing = false;
    change.intersections().addIntersectionsOfIndex(doc, n);
    change.commit();
    return true;
}
