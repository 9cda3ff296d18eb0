// Invariants under test: a run of marks starts only on a sticky point; a
// start on the open run of a path makes exactly one temporary red mark,
// which the first real mark, a tool switch and a replaced document take
// away (never twice); each mark lies at the chord distance on the pointer's
// side and crosses the path; a click on an end restarts the run; a distance
// the path cannot reach, or none, makes no mark. Centre lines divide the
// distance between two taken points, one step per line.
#include "tools/distance_marks.h"

#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <vector>

namespace {

class Marks : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts, zoomedView(10)};
    TEditorCore core{window};
    TMarkingOptions options;

    void SetUp() override {
        core.style().FCurrentColor = 0xFF00FF00;
        core.style().FCurrentThickness = 1.0f;
        core.startHistory();
        addCommittedShape(core, doc_shapes::line({0, 0}, {20, 0}, -1));
    }
    int steps() const { return core.history().undoCount(); }
    const TShapeList& doc() const { return core.document(); }
    const QList<TPointF>& clicks() const { return core.pointer().Clicked_Points; }
    // A release with the pointer snapped to sticky, or unsnapped at pointer.
    TShapeId releaseOn(TPointF sticky) {
        core.pointer().FStickyExists = true;
        core.pointer().FStickyPoint = sticky;
        return placeDistanceMark(core, options, sticky, false, nullptr);
    }
    TShapeId releaseAt(TPointF pointer) {
        core.pointer().FStickyExists = false;
        return placeDistanceMark(core, options, pointer, false, nullptr);
    }
    int redMarks() const {
        int n = 0;
        for (const TVek_Path& s : doc())
            n += s.Color() == 0xFFFF0000;
        return n;
    }
    // The mark lines (everything but the path), as their midpoints.
    std::vector<TPointF> marks() const {
        std::vector<TPointF> mids;
        for (int i = 1; i < doc().count(); ++i)
            mids.push_back((doc().at(i).StartPt() + doc().at(i).EndPt()) / 2.0f);
        return mids;
    }
};

bool near(TPointF a, TPointF b) { return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f; }

}  // namespace

TEST_F(Marks, StartOnTheOpenRunMakesOneRedMarkThatTheFirstMarkTakesAway) {
    const int before = steps();
    EXPECT_EQ(releaseOn({5, 0}), kNoShape);
    ASSERT_EQ(doc().count(), 2);
    EXPECT_EQ(redMarks(), 1);
    EXPECT_NE(core.pointer().FTempDistMarkLine, 0u);
    EXPECT_EQ(clicks().size(), 1);
    EXPECT_EQ(steps(), before) << "a start takes no step";

    // The pointer lies right of the start: the mark goes to (8, 0), not (2, 0).
    const TShapeId mark = releaseAt({9, 0.5f});
    ASSERT_NE(mark, kNoShape);
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_TRUE(near(marks()[0], {8, 0}));
    const TVek_Path* line = doc().findPathByID(mark);
    EXPECT_NEAR(std::abs(line->EndPt().y - line->StartPt().y), 3.0f, 1e-3f) << "across the path, mark length";
    EXPECT_EQ(line->Color(), 0xFF00FF00u);
    EXPECT_EQ(redMarks(), 0);
    EXPECT_EQ(core.pointer().FTempDistMarkLine, 0u);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(clicks().isEmpty()) << "not continuous: the tool waits for a new start";
}

// While the repository window shows a part, a mark is a 0.1 mm tick and a
// copy of the part stands on the path at the mark, along the path, in the
// mark's one step.
TEST_F(Marks, AShownPartIsPlacedAtEachMarkAlongThePath) {
    auto part = std::make_shared<TVek_Path>(doc_shapes::outline(QStringLiteral("M0,0 L4,0 L4,2 L0,2 Z ")));
    core.windowFacts().shownTemplate = part;
    releaseOn({5, 0});
    const int before = steps();
    ASSERT_NE(releaseAt({9, 0.5f}), kNoShape);
    EXPECT_EQ(steps(), before + 1);
    ASSERT_EQ(doc().count(), 3);
    const TVek_Path& tick = doc().at(1);
    EXPECT_NEAR(std::abs(tick.EndPt().y - tick.StartPt().y), 0.1f, 1e-4f);
    TVek_Path copy = doc().at(2);
    EXPECT_EQ(copy.ShapeType(), QStringLiteral("OTHER"));
    const TRectF box = copy.getBoundary(false);
    EXPECT_NEAR(box.center().x, 8.0f, 1e-3f);
    EXPECT_NEAR(box.center().y, 0.0f, 1e-3f);
    EXPECT_NEAR(box.width(), 4.0f, 1e-3f) << "the part's x axis runs along the path";
    core.undo();
    EXPECT_EQ(doc().count(), 1);
}

