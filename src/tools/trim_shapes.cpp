/*
 * Cuts shapes at their crossings and writes the outcome to the document as one change. The value
 * routines compute a TTrimResult, a pair of halves or a pair of lines without touching the core;
 * the commands find the shapes, call them and then edit and commit. An absent result means the
 * shape stays as it was, while a present but empty one means the whole shape is removed, so the
 * two must not be confused. Lines, arcs and circles come back as new pieces, and only a Bézier can
 * be kept in place.
 */
#include "tools/trim_shapes.h"

#include "geometry/bezier_offset.h"
#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "model/intersections.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/hit_testing.h"
#include "tools/mandala_commands.h"
#include "tools/prompts.h"
#include "tools/selection_commands.h"
#include "tools/trim_ranges.h"

#include <cmath>
#include <numbers>

namespace {


// A new shape in the style of another, its identifier to come.
TVek_Path trimStyledLike(const TVek_Path& shape) {
    // The -1 stands until the shape is added, so callers read a piece's ID from the document
    // afterwards.
    return TVek_Path(shape.PalletIndex(), shape.Color(), shape.Thickness(), shape.Dash(), -1);
}

TVek_Path lineLike(const TVek_Path& shape, TPointF from, TPointF to) {
    TVek_Path line = trimStyledLike(shape);
    line.drawLinePath(from, to);
    return line;
}

TVek_Path arcLike(const TVek_Path& shape, TPointF centre, TPointF radius, TPointF from, TPointF to, float sweep) {
    TVek_Path arc = trimStyledLike(shape);
    arc.drawArcPath(centre, radius, from, to, sweep);
    return arc;
}

TCubicPoints cubicOf(const TVek_Path& b) { return {b.StartPt(), b.BezierCp1(), b.BezierCp2(), b.EndPt()}; }

void reshape(TVek_Path& bezier, const TCubicPoints& z) { bezier.drawBezierPath(z[0], z[1], z[2], z[3]); }

bool isCircle(const TVek_Path& shape) {
    return shape.ShapeType() == shape_kind::Ellipse && std::fabs(shape.Width() - shape.Height()) <= 0.01f;
}

// Angle of p about c in degrees, the way arcs sweep (+x toward +y).
double trimAngleAbout(TPointF c, TPointF p) {
    return std::atan2(double(p.y) - c.y, double(p.x) - c.x) * 180.0 / std::numbers::pi;
}

void refuse(TEditorCore& core, const char* key) {
    core.window().prompts().ask(Prompts::Kind::Error, i18n::text(QString::fromLatin1(key)), {Prompts::Answer::Ok});
}

}  // namespace

TTrimResult trimLine(const TVek_Path& line, TPointF cutA, TPointF cutB) {
    TTrimResult result;
    const TPointF start = line.StartPt(), end = line.EndPt();
    if (!isFinite(start) || !isFinite(end) || !isFinite(cutA) || !isFinite(cutB))
        return result;
    const float e = distanceBetween(start, cutA), g = distanceBetween(end, cutB);
    // Each cut is also measured against the opposite end. On a line from 0 to 10 with cuts 2 and
    // 8, f + l is 16 and e + g is 4, so they are in order; with 8 and 2 the sums swap and so do
    // the cuts.
    const float f = distanceBetween(start, cutB), l = distanceBetween(end, cutA);
    // The cuts may come in the other order along the line.
    const bool inOrder = f + l > e + g;
    const TPointF startCut = inOrder ? cutA : cutB, endCut = inOrder ? cutB : cutA;
    // Picks the distance from the start to whichever cut became startCut; a cut on the end itself
    // gives 0 and so no piece.
    if (roundTo2Decimals(inOrder ? e : f) > 0.1f)
        result.pieces.push_back(lineLike(line, start, startCut));
    if (roundTo2Decimals(inOrder ? g : l) > 0.1f)
        result.pieces.push_back(lineLike(line, end, endCut));
    return result;
}

