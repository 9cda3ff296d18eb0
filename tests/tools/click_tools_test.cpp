// Invariants under test: each click step keeps its points until the shape is
// complete, then makes it in the current style on the active layer with its
// intersections, empties the clicks and takes at most one undo snapshot (the
// circle tool none: its caller takes it); a click that finds no shape makes
// nothing and takes no step; an arc click that fails is taken back.
#include "tools/arc_tool.h"
#include "support/editor_shapes.h"
#include "tools/bezier_tool.h"
#include "tools/dot_tool.h"
#include "tools/ellipse_tool.h"
#include "tools/line_tool.h"

#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr TShiftState kShift = 1;

class ClickTools : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    TDrawingOptions options;
    TDrawingContext context{core, options};

    void SetUp() override {
        core.style().FCurrentColor = 0xFF00FF00;
        core.style().FCurrentThickness = 2.0f;
        core.startHistory();
    }
    int steps() const { return core.history().undoCount(); }
    int shapes() const { return core.document().count(); }
    const TVek_Path& shape(int i) const { return core.document().at(i); }
    const QList<TPointF>& clicks() const { return core.pointer().Clicked_Points; }
    int crossings() const { return intersectionsOf(core).count(); }
    // A line across the drawing that the new shapes meet.
    void addCrossingLine(TPointF a, TPointF b) {
        addCommittedShape(core, doc_shapes::line(a, b, -1));
    }
    TShapeId line(TPointF a, TPointF b, bool rect = false, TShiftState shift = 0) {
        addLineByClick(context, a, rect, shift, false, true, true, true);
        return addLineByClick(context, b, rect, shift, false, true, true, true);
    }
    std::optional<TVek_Path> arc(std::vector<TPointF> pts, TDrawingOptions::TArcMode mode) {
        options.arcMode = mode;
        std::optional<TVek_Path> made;
        for (TPointF p : pts)
            made = addArcByClick(context, p, true, false, mode == TDrawingOptions::TArcMode::Radius,
                                 mode == TDrawingOptions::TArcMode::HalfMoon,
                                 mode == TDrawingOptions::TArcMode::ThreePoints);
        return made;
    }
};

void expectNear(TPointF actual, TPointF expected, const std::string& name, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << name;
    EXPECT_NEAR(actual.y, expected.y, tol) << name;
}

}  // namespace

TEST_F(ClickTools, LineWaitsForItsSecondPointThenMakesOneStyledLineAsOneStep) {
    addCrossingLine({5, -5}, {5, 5});
    // A circle away from the new line: the lines from (0, 0) touch it at
    // (+-r sin a, 20 - r cos a), cos a = r / 20.
    addCommittedShape(core, doc_shapes::circle({0, 20}, 5, -1));
    core.pointer().FSnapPoints = {{1, 1}};
    const int before = steps();

    EXPECT_EQ(addLineByClick(context, {0, 0}, false, 0, false, true, true, true), kNoShape);
    EXPECT_EQ(shapes(), 2);
    const QList<TPointF>& snapPoints = core.pointer().FSnapPoints;
    ASSERT_EQ(snapPoints.size(), 3) << "the first click offers tangent snap points";
    const float touchX = 5.0f * std::sqrt(15.0f) / 4.0f;
    expectNear(snapPoints[1] + snapPoints[2], {0, 37.5f}, "tangent points, symmetric");
    expectNear(TPointF(std::abs(snapPoints[1].x), snapPoints[1].y), {touchX, 18.75f}, "tangent point");

    const TShapeId id = addLineByClick(context, {10, 0}, false, 0, false, true, true, true);
    ASSERT_EQ(shapes(), 3);
    const TVek_Path& made = shape(2);
    EXPECT_EQ(made.ID(), id);
    EXPECT_EQ(made.ShapeType(), shape_kind::Line);
    EXPECT_EQ(made.StartPt(), TPointF(0, 0));
    EXPECT_EQ(made.EndPt(), TPointF(10, 0));
    EXPECT_EQ(made.Color(), 0xFF00FF00u);
    EXPECT_FLOAT_EQ(made.Thickness(), 2.0f);
    EXPECT_TRUE(isSelected(core, made));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(crossings(), 1);
    EXPECT_TRUE(clicks().isEmpty());
    EXPECT_TRUE(core.pointer().FSnapPoints.isEmpty());
}

