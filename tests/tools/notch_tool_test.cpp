// Invariants under test: the first click is kept only on an outline; the
// second adds two legs from the apex, trimmed at the edge and styled like it,
// as one step, the edge unchanged; legs that reach no edge stay whole; a
// mouth whose shape has gone makes nothing and drops the point.
#include "tools/notch_tool.h"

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

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Sends model points to the notch tool and checks the legs it adds to a straight edge. The fixture
// places that edge, from (0, 0) to (20, 0), at index 0, so the legs follow from index 1. The first
// click is held among the pointer's clicked points as the mouth; the second sets the direction of
// the apex and uses the held point up. The same function serves as click or preview, depending on
// whether it is given a painter.
class Notches : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts, zoomedView(10)};
    TEditorCore core{window};
    TNotchOptions options;

    void SetUp() override {
        // The current colour differs from the edge's, so a leg drawn in the current style instead
        // of the edge's would be noticed.
        core.style().FCurrentColor = 0xFF00FF00;
        core.startHistory();
        TVek_Path edge = doc_shapes::line({0, 0}, {20, 0}, -1);
        edge.setPalletIndex(5);
        edge.setColor(0xFF112233);
        addCommittedShape(core, edge);
    }
    int steps() const { return core.history().undoCount(); }
    const TShapeList& doc() const { return core.document(); }
    // A null painter makes this a real click; the result tells whether the tool took it.
    bool click(TPointF p) { return notchToolStep(core, options, nullptr, p); }
    // The legs' far ends, left to right.
    std::vector<TPointF> legEnds() const {
        std::vector<TPointF> ends;
        for (int i = 1; i < doc().count(); ++i)
            ends.push_back(doc().at(i).EndPt());
        // Sorting by x frees the tests from the order in which the two legs were added.
        std::sort(ends.begin(), ends.end(), [](TPointF a, TPointF b) { return a.x < b.x; });
        return ends;
    }
};

bool near(TPointF a, TPointF b) { return std::abs(a.x - b.x) < 2e-3f && std::abs(a.y - b.y) < 2e-3f; }

}  // namespace

TEST_F(Notches, NotchIntoALineEndsOnItInItsStyleAsOneStep) {
    const int before = steps();
    EXPECT_TRUE(click({10, 0}));
    EXPECT_EQ(core.pointer().Clicked_Points.size(), 1);
    EXPECT_TRUE(click({10, 5}));
    ASSERT_EQ(doc().count(), 3);
    const std::vector<TPointF> ends = legEnds();
    // The legs open 22.5 degrees to either side of the apex, 5 mm from the edge: 5 × tan 22.5° =
    // 2.071, so they meet it at 10 - 2.071 and 10 + 2.071.
    EXPECT_TRUE(near(ends[0], {7.929f, 0})) << ends[0].x;
    EXPECT_TRUE(near(ends[1], {12.071f, 0})) << ends[1].x;
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(doc().at(i).StartPt(), TPointF(10, 5));
        EXPECT_EQ(doc().at(i).PalletIndex(), 5);
        EXPECT_EQ(doc().at(i).Color(), 0xFF112233u);
    }
    // The edge keeps its full length and is not split where the legs meet it.
    EXPECT_EQ(doc().at(0).StartPt(), TPointF(0, 0));
    EXPECT_EQ(doc().at(0).EndPt(), TPointF(20, 0));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(core.pointer().Clicked_Points.isEmpty());
}

TEST_F(Notches, ClicksThatMakeNoNotch) {
    // At ten pixels per millimetre this click is 8 pixels off the line, too far to count as on it.
    EXPECT_FALSE(click({10, 0.8f})) << "beside the outline: left to picking";
    EXPECT_TRUE(core.pointer().Clicked_Points.isEmpty());

    ASSERT_TRUE(click({10, 0}));
    removeShape(core, 0);
    // Counted after the removal, so that only a step made by the failed notch would show.
    const int before = steps();
    EXPECT_FALSE(click({10, 5})) << "the edge has gone";
    EXPECT_EQ(doc().count(), 0);
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(core.pointer().Clicked_Points.isEmpty());
}

TEST_F(Notches, LegsThatReachNoEdgeStayWhole) {
    struct Case {
        const char* name;
        TPointF second;
        float angle;
        TPointF apex;
    } cases[] = {
        {"a wide angle misses the straight edge", {10, 5}, 120.0f, {10, 5}},
        {"a second click on the mouth runs toward +x", {10, 0}, 45.0f, {15, 0}},
    };
    for (const Case& c : cases) {
        // Set for each case because the options outlive the loop turn; the 120 degrees would
        // otherwise carry over.
        options.angleDeg = c.angle;
        ASSERT_TRUE(click({10, 0})) << c.name;
        ASSERT_TRUE(click(c.second)) << c.name;
        ASSERT_EQ(doc().count(), 3) << c.name;
        for (int i = 1; i < 3; ++i) {
            EXPECT_TRUE(near(doc().at(i).StartPt(), c.apex)) << c.name;
            // Legs are 7.5 mm long before trimming. At 120 degrees they lean 60 degrees and drop
            // only 3.75 of the 5 mm to the edge. From the apex (15, 0) they start on the edge and
            // lead away from it.
            EXPECT_NEAR(distanceBetween(doc().at(i).StartPt(), doc().at(i).EndPt()), 7.5f, 1e-3f) << c.name;
        }
        // Removing from index 1 leaves the edge in place for the next case.
        removeShapesFrom(core, 1);
    }
}

TEST_F(Notches, PreviewChangesNothing) {
    ASSERT_TRUE(click({10, 0}));
    QImage image(300, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        EXPECT_FALSE(notchToolStep(core, options, &painter, {10, 5}));
    }
    EXPECT_EQ(doc().count(), 1);
    EXPECT_EQ(core.pointer().Clicked_Points.size(), 1);
    // Pixel (100, 25) is model point (10, 2.5), halfway along the depth line. The line runs on the
    // border between two pixel columns, so their blue values are added.
    EXPECT_GT(qBlue(image.pixel(99, 25)) + qBlue(image.pixel(100, 25)), 100) << "the blue depth line";
    EXPECT_EQ(qRed(image.pixel(100, 25)), 0);
}
