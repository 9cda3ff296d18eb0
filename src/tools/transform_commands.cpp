/*
 * Rotates, scales, mirrors, levels, reorders and reverses the selected shapes as changes of the
 * document. A command turns the selection into shape indices, opens a change, rewrites each shape
 * according to its kind, and ends the change with or without a history step. Rotation and scaling
 * share one centre kept in the core's pointer state, so repeated steps work about the same point.
 * Wheel steps only leave a snapshot owed, and a command that makes its own history step settles
 * that debt before it opens its change. Rotating, scaling and mirroring take a shape's
 * intersections out before its geometry moves and find them again afterwards.
 */
#include "tools/transform_commands.h"

#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "model/arc_to_beziers.h"
#include "model/groups.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/mandala_commands.h"
#include "tools/selection_commands.h"

#include <cmath>
#include <numbers>
#include <set>

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

bool isKind(const TVek_Path& s, const QString& kind) { return s.ShapeType() == kind; }

// Start point, end point and centre of an outline are not drawn points but follow its box: top
// left, bottom right and middle. The reset has to come first, so that the box is taken from the
// outline as it is now.
void keepBoxInStep(TVek_Path& shape) {
    shape.resetBoundary();
    const TRectF box = shape.getBoundary(false);
    shape.setStartPt(box.topLeft());
    shape.setEndPt(box.bottomRight());
    shape.setCenter(box.center());
}

// Moves the outline so that the centre lies at the origin, applies m there, and moves it back.
// Without the two translations a rotation or scaling would also shift the outline across the
// canvas.
void transformPathData(TVek_Path& shape, const TMatrix& m, TPointF centre) {
    shape.mutableData().applyMatrix(TMatrix::translation(-centre.x, -centre.y) * m
                                    * TMatrix::translation(centre.x, centre.y));
    keepBoxInStep(shape);
}

void removeIntersections(TChange& change, const std::vector<int>& indices) {
    for (int i : indices)
        change.intersections().removeIntersectionsOfPath(change.document().keyAt(i));
}

void addIntersections(TChange& change, const std::vector<int>& indices) {
    for (int i : indices)
        change.intersections().addIntersectionsOfIndex(change.document(), i);
}

// An empty list answers false, so nothing selected is not taken for a selection of holes.
bool allHoles(const TShapeList& doc, const std::vector<int>& indices) {
    if (indices.empty())
        return false;
    for (int i : indices)
        if (!isKind(doc.at(i), shape_kind::Hole))
            return false;
    return true;
}

// The end of a change: a history step, or only the repaint of what it did.
void commitStepOrRepaint(TEditorCore& core, TChange& change, bool step) {
    if (step) {
        change.commit();
        return;
    }
    // This path adds no history step and asks for the repaint itself. The wheel steps come through
    // here, as do mirrorings that flipped nothing.
    change.commitWithoutStep();
    core.requestRefresh();
}

// The end of a rotation or scaling: a snapshot (commit) or a repaint only,
// or the message that nothing could be done.
bool finishTransform(TEditorCore& core, TChange& change, bool changed, bool commit) {
    // The cached group boundaries are dropped before the outcome is looked at, so they cannot
    // outlast shapes that have moved. When no shape changed, the change still has to be ended, and
    // the user gets a status text instead of a history step.
    core.groupBoundaries().invalidateSelectedGroupBoundaries(core.document(), core.selection());
    if (!changed) {
        change.commitWithoutStep();
        core.notify(TWindowText{TWindowText::Kind::Status, i18n::text(QStringLiteral("RotationLimitation"))});
        return false;
    }
    commitStepOrRepaint(core, change, commit);
    return true;
}

// The text of a typed value; anything that is no number counts as 0.
double typedNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Qt reads "inf" and "nan" as numbers and sets ok for them, so the finite test is needed to
    // turn them into 0 as well. The callers reject 0, so unreadable text does nothing.
    return ok && std::isfinite(v) ? v : 0.0;
}

