// Invariants under test: every action on the stitch order is one history
// step when it changes a link and none when it does not; links stay in
// pairs, so a partner left behind loses its link back; the select-next mode
// links clicked holes after the last one by identifier and ends with Esc or
// when its hole is gone (deleted, undone, another document).
#include "tools/stitch_order.h"

#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "support/test_irons.h"
#include "tools/editor_core.h"
#include "tools/selection_commands.h"
#include "tools/stitch_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

// A hole's neighbours in the order, by identifier; -1 means there is none on that side.
struct Link {
    int prev = -1;
    int next = -1;
    bool operator==(const Link&) const = default;
};

// Lets a failed comparison print the links as readable pairs.
std::ostream& operator<<(std::ostream& os, const Link& l) { return os << "(" << l.prev << ", " << l.next << ")"; }

// Ten pixels a millimetre: holes a few millimetres apart are far apart on the canvas.
class StitchOrder : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts, zoomedView(10.0f)};
    TEditorCore core{window};
    // A reference to the core's own object. The tests keep using it after newDocument(), so it
    // belongs to the core and not to one document.
    TStitchOrder& order = core.stitchOrder();

    void SetUp() override { core.startHistory(); }

    // Holes with identifiers firstId, firstId + 1, ... at these x, in one step.
    void holesAt(const std::vector<float>& xs, const std::vector<Link>& links = {}, int firstId = 1) {
        static const TPrickingIronRef d = iron("D", 0.8f, 2.2f, 32.0f);
        // All holes go into one change, so the whole row of them counts as a single step in the
        // history.
        auto change = core.change();
        for (std::size_t k = 0; k < xs.size(); ++k) {
            TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
            s.createStichPath({xs[k], 0}, false, d, 90.0f, 0.0f);
            // Sets the identifier explicitly, because links name holes by identifier and the tests
            // write those numbers out.
            s.updateId(firstId + int(k));
            // Holes beyond the end of the links list keep whatever links they were created with.
            if (k < links.size()) {
                s.setPrevStitchID(links[k].prev);
                s.setNextStitchID(links[k].next);
            }
            change.wholeList().add(s, core.document().Layers().front());
        }
        change.commit();
    }
    void select(std::initializer_list<int> ids) {
        core.selection().clear();
        // Goes from identifier to index to key, since the selection holds keys. An empty list just
        // leaves nothing selected.
        for (int id : ids)
            core.selection().select(core.document().keyAt(core.document().indexOfID(id)));
    }
    // One entry per shape in document order, so entry k is hole k + 1 when the holes were numbered
    // from 1.
    std::vector<Link> links() const {
        std::vector<Link> out;
        for (const TVek_Path& s : core.document())
            out.push_back({s.PrevStitchID(), s.NextStitchID()});
        return out;
    }
    int steps() const { return core.history().undoCount(); }
    // A click on the canvas over a model point.
    void clickAt(TPointF model) { core.selectionCommands().pickShapesAt(model * 10.0f, 0); }
};

TEST_F(StitchOrder, FixOrderRunsNearestFirstFromThePointer) {
    holesAt({0, 5, 10});
    select({1, 2, 3});
    core.pointer().FLastMousePos = {100, 0};  // over x = 10 mm
    const int before = steps();
    order.actFixStitchingOrderExecute();
    // The pointer is over hole 3, so the chain runs 3, 2, 1: hole 3 has no previous one, hole 2
    // lies between 3 and 1, and hole 1 ends it.
    EXPECT_EQ(links(), (std::vector<Link>{{2, -1}, {3, 1}, {-1, 2}})) << "10 -> 5 -> 0";
    EXPECT_EQ(steps(), before + 1);

    order.actFixStitchingOrderExecute();
    EXPECT_EQ(steps(), before + 1) << "the same order again changes nothing";
}