TTrimResult trimArc(const TVek_Path& arc, TPointF cutA, TPointF cutB) {
    TTrimResult result;
    // An arc's Width() and Height() serve directly as its radii, unlike a circle's below, where
    // the width is halved.
    const TPointF c = arc.Center(), r(arc.Width(), arc.Height());
    if (!isFinite(c) || !isFinite(cutA) || !isFinite(cutB) || !(r.x > 0.0f) || !(r.y > 0.0f))
        return result;
    // Both pieces take the sign of the original sweep, so they run the same way round as the arc
    // did.
    const float sign = arc.SweepAngle() < 0 ? -1.0f : 1.0f;
    // Length of half a turn, about 31.4 for a radius of 10. Two points on a circle fit two arcs,
    // and a piece longer than this has to be given the larger angle.
    const float halfRound = std::numbers::pi_v<float> * arc.Width();
    const float lenA = arc.calcLengthFromAPoint(cutA, -1);
    const float lenB = arc.calcLengthFromAPoint(cutB, 1);
    if (roundTo2Decimals(lenA) > 0.4f && !isSamePoint(cutA, arc.StartPt()))
        result.pieces.push_back(
            arcLike(arc, c, r, arc.StartPt(), cutA, calcSignedAngle(c, arc.StartPt(), cutA, lenA > halfRound, sign)));
    if (roundTo2Decimals(lenB) > 0.4f && !isSamePoint(cutB, arc.EndPt()))
        result.pieces.push_back(
            arcLike(arc, c, r, cutB, arc.EndPt(), calcSignedAngle(c, cutB, arc.EndPt(), lenB > halfRound, sign)));
    return result;
}

std::optional<TTrimResult> trimCircle(const TVek_Path& circle, TPointF cutA, TPointF cutB, TPointF click) {
    // Compared after rounding, so 10.004 and 10.006 count as an oval here although isCircle
    // accepts them.
    if (roundTo2Decimals(circle.Width()) != roundTo2Decimals(circle.Height()))
        return std::nullopt;
    TTrimResult result;
    const TPointF c = circle.Center();
    const float radius = circle.Width() / 2.0f;
    // One cut (or two on one spot) leaves no arc to keep: the circle goes.
    if (!isFinite(c) || !isFinite(cutA) || !isFinite(cutB) || !isFinite(click) || !(radius > 0.0f) ||
        isSamePoint(cutA, cutB))
        return result;
    const float shortWay = calcSignedAngle(c, cutA, cutB, false, 0.0f);
    if (!std::isfinite(shortWay) || shortWay == 0.0f)
        return result;
    // The same two cuts joined the other way round: a short way of 90 gives -270, and -90 gives
    // 270.
    const float longWay = shortWay > 0 ? shortWay - 360.0f : shortWay + 360.0f;
    // Turning from cutA the short way: does the click come before cutB?
    const double turn = (trimAngleAbout(c, click) - trimAngleAbout(c, cutA)) * (shortWay > 0 ? 1.0 : -1.0);
    // std::fmod keeps the sign of a negative turn, so 360 is added and the remainder taken again
    // to land in 0 to 360. With cutA at 0° and cutB at 90°, a click at 45° gives 45 and the -270
    // arc is kept; a click at -90° gives 270, beyond 90, and the 90 arc is kept.
    const double along = std::fmod(std::fmod(turn, 360.0) + 360.0, 360.0);
    const bool clickOnShortArc = along <= std::fabs(double(shortWay));
    result.pieces.push_back(arcLike(circle, c, {radius, radius}, cutA, cutB, clickOnShortArc ? longWay : shortWay));
    return result;
}

std::optional<std::pair<TVek_Path, TVek_Path>> splitBezierAtPoint(const TVek_Path& bezier, TPointF pt) {
    if (bezier.ShapeType() != shape_kind::Bezier || !isFinite(pt))
        return std::nullopt;
    const TCubicPoints z = cubicOf(bezier);
    for (TPointF p : z)
        if (!isFinite(p))
            return std::nullopt;
    const TVek_Path::TBezierNearest nearest = bezier.findNearestBezierT(pt);
    const double t = nearest.t;
    // Written as negated conditions so that a NaN distance or parameter is refused too. A cut on
    // an end would leave one half with no length.
    if (!(distanceBetween(pt, nearest.point) <= 3.0f) || !(t > 0.0 && t < 1.0) ||
        isSamePoint(nearest.point, z[0]) || isSamePoint(nearest.point, z[3]))
        return std::nullopt;
    const std::array<TCubicPoints, 2> halves = splitCubicAt(z, t);
    // The first part starts as a copy and so keeps the identifier and other properties; the second
    // takes over only the style, which is why its layer is set separately.
    std::pair<TVek_Path, TVek_Path> parts{bezier, trimStyledLike(bezier)};
    reshape(parts.first, halves[0]);
    parts.second.setLayerID(bezier.LayerID());
    reshape(parts.second, halves[1]);
    return parts;
}

