/*
 * Selected shapes become (key, offset) pairs, and the moving and aligning commands hand these to
 * one routine that shifts the shapes inside an open change and re-enters their intersections. Keys
 * are used rather than indices because an index names a place in the list, while a key follows its
 * shape. Mirrored copies are built by redrawing a copy of each shape through the images of its
 * defining points. The mirroring and line-joining helpers end their change without a step, so a
 * caller such as the line-symmetry command wraps them in its own change and commits that. An owed
 * snapshot is settled before a stepping command opens its change.
 */
#include "tools/align_commands.h"

#include "geometry/geometry_routines.h"
#include "io/clipboard.h"
#include "model/construction.h"
#include "model/groups.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/mandala_commands.h"
#include "tools/transform_commands.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

bool isKind(const TVek_Path& s, const QString& kind) { return s.ShapeType() == kind; }

// The runtime keys of the shape at index and, for a member of a mandala set,
// of every other shape of the set: outside the mandala mode a set moves
// with its centre, so all its sections move by the same vector.
std::vector<std::uint64_t> keysMovingWith(const TShapeList& doc, int index) {
    // A set number of 0 or below means the shape stands alone, so the answer is its own key and
    // the list is not searched.
    const int set = doc.at(index).MandalaID();
    if (set <= 0)
        return {doc.keyAt(index)};
    // The scan meets the shape at index too, so the result includes it, in document order.
    std::vector<std::uint64_t> keys;
    for (int i = 0; i < doc.count(); ++i)
        if (doc.at(i).MandalaID() == set)
            keys.push_back(doc.keyAt(i));
    return keys;
}

// Moves the shapes with these keys by their offsets with their
// intersections: all leave the list before any comes back, so two moved
// shapes that meet are entered once.
void moveKeys(TChange& change, const std::vector<std::pair<std::uint64_t, TPointF>>& moves) {
    const TShapeList& doc = change.document();
    TIntersectionUpkeep& intersections = change.intersections();
    for (const auto& [key, d] : moves)
        intersections.removeIntersectionsOfPath(key);
    // Every key is looked up again at the moment of use, so the pairs stay usable whatever
    // position their shapes hold in the list.
    for (const auto& [key, d] : moves)
        moveShapeBy(change.edit(doc.indexOfKey(key)), d);
    for (const auto& [key, d] : moves)
        intersections.addIntersectionsOfIndex(doc, doc.indexOfKey(key));
}

// Gives every shape the same vector, with sets expanded to all their members. The seen set keeps a
// key from entering twice: if two indices belong to one set of six, six moves come back rather
// than twelve, and no section is shifted by 2d.
std::vector<std::pair<std::uint64_t, TPointF>> movesOf(const TShapeList& doc, const std::vector<int>& indices,
                                                       TPointF d) {
    std::vector<std::pair<std::uint64_t, TPointF>> moves;
    std::set<std::uint64_t> seen;
    for (int i : indices)
        for (std::uint64_t key : keysMovingWith(doc, i))
            if (seen.insert(key).second)
                moves.emplace_back(key, d);
    return moves;
}

}  // namespace

