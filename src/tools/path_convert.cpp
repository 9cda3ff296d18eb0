/*
 * Turns lines, arcs, Bézier curves and circles into one path outline, and also breaks outlines up
 * into shapes, converts arcs to Bézier curves and joins parallel lines that touch. For an outline,
 * the shapes are sorted into chains whose ends meet, each chain is written as path text, and the
 * text is set on a new shape in the current drawing style. Commands that edit the document hold on
 * to shape keys and look the index up again before use, because adding and removing shapes moves
 * the indexes. Replaced shapes that belong to a mandala set take their whole set with them.
 */
#include "tools/path_convert.h"

#include "geometry/geometry_routines.h"
#include "model/construction.h"
#include "model/duplicate_shapes.h"
#include "model/groups.h"
#include "model/vek_path.h"
#include "tools/align_commands.h"
#include "tools/editor_core.h"
#include "tools/mandala_commands.h"
#include "tools/editor_window.h"
#include "tools/selection_commands.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

bool isKind(const TVek_Path& s, const QString& kind) { return s.ShapeType() == kind; }

// The keys of the selected shapes of one kind, in document order.
std::vector<std::uint64_t> selectedKeysOfKind(const TShapeList& doc, const TSelection& selection, const QString& kind) {
    // Callers change the list while they work through this result, so it holds keys, which still
    // find their shape after indexes have shifted.
    int count = 0;
    std::vector<std::uint64_t> keys;
    for (int i : getSelectedPaths(doc, selection, true, true, count))
        if (isKind(doc.at(i), kind))
            keys.push_back(doc.keyAt(i));
    return keys;
}

constexpr float kJoinDistance = 0.2f;  // ends closer than this chain

// Each piece ends in a blank so that pieces can be appended directly: the point (1, 2.5) becomes
// "M1.0000,2.5000 ". Coordinates are cut to four decimals here.
QString movePiece(TPointF p) { return QString::asprintf("M%.4f,%.4f ", double(p.x), double(p.y)); }
QString linePiece(TPointF p) { return QString::asprintf("L%.4f,%.4f ", double(p.x), double(p.y)); }
QString curvePiece(TPointF c1, TPointF c2, TPointF e) {
    return QString::asprintf("C%.4f,%.4f %.4f,%.4f %.4f,%.4f ", double(c1.x), double(c1.y), double(c2.x),
                             double(c2.y), double(e.x), double(e.y));
}
QString moveAndCurvePiece(const TVek_Path& b) {
    return movePiece(b.StartPt()) + curvePiece(b.BezierCp1(), b.BezierCp2(), b.EndPt());
}

// An ellipse whose width and height differ by at most 0.01 counts as a circle and is written as
// quarter arcs with half the width as radius. Other ellipses go out through their own pathText.
bool isCircle(const TVek_Path& s) {
    return isKind(s, shape_kind::Ellipse) && std::abs(s.Width() - s.Height()) <= 0.01f;
}

bool chains(const TVek_Path& s) {
    return isKind(s, shape_kind::Line) || isKind(s, shape_kind::Bezier) || isKind(s, shape_kind::Arc);
}

// The arc cut into pieces of at most 90 degrees, start to end, each turned
// into Bézier geometry.
std::vector<TVek_Path> arcAsBeziers(const TVek_Path& arc) {
    // splitArc changes the shape it is called on: it returns the leading pieces and leaves the
    // last one in the shape. The copy protects the caller's arc, and it must be pushed after the
    // returned pieces to keep the order from start to end.
    TVek_Path copy = arc.createCopy();
    std::vector<TVek_Path> pieces = copy.splitArc();
    pieces.push_back(std::move(copy));
    for (TVek_Path& piece : pieces)
        piece.convertArcToBezier();
    return pieces;
}

