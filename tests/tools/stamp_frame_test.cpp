// Invariants under test: the stamped block's frame is four lines of one new
// group, selected, with its top-left corner at the model point under the
// pointer, added in one step; it follows the pointer without a press, and
// the next click puts it down in a step of its own and ends the following.
#include "tools/stamp_frame.h"

#include "drag_fixture.h"
#include "generators/letter_stamp.h"
#include "model/groups.h"

#include <set>

namespace {

class StampFrame : public DragTest {
protected:
    void SetUp() override { window.view = zoomedView(4, {10, 20}); }
    std::vector<int> frame() const {
        std::vector<int> sides;
        for (int i = 0; i < core.document().count(); ++i)
            if (core.document().at(i).GroupID() != 0)
                sides.push_back(i);
        return sides;
    }
    TRectF frameBounds() const { return getBoundaryOfPaths(core.document(), frame()); }
};

TEST_F(StampFrame, FollowsThePointerUntilAClickPutsItDown) {
    const int other = line({-50, -50}, {-40, -50}, true);
    // Two stamped lines at height 7 with a gap of 1.5.
    TLS_FontSet set;
    set.FLetterStamps = {{"A", 3, 2, 0}, {"B", 4, 1, 0}};
    const TStampUsage usage = calcStampUsage(set, "AB\nBA", 7, 1.5);
    ASSERT_EQ(usage.frameSize, TPointF(7, 15.5f));

    core.pboxMouseMove(at({50, 60}));  // the model point (10, 10)
    const int before = steps();
    actLetterStampSimulatorExecute(core, usage.frameSize);
    EXPECT_EQ(steps(), before + 1) << "the frame is added in one step";
    const std::vector<int> sides = frame();
    ASSERT_EQ(sides.size(), 4u);
    std::set<int> groups, ids;
    const TPointF ends[][2] = {{{10, 10}, {17, 10}}, {{17, 10}, {17, 25.5f}}, {{17, 25.5f}, {10, 25.5f}},
                               {{10, 25.5f}, {10, 10}}};
    for (size_t k = 0; k < sides.size(); ++k) {
        const TVek_Path& side = shape(sides[k]);
        EXPECT_EQ(side.ShapeType(), "LINE");
        EXPECT_EQ(side.StartPt(), ends[k][0]) << k;
        EXPECT_EQ(side.EndPt(), ends[k][1]) << k;
        EXPECT_TRUE(core.selection().contains(core.document().keyAt(sides[k])));
        groups.insert(side.GroupID());
        ids.insert(side.ID());
    }
    EXPECT_EQ(groups.size(), 1u);
    EXPECT_LT(*groups.begin(), *ids.begin()) << "the group's identifier comes before its sides'";
    EXPECT_FALSE(core.selection().contains(core.document().keyAt(other))) << "what was selected is not dragged";

    // Moves without a button carry it; the shape left alone stays.
    core.pboxMouseMove(at({70, 60}));
    core.pboxMouseMove(at({90, 80}));
    EXPECT_EQ(frameBounds().left, 20);
    EXPECT_EQ(frameBounds().top, 15);
    EXPECT_EQ(shape(other).StartPt(), TPointF(-50, -50));
    EXPECT_EQ(steps(), before + 1);

    // A click where it is puts it down: one step, still selected, no more following.
    core.pboxMouseDown(at({90, 80}, TPointerButton::Left));
    core.pboxMouseUp(at({90, 80}, TPointerButton::Left));
    EXPECT_EQ(steps(), before + 2);
    EXPECT_FALSE(core.pointer().FIsShapeDragging);
    for (int i : frame())
        EXPECT_TRUE(core.selection().contains(core.document().keyAt(i)));
    core.pboxMouseMove(at({120, 120}));
    EXPECT_EQ(frameBounds().left, 20);

    // Undo takes back the placing, then the frame.
    ASSERT_TRUE(undo());
    EXPECT_EQ(frameBounds().left, 10);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(frame().empty());
}

}  // namespace
