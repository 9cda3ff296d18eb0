// Invariants under test: the tool classes hand their clicks to the steps;
// in mandala mode the completing click makes the shapes through the
// mandala hook (not the document) and empties the clicks; the relative
// angle sees the lines that end or cross at the start point.
#include "tools/drawing_tools.h"

#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"
#include "tools/editor_hooks.h"

#include <gtest/gtest.h>

namespace {

class DrawingTools : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    std::vector<std::vector<TVek_Path>> mandalaSets;

    void SetUp() override {
        core.startHistory();
        core.hooks().mandala.addMandalaShapes = [this](const std::vector<TVek_Path>& shapes, bool, bool) {
            mandalaSets.push_back(shapes);
        };
    }
    void click(TTool& tool, TPointF p) { tool.click(core, TToolClick{p, p, 8, false}); }
};

}  // namespace

TEST_F(DrawingTools, MandalaModeMakesTheCompletedShapesThroughItsHook) {
    TLineTool line(false);
    click(line, {0, 0});
    click(line, {10, 0});
    EXPECT_EQ(core.document().count(), 1) << "outside mandala mode the line joins the document";

    core.mandala().FIsMandalaMode = true;
    TLineTool rect(true);
    click(rect, {0, 10});
    click(rect, {10, 20});
    TEllipseTool ellipse;
    click(ellipse, {50, 50});
    click(ellipse, {55, 58});
    TBezierTool bezier;
    for (TPointF p : {TPointF(0, 30), TPointF(3, 35), TPointF(6, 25), TPointF(9, 30)})
        click(bezier, p);
    EXPECT_EQ(core.document().count(), 1);
    ASSERT_EQ(mandalaSets.size(), 3u);
    EXPECT_EQ(mandalaSets[0].size(), 4u) << "a rectangle's four sides";
    EXPECT_EQ(mandalaSets[1].size(), 4u) << "an ellipse's four quarters";
    EXPECT_EQ(mandalaSets[2].front().ShapeType(), shape_kind::Bezier);
    EXPECT_TRUE(core.pointer().Clicked_Points.isEmpty());
}

TEST_F(DrawingTools, LinesAtPointSeeEndsAndCrossings) {
    core.addShape(doc_shapes::line({0, 0}, {10, 0}, -1));
    core.addShape(doc_shapes::line({5, -5}, {5, 5}, -1));
    core.addShape(doc_shapes::circle({30, 30}, 5, -1));
    std::vector<TLineAtPoint> lines = linesAtPoint(core, {10, 0});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].directions, std::vector<TPointF>{TPointF(-1, 0)});
    lines = linesAtPoint(core, {5, 0});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].directions.size(), 4u) << "toward both ends of both lines";
    EXPECT_TRUE(linesAtPoint(core, {35, 30}).empty());
}