// The four quarter arcs of a circle from its leftmost point, as Bézier geometry.
std::vector<TVek_Path> circleAsBeziers(const TVek_Path& circle) {
    const TPointF c = circle.StoredCenter();
    const float r = circle.Width() / 2.0f;
    std::vector<TVek_Path> quarters;
    // Each quarter starts at the very point where the previous one ended, so the curves join
    // without a gap. With centre (10, 10) and radius 5 the first starts at (5, 10), and four turns
    // of 90 degrees lead back there.
    TPointF st = c - TPointF(r, 0.0f);
    for (int i = 0; i < 4; ++i) {
        const TPointF ed = rotatePointAroundCenter(st, 90.0f, c);
        TVek_Path q(0, circle.Color(), circle.Thickness(), circle.Dash(), -1);
        q.drawArcPath(c, {r, r}, st, ed, 90.0f);
        q.convertArcToBezier();
        quarters.push_back(std::move(q));
        st = ed;
    }
    return quarters;
}

// The outline takes its colour, thickness and dash from the current drawing style, not from the
// shapes it is made of, and each call draws a new shape identifier.
TVek_Path newOutline(TEditorCore& core) {
    const TDrawingStyle& style = core.style();
    return TVek_Path(style.FPalletList.getSelectedPalletIndex(), style.FCurrentColor, style.FCurrentThickness,
                     style.FCurrentDash, core.newShapeID());
}

void moveToOrigin(TVek_Path& shape) {
    const TRectF b = shape.getBoundary(false);
    moveShapeBy(shape, TPointF(-b.left, -b.top));
}

bool sameStroke(const TVek_Path& a, const TVek_Path& b) {
    return a.Color() == b.Color() && a.Thickness() == b.Thickness() && a.Dash() == b.Dash();
}

bool nearEnds(TPointF a, TPointF b) { return distanceBetween(a, b) < kJoinDistance; }

bool inMandalaMode(const TEditorCore& core) {
    return core.mandala().FIsMandalaMode;
}

void deselectAll(TEditorCore& core) {
    core.selectionCommands().deselectAllShapes();
}

}  // namespace

// With continuing set, the leading move is left out and the text carries on from the point where
// the previous piece ended. A small gap between the two is thereby swallowed: after a line ending
// at (10, 0), a line from (10.1, 0) to (20, 0) adds only "L20.0000,0.0000 ". Of the shapes handled
// here, close affects the circle alone; kinds without a branch return their own pathText, whatever
// the flags say.
QString pathToPathString(const TVek_Path& shape, bool continuing, bool close) {
    QString text;
    if (isKind(shape, shape_kind::Bezier)) {
        if (!continuing)
            text = movePiece(shape.StartPt());
        text += curvePiece(shape.BezierCp1(), shape.BezierCp2(), shape.EndPt());
    } else if (isKind(shape, shape_kind::Arc)) {
        const std::vector<TVek_Path> pieces = arcAsBeziers(shape);
        if (!continuing)
            text = movePiece(pieces.front().StartPt());
        for (const TVek_Path& p : pieces)
            text += curvePiece(p.BezierCp1(), p.BezierCp2(), p.EndPt());
    } else if (isCircle(shape)) {
        const std::vector<TVek_Path> quarters = circleAsBeziers(shape);
        if (!continuing)
            text = movePiece(quarters.front().StartPt());
        for (const TVek_Path& q : quarters)
            text += curvePiece(q.BezierCp1(), q.BezierCp2(), q.EndPt());
        if (close)
            text += QStringLiteral("z ");
    } else if (isKind(shape, shape_kind::Line)) {
        if (!continuing)
            text = movePiece(shape.StartPt());
        text += linePiece(shape.EndPt());
    } else {
        text = shape.pathText();
    }
    return text;
}

// Nothing is chained here: every curve, even each piece of one arc, starts with its own move, so
// the result consists of separate sub-paths in the order of the list. The source shapes are only
// read, unlike in convertShapesToPath, which may reverse them.
TVek_Path mergePathsToPathShape(TEditorCore& core, const std::vector<const TVek_Path*>& shapes, bool toOrigin) {
    QStringList parts;
    for (const TVek_Path* s : shapes) {
        QString part;
        if (isKind(*s, shape_kind::Bezier)) {
            part = moveAndCurvePiece(*s);
        } else if (isKind(*s, shape_kind::Arc)) {
            for (const TVek_Path& p : arcAsBeziers(*s))
                part += moveAndCurvePiece(p);
        } else if (isCircle(*s)) {
            for (const TVek_Path& q : circleAsBeziers(*s))
                part += moveAndCurvePiece(q);
        } else {
            part = s->pathText();
        }
        parts << part;
    }
    TVek_Path merged = newOutline(core);
    merged.setPathText(parts.join(QLatin1Char(' ')));
    merged.cleanPathData();
    if (toOrigin)
        moveToOrigin(merged);
    return merged;
}

