/*
 * Copies stitch holes from shapes that carry them, either across a gap onto other shapes or out
 * along a straight line. The geometry functions take path pointers and points and hand back
 * positions. The two commands gather the selection and its holes from the core, call the geometry
 * and only then open a change, so a run without a result adds nothing. For the straight line, the
 * walk along the chain gives offsets, the user's answer gives a factor, and the layout turns both
 * into points.
 */
#include "tools/box_stitch.h"

#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "model/construction.h"
#include "model/draw_pallet.h"
#include "model/groups.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "stitching/press.h"
#include "tools/drawing_steps.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/hole_actions.h"
#include "tools/selection_commands.h"
#include "tools/stitch_options.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---- Box stitch geometry ----------------------------------------------------

std::optional<TProjectedHole> projectHoleAcross(TPointF holeCentre, std::span<const TVek_Path* const> sources,
                                                std::span<const TVek_Path* const> targets, float searchDistance) {
    if (targets.empty())
        return std::nullopt;
    const std::optional<TNearestSegment> along = findNearestSegment(sources, holeCentre);
    if (!along)
        return std::nullopt;
    // For a seam running along x the search line runs along y; with a searchDistance of 10 it is
    // 20 long, with the hole at its middle.
    const TPointF across = rotatedUnitVector(along->direction, 90.0f);
    TVek_Path reach(0, 0, 0.0f, TStrokeDash::Solid, -1);
    reach.drawLinePath(holeCentre + across * searchDistance, holeCentre - across * searchDistance);
    TIntersections crossings;
    for (const TVek_Path* target : targets)
        crossings.addAll(findPathIntersections(reach, *target, nullptr, false));
    // The fallback to an end gets no searchDistance, so that end may lie farther away than the
    // search line reaches.
    std::optional<TPointF> at = findNearestIntersection(crossings, holeCentre);
    if (!at)
        at = findNearestEndpoint(targets, holeCentre);
    if (!at)
        return std::nullopt;
    const std::optional<TNearestSegment> there = findNearestSegment(targets, *at);
    const TPointF direction = there ? there->direction : along->direction;
    return TProjectedHole{*at, getDirectionAndAngle(TPointF(0, 0), direction).angle};
}

// ---- Straightening a chain ----------------------------------------------------

namespace {

// One shape of the walk and the way it is walked; a null shape means the chain is used up and ends
// the loop in straightenChain.
struct TChainStep {
    const TVek_Path* shape = nullptr;
    bool reversed = false;
};

// The remaining shape whose two ends lie nearest p (the sum of both
// distances; the first on a tie), walked from its end nearer p; taken out
// of the remaining shapes.
TChainStep takeNearestChainShape(std::vector<const TVek_Path*>& remaining, TPointF p) {
    if (remaining.empty())
        return {};
    std::size_t best = 0;
    float bestSum = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < remaining.size(); ++i) {
        // Both ends count: seen from (0, 0), a line from (1, 0) to (9, 0) sums to 10 and one from
        // (4, 0) to (5, 0) to 9, so the second is taken.
        const float sum = distanceBetween(remaining[i]->StartPt(), p) + distanceBetween(remaining[i]->EndPt(), p);
        if (sum < bestSum) {
            bestSum = sum;
            best = i;
        }
    }
    const TVek_Path* shape = remaining[best];
    // Each call takes one shape out, which is what makes the walk end and keeps it from visiting a
    // shape twice.
    remaining.erase(remaining.begin() + std::ptrdiff_t(best));
    // When both ends are equally far, as on a shape that ends where it starts, the comparison is
    // false and the shape is walked forwards.
    return {shape, distanceBetween(shape->StartPt(), p) > distanceBetween(shape->EndPt(), p)};
}

// How far along the piece st–ed the point lies when it lies within the
// tolerance of it (a distance in mm, so a long piece holds a hole as
// closely as a short one); nothing otherwise.
std::optional<float> offsetOnPiece(TPointF st, TPointF ed, TPointF pt) {
    if (!distanceOnPiece(st, ed, pt, kHoleOnPathTolerance))
        return std::nullopt;
    return float(std::hypot(double(pt.x) - st.x, double(pt.y) - st.y));
}

}  // namespace

