// Invariants under test: group listings follow document order; a group's
// cached rectangle always describes the group as it is now, whether or not a
// command invalidated it; path data turns into one shape per piece, closes
// adding nothing.
#include "model/groups.h"

#include "support/doc_shapes.h"
#include "model/selection.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

using namespace doc_shapes;

namespace {

TVek_Path grouped(TVek_Path s, int group) {
    s.setGroupID(group);
    return s;
}

void addGrouped(TShapeList& doc, TSelection& selection, TVek_Path s, int group, bool selected = false) {
    selection.set(doc.keyAt(doc.add(grouped(std::move(s), group), 0)), selected);
}

}  // namespace

TEST(Groups, IdentifiersInOrderOfFirstAppearance) {
    TShapeList doc;
    TSelection selection;
    addGrouped(doc, selection, line({0, 0}, {1, 0}), 7);
    addGrouped(doc, selection, line({0, 0}, {1, 0}), 0, true);
    addGrouped(doc, selection, line({0, 0}, {1, 0}), 3, true);
    addGrouped(doc, selection, line({0, 0}, {1, 0}), 7, true);
    EXPECT_EQ(getAllGroupIDs(doc), (std::vector<int>{7, 3}));
    EXPECT_EQ(getSelectedGroupIDs(doc, selection), (std::vector<int>{3, 7}));
    EXPECT_EQ(getPathsOfGroup(doc, 7), (std::vector<int>{0, 3}));
    EXPECT_TRUE(getPathsOfGroup(doc, 5).empty());
}

TEST(Groups, BoundaryOfPaths) {
    EXPECT_EQ(getBoundaryOfPaths(std::vector<TVek_Path>{line({1, 2}, {5, 2})}), TRectF(1, 2, 5, 2));
    EXPECT_EQ(getBoundaryOfPaths(std::vector<TVek_Path>{}), TRectF(0, 0, 0, 0));
    const TRectF r = getBoundaryOfPaths(std::vector<TVek_Path>{line({1, 2}, {5, 2}), circle({10, 10}, 2)});
    EXPECT_NEAR(r.left, 1, 1e-4);
    EXPECT_NEAR(r.top, 2, 1e-4);
    EXPECT_NEAR(r.right, 12, 1e-3);
    EXPECT_NEAR(r.bottom, 12, 1e-3);
    // The box does not start at the origin for shapes far from it.
    const TRectF far = getBoundaryOfPaths(std::vector<TVek_Path>{line({100, 200}, {110, 205})});
    EXPECT_EQ(far, TRectF(100, 200, 110, 205));
}

TEST(Groups, CachedBoundaryFollowsAMovedShape) {
    TShapeList doc;
    doc.add(grouped(line({0, 0}, {10, 0}), 4), 0);
    doc.add(grouped(line({0, 5}, {10, 5}), 4), 0);
    TGroupBoundaries cache;
    EXPECT_EQ(cache.getGroupBoundary(doc, 4), TRectF(0, 0, 10, 5));
    EXPECT_TRUE(cache.isCached(4));
    EXPECT_EQ(cache.getGroupBoundary(doc, 4), TRectF(0, 0, 10, 5));

    // Moved without anyone invalidating the group: the frame still follows.
    doc.edit(1).drawLinePath({0, 20}, {30, 20});
    EXPECT_EQ(cache.getGroupBoundary(doc, 4), TRectF(0, 0, 30, 20));

    // Undo back to the earlier document gives the earlier frame.
    const TShapeList before = doc;
    doc.edit(0).drawLinePath({-5, 0}, {10, 0});
    EXPECT_EQ(cache.getGroupBoundary(doc, 4).left, -5);
    doc = before;
    EXPECT_EQ(cache.getGroupBoundary(doc, 4), TRectF(0, 0, 30, 20));
}

