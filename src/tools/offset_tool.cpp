/*
 * Builds parallel copies of the selected shapes and runs the tool that previews and adds them.
 * Each kind has its own function, which settles the side from the pointer and returns new geometry
 * without touching the document; offsetShapes picks the function and applies the style. The
 * preview stops there and only draws the result. A click on empty canvas sends the same selection,
 * pointer and distance through createOffsetShapes, which adds the copies first, then closes small
 * gaps to line ends, and finally clears the selection and commits.
 */
#include "tools/offset_tool.h"

#include "geometry/bezier_offset.h"
#include "geometry/geometry_routines.h"
#include "model/draw_pallet.h"
#include "model/shape_list.h"
#include "model/groups.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/hit_testing.h"
#include "tools/mandala_commands.h"
#include "tools/selection_commands.h"
#include "tools/tool_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>

namespace {


// Carries style only; the caller has to draw a geometry into it before use. The identifier -1
// marks it as not yet part of the document.
TVek_Path offsetStyledLike(const TVek_Path& shape) {
    return TVek_Path(shape.PalletIndex(), shape.Color(), shape.Thickness(), shape.Dash(), -1);
}

// The tolerance is relative for values above 1 and a fixed 0.0001 below that, so zero can be
// compared too. 200 and 200.01 count as equal (tolerance 0.02), 0 and 0.01 do not.
bool offsetSameValue(float u, float v) {
    return std::fabs(u - v) <= std::max(1e-4f * std::min(std::fabs(u), std::fabs(v)), 1e-4f);
}

// In degrees from -180 to 180, so differences between two results must be wrapped before they are
// compared with a sweep.
double offsetAngleAbout(TPointF c, TPointF p) {
    return std::atan2(double(p.y) - c.y, double(p.x) - c.x) * 180.0 / std::numbers::pi;
}

// The pointer lies beyond the arc, within the angles its sweep covers.
bool beyondArc(const TVek_Path& arc, TPointF pointer) {
    const TPointF c = arc.Center();
    // An arc's Width and Height are radii, unlike an ellipse's, which are whole axes. The larger
    // one decides whether the pointer is outside.
    const float radius = std::max(arc.Width(), arc.Height());
    if (!(distanceBetween(c, pointer) > radius))
        return false;
    const double sweep = arc.SweepAngle();
    // Measures how far the pointer lies from the start in the direction of the sweep, wrapped into
    // 0 to 360. With the start at 170 and the pointer at -170 degrees the difference is -340,
    // which becomes 20: inside a sweep of 30. For a sweep of -30 the sign flips, giving 340, which
    // is outside.
    const double turn = (offsetAngleAbout(c, pointer) - offsetAngleAbout(c, arc.StartPt())) * (sweep < 0 ? -1.0 : 1.0);
    const double along = std::fmod(std::fmod(turn, 360.0) + 360.0, 360.0);
    return along <= std::fabs(sweep);
}

constexpr std::uint32_t kOffsetShiftBit = 1, kOffsetCtrlBit = 4;  // TToolClick::shift bits

TPointF offsetPointerOf(const TEditorCore& core, TPointF screen) { return core.view().screenToReal(screen); }

}  // namespace

std::optional<TVek_Path> offsetLine(const TVek_Path& line, TPointF pointer, float distance) {
    const TPointF s = line.StartPt(), e = line.EndPt();
    // A line whose ends coincide has no direction and so no normal to move along.
    if (!isFinite(s) || !isFinite(e) || !isFinite(pointer) || !std::isfinite(distance) || s == e)
        return std::nullopt;
    const TPointF normal = offsetNormal(e - s, 1.0);
    const TPointF toPointer = pointer - s;
    // Signed distance of the pointer from the endless line through both ends; its sign alone picks
    // the side.
    const double side = double(toPointer.x) * normal.x + double(toPointer.y) * normal.y;
    // On the line itself: down, or right for a vertical line.
    float sign = side > 0 ? 1.0f : -1.0f;
    // The sign follows the normal, so the result does not depend on which way the line was drawn.
    // For a horizontal line and distance 3, the normal (0, -1) gives sign -1 and the normal (0, 1)
    // gives sign 1; both shift by (0, 3).
    if (side == 0.0)
        sign = (normal.y != 0.0f ? normal.y > 0.0f : normal.x > 0.0f) ? 1.0f : -1.0f;
    const TPointF shift = normal * (sign * distance);
    TVek_Path copy = offsetStyledLike(line);
    copy.drawLinePath(s + shift, e + shift);
    return copy;
}