// Brings an angle into 0 to 360 with both ends included: -20 becomes 340 and 540 becomes 180, but
// 360 stays 360.
float normalisedDegrees(float a) {
    while (a < 0.0f)
        a += 360.0f;
    while (a > 360.0f)
        a -= 360.0f;
    return a;
}

}  // namespace

std::vector<int> selectedShapesOnePerSet(const TShapeList& doc, const TSelection& selection) {
    int count = 0;
    return getSelectedPaths(doc, selection, false, false, count);
}

// With centre x 10 and sx 2, a point at x 13 goes to 10 + 3 * 2 = 16. The centre itself stays
// where it is.
TPointF scalePointAbout(TPointF point, TPointF centre, float sx, float sy) {
    return {centre.x + (point.x - centre.x) * sx, centre.y + (point.y - centre.y) * sy};
}

// The angle is in degrees and becomes radians here. Only free outlines and texts are turned; for
// other kinds the call does nothing, since their callers redraw them from their defining points.
void rotatePathDataAbout(TVek_Path& shape, float angle, TPointF centre) {
    if (!isKind(shape, shape_kind::Other) && !isKind(shape, shape_kind::Text))
        return;
    transformPathData(shape, TMatrix::rotation(angle * kDegToRad), centre);
}

void scalePathDataAbout(TVek_Path& shape, float sx, float sy, TPointF centre) {
    if (!isKind(shape, shape_kind::Other) && !isKind(shape, shape_kind::Text))
        return;
    transformPathData(shape, TMatrix::scaling(sx, sy), centre);
}

// Gives the centre for a rotation or scaling and fixes it on first use. Were it worked out anew at
// each wheel step, it would follow the changing box of the shapes and the selection would drift.
// An empty list returns the stored point without marking it as specified.
TPointF fixTransformCentre(TEditorCore& core, const std::vector<int>& indices) {
    TPointerToolState& pointer = core.pointer();
    if (pointer.FIsRotationCenterSpecified || indices.empty())
        return pointer.FRotationCenter;
    const TShapeList& doc = core.document();
    TPointF centre;
    if (indices.size() == 1 && isKind(doc.at(indices.front()), shape_kind::Other)) {
        // A single free outline uses its own centre rather than that of its box. It is asked on a
        // copy, so the document's shape stays untouched outside a change.
        TVek_Path probe = doc.at(indices.front());
        centre = probe.GetCenter();
    } else {
        centre = getBoundaryOfPaths(doc, indices).center();
    }
    pointer.FRotationCenter = centre;
    pointer.FIsRotationCenterSpecified = true;
    return centre;
}

bool rotateShapes(TEditorCore& core, const std::vector<int>& indices, float a, bool commit) {
    // Only a committing call settles the owed snapshot, and it does so before its own change
    // opens, so earlier wheel steps do not run into this history step. A wheel step passes false
    // and lets the debt go on.
    if (commit)
        settleOwedSnapshot(core);
    const TPointF centre = fixTransformCentre(core, indices);
    auto change = core.change();
    const TShapeList& doc = change.document();
    // Intersections are taken out while the shapes still have their old geometry and are added
    // again only after all of them have turned. Adding them inside the loop would pair turned
    // shapes with ones still waiting.
    removeIntersections(change, indices);
    const bool holesOnly = allHoles(doc, indices);
    auto rot = [&](TPointF p) { return rotatePointAroundCenter(p, a, centre); };
    bool changed = false;
    for (int i : indices) {
        TVek_Path& s = change.edit(i);
        const QString& kind = s.ShapeType();
        if (kind == shape_kind::Line) {
            s.drawLinePath(rot(s.StartPt()), rot(s.EndPt()));
        } else if (kind == shape_kind::Bezier) {
            s.drawBezierPath(rot(s.StartPt()), rot(s.BezierCp1()), rot(s.BezierCp2()), rot(s.EndPt()));
        } else if (kind == shape_kind::Arc) {
            // Radii and sweep do not change under a rotation, so only the centre and the two end
            // points turn.
            s.drawArcPath(rot(s.GetCenter()), {s.Width(), s.Height()}, rot(s.StartPt()), rot(s.EndPt()),
                          s.SweepAngle());
        } else if (kind == shape_kind::Ellipse) {
            s.drawEllipsePath(rot(s.GetCenter()), s.Width(), s.Height());
        } else if (kind == shape_kind::Dot) {
            s.drawDotPath(rot(s.GetCenter()), s.Width() / 2.0f);
        } else if (kind == shape_kind::Hole) {
            // Holes alone turn in place; among other shapes they go along.
            const TPointF c = holesOnly ? s.GetCenter() : rot(s.GetCenter());
            // The hole's own angle grows by a in both cases; only its position depends on
            // holesOnly.
            s.createStichPath(c, s.StitchInversed(), s.PrickingIron(), s.Rotation() + a, 0.0f);
        } else if (kind == shape_kind::Other || kind == shape_kind::Text) {
            rotatePathDataAbout(s, a, centre);
            // Turning the outline does not record the angle, so it is added to the stored rotation
            // here.
            s.setRotation(s.Rotation() + a);
        } else {
            // A kind not handled above leaves changed as it was. If no shape was handled,
            // finishTransform reports that nothing could be done.
            continue;
        }
        changed = true;
    }
    addIntersections(change, indices);
    std::vector<std::uint64_t> keys;
    for (int i : indices)
        keys.push_back(doc.keyAt(i));
    layMandalaSetsOf(core, keys);
    return finishTransform(core, change, changed, commit);
}

