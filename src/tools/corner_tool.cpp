/*
 * Rounds the corner between two straight lines with an arc of a given radius. The geometry takes
 * the lines, their crossing and a click on each, and gives the arc and both lines cut back, or no
 * corner. One command applies it to the first two selected lines; another finds the corner pairs
 * of a larger selection and runs the first on each by selecting just that pair. The tool records
 * where lines were clicked, by line identifier, and tries the command after a release while its
 * mode is on.
 */
#include "tools/corner_tool.h"

#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "model/construction.h"
#include "model/intersections.h"
#include "tools/editor_core.h"
#include "io/vek_options.h"
#include "tools/editor_window.h"
#include "tools/path_convert.h"
#include "tools/prompts.h"
#include "tools/selection_commands.h"
#include "tools/trim_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Works in double; only finished points go back to the document's float.
struct TCornerVec {
    double x = 0.0, y = 0.0;
};

TCornerVec operator-(TCornerVec a, TCornerVec b) { return {a.x - b.x, a.y - b.y}; }
TCornerVec operator+(TCornerVec a, TCornerVec b) { return {a.x + b.x, a.y + b.y}; }
TCornerVec operator*(TCornerVec a, double f) { return {a.x * f, a.y * f}; }
double dot(TCornerVec a, TCornerVec b) { return a.x * b.x + a.y * b.y; }
double cross(TCornerVec a, TCornerVec b) { return a.x * b.y - a.y * b.x; }
double length(TCornerVec a) { return std::hypot(a.x, a.y); }
TCornerVec vec(TPointF p) { return {p.x, p.y}; }
TPointF point(TCornerVec v) { return {float(v.x), float(v.y)}; }
TCornerVec unit(TCornerVec from, TCornerVec to) {
    const TCornerVec d = to - from;
    const double l = length(d);
    // Coinciding points have no direction and give the zero vector, which callers must test for or
    // be able to add harmlessly.
    return l > 0.0 ? d * (1.0 / l) : TCornerVec{};
}

// The line cut back to the tangent point t, the part kept being the one
// away from the crossing x; nothing when t lies beyond the far end, where
// the line would flip past its end.
std::optional<TVek_Path> cutBackTo(const TVek_Path& line, TPointF t, TPointF x) {
    const TCornerVec s = vec(line.StartPt()), e = vec(line.EndPt()), T = vec(t);
    const TCornerVec direction = e - s;
    TVek_Path cut = line;
    // For a line from (0, 0) to (10, 0) crossed at its start, a tangent point at (2, 0) keeps (2,
    // 0) to (10, 0), while one at (12, 0) lies past the end and gives nothing. A tangent point
    // right on the end is let through and leaves a line without length, which bevelTwoLines
    // removes.
    if (distanceBetween(line.StartPt(), t) > distanceBetween(line.StartPt(), x)) {
        if (dot(e - T, direction) < 0.0 && !isSamePoint(t, line.EndPt()))
            return std::nullopt;
        cut.drawLinePath(t, line.EndPt());
    } else {
        if (dot(T - s, direction) < 0.0 && !isSamePoint(t, line.StartPt()))
            return std::nullopt;
        cut.drawLinePath(line.StartPt(), t);
    }
    return cut;
}

TPointF midpoint(const TVek_Path& line) { return (line.StartPt() + line.EndPt()) * 0.5f; }

void report(TEditorCore& core, const char* key) {
    core.window().prompts().ask(Prompts::Kind::Error, i18n::text(QString::fromLatin1(key)), {Prompts::Answer::Ok});
}

bool isBevelLine(const TVek_Path& shape) { return shape.ShapeType() == shape_kind::Line && shape.GroupID() == 0; }

}  // namespace