// Most kinds are redrawn from their shifted defining points with sizes and angles passed through
// unchanged, so outline and parameters come from the same call. Text and free outlines have their
// existing outline translated instead. A kind not listed here leaves early, before the set's
// centre is touched.
void moveShapeBy(TVek_Path& shape, TPointF d) {
    const QString kind = shape.ShapeType();
    if (kind == shape_kind::Line) {
        shape.drawLinePath(shape.StartPt() + d, shape.EndPt() + d);
    } else if (kind == shape_kind::Bezier) {
        shape.drawBezierPath(shape.StartPt() + d, shape.BezierCp1() + d, shape.BezierCp2() + d, shape.EndPt() + d);
    } else if (kind == shape_kind::Ellipse) {
        shape.drawEllipsePath(shape.GetCenter() + d, shape.Width(), shape.Height());
    } else if (kind == shape_kind::Dot) {
        // A dot keeps its own size rather than taking the standard one.
        shape.drawDotPath(shape.GetCenter() + d, shape.Width() / 2.0f);
    } else if (kind == shape_kind::Arc) {
        // A translation changes neither the radii nor the sweep, so just the centre and the two
        // ends take the offset.
        shape.drawArcPath(shape.GetCenter() + d, {shape.Width(), shape.Height()}, shape.StartPt() + d,
                          shape.EndPt() + d, shape.SweepAngle());
    } else if (kind == shape_kind::Hole) {
        shape.createStichPath(shape.GetCenter() + d, shape.StitchInversed(), shape.PrickingIron(), shape.Rotation(),
                              0.0f);
    } else if (kind == shape_kind::Text) {
        // The outline is shifted as it is, without laying the text out again, so the start, end
        // and stored centre have to be moved by hand to stay in step with it.
        shape.mutableData().translate(d.x, d.y);
        shape.setStartPt(shape.StartPt() + d);
        shape.setEndPt(shape.EndPt() + d);
        shape.setCenter(shape.StoredCenter() + d);
    } else if (kind == shape_kind::Other) {
        // No defining points are redrawn for this kind, so the boundary is asked for again once
        // the outline has moved.
        shape.mutableData().translate(d.x, d.y);
        shape.getBoundary(true);
    } else {
        return;
    }
    // Each member holds its own copy of the set's centre. Since the callers here move all members
    // by one vector, these copies stay equal.
    if (shape.MandalaID() > 0)
        shape.setMandalaCenter(shape.MandalaCenter() + d);
}

// The selection is reduced to one shape per set here, and movesOf widens it again to the whole
// set. An empty selection returns before a change is opened, though an owed snapshot has been
// settled by then.
bool moveSelectionBy(TEditorCore& core, float dx, float dy) {
    settleOwedSnapshot(core);
    const std::vector<int> shapes = selectedShapesOnePerSet(core.document(), core.selection());
    if (shapes.empty())
        return false;
    auto change = core.change();
    moveKeys(change, movesOf(core.document(), shapes, {dx, dy}));
    // The indices gathered before the move still fit, because moveKeys edits shapes in place and
    // neither adds nor removes any.
    core.groupBoundaries().invalidateGroupBoundaries(core.document(), shapes);
    change.commit();
    return true;
}

bool moveOrCopySelectionBy(TEditorCore& core, TPointF offset, bool copy) {
    if (!copy)
        return moveSelectionBy(core, offset.x, offset.y);
    settleOwedSnapshot(core);
    const TShapeList& doc = core.document();
    TCopyBuffer buffer;
    // Selected shapes are taken one by one, without the reduction to one per set, so the buffer
    // holds exactly the selected members in document order.
    for (int i = 0; i < doc.count(); ++i)
        if (core.selection().contains(doc.keyAt(i)))
            buffer.push_back(doc.at(i).createCopy());
    if (buffer.empty())
        return false;
    TPasteOptions options;
    options.offset = offset;
    options.addIntersections = true;
    options.activeLayer = core.layers().FActiveLayer;
    TPasteHooks hooks;
    // The paste code is handed the same translation that plain moves use, so a copy shifts by the
    // same rules for its kind as the original would.
    hooks.moveShapeBy = [](TVek_Path& s, TPointF d) { moveShapeBy(s, d); };
    // This comes after the empty check, so a call with nothing selected leaves the display of
    // intersections as it was.
    core.setShowIntersections(true);
    auto change = core.change();
    pasteShapes(change.wholeList(), core.selection(), change.intersections().intersections(), buffer, options,
                change.ids(), hooks);
    change.commit();
    return true;
}

