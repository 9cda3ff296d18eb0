#include "tools/design_guides.h"

#include "core/errors.h"
#include "core/number_format.h"
#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "model/vek_path.h"
#include "tools/align_commands.h"
#include "tools/drawing_steps.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/mandala_commands.h"
#include "tools/mandala_sets.h"
#include "tools/path_convert.h"
#include "tools/prompts.h"
#include "tools/selection_commands.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int kGuideSteps = 10;
// The canvas pixel the guide's top-left corner goes to: near the visible
// canvas's corner whatever the zoom and pan.
constexpr TPointF kGuideCorner{30.0f, 30.0f};

// One quarter of the golden spiral: the arc from start to end about centre.
struct TQuarter {
    TPointF centre, start, end;
    float radius = 0.0f;
};

// r divided by the golden ratio, computed as r·(√5 − 1) ÷ 2 from the
// single-precision radius.
float nextGoldenRadius(float r) {
    const double d = r;
    return float(std::sqrt(d * d + (d * 0.25) * d) - d / 2.0);
}

// Ten quarter turns of `turn` degrees from start about centre, each next
// centre on the radius through the end just reached, so consecutive arcs
// share their tangent and the radius shrinks by the golden ratio each time.
std::vector<TQuarter> goldenQuarters(TPointF start, TPointF centre, float radius, float turn) {
    std::vector<TQuarter> quarters;
    TPointF s = start, c = centre;
    float r = radius;
    for (int i = 0; i < kGuideSteps; ++i) {
        const TPointF e = rotatePointAroundCenter(s, turn, c);
        quarters.push_back({c, s, e, r});
        r = nextGoldenRadius(r);
        c = e + unitVector(e, c) * r;
        s = e;
    }
    return quarters;
}

TVek_Path linePiece(TEditorCore& core, TPointF from, TPointF to) {
    TVek_Path line = drawing_steps::newShapeInCurrentStyle(core);
    line.drawLinePath(from, to);
    return line;
}

// Per square: its quarter arc, then its sides centre-start, centre-end and
// the two from the corner opposite the centre.
std::vector<TVek_Path> goldenRatioPieces(TEditorCore& core, float s) {
    std::vector<TVek_Path> pieces;
    std::optional<TVek_Path> lastArc;
    for (const TQuarter& q : goldenQuarters({0.0f, 0.0f}, {s, 0.0f}, s, 90.0f)) {
        TVek_Path arc = lastArc ? lastArc->createCopy() : drawing_steps::newShapeInCurrentStyle(core);
        arc.drawArcPath(q.centre, {q.radius, q.radius}, q.start, q.end, 90.0f);
        lastArc = arc;
        pieces.push_back(std::move(arc));
        const TPointF& c = q.centre;
        const TPointF opposite(float(double(c.x) + ((double(q.start.x) - c.x) + (double(q.end.x) - c.x))),
                               float(double(c.y) + ((double(q.start.y) - c.y) + (double(q.end.y) - c.y))));
        pieces.push_back(linePiece(core, q.start, c));
        pieces.push_back(linePiece(core, q.end, c));
        pieces.push_back(linePiece(core, opposite, q.start));
        pieces.push_back(linePiece(core, opposite, q.end));
    }
    return pieces;
}

// Per rectangle: its diagonal, then its four sides. Each next rectangle is
// the rest halved across its long side, a quarter turn further.
std::vector<TVek_Path> whiteSilverRatioPieces(TEditorCore& core, float s) {
    std::vector<TVek_Path> pieces;
    double a = s;
    TPointF p(0.0f, 0.0f), u(1.0f, 0.0f), v(0.0f, 1.0f);
    for (int i = 0; i < kGuideSteps; ++i) {
        const double l = std::sqrt(2.0) * a;
        const TPointF w = u * float(l) / 2.0f;
        const TPointF h = v * float(a);
        const TPointF far = p + w + h;
        pieces.push_back(linePiece(core, p, far));
        pieces.push_back(linePiece(core, p, p + w));
        pieces.push_back(linePiece(core, p, p + h));
        pieces.push_back(linePiece(core, p + w, far));
        pieces.push_back(linePiece(core, p + h, far));
        u = rotatedUnitVector(u, -90.0f);
        v = rotatedUnitVector(v, -90.0f);
        p = far;
        a = l / 2.0;
    }
    return pieces;
}

// The short side asked for, in millimetres whatever the unit mode; nothing
// when the user cancels or the text is no size above 0 (a text that is not a
// number counts as 0, and so does one no single-precision length holds).
std::optional<float> askGuideSize(TEditorCore& core, const char* captionKey, const char* promptKey) {
    QString text = QStringLiteral("50");
    if (!core.window().prompts().inputText(i18n::text(QString::fromLatin1(captionKey)),
                                           i18n::text(QString::fromLatin1(promptKey)), text))
        return std::nullopt;
    float size = 0.0f;
    try {
        size = float(numfmt::parse(text));
    } catch (const FormatError&) {
    }
    if (!std::isfinite(size) || !(size > 0.0f))
        return std::nullopt;
    return size;
}