TCornerOutcome applyMentori(const TVek_Path& line1, const TVek_Path& line2, float r, TPointF crossing,
                            TPointF click1, TPointF click2) {
    TCornerOutcome outcome;
    for (TPointF p : {line1.StartPt(), line1.EndPt(), line2.StartPt(), line2.EndPt(), crossing, click1, click2})
        if (!isFinite(p))
            return outcome;
    // The negated comparison also turns away a radius that is not a number.
    if (!(r > 0.0f) || !std::isfinite(r))
        return outcome;
    // A vertical line takes the first role: the arc wears its style.
    TVek_Path probe = line2;
    probe.calcLineParam();
    const bool swapped = probe.IsVerticalLine();
    const TVek_Path& L1 = swapped ? line2 : line1;
    const TVek_Path& L2 = swapped ? line1 : line2;
    TPointF k1 = swapped ? click2 : click1, k2 = swapped ? click1 : click2;

    const TCornerVec u1 = unit(vec(L1.StartPt()), vec(L1.EndPt())), u2 = unit(vec(L2.StartPt()), vec(L2.EndPt()));
    const TCornerVec n1{-u1.y, u1.x}, n2{-u2.y, u2.x};
    // Both normals have length 1, so this is the sine of the angle between the lines. Near zero
    // they are parallel and the division for the centres would have no usable result.
    const double det = cross(n1, n2);
    if (length(u1) == 0.0 || length(u2) == 0.0 || std::fabs(det) < 1e-9)
        return outcome;
    // The four centres r from both lines, one per quadrant about the crossing.
    const TCornerVec X = vec(crossing);
    constexpr std::array<std::pair<int, int>, 4> sides{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
    std::array<TCornerVec, 4> centres;
    for (std::size_t k = 0; k < 4; ++k) {
        const double a = sides[k].first * double(r), b = sides[k].second * double(r);
        // Solves for the point at signed distance a from the first line and b from the second.
        // With the first line along +x, the second along +y and r = 2, the normals are (0, 1) and
        // (-1, 0), det is 1, and the side (1, 1) gives a centre at (-2, 2) from the crossing.
        centres[k] = X + TCornerVec{(a * n2.y - b * n1.y) / det, (n1.x * b - n2.x * a) / det};
    }
    // The quadrant the clicks point into; a line ending at the corner counts
    // as clicked a quarter of the way toward its far end.
    const TCornerVec P =
        vec(calcLineIntersection(L1.StartPt(), L1.EndPt(), L2.StartPt(), L2.EndPt()).value_or(crossing));
    // A line from the corner at (0, 0) to (8, 0) counts as clicked at (2, 0), wherever the click
    // was. This keeps the direction defined even when the click hit the corner itself.
    auto clickOf = [&P](const TVek_Path& line, TPointF clicked) {
        if (isSamePoint(line.StartPt(), point(P)))
            return (line.StartPt() * 3.0f + line.EndPt()) * 0.25f;
        if (isSamePoint(line.EndPt(), point(P)))
            return (line.StartPt() + line.EndPt() * 3.0f) * 0.25f;
        return clicked;
    };
    k1 = clickOf(L1, k1);
    k2 = clickOf(L2, k2);
    const TCornerVec d = unit(P, vec(k1)) + unit(P, vec(k2));
    // Clicks pointing opposite ways aim at no quadrant: the first one stays.
    const TCornerVec target = length(d) > 1e-9 ? P + d * (1.0 / length(d)) : P;
    std::size_t chosen = 0;
    double best = 0.0;
    for (std::size_t k = 0; k < 4; ++k) {
        // Centre and target are compared at distance 1 from the crossing, so only their directions
        // count.
        const double gap = length(P + unit(P, centres[k]) - target);
        if (k == 0 || gap < best) {
            best = gap;
            chosen = k;
        }
    }
    const TCornerVec C = centres[chosen];
    // Going back from the centre by the signed radius along each normal gives the point where the
    // arc touches that line. For the centre (-2, 2) above these are (-2, 0) and (0, 2).
    const TCornerVec T1 = C - n1 * (sides[chosen].first * double(r));
    const TCornerVec T2 = C - n2 * (sides[chosen].second * double(r));
    // The sweep turns from T1 to T2 the short way, its sign from the turn.
    const double sweep = std::atan2(cross(T1 - C, T2 - C), dot(T1 - C, T2 - C)) * 180.0 / std::numbers::pi;

    const std::optional<TVek_Path> cut1 = cutBackTo(L1, point(T1), crossing);
    const std::optional<TVek_Path> cut2 = cutBackTo(L2, point(T2), crossing);
    if (!cut1 || !cut2) {
        outcome.refusal = TCornerRefusal::TooShort;
        return outcome;
    }
    TVek_Path arc(L1.PalletIndex(), L1.Color(), L1.Thickness(), L1.Dash(), -1);
    arc.drawArcPath(point(C), {r, r}, point(T1), point(T2), float(sweep));
    // Undoes the swap, so line1 and line2 are again the caller's first and second line.
    outcome.corner = TCorner{std::move(arc), swapped ? *cut2 : *cut1, swapped ? *cut1 : *cut2};
    return outcome;
}

// False means only that fewer than two plain lines are selected; a corner that cannot be made is
// reported to the user and still returns true.
bool bevelTwoLines(TEditorCore& core, float radius, const TLineClicks& clicks) {
    // Identifiers rather than indices, because the merge below can remove shapes and shift the
    // indices.
    std::vector<int> ids;
    for (int i = 0; i < core.document().count() && ids.size() < 2; ++i)
        if (core.selection().contains(core.document().keyAt(i)) && isBevelLine(core.document().at(i)))
            ids.push_back(core.document().at(i).ID());
    if (ids.size() < 2)
        return false;
    const TShapeList& doc = core.document();
    {
        // Touching parallel pieces become one line first: a step of its own,
        // so undo goes back to the merge before the state before it.
        auto merge = core.change();
        bool merged = joinConnectedPaths(core, doc.indexOfID(ids[0]));
        if (const int second = doc.indexOfID(ids[1]); second >= 0)
            merged = joinConnectedPaths(core, second) || merged;
        if (merged)
            merge.commit(ids);
    }
    // Either line may have been merged into the other.
    const int i1 = doc.indexOfID(ids[0]), i2 = doc.indexOfID(ids[1]);
    if (i1 < 0 || i2 < 0) {
        report(core, "CantMentori");
        return true;
    }
    // Extending and cutting work on copies, so a refusal further down leaves the document's own
    // lines as they are.
    TVek_Path l1 = doc.at(i1), l2 = doc.at(i2);
    if (!l1.doesItIntersectWith(l2))
        if (const std::optional<TLinePair> met = extendOrTrimLinePair(l1, l2)) {
            l1 = met->line1;
            l2 = met->line2;
        }
    l1.calcLineParam();
    l2.calcLineParam();
    const std::optional<TPointF> crossing = findPathIntersections(l1, l2, nullptr, true).empty()
                                                ? std::nullopt
                                                : l1.calcCrossPointWith(l2);
    if (!crossing) {
        report(core, "CantMentori");
        return true;
    }
    auto clickOn = [&clicks](const TVek_Path& line) {
        const auto it = clicks.find(line.ID());
        return it != clicks.end() ? it->second : midpoint(line);
    };
    TCornerOutcome outcome = applyMentori(l1, l2, radius, *crossing, clickOn(l1), clickOn(l2));
    if (!outcome.corner) {
        report(core, outcome.refusal == TCornerRefusal::TooShort ? "MentoriRadiusTooLarge" : "CantMentori");
        return true;
    }
    TCorner& corner = *outcome.corner;
    auto change = core.change();
    change.replace(i1, corner.line1);
    change.replace(i2, corner.line2);
    // A line cut down to nothing goes (the later index first).
    for (int i : {std::max(i1, i2), std::min(i1, i2)}) {
        // With the later index removed first, the smaller one still points at its own line.
        const TVek_Path& line = change.document().at(i);
        if (isSamePoint(line.StartPt(), line.EndPt()))
            change.remove(i);
    }
    const int arc = change.add(std::move(corner.arc));
    core.selectionCommands().deselectAllShapes();
    change.commit({ids[0], ids[1], change.document().at(arc).ID()});
    return true;
}

bool applyMentoriToSelectedLines(TEditorCore& core, float radius, const TLineClicks& clicks) {
    const TShapeList& doc = core.document();
    int count = 0;
    std::vector<int> lines;
    TLineClicks clicked;
    for (int i : getSelectedPaths(doc, core.selection(), true, true, count))
        if (doc.at(i).ShapeType() == shape_kind::Line) {
            const int id = doc.at(i).ID();
            lines.push_back(id);
            const auto it = clicks.find(id);
            // Midpoints are fixed before any corner is made, so a line shortened by one corner
            // still aims the next by its original middle.
            clicked[id] = it != clicks.end() ? it->second : midpoint(doc.at(i));
        }
    if (lines.size() < 2)
        return false;
    auto selectOnly = [&core](const std::vector<int>& ids) {
        core.selectionCommands().deselectAllShapes();
        for (int id : ids)
            if (const int i = core.document().indexOfID(id); i >= 0)
                core.selection().select(core.document().keyAt(i));
    };
    if (lines.size() == 2) {
        selectOnly(lines);
        bevelTwoLines(core, radius, clicked);
        return true;
    }
    // Every corner is found before any changes.
    std::vector<std::pair<int, int>> pairs;
    // Tests each pair once; four lines make six pairs.
    for (std::size_t a = 0; a < lines.size(); ++a)
        for (std::size_t b = a + 1; b < lines.size(); ++b)
            if (isCornerPair(*doc.findPathByID(lines[a]), *doc.findPathByID(lines[b])))
                pairs.emplace_back(lines[a], lines[b]);
    core.selectionCommands().deselectAllShapes();
    for (const auto& [a, b] : pairs) {
        // An earlier corner may have used a line up.
        if (doc.indexOfID(a) < 0 || doc.indexOfID(b) < 0)
            continue;
        // bevelTwoLines takes its lines from the selection, so exactly this pair has to be
        // selected.
        selectOnly({a, b});
        bevelTwoLines(core, radius, clicked);
        core.selectionCommands().deselectAllShapes();
    }
    return true;
}

void TCornerTool::chosen(TEditorCore& core) { core.selectionCommands().setMentoriMode(true); }

bool TCornerTool::keepsSelectionOnClick(const TEditorCore& core) const {
    return core.userOptions().FMentoriWithoutCtrl;
}

bool TCornerTool::click(TEditorCore&, const TToolClick& click) {
    // The click picks as with no tool; where it landed is kept for the corner.
    FLastClick = click.point;
    return false;
}

void TCornerTool::pickedNothing(TEditorCore& core, std::uint32_t) {
    core.selectionCommands().deselectAllShapes();
    core.requestRefresh();
}

void TCornerTool::afterRelease(TEditorCore& core) {
    const TShapeList& doc = core.document();
    // The line the click picked remembers where it was clicked; a line no
    // longer selected forgets it.
    if (FLastClick) {
        const int i = doc.indexOfKey(core.pointer().FClickedPiece.key);
        // A later click on the same line replaces the earlier one.
        if (i >= 0 && core.selection().contains(doc.keyAt(i)))
            FClicks[doc.at(i).ID()] = *FLastClick;
        FLastClick.reset();
    }
    std::erase_if(FClicks, [&](const auto& entry) {
        const int i = doc.indexOfID(entry.first);
        return i < 0 || !core.selection().contains(doc.keyAt(i));
    });
    if (!core.pointer().FIsMentoriMode)
        return;
    // With fewer than two lines selected nothing is done and the click is kept, so it still counts
    // when a second line is picked.
    if (applyMentoriToSelectedLines(core, core.toolOptions().get<TCornerOptions>().radiusMm, FClicks))
        FClicks.clear();
}
