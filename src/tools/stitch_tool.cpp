#include "tools/stitch_tool.h"

#include "i18n/messages.h"
#include "geometry/geometry_routines.h"
#include "model/draw_pallet.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "stitching/press.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/hit_testing.h"
#include "tools/key_commands.h"
#include "tools/selection_commands.h"
#include "tools/stitch_pricking.h"
#include "tools/stitch_options.h"
#include "tools/tool_preview.h"

#include <QRectF>

#include <cmath>

namespace {

constexpr std::uint32_t kShiftHeld = 1;
constexpr TAlphaColor kReachCircleColour = 0xFFADFF2F;  // yellow-green

// The colour new holes are drawn in: the stitching-hole entry's colour on
// the current background.
TAlphaColor newHoleColour(const TEditorCore& core) {
    return core.style().FPalletList.at(TPalletList::kStitchingHole).GetColor();
}

}  // namespace

TStitchTool::TStitchTool() = default;
TStitchTool::~TStitchTool() = default;

void TStitchTool::chosen(TEditorCore& core) { core.pointer().FIsStitchTool = true; }

bool TStitchTool::repaintsOnMove(const TEditorCore&) const { return FStitchingCount > 0; }

void TStitchTool::endStitchingRun() {
    FStitchingCount = 0;
    FSkipFirstStitch = false;
    FStitchIntersections.clear();
    FVertexNetwork.reset();
    FPreview = {};
}

bool TStitchTool::keyPress(TEditorCore& core, const TKeyEvent& event) {
    if (!(event.shift & shift_bits::Shift))
        return false;
    core.requestRefresh();
    return true;
}

bool TStitchTool::escape(TEditorCore&) {
    if (FStitchingCount <= 0)
        return false;
    endStitchingRun();
    return true;
}

void TStitchTool::documentRedone(TEditorCore&) {
    // The holes of the seam may be gone or back: a press would link to the
    // wrong one.
    endStitchingRun();
    FLastStitch = kNoShape;
}

const TVertexNetwork* TStitchTool::network(const TEditorCore& core) const {
    return FVertexNetwork && FNetworkConnected && FNetworkRevision == core.document().revision()
               ? FVertexNetwork.get()
               : nullptr;
}

namespace {

// The hole of that identifier is still a hole of the document, closer than
// 1.8 pitches to the point.
bool lastHoleWithin(const TEditorCore& core, TShapeId id, TPointF holeCentre, float pitch) {
    if (id == kNoShape)
        return false;
    const TVek_Path* last = core.document().findPathByID(id);
    if (!last || last->ShapeType() != shape_kind::Hole)
        return false;
    const TPointF c = last->Center();
    return std::hypot(double(c.x) - holeCentre.x, double(c.y) - holeCentre.y) < 1.8 * double(pitch);
}

}  // namespace

bool TStitchTool::isNearLastStitch(const TEditorCore& core, TPointF holeCentre, float pitch) const {
    return lastHoleWithin(core, FLastStitch, holeCentre, pitch);
}

const THoleGrid& TStitchTool::holes(const TEditorCore& core) {
    const std::uint64_t revision = core.document().revision();
    const int layer = core.layers().FActiveLayer;
    if (!FHolesValid || FHolesRevision != revision || FHolesLayer != layer) {
        FHoles = THoleGrid(core.document(), layer);
        FHolesValid = true;
        FHolesRevision = revision;
        FHolesLayer = layer;
    }
    return FHoles;
}

std::optional<int> TStitchTool::findStitchingHoleAtScreen(const TEditorCore& core, TPointF screen, float radius) {
    return findStitchingHoleNear(holes(core), core.view().screenToReal(screen), radius);
}