TEST_F(ClickTools, LineConstraintsAndLinesThatWouldVanish) {
    // The line tool keeps Shift to the axes.
    core.selectTool(TToolKind::Line);
    line({0, 0}, {10, 3}, false, kShift);
    ASSERT_EQ(shapes(), 1);
    EXPECT_EQ(shape(0).EndPt(), TPointF(10, 0)) << "Shift constrains";

    options.lineAngleMode = TDrawingOptions::TLineAngle::Horizontal;
    line({0, 10}, {10, 13});
    ASSERT_EQ(shapes(), 2);
    EXPECT_EQ(shape(1).EndPt(), TPointF(10, 10)) << "the horizontal option constrains like Shift";

    // A fixed length of 0 and ends on one grid point make no line and no step.
    options.lineAngleMode = TDrawingOptions::TLineAngle::None;
    const int before = steps();
    options.lineLengthFixed = true;
    options.lineLength = 0;
    EXPECT_EQ(line({0, 20}, {10, 20}), kNoShape);
    options.lineLengthFixed = false;
    EXPECT_EQ(line({0, 30}, {0.004f, 30.004f}), kNoShape);
    EXPECT_EQ(shapes(), 2);
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(clicks().isEmpty());

    // The relative angle is measured from the line that starts where the
    // new one does: the first one, along (1, 0).
    options.lineAngleMode = TDrawingOptions::TLineAngle::RelativeAngle;
    options.lineAngle = 90;
    line({0, 0}, {2, 5});
    ASSERT_EQ(shapes(), 3);
    expectNear(shape(2).EndPt(), {0, 5.3852f}, "90 degrees from the line at the start");
}