TStraightenedChain straightenChain(std::span<const TVek_Path* const> chain, bool closed, TPointF pointer,
                                   std::span<const TPointF> holeCentres) {
    TStraightenedChain result;
    std::vector<const TVek_Path*> remaining(chain.begin(), chain.end());
    // One flag for each entry of holeCentres. A hole at a joint lies on two pieces, and the flag
    // keeps the second from laying it out again.
    std::vector<char> taken(holeCentres.size(), 0);
    TChainStep step;
    if (closed && !remaining.empty() && remaining.front()->ShapeType() != shape_kind::Ellipse) {
        step = {remaining.front(), false};
        // The opening shape is taken out by hand here, as takeNearestChainShape does for the
        // others; left in, it would be walked a second time.
        remaining.erase(remaining.begin());
    } else {
        step = takeNearestChainShape(remaining, pointer);
    }
    TPointF reached = pointer;
    // Summed in double and turned to float only for the results, so rounding does not pile up over
    // a chain of many short pieces.
    double total = 0.0;
    while (step.shape) {
        for (const TRectF& piece : step.shape->getIntervals(step.reversed)) {
            // The rectangle only carries two points: its top left is the piece's start and its
            // bottom right the end, in walking direction, so neither need be the smaller.
            const TPointF st = piece.topLeft(), ed = piece.bottomRight();
            const double length = std::hypot(double(ed.x) - st.x, double(ed.y) - st.y);
            // The holes of one piece in order along it, whatever their order
            // in the document.
            std::vector<TChainHole> onPiece;
            for (std::size_t h = 0; h < holeCentres.size(); ++h) {
                if (taken[h])
                    continue;
                if (const std::optional<float> offset = offsetOnPiece(st, ed, holeCentres[h])) {
                    taken[h] = 1;
                    onPiece.push_back({int(h), *offset});
                }
            }
            // The sort is stable, so holes at the same offset keep the order of holeCentres.
            std::stable_sort(onPiece.begin(), onPiece.end(),
                             [](const TChainHole& a, const TChainHole& b) { return a.offset < b.offset; });
            for (TChainHole& hole : onPiece) {
                // The offset within the piece becomes one along the chain: after a first piece of
                // 30, a hole 5 into the second gets 35. The piece's own length must therefore be
                // added to total only after its holes.
                hole.offset = float(total + hole.offset);
                result.holes.push_back(hole);
            }
            total += length;
            reached = ed;
        }
        // The next shape is sought from the end just reached, no longer from the pointer.
        step = takeNearestChainShape(remaining, reached);
    }
    result.total = float(total);
    return result;
}

// A chain of 100 with a wanted length of 110 gives 1.1; a ratio of 5 percent gives 1.05 and one of
// -5 percent 0.95.
float compensationFactor(const TLengthCompensation& compensation, float total) {
    switch (compensation.mode) {
    case TLengthCompensation::Mode::Length:
        return total > 0.0f ? float(compensation.lengthMm / double(total)) : 1.0f;
    case TLengthCompensation::Mode::Ratio:
        return float(compensation.ratioPercent / 100.0 + 1.0);
    case TLengthCompensation::Mode::None:
        break;
    }
    return 1.0f;
}

TStretchedLayout layOutStretchedChain(const TStraightenedChain& chain, TPointF origin, float factor) {
    TStretchedLayout layout;
    layout.lineStart = origin;
    layout.lineEnd = origin + TPointF(chain.total * factor, 0.0f);
    if (chain.holes.empty())
        return layout;
    const float first = chain.holes.front().offset;
    const float span = chain.holes.back().offset - first;
    // The length left over outside the first and last hole, split evenly between both ends. With a
    // total of 100, holes at 10 and 70 and a factor of 1.1, the line is 110 long, the span 60 and
    // the margin 44, so the holes land at 22 and 88, each 22 from its end.
    const float margin = (chain.total - span) * factor;
    for (const TChainHole& hole : chain.holes)
        layout.holeCentres.push_back(origin + TPointF(margin / 2.0f + (hole.offset - first) * factor, 0.0f));
    return layout;
}

// ---- Commands -----------------------------------------------------------------

namespace {

// The pointers refer to shapes inside the document, so callers finish their geometry with them
// before they change the list.
std::vector<const TVek_Path*> shapesAt(const TShapeList& doc, const std::vector<int>& indices) {
    std::vector<const TVek_Path*> shapes;
    shapes.reserve(indices.size());
    for (int i : indices)
        shapes.push_back(&doc.at(i));
    return shapes;
}

// A new hole as the stitch tool would press it here: the chosen iron and
// slant, the stitching-hole palette entry in its colour, the current
// thickness and dash.
TVek_Path newHole(const TEditorCore& core, TPointF centre, float angle) {
    const TStitchOptions& options = core.toolOptions().get<TStitchOptions>();
    const TDrawingStyle& style = core.style();
    TVek_Path hole(TPalletList::kStitchingHole, style.FPalletList.at(TPalletList::kStitchingHole).GetColor(),
                   style.FCurrentThickness, style.FCurrentDash, -1);
    hole.createStichPath(centre, options.FIsInvertedStitchMode, options.FSelectedPrickingIron, angle, 0.0f);
    return hole;
}

// Holes need the chosen iron for their blades: without one the command says
// so as the stitch tool does and makes nothing.
bool ironChosen(TEditorCore& core) {
    if (core.toolOptions().get<TStitchOptions>().FSelectedPrickingIron)
        return true;
    core.notify(TWindowText{TWindowText::Kind::Status, i18n::text(QStringLiteral("NoPrickingIronChosen"))});
    return false;
}

}  // namespace