std::optional<TTrimResult> trimBezier(const TVek_Path& bezier, TPointF cutA, TPointF cutB) {
    TTrimResult result;
    // findTrimBoundary returns the curve's own end when there is no crossing that way, so a cut
    // within 0.1 of that end means there is nothing to keep on that side.
    const bool keepsStart = distanceBetween(cutA, bezier.StartPt()) >= 0.1f;
    const bool keepsEnd = distanceBetween(cutB, bezier.EndPt()) >= 0.1f;
    if (keepsStart) {
        auto first = splitBezierAtPoint(bezier, cutA);
        if (!first)
            return std::nullopt;
        result.kept = std::move(first->first);
        if (keepsEnd) {
            // The second cut is made on what remains after the first, and the middle part,
            // last->first, is dropped: that is the trimmed piece.
            auto last = splitBezierAtPoint(first->second, cutB);
            if (!last)
                return std::nullopt;
            result.pieces.push_back(std::move(last->second));
        }
    } else if (keepsEnd) {
        // With nothing kept at the start, kept stays empty: the original goes and its tail is
        // added as a new shape.
        auto last = splitBezierAtPoint(bezier, cutB);
        if (!last)
            return std::nullopt;
        result.pieces.push_back(std::move(last->second));
    }
    return result;
}

std::optional<TLinePair> extendOrTrimLinePair(const TVek_Path& line1, const TVek_Path& line2) {
    for (const TVek_Path* line : {&line1, &line2})
        if (line->ShapeType() != shape_kind::Line || !isFinite(line->StartPt()) || !isFinite(line->EndPt()) ||
            isSamePoint(line->StartPt(), line->EndPt()))
            return std::nullopt;
    const std::vector<TIntersection> crossings = findPathIntersections(line1, line2, nullptr, true);
    if (crossings.size() != 1 || !isFinite(crossings.front().Point))
        return std::nullopt;
    const TPointF x = crossings.front().Point;
    auto isEnd = [x](const TVek_Path& l) { return isSamePoint(x, l.StartPt()) || isSamePoint(x, l.EndPt()); };
    // The lines already form a corner, so there is no end to move.
    if (isEnd(line1) && isEnd(line2))
        return std::nullopt;
    TLinePair pair{line1, line2, x};
    for (TVek_Path* line : {&pair.line1, &pair.line2}) {
        const TPointF s = line->StartPt(), e = line->EndPt();
        // The end farther from the crossing stays and the direction is preserved. For a line from
        // 0 to 10, a crossing at 8 gives 0 to 8, one at 12 gives 0 to 12 and one at -3 gives -3 to
        // 10.
        if (distanceBetween(x, e) > distanceBetween(x, s))
            line->drawLinePath(x, e);
        else
            line->drawLinePath(s, x);
    }
    return pair;
}

bool trimShapeAtPoint(TEditorCore& core, TPointF pt) {
    const TPathHits hits = findPathsAtPoint(core.hitScene(), true, pt, false, false, false);
    if (hits.shapes.empty())
        return false;
    const int index = hits.best >= 0 ? hits.best : hits.shapes.front();
    const std::uint64_t key = core.document().keyAt(index);
    // The outline index belongs to the best hit only; for another shape the walk starts at its
    // first point.
    const TClickedPiece clicked{key, hits.best == index ? hits.clickedPathIndex : 0};
    core.pointer().FClickedPiece = clicked;
    // A copy, because the document's shape is replaced or removed below while its geometry and ID
    // are still needed.
    const TVek_Path shape = core.document().at(index);
    const QString& type = shape.ShapeType();
    const bool circle = isCircle(shape);
    // Checked before the change is opened, so a refused kind touches nothing in the document.
    if (type != shape_kind::Line && type != shape_kind::Bezier && type != shape_kind::Arc && !circle) {
        refuse(core, "TrimmingNotSupported");
        return false;
    }
    auto change = core.change();
    const int mandala = shape.MandalaID();
    if (mandala > 0) {
        // The copies' intersections may have been skipped: the cuts need them.
        change.intersections().removeIntersectionsOfPath(key);
        change.intersections().addIntersectionsOfIndex(change.document(), index);
    }
    const TIntersections& crossings = change.intersections().intersections();
    std::optional<TTrimResult> result;
    if (type == shape_kind::Line) {
        const auto [cutA, cutB] = getLineTrimRange(crossings, shape, key, pt);
        result = trimLine(shape, cutA, cutB);
    } else {
        const auto range = getCurveTrimRange(crossings, shape, key, clicked);
        if (!range)
            return false;
        const auto [cutA, cutB] = *range;
        if (type == shape_kind::Bezier)
            result = trimBezier(shape, cutA, cutB);
        else if (type == shape_kind::Arc)
            result = trimArc(shape, cutA, cutB);
        else if (!(result = trimCircle(shape, cutA, cutB, pt))) {
            // Reached when the two diameters pass isCircle but differ once rounded to two
            // decimals.
            refuse(core, "OvalTrimmingNotSupported");
            return false;
        }
    }
    // A split that failed leaves the curve as it was, without a step.
    if (!result)
        return false;
    std::vector<int> changed;
    if (mandala == 0) {
        if (result->kept) {
            // The replacement goes in at index before any piece is added, while that index still
            // names the trimmed shape.
            change.replace(index, std::move(*result->kept));
            changed.push_back(shape.ID());
        } else {
            change.remove(index);
        }
        // The ID is looked up after the add, since the piece itself carries -1.
        for (TVek_Path& piece : result->pieces)
            changed.push_back(change.document().at(change.add(std::move(piece))).ID());
    } else {
        if (result->kept) {
            change.replace(index, std::move(*result->kept));
            // The shortened shape stays the source of its set, so its copies are brought in line
            // with it; with nothing kept, the whole set is deleted and only the pieces are laid
            // out anew.
            core.mandalaCommands().updateMandalaCopies(key, false);
            changed.push_back(shape.ID());
        } else {
            core.mandalaCommands().deleteMandalaSet(mandala);
        }
        core.mandalaCommands().addMandalaShapes(result->pieces, false, false);
    }
    change.commit(changed);
    return true;
}