// The pieces merged into one free outline, placed with its box's top-left
// corner under kGuideCorner, added on the active layer as the only selected
// shape.
bool addGuide(TEditorCore& core, const char* captionKey, const char* promptKey,
              std::vector<TVek_Path> (*pieces)(TEditorCore&, float)) {
    const std::optional<float> size = askGuideSize(core, captionKey, promptKey);
    if (!size)
        return false;
    auto change = core.change();
    core.selectionCommands().deselectAllShapes();
    const std::vector<TVek_Path> parts = pieces(core, *size);
    std::vector<const TVek_Path*> list;
    list.reserve(parts.size());
    for (const TVek_Path& part : parts)
        list.push_back(&part);
    TVek_Path guide = mergePathsToPathShape(core, list, true);
    moveShapeBy(guide, core.view().screenToReal(kGuideCorner));
    const int index = change.add(std::move(guide));
    core.selection().select(change.document().keyAt(index));
    core.pointer().FIsShapeDragging = false;
    core.selectionCommands().updateSelectionActions();
    // A free outline has no intersections.
    change.commit();
    return true;
}

}  // namespace

bool actDesignHelper_GoldenRatioExecute(TEditorCore& core) {
    return addGuide(core, "CaptionGuideSize_GLD", "QGuideSizeBody_GLD", goldenRatioPieces);
}

bool actDesignHelper_WhiteSilverRatioExecute(TEditorCore& core) {
    return addGuide(core, "CaptionGuideSize_WS", "QGuideSizeBody_WS", whiteSilverRatioPieces);
}

bool actDrawGoldenSpiralExecute(TEditorCore& core) {
    const TShapeId id = core.selectionCommands().state().FLastRightClickMousePosItem;
    const int at = id == kNoShape ? -1 : core.document().indexOfID(id);
    if (at < 0 || core.document().at(at).ShapeType() != shape_kind::Arc)
        return false;
    auto change = core.change();
    const TShapeList& doc = change.document();
    const TVek_Path arc = doc.at(at);
    const bool wasSelected = core.selection().contains(doc.keyAt(at));
    const bool mandalaMode = core.mandala().FIsMandalaMode;
    const float radius = float((double(arc.Width()) + arc.Height()) / 2.0);
    const float turn = arc.SweepAngle() > 0.0f ? 90.0f : -90.0f;
    change.remove(at);

    const int group = mandalaMode || arc.MandalaID() > 0 ? 0 : change.ids().newShapeID();
    std::vector<int> withIntersections;
    std::vector<int> newSets;
    const TVek_Path* previous = &arc;
    for (const TQuarter& q : goldenQuarters(arc.StartPt(), arc.StoredCenter(), radius, turn)) {
        TVek_Path piece = previous->createCopy();
        if (piece.MandalaID() > 0)
            piece.setMandalaID(change.ids().newShapeID());
        piece.setGroupID(group);
        piece.drawArcPath(q.centre, {q.radius, q.radius}, q.start, q.end, turn);
        piece.updateId(change.ids().newShapeID());
        const int index = change.add(std::move(piece));
        const std::uint64_t key = doc.keyAt(index);
        if (wasSelected)
            core.selection().select(key);
        const TVek_Path& added = doc.at(index);
        if (added.MandalaID() < 1) {
            withIntersections.push_back(added.ID());
        } else {
            newSets.push_back(added.MandalaID());
            // Mandala arcs and their copies get no intersections.
            core.mandalaCommands().updateMandalaCopies(key, false);
        }
        previous = &doc.at(doc.indexOfKey(key));
    }

    if (mandalaMode && !newSets.empty()) {
        // The ten arcs of each section form one group.
        std::vector<int> sectionGroups;
        for (int k = 0; k < arc.NumMandalaSections(); ++k)
            sectionGroups.push_back(change.ids().newShapeID());
        for (int set : newSets)
            for (int i : getPathsOfMandala(doc, set)) {
                const int section = doc.at(i).MandalaSectionID();
                if (section >= 0 && section < int(sectionGroups.size()))
                    change.edit(i).setGroupID(sectionGroups[std::size_t(section)]);
            }
    }
    if (arc.MandalaID() >= 1)
        core.mandalaCommands().deleteMandalaSet(arc.MandalaID());
    core.selectionCommands().updateSelectionActions();
    change.commit(withIntersections);
    return true;
}
