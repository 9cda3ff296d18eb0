#include "tools/distance_marks.h"
#include "tools/outer_edge.h"

#include "geometry/geometry_routines.h"
#include "model/construction.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/drawing_steps.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/hit_testing.h"
#include "tools/preview_strokes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace {

constexpr TAlphaColor kTempMarkColour = 0xFFFF0000;

bool isMarkable(const TVek_Path& shape) {
    const QString& t = shape.ShapeType();
    return t == shape_kind::Line || t == shape_kind::Bezier || t == shape_kind::Ellipse || t == shape_kind::Arc;
}

void addOnce(std::vector<std::uint64_t>& list, std::uint64_t key) {
    if (key != 0 && std::find(list.begin(), list.end(), key) == list.end())
        list.push_back(key);
}

// Adds a LINE in the current style on the active layer with its
// intersections; returns its index.
int addLine(TEditorCore& core, TPointF from, TPointF to, bool select) {
    TVek_Path line = drawing_steps::newShapeInCurrentStyle(core);
    line.drawLinePath(from, to);
    auto change = core.change();
    const int index = change.add(std::move(line));
    if (select)
        core.selection().select(core.document().keyAt(index));
    change.intersections().addIntersectionsOfIndex(core.document(), index);
    change.commitWithoutStep();
    return index;
}

// The straight piece of the shape through pt, as a unit direction.
std::optional<TPointF> directionAt(const TVek_Path& shape, TPointF pt) {
    const TVek_Path* const shapes[] = {&shape};
    if (const auto piece = findNearestSegment(shapes, pt))
        return piece->direction;
    return std::nullopt;
}

// The mark line across the straight piece of the shape through pt: its
// ends and the piece's direction.
struct TMarkLine {
    TPointF from, to, direction;
};

std::optional<TMarkLine> markLineAt(const TMarkingOptions& options, const TVek_Path& shape, TPointF pt) {
    const float len = options.markLenMm;
    const std::optional<TPointF> d = directionAt(shape, pt);
    if (!d)
        return std::nullopt;
    const TPointF n = rotatedUnitVector(*d, 90.0f);
    return TMarkLine{pt + n * (len / 2.0f), pt - n * (len / 2.0f), *d};
}

void paintMarkLine(const TEditorCore& core, const TMarkingOptions& options, const TVek_Path& shape, TPointF pt,
                   QPainter& canvas) {
    const std::optional<TMarkLine> mark = markLineAt(options, shape, pt);
    if (!mark)
        return;
    TPreviewStrokes pen(canvas, core.view());
    pen.setPen(core.style().FCurrentColor, core.style().FCurrentThickness, core.style().FCurrentDash);
    pen.line(mark->from, mark->to);
}

// The index of the mark line added, or -1.
// temporary: the red start mark, which never carries a part.
int addMarkLine(TEditorCore& core, const TMarkingOptions& options, const TVek_Path& shape, TPointF pt,
                bool previewOnly, QPainter* canvas, bool temporary = false) {
    if (previewOnly) {
        if (canvas)
            paintMarkLine(core, options, shape, pt, *canvas);
        return -1;
    }
    // While the repository window shows a part, the mark is a short tick
    // and a copy of the part stands on the path, along it.
    const std::shared_ptr<const TVek_Path> part =
        temporary || !options.placesShownPart ? nullptr : core.windowFacts().shownTemplate;
    TMarkingOptions marking = options;
    if (part)
        marking.markLenMm = 0.1f;
    const std::optional<TMarkLine> mark = markLineAt(marking, shape, pt);
    if (!mark)
        return -1;
    auto change = core.change();
    const int index = addLine(core, mark->from, mark->to, false);
    if (part)
        placeTemplateCopy(core, *part, pt, mark->direction);
    change.commitWithoutStep();
    return index;
}

