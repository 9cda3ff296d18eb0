/*
 * Checks the duplicate search against a plain quadratic walk on small drawings, then checks the
 * deletion that builds on it. Shapes come from the shared builders, are given a layer or mandala
 * identifier where a case needs one, and are appended to a fresh list whose order decides which of
 * two equal shapes counts as the earlier. Expected counts are written out by hand beside the walk,
 * because the walk relies on the model's own isIdentical and would follow a change in it
 * unnoticed. Deletion is called first with true, which only counts, and then with false, which
 * removes.
 */
#include "model/duplicate_shapes.h"
#include "model/intersection_upkeep.h"
#include "model/shape_list.h"

#include "support/doc_shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Invariants under test: the sweep finds exactly the duplicates the walk over
// all pairs finds (the later shape of an equal pair on one layer), a mandala
// set counts and goes whole, and deleting takes the intersections along.

using namespace doc_shapes;

namespace {

// The layer is set on the shape itself because append, as used here, takes no layer argument.
TVek_Path onLayer(TVek_Path s, int layer) {
    s.setLayerID(layer);
    return s;
}

TVek_Path inSet(TVek_Path s, int mandala) {
    s.setMandalaID(mandala);
    return s;
}

// The definition, pair by pair.
std::vector<int> duplicatesByWalk(const TShapeList& doc) {
    // The walk ignores mandala identifiers, so it can serve as the reference only for drawings
    // without sets.
    std::vector<int> found;
    for (int b = 0; b < doc.count(); ++b)
        for (int a = 0; a < b; ++a)
            if (doc.at(a).LayerID() == doc.at(b).LayerID() && doc.at(a).isIdentical(doc.at(b))) {
                found.push_back(b);
                // One equal predecessor is enough. Without the break, the last of three equal
                // lines would be listed twice, as 1, 2, 2 instead of 1, 2.
                break;
            }
    return found;
}

struct Case {
    std::string name;
    std::vector<TVek_Path> shapes;
    int count;
};

}  // namespace

TEST(DuplicateShapes, FindsWhatTheWalkOverAllPairsFinds) {
    const float big = 900000.0f;  // where the fuzzy tolerance exceeds a millimetre
    // The near misses bracket the tolerance: an end 0.004 off still matches while 0.006 does not,
    // and centres 0.001 apart must pair although they lie on opposite sides of 1000.
    const std::vector<Case> cases = {
        {"three equal lines", {line({0, 0}, {10, 0}), line({0, 0}, {10, 0}), line({0, 0}, {10, 0})}, 2},
        {"other layer", {line({0, 0}, {10, 0}), onLayer(line({0, 0}, {10, 0}), 1)}, 0},
        {"ends swapped", {line({0, 0}, {10, 0}), line({10, 0.004f}, {0, 0})}, 1},
        {"off the grid", {line({0, 0}, {10, 0}), line({0, 0}, {10, 0.006f})}, 0},
        {"bezier ends swapped with controls",
         {bezier({0, 0}, {1, 1}, {2, 1}, {3, 0}), bezier({3, 0}, {1, 1}, {2, 1}, {0, 0}),
          bezier({0, 0}, {2, 1}, {1, 1}, {3, 0})},
         1},
        {"circles fuzzy far out",
         {circle({big, 0}, 2), circle({big + 0.9f, 0}, 2), circle({big + 3, 0}, 2), circle({big, 0}, 3)},
         1},
        {"circles either side of a cell edge", {circle({999.9995f, 5}, 2), circle({1000.0005f, 5}, 2)}, 1},
        {"arcs", {arc({0, 0}, 5, 0, 90), arc({0, 0}, 5, 0, 90), arc({0, 0}, 5, 0, 180)}, 1},
        {"outlines", {outline("M0,0 L5,5 Z"), outline("M0,0 L5,5 Z"), outline("M0,0 L5,6 Z")}, 1},
        {"interleaved", {line({0, 0}, {1, 0}), circle({3, 3}, 1), line({0, 0}, {1, 0}), circle({3, 3}, 1)}, 2},
    };
    for (const Case& c : cases) {
        TShapeList doc;
        for (const TVek_Path& s : c.shapes)
            doc.append(s);
        const TDuplicateShapes found = findDuplicateShapes(doc);
        // The comparison includes order: the walk yields ascending document indices, each once,
        // and the search must do the same.
        EXPECT_EQ(found.shapes, duplicatesByWalk(doc)) << c.name;
        EXPECT_EQ(found.count(), c.count) << c.name;
    }
}