bool actExtendOrTrimLinesExecute(TEditorCore& core) {
    const TShapeList& doc = core.document();
    int count = 0;
    const std::vector<int> selected = getSelectedPaths(doc, core.selection(), true, true, count);
    if (selected.size() != 2)
        return false;
    const std::optional<TLinePair> pair = extendOrTrimLinePair(doc.at(selected[0]), doc.at(selected[1]));
    if (!pair)
        return false;
    // Opened only once the pair is known to be valid; both lines are replaced in place and keep
    // their identifiers.
    auto change = core.change();
    change.replace(selected[0], pair->line1);
    change.replace(selected[1], pair->line2);
    change.commit({pair->line1.ID(), pair->line2.ID()});
    return true;
}

namespace {

// The first selected Bézier under the canvas point that can be cut there,
// with its two halves.
struct TBezierSplit {
    int index;
    std::pair<TVek_Path, TVek_Path> parts;
};

std::optional<TBezierSplit> selectedBezierSplitAt(const TEditorCore& core, TPointF screen) {
    const TPathHits hits = findPathsAtScreenPoint(core.hitScene(), false, screen, true, false, false);
    // Shapes are hit at the raw canvas point but cut at the snapped one, so a curve under the
    // pointer can still be refused when snapping moved the point more than 3 mm off it. The loop
    // then tries the next hit.
    const TPointF pt = core.screenToRealSnapped(screen);
    const TShapeList& doc = core.document();
    for (int i : hits.shapes) {
        if (!core.selection().contains(doc.keyAt(i)) || doc.at(i).ShapeType() != shape_kind::Bezier)
            continue;
        if (auto parts = splitBezierAtPoint(doc.at(i), pt))
            return TBezierSplit{i, std::move(*parts)};
    }
    return std::nullopt;
}

}  // namespace

bool canSplitSelectedBezierAt(const TEditorCore& core, TPointF screen) {
    // Runs the same search as the split and discards the halves, so the answer agrees with what
    // the command would do.
    return selectedBezierSplitAt(core, screen).has_value();
}

bool splitSelectedBezierAt(TEditorCore& core, TPointF screen) {
    std::optional<TBezierSplit> split = selectedBezierSplitAt(core, screen);
    if (!split)
        return false;
    const int i = split->index;
    auto change = core.change();
    // Read before the part is moved into the document, as is the layer below: within one call the
    // order of evaluating arguments is not fixed.
    const int id = split->parts.first.ID();
    change.replace(i, std::move(split->parts.first));
    const int layer = split->parts.second.LayerID();
    const int added = change.add(std::move(split->parts.second), layer);
    const TShapeList& now = change.document();
    // The selection works with runtime keys, while commit takes shape IDs, so both are read from
    // the document after the two edits.
    core.selection().select(now.keyAt(i));
    core.selection().select(now.keyAt(added));
    change.commit({id, now.at(added).ID()});
    return true;
}

bool actSplitHereExecute(TEditorCore& core) {
    TSelectionCommands& selection = core.selectionCommands();
    if (!splitSelectedBezierAt(core, selection.state().FLastRightClickPos))
        return false;
    // Refreshed only after a successful split, when the selection has gained the second half.
    selection.updateSelectionActions();
    return true;
}
