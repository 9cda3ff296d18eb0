/*
 * Gives shapes unused identifiers, puts line coordinates on their rounded values and resets a
 * document. Renumbering first gathers the indices, then sets the counter from the whole document,
 * and only then edits. Rounding is split into a test that writes nothing and a step that applies
 * the result; both use the same helpers, so a line the step has just handled is measured against
 * the same target.
 */
#include "model/shape_ids.h"

#include "geometry/geometry_routines.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>

void TShapeIdCounter::updateLastID(const TShapeList& doc) {
    // Starting at 0 keeps negative identifiers out of the maximum, so the next new one is at least
    // 1.
    FLastID = 0;
    for (const TVek_Path& s : doc)
        FLastID = std::max({FLastID, s.ID(), s.GroupID(), s.MandalaID()});
}

// The pointer refers into the list and is valid only until the vector reallocates or the element
// goes.
const TVek_Path* findPathByID(const std::vector<TVek_Path>& list, int id) {
    auto it = std::find_if(list.begin(), list.end(), [id](const TVek_Path& s) { return s.ID() == id; });
    return it == list.end() ? nullptr : &*it;
}

// Identifiers 5, -1, 5 in turn give false, true, true. Negative ones are not recorded.
bool TReadIdentifiers::needsNewID(int id) {
    if (id < 0)
        return true;
    return !FSeen.insert(id).second;
}

void renumberShapes(TShapeList& doc, const std::vector<int>& indices, TShapeIdCounter& ids) {
    // Must precede the loop: with 9 as the largest identifier, two listed shapes get 10 and 11,
    // which nothing else holds.
    ids.updateLastID(doc);
    for (int i : indices)
        doc.edit(i).updateId(ids.newShapeID());
}

int renumberNegativeAndRepeatedIDs(TShapeList& doc, TShapeIdCounter& ids) {
    TReadIdentifiers book;
    std::vector<int> indices;
    for (int i = 0; i < doc.count(); ++i)
        if (book.needsNewID(doc.at(i).ID()))
            indices.push_back(i);
    // Called even with an empty list, so the counter still ends at the document's largest
    // identifier.
    renumberShapes(doc, indices, ids);
    return static_cast<int>(indices.size());
}

void setProjectChanged(TShapeList& doc, bool flag, const QDateTime& now) {
    doc.setIsChanged(flag);
    if (flag)
        doc.setLastChangeTime(now);
}

namespace {

// NaN equals NaN here: a line with a NaN coordinate must not count as
// changed at every snapshot.
bool sameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool samePoint(TPointF a, TPointF b) { return sameFloat(a.x, b.x) && sameFloat(a.y, b.y); }

struct RoundedLine {
    TPointF st, ep, center;
};

// Halving can bring back a fifth decimal, as 0 and 0.0003 give 0.00015, hence the rounding of the
// centre too.
RoundedLine roundedLine(const TVek_Path& path) {
    const TPointF st = roundPointTo4Decimals(path.StartPt());
    const TPointF ep = roundPointTo4Decimals(path.EndPt());
    // The centre of the line rebuilt from the rounded points, rounded itself.
    return {st, ep, roundPointTo4Decimals((st + ep) / 2.0f)};
}

void applyRounding(TVek_Path& path, const RoundedLine& r) {
    path.drawLinePath(r.st, r.ep);
    path.setCenter(r.center);
}

}  // namespace

bool lineNeedsRounding(const TVek_Path& path) {
    if (path.ShapeType() != shape_kind::Line)
        return false;
    const RoundedLine r = roundedLine(path);
    if (!samePoint(r.st, path.StartPt()) || !samePoint(r.ep, path.EndPt()) ||
        !samePoint(r.center, path.StoredCenter()))
        return true;
    const TPathData& d = path.Data();
    // The count is tested first, so both elements exist when they are read.
    if (d.count() != 2 || d[0].kind != TPathPointKind::MoveTo || d[1].kind != TPathPointKind::LineTo ||
        !samePoint(d[0].point, r.st) || !samePoint(d[1].point, r.ep))
        return true;
    // The line parameters follow from the points; compare with a rebuilt copy
    // (only reached for lines that are otherwise in order).
    TVek_Path rebuilt = path;
    applyRounding(rebuilt, r);
    return !sameFloat(rebuilt.Line_param_a(), path.Line_param_a()) ||
           !sameFloat(rebuilt.Line_param_b(), path.Line_param_b()) ||
           rebuilt.IsVerticalLine() != path.IsVerticalLine() || rebuilt.IsHorizontalLine() != path.IsHorizontalLine();
}

bool roundLineCoordinates(TVek_Path& path) {
    if (!lineNeedsRounding(path))
        return false;
    applyRounding(path, roundedLine(path));
    return true;
}

bool roundLineCoordinates(TShapeList& doc, int index) {
    // Reading through at leaves the document's revision alone, while edit renews it even if
    // nothing is then written.
    if (!lineNeedsRounding(doc.at(index)))
        return false;
    TVek_Path& path = doc.edit(index);
    applyRounding(path, roundedLine(path));
    return true;
}

void roundAllLineCoordinates(TShapeList& doc) {
    // Edits replace shapes in place, so indices and count hold throughout the walk.
    for (int i = 0; i < doc.count(); ++i)
        roundLineCoordinates(doc, i);
}

void clearDocument(TShapeList& doc, TIntersections& intersections, const TDocumentReplacedHook& replaced) {
    doc.clearAll();
    intersections.clear();
    // Runs last so the handler meets an already emptied document. An empty hook is skipped, since
    // calling one throws.
    if (replaced)
        replaced(TDocumentChange::Reset);
}
