#include "model/duplicate_shapes.h"

#include "geometry/geometry_routines.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>

namespace {

// The coordinate by which two shapes that isIdentical could call equal are
// found next to each other: the smaller rounded x of the two ends where ends
// are compared on the 0.01 grid in either order, the x of the point compared
// fuzzily for dots, ellipses and holes, the first outline point for text
// and free outlines. Nothing for kinds that are never equal.
std::optional<double> anchorOf(const TVek_Path& s) {
    const QString& t = s.ShapeType();
    if (t == shape_kind::Line || t == shape_kind::Arc || t == shape_kind::Bezier)
        return std::min(double(roundTo2Decimals(s.StartPt().x)), double(roundTo2Decimals(s.EndPt().x)));
    if (t == shape_kind::Dot || t == shape_kind::Ellipse)
        return double(s.StoredCenter().x);
    if (t == shape_kind::Hole)
        return double(s.StartPt().x);
    if (t == shape_kind::Text || t == shape_kind::Other)
        return s.Data().isEmpty() ? 0.0 : double(s.Data()[0].point.x);
    return std::nullopt;
}

// Within the fuzzy tolerance of the equality test (which also holds for
// anchors that must be exactly equal). Sorted ascending, b - a grows faster
// than the tolerance, so a sweep may stop at the first pair outside it.
bool withinTolerance(double a, double b) { return b - a <= std::max(std::fabs(a), std::fabs(b)) * 1.25e-6; }

}  // namespace

TDuplicateShapes findDuplicateShapes(const TShapeList& doc) {
    // Layer and kind, then the shapes with their anchors.
    std::map<std::pair<int, QString>, std::vector<std::pair<double, int>>> groups;
    std::map<std::pair<int, QString>, std::vector<int>> oddGroups;  // anchors that are not finite
    for (int i = 0; i < doc.count(); ++i) {
        const TVek_Path& s = doc.at(i);
        const std::optional<double> anchor = anchorOf(s);
        if (!anchor || std::isnan(*anchor))
            continue;  // NaN never compares equal
        const auto key = std::make_pair(s.LayerID(), s.ShapeType());
        if (std::isinf(*anchor))
            oddGroups[key].push_back(i);
        else
            groups[key].push_back({*anchor, i});
    }

    std::vector<char> isDuplicate(std::size_t(doc.count()), 0);
    auto test = [&](int i, int j) {
        const int earlier = std::min(i, j), later = std::max(i, j);
        if (!isDuplicate[later] && doc.at(earlier).isIdentical(doc.at(later)))
            isDuplicate[later] = 1;
    };
    for (auto& [key, members] : groups) {
        std::sort(members.begin(), members.end());
        for (std::size_t p = 0; p < members.size(); ++p)
            for (std::size_t q = p + 1; q < members.size() && withinTolerance(members[p].first, members[q].first); ++q)
                test(members[p].second, members[q].second);
    }
    for (auto& [key, members] : oddGroups)
        for (std::size_t p = 0; p < members.size(); ++p)
            for (std::size_t q = p + 1; q < members.size(); ++q)
                test(members[p], members[q]);

    TDuplicateShapes found;
    std::unordered_set<int> sets;
    for (int i = 0; i < doc.count(); ++i) {
        if (!isDuplicate[i])
            continue;
        const int mandala = doc.at(i).MandalaID();
        if (mandala != 0) {
            if (sets.insert(mandala).second)
                found.mandalaSets.push_back(mandala);
        } else {
            found.shapes.push_back(i);
        }
    }
    return found;
}

namespace {

// Removes the shapes at the indices (ascending) and every intersection that
// names one of them, in one pass over the intersection list.
void removeShapes(TShapeList& doc, TIntersections& intersections, const std::vector<int>& indices) {
    if (indices.empty())
        return;
    std::unordered_set<std::uint64_t> keys;
    for (int i : indices)
        keys.insert(doc.keyAt(i));
    intersections.removeIf([&keys](const TIntersection& e) { return keys.count(e.Key1) || keys.count(e.Key2); });
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        doc.removeAt(*it);
}

}  // namespace

int deleteMandalaSet(TShapeList& doc, TIntersections& intersections, int mandalaID) {
    std::vector<int> members;
    for (int i = 0; i < doc.count(); ++i)
        if (doc.at(i).MandalaID() == mandalaID)
            members.push_back(i);
    removeShapes(doc, intersections, members);
    return int(members.size());
}

int deleteDuplicateShapes(TShapeList& doc, TIntersections& intersections, bool countOnly) {
    const TDuplicateShapes found = findDuplicateShapes(doc);
    if (countOnly)
        return found.count();
    removeShapes(doc, intersections, found.shapes);
    for (int set : found.mandalaSets)
        deleteMandalaSet(doc, intersections, set);
    return found.count();
}