void TStitchTool::updateNextPressCandidates(const TEditorCore& core) {
    const TStitchOptions& o = core.toolOptions().get<TStitchOptions>();
    FNextHoleCnt = ::nextHoleCount(o.FSelectedNumOfBlades, FStitchingCount, o.reduceOneBlade);
    FCandidatesIron = pressIronOf(o);
    if (!o.FSelectedPrickingIron)
        return;
    FStitchIntersections.append(
        nextPressCandidates(core.document(), FStitchRealLastPos, float(FNextHoleCnt) * o.FSelectedPrickingIron->Pitch()));
}

TStitchTool::TPressIron TStitchTool::pressIronOf(const TStitchOptions& o) {
    return {o.FSelectedPrickingIron.get(), o.FSelectedPrickingIron ? o.FSelectedPrickingIron->Pitch() : 0.0f,
            o.FSelectedNumOfBlades, o.reduceOneBlade};
}

void TStitchTool::followChosenIron(const TEditorCore& core) {
    if (FStitchingCount <= 0)
        return;
    if (pressIronOf(core.toolOptions().get<TStitchOptions>()) == FCandidatesIron)
        return;
    FStitchIntersections.clear();
    updateNextPressCandidates(core);
}

bool TStitchTool::stitchWithPrickingIron(TEditorCore& core, TPointF toward, bool shiftHeld) {
    const TStitchOptions& o = core.toolOptions().get<TStitchOptions>();
    if (!o.FSelectedPrickingIron)
        return false;
    const TPrickingIronRef iron = o.FSelectedPrickingIron;
    const float pitch = iron->Pitch();
    const std::optional<TPressLine> line = pressLine(FStitchRealLastPos, toward, FNextHoleCnt, pitch);
    if (!line)
        return false;
    const TBladeWindow blades =
        bladeWindow(o.FSelectedNumOfBlades, FStitchingCount, false, shiftHeld || FSkipFirstStitch);
    const int layer = core.layers().FActiveLayer;
    const TAlphaColor colour = newHoleColour(core);

    // The seam moves on only when the press is committed.
    const THoleGrid& near = holes(core);
    auto press = core.change();
    std::vector<int> made;
    TShapeId last = FLastStitch;
    TPointF lastPos = FStitchRealLastPos;
    for (int i = 0; i < int(line->positions.size()); ++i) {
        const TPointF pos = line->positions[i];
        FStitchNextPos = pos + line->direction * pitch;
        FStitchLastDirection = line->direction;
        if (i < blades.first || i > blades.last)
            continue;
        if (findStitchingHoleNear(near, pos, pitch / 2.0f))
            continue;
        const bool linked = lastHoleWithin(core, last, pos, pitch);
        const int index =
            press.add(makeStitchHole(pos, iron, o.FIsInvertedStitchMode, line->angle, colour), layer);
        const int id = core.document().at(index).ID();
        if (linked) {
            press.edit(index).setPrevStitchID(last);
            press.edit(core.document().indexOfID(last)).setNextStitchID(id);
        }
        // The grid follows the holes of this press; it holds again once the
        // press is committed.
        FHolesValid = false;
        FHoles.add(pos, index);
        last = id;
        lastPos = pos;
        made.push_back(id);
    }
    if (made.empty())
        return false;  // the change rolls back: no step
    press.commit(made);
    FHolesValid = true;
    FHolesRevision = core.document().revision();
    FLastStitch = last;
    FStitchRealLastPos = lastPos;
    return true;
}

bool TStitchTool::click(TEditorCore& core, const TToolClick& click) {
    // Another iron chosen since the last move: the sticky point was found
    // among the old iron's candidates, so the click snaps again among the new.
    const TPressIron was = FCandidatesIron;
    followChosenIron(core);
    const bool renewed = !(FCandidatesIron == was);
    const TPointerToolState& pointer = core.pointer();
    const TPointF at =
        pointer.FStickyExists && !renewed ? pointer.FStickyPoint : core.screenToRealSnapped(click.screen);
    return clickAt(core, at, click.screen, click.shift);
}