std::optional<TVek_Path> offsetArc(const TVek_Path& arc, TPointF pointer, float distance) {
    const TPointF c = arc.Center();
    if (!isFinite(c) || !isFinite(arc.StartPt()) || !isFinite(arc.EndPt()) || !isFinite(pointer) ||
        !std::isfinite(distance))
        return std::nullopt;
    const float delta = beyondArc(arc, pointer) ? distance : -distance;
    // Radii and ends must change by the same delta, or the ends would leave the new arc. Radius 10
    // about the origin with distance 3 and the pointer inside gives radius 7, and an end at (10,
    // 0) moves to (7, 0).
    const TPointF radii(arc.Width() + delta, arc.Height() + delta);
    // A radius that is positive but rounds to 0.00 is refused as well, for instance 3.004 shrunk
    // by 3.
    if (!(radii.x > 0.0f) || !(radii.y > 0.0f) || roundTo2Decimals(radii.x) <= 0.0f)
        return std::nullopt;
    TVek_Path copy = offsetStyledLike(arc);
    copy.drawArcPath(c, radii, arc.StartPt() + unitVector(c, arc.StartPt()) * delta,
                     arc.EndPt() + unitVector(c, arc.EndPt()) * delta, arc.SweepAngle());
    return copy;
}

std::optional<TVek_Path> offsetEllipse(const TVek_Path& ellipse, TPointF pointer, float distance) {
    const TPointF c = ellipse.Center();
    if (!isFinite(c) || !isFinite(pointer) || !std::isfinite(distance))
        return std::nullopt;
    // Width is the whole axis here, hence the half in the comparison and the doubled delta below.
    // An ellipse 20 wide is compared at 10 from its centre, and distance 3 makes it 26 or 14 wide.
    const float delta = distanceBetween(pointer, c) > ellipse.Width() / 2.0f ? distance : -distance;
    const float width = ellipse.Width() + 2.0f * delta, height = ellipse.Height() + 2.0f * delta;
    if (!(width > 0.0f) || !(height > 0.0f))
        return std::nullopt;
    TVek_Path copy = offsetStyledLike(ellipse);
    copy.drawEllipsePath(c, width, height);
    return copy;
}

