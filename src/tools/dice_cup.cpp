#include "tools/dice_cup.h"

#include "generators/frustum.h"
#include "geometry/bezier_offset.h"
#include "geometry/path_data.h"
#include "i18n/messages.h"
#include "model/draw_pallet.h"
#include "model/groups.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/distance_marks.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/hole_actions.h"
#include "tools/offset_tool.h"
#include "tools/prompts.h"
#include "tools/stitch_options.h"
#include "tools/stitch_pricking.h"
#include "tools/style_steps.h"

#include <algorithm>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// The palette entry of the stitching lines.
constexpr int kStitchLinePallet = 3;

// A value the cup cannot be drawn from: the key of the message that says why.
struct TRefusal {
    const char* key;
};

TPointF midpoint(TPointF a, TPointF b) {
    return {float((double(a.x) + b.x) / 2.0), float((double(a.y) + b.y) / 2.0)};
}

TPointF curveMiddle(const TVek_Path& bezier) {
    return bezierPointAt({bezier.StartPt(), bezier.BezierCp1(), bezier.BezierCp2(), bezier.EndPt()}, 0.5);
}

// The drawing style as the command found it, put back on every way out.
class TKeptStyle {
public:
    explicit TKeptStyle(TEditorCore& core) : FCore(core), FStyle(core.style()) {}
    ~TKeptStyle() {
        const bool paletteMoved = !(FCore.style().FPalletList == FStyle.FPalletList) ||
                                  FCore.style().FSelectedPalette != FStyle.FSelectedPalette;
        FCore.style() = FStyle;
        if (paletteMoved)
            FCore.notify(TWindowEvent::PaletteChosen);
    }
    TKeptStyle(const TKeptStyle&) = delete;
    TKeptStyle& operator=(const TKeptStyle&) = delete;
    int selectedEntry() const { return FStyle.FPalletList.getSelectedPalletIndex(); }

private:
    TEditorCore& FCore;
    const TDrawingStyle FStyle;
};

// The wall's development about its own origin, and its slant.
struct TWall {
    TPathData path;
    double slant = 0.0;
};

TWall wallDevelopment(const TDiceCupInputs& cup, float topD, float bottomD) {
    TWall wall;
    if (isCylinder(cup.topDiameter, cup.bottomDiameter)) {
        wall.path = cylinderDevelopment(cup.height, float(std::numbers::pi * bottomD));
        wall.slant = cup.height;
        return wall;
    }
    const TFrustumDevelopment d = calcFrustumDevelopment(topD, bottomD, cup.height);
    // A wider wall reads as more than one curve per edge.
    if (!sectorIsThreeShapes(d.angleDeg))
        throw TRefusal{"DC_ERR_TOO_WIDE"};
    wall.path = TPathData::fromText(annularSectorPath(d.outerRadius, d.innerRadius, d.angleDeg, 0));
    wall.slant = d.slant;
    return wall;
}

// Adds an outline on the active layer with its intersections, so the routes
// and marks of the later steps find it. Returns its index.
int addOutline(TChange& change, TVek_Path shape) {
    const int index = change.add(std::move(shape));
    change.intersections().addIntersectionsOfIndex(change.document(), index);
    return index;
}

// A mark ss from `from` along the stitching line, on the side of `toward`:
// the midpoint of the mark line.
TPointF seamMark(TEditorCore& core, const TMarkingOptions& marking, TPointF from, TPointF toward) {
    TPointerToolState& pointer = core.pointer();
    pointer.FStickyExists = false;
    pointer.Clicked_Points = {from};
    const TShapeId id = placeDistanceMark(core, marking, toward, false, nullptr);
    const TVek_Path* mark = id == kNoShape ? nullptr : core.document().findPathByID(id);
    if (!mark) {
        pointer.Clicked_Points.clear();
        throw TRefusal{"DC_ERR_SEAM_MARKS"};
    }
    return midpoint(mark->StartPt(), mark->EndPt());
}