void TStitchTool::stitchBetweenPoints(TEditorCore& core, TPointF p1, TPointF p2) {
    const TPointerView view = core.view();
    if (clickAt(core, p1, view.realToScreen(p1), 0))
        clickAt(core, p2, view.realToScreen(p2), 0);
}

bool TStitchTool::clickAt(TEditorCore& core, TPointF at, TPointF screen, std::uint32_t shift) {
    const TStitchOptions& o = core.toolOptions().get<TStitchOptions>();
    if (!o.FSelectedPrickingIron) {
        core.notify(TWindowText{TWindowText::Kind::Status, i18n::text(QStringLiteral("NoPrickingIronChosen"))});
        return false;
    }
    if (!std::isfinite(at.x) || !std::isfinite(at.y))
        return false;
    followChosenIron(core);
    if (FStitchingCount <= 0) {
        // A seam starts only on a shape end or a crossing; a click on one
        // closed outline rings it instead.
        if (collectEdgesAtPoint(core.document(), core.intersections().intersections(), at).empty()) {
            const std::optional<TAutoPricking> ring = prickLoopAt(core, screen, FLastStitch);
            if (!ring)
                return false;
            // Last: choosing the select tool ends this tool's state.
            TEditorCore& editor = core;
            const TAutoPricking shown = *ring;
            if (!editor.selectionCommands().activateSelectTool())
                editor.selectTool(TToolKind::Select);
            showAutoPricking(editor, shown);
            return true;
        }
    } else {
        // A reachable end or crossing: holes along the route to it end the seam.
        if (const std::optional<TAutoPricking> route = prickRoute(core, FStitchRealLastPos, at, FLastStitch)) {
            endStitchingRun();
            showAutoPricking(core, *route);
            return true;
        }
        if (!isOnIntersection(FStitchIntersections, at))
            return false;
    }

    ++FStitchingCount;
    if (FStitchingCount == 1) {
        FStitchRealOrigin = FStitchRealLastPos = at;
        const TPointF atScreen = core.view().realToScreen(at);
        const std::optional<int> startHole =
            findStitchingHoleAtScreen(core, atScreen, o.FSelectedPrickingIron->Pitch() / 2.0f);
        FSkipFirstStitch = startHole.has_value();
        // A seam started on the last hole of a chain continues that chain,
        // also when the tool no longer knows it (after an undo or redo).
        if (startHole) {
            const TVek_Path& hole = core.document().at(*startHole);
            if (hole.NextStitchID() < 0 || !core.document().findPathByID(hole.NextStitchID()))
                FLastStitch = hole.ID();
        }
    } else {
        if (o.FSelectedNumOfBlades > 1 || FStitchingCount > 2)
            FSkipFirstStitch = false;
        stitchWithPrickingIron(core, at, shift & kShiftHeld);
    }
    FStitchIntersections.clear();
    updateNextPressCandidates(core);
    FVertexNetwork.reset();
    FPreview = {};
    return true;
}