// Works like rotateShapes, but uneven factors can add shapes to the document. That is why keys are
// gathered along the way: an insertion shifts the indices behind it, while a key keeps naming its
// shape.
bool scaleShapes(TEditorCore& core, const std::vector<int>& indices, float sx, float sy, bool commit) {
    if (commit)
        settleOwedSnapshot(core);
    const TPointF centre = fixTransformCentre(core, indices);
    auto change = core.change();
    const TShapeList& doc = change.document();
    removeIntersections(change, indices);
    const bool holesOnly = allHoles(doc, indices);
    auto sc = [&](TPointF p) { return scalePointAbout(p, centre, sx, sy); };
    bool changed = false;
    std::vector<std::uint64_t> keys;
    // Arcs scaled unevenly become Bézier pieces: the first piece takes the
    // arc's place, the others follow it.
    std::vector<std::pair<std::uint64_t, std::vector<TVek_Path>>> arcPieces;
    std::set<int> scaledSets;
    for (int i : indices) {
        keys.push_back(doc.keyAt(i));
        TVek_Path& s = change.edit(i);
        const QString kind = s.ShapeType();
        if (kind == shape_kind::Line) {
            s.drawLinePath(sc(s.StartPt()), sc(s.EndPt()));
        } else if (kind == shape_kind::Bezier) {
            s.drawBezierPath(sc(s.StartPt()), sc(s.BezierCp1()), sc(s.BezierCp2()), sc(s.EndPt()));
        } else if (kind == shape_kind::Arc && sx != sy) {
            // An arc has one sweep between two radii, so uneven factors go through Bézier pieces
            // built from the scaled centre and the two scaled half axes. Pieces get their shape
            // IDs from the change.
            const TPointF c = sc(s.GetCenter());
            TShapeStyle style{s.PalletIndex(), s.Color(), s.Thickness(), s.Dash()};
            std::vector<TVek_Path> pieces =
                arcToBeziers(c, c + TPointF(s.Width() * sx, 0.0f), c + TPointF(0.0f, s.Height() * sy),
                             float(s.StartAngle() * kDegToRad), float(s.SweepAngle() * kDegToRad), style,
                             [&change] { return change.ids().newShapeID(); });
            // No pieces means the arc stays as it is and does not count as changed.
            if (pieces.empty())
                continue;
            const TVek_Path& first = pieces.front();
            s.drawBezierPath(first.StartPt(), first.BezierCp1(), first.BezierCp2(), first.EndPt());
            std::vector<TVek_Path> rest;
            for (std::size_t k = 1; k < pieces.size(); ++k) {
                // The copy is made after the arc has taken the first piece's geometry, so it
                // carries over the arc's other properties. The ID and GUID must then be replaced,
                // or two shapes would share them.
                TVek_Path piece = s.createCopy();
                piece.drawBezierPath(pieces[k].StartPt(), pieces[k].BezierCp1(), pieces[k].BezierCp2(),
                                     pieces[k].EndPt());
                piece.updateId(pieces[k].ID());
                piece.setGUID(QUuid::createUuid());
                // Each further piece of a set's arc forms a set of its own.
                if (piece.MandalaID() > 0)
                    piece.setMandalaID(change.ids().newShapeID());
                rest.push_back(std::move(piece));
            }
            // The further pieces wait until the loop is over. Inserting them now would shift the
            // shapes that the remaining indices stand for.
            arcPieces.emplace_back(doc.keyAt(i), std::move(rest));
        } else if (kind == shape_kind::Arc) {
            s.drawArcPath(sc(s.GetCenter()), {s.Width() * sx, s.Height() * sy}, sc(s.StartPt()), sc(s.EndPt()),
                          s.SweepAngle());
        } else if (kind == shape_kind::Ellipse) {
            s.drawEllipsePath(sc(s.GetCenter()), s.Width() * sx, s.Height() * sy);
        } else if (kind == shape_kind::Dot) {
            // A dot moves with the scaling but keeps its size.
            s.drawDotPath(sc(s.GetCenter()), s.Width() / 2.0f);
        } else if (kind == shape_kind::Hole) {
            // Holes are never resized. Among other shapes their positions scale along, but holes
            // alone are skipped, so such a selection changes nothing and ends in the status text.
            if (holesOnly)
                continue;
            s.createStichPath(sc(s.GetCenter()), s.StitchInversed(), s.PrickingIron(), s.Rotation(), 0.0f);
        } else if (kind == shape_kind::Other) {
            // An outline in a mandala set scales about its own centre and keeps its place in the
            // set; a free one scales about the common centre.
            if (s.MandalaID() > 0)
                scalePathDataAbout(s, sx, sy, s.GetCenter());
            else
                scalePathDataAbout(s, sx, sy, centre);
        } else if (kind == shape_kind::Text) {
            scalePathDataAbout(s, sx, sy, centre);
            // The font size takes the mean of the two factors: size 12 with factors 2 and 1
            // becomes 12 * 3 / 2 = 18.
            s.setFontSize(s.FontSize() * (sx + sy) / 2.0f);
        } else {
            continue;
        }
        changed = true;
        if (doc.at(i).MandalaID() > 0)
            scaledSets.insert(doc.at(i).MandalaID());
    }
    // The other sections of a scaled set: its free outlines and texts scale
    // in place.
    if (!scaledSets.empty()) {
        // The selection names one shape per set, so the remaining sections are looked up here.
        // Those already listed are left out, or they would be scaled twice.
        std::set<std::uint64_t> listed(keys.begin(), keys.end());
        for (int i = 0; i < doc.count(); ++i) {
            const TVek_Path& s = doc.at(i);
            if (s.MandalaID() <= 0 || !scaledSets.count(s.MandalaID()) || listed.count(doc.keyAt(i)))
                continue;
            if (!isKind(s, shape_kind::Other) && !isKind(s, shape_kind::Text))
                continue;
            TVek_Path& section = change.edit(i);
            scalePathDataAbout(section, sx, sy, section.GetCenter());
        }
    }
    for (auto& [key, rest] : arcPieces) {
        // The arc's index is looked up by key each time, because pieces inserted for an earlier
        // arc may have moved it. With the arc at 4, its further pieces go in at 5, 6 and so on,
        // keeping their order along the arc.
        int at = doc.indexOfKey(key);
        const bool selected = core.selection().contains(key);  // the pieces follow their arc
        for (TVek_Path& piece : rest) {
            change.wholeList().insert(++at, std::move(piece));
            keys.push_back(doc.keyAt(at));
            if (selected)
                core.selection().select(doc.keyAt(at));
        }
    }
    // The indices passed in may be out of date after the insertions. If a shape at 2 gained two
    // pieces behind it, the one at 5 is now at 7, so all are found again by key.
    std::vector<int> now;
    for (std::uint64_t key : keys)
        now.push_back(doc.indexOfKey(key));
    addIntersections(change, now);
    layMandalaSetsOf(core, keys);
    return finishTransform(core, change, changed, commit);
}