TEST_F(Marks, ContinuousRunFollowsThePointerAndAnEndRestartsIt) {
    options.continuous = true;
    releaseOn({5, 0});
    releaseAt({9, 0});
    releaseAt({12, 0});
    ASSERT_EQ(marks().size(), 2u);
    EXPECT_TRUE(near(marks()[1], {11, 0}));
    // The path's end: a new run there, no mark, no red mark (it is an end).
    EXPECT_EQ(releaseOn({20, 0}), kNoShape);
    EXPECT_EQ(marks().size(), 2u);
    EXPECT_EQ(redMarks(), 0);
    ASSERT_EQ(clicks().size(), 1);
    EXPECT_EQ(clicks().front(), TPointF(20, 0));
    releaseAt({10, 0});
    EXPECT_TRUE(near(marks().back(), {17, 0}));
}

TEST_F(Marks, RunsThatMakeNoMark) {
    EXPECT_EQ(releaseAt({5, 0}), kNoShape) << "no sticky point, no start";
    EXPECT_TRUE(clicks().isEmpty());

    options.markingDistanceMm = 50;
    releaseOn({20, 0});
    EXPECT_EQ(releaseAt({10, 0}), kNoShape) << "longer than the path";
    EXPECT_EQ(clicks().size(), 1) << "the point is kept";

    for (float none : {0.0f, -3.0f}) {
        options.markingDistanceMm = none;
        EXPECT_EQ(releaseAt({10, 0}), kNoShape);
    }
    EXPECT_EQ(doc().count(), 1);
}

