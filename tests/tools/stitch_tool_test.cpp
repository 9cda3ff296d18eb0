// Invariants under test: a seam starts only on a shape end or crossing; each
// press punches the blade window of the chosen iron along the line toward the
// clicked candidate, skips positions that already hold a hole, links every
// new hole after the last one and is one history step; the candidates of
// the next press lie on the reach circle and are snap targets; the seam ends
// with Esc, undo and redo, and never links to a hole that is gone.
#include "tools/stitch_tool.h"

#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "stitching/press.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "support/test_irons.h"
#include "tools/editor_core.h"
#include "tools/stitch_options.h"
#include "tools/tool_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// What a preview drew: the dots at ghost hole centres, the circles, the
// route's pieces.
class RecordingPreview : public TToolPreviewCanvas {
public:
    RecordingPreview(const TEditorCore& core, bool shift) : core_(core), shift_(shift) {}
    TPointF pointer() const override { return {}; }
    bool shiftHeld() const override { return shift_; }
    QPointF toScreen(TPointF m) const override {
        const TPointF s = core_.view().realToScreen(m);
        return {s.x, s.y};
    }
    TAlphaColor colour(TPreviewColour) const override { return 0; }
    QString phrase(const char*, const char* english) const override { return QString::fromLatin1(english); }
    QString length(double) const override { return {}; }
    const TPreviewPen& pen() const override { return pen_; }
    void setPen(const TPreviewPen& p) override { pen_ = p; }
    void line(QPointF, QPointF, float) override {}
    void rect(const QRectF&, float) override {}
    void ellipse(const QRectF& r, float) override { circles.push_back(r); }
    void fillEllipse(const QRectF& r, float) override { dots.push_back(r.center()); }
    void outline(const TVek_Path&, float) override { ++outlines; }
    void label(QPointF, const QString&, int, bool, float) override {}
    void connectionRoute(const std::vector<TVek_Path>& pieces) override { routePieces += int(pieces.size()); }
    void onPainter(TFunctionRef<void(QPainter&)>) override {}

    std::vector<QPointF> dots;
    std::vector<QRectF> circles;
    int outlines = 0;
    int routePieces = 0;

private:
    const TEditorCore& core_;
    bool shift_;
    TPreviewPen pen_;
};

struct Hole {
    float x, y;
    int prev, next, id;
};

class StitchPresses : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts, zoomedView(10)};
    TEditorCore core{window};

    void SetUp() override { start({doc_shapes::line({0, 0}, {100, 0})}, 4); }

    // A drawing, an iron of "D" blades at pitch 4 with that many blades, the
    // stitch tool chosen.
    void start(std::vector<TVek_Path> shapes, int blades, bool reduceOneBlade = true) {
        seedShapes(core, std::move(shapes));
        TPrickingIronRef d = iron("D", 1.0f, 2.0f, 45.0f);
        TStitchOptions& o = core.toolOptions().get<TStitchOptions>();
        o.FSelectedPrickingIron = d;
        o.FSelectedNumOfBlades = blades;
        o.reduceOneBlade = reduceOneBlade;
        core.selectTool(TToolKind::Stitch);
    }
    // The stitch tool's state (the current tool is the stitch tool).
    TStitchTool& tool() {
        EXPECT_TRUE(core.isToolDown(TToolKind::Stitch));
        return *static_cast<TStitchTool*>(core.currentToolState());
    }

    TPointF screenOf(TPointF model) const { return core.view().realToScreen(model); }
    TPointerEvent event(TPointF model, TPointerButton button, std::uint32_t shift) const {
        return {screenOf(model), model, button, shift};
    }
    // The pointer moves onto the point and clicks there.
    void clickAt(TPointF model, std::uint32_t shift = 0) {
        core.pboxMouseMove(event(model, TPointerButton::None, shift));
        core.pboxMouseDown(event(model, TPointerButton::Left, shift));
        core.pboxMouseUp(event(model, TPointerButton::Left, shift));
    }

    std::vector<Hole> holes() const {
        std::vector<Hole> out;
        for (const TVek_Path& s : core.document())
            if (s.ShapeType() == shape_kind::Hole)
                out.push_back({s.Center().x, s.Center().y, s.PrevStitchID(), s.NextStitchID(), s.ID()});
        return out;
    }
    std::vector<float> holeXs() const {
        std::vector<float> xs;
        for (const Hole& h : holes())
            xs.push_back(std::round(h.x * 1000.0f) / 1000.0f);
        return xs;
    }
    std::vector<float> candidateXs() {
        std::vector<float> xs;
        for (TPointF p : tool().candidates()) {
            EXPECT_TRUE(isSamePoint({p.x, 0}, p)) << "candidate off the line";
            xs.push_back(roundTo2Decimals(p.x));
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    // Every hole after the first is linked after the one made before it.
    void expectLinkedInOrder(const std::string& name) const {
        const std::vector<Hole> h = holes();
        for (std::size_t i = 1; i < h.size(); ++i) {
            EXPECT_EQ(h[i].prev, h[i - 1].id) << name << ", hole " << i;
            EXPECT_EQ(h[i - 1].next, h[i].id) << name << ", hole " << i;
        }
    }
};

}  // namespace

