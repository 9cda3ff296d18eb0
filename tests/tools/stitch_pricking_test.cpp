// Invariants under test: a route or loop placement is one step of linked
// holes on the stitching-hole palette entry; a point the route does not
// reach, an open chain or a branch changes nothing; a placement repeated
// makes no second hole; an endless walk is told once; a ring of one hole is
// not linked to itself.
#include "tools/stitch_pricking.h"

#include "geometry/geometry_routines.h"
#include "model/draw_pallet.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "support/test_irons.h"
#include "tools/editor_core.h"
#include "tools/selection_commands.h"
#include "tools/stitch_options.h"
#include "tools/stitch_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using doc_shapes::circle;
using doc_shapes::line;

// Each test gets a fresh core on a fake window at zoom 10. It seeds shapes, picks a pitch mode,
// calls a placement and reads the result back from the document, the undo count, the labels and
// the recorded prompts.
class StitchPricking : public ::testing::Test {
protected:
    // The order of these members matters: the window is built from the prompts and the core from
    // the window, and members are constructed in the order they are declared.
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts, zoomedView(10)};
    TEditorCore core{window};
    // Handed to every placement, which leaves the ID of the last hole it made here, so a second
    // placement in the same test starts with the value the first one left.
    TShapeId lastStitch = kNoShape;

    TStitchOptions& options() { return core.toolOptions().get<TStitchOptions>(); }
    // Sets the iron and a pitch of 4 but not the pitch mode, which a test must choose itself
    // before it places holes by a particular mode.
    void seed(std::vector<TVek_Path> shapes) {
        options().FSelectedPrickingIron = iron("D", 1, 2, 45);
        options().fixedPitch = 4.0f;
        seedShapes(core, std::move(shapes));
    }
    // Tests compare this with a value taken after seeding, so only the placement's own history
    // steps count.
    int steps() const { return core.history().undoCount(); }
    // The document's holes, in document order.
    std::vector<const TVek_Path*> holes() const {
        // The pointers lead into the live document, so the list is fetched again after each
        // placement rather than kept across one.
        std::vector<const TVek_Path*> out;
        for (const TVek_Path& s : core.document())
            if (s.ShapeType() == shape_kind::Hole)
                out.push_back(&s);
        return out;
    }
    // Each hole's next link names the hole after it.
    void expectChained(const std::vector<const TVek_Path*>& h) const {
        // Written as i + 1 < size because size() - 1 would wrap round on an empty list. The outer
        // links of the first and last hole are left to the caller: they are -1 on a route, but
        // join up on a ring.
        for (std::size_t i = 0; i + 1 < h.size(); ++i) {
            EXPECT_EQ(h[i]->NextStitchID(), h[i + 1]->ID()) << i;
            EXPECT_EQ(h[i + 1]->PrevStitchID(), h[i]->ID()) << i;
        }
    }
    // prickLoopAt takes a screen position while prickRoute takes model points, so loop clicks go
    // through this conversion.
    TPointF screenOf(TPointF model) const { return window.view.realToScreen(model); }
    QString holesLabel() { return core.selectionCommands().labels().lblNumOfStitches; }
    QString pitchLabel() { return core.selectionCommands().labels().lblLength; }
};

}  // namespace

TEST_F(StitchPricking, ARouteOfASetNumberIsOneStepOfLinkedHoles) {
    seed({line({0, 0}, {40, 0})});
    options().pitchMode = TPitchMode::SetNumber;
    // Eleven holes on a length of 40 leave ten gaps of 4, so the holes stand at x = 0, 4, 8 and so
    // on up to 40.
    options().numOfStitchingHoles = 11;
    const int before = steps();
    const auto made = prickRoute(core, {0, 0}, {40, 0}, lastStitch);
    ASSERT_TRUE(made);
    // The placement returns its result and this call shows it; the labels are read only after it.
    showAutoPricking(core, *made);
    const auto h = holes();
    ASSERT_EQ(h.size(), 11u);
    for (std::size_t i = 0; i < h.size(); ++i) {
        EXPECT_NEAR(h[i]->StoredCenter().x, 4.0f * float(i), 0.01) << i;
        EXPECT_NEAR(h[i]->StoredCenter().y, 0.0f, 0.01) << i;
        EXPECT_EQ(h[i]->PalletIndex(), TPalletList::kStitchingHole);
        EXPECT_EQ(h[i]->Color(), core.style().FPalletList.at(TPalletList::kStitchingHole).GetColor());
    }
    expectChained(h);
    // A route is open, so its last hole links to nothing.
    EXPECT_EQ(h.back()->NextStitchID(), -1);
    EXPECT_EQ(lastStitch, h.back()->ID());
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(holesLabel(), QStringLiteral("# of Pricked Holes:11  "));
    EXPECT_TRUE(pitchLabel().startsWith(QStringLiteral("Auto pitch: 4.00"))) << pitchLabel().toStdString();
    // No busy cursor may be left on once the placement has returned.
    EXPECT_EQ(window.busyCursor, 0);

    // Again: every point holds a hole already, and the label counts none.
    const std::optional<TAutoPricking> again = prickRoute(core, {0, 0}, {40, 0}, lastStitch);
    // A repeat still counts as a success and returns a result, although it adds no hole and no
    // history step.
    ASSERT_TRUE(again);
    showAutoPricking(core, *again);
    EXPECT_EQ(holes().size(), 11u);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(holesLabel(), QStringLiteral("# of Pricked Holes:0  "));
}