// Drops a perpendicular from p to the line and reflects p through its foot. For the line (0, 0) to
// (10, 0) and p = (3, 4), the direction is (1, 0), the foot is (3, 0) and the image is (3, -4).
TPointF mirrorAcrossLine(TPointF p, TPointF lineStart, TPointF lineEnd) {
    TPointF a = unitVector(lineStart, lineEnd);
    // An almost vertical direction is snapped to exactly (0, 1), which removes the tiny x left by
    // rounding. A downward line is turned upward by this, which does not matter because the line
    // is treated as infinite.
    if (std::abs(a.x) < 0.00001f && std::abs(a.y) > 0.99999f)
        a = TPointF(0.0f, 1.0f);
    const TPointF n = rotatedUnitVector(a, 90.0f);
    const std::optional<TPointF> foot = intersectLines(lineStart, a, n, p);
    // When no foot is found, p comes back unchanged, so callers get a usable point in every case.
    return foot ? mirrorPoint(p, *foot) : p;
}

// Works through keys, since each copy added lengthens the list being read. The change opened here
// is nested in the caller's when there is one, as in applyLineSymmetry.
bool createMirroredCopies(TEditorCore& core, const std::vector<int>& indices, int lineIndex) {
    auto change = core.change();
    const TShapeList& doc = change.document();
    // Held by value, because image reads the line's ends on every pass while the loop edits and
    // adds shapes in the same document.
    const TVek_Path line = doc.at(lineIndex);
    const std::uint64_t lineKey = doc.keyAt(lineIndex);
    auto image = [&](TPointF p) { return mirrorAcrossLine(p, line.StartPt(), line.EndPt()); };

    std::vector<std::uint64_t> keys;
    for (int i : indices)
        keys.push_back(doc.keyAt(i));
    bool added = false;
    for (std::uint64_t key : keys) {
        // Deselecting and unmarking come before the test for the line, so a line that was itself
        // marked is cleaned up too, although it gets no copy.
        core.selection().deselect(key);
        TVek_Path& s = change.edit(doc.indexOfKey(key));
        s.setIsSymmetryTarget(false);
        if (key == lineKey)
            continue;
        TVek_Path c = s.createCopy();
        // The copy starts with the original's identifier and GUID, and both are replaced before it
        // enters the document so that the two shapes stay distinct.
        c.updateId(change.ids().newShapeID());
        c.setGUID(QUuid::createUuid());
        const QString kind = s.ShapeType();
        const TPointF centre = s.GetCenter();
        if (kind == shape_kind::Line) {
            c.drawLinePath(image(s.StartPt()), image(s.EndPt()));
        } else if (kind == shape_kind::Bezier) {
            c.drawBezierPath(image(s.StartPt()), image(s.BezierCp1()), image(s.BezierCp2()), image(s.EndPt()));
        } else if (kind == shape_kind::Ellipse) {
            c.drawEllipsePath(image(centre), s.Width(), s.Height());
        } else if (kind == shape_kind::Arc) {
            // A reflection reverses the direction of turning, so the sweep changes sign while the
            // mirrored start and end keep their roles.
            c.drawArcPath(image(centre), {s.Width(), s.Height()}, image(s.StartPt()), image(s.EndPt()),
                          -s.SweepAngle());
        } else if (kind == shape_kind::Text) {
            // A text is turned by a half turn about the mirrored start, not mirrored.
            c.drawTextPath(s.Text(), image(s.StartPt()), s.FontSize(), s.Rotation() - 180.0f, s.FontFamily(),
                           s.TextRadius(), s.TextStretch());
            c.setTextFill(s.TextFill());
        } else if (kind == shape_kind::Hole) {
            c.createStichPath(image(centre), s.StitchInversed(), s.PrickingIron(), 180.0f - s.Rotation(), 0.0f);
        } else if (kind == shape_kind::Dot) {
            c.drawDotPath(image(centre), s.Width() / 2.0f);
        } else {
            // A free outline is mirrored point by point.
            const TPointF a = unitVector(line.StartPt(), line.EndPt());
            // For a unit direction a, the reflection is twice the product of a with itself minus
            // the identity. With a = (1, 0) this gives m11 = 1, m12 = 0 and m22 = -1, which keeps
            // x and flips y; with a = (0.6, 0.8) it gives -0.28, 0.96 and 0.28.
            const double ax = a.x, ay = a.y;
            TMatrix reflect;
            reflect.m11 = 2 * ax * ax - 1;
            reflect.m12 = reflect.m21 = 2 * ax * ay;
            reflect.m22 = 2 * ay * ay - 1;
            const TPointF p0 = line.StartPt();
            // The reflection holds for a line through the origin, so the line's start is brought
            // there first and put back afterwards. The factors apply from left to right.
            c.mutableData().applyMatrix(TMatrix::translation(-p0.x, -p0.y) * reflect
                                        * TMatrix::translation(p0.x, p0.y));
            c.getBoundary(true);
        }
        // The copy is no stitch of the original's run.
        c.setNextStitchID(-1);
        c.setPrevStitchID(-1);
        // The copy still carries the original's set number, and a fresh one keeps it from joining
        // that set. The flag is stored because c has been moved from by the time it is needed
        // again.
        const bool newSet = c.MandalaID() >= 1;
        if (newSet)
            c.setMandalaID(change.ids().newShapeID());
        const int at = change.add(std::move(c));
        core.selection().select(doc.keyAt(at));
        change.intersections().addIntersectionsOfIndex(doc, at);
        // The mirrored section of a set brings the rest of its own new set.
        if (newSet)
            layMandalaSetsOf(core, {doc.keyAt(at)});
        added = true;
    }
    change.commitWithoutStep();
    return added;
}

