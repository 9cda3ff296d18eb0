/*
 * Turns a closed outline or a route along shapes into stitching holes in the document. Both kinds
 * of placement take the same path: copies of the shapes become a compass track, the holes are
 * planned along it against those already on the active layer, and placeHoles adds and links the
 * result in one change. Until that last step the document is only read, so an early return leaves
 * it untouched. The caller's lastStitch goes through by reference and comes back as the last hole
 * placed, from which the next placement carries on.
 */
#include "tools/stitch_pricking.h"

#include "core/length_format.h"
#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "model/construction.h"
#include "model/draw_pallet.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "stitching/compass_track.h"
#include "stitching/loop_pricking.h"
#include "stitching/path_connection.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/hit_testing.h"
#include "tools/prompts.h"
#include "tools/selection_commands.h"
#include "tools/stitch_options.h"

#include <vector>

namespace {


void tellEndlessLoop(TEditorCore& core) { core.window().prompts().showError(i18n::text(QStringLiteral("endlessloop"))); }

// How a placement styles its holes.
struct THoleStyle {
    TAlphaColor colour = 0;
    float thickness = 1.0f;
    TStrokeDash dash = TStrokeDash::Dot;
};

// The planned holes added in one change, each linked after the last hole
// when its centre lies closer than 1.8 pitches to it; with closeRing the
// last links on to the first (a ring of one hole is no ring).
void placeHoles(TEditorCore& core, const std::vector<TPlannedHole>& planned, float pitch, const THoleStyle& style,
                bool closeRing, TShapeId& lastStitch) {
    // Returning before the change is opened keeps lastStitch as it was, so the seam can still
    // continue from the old hole.
    if (planned.empty())
        return;
    const TStitchOptions& options = core.toolOptions().get<TStitchOptions>();
    auto change = core.change();
    std::vector<int> ids;
    // The last hole's index: looked up once, then the hole just added (a
    // search of the document per hole costs holes times shapes).
    int last = change.document().indexOfID(lastStitch);
    for (const TPlannedHole& h : planned) {
        TVek_Path hole(TPalletList::kStitchingHole, style.colour, style.thickness, style.dash, core.newShapeID());
        hole.createStichPath(h.centre, options.FIsInvertedStitchMode, options.FSelectedPrickingIron, h.angle, 0.0f);
        // The identifier may belong to no shape or to one that is not a hole, hence the tests
        // before the distance. With a pitch of 4 the limit is 7.2: a hole 7 away is linked, one 8
        // away starts a new chain, and the following hole is then measured from it.
        const bool linked = last >= 0 && change.document().at(last).ShapeType() == shape_kind::Hole &&
                            distanceBetween(change.document().at(last).StoredCenter(), h.centre) < 1.8f * pitch;
        // Both directions are written while lastStitch still names the older hole; the backward
        // link has to be set before the new hole is moved into the document.
        if (linked) {
            hole.setPrevStitchID(lastStitch);
            change.edit(last).setNextStitchID(hole.ID());
        }
        // The identifier is read here because change.add below takes the hole away; lastStitch and
        // last must move on together, as they name the same hole.
        lastStitch = hole.ID();
        ids.push_back(hole.ID());
        last = change.add(std::move(hole));
    }
    // No distance test applies here: the ring closes however wide the remaining gap is.
    if (closeRing && ids.size() > 1)
        change.edit(last).setNextStitchID(ids.front());
    change.commit(ids);
}

THoleStyle paletteHoleStyle(const TEditorCore& core) {
    const TDrawPallet& entry = core.style().FPalletList.at(TPalletList::kStitchingHole);
    return {entry.GetColor(), entry.FThickness, entry.FDash};
}

}  // namespace

TPitchFitting stitchPitchFitting(const TEditorCore& core) {
    const TStitchOptions& options = core.toolOptions().get<TStitchOptions>();
    TPitchFitting fitting;
    switch (options.pitchMode) {
    case TPitchMode::Auto:
        fitting.mode = TPitchFitting::Mode::Auto;
        break;
    case TPitchMode::Fixed:
        fitting.mode = TPitchFitting::Mode::Fixed;
        break;
    case TPitchMode::SetNumber:
        fitting.mode = TPitchFitting::Mode::SetNumber;
        break;
    }
    // Pitch and count are copied whatever the mode, so the mode alone tells the fitting which of
    // them counts.
    fitting.pitch = options.fixedPitch;
    fitting.numOfHoles = options.numOfStitchingHoles;
    fitting.search = core.pitchSearch();
    return fitting;
}

std::optional<TAutoPricking> prickLoopAt(TEditorCore& core, TPointF screen, TShapeId& lastStitch) {
    const TPathHits hits = findPathsAtScreenPoint(core.hitScene(), true, screen, false, false, false);
    if (hits.shapes.size() != 1)
        return std::nullopt;
    return prickLoop(core, hits.shapes.front(), stitchPitchFitting(core), lastStitch);
}