// The list is both input and output: on return it holds just the shapes that went into the path,
// in the order they were written, so a caller knows which originals to replace. Shapes may be
// turned round in place on the way, so pass copies when the originals must keep their direction.
// When nothing could be converted the list comes back empty and the result is nullopt.
std::optional<TVek_Path> convertShapesToPath(TEditorCore& core, std::vector<TVek_Path*>& shapes, bool toOrigin,
                                             bool closeLoops) {
    // Groups in the document's order, then the ungrouped shapes.
    std::vector<std::vector<TVek_Path*>> lists;
    std::vector<bool> taken(shapes.size(), false);
    for (int group : getAllGroupIDs(core.document())) {
        std::vector<TVek_Path*> list;
        for (std::size_t i = 0; i < shapes.size(); ++i)
            if (!taken[i] && shapes[i]->GroupID() == group) {
                list.push_back(shapes[i]);
                taken[i] = true;
            }
        if (!list.empty())
            lists.push_back(std::move(list));
    }
    std::vector<TVek_Path*> rest;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        if (!taken[i])
            rest.push_back(shapes[i]);
    // Chains are sought within one of these lists at a time, so a grouped shape never joins one
    // from another group or an ungrouped one, even where their ends touch. An empty rest does no
    // harm, as the loop below skips it.
    lists.push_back(std::move(rest));
    shapes.clear();

    QStringList entries;
    for (std::vector<TVek_Path*>& G : lists) {
        TVek_Path* run = nullptr;
        TVek_Path* next = nullptr;
        QString text;
        TPointF first(2147483648.0f, 2147483648.0f);
        while (!G.empty()) {
            TVek_Path* cur = next;
            if (!cur) {
                cur = G.front();
                if (isKind(*cur, shape_kind::Other) || cur->IsDimensionLine()) {
                    G.erase(G.begin());
                    // Skipped without being added to shapes, so the caller does not count this
                    // shape as converted and leaves the original in place.
                    continue;
                }
                // Back to the head of the run: shapes of the same stroke whose
                // end meets the current start, turned round where needed.
                if (chains(*cur)) {
                    // The walked list stops the search on a closed loop, where each shape has a
                    // predecessor and the walk would otherwise go round for ever. Nothing is taken
                    // out of G yet; the walk only picks the shape to start from.
                    std::vector<TVek_Path*> walked{cur};
                    for (;;) {
                        TVek_Path* found = nullptr;
                        for (TVek_Path* s : G) {
                            if (!chains(*s) || std::find(walked.begin(), walked.end(), s) != walked.end() ||
                                !sameStroke(*s, *cur))
                                continue;
                            const TPointF st = cur->StartPt();
                            if (nearEnds(s->StartPt(), st) || nearEnds(s->EndPt(), st)) {
                                // With both ends in reach, as on a very short shape, the nearer
                                // one decides. After this the end of s meets the start of cur,
                                // which makes s the predecessor.
                                if (distanceBetween(s->EndPt(), st) > distanceBetween(s->StartPt(), st))
                                    s->reversePath();
                                found = s;
                                break;
                            }
                        }
                        if (!found)
                            break;
                        walked.push_back(found);
                        cur = found;
                    }
                }
                first = cur->StartPt();
            }
            next = nullptr;
            if (chains(*cur))
                for (TVek_Path* s : G) {
                    if (s == cur || !chains(*s))
                        continue;
                    const TPointF ed = cur->EndPt();
                    if (nearEnds(s->StartPt(), ed) || nearEnds(s->EndPt(), ed)) {
                        // The mirror of the backward walk: here the start of s has to meet the end
                        // of cur, so it is turned round when its end is the nearer one.
                        if (distanceBetween(s->StartPt(), ed) > distanceBetween(s->EndPt(), ed))
                            s->reversePath();
                        next = s;
                        break;
                    }
                }
            // A shape with no neighbour on either side becomes an entry of its own. Otherwise text
            // gathers the run: run is null only for its first shape, which therefore writes the
            // move, and the shape without a successor finishes the entry.
            if ((!run && !next) || !(chains(*cur) || isKind(*cur, shape_kind::Ellipse))) {
                entries << pathToPathString(*cur, false, closeLoops);
            } else {
                text += pathToPathString(*cur, run != nullptr, closeLoops);
                if (next) {
                    run = cur;
                } else {
                    // Four lines round a square from (0, 0) by way of (10, 0), (10, 10) and (0,
                    // 10) show the closing. The walk back from the first line stops at the second,
                    // so first is (10, 0); the run then ends with the first line, again at (10,
                    // 0), and gets its "z".
                    if (closeLoops && distanceBetween(first, cur->EndPt()) < kJoinDistance)
                        text += QStringLiteral("z");
                    entries << text;
                    run = nullptr;
                    text.clear();
                }
            }
            // The shape leaves G only after its successor has been chosen, so it can't be picked
            // twice. The search goes by pointer because its place in G is not known when it came
            // in as next.
            G.erase(std::find(G.begin(), G.end(), cur));
            shapes.push_back(cur);
        }
    }
    if (entries.isEmpty())
        return std::nullopt;

    TVek_Path path = newOutline(core);
    path.setPathText(entries.join(QLatin1Char(' ')));
    path.setShapeType(shape_kind::Other);
    path.resetBoundary();
    path.cleanPathData();
    path.getBoundary(true);
    if (toOrigin)
        moveToOrigin(path);
    return path;
}

