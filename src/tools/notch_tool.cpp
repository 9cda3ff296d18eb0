/*
 * Turns two clicks into a V of two straight lines, using Clicked_Points as the only memory between
 * them: empty means the mouth is still to be set, and one point is the held mouth. The same V is
 * computed for the preview and for the second click, so both agree until the legs are trimmed.
 * Trimming needs both legs in the document first, because the cut points are read from the
 * intersections recorded for each leg. The second click's own change encloses the adding and the
 * trimming.
 */
#include "tools/notch_tool.h"

#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "tools/drawing_steps.h"
#include "tools/editor_change.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/hit_testing.h"
#include "tools/preview_strokes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Holds the key rather than the document index; createNotchLines looks the index up again when it
// trims the leg.
struct TLeg {
    std::uint64_t key = 0;
    TPointF outward;  // unit direction from the apex along the leg
};

std::uint64_t otherOf(const TIntersection& x, std::uint64_t key) { return x.Key1 == key ? x.Key2 : x.Key1; }

// The intersection at which the leg is cut: the one edge it meets, else the
// one crossing most outward from the mouth.
std::optional<TIntersection> cutPoint(TEditorCore& core, const TLeg& leg, const TLeg& other, TPointF p0,
                                      TPointF bottom, TPointF r1, TPointF r2, const std::vector<int>& hits) {
    // Works in three stages: collect the usable crossings of this leg, narrow down the shapes they
    // belong to, then choose one crossing. An empty result leaves the leg at its full length.
    const TShapeList& doc = core.document();
    std::vector<TIntersection> kept;
    std::vector<std::uint64_t> cut;
    for (const TIntersection& x : core.intersections().getIntersectionsOfPath(leg.key)) {
        // The legs meet each other at the apex, which would otherwise count as a cut and shrink
        // the leg to a point.
        if (x.refersTo(other.key) || isSamePoint(x.Point, p0))
            continue;
        // Keeps crossings that lie along one of the two leg directions as seen from the apex.
        const TPointF dir = unitVector(bottom, x.Point);
        if (!isSamePoint(dir, r1) && !isSamePoint(dir, r2))
            continue;
        kept.push_back(x);
        const std::uint64_t o = otherOf(x, leg.key);
        if (std::find(cut.begin(), cut.end(), o) == cut.end())
            cut.push_back(o);
    }
    // With a single crossed shape the choice is clear. With several, the shapes under the mouth
    // are preferred when their colour equals that of a crossed shape.
    std::vector<std::uint64_t> candidates;
    if (cut.size() == 1) {
        candidates = cut;
    } else {
        for (int i : hits) {
            const TAlphaColor colour = doc.at(i).Color();
            const bool matches = std::any_of(cut.begin(), cut.end(), [&](std::uint64_t key) {
                const TVek_Path* s = doc.findPathByKey(key);
                return s && s->Color() == colour;
            });
            if (matches)
                candidates.push_back(doc.keyAt(i));
        }
    }
    // The one candidate may match by colour alone without crossing this leg; then there is no cut.
    if (candidates.size() == 1) {
        for (const TIntersection& x : kept)
            if (otherOf(x, leg.key) == candidates.front())
                return x;
        return std::nullopt;
    }
    // Compares directions from the mouth: the smaller the dot product with the inward direction,
    // the further outward the crossing lies. Rounding to 1/10000 makes nearly equal directions
    // tie, and the first one found keeps its place. A crossing level with the mouth gives 0, one
    // at 45 degrees outward about -7071, so the latter wins.
    const TPointF inward = unitVector(p0, bottom);
    std::optional<TIntersection> best;
    long long bestDot = 0;
    for (const TIntersection& x : kept) {
        const TPointF d = unitVector(p0, x.Point);
        const long long dot = std::llround((double(d.x) * inward.x + double(d.y) * inward.y) * 10000.0);
        if (!best || dot < bestDot) {
            best = x;
            bestDot = dot;
        }
    }
    return best;
}

}  // namespace