// A ring's label counts its holes, not the walk's position back at the start.
TEST_F(StitchPricking, ALoopsLabelCountsTheHolesOfItsRing) {
    // The four sides add up to 80, which at a step of 4 gives 20 holes. The walk's 21st position
    // is the start again and must not be counted. Each side is a multiple of 4, so the corners
    // fall on holes and every straight distance is 4.
    seed({line({0, 0}, {20, 0}), line({20, 0}, {20, 20}), line({20, 20}, {0, 20}), line({0, 20}, {0, 0})});
    options().pitchMode = TPitchMode::Auto;
    const std::optional<TAutoPricking> made = prickLoopAt(core, screenOf({10, 0}), lastStitch);
    ASSERT_TRUE(made);
    showAutoPricking(core, *made);
    const auto h = holes();
    ASSERT_EQ(h.size(), 20u);
    for (std::size_t i = 0; i < h.size(); ++i)
        EXPECT_NEAR(distanceBetween(h[i]->StoredCenter(), h[(i + 1) % h.size()]->StoredCenter()), 4.0, 0.01) << i;
    EXPECT_EQ(holesLabel(), QStringLiteral("# of Pricked Holes:20  "));
}

TEST_F(StitchPricking, AFixedPitchReportsItsEstimate) {
    // Ten steps of 4 reach x = 40 and leave 0.3 over, so a fixed pitch makes 11 holes and stops
    // short of the end. Spreading the length over the same ten gaps gives the estimate: 40.3 / 10
    // = 4.03.
    seed({line({0, 0}, {40.3f, 0})});
    options().pitchMode = TPitchMode::Fixed;
    const auto made = prickRoute(core, {0, 0}, {40.3f, 0}, lastStitch);
    ASSERT_TRUE(made);
    showAutoPricking(core, *made);
    EXPECT_EQ(holes().size(), 11u);
    EXPECT_NEAR(holes().back()->StoredCenter().x, 40.0f, 0.01);
    EXPECT_TRUE(pitchLabel().startsWith(QStringLiteral("Estimated best pitch: 4.03")))
        << pitchLabel().toStdString();
}

TEST_F(StitchPricking, AnAutoRouteEndsOnItsEnd) {
    // Two legs whose corner the compass cuts: the last hole is the end.
    seed({line({0, 0}, {20, 0}), line({20, 0}, {20, 21.3f})});
    options().pitchMode = TPitchMode::Auto;
    ASSERT_TRUE(prickRoute(core, {0, 0}, {20, 21.3f}, lastStitch));
    const auto h = holes();
    ASSERT_GT(h.size(), 5u);
    // Steps of exactly 4 would turn at the corner and stop at y = 20, 1.3 short, so the pitch has
    // to give way for the last hole to land here.
    EXPECT_EQ(h.back()->StoredCenter(), TPointF(20, 21.3f));
}

TEST_F(StitchPricking, APointTheRouteDoesNotReachChangesNothing) {
    // The lines run parallel, 10 apart, and share no point, so no route leads from one to the
    // other.
    seed({line({0, 0}, {40, 0}), line({0, 10}, {40, 10})});
    const int before = steps();
    EXPECT_FALSE(prickRoute(core, {0, 0}, {40, 10}, lastStitch));
    // A route from a point to itself is refused in the same way as one that cannot be reached.
    EXPECT_FALSE(prickRoute(core, {0, 0}, {0, 0}, lastStitch));
    EXPECT_TRUE(holes().empty());
    EXPECT_EQ(steps(), before);
}

TEST_F(StitchPricking, AnEndlessWalkIsToldOncePerPlacement) {
    seed({line({0, 0}, {6000, 0})});
    options().pitchMode = TPitchMode::Auto;
    // The call still returns a result here; the failure shows in the prompt and in the absence of
    // holes, so a caller cannot take a returned value as proof that holes were made.
    ASSERT_TRUE(prickRoute(core, {0, 0}, {6000, 0}, lastStitch));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Endless loop error"));
    EXPECT_TRUE(holes().empty());
}

