// Invariants under test: each demo drawing is one change (one undo step,
// one repaint) of its fixed shapes, unselected, with their intersections;
// the demo figure's clicks pair only with each other; the star's ten sides
// are 50 mm long and meet end to end, and the view then fits the drawing.
#include "tools/demo_drawings.h"

#include "support/doc_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

class DemoDrawings : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    const TShapeList& doc = core.document();

    void SetUp() override {
        core.style().FPalletList.selectPaletteEntry(3);
        core.startHistory();
    }

    std::map<QString, int> kinds() const { return doc_shapes::kindsOf(doc); }

    // One step that one undo takes back, and a single repaint.
    void expectOneStep(int refreshesBefore) {
        EXPECT_EQ(window.refreshes - refreshesBefore, 1);
        EXPECT_EQ(core.history().undoCount(), 2);
        EXPECT_TRUE(core.selection().isEmpty());
        ASSERT_TRUE(core.undo());
        EXPECT_EQ(doc.count(), 0);
    }
};

bool near(TPointF a, TPointF b, float tolerance = 1e-3f) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

TEST_F(DemoDrawings, FigureIsTwentyOneLinesAndTwoCurvesInOneStep) {
    // A line begun by the user: its point must not pair with the figure's.
    core.pointer().Clicked_Points = {TPointF(500, 500)};
    const int refreshesBefore = window.refreshes;
    btnAddDemoDataClick(core);
    EXPECT_EQ(kinds(), (std::map<QString, int>{{"LINE", 21}, {"BEZIER", 2}}));
    EXPECT_TRUE(core.pointer().Clicked_Points.isEmpty());
    for (int i = 0; i < doc.count(); ++i) {
        EXPECT_FALSE(near(doc.at(i).StartPt(), {500, 500})) << i;
        EXPECT_EQ(doc.at(i).PalletIndex(), 3) << i;
    }
    EXPECT_TRUE(near(doc.at(0).StartPt(), {1, 1}));
    EXPECT_TRUE(near(doc.at(0).EndPt(), {40, 35}));
    const TVek_Path& first = doc.at(19);
    ASSERT_EQ(first.ShapeType(), shape_kind::Bezier);
    EXPECT_TRUE(near(first.StartPt(), {120, 3}));
    EXPECT_TRUE(near(first.BezierCp1(), {150, -10}));
    EXPECT_TRUE(near(first.BezierCp2(), {90, -30}));
    EXPECT_TRUE(near(first.EndPt(), {95, 0}));
    EXPECT_TRUE(near(doc.at(21).StartPt(), {121, 0}));
    const TVek_Path& last = doc.at(22);
    ASSERT_EQ(last.ShapeType(), shape_kind::Bezier);
    EXPECT_TRUE(near(last.StartPt(), {60, -8}));
    EXPECT_TRUE(near(last.EndPt(), {1, 1}));
    // Lines 3 and 19 cross, as the line tool finds.
    EXPECT_FALSE(core.intersections().intersections().isEmpty());
    expectOneStep(refreshesBefore);
}

TEST_F(DemoDrawings, StarIsTenSidesOfFiftyMillimetresMeetingEndToEnd) {
    const int refreshesBefore = window.refreshes;
    btnDemoStarClick(core);
    ASSERT_EQ(kinds(), (std::map<QString, int>{{"LINE", 10}}));
    const TPointF corners[] = {{0, 0},
                               {40.4508f, -29.3893f},
                               {80.9017f, 0},
                               {65.4508f, -47.5528f},
                               {105.9017f, -76.9421f},
                               {55.9017f, -76.9421f},
                               {40.4508f, -124.4949f},
                               {25, -76.9421f},
                               {-25, -76.9421f},
                               {15.4508f, -47.5528f}};
    for (int i = 0; i < 10; ++i) {
        const TVek_Path& line = doc.at(i);
        EXPECT_NEAR(std::hypot(double(line.EndPt().x) - line.StartPt().x, double(line.EndPt().y) - line.StartPt().y),
                    50.0, 1e-3)
            << i;
        // Every corner ends exactly two sides.
        int meeting = 0;
        for (int j = 0; j < 10; ++j)
            meeting += near(doc.at(j).StartPt(), corners[i]) + near(doc.at(j).EndPt(), corners[i]);
        EXPECT_EQ(meeting, 2) << "corner " << i;
    }
    // Side 4 runs from the right tip back to the inner corner.
    EXPECT_TRUE(near(doc.at(3).StartPt(), corners[4]));
    EXPECT_TRUE(near(doc.at(3).EndPt(), corners[3]));
    EXPECT_EQ(window.count(TWindowEvent::FitView), 1);
    expectOneStep(refreshesBefore);
}

}  // namespace
