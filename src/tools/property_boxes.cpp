/*
 * Redraws the selected lines and ellipses at a typed length or size. Each setter turns down a size
 * that rounds to zero, opens a change, edits the matching shapes and gathers their identifiers;
 * finish then has the mandala copies laid and commits. A call that matched no shape returns false
 * without a commit. ellipseSizeFromBoxes touches no document and only works out the size to apply.
 */
#include "tools/property_boxes.h"

#include "geometry/geometry_routines.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"

#include <cmath>
#include <set>

std::vector<int> selectedShapesOnePerMandalaSet(const TShapeList& doc, const TSelection& selection) {
    std::vector<int> indices;
    std::set<int> sets;
    for (int i = 0; i < doc.count(); ++i) {
        if (!selection.contains(doc.keyAt(i)))
            continue;
        const TVek_Path& shape = doc.at(i);
        // insert reports false for a set seen before. Selected shapes 2, 5 and 7 with mandala
        // numbers 0, 9 and 9 yield 2 and 5; shapes without a positive number all pass.
        if (shape.MandalaID() > 0 && !sets.insert(shape.MandalaID()).second)
            continue;
        indices.push_back(i);
    }
    return indices;
}

namespace {

// Lays the mandala copies of the changed shapes, then renews every changed
// place's intersections (copies share their master's identifier) as one step.
bool finish(TChange& change, const std::vector<int>& changedIds, TUpdateMandalaCopies updateMandalaCopies) {
    if (changedIds.empty())
        return false;
    for (int id : changedIds)
        updateMandalaCopies(id);
    change.commit(changedIds);
    return true;
}

}  // namespace

bool setSelectedLinesLength(TEditorCore& core, float length, TUpdateMandalaCopies updateMandalaCopies) {
    if (roundTo2Decimals(length) == 0.0f)
        return false;
    auto change = core.change();
    const TShapeList& doc = core.document();
    std::vector<int> changed;
    for (int i : selectedShapesOnePerMandalaSet(doc, core.selection())) {
        if (doc.at(i).ShapeType() != shape_kind::Line)
            continue;
        TVek_Path& line = change.edit(i);
        const TPointF st = line.StartPt();
        // A line from (0, 0) to (3, 4) has the unit vector (0.6, 0.8), so length 10 puts its end
        // at (6, 8).
        line.drawLinePath(st, st + unitVector(st, line.EndPt()) * length);
        changed.push_back(line.ID());
    }
    return finish(change, changed, updateMandalaCopies);
}

bool setSelectedEllipsesSize(TEditorCore& core, float width, float height,
                             TUpdateMandalaCopies updateMandalaCopies) {
    if (roundTo2Decimals(width) == 0.0f || roundTo2Decimals(height) == 0.0f)
        return false;
    auto change = core.change();
    const TShapeList& doc = core.document();
    std::vector<int> changed;
    for (int i : selectedShapesOnePerMandalaSet(doc, core.selection())) {
        if (doc.at(i).ShapeType() != shape_kind::Ellipse)
            continue;
        TVek_Path& ellipse = change.edit(i);
        ellipse.drawEllipsePath(ellipse.GetCenter(), width, height);
        changed.push_back(ellipse.ID());
    }
    return finish(change, changed, updateMandalaCopies);
}

std::optional<TEllipseSize> ellipseSizeFromBoxes(bool widthTicked, double x, bool heightTicked, double y) {
    const auto round4 = [](double v) { return float(std::round(v * 10000.0) / 10000.0); };
    const float rx = round4(x);
    const float ry = round4(y);
    if (widthTicked && heightTicked)
        return TEllipseSize{rx, ry};
    // With x 30 and y 20, the width tick alone gives 30 by 30, both ticks 30 by 20.
    if (widthTicked)
        return TEllipseSize{rx, rx};
    if (heightTicked)
        return TEllipseSize{ry, ry};
    return std::nullopt;
}