TEST_F(StitchPresses, FourBladesPressRowsOfHolesLinkedToTheLast) {
    struct Case {
        const char* name;
        bool reduceOneBlade;
        std::vector<float> candidates;  // around the last hole: back toward the start as well as on
        TPointF secondCandidate;
        std::vector<float> after;
    };
    for (const Case& c : {Case{"reduce one blade", true, {0, 24}, {24, 0}, {0, 4, 8, 12, 16, 20, 24}},
                          Case{"all blades", false, {28}, {28, 0}, {0, 4, 8, 12, 16, 20, 24, 28}}}) {
        clearDrawing(core);
        start({doc_shapes::line({0, 0}, {100, 0})}, 4, c.reduceOneBlade);
        const int steps = core.history().undoCount();

        clickAt({0, 0});
        EXPECT_EQ(tool().stitchingCount(), 1) << c.name;
        EXPECT_EQ(tool().nextHoleCount(), 3) << c.name;
        EXPECT_EQ(candidateXs(), (std::vector<float>{12})) << c.name;
        EXPECT_EQ(core.findSnapPoint(screenOf({12.2f, 0.3f}), 5.0f, false, false), tool().candidates()[0])
            << c.name << ": candidates are snap targets";

        clickAt({12, 0});
        EXPECT_EQ(holeXs(), (std::vector<float>{0, 4, 8, 12})) << c.name;
        EXPECT_EQ(core.history().undoCount(), steps + 1) << c.name;
        EXPECT_EQ(candidateXs(), c.candidates) << c.name;

        clickAt(c.secondCandidate);
        EXPECT_EQ(holeXs(), c.after) << c.name;
        EXPECT_EQ(core.history().undoCount(), steps + 2) << c.name;
        expectLinkedInOrder(c.name);
        EXPECT_EQ(holes().front().prev, -1) << c.name;
        EXPECT_EQ(holes().back().next, -1) << c.name;
        EXPECT_EQ(tool().lastStitch(), holes().back().id) << c.name;
    }
}

TEST_F(StitchPresses, OneBladeFirstPressMakesTwoHolesLaterOnesOne) {
    clearDrawing(core);
    start({doc_shapes::line({0, 0}, {100, 0})}, 1);
    clickAt({0, 0});
    EXPECT_EQ(tool().nextHoleCount(), 1);
    clickAt({4, 0});
    EXPECT_EQ(holeXs(), (std::vector<float>{0, 4}));
    clickAt({8, 0});
    clickAt({12, 0});
    EXPECT_EQ(holeXs(), (std::vector<float>{0, 4, 8, 12}));
    expectLinkedInOrder("one blade");
}

TEST_F(StitchPresses, ShiftLeavesTheFirstPositionAlone) {
    clickAt({0, 0});
    clickAt({12, 0}, 1);
    EXPECT_EQ(holeXs(), (std::vector<float>{4, 8, 12}));
    expectLinkedInOrder("shift");
}