int actBoxStitchExecute(TEditorCore& core, float searchDistance) {
    if (!ironChosen(core))
        return 0;
    const TShapeList& doc = core.document();
    const std::vector<int> selected = core.selectionCommands().getSelectedPaths(true, true);
    const std::vector<const TVek_Path*> shapes = shapesAt(doc, selected);
    const std::vector<int> holes = getHolesOnPaths(core, selected);

    // The selected shapes that carry a hole are the sources, the others the
    // targets, in selection order.
    std::vector<char> carries(shapes.size(), 0);
    // The inner indices count within shapes, not within the document, so they address carries
    // directly. A hole where several shapes meet marks each of them as a source.
    for (int h : holes)
        for (int s : stitchHoleOnPaths(shapes, doc.at(h).Center(), kHoleOnPathTolerance))
            carries[std::size_t(s)] = 1;
    std::vector<const TVek_Path*> sources, targets;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        (carries[i] ? sources : targets).push_back(shapes[i]);
    if (targets.empty())
        return 0;

    // All projections are made before the change is opened: the sources and targets point into the
    // document, and an empty result must not become a history step.
    std::vector<TProjectedHole> made;
    for (int h : holes)
        if (const auto across = projectHoleAcross(doc.at(h).Center(), sources, targets, searchDistance))
            made.push_back(*across);
    if (made.empty())
        return 0;

    auto change = core.change();
    std::vector<int> ids;
    for (const TProjectedHole& p : made) {
        const int i = change.add(newHole(core, p.centre, p.angle));
        ids.push_back(change.document().at(i).ID());
    }
    change.commit(ids);
    return int(made.size());
}

bool actExtractAsBoxStitchLineExecute(TEditorCore& core) {
    if (!ironChosen(core))
        return false;
    const TShapeList& doc = core.document();
    std::vector<int> chainIndices = core.selectionCommands().getSelectedPaths(true, true);
    if (chainIndices.empty())
        return false;
    bool closed = false;
    // The loop is looked for from the first selected shape only. When one is found it replaces the
    // selection, so shapes selected outside it drop out.
    if (std::vector<int> loop = collectClosedLoop(doc, chainIndices.front()); !loop.empty()) {
        chainIndices = std::move(loop);
        closed = true;
    }
    const std::vector<const TVek_Path*> chain = shapesAt(doc, chainIndices);
    const std::vector<int> holes = getHolesOnPaths(core, chainIndices);
    // Kept in the same order as holes, so the index in each TChainHole also finds the hole's place
    // in the document.
    std::vector<TPointF> centres;
    for (int h : holes)
        centres.push_back(doc.at(h).Center());
    const TPointF pointer = core.view().screenToReal(core.pointer().FLastMousePos);
    const TStraightenedChain straight = straightenChain(chain, closed, pointer, centres);

    TLengthCompensationRequest request{straight.total, core.lengthFormat()};
    request.format.UnitMode = core.unitMode();
    const std::optional<TLengthCompensation> compensation = core.window().prompts().askLengthCompensation(request);
    // The question is asked even when the chain has no holes. That case and a cancelled prompt
    // both leave here, before any change is opened.
    if (!compensation || straight.holes.empty())
        return false;

    // Measured before the line is added; y grows downwards, so adding 10 to the bottom puts the
    // line below everything drawn.
    const TRectF bounds = getBoundaryOfAllPaths(doc);
    const TStretchedLayout layout = layOutStretchedChain(
        straight, TPointF(bounds.left, bounds.bottom + 10.0f), compensationFactor(*compensation, straight.total));
    // The holes lie along the line, turned as the stitch tool turns holes
    // pressed along +x.
    const float angle = getDirectionAndAngle(TPointF(0, 0), TPointF(1, 0)).angle;

    auto change = core.change();
    std::vector<int> ids;
    // Two lookups: the walk's hole number is an index into holes, and the entry there is the index
    // in the document. The front and back exist because an empty list has returned above.
    const int firstTaken = holes[std::size_t(straight.holes.front().hole)];
    const int lastTaken = holes[std::size_t(straight.holes.back().hole)];
    change.edit(firstTaken).setColor(kFirstStretchedHoleColour);
    // A chain with a single hole has the same hole first and last, and red is set second. The loop
    // over the new holes uses the same order, so the two still match.
    change.edit(lastTaken).setColor(kLastStretchedHoleColour);
    ids.push_back(doc.at(firstTaken).ID());
    ids.push_back(doc.at(lastTaken).ID());

    // Clears the chain's selection, so that only the line and the holes added below end up
    // selected.
    core.selectionCommands().deselectAllShapes();
    TVek_Path line = drawing_steps::newShapeInCurrentStyle(core);
    line.drawLinePath(layout.lineStart, layout.lineEnd);
    const int lineIndex = change.add(std::move(line));
    core.selection().select(change.document().keyAt(lineIndex));
    ids.push_back(change.document().at(lineIndex).ID());
    for (std::size_t k = 0; k < layout.holeCentres.size(); ++k) {
        TVek_Path hole = newHole(core, layout.holeCentres[k], angle);
        if (k == 0)
            hole.setColor(kFirstStretchedHoleColour);
        if (k + 1 == layout.holeCentres.size())
            hole.setColor(kLastStretchedHoleColour);
        const int i = change.add(std::move(hole));
        core.selection().select(change.document().keyAt(i));
        ids.push_back(change.document().at(i).ID());
    }
    change.commit(ids);
    core.selectionCommands().updateSelectionActions();
    core.notify(TWindowEvent::FitView);
    return true;
}