// The list holds an entry for the two shapes. Such an entry lies on both
// outlines, so only the entries filed within both shapes' boxes are read;
// the margin covers the finders' slack past a segment's ends.
bool pathsMeet(const TShapeList& doc, const TIntersections& crossings, std::uint64_t a, std::uint64_t b) {
    auto names = [a, b](const TIntersection& x) {
        return (x.Key1 == a && x.Key2 == b) || (x.Key1 == b && x.Key2 == a);
    };
    const TVek_Path* shapeA = doc.findPathByKey(a);
    const TVek_Path* shapeB = doc.findPathByKey(b);
    if (!shapeA || !shapeB)
        return std::any_of(crossings.begin(), crossings.end(), names);
    auto reach = [](const TVek_Path& shape) {
        const TRectF box = TShapeList::searchBoxOf(shape);
        const float margin = 1.0f + 0.02f * std::max(box.width(), box.height());
        return TRectF(box.left - margin, box.top - margin, box.right + margin, box.bottom + margin);
    };
    const TRectF ra = reach(*shapeA), rb = reach(*shapeB);
    const TRectF both(std::max(ra.left, rb.left), std::max(ra.top, rb.top), std::min(ra.right, rb.right),
                      std::min(ra.bottom, rb.bottom));
    const bool finite = std::isfinite(both.left) && std::isfinite(both.top) && std::isfinite(both.right) &&
                        std::isfinite(both.bottom);
    if (!finite)
        return std::any_of(crossings.begin(), crossings.end(), names);
    for (int i : crossings.indicesWithin(both))
        if (names(crossings.at(i)))
            return true;
    return false;
}

// The next mark of a held run with the pointer at modelPt: where the circle
// of the marking distance about the held point meets the shapes that end or
// cross there (and their neighbours), the meeting nearest the pointer, and
// the path it lies on (a copy).
struct TNextMark {
    TVek_Path path;
    TPointF point;
};

// Where the circle about the held point meets the candidates, in the order
// found, with the path met; and what they follow from. Only the choice among
// them follows the pointer, so they are kept while the rest stays: the
// revisions are never reused, by this document or another.
struct TMarkMeetings {
    using Meetings = std::vector<std::pair<TPointF, std::uint64_t>>;
    struct Source {
        std::uint64_t shapes = 0, crossings = 0;
        std::vector<std::tuple<int, bool, bool>> layers;  // identifier, visible, independent
        TPointF held;
        float distance = 0.0f;
        std::uint64_t tempMark = 0;
        int activeLayer = 0;
        bool paused = false;
        bool operator==(const Source&) const = default;
    };
    Source source;
    Meetings meetings;
};

TMarkMeetings::Source meetingsSource(const TEditorCore& core, float distance) {
    const TShapeList& doc = core.document();
    const TIntersectionUpkeep& upkeep = core.documentState().FIntersections;
    TMarkMeetings::Source source;
    source.shapes = doc.revision();
    source.crossings = upkeep.intersections().revision();
    for (int id : doc.Layers())
        source.layers.emplace_back(id, doc.GetlayerVisible(id), doc.GetIsIndependentLayer(id));
    source.held = core.pointer().Clicked_Points.at(0);
    source.distance = distance;
    source.tempMark = core.pointer().FTempDistMarkLine;
    source.activeLayer = core.layers().FActiveLayer;
    source.paused = upkeep.isPaused();
    return source;
}

TMarkMeetings::Meetings findMeetings(const TEditorCore& core, const TMarkMeetings::Source& source) {
    const TShapeList& doc = core.document();
    const TIntersectionUpkeep& upkeep = core.documentState().FIntersections;
    const TIntersections& crossings = upkeep.intersections();

    // The shapes ending or crossing at the held point; they and the shapes
    // meeting them are the candidates, though the temporary mark only leads
    // to the path it crosses.
    const TPointF p0 = source.held;
    std::vector<std::uint64_t> atStart;
    for (const TEdgeDraggingInfo& edge : collectEdgesAtPoint(doc, crossings, p0)) {
        if (edge.FIntersection) {
            addOnce(atStart, edge.FIntersection->Key1);
            addOnce(atStart, edge.FIntersection->Key2);
        } else {
            addOnce(atStart, edge.FVekPath);
        }
    }
    std::vector<std::pair<std::uint64_t, bool>> judged;
    auto isCandidate = [&](std::uint64_t key) {
        if (key == 0 || key == source.tempMark)
            return false;
        if (std::find(atStart.begin(), atStart.end(), key) != atStart.end())
            return true;
        for (const auto& [k, verdict] : judged)
            if (k == key)
                return verdict;
        const bool verdict = std::any_of(atStart.begin(), atStart.end(),
                                         [&](std::uint64_t k) { return pathsMeet(doc, crossings, key, k); });
        judged.emplace_back(key, verdict);
        return verdict;
    };

    // The circle of the marking distance about the held point meets them.
    const float d = source.distance;
    const TDrawingStyle& style = core.style();
    TVek_Path circle(style.FPalletList.getSelectedPalletIndex(), style.FCurrentColor, style.FCurrentThickness,
                     style.FCurrentDash, -1);
    circle.drawEllipsePath(p0, 2.0f * d, 2.0f * d);
    circle.setLayerID(source.activeLayer);
    TIntersections met;
    upkeep.addIntersectionsOfPath(doc, met, TKeyedShape{circle, 0});
    TMarkMeetings::Meetings meetings;
    for (const TIntersection& x : met.items()) {
        const std::uint64_t other = x.Key1 == 0 ? x.Key2 : x.Key1;
        if (isCandidate(other))
            meetings.emplace_back(x.Point, other);
    }
    return meetings;
}