bool rotateSelection(TEditorCore& core, float angle, bool commit) {
    return rotateShapes(core, selectedShapesOnePerSet(core.document(), core.selection()), angle, commit);
}

bool scaleSelection(TEditorCore& core, float sx, float sy, bool commit) {
    return scaleShapes(core, selectedShapesOnePerSet(core.document(), core.selection()), sx, sy, commit);
}

// One wheel notch turns by one degree; a direction of 0 counts as forward. The change opened here
// surrounds the one rotateShapes opens. Passing false keeps that inner call from settling the debt
// of earlier notches, and the owed step is recorded at the end.
void wheelRotateStep(TEditorCore& core, int direction) {
    const int step = direction >= 0 ? 1 : -1;
    auto change = core.change(TChange::Kind::WheelStep);
    rotateSelection(core, float(step), false);
    change.commitOwingSnapshot(step, 0);
}

void wheelScaleStep(TEditorCore& core, int direction) {
    const int step = direction >= 0 ? 1 : -1;
    // The two factors are not exact opposites: one notch up and one down leaves 1.01 * 0.99 =
    // 0.9999 of the size.
    const float f = step > 0 ? 1.01f : 0.99f;
    auto change = core.change(TChange::Kind::WheelStep);
    scaleSelection(core, f, f, false);
    change.commitOwingSnapshot(0, step);
}