// Holes already there are found by their centres, whatever the zoom: the
// position near one gets none, the others are made and linked.
TEST_F(StitchPresses, APositionHoldingAHoleIsSkippedAtEveryZoom) {
    for (float zoom : {1.0f, 10.0f, 50.0f}) {
        clearDrawing(core);
        window.view = zoomedView(zoom);
        TVek_Path old = makeStitchHole({12.6f, 0.4f}, iron("D", 1, 2, 45), false, 0, 0xFFFFFFFF);
        start({doc_shapes::line({0, 0}, {100, 0}), old}, 4);
        const int steps = core.history().undoCount();
        clickAt({0, 0});
        clickAt({12, 0});
        EXPECT_EQ(holeXs(), (std::vector<float>{12.6f, 0, 4, 8})) << "zoom " << zoom;
        const std::vector<Hole> h = holes();
        EXPECT_EQ(h[0].prev, -1) << "zoom " << zoom;
        EXPECT_EQ(h[0].next, -1) << "zoom " << zoom;
        for (int i = 2; i < 4; ++i) {
            EXPECT_EQ(h[i].prev, h[i - 1].id) << "zoom " << zoom;
            EXPECT_EQ(h[i - 1].next, h[i].id) << "zoom " << zoom;
        }
        EXPECT_TRUE(isSamePoint(tool().lastHolePosition(), {8, 0})) << "zoom " << zoom;
        EXPECT_EQ(core.history().undoCount(), steps + 1) << "zoom " << zoom;
    }
}

TEST_F(StitchPresses, APressThatMakesNoHoleTakesNoStep) {
    clickAt({0, 0});
    clickAt({12, 0});
    const int steps = core.history().undoCount();
    const std::vector<float> before = holeXs();
    // Toward the last hole itself there is no direction: nothing, not holes
    // straight down off the seam.
    EXPECT_FALSE(tool().stitchWithPrickingIron(core, tool().lastHolePosition(), false));
    // Every position already holds a hole: back along the row.
    EXPECT_FALSE(tool().stitchWithPrickingIron(core, {0, 0}, false));
    EXPECT_EQ(holeXs(), before);
    EXPECT_EQ(core.history().undoCount(), steps);
}

TEST_F(StitchPresses, ClicksOffTheOfferedPointsChangeNothing) {
    clickAt({50, 20});  // no shape end: no seam starts
    EXPECT_EQ(tool().stitchingCount(), 0);
    clickAt({0, 0});
    const int steps = core.history().undoCount();
    // (The line's far end would be a route click: holes along the line.)
    for (TPointF elsewhere : {TPointF(30, 0), TPointF(50, 20), TPointF(70, 0)})
        clickAt(elsewhere);
    EXPECT_TRUE(holes().empty());
    EXPECT_EQ(tool().stitchingCount(), 1);
    EXPECT_EQ(core.history().undoCount(), steps);
}

TEST_F(StitchPresses, EscUndoAndRedoEndTheSeam) {
    clickAt({0, 0});
    clickAt({12, 0});
    core.undo();
    EXPECT_EQ(tool().stitchingCount(), 0);
    EXPECT_EQ(tool().lastStitch(), kNoShape);
    EXPECT_TRUE(tool().candidates().empty());

    clickAt({0, 0});
    core.redo();
    EXPECT_EQ(tool().stitchingCount(), 0);
    EXPECT_EQ(tool().lastStitch(), kNoShape);

    clickAt({0, 0});
    EXPECT_TRUE(tool().escape(core));
    EXPECT_EQ(tool().stitchingCount(), 0);
    EXPECT_FALSE(tool().escape(core));
}

TEST_F(StitchPresses, ALastHoleThatIsGoneIsNotLinkedTo) {
    clickAt({0, 0});
    clickAt({12, 0});
    const TShapeId last = tool().lastStitch();
    removeShape(core, core.document().indexOfID(last));
    clickAt({24, 0});
    EXPECT_EQ(holeXs(), (std::vector<float>{0, 4, 8, 16, 20, 24}));
    EXPECT_EQ(holes()[3].prev, -1);
}

TEST_F(StitchPresses, WithoutAnIronNoHoleIsMadeAndTheStatusSaysWhy) {
    core.toolOptions().get<TStitchOptions>().FSelectedPrickingIron = nullptr;
    clickAt({0, 0});
    clickAt({12, 0});
    EXPECT_TRUE(holes().empty());
    EXPECT_EQ(tool().stitchingCount(), 0);
    ASSERT_FALSE(window.statuses.isEmpty());
    EXPECT_TRUE(window.statuses.last().contains(QStringLiteral("pricking iron")));
}