const TMarkMeetings::Meetings& markMeetings(const TEditorCore& core, float distance) {
    thread_local std::optional<TMarkMeetings> kept;
    const TMarkMeetings::Source source = meetingsSource(core, distance);
    if (!kept || !(kept->source == source))
        kept = TMarkMeetings{source, findMeetings(core, source)};
    return kept->meetings;
}

std::optional<TNextMark> nextMark(const TEditorCore& core, const TMarkingOptions& options, TPointF modelPt) {
    if (core.pointer().Clicked_Points.isEmpty() || options.markingDistanceMm <= 0.0f ||
        !std::isfinite(options.markingDistanceMm))
        return std::nullopt;
    const std::pair<TPointF, std::uint64_t>* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& meeting : markMeetings(core, options.markingDistanceMm)) {
        const float distance = distanceBetween(meeting.first, modelPt);
        if (!best || distance < bestDistance) {
            best = &meeting;
            bestDistance = distance;
        }
    }
    const TVek_Path* path = best ? core.document().findPathByKey(best->second) : nullptr;
    if (!path)
        return std::nullopt;
    return TNextMark{*path, best->first};
}

}  // namespace

void collectIntersectingPaths(const TIntersections& intersections, std::uint64_t shapeKey,
                              std::vector<std::uint64_t>& list, bool includeCrossings) {
    for (const TIntersection& x : intersections.items()) {
        if (!includeCrossings && x.IsCrossing)
            continue;
        if (x.Key1 == shapeKey)
            addOnce(list, x.Key2);
        else if (x.Key2 == shapeKey)
            addOnce(list, x.Key1);
    }
}

TShapeId addMarkLineAtPoint(TEditorCore& core, const TMarkingOptions& options, const TVek_Path& shape, TPointF pt,
                            bool previewOnly, QPainter* canvas) {
    const int index = addMarkLine(core, options, shape, pt, previewOnly, canvas);
    return index < 0 ? kNoShape : core.document().at(index).ID();
}

void removeTempDistMarkLine(TEditorCore& core) {
    std::uint64_t& key = core.pointer().FTempDistMarkLine;
    if (key == 0)
        return;
    const int index = core.document().indexOfKey(key);
    key = 0;
    if (index < 0)
        return;
    // The start mark never was part of a step.
    auto change = core.change();
    change.remove(index);
    change.commitWithoutStep();
    core.requestRefresh();
}