// One shape per set is marked, so a set is later mirrored through one section, and
// createMirroredCopies lays out the rest. The marks live on the shapes and therefore outlast the
// deselection.
void enterLineSymmetryMode(TEditorCore& core) {
    auto change = core.change();
    const TShapeList& doc = core.document();
    for (int i : selectedShapesOnePerSet(doc, core.selection())) {
        change.edit(i).setIsSymmetryTarget(true);
        core.selection().deselect(doc.keyAt(i));
    }
    change.commitWithoutStep();
    core.pointer().FInLineSymmetryMode = true;
    core.requestRefresh();
}

void applyLineSymmetry(TEditorCore& core, int lineIndex) {
    settleOwedSnapshot(core);
    auto change = core.change();
    const TShapeList& doc = core.document();
    // The targets are found by their marks, since entering the mode emptied them from the
    // selection. Without any marks the mode still ends and the change is still committed.
    std::vector<int> targets;
    for (int i = 0; i < doc.count(); ++i)
        if (doc.at(i).IsSymmetryTarget())
            targets.push_back(i);
    createMirroredCopies(core, targets, lineIndex);
    core.pointer().FInLineSymmetryMode = false;
    change.commit();
}

// Measures every offset before anything moves, so the result does not depend on the order of the
// shapes. Members of one group share a box and hence an offset, which keeps their arrangement.
bool alignSelectedShapes(TEditorCore& core, TAlignment alignment) {
    const TShapeList& doc = core.document();
    const std::vector<int> shapes = selectedShapesOnePerSet(doc, core.selection());
    if (shapes.size() < 2)
        return false;
    settleOwedSnapshot(core);
    const TRectF R = getBoundaryOfPaths(doc, shapes);
    core.window().setBusyCursor(true);
    TGroupBoundaries& groups = core.groupBoundaries();
    // Every group's block in one walk of the drawing, however many groups.
    std::vector<int> groupIds;
    std::map<int, TRectF> groupBox;
    // The emplace succeeds just for the first member met of each group, so groupIds has no
    // duplicates and its order matches the blocks returned for it.
    for (int i : shapes)
        if (const int g = doc.at(i).GroupID(); g > 0 && groupBox.emplace(g, TRectF()).second)
            groupIds.push_back(g);
    const std::vector<TRectF> blocks = groups.getGroupBoundaries(doc, groupIds);
    for (std::size_t k = 0; k < groupIds.size(); ++k)
        groupBox[groupIds[k]] = blocks[k];
    // The blocks have been read by now; the stored boundaries are dropped because the move is
    // about to outdate them.
    groups.invalidateSelectedGroupBoundaries(doc, core.selection());

    std::vector<std::pair<std::uint64_t, TPointF>> moves;
    std::set<std::uint64_t> seen;
    for (int i : shapes) {
        const TVek_Path& s = doc.at(i);
        // Measured as R is, so a curve lines up by its extremes and a shape
        // already in line does not move; one that draws nothing has no edge
        // to line up and stays.
        const std::optional<TRectF> own = drawnExtentOf(s);
        if (!groupBox.count(s.GroupID()) && !own)
            continue;
        // With R from 10 to 50 and r from 20 to 30 across, Left gives d.x = 10 - 20 = -10, Right
        // gives 50 - 30 = 20 and MiddleH gives 30 - 25 = 5. The other axis stays 0.
        const TRectF r = groupBox.count(s.GroupID()) ? groupBox[s.GroupID()] : *own;
        TPointF d;
        switch (alignment) {
        case TAlignment::Left: d.x = R.left - r.left; break;
        case TAlignment::Right: d.x = R.right - r.right; break;
        case TAlignment::MiddleH: d.x = (R.left + R.right) / 2 - (r.left + r.right) / 2; break;
        case TAlignment::Top: d.y = R.top - r.top; break;
        case TAlignment::Bottom: d.y = R.bottom - r.bottom; break;
        case TAlignment::MiddleV: d.y = (R.top + R.bottom) / 2 - (r.top + r.bottom) / 2; break;
        }
        for (std::uint64_t key : keysMovingWith(doc, i))
            if (seen.insert(key).second)
                moves.emplace_back(key, d);
    }
    auto change = core.change();
    moveKeys(change, moves);
    core.window().setBusyCursor(false);
    core.pointer().FFirstSelection = kNoShape;
    change.commit();
    return true;
}

