// Invariants under test: Make Pattern adds the box as line shapes only, one
// per line of its outlines, selected, right of the drawing and level with its
// top; each outline on its palette entry (cut 0, score 1, engrave 2) and one
// undo step, the last entry left as the current style; a box that does not
// fit its values adds nothing.
#include "tools/box_joint_command.h"

#include "core/errors.h"
#include "generators/box_joint.h"
#include "model/groups.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

class BoxJointCommand : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};

    int steps() const { return core.history().undoCount(); }
    // The shapes from index `first` on, by palette index.
    std::map<int, int> entriesFrom(int first) const {
        std::map<int, int> count;
        for (int i = first; i < core.document().count(); ++i)
            ++count[core.document().at(i).PalletIndex()];
        return count;
    }
    TRectF boundsFrom(int first) const {
        std::vector<int> indices;
        for (int i = first; i < core.document().count(); ++i)
            indices.push_back(i);
        return getBoundaryOfPaths(core.document(), indices);
    }
    static TBoxJointParams openBox(TBoxLid lid) {
        TBoxJointParams p;
        p.ClosedBox = false;
        p.Lid = lid;
        return p;
    }
    static qsizetype lines(const TPathData& path) {
        qsizetype n = 0;
        for (const TPathPoint& p : path.points())
            n += p.kind == TPathPointKind::LineTo ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(BoxJointCommand, EachOutlineIsOneStepOfLinesOnItsEntry) {
    struct Case {
        const char* name;
        TBoxJointParams params;
        int steps;
        int lastEntry;
    } const cases[] = {
        {"closed box", TBoxJointParams{}, 1, 0},
        {"open box", openBox(TBoxLid::NoLid), 1, 0},
        {"with lid", openBox(TBoxLid::WithLid), 2, 1},
        {"with sliding lid", openBox(TBoxLid::WithSlidingLid), 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDrawing(core);
        core.style().FPalletList.selectPaletteEntry(7);
        const int before = steps();
        actBoxJointExecute(core, c.params);
        EXPECT_EQ(steps(), before + c.steps);

        const TBoxPaths paths = buildBoxPaths(readBoxValues(c.params));
        const std::map<int, int> entries = entriesFrom(0);
        EXPECT_EQ(entries.size(), std::size_t(c.steps));
        EXPECT_EQ(entries.count(0) ? entries.at(0) : 0, lines(paths.CutPath));
        EXPECT_EQ(entries.count(1) ? entries.at(1) : 0, lines(paths.ScorePath));
        EXPECT_EQ(entries.count(2) ? entries.at(2) : 0, lines(paths.EngravePath));
        for (const TVek_Path& s : core.document()) {
            EXPECT_EQ(s.ShapeType(), shape_kind::Line);
            EXPECT_TRUE(isSelected(core, s)) << "every piece of every outline is selected";
        }
        EXPECT_EQ(core.style().FPalletList.getSelectedPalletIndex(), c.lastEntry);
        EXPECT_EQ(core.style().FCurrentColor, core.style().FPalletList.styleOf(c.lastEntry).color);
    }
}

TEST_F(BoxJointCommand, PlacedRightOfTheDrawingLevelWithItsTop) {
    actBoxJointExecute(core, {});
    TRectF box = boundsFrom(0);
    EXPECT_FLOAT_EQ(box.left, 5.0f) << "an empty drawing: the layout's corner at (5, 0)";
    EXPECT_FLOAT_EQ(box.top, 0.0f);

    clearDrawing(core);
    addCommittedShape(core, doc_shapes::line({-20, 30}, {100, 70}, -1));
    const int first = core.document().count();
    const int steps0 = steps();
    actBoxJointExecute(core, {});
    box = boundsFrom(first);
    EXPECT_FLOAT_EQ(box.left, 105.0f);
    EXPECT_FLOAT_EQ(box.top, 30.0f);
    EXPECT_FALSE(isSelectedAt(core, 0)) << "the drawing's own shapes are left unselected";
    EXPECT_EQ(steps(), steps0 + 1);

    // Undo takes the box away and leaves the drawing.
    core.undo();
    EXPECT_EQ(core.document().count(), first);
}

TEST_F(BoxJointCommand, ABoxThatDoesNotFitAddsNothing) {
    addCommittedShape(core, doc_shapes::line({0, 0}, {10, 0}, -1), true);
    TBoxJointParams tooLong;
    tooLong.BoxWidth = 10;  // one 5 mm pin on a 4 mm edge
    TBoxJointParams lidTooLow = openBox(TBoxLid::WithSlidingLid);
    lidTooLow.BoxHeight = 8;  // t6 + go = 5 ≥ H − t1 = 5
    for (const TBoxJointParams& p : {tooLong, lidTooLow}) {
        const int before = steps();
        EXPECT_THROW(actBoxJointExecute(core, p), UserError);
        EXPECT_EQ(core.document().count(), 1);
        EXPECT_EQ(steps(), before);
        EXPECT_TRUE(isSelectedAt(core, 0));
    }
}