TEST_F(StitchPricking, ACircleIsRingedWithEvenlySpacedHoles) {
    seed({circle({50, 50}, 15)});
    options().pitchMode = TPitchMode::Auto;
    const int before = steps();
    // The circle has radius 15 round (50, 50), so this click lies on its leftmost point.
    const auto made = prickLoopAt(core, screenOf({35, 50}), lastStitch);
    ASSERT_TRUE(made);
    const auto h = holes();
    ASSERT_EQ(h.size(), 24u);
    // Spacing is the straight distance between neighbours, 2r sin(pi / n): with r = 15 and n = 24
    // about 3.916, slightly less than the arc of 3.927.
    const double chord = 30.0 * std::sin(std::numbers::pi / 24);
    for (std::size_t i = 0; i < h.size(); ++i)
        EXPECT_NEAR(distanceBetween(h[i]->StoredCenter(), h[(i + 1) % h.size()]->StoredCenter()), chord, 0.01) << i;
    expectChained(h);
    // expectChained stops at the last hole, so the link that closes the ring is checked here.
    EXPECT_EQ(h.back()->NextStitchID(), h.front()->ID());
    EXPECT_EQ(made->count, 24);
    EXPECT_NEAR(made->pitch, chord, 1e-4);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(window.busyCursor, 0);
}

TEST_F(StitchPricking, OnlyAClosedChainIsRinged) {
    struct Case {
        const char* name;
        std::vector<TVek_Path> shapes;
        TPointF click;
        bool ringed;
    };
    // The open polyline is the square without its closing side. In the T junction the clicked line
    // does belong to a closed outline, but three ends meet at (20, 0), and that branch alone is
    // enough to refuse the ring.
    const Case cases[] = {
        {"square", {line({0, 0}, {40, 0}), line({40, 0}, {40, 40}), line({40, 40}, {0, 40}), line({0, 40}, {0, 0})},
         {20, 0}, true},
        {"open polyline", {line({0, 0}, {40, 0}), line({40, 0}, {40, 40}), line({40, 40}, {0, 40})}, {20, 0}, false},
        {"T junction",
         {line({0, 0}, {20, 0}), line({20, 0}, {40, 0}), line({40, 0}, {40, 40}), line({40, 40}, {0, 40}),
          line({0, 40}, {0, 0}), line({20, 0}, {20, -10})},
         {10, 0}, false},
        {"empty spot", {line({0, 0}, {40, 0})}, {20, 20}, false},
    };
    for (const Case& c : cases) {
        // All cases share one core, so each begins with an empty document; otherwise holes or
        // lines of an earlier case would be found again.
        core.newDocument();
        core.startHistory();
        seed(c.shapes);
        options().pitchMode = TPitchMode::Auto;
        const auto made = prickLoopAt(core, screenOf(c.click), lastStitch);
        EXPECT_EQ(made.has_value(), c.ringed) << c.name;
        const auto h = holes();
        EXPECT_EQ(!h.empty(), c.ringed) << c.name;
        if (!c.ringed)
            continue;
        for (std::size_t i = 1; i < h.size(); ++i)
            EXPECT_NEAR(distanceBetween(h[i - 1]->StoredCenter(), h[i]->StoredCenter()), made->pitch, 0.01)
                << c.name << " " << i;
    }
}

TEST_F(StitchPricking, ARingOfOneHoleIsNotLinkedToItself) {
    // The compass reaches across the circle: the walk stays put.
    seed({circle({10, 10}, 1)});
    // The pitch of 4 is larger than the circle's diameter of 2, so no point of the circle lies one
    // step away from the first hole.
    options().pitchMode = TPitchMode::Fixed;
    ASSERT_TRUE(prickLoopAt(core, screenOf({9, 10}), lastStitch));
    const auto h = holes();
    ASSERT_EQ(h.size(), 1u);
    // Closing a ring links its last hole to its first. With one hole these are the same, so both
    // links must stay -1.
    EXPECT_EQ(h[0]->NextStitchID(), -1);
    EXPECT_EQ(h[0]->PrevStitchID(), -1);
}