TShapeId placeDistanceMark(TEditorCore& core, const TMarkingOptions& options, TPointF modelPt, bool previewOnly,
                           QPainter* canvas) {
    TPointerToolState& pointer = core.pointer();
    QList<TPointF>& clicks = pointer.Clicked_Points;
    const TShapeList& doc = core.document();
    const TIntersections& crossings = core.intersections().intersections();
    const TPointF probe = pointer.FStickyExists ? pointer.FStickyPoint : modelPt;
    int held = int(clicks.size());
    TShapeId result = kNoShape;

    // A click on a shape end or an intersection while a mark is held
    // starts a new run there.
    if (!previewOnly && held > 0 && !collectEdgesAtPoint(doc, crossings, probe).empty()) {
        clicks.clear();
        held -= 1;
    }

    bool start = false;
    if (!previewOnly && clicks.isEmpty() && pointer.FStickyExists) {
        const TPointF at = pointer.FStickyPoint;
        clicks.append(at);
        start = true;
        // A new run leaves no earlier start mark behind.
        removeTempDistMarkLine(core);
        int paths = 0;
        for (const TEdgeDraggingInfo& edge : collectEdgesAtPoint(doc, crossings, at)) {
            const TVek_Path* shape = doc.findPathByKey(edge.FVekPath);
            if (edge.FIntersection || (shape && isMarkable(*shape)))
                ++paths;
        }
        if (paths == 0) {
            // On the open run of a path: one red mark makes the start an
            // intersection of that path.
            const TPathHits hits = findPathsAtPoint(core.hitScene(), false, at, false, false, false);
            for (int i : hits.shapes) {
                const TVek_Path shape = doc.at(i);
                if (!isMarkable(shape))
                    continue;
                auto change = core.change();
                const int mark = addMarkLine(core, options, shape, at, false, nullptr, true);
                if (mark < 0)
                    continue;
                change.edit(mark).setColor(kTempMarkColour);
                change.commitWithoutStep();
                pointer.FTempDistMarkLine = core.document().keyAt(mark);
                break;
            }
            core.requestRefresh();
        }
    }

    if (start && options.drawFirstPos) {
        // The first entry at the start; the mark crosses the marked path,
        // never the temporary mark.
        const TPointF first = clicks.at(0);
        const std::vector<TEdgeDraggingInfo> edges = collectEdgesAtPoint(doc, crossings, first);
        if (!edges.empty()) {
            std::uint64_t key = edges.front().FVekPath;
            if (const auto& x = edges.front().FIntersection)
                key = x->Key1 == pointer.FTempDistMarkLine ? x->Key2 : x->Key1;
            if (const TVek_Path* shape = doc.findPathByKey(key)) {
                const TVek_Path copy = *shape;
                TChange change = core.change();
                result = addMarkLineAtPoint(core, options, copy, first, false, canvas);
                if (result != kNoShape)
                    change.commit();
            }
        }
    }

    if (held < 1)
        return result;
    const std::optional<TNextMark> next = nextMark(core, options, modelPt);
    if (!next)
        return result;
    if (previewOnly) {
        if (canvas)
            paintMarkLine(core, options, next->path, next->point, *canvas);
        return kNoShape;
    }
    // The mark, the start mark gone and the clicks emptied: one undo step.
    TChange change = core.change();
    result = addMarkLineAtPoint(core, options, next->path, next->point, false, nullptr);
    clicks.clear();
    removeTempDistMarkLine(core);
    change.commit();
    if (options.continuous)
        clicks.append(next->point);
    core.requestRefresh();
    return result;
}

void paintDistanceMarkPreview(const TEditorCore& core, const TMarkingOptions& options, QPainter& canvas,
                              TPointF pointer) {
    if (const std::optional<TNextMark> next = nextMark(core, options, pointer))
        paintMarkLine(core, options, next->path, next->point, canvas);
}

bool addCenterLinesByClick(TEditorCore& core, const TMarkingOptions& options, TPointF modelPt, TShiftState shift,
                           bool select) {
    (void)shift;
    const TShapeList& doc = core.document();
    bool taken = !collectEdgesAtPoint(doc, core.intersections().intersections(), modelPt).empty();
    if (!taken)
        for (TPointF p : getHoverControlPoints(core.hitScene(), false, modelPt).points)
            taken = taken || isSamePoint(modelPt, p);
    if (!taken)
        return false;
    QList<TPointF>& clicks = core.pointer().Clicked_Points;
    clicks.append(modelPt);
    if (clicks.size() < 2)
        return true;

    const TPointF p0 = clicks.at(0), p1 = clicks.at(1);
    clicks.clear();
    const double parts = options.numDividing;
    const int n = int(std::lround(parts));
    // Two picks on one spot, or no parts, divide nothing.
    if (distanceBetween(p0, p1) < 0.001f || !(parts >= 1.0) || n < 1) {
        core.requestRefresh();
        return true;
    }
    const TPointF step = (p1 - p0) / float(parts);
    const TPointF dir = perpendicularVector(unitVector(p0, p1), false);
    const float half = options.centerLineLengthMm / 2.0f;
    for (int i = 0; i <= n; ++i) {
        if ((i == 0 || i == n) && !options.drawEdges)
            continue;
        const TPointF c = p0 + step * float(i);
        // Each line is an undo step of its own.
        TChange change = core.change();
        addLine(core, c + dir * half, c - dir * half, select);
        change.commit();
    }
    core.requestRefresh();
    return true;
}