std::vector<TVek_Path> offsetBezier(const TVek_Path& bezier, TPointF pointer, float distance) {
    const TCubicPoints z{bezier.StartPt(), bezier.BezierCp1(), bezier.BezierCp2(), bezier.EndPt()};
    for (TPointF p : z)
        if (!isFinite(p))
            return {};
    // Four equal points have neither a tangent nor a side. Partly coinciding points are let
    // through and handled at the tangent below.
    if (!isFinite(pointer) || !std::isfinite(distance) || (z[0] == z[1] && z[1] == z[2] && z[2] == z[3]))
        return {};
    // True when the four points share one coordinate, x or y as the member pointer says, within
    // the tolerance of offsetSameValue.
    auto all = [&z](float TPointF::*axis) {
        return offsetSameValue(z[3].*axis, z[0].*axis) && offsetSameValue(z[1].*axis, z[0].*axis) &&
               offsetSameValue(z[2].*axis, z[0].*axis);
    };
    // Stays empty for everything but upright and level curves, so a straight slanted one takes the
    // general way below. A pointer exactly level with the curve takes the minus side.
    std::optional<TPointF> shift;
    if (all(&TPointF::x))
        shift = TPointF(pointer.x > z[0].x ? distance : -distance, 0.0f);
    else if (all(&TPointF::y))
        shift = TPointF(0.0f, pointer.y > z[0].y ? distance : -distance);
    std::vector<TCubicPoints> pieces;
    if (shift) {
        TCubicPoints& moved = pieces.emplace_back();
        for (std::size_t k = 0; k < 4; ++k)
            moved[k] = z[k] + *shift;
    } else {
        // The side of the pointer as seen from the curve's nearest point: the
        // moved ends alone would pick the inner curve for a pointer above
        // the top of an arch.
        double bestT = 0.0, bestGap = -1.0;
        // Samples the curve at 101 parameters from 0 to 1. The strict comparison keeps the
        // earliest of equally near points, and the negative start value makes the first sample
        // count.
        for (int k = 0; k <= 100; ++k) {
            const double t = k / 100.0;
            const double gap = distanceBetween(bezierPointAt(z, t), pointer);
            if (bestGap < 0.0 || gap < bestGap) {
                bestGap = gap;
                bestT = t;
            }
        }
        // The tangent vanishes where control points fall on an end, which would leave no normal;
        // the direction belonging to the nearer half of the curve stands in for it.
        TPointF tangent = bezierTangent(z, bestT);
        if (tangent == TPointF())
            tangent = bezierEndDirection(z, bestT > 0.5);
        // The side is judged with the same offsetNormal the lines use, and the sign of the
        // distance passed on must keep to that convention, or the copy would land opposite the
        // pointer.
        const TPointF side = offsetNormal(tangent, 1.0);
        const TPointF toPointer = pointer - bezierPointAt(z, bestT);
        const bool plusSide = double(side.x) * toPointer.x + double(side.y) * toPointer.y > 0.0;
        // Half the promised tolerance leaves room for what lies between
        // the samples the halving measures at.
        pieces = offsetCubicPieces(z, plusSide ? distance : -distance, kBezierOffsetTolerance / 2.0);
    }
    // One bad point discards the whole result, since a chain with a missing piece would leave a
    // gap.
    std::vector<TVek_Path> copies;
    for (const TCubicPoints& piece : pieces) {
        for (TPointF p : piece)
            if (!isFinite(p))
                return {};
        TVek_Path& copy = copies.emplace_back(offsetStyledLike(bezier));
        copy.drawBezierPath(piece[0], piece[1], piece[2], piece[3]);
    }
    return copies;
}

// A curved Bézier can add several pieces and a degenerate shape none, so positions in the result
// do not match those in indices.
std::vector<TVek_Path> offsetShapes(const TShapeList& doc, const std::vector<int>& indices, TPointF pointer,
                                    float distance, const TShapeStyle& style) {
    std::vector<TVek_Path> copies;
    copies.reserve(indices.size());
    for (int i : indices) {
        const TVek_Path& shape = doc.at(i);
        const QString& type = shape.ShapeType();
        std::vector<TVek_Path> made;
        std::optional<TVek_Path> copy;
        if (type == shape_kind::Line)
            copy = offsetLine(shape, pointer, distance);
        else if (type == shape_kind::Bezier)
            made = offsetBezier(shape, pointer, distance);
        else if (type == shape_kind::Ellipse)
            copy = offsetEllipse(shape, pointer, distance);
        else if (type == shape_kind::Arc)
            copy = offsetArc(shape, pointer, distance);
        if (copy)
            made.push_back(std::move(*copy));
        // Replaces the style taken over from the source, for every piece of a chain alike.
        for (TVek_Path& piece : made) {
            takeShapeStyle(piece, style);
            copies.push_back(std::move(piece));
        }
    }
    return copies;
}