namespace {

// combineIntoPath, telling "nothing converted" (nullopt) from "handed to
// the mandala" (kNoShape).
std::optional<TShapeId> combine(TEditorCore& core, const std::vector<int>& indices, bool keepOriginals) {
    const TShapeList& doc = core.document();
    // Copies are chained, so the sources keep their direction when they stay.
    std::vector<TVek_Path> copies;
    std::vector<std::uint64_t> keys;
    copies.reserve(indices.size());
    for (int i : indices) {
        copies.push_back(doc.at(i));
        keys.push_back(doc.keyAt(i));
    }
    std::vector<TVek_Path*> list;
    // These pointers lead into copies, which must not grow or move from here on; the lookup of the
    // originals depends on their positions too.
    for (TVek_Path& c : copies)
        list.push_back(&c);
    std::optional<TVek_Path> path = convertShapesToPath(core, list, false, true);
    if (!path)
        return std::nullopt;

    auto change = core.change();
    if (!keepOriginals) {
        std::set<int> sets;
        for (TVek_Path* used : list) {
            // copies and keys run in parallel, so a pointer's offset in copies gives the
            // original's key: the third copy has offset 2 and belongs to keys[2]. The index is
            // looked up afresh because earlier removals have shifted the list.
            const std::uint64_t key = keys[std::size_t(used - copies.data())];
            const int i = doc.indexOfKey(key);
            if (i < 0)
                continue;
            if (doc.at(i).MandalaID() != 0) {
                // Members of a set are only noted here. The set is deleted once, after the loop,
                // however many of its shapes were converted.
                sets.insert(doc.at(i).MandalaID());
                continue;
            }
            change.remove(i);
        }
        for (int set : sets)
            deleteMandalaSet(change.wholeList(), change.intersections().intersections(), set);
    }

    path->resetBoundary();
    path->getBoundary(true);
    if (inMandalaMode(core)) {
        // The mandala lays the path out itself, so there is no single shape to select or name.
        // kNoShape still counts as success for convertSelectionToPath, which tests only whether
        // the optional holds a value.
        core.mandalaCommands().addMandalaShapes({*path}, false, false);
        change.commitWithoutStep();
        return kNoShape;
    }
    const int index = change.add(std::move(*path));
    core.selection().select(doc.keyAt(index));
    change.commitWithoutStep();
    return doc.at(index).ID();
}

}  // namespace