TEST(DuplicateShapes, DeletingTakesSetsWholeAndIntersectionsAlong) {
    TShapeList doc;
    doc.append(line({0, 0}, {10, 10}, 1));
    doc.append(line({0, 10}, {10, 0}, 2));
    doc.append(line({0, 0}, {10, 10}, 3));                    // duplicate of 1
    for (int i = 0; i < 3; ++i)
        doc.append(inSet(line({20, float(i)}, {30, float(i)}, 10), 7));
    for (int i = 0; i < 3; ++i)
        doc.append(inSet(line({20, float(i)}, {30, float(i)}, 11), 8));  // the set again
    TIntersections intersections;
    recalcIntersections(doc, intersections);
    // Guards the key checks below, which would pass without testing anything on an empty list.
    ASSERT_GT(intersections.count(), 1);

    EXPECT_EQ(deleteDuplicateShapes(doc, intersections, true), 2);
    EXPECT_EQ(doc.count(), 9);
    // Two deletions remove four shapes: the third line counts as one, and set 8 counts as one but
    // takes its three lines, leaving 9 - 1 - 3 = 5.
    EXPECT_EQ(deleteDuplicateShapes(doc, intersections, false), 2);
    ASSERT_EQ(doc.count(), 5);
    for (const TVek_Path& s : doc)
        EXPECT_NE(s.MandalaID(), 8);
    for (const TIntersection& e : intersections) {
        EXPECT_GE(doc.indexOfKey(e.Key1), 0);
        EXPECT_GE(doc.indexOfKey(e.Key2), 0);
    }
    EXPECT_EQ(deleteDuplicateShapes(doc, intersections, false), 0);
}

TEST(DuplicateShapes, SetsGoWholeAndTheFirstOfCoincidingOnesStays) {
    // A set: the lines at the given heights under one identifier, section by section.
    auto set = [](int id, std::vector<float> heights) {
        std::vector<TVek_Path> shapes;
        for (std::size_t k = 0; k < heights.size(); ++k) {
            TVek_Path s = inSet(line({0, heights[k]}, {10, heights[k]}), id);
            s.setMandalaSectionID(int(k));
            shapes.push_back(s);
        }
        return shapes;
    };
    auto join = [](std::initializer_list<std::vector<TVek_Path>> parts) {
        std::vector<TVek_Path> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // A set counts once however many shapes it holds, so count and left use different units: the
    // six-line set pasted twice gives count 1 and leaves 6 of 12.
    struct SetCase {
        std::string name;
        std::vector<TVek_Path> shapes;
        int count;
        std::vector<int> sets;  // the sets deleted
        int left;               // shapes left after deleting
    };
    // A set goes even if only one of its lines has a twin: with a lone line at 4 before set 7 at 4
    // and 5, the line at 5 goes too and 1 shape is left. In the reverse order only the lone line
    // goes, so no set is listed and 2 are left.
    const std::vector<SetCase> cases = {
        {"a six-line set pasted twice", join({set(7, {0, 1, 2, 3, 4, 5}), set(8, {0, 1, 2, 3, 4, 5})}), 1, {8}, 6},
        {"two shapes of one set never pair", set(7, {0, 0, 3, 3}), 0, {}, 4},
        // Set 7 at places 0 and 3, set 8 at 1 and 2: each holds the other's
        // lines on either side, and still one of them stays.
        {"interleaved sets", join({set(7, {1}), set(8, {2, 1}), set(7, {2})}), 1, {8}, 2},
        {"a lone line before a set", join({{line({0, 4}, {10, 4})}, set(7, {4, 5})}), 1, {7}, 1},
        {"a set before a lone line", join({set(7, {4, 5}), {line({10, 5}, {0, 5})}}), 1, {}, 2},
        {"beziers: ends alone swapped, then all four reversed",
         {bezier({0, 0}, {1, 1}, {2, 1}, {3, 0}), bezier({3, 0}, {1, 1}, {2, 1}, {0, 0}),
          bezier({3, 0}, {2, 1}, {1, 1}, {0, 0})},
         1, {}, 2},
    };
    for (const SetCase& c : cases) {
        TShapeList doc;
        for (const TVek_Path& s : c.shapes)
            doc.append(s);
        TIntersections intersections;
        const TDuplicateShapes found = findDuplicateShapes(doc);
        EXPECT_EQ(found.count(), c.count) << c.name;
        EXPECT_EQ(found.mandalaSets, c.sets) << c.name;
        // The counting call has to come before the real one, as it must report the same number
        // while the duplicates are still there.
        EXPECT_EQ(deleteDuplicateShapes(doc, intersections, true), c.count) << c.name;
        EXPECT_EQ(doc.count(), int(c.shapes.size())) << c.name << ": counting deletes nothing";
        EXPECT_EQ(deleteDuplicateShapes(doc, intersections, false), c.count) << c.name;
        EXPECT_EQ(doc.count(), c.left) << c.name;
        for (int gone : c.sets)
            for (const TVek_Path& s : doc)
                EXPECT_NE(s.MandalaID(), gone) << c.name;
    }
}