// Only reads the document and returns the reshaped forms; the caller puts them in. First it files
// the line ends by cell, then it looks up both ends of each arc and Bézier.
std::vector<std::pair<int, TVek_Path>> snapNearEndPoints(const TShapeList& doc) {
    constexpr float kReach = 0.1f;
    // The lines filed by the cells of a grid under their ends; cells twice
    // the reach wide, so the 3 x 3 cells about an end hold every line end
    // within reach of it.
    constexpr double kCellSize = 2.0 * kReach;
    // Rounds down rather than towards zero, so -0.05 falls in cell -1 and not in cell 0 with 0.05.
    // The clamp keeps huge coordinates within what the integer conversion can hold.
    auto cellOfValue = [](float v) {
        return std::int64_t(std::clamp(std::floor(double(v) / kCellSize), -1e15, 1e15));
    };
    // Packs both cell numbers into one key. Far-apart cells can share a key, which does no harm:
    // it only adds candidates, and the distance test drops them.
    auto cellKey = [](std::int64_t x, std::int64_t y) { return (x << 32) ^ (y & 0xFFFFFFFF); };
    std::unordered_map<std::int64_t, std::vector<int>> lineEnds;
    for (int j = 0; j < doc.count(); ++j) {
        const TVek_Path& line = doc.at(j);
        if (line.ShapeType() != shape_kind::Line)
            continue;
        for (TPointF p : {line.StartPt(), line.EndPt()})
            if (isFinite(p))
                lineEnds[cellKey(cellOfValue(p.x), cellOfValue(p.y))].push_back(j);
    }
    std::vector<std::pair<int, TVek_Path>> snapped;
    if (lineEnds.empty())
        return snapped;
    std::vector<int> candidates;
    for (int i = 0; i < doc.count(); ++i) {
        const TVek_Path& shape = doc.at(i);
        const bool arc = shape.ShapeType() == shape_kind::Arc;
        if (!arc && shape.ShapeType() != shape_kind::Bezier)
            continue;
        TPointF start = shape.StartPt(), end = shape.EndPt();
        if (!isFinite(start) || !isFinite(end))
            continue;
        // An end moves onto a line's end nearer than 0.1 (first its like end,
        // then its other one); a later line in document order has the last word.
        auto near = [](TPointF p, TPointF q) { return !(p == q) && distanceBetween(p, q) < kReach; };
        // Moves p while it walks the lines, so each later line is measured from where the earlier
        // one left it. With p at (5, 5) and line ends at (5.06, 5) and (5.12, 5) in that order, p
        // goes to 5.06 and then to 5.12, although 5.12 was out of reach at first.
        auto snapEnd = [&](TPointF& p, bool isStart) {
            candidates.clear();
            const std::int64_t cx = cellOfValue(p.x), cy = cellOfValue(p.y);
            for (std::int64_t x = cx - 1; x <= cx + 1; ++x)
                for (std::int64_t y = cy - 1; y <= cy + 1; ++y)
                    if (const auto cell = lineEnds.find(cellKey(x, y)); cell != lineEnds.end())
                        candidates.insert(candidates.end(), cell->second.begin(), cell->second.end());
            // The cells yield candidates in no useful order; sorting restores document order, on
            // which the last word depends. A line with both ends nearby appears twice and is
            // reduced to one.
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            for (int j : candidates) {
                const TVek_Path& line = doc.at(j);
                const TPointF first = isStart ? line.StartPt() : line.EndPt();
                const TPointF second = isStart ? line.EndPt() : line.StartPt();
                if (near(p, first))
                    p = first;
                else if (near(p, second))
                    p = second;
            }
        };
        snapEnd(start, true);
        snapEnd(end, false);
        // Shapes that did not move are left out, so the caller replaces only what changed.
        if (start == shape.StartPt() && end == shape.EndPt())
            continue;
        // Only the ends move: an arc keeps its centre, radii and sweep, a Bézier its two control
        // points.
        TVek_Path moved = shape;
        if (arc)
            moved.drawArcPath(shape.Center(), {shape.Width(), shape.Height()}, start, end, shape.SweepAngle());
        else
            moved.drawBezierPath(start, shape.BezierCp1(), shape.BezierCp2(), end);
        snapped.emplace_back(i, std::move(moved));
    }
    return snapped;
}

// The copies are worked out before a change is opened, so a selection that yields nothing leaves
// the document and its undo steps alone.
bool createOffsetShapes(TEditorCore& core, TPointF pointer) {
    int count = 0;
    const std::vector<int> selected = getSelectedPaths(core.document(), core.selection(), true, true, count);
    TShapeStyle style = core.currentStyle();
    style.palletIndex = core.style().FPalletList.getSelectedPalletIndex();
    std::vector<TVek_Path> copies = offsetShapes(core.document(), selected, pointer,
                                                 core.toolOptions().get<TOffsetOptions>().distanceMm, style);
    if (copies.empty())
        return false;
    auto change = core.change();
    std::vector<int> changed;
    if (core.mandala().FIsMandalaMode) {
        core.mandalaCommands().addMandalaShapes(copies, false, false);
    } else {
        for (TVek_Path& copy : copies)
            changed.push_back(change.document().at(change.add(std::move(copy))).ID());
    }
    // Only a made copy snaps: the preview leaves the document alone.
    for (auto& [index, shape] : snapNearEndPoints(change.document())) {
        // The identifier is read before the shape is moved away in the next statement.
        changed.push_back(shape.ID());
        change.replace(index, std::move(shape));
    }
    core.selectionCommands().deselectAllShapes();
    change.commit(changed);
    return true;
}