TShapeId combineIntoPath(TEditorCore& core, const std::vector<int>& indices, bool keepOriginals) {
    // Here the two outcomes fall together: kNoShape means either that nothing was converted or
    // that the path went to the mandala.
    return combine(core, indices, keepOriginals).value_or(kNoShape);
}

bool convertSelectionToPath(TEditorCore& core, bool keepOriginals) {
    const TShapeList& doc = core.document();
    int count = 0;
    std::vector<int> indices = getSelectedPaths(doc, core.selection(), false, true, count);
    if (indices.empty())
        return false;
    // Outside mandala mode no copy would be laid in the sections again, so a
    // set goes in whole rather than losing the sections that were not picked.
    if (!inMandalaMode(core)) {
        std::set<int> sets;
        for (int i : indices)
            if (doc.at(i).MandalaID() > 0)
                sets.insert(doc.at(i).MandalaID());
        if (!sets.empty()) {
            std::vector<int> whole;
            for (int i = 0; i < doc.count(); ++i) {
                const TVek_Path& s = doc.at(i);
                const bool picked = std::find(indices.begin(), indices.end(), i) != indices.end();
                // Holes of a touched set are not drawn into the conversion unless they were picked
                // themselves. Going through the document by index also puts the widened list in
                // document order.
                if (picked || (sets.count(s.MandalaID()) && !isKind(s, shape_kind::Hole)))
                    whole.push_back(i);
            }
            indices = std::move(whole);
        }
    }
    // The old selection goes first, so that afterwards only the new path is selected. It stays
    // cleared when nothing can be converted, hence the refresh on that way out.
    deselectAll(core);
    // combine opens a change of its own and commits it without a step; the commit on this outer
    // change ends the command as a whole.
    auto change = core.change();
    if (!combine(core, indices, keepOriginals)) {
        core.requestRefresh();
        return false;
    }
    core.selectionCommands().updateSelectionActions();
    change.commit();
    return true;
}

bool convertSelectedArcsToBezier(TEditorCore& core) {
    const std::vector<std::uint64_t> arcs = selectedKeysOfKind(core.document(), core.selection(), shape_kind::Arc);
    if (arcs.empty())
        return false;
    auto change = core.change();
    const TShapeList& doc = change.document();
    TIntersectionUpkeep& intersections = change.intersections();
    for (std::uint64_t key : arcs) {
        const int i = doc.indexOfKey(key);
        if (std::abs(doc.at(i).SweepAngle()) > 90.0f) {
            // The split shortens the shape under this key, so intersections recorded for the full
            // arc no longer fit. They are removed before the cut and found again for each piece
            // once it has its final geometry.
            intersections.removeIntersectionsOfPath(key);
            // The edited shape keeps its key and the last part of the arc; the leading parts come
            // back as new shapes and need identifiers before they are added.
            std::vector<TVek_Path> pieces = change.edit(i).splitArc();
            change.edit(i).convertArcToBezier();
            intersections.addIntersectionsOfIndex(doc, i);
            for (TVek_Path& piece : pieces) {
                piece.updateId(change.ids().newShapeID());
                piece.convertArcToBezier();
                // The pieces of a selected arc stay selected with it.
                const int added = change.add(std::move(piece));
                core.selection().select(doc.keyAt(added));
                intersections.addIntersectionsOfIndex(doc, added);
            }
        } else {
            // A sweep of up to 90 degrees becomes a single curve in the same shape, and its
            // entries in the intersection list are left as they are.
            change.edit(i).convertArcToBezier();
        }
    }
    change.commit();
    return true;
}

