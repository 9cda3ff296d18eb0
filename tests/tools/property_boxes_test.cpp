// Invariants under test: a length or size typed for the selection changes
// the selected lines and ellipses only (one per mandala set, the set's
// copies laid again), keeps each line's start and direction and each
// ellipse's centre, renews their intersections and is one history step;
// a length or size of 0 and an ellipse Enter with no size ticked change
// nothing.
#include "tools/property_boxes.h"

#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the typed length and size functions against a real editor core behind a fake window, and
// checks the shapes, their crossings and the undo count afterwards. The fixture starts the
// history, adds each shape in the mandala set and selection state a test asks for, and hands back
// its index. Tests read the undo count once their shapes are in, so that the difference shows what
// the function under test added. The last part checks how the tick boxes and typed numbers become
// an ellipse size, without touching the document.
class PropertyBoxes : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};

    void SetUp() override { core.startHistory(); }
    int add(TVek_Path shape, bool selected, int mandalaId = 0) {
        shape.setMandalaID(mandalaId);
        const int i = addCommittedShape(core, std::move(shape));
        core.selection().set(core.document().keyAt(i), selected);
        return i;
    }
    const TVek_Path& at(int i) const { return core.document().at(i); }
    int steps() const { return core.history().undoCount(); }
    int crossings() { return intersectionsOf(core).count(); }
};

}  // namespace

// The start points and directions are chosen so the results can be worked out by hand. Line a has
// length 5 along (3, 4), so 30 scales it by 6 to (18, 24); line b points towards smaller y and
// ends at 10 - 30 = -20.
TEST_F(PropertyBoxes, LineLengthReachesFromEachSelectedStartAndRenewsItsCrossings) {
    const int a = add(doc_shapes::line({0, 0}, {3, 4}, -1), true);
    const int b = add(doc_shapes::line({10, 10}, {10, 0}, -1), true);
    const int other = add(doc_shapes::line({0, 20}, {5, 20}, -1), false);
    const int circle = add(doc_shapes::circle({50, 50}, 5, -1), true);
    add(doc_shapes::line({15, -5}, {15, 30}, -1), false);  // crosses a once it is 30 long
    const int setMaster = add(doc_shapes::line({0, 40}, {1, 40}, -1), true, 77);
    const int setCopy = add(doc_shapes::line({0, 50}, {1, 50}, -1), true, 77);
    // Collects the identifiers given to the mandala hook. The set's second line is selected too,
    // yet the hook gets the first one's identifier alone, and the copy keeps its old end because
    // this hook lays nothing.
    std::vector<int> laid;
    const int before = steps();
    ASSERT_EQ(crossings(), 0);

    EXPECT_TRUE(setSelectedLinesLength(core, 30.0f, [&](int id) { laid.push_back(id); }));
    EXPECT_EQ(at(a).StartPt(), TPointF(0, 0));
    EXPECT_NEAR(at(a).EndPt().x, 18.0f, 1e-4f);
    EXPECT_NEAR(at(a).EndPt().y, 24.0f, 1e-4f);
    EXPECT_EQ(at(b).EndPt(), TPointF(10, -20));
    EXPECT_EQ(at(other).EndPt(), TPointF(5, 20));
    EXPECT_EQ(at(circle).Width(), 10.0f);
    EXPECT_EQ(at(setMaster).EndPt(), TPointF(30, 40));
    EXPECT_EQ(at(setCopy).EndPt(), TPointF(1, 50)) << "a set's copies follow through the hook";
    EXPECT_EQ(laid, (std::vector<int>{at(a).ID(), at(b).ID(), at(setMaster).ID()}));
    EXPECT_EQ(crossings(), 1);
    EXPECT_EQ(steps(), before + 1);

    // Refusal is not limited to an exact 0: this small positive length also returns false and
    // leaves the undo count alone.
    EXPECT_FALSE(setSelectedLinesLength(core, 0.004f));
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(PropertyBoxes, EllipseSizeKeepsTheCentreAndFollowsTheTicks) {
    const int c = add(doc_shapes::circle({50, 50}, 5, -1), true);
    const int l = add(doc_shapes::line({0, 0}, {3, 4}, -1), true);
    const int before = steps();
    // The circle's 10 by 10 box becomes 20 by 8 about the same centre. The selected line must stay
    // as it is, since a mixed selection is allowed.
    EXPECT_TRUE(setSelectedEllipsesSize(core, 20.0f, 8.0f));
    EXPECT_FLOAT_EQ(at(c).Width(), 20.0f);
    EXPECT_FLOAT_EQ(at(c).Height(), 8.0f);
    EXPECT_EQ(at(c).Center(), TPointF(50, 50));
    EXPECT_EQ(at(l).EndPt(), TPointF(3, 4));
    EXPECT_EQ(steps(), before + 1);
    // One zero side is enough to refuse the whole size; the valid 8 is not applied alone.
    EXPECT_FALSE(setSelectedEllipsesSize(core, 0.0f, 8.0f));
    EXPECT_EQ(steps(), before + 1);

    struct Case {
        std::string name;
        bool xTicked, yTicked;
        std::optional<std::pair<float, float>> size;
    };
    const std::vector<Case> cases = {
        {"width only: circles of X", true, false, std::pair{12.3457f, 12.3457f}},
        {"height only: circles of Y", false, true, std::pair{7.0f, 7.0f}},
        {"both: X by Y", true, true, std::pair{12.3457f, 7.0f}},
        {"neither: nothing", false, false, std::nullopt},
    };
    for (const Case& k : cases) {
        // The typed 12.345678 must come back as 12.3457. EXPECT_FLOAT_EQ tolerates only a few
        // millionths at this magnitude, so a width that was not rounded to four decimals would
        // fail.
        const std::optional<TEllipseSize> s = ellipseSizeFromBoxes(k.xTicked, 12.345678, k.yTicked, 7.0);
        ASSERT_EQ(s.has_value(), k.size.has_value()) << k.name;
        if (s) {
            EXPECT_FLOAT_EQ(s->width, k.size->first) << k.name;
            EXPECT_FLOAT_EQ(s->height, k.size->second) << k.name;
        }
    }
}