// Returns the last pricking, for the labels.
TAutoPricking drawCup(TEditorCore& core, const TDiceCupInputs& cup) {
    const TStitchOptions& stitching = core.toolOptions().get<TStitchOptions>();
    if (!stitching.FSelectedPrickingIron)
        throw TRefusal{"NoPrickingIronChosen"};
    const double grow = double(cup.compensation) * cup.leatherThickness * 2.0;
    const float topD = float(cup.topDiameter + grow);
    const float bottomD = float(cup.bottomDiameter + grow);
    const float ringD = float(double(cup.bottomDiameter) - 2.0 * cup.offsetBottom);
    if (!(ringD > 0.0f))
        throw TRefusal{"DC_ERR_RING"};
    TWall wall = wallDevelopment(cup, topD, bottomD);
    if (!(double(cup.offsetLower) + cup.offsetUpper < wall.slant))
        throw TRefusal{"DC_ERR_OFFSETS"};

    TBusyCursor busy(core.window());
    TKeptStyle kept(core);
    TChange change = core.change();
    const TShapeList& doc = change.document();

    // Right of everything drawn, its top at y = 0.
    const TRectF drawn = getBoundaryOfAllPaths(doc);
    const TRectF bounds = wall.path.bounds();
    wall.path.translate(float(double(drawn.right) + 1.5 * cup.bottomDiameter - bounds.left), -bounds.top);

    std::vector<TVek_Path> sides;
    TShapeStyle current = core.currentStyle();
    current.palletIndex = core.style().FPalletList.getSelectedPalletIndex();
    pathDataToShapes(wall.path, sides, 0, 1.0f, current, [&change] { return change.ids().newShapeID(); });
    if (sides.size() != 3)
        throw TRefusal{"DC_ERR_TOO_WIDE"};
    const TVek_Path outer = sides[0], inner = sides[2];
    for (TVek_Path& side : sides)
        addOutline(change, std::move(side));

    TVek_Path closing(current.palletIndex, current.color, current.thickness, current.dash, -1);
    closing.drawLinePath(outer.StartPt(), inner.EndPt());
    const TPointF closingEnd = closing.EndPt();
    addOutline(change, std::move(closing));

    // The stitching lines, each toward the middle of the other edge, so both
    // lie inside the wall wherever it stands. The lower one follows the edge
    // the bottom is sewn to: the outer arc of a cup wider at the bottom.
    const bool bottomIsOuter = !isCylinder(cup.topDiameter, cup.bottomDiameter) &&
                               cup.bottomDiameter > cup.topDiameter;
    const TVek_Path& lowerEdge = bottomIsOuter ? outer : inner;
    const TVek_Path& upperEdge = bottomIsOuter ? inner : outer;
    const TLineStyle stitchStyle = core.style().FPalletList.styleOf(kStitchLinePallet);
    const auto stitchLine = [&](const TVek_Path& edge, const TVek_Path& other, float distance) {
        std::vector<TVek_Path> pieces = offsetBezier(edge, curveMiddle(other), distance);
        if (pieces.empty())
            throw TRefusal{"DC_ERR_OFFSETS"};
        const std::pair<TPointF, TPointF> ends{pieces.front().StartPt(), pieces.back().EndPt()};
        for (TVek_Path& piece : pieces) {
            takeShapeStyle(piece, {kStitchLinePallet, stitchStyle.color, stitchStyle.thickness, stitchStyle.dash});
            addOutline(change, std::move(piece));
        }
        return ends;
    };
    const auto [lowerStart, lowerEnd] = stitchLine(lowerEdge, upperEdge, cup.offsetLower);
    const auto [upperStart, upperEnd] = stitchLine(upperEdge, lowerEdge, cup.offsetUpper);

    // The seam marks, ss from the stitching lines' ends, in entry 3's style.
    choosePaletteEntry(change, kStitchLinePallet);
    TMarkingOptions marking = core.toolOptions().get<TMarkingOptions>();
    marking.markingDistanceMm = cup.offsetSeam;
    marking.drawFirstPos = false;
    marking.continuous = false;
    marking.placesShownPart = false;
    const TPointF lowerMiddle = midpoint(lowerEdge.StartPt(), lowerEdge.EndPt());
    const TPointF upperMiddle = midpoint(upperEdge.StartPt(), upperEdge.EndPt());
    const TPointF p1 = seamMark(core, marking, lowerStart, lowerMiddle);
    const TPointF p2 = seamMark(core, marking, lowerEnd, lowerMiddle);
    const TPointF p3 = seamMark(core, marking, upperStart, upperMiddle);
    const TPointF p4 = seamMark(core, marking, upperEnd, upperMiddle);
    core.pointer().Clicked_Points.clear();
    for (const auto& [from, to] : {std::pair{p2, p3}, std::pair{p1, p4}}) {
        TVek_Path seam(kStitchLinePallet, stitchStyle.color, stitchStyle.thickness, stitchStyle.dash, -1);
        seam.drawLinePath(from, to);
        addOutline(change, std::move(seam));
    }
    if (kept.selectedEntry() >= 0)
        choosePaletteEntry(change, kept.selectedEntry());

    // The bottom: its right edge 4 mm left of the inner edge's end, its top
    // level with it.
    const float radius = cup.bottomDiameter / 2.0f;
    const TPointF centre{closingEnd.x - (radius + 4.0f), closingEnd.y + radius};
    TVek_Path disc(current.palletIndex, current.color, current.thickness, current.dash, -1);
    disc.drawEllipsePath(centre, cup.bottomDiameter, cup.bottomDiameter);
    addOutline(change, std::move(disc));
    TVek_Path ring(kStitchLinePallet, stitchStyle.color, stitchStyle.thickness, stitchStyle.dash, -1);
    ring.drawEllipsePath(centre, ringD, ringD);
    const int ringIndex = addOutline(change, std::move(ring));

    // Holes: the ring at the options' pitch; the lower line as many; the
    // rest fitted.
    TShapeId lastStitch = kNoShape;
    TPitchFitting fitting = stitchPitchFitting(core);
    std::optional<TAutoPricking> made = prickLoop(core, ringIndex, fitting, lastStitch);
    const TVek_Path* const ringShape[] = {&change.document().at(ringIndex)};
    const int ringHoles = int(holesOnPaths(change.document(), ringShape).size());
    if (!made || ringHoles < 2)
        throw TRefusal{"DC_ERR_RING"};
    fitting.mode = TPitchFitting::Mode::SetNumber;
    fitting.numOfHoles = ringHoles;
    const auto route = [&](TPointF from, TPointF to) {
        made = prickRoute(core, from, to, fitting, lastStitch);
        if (!made)
            throw TRefusal{"DC_ERR_SEAM_MARKS"};
    };
    route(p1, p2);
    fitting.mode = TPitchFitting::Mode::Auto;
    if (cup.stitchTopRim)
        route(p3, p4);
    route(p2, p3);
    route(p1, p4);

    core.notify(TWindowEvent::FitView);
    change.commit();
    return *made;
}

}  // namespace

bool actMakeDiceCupExecute(TEditorCore& core, const TDiceCupInputs& cup) {
    QString refusal;
    try {
        const TAutoPricking last = drawCup(core, cup);
        // Once the step is over, so that the labels the step's action states
        // write are not the last word.
        showAutoPricking(core, last);
        return true;
    } catch (const TRefusal& r) {
        refusal = i18n::text(QString::fromLatin1(r.key));
    } catch (const FrustumArgumentError& e) {
        refusal = e.message();
    }
    core.window().prompts().showError(refusal);
    return false;
}