// Shows the owed wheel steps, leaving out a part whose count is 0. With 3 and -2 the text reads as
// the rotate label, ": 3; ", the scale label and ": -2"; with nothing owed it is empty.
QString getPendingTransformText(const TUndoHistory& history) {
    QString text;
    if (history.requireSnapshotRotate() != 0)
        text = i18n::text(QStringLiteral("StatusRotate")) + QStringLiteral(": ") + QString::number(history.requireSnapshotRotate());
    if (history.requireSnapshotScale() != 0) {
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += i18n::text(QStringLiteral("StatusScale")) + QStringLiteral(": ") + QString::number(history.requireSnapshotScale());
    }
    return text;
}

bool settleOwedSnapshot(TEditorCore& core) { return core.settleOwedSnapshot(); }

bool rotateSelectionByText(TEditorCore& core, const QString& text) {
    const double a = typedNumber(text);
    // Full turns and more are refused, as is 0, which also stands for unreadable text. No history
    // step is made then.
    if (a == 0.0 || a <= -360.0 || a >= 360.0)
        return false;
    return rotateSelection(core, float(a), true);
}

bool scaleSelectionByText(TEditorCore& core, const QString& text, TScaleAxes axes) {
    const double r = typedNumber(text);
    // Factors from 0.1 to 10 are accepted, ends included. Unreadable text arrives as 0 and falls
    // below the lower bound.
    if (r < 0.1 || r > 10.0)
        return false;
    const float f = float(r);
    switch (axes) {
    case TScaleAxes::Both: return scaleSelection(core, f, f, true);
    case TScaleAxes::Horizontal: return scaleSelection(core, f, 1.0f, true);
    case TScaleAxes::Vertical: return scaleSelection(core, 1.0f, f, true);
    }
    return false;
}