// The frames of many groups are computed in one walk; each must equal the
// rectangle of the group's own shape list, whatever the kinds, the order of
// the groups in the drawing and the order they are asked in.
TEST(Groups, BoundariesOfGroupsInOneWalkEqualEachGroupsOwn) {
    TShapeList doc;
    doc.add(grouped(line({1, 2}, {5, 2}), 3), 0);
    doc.add(grouped(circle({40, 40}, 6), 8), 0);
    doc.add(line({-50, -50}, {-40, -45}), 0);  // ungrouped
    doc.add(grouped(bezier({0, 0}, {10, 30}, {20, -30}, {30, 0}), 3), 0);
    doc.add(grouped(arc({100, 0}, 5, 30, 200), 8), 0);
    doc.add(grouped(outline(QStringLiteral("M 7 7 L 9 12 L 4 10 Z")), 12), 0);
    doc.add(grouped(line({60, 70}, {65, 90}), 3), 0);
    doc.add(grouped(blank(), 12), 0);  // no geometry: adds nothing
    const std::vector<int> asked = {8, 12, 3, 99, 8, 0};
    const std::vector<TRectF> boxes = getBoundariesOfGroups(doc, asked);
    ASSERT_EQ(boxes.size(), asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ(boxes[i], getBoundaryOfPaths(doc, getPathsOfGroup(doc, asked[i]))) << "group " << asked[i];
    EXPECT_EQ(boxes[3], TRectF(0, 0, 0, 0));

    TGroupBoundaries cache;
    EXPECT_EQ(cache.getGroupBoundaries(doc, asked), boxes);
    EXPECT_EQ(cache.getGroupBoundary(doc, 12), boxes[1]);
    EXPECT_EQ(cache.documentWalks(), 1);
    // A moved shape makes every entry stale: the next frames take one walk.
    doc.edit(0).drawLinePath({-20, 2}, {5, 2});
    const std::vector<TRectF> moved = cache.getGroupBoundaries(doc, asked);
    EXPECT_EQ(cache.documentWalks(), 2);
    EXPECT_EQ(moved[2], getBoundaryOfPaths(doc, getPathsOfGroup(doc, 3)));
    EXPECT_EQ(moved[2].left, -20);
}

TEST(Groups, InvalidationDropsOnlyTheNamedGroups) {
    TShapeList doc;
    TSelection selection;
    addGrouped(doc, selection, line({0, 0}, {1, 0}), 1, true);
    addGrouped(doc, selection, line({0, 0}, {2, 0}), 2);
    TGroupBoundaries cache;
    cache.getGroupBoundary(doc, 1);
    cache.getGroupBoundary(doc, 2);
    cache.invalidateSelectedGroupBoundaries(doc, selection);
    EXPECT_FALSE(cache.isCached(1));
    EXPECT_TRUE(cache.isCached(2));
    cache.invalidateGroupBoundaries(doc, {1});
    EXPECT_FALSE(cache.isCached(2));
}

TEST(Groups, PathDataBecomesLinesAndBeziersOfOneGroup) {
    int nextId = 100;
    const TShapeStyle style{3, 0xFFFF0000, 1.5f, TStrokeDash::Solid};
    std::vector<TVek_Path> shapes;
    pathDataToShapes(TPathData::fromText("M0,0 L10,0 L10,10 Z"), shapes, 9, 2, style, [&] { return nextId++; });
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].ShapeType(), "LINE");
    EXPECT_EQ(shapes[0].StartPt(), TPointF(0, 0));
    EXPECT_EQ(shapes[0].EndPt(), TPointF(20, 0));
    EXPECT_EQ(shapes[1].StartPt(), TPointF(20, 0));
    EXPECT_EQ(shapes[1].EndPt(), TPointF(20, 20));
    EXPECT_EQ(shapes[0].GroupID(), 9);
    EXPECT_EQ(shapes[1].ID(), 101);
    EXPECT_EQ(shapes[1].PalletIndex(), 3);
    EXPECT_EQ(shapes[1].Color(), 0xFFFF0000u);

    shapes.clear();
    pathDataToShapes(TPathData::fromText("L5,5 C6,6 7,7 8,8 L9,9"), shapes, 1, 1, style, [&] { return nextId++; });
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].StartPt(), TPointF(0, 0));  // a line before any move starts at the origin
    EXPECT_EQ(shapes[1].ShapeType(), "BEZIER");
    EXPECT_EQ(shapes[1].BezierCp1(), TPointF(6, 6));
    EXPECT_EQ(shapes[1].BezierCp2(), TPointF(7, 7));
    EXPECT_EQ(shapes[1].EndPt(), TPointF(8, 8));
    EXPECT_EQ(shapes[2].StartPt(), TPointF(8, 8));
}