TEST_F(StitchPresses, ThePreviewFollowsThePointerFromState) {
    clearDrawing(core);
    start({doc_shapes::line({0, 0}, {100, 0}), doc_shapes::line({100, 0}, {100, 50})}, 4);
    core.pboxMouseMove(event({30, 0}, TPointerButton::None, 0));
    EXPECT_FALSE(tool().preview().shown) << "no seam, no preview";

    clickAt({0, 0});
    core.pboxMouseMove(event({30, 0}, TPointerButton::None, 0));
    const TStitchTool::TPressPreview& p = tool().preview();
    ASSERT_TRUE(p.shown);
    EXPECT_FLOAT_EQ(p.reachRadius, 12.0f);
    std::vector<float> ghosts;
    for (const TVek_Path& g : p.ghostHoles)
        ghosts.push_back(std::round(g.Center().x * 1000.0f) / 1000.0f);
    EXPECT_EQ(ghosts, (std::vector<float>{0, 4, 8, 12}));
    EXPECT_TRUE(p.route.empty()) << "the pointer is on no vertex";

    // On the far corner: the route along both lines, drawn back to the start.
    core.pboxMouseMove(event({100, 50}, TPointerButton::None, 0));
    ASSERT_EQ(tool().preview().route.size(), 2u);
    ASSERT_NE(tool().network(core), nullptr);
    EXPECT_FLOAT_EQ(tool().network(core)->endVertex()->FMinDist, 150.0f);
    EXPECT_TRUE(holes().empty()) << "the preview makes nothing";

    // Painted from that state: the route, the reach circle of 12 mm
    // (120 pixels) round the start, a dot and outline per ghost hole; Shift
    // held leaves the first position out.
    for (bool shift : {false, true}) {
        RecordingPreview canvas(core, shift);
        tool().paintPreview(core, canvas);
        EXPECT_EQ(canvas.routePieces, 2);
        ASSERT_EQ(canvas.circles.size(), 1u);
        EXPECT_NEAR(canvas.circles[0].width(), 240.0, 0.01);
        EXPECT_EQ(canvas.circles[0].center(), QPointF(0, 0));
        ASSERT_EQ(canvas.dots.size(), shift ? 3u : 4u);
        EXPECT_EQ(canvas.outlines, int(canvas.dots.size()));
        // Toward (100, 50): the second position lies 4 mm along that line.
        EXPECT_NEAR(canvas.dots.front().x(), shift ? 40.0 * 100.0 / std::hypot(100.0, 50.0) : 0.0, 0.01);
    }

    // Other points of the same network: each its own route, the network
    // grown once while the document stays; a change grows it again.
    const TVertexNetwork* grown = tool().network(core);
    struct Goal {
        TPointF at;
        std::size_t pieces;
        float length;
    };
    for (const Goal& g : {Goal{{100, 0}, 1u, 100.0f}, Goal{{30, 0}, 0u, 0.0f}, Goal{{100, 50}, 2u, 150.0f}}) {
        core.pboxMouseMove(event(g.at, TPointerButton::None, 0));
        EXPECT_EQ(tool().preview().route.size(), g.pieces) << g.at.x << "," << g.at.y;
        if (g.pieces > 0) {
            ASSERT_EQ(tool().network(core), grown);
            EXPECT_FLOAT_EQ(tool().network(core)->endVertex()->FMinDist, g.length);
        }
    }
    {
        auto change = core.change();
        change.add(doc_shapes::line({100, 50}, {0, 50}));
        change.commit();
    }
    core.pboxMouseMove(event({0, 50}, TPointerButton::None, 0));
    ASSERT_EQ(tool().preview().route.size(), 3u) << "the new line's end, reached over the others";
    EXPECT_FLOAT_EQ(tool().network(core)->endVertex()->FMinDist, 250.0f);
}