void flipPath(TVek_Path& shape, TPointF c, bool horizontal) {
    // Reflects one coordinate about c: with c.x 10, a point at x 4 goes to 2 * 10 - 4 = 16.
    auto m = [&](TPointF p) { return horizontal ? TPointF(2 * c.x - p.x, p.y) : TPointF(p.x, 2 * c.y - p.y); };
    const QString kind = shape.ShapeType();
    if (kind == shape_kind::Line) {
        shape.drawLinePath(m(shape.StartPt()), m(shape.EndPt()));
    } else if (kind == shape_kind::Bezier) {
        shape.drawBezierPath(m(shape.StartPt()), m(shape.BezierCp1()), m(shape.BezierCp2()), m(shape.EndPt()));
    } else if (kind == shape_kind::Ellipse) {
        shape.drawEllipsePath(m(shape.GetCenter()), shape.Width(), shape.Height());
    } else if (kind == shape_kind::Dot) {
        // The dot keeps its own size rather than taking the standard one.
        shape.drawDotPath(m(shape.GetCenter()), shape.Width() / 2.0f);
    } else if (kind == shape_kind::Arc) {
        // A reflection reverses the sense of turning, so the sweep changes sign: 90 becomes -90.
        // With the old sign the arc would bulge to the wrong side of its mirrored end points.
        shape.drawArcPath(m(shape.GetCenter()), {shape.Width(), shape.Height()}, m(shape.StartPt()),
                          m(shape.EndPt()), -shape.SweepAngle());
    } else if (kind == shape_kind::Hole) {
        // Mirroring left to right turns an angle a into 180 - a, so 30 becomes 150 and 200 becomes
        // -20, which is brought to 340. Mirroring top to bottom turns 30 into 330.
        const float a = normalisedDegrees(shape.Rotation());
        const float turned = normalisedDegrees(horizontal ? 180.0f - a : 360.0f - a);
        shape.createStichPath(m(shape.GetCenter()), shape.StitchInversed(), shape.PrickingIron(), turned, 0.0f);
    } else if (kind == shape_kind::Other) {
        const TMatrix mirror = horizontal ? TMatrix::translation(-c.x, 0) * TMatrix::scaling(-1, 1)
                                                * TMatrix::translation(c.x, 0)
                                          : TMatrix::translation(0, -c.y) * TMatrix::scaling(1, -1)
                                                * TMatrix::translation(0, c.y);
        shape.mutableData().applyMatrix(mirror);
        shape.getBoundary(true);
    }
}

bool flipSelection(TEditorCore& core, bool horizontal) {
    settleOwedSnapshot(core);
    auto change = core.change();
    const TShapeList& doc = change.document();
    const std::vector<int> shapes = selectedShapesOnePerSet(doc, core.selection());
    // The axis runs through the middle of the box around all the selected shapes, texts included,
    // and is fixed before the first one is mirrored.
    const TPointF c = getBoundaryOfPaths(doc, shapes).center();
    bool flipped = false;
    std::vector<std::uint64_t> keys;
    for (int i : shapes) {
        if (isKind(doc.at(i), shape_kind::Text))
            continue;  // a text stays where it is
        keys.push_back(doc.keyAt(i));
        change.intersections().removeIntersectionsOfPath(doc.keyAt(i));
        // The kind is noted before the edit and decides afterwards whether anything was mirrored,
        // and so whether a history step is made.
        const QString before = doc.at(i).ShapeType();
        flipPath(change.edit(i), c, horizontal);
        change.intersections().addIntersectionsOfIndex(doc, i);
        flipped = flipped || before == shape_kind::Line || before == shape_kind::Bezier
                  || before == shape_kind::Ellipse || before == shape_kind::Dot || before == shape_kind::Arc
                  || before == shape_kind::Hole || before == shape_kind::Other;
    }
    layMandalaSetsOf(core, keys);
    commitStepOrRepaint(core, change, flipped);
    return flipped;
}

// Gives the turn in degrees that lays the line flat or upright, or nothing for a shape that is no
// line. Angles beyond 90 are folded back by 180, because a line is level in either direction; this
// picks the shorter turn, so 150 becomes -30.
std::optional<float> levellingAngle(const TVek_Path& line, bool horizontal) {
    if (!isKind(line, shape_kind::Line))
        return std::nullopt;
    const TPointF v = line.EndPt() - line.StartPt();
    float x = angleBetweenVectors(v, horizontal ? TPointF(100, 0) : TPointF(0, 100));
    if (x > 90.0f)
        x -= 180.0f;
    else if (x < -90.0f)
        x += 180.0f;
    // Both senses of the turn are tried on a unit vector and the one leaving the smaller height
    // (or width, for upright) wins. For a direction of 150 degrees, -30 leads to 120 and 30 to
    // 180, so 30 is returned.
    const TPointF a = rotatedUnitVector(v, x);
    const TPointF b = rotatedUnitVector(v, -x);
    if (horizontal)
        return std::abs(b.y) > std::abs(a.y) ? x : -x;
    return std::abs(b.x) > std::abs(a.x) ? x : -x;
}