bool createNotchLines(TEditorCore& core, TPointF p0, TPointF bottom, TPointF a1, TPointF a2, TPointF r1,
                      TPointF r2) {
    const TPathHits hits = findPathsAtPoint(core.hitScene(), false, p0, false, false, false);
    if (hits.shapes.empty())
        return false;
    auto change = core.change();
    const TShapeList& doc = change.document();
    TIntersectionUpkeep& intersections = change.intersections();
    // Draws from the apex outward and records the intersections at once, since cutPoint reads
    // them.
    auto addLeg = [&](TPointF end, TPointF outward) {
        TVek_Path line = drawing_steps::newShapeInCurrentStyle(core);
        line.drawLinePath(bottom, end);
        const int index = change.add(std::move(line));
        intersections.addIntersectionsOfIndex(doc, index);
        return TLeg{doc.keyAt(index), outward};
    };
    // The hits name document places; both legs go after them.
    const TLeg leg1 = addLeg(a1, r1);
    const TLeg leg2 = addLeg(a2, r2);
    // Both cuts are found before either leg is redrawn, so trimming the first cannot alter the
    // crossings the second is judged by.
    const std::optional<TIntersection> x1 = cutPoint(core, leg1, leg2, p0, bottom, r1, r2, hits.shapes);
    const std::optional<TIntersection> x2 = cutPoint(core, leg2, leg1, p0, bottom, r1, r2, hits.shapes);
    for (const auto& [leg, x] : {std::pair{leg1, x1}, std::pair{leg2, x2}}) {
        if (!x)
            continue;
        const int index = doc.indexOfKey(leg.key);
        const TVek_Path* edge = doc.findPathByKey(otherOf(*x, leg.key));
        if (index < 0 || !edge)
            continue;
        // Taken by value before the document is edited, so the palette values do not hang on a
        // pointer into it.
        const TVek_Path edgeStyle = *edge;
        // The recorded crossings belong to the untrimmed line; they are dropped before it is
        // redrawn and built anew from the shorter one.
        intersections.removeIntersectionsOfPath(leg.key);
        TVek_Path& line = change.edit(index);
        line.drawLinePath(bottom, x->Point);
        line.copyPalletValuesFrom(edgeStyle);
        intersections.addIntersectionsOfIndex(doc, index);
    }
    // Leaves the undo step to notchToolStep, which commits its own change when this returns true.
    change.commitWithoutStep();
    return true;
}

namespace {

// The V the held mouth and the pointer (or second click) at modelPt make.
struct TNotchV {
    TPointF p0, bottom, a1, a2, r1, r2;
};

// The axis runs from the pointer to the mouth, and the apex lies depth from the mouth on the
// pointer's side, however far away the pointer is. Mouth (10, 0), pointer (10, 8) and depth 5 give
// d = (0, -1) and the apex (10, 5). The legs open back towards the mouth and are 1.5 times the
// depth long, here 7.5, to reach past the edge before trimming.
TNotchV notchV(const TNotchOptions& options, TPointF p0, TPointF modelPt) {
    // Out-of-range boxes would give no V (or a point): keep to the boxes' limits.
    const float depth = std::isfinite(options.depthMm) ? std::max(options.depthMm, 0.5f) : 5.0f;
    // The finite test comes first because clamping passes a NaN through unchanged.
    const float angle = std::isfinite(options.angleDeg) ? std::clamp(options.angleDeg, 5.0f, 120.0f) : 45.0f;
    TPointF d = unitVector(modelPt, p0);
    // A pointer on the mouth gives no direction; this one puts the apex to the right of it.
    if (isSamePoint(d, TPointF()))
        d = TPointF(-1.0f, 0.0f);
    TNotchV v;
    v.p0 = p0;
    v.r1 = rotatedUnitVector(d, angle / 2.0f);
    v.r2 = rotatedUnitVector(d, -angle / 2.0f);
    v.bottom = p0 - d * depth;
    v.a1 = v.bottom + v.r1 * (depth * 1.5f);
    v.a2 = v.bottom + v.r2 * (depth * 1.5f);
    return v;
}

}  // namespace

void paintNotchPreview(const TEditorCore& core, const TNotchOptions& options, QPainter& canvas, TPointF modelPt) {
    const QList<TPointF>& clicks = core.pointer().Clicked_Points;
    if (clicks.isEmpty())
        return;
    const TNotchV v = notchV(options, clicks.at(0), modelPt);
    TPreviewStrokes pen(canvas, core.view());
    pen.setPen(0xFF0000FF, 1.0f);
    pen.line(v.p0, v.bottom);
    pen.setPen(0xFFFFFF00, 1.0f);
    pen.line(v.a1, v.bottom);
    pen.line(v.a2, v.bottom);
}

bool notchToolStep(TEditorCore& core, const TNotchOptions& options, QPainter* canvas, TPointF modelPt) {
    QList<TPointF>& clicks = core.pointer().Clicked_Points;
    if (canvas) {
        paintNotchPreview(core, options, *canvas, modelPt);
        return false;
    }
    if (clicks.isEmpty()) {
        const TPathHits hits = findPathsAtPoint(core.hitScene(), false, modelPt, true, false, false);
        // Only the front hit is measured against the 0.5 mm limit, and a refused click leaves the
        // mouth unset.
        if (hits.shapes.empty() || !core.document().at(hits.shapes.front()).isOnPath(modelPt, 0.5f))
            return false;
        clicks.append(modelPt);
        core.requestRefresh();
        return true;
    }
    const TNotchV v = notchV(options, clicks.at(0), modelPt);
    // Both legs and their trims are one change: one undo step.
    TChange change = core.change();
    const bool made = createNotchLines(core, v.p0, v.bottom, v.a1, v.a2, v.r1, v.r2);
    clicks.clear();
    if (made)
        change.commit();
    return made;
}