// This flag is what repaintsOnMove and paintPreview ask for; without it no copies follow the
// pointer.
void TOffsetTool::chosen(TEditorCore& core) { core.pointer().FIsOffsetMode = true; }

bool TOffsetTool::mayPick(const TVek_Path& shape) const {
    return shape.ShapeType() != shape_kind::Other && shape.ShapeType() != shape_kind::Text;
}

void TOffsetTool::pickedNothing(TEditorCore& core, std::uint32_t) {
    core.selectionCommands().updateSelectionActions();
}

bool TOffsetTool::repaintsOnMove(const TEditorCore& core) const { return core.pointer().FIsOffsetMode; }

bool TOffsetTool::keepsSelectionOnClick(const TEditorCore&) const { return true; }

// Returning false leaves the click to the dispatcher, which picks the shape; true means copies
// were made.
bool TOffsetTool::click(TEditorCore& core, const TToolClick& click) {
    // A shape under the pointer is picked (free outlines and texts are not
    // offset, so they count as empty canvas).
    const THitScene scene = core.hitScene();
    // Holding Shift or Ctrl narrows the search.
    const bool wide = !(click.shift & (kOffsetShiftBit | kOffsetCtrlBit));
    // Both searches, without and with insideOther, must find nothing that can be offset before the
    // spot counts as empty. The kinds skipped here are the ones mayPick refuses.
    for (bool insideOther : {false, true}) {
        const TPathHits hits = findPathsAtScreenPoint(scene, false, click.screen, wide, insideOther, true);
        for (int i : hits.shapes) {
            const QString& type = core.document().at(i).ShapeType();
            if (type != shape_kind::Other && type != shape_kind::Text)
                return false;
        }
    }
    const bool made = createOffsetShapes(core, offsetPointerOf(core, click.screen));
    if (made)
        core.selectionCommands().updateSelectionActions();
    return made;
}

void TOffsetTool::paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const {
    if (!core.pointer().FIsOffsetMode)
        return;
    int count = 0;
    const std::vector<int> selected = getSelectedPaths(core.document(), core.selection(), true, true, count);
    if (selected.empty())
        return;
    // Uses the last mouse position in place of a click's, converted the same way, so the outlines
    // show where a click now would put the copies, before any snapping to line ends.
    const TPointF pointer = offsetPointerOf(core, core.pointer().FLastMousePos);
    const std::vector<TVek_Path> copies = offsetShapes(core.document(), selected, pointer,
                                                       core.toolOptions().get<TOffsetOptions>().distanceMm, {});
    // Saved so that it can be put back at the end; its fill is carried through both pens set in
    // between.
    const TPreviewPen pen = canvas.pen();
    canvas.setPen({canvas.colour(TPreviewColour::Offset), 1.0f, TStrokeDash::Solid, pen.fill});
    for (const TVek_Path& copy : copies)
        canvas.outline(copy, 1.0f);
    // A Bezier copy shows its handles: lines to its control points, a small
    // square on each.
    canvas.setPen({0xFF0000FF, 1.0f, TStrokeDash::Solid, pen.fill});
    for (const TVek_Path& copy : copies) {
        if (copy.ShapeType() != shape_kind::Bezier)
            continue;
        const QPointF s = canvas.toScreen(copy.StartPt()), c1 = canvas.toScreen(copy.BezierCp1());
        const QPointF c2 = canvas.toScreen(copy.BezierCp2()), e = canvas.toScreen(copy.EndPt());
        canvas.line(s, c1, 1.0f);
        canvas.line(e, c2, 1.0f);
        for (QPointF c : {c1, c2})
            canvas.rect(QRectF(c.x() - 2.0, c.y() - 2.0, 4.0, 4.0), 1.0f);
    }
    canvas.setPen(pen);
}
