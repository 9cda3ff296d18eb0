// Invariants under test: the tool classes hand their clicks to the steps;
// in mandala mode the completing click makes the shapes through the
// mandala hook (not the document) and empties the clicks; the relative
// angle sees the lines that end or cross at the start point.
#include "tools/drawing_tools.h"

#include "model/vek_path.h"
#include "geometry/geometry_routines.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"
#include "tools/line_tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

class DrawingTools : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    std::vector<std::vector<TVek_Path>> mandalaSets;  // section 0 of the sets each completion made
    std::set<int> seenSets;

    void SetUp() override { core.startHistory(); }
    void click(TTool& tool, TPointF p) { tool.click(core, TToolClick{p, p, 8, false}); }
    // The sets made since the last call, by their section-0 shapes.
    void collectNewSets() {
        std::vector<TVek_Path> made;
        std::set<int> ids;
        for (const TVek_Path& s : core.document())
            if (s.MandalaID() > 0 && !seenSets.count(s.MandalaID()) && s.MandalaSectionID() == 0) {
                made.push_back(s);
                ids.insert(s.MandalaID());
            }
        seenSets.insert(ids.begin(), ids.end());
        if (!made.empty())
            mandalaSets.push_back(made);
    }
    int shapesOutsideSets() const {
        int n = 0;
        for (const TVek_Path& s : core.document())
            n += s.MandalaID() == 0 ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(DrawingTools, MandalaModeMakesTheCompletedShapesIntoNewSets) {
    TLineTool line(false);
    click(line, {0, 0});
    click(line, {10, 0});
    EXPECT_EQ(core.document().count(), 1) << "outside mandala mode the line joins the document";

    core.mandala().FIsMandalaMode = true;
    TLineTool rect(true);
    click(rect, {0, 10});
    click(rect, {10, 20});
    collectNewSets();
    TEllipseTool ellipse;
    click(ellipse, {50, 50});
    click(ellipse, {55, 58});
    collectNewSets();
    TBezierTool bezier;
    for (TPointF p : {TPointF(0, 30), TPointF(3, 35), TPointF(6, 25), TPointF(9, 30)})
        click(bezier, p);
    collectNewSets();
    EXPECT_EQ(shapesOutsideSets(), 1);
    ASSERT_EQ(mandalaSets.size(), 3u);
    EXPECT_EQ(mandalaSets[0].size(), 4u) << "a rectangle's four sides";
    EXPECT_EQ(mandalaSets[1].size(), 4u) << "an ellipse's four quarters";
    EXPECT_EQ(mandalaSets[2].front().ShapeType(), shape_kind::Bezier);
    EXPECT_TRUE(core.pointer().Clicked_Points.isEmpty());
}

TEST_F(DrawingTools, LinesAtPointSeeEndsAndCrossings) {
    addCommittedShape(core, doc_shapes::line({0, 0}, {10, 0}, -1));
    addCommittedShape(core, doc_shapes::line({5, -5}, {5, 5}, -1));
    addCommittedShape(core, doc_shapes::circle({30, 30}, 5, -1));
    std::vector<TLineAtPoint> lines = linesAtPoint(core, {10, 0});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].directions, std::vector<TPointF>{TPointF(-1, 0)});
    lines = linesAtPoint(core, {5, 0});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].directions.size(), 4u) << "toward both ends of both lines";
    EXPECT_TRUE(linesAtPoint(core, {35, 30}).empty());
}

// The line tab's options shape the line of a mandala click as they shape a
// plain one, and the preview's end is the one the click commits.
TEST_F(DrawingTools, MandalaLineFollowsTheLineOptions) {
    struct Case {
        const char* name;
        void (*set)(TDrawingOptions&);
        TPointF pointer;  // the second click; the first is at (20, 10)
        TPointF end;
    };
    const Case cases[] = {
        {"fixed length", [](TDrawingOptions& o) {
             o.lineLengthFixed = true;
             o.lineLength = 12.5f;
         },
         {50, 10},
         {32.5f, 10}},
        {"relative angle to the line ending at the start",
         [](TDrawingOptions& o) {
             o.lineAngleMode = TDrawingOptions::TLineAngle::RelativeAngle;
             o.lineAngle = 90.0f;
         },
         {50, 15}, {20, 10 + std::sqrt(925.0f)}},
    };
    addCommittedShape(core, doc_shapes::line({10, 10}, {20, 10}, -1));
    const TPointF p0(20, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.toolOptions().get<TDrawingOptions>() = TDrawingOptions{};
        c.set(core.toolOptions().get<TDrawingOptions>());
        const TPointF previewed = lineToolEnd(core, core.toolOptions().get<TDrawingOptions>(), p0, c.pointer, 0).endPt;
        EXPECT_NEAR(previewed.x, c.end.x, 0.01f);
        EXPECT_NEAR(previewed.y, c.end.y, 0.01f);
        for (const bool mandala : {false, true}) {
            SCOPED_TRACE(mandala ? "mandala mode" : "plain");
            core.mandala().FIsMandalaMode = mandala;
            TLineTool line(false);
            click(line, p0);
            click(line, c.pointer);
            const TVek_Path* made = nullptr;
            for (const TVek_Path& s : core.document())
                if (s.ShapeType() == shape_kind::Line && isSamePoint(s.StartPt(), p0) && (s.MandalaID() > 0) == mandala)
                    made = &s;
            ASSERT_NE(made, nullptr);
            EXPECT_NEAR(made->EndPt().x, previewed.x, 0.01f);
            EXPECT_NEAR(made->EndPt().y, previewed.y, 0.01f);
            core.undo();
        }
    }
}