// The stitch tool's clicks reach the placements: a first click on a closed
// outline rings it and hands over to the select tool; a click on a
// reachable end after a start prices the route and ends the seam.
TEST_F(StitchPricking, TheToolsClicksRingALoopAndPrickARoute) {
    seed({circle({50, 50}, 15), line({0, 0}, {40, 0})});
    options().pitchMode = TPitchMode::SetNumber;
    options().numOfStitchingHoles = 11;
    core.selectTool(TToolKind::Stitch);
    auto& tool = *static_cast<TStitchTool*>(core.currentToolState());  // the stitch tool's state
    const int before = steps();
    // The route is asked for directly, without pointer events; the ring below goes through real
    // move, press and release events.
    tool.stitchBetweenPoints(core, {0, 0}, {40, 0});
    EXPECT_EQ(holes().size(), 11u);
    EXPECT_EQ(tool.stitchingCount(), 0);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(holesLabel(), QStringLiteral("# of Pricked Holes:11  "));

    options().pitchMode = TPitchMode::Auto;
    const TPointF onCircle = screenOf({35, 50});
    core.pboxMouseMove({onCircle, {35, 50}, TPointerButton::None, 0});
    core.pboxMouseDown({onCircle, {35, 50}, TPointerButton::Left, 0});
    core.pboxMouseUp({onCircle, {35, 50}, TPointerButton::Left, 0});
    // The route's 11 holes stay and the ring adds 24, while the label further down counts just the
    // latest placement.
    EXPECT_EQ(holes().size(), 11u + 24u);
    EXPECT_EQ(core.currentTool(), TToolKind::Select);
    EXPECT_EQ(steps(), before + 2);
    EXPECT_EQ(holesLabel(), QStringLiteral("# of Pricked Holes:24  "));
}

// A route turns where a shape stands on the middle of another: from the
// start of the lying line the seam reaches the top of the standing one, the
// preview shows the bent route and a click there pricks along it.
TEST_F(StitchPricking, ARouteTurnsAtACrossingInTheMiddleOfAShape) {
    // The upright's foot (50, 2) is the middle of the lying line, not one of its ends. The way to
    // the top is 20 along and 8 up, 28 in all, and eight holes divide that into seven gaps of 4.
    seed({line({30, 2}, {70, 2}), line({50, 2}, {50, 10})});
    options().pitchMode = TPitchMode::SetNumber;
    options().numOfStitchingHoles = 8;
    core.selectTool(TToolKind::Stitch);
    auto& tool = *static_cast<TStitchTool*>(core.currentToolState());
    const auto clickAt = [&](TPointF model) {
        const TPointF s = screenOf(model);
        core.pboxMouseMove({s, model, TPointerButton::None, 0});
        core.pboxMouseDown({s, model, TPointerButton::Left, 0});
        core.pboxMouseUp({s, model, TPointerButton::Left, 0});
    };
    // The first click on a line's end only opens the seam; the second click, on the far end,
    // prices and pricks the route.
    clickAt({30, 2});
    ASSERT_EQ(tool.stitchingCount(), 1);

    const TPointF top = screenOf({50, 10});
    core.pboxMouseMove({top, {50, 10}, TPointerButton::None, 0});
    // The pieces are listed from the goal back to the start, so piece 0 is the upright, yet each
    // piece itself runs in the direction of travel.
    ASSERT_EQ(tool.preview().route.size(), 2u);
    EXPECT_TRUE(isSamePoint(tool.preview().route[0].StartPt(), {50, 2}));
    EXPECT_TRUE(isSamePoint(tool.preview().route[0].EndPt(), {50, 10}));
    EXPECT_TRUE(isSamePoint(tool.preview().route[1].StartPt(), {30, 2}));
    EXPECT_TRUE(isSamePoint(tool.preview().route[1].EndPt(), {50, 2}));
    // A move on the same point keeps the network.
    const TVertexNetwork* network = tool.network(core);
    ASSERT_NE(network, nullptr);
    EXPECT_NEAR(network->endVertex()->FMinDist, 28.0f, 1e-4f);
    core.pboxMouseMove({top + TPointF(1, 0), {50, 10}, TPointerButton::None, 0});
    // The same pointer means the network was not built again when the pointer moved by one pixel
    // on screen but stayed on the same model point.
    EXPECT_EQ(tool.network(core), network);

    clickAt({50, 10});
    EXPECT_EQ(tool.stitchingCount(), 0);
    // Five steps of 4 use up the first 20, so the sixth hole falls on the crossing itself and the
    // last two climb the upright.
    const TPointF expected[] = {{30, 2}, {34, 2}, {38, 2}, {42, 2}, {46, 2}, {50, 2}, {50, 6}, {50, 10}};
    const auto h = holes();
    ASSERT_EQ(h.size(), std::size(expected));
    for (std::size_t i = 0; i < h.size(); ++i) {
        EXPECT_NEAR(h[i]->StoredCenter().x, expected[i].x, 0.01) << i;
        EXPECT_NEAR(h[i]->StoredCenter().y, expected[i].y, 0.01) << i;
    }
    expectChained(h);
}