TEST_F(StitchOrder, FixOrderLeavesNoOneSidedLinkOutsideTheSelection) {
    // 4 -> 1 -> 2 -> 3 -> 5; holes 1 to 3 are re-ordered from hole 3's end.
    holesAt({0, 5, 10, -5, 15}, {{4, 2}, {1, 3}, {2, 5}, {-1, 1}, {3, -1}});
    select({1, 2, 3});
    core.pointer().FLastMousePos = {100, 0};
    order.actFixStitchingOrderExecute();
    // Hole 1 now follows 2 and hole 3 starts the chain, so neither points at 4 or 5 any longer.
    // The two outsiders must lose their links to them as well, or each would name a partner that
    // doesn't name it back.
    EXPECT_EQ(links(), (std::vector<Link>{{2, -1}, {3, 1}, {-1, 2}, {-1, -1}, {-1, -1}}));

    // Nothing but lines selected: nothing to order, no step.
    select({});
    // Counted again because the action above added a step of its own.
    const int before = steps();
    order.actFixStitchingOrderExecute();
    EXPECT_EQ(steps(), before);
}

TEST_F(StitchOrder, EndsStitchHereCutsAfterTheHole) {
    struct Case {
        const char* name;
        std::vector<Link> before;
        std::vector<Link> after;
        int steps;
    };
    // The last row starts with a link that isn't mutual: hole 2 names 3 as next, but 3 names 1 as
    // previous. Only hole 2's side is cleared, since 3's link doesn't point to hole 2.
    const Case cases[] = {
        {"the chain is cut after hole 2", {{-1, 2}, {1, 3}, {2, -1}}, {{-1, 2}, {1, -1}, {-1, -1}}, 1},
        {"no next link: no change, no step", {{-1, 2}, {1, -1}, {-1, -1}}, {{-1, 2}, {1, -1}, {-1, -1}}, 0},
        {"a next hole linked back elsewhere keeps its link", {{-1, -1}, {-1, 3}, {1, -1}},
         {{-1, -1}, {-1, -1}, {1, -1}}, 1},
    };
    for (const Case& c : cases) {
        // Each row begins with an empty document and history, so the holes can be numbered 1 to 3
        // again.
        core.newDocument();
        core.startHistory();
        holesAt({0, 5, 10}, c.before);
        select({2});
        // Taken after the holes were added, so only the action itself is counted.
        const int before = steps();
        order.actEndsStitchHereExecute();
        EXPECT_EQ(links(), c.after) << c.name;
        EXPECT_EQ(steps(), before + c.steps) << c.name;
    }
}

TEST_F(StitchOrder, AlwaysShowFlipsTheSelectedHolesInOneStep) {
    holesAt({0, 5, 10});
    select({1, 3});
    const int before = steps();
    order.actToggleAlwaysShowStitchSimulatorExecute();
    EXPECT_EQ(core.document().NumAlwaysShowStitchSimulator(), 2);
    EXPECT_TRUE(core.document().at(0).AlwaysShowStitchSimulator());
    EXPECT_FALSE(core.document().at(1).AlwaysShowStitchSimulator());
    EXPECT_EQ(steps(), before + 1);
    // The count has to go back along with the flags, and a single undo must clear both holes.
    core.undo();
    EXPECT_EQ(core.document().NumAlwaysShowStitchSimulator(), 0);
}

TEST_F(StitchOrder, SelectNextLinksClickedHolesAfterTheLastOne) {
    holesAt({0, 5, 10, 15});
    // Switched off first, so the check below shows that entering the mode turns it on.
    core.toolOptions().get<TStitchOptions>().FShowStitchPattern = false;
    select({1});
    order.actSelectNextStitchingHoleExecute();
    EXPECT_TRUE(order.selectNextMode());
    // The selected hole is the starting point: the first click links to it.
    EXPECT_EQ(order.lastHole(), 1);
    EXPECT_TRUE(core.toolOptions().get<TStitchOptions>().FShowStitchPattern) << "the simulation shows the links";

    const int before = steps();
    clickAt({5, 0});
    // Hole 3 at x = 10 is passed over, so the chain becomes 1, 2, 4. Links follow the clicks and
    // not the position of the holes.
    clickAt({15, 0});
    EXPECT_EQ(links(), (std::vector<Link>{{-1, 2}, {1, 4}, {-1, -1}, {2, -1}}));
    EXPECT_EQ(order.lastHole(), 4);
    EXPECT_EQ(steps(), before + 2) << "a step per link";

    clickAt({15, 0});
    EXPECT_EQ(steps(), before + 2) << "the last hole itself links nothing";

    // The result tells whether a mode was running, so the second call below gives false.
    EXPECT_TRUE(order.endSelectNextMode());
    EXPECT_FALSE(order.selectNextMode());
    EXPECT_FALSE(order.endSelectNextMode()) << "Esc ends it once";
    clickAt({10, 0});
    EXPECT_EQ(steps(), before + 2) << "out of the mode a click only selects";
}