// The angle is measured on the given line, but the whole selection is turned by it. An index out
// of range or another kind of shape makes no change.
bool makeLineLevel(TEditorCore& core, int lineIndex, bool horizontal) {
    if (lineIndex < 0 || lineIndex >= core.document().count())
        return false;
    const std::optional<float> angle = levellingAngle(core.document().at(lineIndex), horizontal);
    if (!angle)
        return false;
    return rotateSelection(core, *angle, true);
}

namespace {

// The runtime keys of the shapes that move together when the shape at index
// is reordered: its whole mandala set, or itself.
std::vector<std::uint64_t> reorderGroup(const TShapeList& doc, int index) {
    std::vector<std::uint64_t> keys;
    const int set = doc.at(index).MandalaID();
    if (set <= 0)
        return {doc.keyAt(index)};
    for (int i = 0; i < doc.count(); ++i)
        if (doc.at(i).MandalaID() == set)
            keys.push_back(doc.keyAt(i));
    return keys;
}

// Holes are left out, so a selection of holes alone makes moveSelectionToEnd return false.
std::vector<int> reorderTargets(const TShapeList& doc, const TSelection& selection) {
    std::vector<int> result;
    for (int i : selectedShapesOnePerSet(doc, selection))
        if (!isKind(doc.at(i), shape_kind::Hole))
            result.push_back(i);
    return result;
}

}  // namespace

namespace {

// Each selected shape (with its group or mandala set) to the front or the
// back of the drawing order, in selection order.
bool moveSelectionToEnd(TEditorCore& core, bool front) {
    settleOwedSnapshot(core);
    const std::vector<int> targets = reorderTargets(core.document(), core.selection());
    if (targets.empty())
        return false;
    auto change = core.change();
    const TShapeList& doc = change.document();
    // The keys of all groups are gathered before the first move, because each move shifts other
    // indices. With A, B, C, D and A and C selected, bringing to the front gives B, C, D, A and
    // then B, D, A, C.
    std::vector<std::vector<std::uint64_t>> walk;
    for (int i : targets)
        walk.push_back(reorderGroup(doc, i));
    for (const auto& group : walk)
        for (std::uint64_t key : group)
            change.move(doc.indexOfKey(key), front ? doc.count() - 1 : 0);
    change.commit();
    return true;
}

}  // namespace

bool bringSelectionToFront(TEditorCore& core) { return moveSelectionToEnd(core, true); }

bool sendSelectionToBack(TEditorCore& core) { return moveSelectionToEnd(core, false); }

// Walks the whole document rather than one shape per set, so each selected line, Bézier or arc is
// reversed. Other kinds are passed over.
bool reverseSelectedPaths(TEditorCore& core) {
    settleOwedSnapshot(core);
    auto change = core.change();
    const TShapeList& doc = core.document();
    bool reversed = false;
    for (int i = 0; i < doc.count(); ++i) {
        if (!core.selection().contains(doc.keyAt(i)))
            continue;
        const TVek_Path& s = doc.at(i);
        if (!isKind(s, shape_kind::Line) && !isKind(s, shape_kind::Bezier) && !isKind(s, shape_kind::Arc))
            continue;
        change.edit(i).reversePath();
        reversed = true;
    }
    // Unlike the other commands the direction is no outline change, but it
    // is saved, so it is a change of the document like any other.
    if (reversed)
        change.commit();
    else
        core.requestRefresh();
    return reversed;
}

// Marks the point as specified, so fixTransformCentre returns it for later rotations and scalings
// instead of working out the middle of the shapes.
void setRotationCentre(TEditorCore& core, TPointF point) {
    core.pointer().FRotationCenter = point;
    core.pointer().FIsRotationCenterSpecified = true;
}