void TStitchTool::pointerMoving(TEditorCore& core, const TPointerEvent& event) {
    // The route stays while the move asks the network for the same point.
    std::vector<TVek_Path> route = std::move(FPreview.route);
    FPreview = {};
    if (FStitchingCount <= 0) {
        FNetworkGoal.reset();
        return;
    }
    const TPressIron was = FCandidatesIron;
    followChosenIron(core);
    if (!(FCandidatesIron == was)) {
        // The move's sticky point was found among the old iron's candidates.
        TPointerToolState& pointer = core.pointer();
        const std::optional<TPointF> sticky = core.findSnapPoint(event.screen, 5.0f, false, false);
        pointer.FStickyExists = sticky.has_value();
        if (sticky)
            pointer.FStickyPoint = *sticky;
    }
    const TStitchOptions& o = core.toolOptions().get<TStitchOptions>();
    const TPointerToolState& pointer = core.pointer();

    // The route along the shapes from the seam's start to the point under
    // the pointer, when that point is a vertex. The network grown from the
    // start answers every point it reached: it is grown again only when the
    // document or the start changed, and a move to another point only looks
    // that point up.
    const TShapeList& doc = core.document();
    if (pointer.FStickyExists) {
        if (!FVertexNetwork || FNetworkRevision != doc.revision() || FNetworkOrigin != FStitchRealOrigin) {
            FVertexNetwork = std::make_unique<TVertexNetwork>(doc, core.intersections().intersections());
            FNetworkRevision = doc.revision();
            FNetworkOrigin = FStitchRealOrigin;
            FVertexNetwork->growFrom(FStitchRealOrigin);
            FNetworkGoal.reset();
        }
        if (FNetworkGoal != pointer.FStickyPoint) {
            FNetworkGoal = pointer.FStickyPoint;
            FNetworkConnected = FVertexNetwork->endAt(pointer.FStickyPoint);
            route.clear();
            if (FNetworkConnected)
                for (const TJointInfo* edge : FVertexNetwork->routeTo(FVertexNetwork->endVertex()))
                    route.push_back(edge->getActualPath());
        }
        FPreview.route = std::move(route);
    } else {
        FNetworkGoal.reset();
    }

    FPreview.shown = true;
    if (!o.FSelectedPrickingIron)
        return;
    const float ironPitch = o.FSelectedPrickingIron->Pitch();
    FPreview.reachCentre = FStitchRealLastPos;
    FPreview.reachRadius = float(FNextHoleCnt) * ironPitch;

    // The holes the press toward the pointer would make: the same line and
    // blade window as the press, before any is skipped for a hole already there.
    const TPointF m = core.screenToRealSnapped(event.screen);
    const TPointF from = FStitchingCount == 1 ? FStitchRealOrigin : FStitchRealLastPos;
    const std::optional<TPressLine> line = pressLine(from, m, FNextHoleCnt, ironPitch);
    if (!line)
        return;
    // Shift is read when painting: it may go down without a move.
    const TBladeWindow blades = bladeWindow(o.FSelectedNumOfBlades, FStitchingCount, true, FSkipFirstStitch);
    const TAlphaColor colour = newHoleColour(core);
    for (int i = blades.first; i <= blades.last && i < int(line->positions.size()); ++i)
        FPreview.ghostHoles.push_back(
            makeStitchHole(line->positions[i], o.FSelectedPrickingIron, o.FIsInvertedStitchMode, line->angle, colour));
}

void TStitchTool::paintPreview(const TEditorCore&, TToolPreviewCanvas& canvas) const {
    if (!FPreview.shown || FStitchingCount <= 0)
        return;
    canvas.connectionRoute(FPreview.route);
    if (FPreview.reachRadius > 0.0f) {
        canvas.setPen({kReachCircleColour, 0.8f, TStrokeDash::Solid, kReachCircleColour});
        const QPointF c = canvas.toScreen(FPreview.reachCentre);
        const QPointF edge = canvas.toScreen(FPreview.reachCentre + TPointF(FPreview.reachRadius, 0.0f));
        const double r = std::abs(edge.x() - c.x());
        canvas.ellipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 1.0f);
    }
    // Shift leaves the first position of the press alone.
    const std::size_t first = canvas.shiftHeld() && !FSkipFirstStitch ? 1 : 0;
    for (std::size_t i = first; i < FPreview.ghostHoles.size(); ++i) {
        const TVek_Path& hole = FPreview.ghostHoles[i];
        canvas.setPen({hole.Color(), 1.5f, hole.Dash(), hole.Color()});
        const QPointF c = canvas.toScreen(hole.Center());
        canvas.fillEllipse(QRectF(c.x() - 3.0, c.y() - 3.0, 6.0, 6.0), 0.6f);
        canvas.outline(hole, 0.7f);
    }
}