TEST_F(Marks, FirstPositionMarkCrossesThePathAndOnlyOneRedMarkIsMade) {
    addCommittedShape(core, doc_shapes::line({0, 0}, {20, 0}, -1));  // lying on the first
    options.drawFirstPos = true;
    const int before = steps();
    const TShapeId first = releaseOn({5, 0});
    EXPECT_EQ(redMarks(), 1);
    ASSERT_NE(first, kNoShape);
    const TVek_Path* mark = doc().findPathByID(first);
    EXPECT_TRUE(near(mark->StartPt(), {5, 1.5f}) || near(mark->StartPt(), {5, -1.5f})) << "across, not along";
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(Marks, TemporaryMarkLeavesWithToolSwitchDeletionAndReplacedDocument) {
    releaseOn({5, 0});
    core.selectTool(TToolKind::Line);
    EXPECT_EQ(doc().count(), 1);
    EXPECT_EQ(intersectionsOf(core).count(), 0);

    releaseOn({5, 0});
    {
        TChange change = core.change();  // deleted with the selection
        change.wholeList().removeAt(1);
        change.intersections().removeIntersectionsOfPath(core.pointer().FTempDistMarkLine);
        change.commit();
    }
    addCommittedShape(core, doc_shapes::line({30, 0}, {40, 0}, -1));
    removeTempDistMarkLine(core);
    EXPECT_EQ(doc().count(), 2) << "nothing else is removed in its place";

    core.selectTool(TToolKind::DistMarkLine);
    releaseOn({5, 0});
    ASSERT_EQ(redMarks(), 1);
    core.undo();
    EXPECT_EQ(core.pointer().FTempDistMarkLine, 0u);
    const int count = doc().count();
    removeTempDistMarkLine(core);
    core.selectTool(TToolKind::Select);
    EXPECT_EQ(doc().count(), count);
}

TEST_F(Marks, PreviewDrawsTheNextMarkWithoutChangingTheDocument) {
    releaseOn({5, 0});
    QImage image(300, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    const int count = doc().count(), before = steps();
    {
        QPainter painter(&image);
        EXPECT_EQ(placeDistanceMark(core, options, {9, 0}, true, &painter), kNoShape);
    }
    EXPECT_EQ(doc().count(), count);
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(clicks().size(), 1);
    EXPECT_GT(qGreen(image.pixel(79, 10)) + qGreen(image.pixel(80, 10)), 100) << "the mark at x = 8 mm";
}

// The next mark may lie on a shape that only meets the started path (here
// end to end, 20 mm away) but never on one that meets neither; alike with a
// short intersection list and with a long one (a grid of crossing lines off
// to the side), whose entries are looked up by place.
TEST_F(Marks, TheNextMarkReachesAShapeMeetingTheStartedPathOnly) {
    addCommittedShape(core, doc_shapes::line({20, 0}, {20, 20}, -1));    // meets the path at its end
    addCommittedShape(core, doc_shapes::line({-15, -20}, {-15, 20}, -1));  // meets nothing
    options.markingDistanceMm = 21;
    for (bool longList : {false, true}) {
        SCOPED_TRACE(longList ? "long list" : "short list");
        if (longList) {
            std::vector<TVek_Path> grid;
            for (int k = 0; k < 40; ++k) {
                grid.push_back(doc_shapes::line({200, 200 + float(k)}, {250, 200 + float(k)}, -1));
                grid.push_back(doc_shapes::line({205 + float(k), 195}, {205 + float(k), 245}, -1));
            }
            seedShapes(core, grid);
            ASSERT_GT(core.intersections().intersections().count(), 1500);
        }
        releaseOn({0, 0});
        ASSERT_EQ(clicks().size(), 1);
        const int before = doc().count();
        // The pointer lies nearer the unrelated line's crossings with the circle.
        EXPECT_NE(releaseAt({-15, 14}), kNoShape);
        ASSERT_EQ(doc().count(), before + 1);
        const TVek_Path& mark = doc().at(doc().count() - 1);
        EXPECT_TRUE(near((mark.StartPt() + mark.EndPt()) / 2.0f, {20, std::sqrt(21.0f * 21.0f - 400.0f)}));
        EXPECT_NEAR(mark.StartPt().y, mark.EndPt().y, 1e-3f) << "across the upright line";
    }
}

// The meetings of a held run are kept between moves; a layer hidden or
// shown after a preview still decides what the next click marks.
TEST_F(Marks, TheNextMarkFollowsTheLayersBetweenMoves) {
    int layer = 0;
    {
        TChange change = core.change();
        layer = change.wholeList().addLayer(-1);
        const int i = change.add(doc_shapes::line({20, 0}, {20, 20}, -1), layer);  // meets the path at its end
        change.commit(std::vector<int>{change.document().at(i).ID()});
    }
    auto setShown = [&](bool shown) {
        TChange change = core.change();
        change.wholeList().SetlayerVisible(layer, shown);
        change.commit();
    };
    auto preview = [&] {
        QImage image(300, 100, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        placeDistanceMark(core, options, {20, 5}, true, &painter);
    };
    options.markingDistanceMm = 21;
    releaseOn({0, 0});
    preview();
    setShown(false);
    preview();
    const int count = doc().count();
    EXPECT_EQ(releaseAt({20, 5}), kNoShape) << "the upright line is hidden";
    EXPECT_EQ(doc().count(), count);
    setShown(true);
    preview();
    ASSERT_NE(releaseAt({20, 5}), kNoShape);
    const TVek_Path& mark = doc().at(doc().count() - 1);
    EXPECT_TRUE(near((mark.StartPt() + mark.EndPt()) / 2.0f, {20, std::sqrt(21.0f * 21.0f - 400.0f)}));
}

TEST_F(Marks, CentreLinesDivideTheDistanceOneStepPerLine) {
    struct Case {
        const char* name;
        bool edges;
        std::vector<float> xs;
    } cases[] = {{"midpoint only", false, {10}}, {"with the edges", true, {0, 10, 20}}};
    for (const Case& c : cases) {
        options.drawEdges = c.edges;
        const int count = doc().count(), before = steps();
        EXPECT_FALSE(addCenterLinesByClick(core, options, {3, 0}, 0, false)) << "a plain point of the path";
        EXPECT_TRUE(addCenterLinesByClick(core, options, {0, 0}, 0, false));
        EXPECT_TRUE(addCenterLinesByClick(core, options, {20, 0}, 0, false));
        ASSERT_EQ(doc().count(), count + int(c.xs.size())) << c.name;
        EXPECT_EQ(steps(), before + int(c.xs.size())) << c.name;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            const TVek_Path& line = doc().at(count + int(i));
            EXPECT_TRUE(near(line.StartPt(), {c.xs[i], 20}) && near(line.EndPt(), {c.xs[i], -20})) << c.name;
        }
        EXPECT_TRUE(clicks().isEmpty());
        removeShapesFrom(core, 1);
    }
}