std::optional<TAutoPricking> prickLoop(TEditorCore& core, int index, const TPitchFitting& fitting,
                                       TShapeId& lastStitch) {
    const TShapeList& doc = core.document();
    const TVek_Path& shape = doc.at(index);
    std::vector<int> loop;
    TPointF start;
    // An ellipse closes on itself and needs no search for neighbours; the walk starts at the first
    // of its two points.
    if (shape.ShapeType() == shape_kind::Ellipse) {
        TPointF second;
        shape.getFirstTwoPoints(start, second);
        loop = {index};
    } else if (shape.ShapeType() == shape_kind::Line || shape.ShapeType() == shape_kind::Bezier ||
               shape.ShapeType() == shape_kind::Arc) {
        loop = collectClosedLoop(doc, index);
        start = shape.StartPt();
    }
    // Still empty for any other kind of shape, and when no closed loop was collected from the
    // clicked one.
    if (loop.empty())
        return std::nullopt;

    std::vector<TVek_Path> shapes;
    shapes.reserve(loop.size());
    for (int i : loop)
        shapes.push_back(doc.at(i));
    const TCompassTrack track(std::move(shapes), &doc);
    TLoopPricking ring;
    {
        TBusyCursor busy(core.window());
        ring = autoPrickLoop(track, start, fitting, holesOnLayer(doc, core.layers().FActiveLayer));
    }
    // The message does not stop the placement: the holes found up to then are still added. The
    // busy cursor's block has ended by now, so the error is not shown under it.
    if (ring.endlessLoop)
        tellEndlessLoop(core);
    // A ring takes only the colour from the palette; a route also keeps the palette's thickness
    // and dash.
    THoleStyle style = paletteHoleStyle(core);
    style.thickness = 1.0f;
    style.dash = TStrokeDash::Dot;
    placeHoles(core, ring.holes, ring.pitch, style, true, lastStitch);
    // The label counts the holes this click made.
    return TAutoPricking{int(ring.holes.size()), ring.pitch, false};
}

std::optional<TAutoPricking> prickRoute(TEditorCore& core, TPointF from, TPointF to, TShapeId& lastStitch) {
    return prickRoute(core, from, to, stitchPitchFitting(core), lastStitch);
}

std::optional<TAutoPricking> prickRoute(TEditorCore& core, TPointF from, TPointF to, const TPitchFitting& fitting,
                                        TShapeId& lastStitch) {
    const TShapeList& doc = core.document();
    TVertexNetwork network(doc, core.intersections().intersections());
    // dpConnect has to run first, since it determines the end vertex that the route and its length
    // are read from. On failure the stitch tool goes on to try an ordinary press toward the point.
    if (!network.dpConnect(from, to) || !network.endVertex())
        return std::nullopt;
    const std::vector<const TJointInfo*> edges = network.routeTo(network.endVertex());
    if (edges.empty())
        return std::nullopt;
    // The edges are pointers obtained from the local network, so the paths are gathered here for
    // the track to own.
    std::vector<TVek_Path> pieces;
    for (const TJointInfo* edge : edges)
        pieces.push_back(edge->getActualPath());
    const TCompassTrack route(std::move(pieces), &doc);
    const TPointGrid holes = holesOnLayer(doc, core.layers().FActiveLayer);
    TRoutePricking best;
    {
        TBusyCursor busy(core.window());
        best = fitPitchOnRoute(route, holes, from, to, network.endVertex()->FMinDist, fitting);
    }
    if (best.endlessLoop)
        tellEndlessLoop(core);
    const std::vector<TPlannedHole> planned = planRouteHoles(best, to, fitting, holes);
    placeHoles(core, planned, best.pitch, paletteHoleStyle(core), false, lastStitch);
    // With a fixed pitch the label gets basePitch, while the link distance above still follows
    // best.pitch.
    const bool fixed = fitting.mode == TPitchFitting::Mode::Fixed;
    // The label counts the holes this click made, not the hole it started from.
    return TAutoPricking{int(planned.size()), fixed ? best.basePitch : best.pitch, fixed};
}

void showAutoPricking(TEditorCore& core, const TAutoPricking& made) {
    // The status labels the selection also writes: shown until the
    // selection next changes them.
    TSelectionLabels& labels = core.selectionCommands().state().labels;
    labels.lblNumOfStitches =
        i18n::text(QStringLiteral("#ofAutoPricks")) + QString::number(made.count) + QStringLiteral("  ");
    const QString key = made.estimated ? QStringLiteral("EstimatedBestPitch") : QStringLiteral("AutoPitch");
    labels.lblLength =
        i18n::text(key) + formatLength(made.pitch, core.lengthFormat(), true, false) + QStringLiteral("  ");
    // Sent once both labels are written, so whoever reads them on this event finds a matching
    // pair.
    core.notify(TWindowEvent::SelectionStateChanged);
}