TEST_F(StitchOrder, SelectNextEndsWhenItsHoleIsGone) {
    struct Case {
        const char* name;
        std::function<void(TEditorCore&)> step;
        bool modeLasts;
    };
    const Case cases[] = {
        {"another hole deleted", [](TEditorCore& c) {
             // Hole 3 is neither the last hole nor linked to it, so removing it must leave the
             // mode alone.
             auto change = c.change();
             change.remove(c.document().indexOfID(3));
             change.commit();
         }, true},
        {"its hole deleted", [](TEditorCore& c) {
             auto change = c.change();
             change.remove(c.document().indexOfID(2));
             change.commit();
         }, false},
        {"undo keeps its hole", [](TEditorCore& c) { c.undo(); }, true},
        {"a new document", [](TEditorCore& c) { c.newDocument(); }, false},
        {"an opened document holding the identifier",
         [](TEditorCore& c) {
             // A copy of the current document, so it holds a hole with identifier 2 as well. The
             // mode must end all the same: a matching identifier in another document is not the
             // same hole.
             TShapeList other = c.document();
             c.replaceDocument(other, TIntersections{}, 10);
         },
         false},
    };
    for (const Case& c : cases) {
        core.newDocument();
        core.startHistory();
        holesAt({0, 5, 10});
        select({1});
        order.actSelectNextStitchingHoleExecute();
        // Moves the last hole from 1 to 2, so the rows' steps act on a hole reached by a click and
        // not on the one first selected.
        clickAt({5, 0});
        ASSERT_EQ(order.lastHole(), 2) << c.name;
        c.step(core);
        EXPECT_EQ(order.selectNextMode(), c.modeLasts) << c.name;
    }

    // Undoing the step that made the hole ends the mode too.
    core.newDocument();
    core.startHistory();
    holesAt({0});
    holesAt({5}, {}, 2);  // hole 2 arrives in a step of its own
    select({2});
    order.actSelectNextStitchingHoleExecute();
    ASSERT_TRUE(order.selectNextMode());
    // Unlike the undo in the table, this takes back the step that added hole 2, so the mode has no
    // hole left to continue from.
    core.undo();
    EXPECT_FALSE(order.selectNextMode());
}

TEST(NearestHole, FirstOfTheNearestCentres) {
    TShapeList doc;
    for (float x : {0.0f, 4.0f, 6.0f, 8.0f}) {
        TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
        // Only the start point is set, so that is the point nearestHole() measures to.
        s.setStartPt({x, 0});
        doc.add(s, doc.Layers().front());
    }
    // The centres lie 5, 1, 1 and 3 from the pointer; 4 and 6 tie, and the one listed first is
    // returned.
    EXPECT_EQ(nearestHole(doc, {5, 0}, {0, 1, 2, 3}), std::optional<std::size_t>(1)) << "equal distances: the first";
    // The result is a position in the given list and not a shape's index: shape 2, at x = 6,
    // stands at position 1 here.
    EXPECT_EQ(nearestHole(doc, {5, 0}, {3, 2}), std::optional<std::size_t>(1));
    EXPECT_EQ(nearestHole(doc, {5, 0}, {}), std::nullopt);
}

}  // namespace