// Another iron chosen in the middle of a seam takes effect at the next press:
// its reach and pitch, from the last hole. The seam runs along (0,0)-(20,0)
// and turns up (20,0)-(20,50); the first press (4 blades, pitch 4) ends at
// (12,0).
TEST_F(StitchPresses, AnIronChosenMidSeamTakesEffectAtTheNextPress) {
    struct Case {
        const char* name;
        int blades;
        float pitch;
        float reach;                 // of the next press from (12,0)
        TPointF candidate;           // where the new reach meets the drawing
        std::vector<TPointF> made;   // the press toward it
    };
    const float up = std::sqrt(81.0f - 64.0f);  // the 9 mm reach meets the upright here
    for (const Case& c :
         {Case{"two blades on the straight", 2, 4.0f, 4.0f, {16, 0}, {{16, 0}}},
          Case{"pitch 3 round the corner", 4, 3.0f, 9.0f, {20, up},
               {{12 + 8.0f / 3, up / 3}, {12 + 16.0f / 3, 2 * up / 3}, {20, up}}}}) {
        clearDrawing(core);
        start({doc_shapes::line({0, 0}, {20, 0}), doc_shapes::line({20, 0}, {20, 50})}, 4);
        clickAt({0, 0});
        clickAt({12, 0});
        ASSERT_EQ(holeXs(), (std::vector<float>{0, 4, 8, 12})) << c.name;

        auto next = std::make_shared<TPrickingIron>(*iron("D", 1.0f, 2.0f, 45.0f));
        next->setPitch(c.pitch);
        TStitchOptions& o = core.toolOptions().get<TStitchOptions>();
        o.FSelectedPrickingIron = next;
        o.FSelectedNumOfBlades = c.blades;

        core.pboxMouseMove(event(c.candidate, TPointerButton::None, 0));
        EXPECT_FLOAT_EQ(tool().preview().reachRadius, c.reach) << c.name;
        EXPECT_TRUE(isOnIntersection(tool().candidates(), c.candidate)) << c.name;
        EXPECT_FALSE(isOnIntersection(tool().candidates(), {0, 0})) << c.name << ": the old iron's reach is gone";

        clickAt(c.candidate);
        const std::vector<Hole> h = holes();
        ASSERT_EQ(h.size(), 4 + c.made.size()) << c.name;
        for (std::size_t k = 0; k < c.made.size(); ++k) {
            EXPECT_NEAR(h[4 + k].x, c.made[k].x, 1e-3) << c.name << ", hole " << k;
            EXPECT_NEAR(h[4 + k].y, c.made[k].y, 1e-3) << c.name << ", hole " << k;
        }
        expectLinkedInOrder(c.name);
    }
}

// Undo in the middle of a seam forgets the seam; a click on the last hole
// left starts the next one from it, and the holes it presses continue that
// chain.
TEST_F(StitchPresses, AfterAnUndoASeamFromTheLastHoleContinuesItsChain) {
    clickAt({0, 0});
    clickAt({12, 0});
    clickAt({24, 0});
    core.undo();
    ASSERT_EQ(holeXs(), (std::vector<float>{0, 4, 8, 12}));
    const TShapeId last = holes().back().id;

    clickAt({12, 0});
    EXPECT_EQ(tool().stitchingCount(), 1);
    EXPECT_EQ(tool().lastStitch(), last);
    clickAt({24, 0});
    EXPECT_EQ(holeXs(), (std::vector<float>{0, 4, 8, 12, 16, 20, 24}));
    expectLinkedInOrder("continued after undo");

    // Also after a redo brought holes back and ended the seam.
    core.undo();
    core.redo();
    clickAt({24, 0});
    clickAt({36, 0});
    EXPECT_EQ(holeXs(), (std::vector<float>{0, 4, 8, 12, 16, 20, 24, 28, 32, 36}));
    expectLinkedInOrder("continued after redo");
}

// The first move after another iron is chosen snaps to that iron's
// candidates already, and so does a click with no move between: the pointer
// 2 pixels off the new candidate presses there.
TEST_F(StitchPresses, TheFirstMoveOrClickAfterAnotherIronSnapsToItsCandidates) {
    for (const bool moved : {true, false}) {
        const char* name = moved ? "one move, then the click" : "a click without a move";
        clearDrawing(core);
        start({doc_shapes::line({0, 0}, {40, 0})}, 4);
        clickAt({0, 0});
        clickAt({12, 0});
        ASSERT_EQ(holeXs(), (std::vector<float>{0, 4, 8, 12})) << name;
        core.toolOptions().get<TStitchOptions>().FSelectedNumOfBlades = 2;  // reach 4: (16, 0)
        const TPointF near = screenOf({16, 0}) + TPointF(2, 1);
        const TPointF model = core.view().screenToReal(near);
        if (moved)
            core.pboxMouseMove({near, model, TPointerButton::None, 0});
        core.pboxMouseDown({near, model, TPointerButton::Left, 0});
        core.pboxMouseUp({near, model, TPointerButton::Left, 0});
        EXPECT_EQ(holeXs(), (std::vector<float>{0, 4, 8, 12, 16})) << name;
        expectLinkedInOrder(name);
    }
}