bool joinParallelLines(TEditorCore& core, int lineIndex, int otherIndex) {
    const TShapeList& readDoc = core.document();
    if (lineIndex == otherIndex || !areLinesParallel(readDoc.at(lineIndex), readDoc.at(otherIndex)))
        return false;
    auto change = core.change();
    const TShapeList& doc = change.document();
    TIntersectionUpkeep& intersections = change.intersections();
    const std::uint64_t lineKey = doc.keyAt(lineIndex);
    intersections.removeIntersectionsOfPath(lineKey);
    // Copied before the removal, since its end points are needed afterwards to work out the joined
    // line.
    const TVek_Path other = doc.at(otherIndex);
    change.remove(otherIndex);
    // Removing the other line can shift this one's index, so it is found again by key.
    TVek_Path& line = change.edit(doc.indexOfKey(lineKey));
    TPointF st = line.StartPt(), ed = line.EndPt();
    // The end where the lines meet is replaced by the other line's far end. Joining (0, 0)-(10, 0)
    // with (10, 0)-(25, 0) falls to the last branch, which sets ed to (25, 0) and gives (0,
    // 0)-(25, 0).
    if (isSamePoint(st, other.StartPt()))
        st = other.EndPt();
    else if (isSamePoint(st, other.EndPt()))
        st = other.StartPt();
    else if (isSamePoint(ed, other.EndPt()))
        ed = other.StartPt();
    else
        ed = other.EndPt();
    line.drawLinePath(st, ed);
    intersections.addIntersectionsOfIndex(doc, doc.indexOfKey(lineKey));
    change.commitWithoutStep();
    return true;
}

std::optional<std::pair<int, int>> getConnectedLinePair(const TShapeList& doc, const TSelection& selection) {
    std::vector<int> lines;
    for (int i : selectedShapesOnePerSet(doc, selection)) {
        const TVek_Path& s = doc.at(i);
        // Dots and holes may be selected alongside the lines without spoiling the pair. Any other
        // kind stays in the list and makes the checks below fail.
        if (isKind(s, shape_kind::Dot) || isKind(s, shape_kind::Hole))
            continue;
        lines.push_back(i);
    }
    // The size is tested first, which makes the accesses to lines[0] and lines[1] valid.
    if (lines.size() != 2 || !isKind(doc.at(lines[0]), shape_kind::Line) || !isKind(doc.at(lines[1]), shape_kind::Line)
        || !isCornerPair(doc.at(lines[0]), doc.at(lines[1])))
        return std::nullopt;
    return std::make_pair(lines[0], lines[1]);
}