int separateSelectedTemplates(TEditorCore& core) {
    const std::vector<std::uint64_t> outlines = selectedKeysOfKind(core.document(), core.selection(), shape_kind::Other);
    auto change = core.change();
    const TShapeList& doc = change.document();
    TIntersectionUpkeep& intersections = change.intersections();

    TShapeStyle style = core.currentStyle();
    style.palletIndex = core.style().FPalletList.getSelectedPalletIndex();
    const auto newId = [&change] { return change.ids().newShapeID(); };
    std::set<int> done;
    int count = 0;
    for (std::uint64_t key : outlines) {
        const int i = doc.indexOfKey(key);
        if (i < 0)
            continue;
        std::vector<TVek_Path> pieces;
        const int set = doc.at(i).MandalaID();
        if (set < 1) {
            // The pieces must be made before the removal, since the outline's data is read from
            // the document.
            pathDataToShapes(doc.at(i).Data(), pieces, 0, 1.0f, style, newId);
            change.remove(i);
        } else {
            // One outline stands for its whole set: the first one met supplies the pieces and the
            // set is deleted, so further selected outlines of that set add nothing and are not
            // counted.
            if (done.count(set))
                continue;
            pathDataToShapes(doc.at(i).Data(), pieces, 0, 1.0f, style, newId);
            done.insert(set);
            deleteMandalaSet(change.wholeList(), intersections.intersections(), set);
        }
        std::vector<TVek_Path> mandalaItems;
        for (TVek_Path& piece : pieces) {
            const bool point = isKind(piece, shape_kind::Dot) || isKind(piece, shape_kind::Hole);
            // In mandala mode lines and curves are gathered and handed over together, while dots
            // and holes are added to the document directly, as every piece is outside that mode.
            if (inMandalaMode(core) && !point) {
                mandalaItems.push_back(std::move(piece));
                continue;
            }
            const int added = change.add(std::move(piece));
            core.selection().select(doc.keyAt(added));
            intersections.addIntersectionsOfIndex(doc, added);
        }
        if (!mandalaItems.empty())
            core.mandalaCommands().addMandalaShapes(mandalaItems, true, false);
        // Counts the outlines taken apart, not the pieces that came out of them.
        ++count;
    }
    if (count > 0) {
        core.selectionCommands().updateSelectionActions();
        change.commit();
    }
    return count;
}

// Each round looks for one partner, joins it and starts over, because the join alters the line,
// the indexes and the list of touching shapes. With lines from 0 to 10, 10 to 20 and 20 to 30 on
// one axis, starting at the first, the third is reached only once the second has been joined. The
// line is found again by its key, so that key has to survive the join.
bool joinConnectedPaths(TEditorCore& core, int lineIndex) {
    const TShapeList& doc = core.document();
    const std::uint64_t lineKey = doc.keyAt(lineIndex);
    bool joined = false;
    for (;;) {
        const int li = doc.indexOfKey(lineKey);
        const TVek_Path& line = doc.at(li);
        // The shapes that touch the line end to end, in the intersection list's order.
        std::vector<std::uint64_t> touching;
        for (const TIntersection& e : core.intersections().intersections().items()) {
            if (e.IsCrossing || !e.refersTo(lineKey))
                continue;
            const std::uint64_t other = e.Key1 == lineKey ? e.Key2 : e.Key1;
            if (std::find(touching.begin(), touching.end(), other) == touching.end())
                touching.push_back(other);
        }
        // Lines on one straight line meet in no crossing point, so the list
        // may lack them: their shared ends tell.
        for (int j = 0; j < doc.count(); ++j) {
            const TVek_Path& s = doc.at(j);
            const bool meets = isSamePoint(s.StartPt(), line.StartPt()) || isSamePoint(s.StartPt(), line.EndPt()) ||
                               isSamePoint(s.EndPt(), line.StartPt()) || isSamePoint(s.EndPt(), line.EndPt());
            if (j != li && isKind(s, shape_kind::Line) && meets &&
                std::find(touching.begin(), touching.end(), doc.keyAt(j)) == touching.end())
                touching.push_back(doc.keyAt(j));
        }
        int partner = -1;
        for (std::uint64_t key : touching) {
            const int j = doc.indexOfKey(key);
            if (j < 0 || j == li)
                continue;
            const TVek_Path& s = doc.at(j);
            // A partner must lie on a visible layer, on the same layer as the line, and run
            // parallel to it; the first match in the order of touching is taken.
            if (doc.GetlayerVisible(s.LayerID()) && s.LayerID() == line.LayerID() && areLinesParallel(line, s)) {
                partner = j;
                break;
            }
        }
        // A refused join ends the search as well, since the same partner would come up again in
        // the next round. The result still tells whether an earlier round joined something.
        if (partner < 0 || !joinParallelLines(core, li, partner))
            return joined;
        joined = true;
    }
}