TEST_F(ClickTools, RectangleIsFourSidesInOrderOrOneLineWhenFlat) {
    struct Case {
        std::string name;
        TPointF a, b;
        std::vector<std::pair<TPointF, TPointF>> sides;
    };
    const std::vector<Case> cases = {
        {"down right", {0, 0}, {10, 5}, {{{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}, {{10, 5}, {0, 5}}, {{0, 5}, {0, 0}}}},
        {"up left", {10, 5}, {0, 0}, {{{10, 5}, {0, 5}}, {{0, 5}, {0, 0}}, {{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}}},
        {"flat", {0, 0}, {10, 0}, {{{0, 0}, {10, 0}}}},
        {"upright", {3, 0}, {3, 7}, {{{3, 0}, {3, 7}}}},
    };
    for (const Case& c : cases) {
        clearShapes(core);
        const int before = steps();
        line(c.a, c.b, true);
        ASSERT_EQ(shapes(), int(c.sides.size())) << c.name;
        std::set<int> ids;
        for (int i = 0; i < shapes(); ++i) {
            EXPECT_EQ(shape(i).StartPt(), c.sides[i].first) << c.name << " side " << i;
            EXPECT_EQ(shape(i).EndPt(), c.sides[i].second) << c.name << " side " << i;
            ids.insert(shape(i).ID());
        }
        EXPECT_EQ(int(ids.size()), shapes()) << c.name;
        EXPECT_EQ(steps(), before + 1) << c.name;
    }
    // A fixed width reaches right of the first corner with the pointer left of it.
    clearShapes(core);
    options.rectWidthFixed = true;
    options.rectWidth = 30;
    line({0, 0}, {-5, 5}, true);
    ASSERT_EQ(shapes(), 4);
    EXPECT_EQ(shape(0).EndPt(), TPointF(30, 0));
}

TEST_F(ClickTools, CircleWithinAHundredthIsOneEllipseElseFourBezierQuarters) {
    addCrossingLine({-20, 0}, {20, 0});
    const int before = steps();
    EXPECT_TRUE(addEllipseByClick(context, {0, 0}, 0, true, true, false).empty());
    std::vector<TVek_Path> made = addEllipseByClick(context, {5, 5.008f}, 0, true, true, false);
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(shapes(), 2);
    EXPECT_EQ(shape(1).ShapeType(), shape_kind::Ellipse);
    EXPECT_FLOAT_EQ(shape(1).Width(), 10.0f);
    EXPECT_FLOAT_EQ(shape(1).Height(), 10.0f);
    EXPECT_EQ(crossings(), 2);
    EXPECT_EQ(steps(), before) << "the caller takes the snapshot";
    EXPECT_TRUE(clicks().isEmpty());

    addEllipseByClick(context, {0, 30}, 0, true, true, false);
    made = addEllipseByClick(context, {8, 34}, 0, true, true, false);
    ASSERT_EQ(made.size(), 4u);
    ASSERT_EQ(shapes(), 6);
    std::set<int> ids;
    for (int i = 2; i < 6; ++i) {
        EXPECT_EQ(shape(i).ShapeType(), shape_kind::Bezier);
        EXPECT_TRUE(isSelected(core, shape(i)));
        ids.insert(shape(i).ID());
    }
    EXPECT_EQ(ids.size(), 4u);
    expectNear(shape(2).StartPt(), {0, 34}, "the first quarter starts at the end of the vertical half axis");

    // Shift takes the larger half axis for both; preview only adds nothing.
    addEllipseByClick(context, {50, 50}, kShift, true, true, true);
    made = addEllipseByClick(context, {53, 58}, kShift, true, true, true);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FLOAT_EQ(made[0].Width(), 16.0f);
    EXPECT_EQ(shapes(), 6);

    // A flat corner makes nothing.
    addEllipseByClick(context, {70, 70}, 0, true, true, false);
    EXPECT_TRUE(addEllipseByClick(context, {80, 70}, 0, true, true, false).empty());
    EXPECT_EQ(shapes(), 6);
}

TEST_F(ClickTools, ThreePointArcs) {
    using Mode = TDrawingOptions::TArcMode;
    const int before = steps();
    std::optional<TVek_Path> made = arc({{0, 0}, {10, 0}, {5, 8}}, Mode::ThreePoints);
    ASSERT_TRUE(made);
    ASSERT_EQ(shapes(), 1);
    const TVek_Path& a = shape(0);
    EXPECT_EQ(a.ShapeType(), shape_kind::Arc);
    expectNear(a.StoredCenter(), {5, 2.4375f}, "centre");
    EXPECT_NEAR(a.Width(), 5.5625f, 1e-3f) << "radius";
    EXPECT_GT(std::fabs(a.SweepAngle()), 180.0f);
    EXPECT_EQ(a.StartPt(), TPointF(0, 0));
    EXPECT_EQ(a.EndPt(), TPointF(10, 0));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(clicks().isEmpty());

    // A collinear third point is dropped; the next click is a new third point.
    EXPECT_FALSE(arc({{0, 20}, {10, 20}, {5, 20}}, Mode::ThreePoints));
    EXPECT_EQ(clicks().size(), 2);
    EXPECT_EQ(shapes(), 1);
    EXPECT_EQ(steps(), before + 1);
    core.pointer().Clicked_Points.clear();

    // A third click farther from the start than the second: the arc ends there.
    made = arc({{0, 40}, {5, 44}, {10, 40}}, Mode::ThreePoints);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->EndPt(), TPointF(10, 40));
    EXPECT_LT(std::fabs(made->SweepAngle()), 180.0f);
}

TEST_F(ClickTools, RadiusAndHalfMoonArcsBulgeTowardTheThirdClick) {
    using Mode = TDrawingOptions::TArcMode;
    options.arcRadius = 10;
    std::optional<TVek_Path> made = arc({{0, 0}, {30, 0}}, Mode::Radius);
    EXPECT_FALSE(made);
    ASSERT_EQ(clicks().size(), 2);
    made = arc({{10, 5}}, Mode::Radius);
    ASSERT_TRUE(made);
    EXPECT_NEAR(distanceBetween(made->StartPt(), made->EndPt()), 20.0f, 0.01f) << "the end is pulled in";
    expectNear(made->EndPt(), {20, 0}, "along the same direction", 0.01f);
    EXPECT_NEAR(std::fabs(made->SweepAngle()), 180.0f, 0.1f);
    EXPECT_NEAR(made->Width(), 10.0f, 1e-3f);
    // The middle of the arc lies on the side of the third click.
    EXPECT_GT(made->getBoundary().bottom, 9.0f);

    // Shorter chord: at most a half circle, toward the click.
    made = arc({{0, 50}, {10, 50}, {5, 40}}, Mode::Radius);
    ASSERT_TRUE(made);
    EXPECT_LT(std::fabs(made->SweepAngle()), 180.0f);
    EXPECT_LT(made->getBoundary().top, 50.0f);

    options.arcHalfMoonRatio = 100;
    made = arc({{0, 80}, {10, 80}, {5, 90}}, Mode::HalfMoon);
    ASSERT_TRUE(made);
    EXPECT_NEAR(made->Width(), 5.0f, 1e-3f);
    EXPECT_GT(made->getBoundary().bottom, 84.0f);

    // A radius of 0 and a ratio of 0 make no arc: the click is taken back.
    const int count = shapes();
    const int before = steps();
    options.arcRadius = 0;
    EXPECT_FALSE(arc({{0, 100}, {10, 100}}, Mode::Radius));
    EXPECT_EQ(clicks().size(), 1);
    core.pointer().Clicked_Points.clear();
    options.arcHalfMoonRatio = 0;
    EXPECT_FALSE(arc({{0, 100}, {10, 100}}, Mode::HalfMoon));
    EXPECT_EQ(clicks().size(), 1);
    EXPECT_EQ(shapes(), count);
    EXPECT_EQ(steps(), before);
}

TEST_F(ClickTools, PreviewArcIsReturnedWithoutBeingAdded) {
    addArcByClick(context, {0, 0}, true, true, false, false, true);
    addArcByClick(context, {10, 0}, true, true, false, false, true);
    const int before = steps();
    std::optional<TVek_Path> made = addArcByClick(context, {5, 4}, true, true, false, false, true);
    ASSERT_TRUE(made);
    EXPECT_EQ(shapes(), 0);
    EXPECT_EQ(clicks().size(), 3);
    EXPECT_EQ(steps(), before);
}

TEST_F(ClickTools, DotsAndBeziers) {
    options.dotRadius = 0.75f;
    addCrossingLine({0, -5}, {0, 5});
    int before = steps();
    const TShapeId dot = addDotByClick(context, {0, 0}, true);
    ASSERT_EQ(shapes(), 2);
    EXPECT_EQ(shape(1).ID(), dot);
    EXPECT_EQ(shape(1).ShapeType(), shape_kind::Dot);
    EXPECT_EQ(crossings(), 0) << "dots get no intersections";
    EXPECT_EQ(steps(), before + 1);

    before = steps();
    const std::vector<TPointF> pts = {{-5, -3}, {-2, 8}, {2, -8}, {5, 3}};
    TShapeId curve = kNoShape;
    for (TPointF p : pts) {
        EXPECT_EQ(curve, kNoShape);
        curve = addBezierClickPoint(context, p, true, true, true);
    }
    ASSERT_EQ(shapes(), 3);
    const TVek_Path& b = shape(2);
    EXPECT_EQ(b.ID(), curve);
    EXPECT_EQ(b.StartPt(), pts[0]);
    EXPECT_EQ(b.BezierCp1(), pts[1]);
    EXPECT_EQ(b.BezierCp2(), pts[2]);
    EXPECT_EQ(b.EndPt(), pts[3]);
    EXPECT_GT(crossings(), 0);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(clicks().isEmpty());

    // Mandala mode with intersections off: lines and curves get none.
    core.mandala().FIsMandalaMode = true;
    core.mandala().FSkipMandalaIntersections = true;
    const int entries = crossings();
    for (TPointF p : pts)
        addBezierClickPoint(context, p + TPointF(0, 1), true, true, true);
    line({-1, -9}, {-1, 9});
    EXPECT_EQ(shapes(), 5);
    EXPECT_EQ(crossings(), entries);
}
