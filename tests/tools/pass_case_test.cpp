// Invariants under test: the pass case is one change (one undo step, one
// repaint) of pieces in a fixed order whose measures follow from the size
// (whole pitches between the seam allowances, hole counts rounded half to
// even); its corner holes take the round 3 mm iron and the rest the chosen
// one; the view ends at 2.8 pixels per millimetre with the origin at
// (340, 160); Cancel, or no iron at all, changes nothing.
#include "tools/pass_case.h"

#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"
#include "tools/stitch_options.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <optional>

namespace {

// Answers the size dialog from a queue; nothing queued fails the test.
class SizePrompts : public RecordingPrompts {
public:
    std::deque<std::optional<TPasscaseSize>> sizes;
    int sizeDialogs = 0;
    std::optional<TPasscaseSize> askPasscaseSize() override {
        ++sizeDialogs;
        if (sizes.empty()) {
            ADD_FAILURE() << "Unexpected size dialog";
            return std::nullopt;
        }
        std::optional<TPasscaseSize> size = sizes.front();
        sizes.pop_front();
        return size;
    }
};

// The points a shape's path passes through in order: each move and line
// point and each curve's end, without control points.
std::vector<TPointF> endPoints(const TVek_Path& s) {
    std::vector<TPointF> points;
    const TPathData& d = s.Data();
    for (qsizetype i = 0; i < d.count();) {
        switch (d[i].kind) {
        case TPathPointKind::CurveTo:
            points.push_back(d[i + 2].point);
            i += 3;
            break;
        case TPathPointKind::Close: ++i; break;
        default: points.push_back(d[i++].point); break;
        }
    }
    return points;
}

bool near(TPointF a, TPointF b, float tolerance = 1e-3f) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

class PassCase : public ::testing::Test {
protected:
    SizePrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    const TShapeList& doc = core.document();
    TPrickingIronGroups irons;
    TPrickingIronRef chosen;
    TPrickingIronRef round3;

    void SetUp() override {
        addSystemPrickingIrons(irons, false);
        chosen = findPrickingIronGroup(irons, QStringLiteral("D"), 4.0f, false)->ironRef();
        round3 = findPrickingIronGroup(irons, QStringLiteral("R"), 3.0f, false)->ironRef();
        core.toolOptions().get<TStitchOptions>().FSelectedPrickingIron = chosen;
        core.style().FPalletList.selectPaletteEntry(3);
        core.style().FCurrentColor = 0xFF123456;
        core.startHistory();
    }

    int countOf(TWindowNotice kind) const {
        int n = 0;
        for (const TWindowNotice& notice : window.notices)
            n += notice.index() == kind.index();
        return n;
    }
};

struct SizeCase {
    const char* name;
    TPasscaseSize size;
    float w, h, y0, yE;
    int m1, m2;
};

class PassCaseSizes : public PassCase, public ::testing::WithParamInterface<SizeCase> {};

// The measures read back from the pieces: the seam lines give w, y0 and yE,
// the holes m1 and m2, the cut-out h.
TEST_P(PassCaseSizes, PiecesFollowTheSize) {
    const SizeCase& c = GetParam();
    const float S = c.size.space, p = c.size.pitch;
    addPassCase(core, irons, c.size);
    const int holes = 2 * c.m1 + c.m2 - 1;
    ASSERT_EQ(doc.count(), 2 + holes + 3);
    for (int i = 0; i < doc.count(); ++i) {
        const bool hole = i >= 2 && i < 2 + holes;
        EXPECT_EQ(doc.at(i).ShapeType(), hole ? shape_kind::Hole : shape_kind::Other) << i;
        EXPECT_EQ(doc.at(i).PalletIndex(), 3) << i;
        EXPECT_EQ(doc.at(i).Color(), 0xFF123456u) << i;
        EXPECT_EQ(doc.at(i).LayerID(), core.layers().FActiveLayer) << i;
    }
    EXPECT_TRUE(core.selection().isEmpty());

    const TVek_Path& seams = doc.at(1);
    EXPECT_EQ(seams.Dash(), TStrokeDash::Dash);
    const std::vector<TPointF> seamPoints = endPoints(seams);
    const std::vector<TPointF> expected = {{S, c.y0}, {S, c.yE}, {c.w - S, c.y0}, {c.w - S, c.yE},
                                           {S, c.y0}, {c.w - S, c.y0}};
    ASSERT_EQ(seamPoints.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(near(seamPoints[i], expected[i])) << i << ": " << seamPoints[i].x << ", " << seamPoints[i].y;

    // Both columns run down the side seams from the bottom seam; the corner
    // holes are round. Every hole lies inside the outline, its round
    // corners included.
    const QPainterPath inside = doc.at(0).Data().toPainterPath();
    int index = 2;
    for (const float x : {S, c.w - S})
        for (int i = 0; i < c.m1; ++i, ++index) {
            const TVek_Path& h = doc.at(index);
            EXPECT_TRUE(near(h.StoredCenter(), {x, c.y0 + i * p})) << index;
            EXPECT_EQ(h.Rotation(), 0.0f);
            EXPECT_EQ(h.PrickingIron(), i == 0 || i == c.m1 - 1 ? round3 : chosen) << index;
            EXPECT_FALSE(h.Data().isEmpty()) << "a complete hole " << index;
            EXPECT_TRUE(inside.contains(h.Data().toPainterPath().boundingRect())) << index;
        }
    for (int i = 1; i < c.m2; ++i, ++index) {
        const TVek_Path& h = doc.at(index);
        EXPECT_TRUE(near(h.StoredCenter(), {S + i * p, c.y0})) << index;
        EXPECT_EQ(h.Rotation(), 90.0f);
        EXPECT_EQ(h.PrickingIron(), chosen);
        EXPECT_TRUE(inside.contains(h.Data().toPainterPath().boundingRect())) << index;
    }
    // The cut-out starts at h on both sides.
    const std::vector<TPointF> u = endPoints(doc.at(index + 1));
    EXPECT_FLOAT_EQ(u.front().y, c.h);
    EXPECT_FLOAT_EQ(u.back().y, c.h);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PassCaseSizes,
    ::testing::Values(SizeCase{"defaults", {}, 98, 156, 159, 275, 30, 23},
                      // 0.75 × 66 ÷ 3 = 16.5 holes a column: half to even.
                      SizeCase{"halfToEven", {60, 66, 3, 3, 0}, 60, 66, 69, 114, 16, 18},
                      // 110 ÷ 3.5 = 31.4 pitches: 31 whole ones.
                      SizeCase{"wholePitches", {120, 200, 5, 3.5f, 20}, 118.5f, 160, 165, 312, 43, 31}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PassCase, DefaultsFromTheDialogAreOneStepWithTheViewSet) {
    prompts.sizes.push_back(TPasscaseSize{});
    const int refreshesBefore = window.refreshes;
    btnAddCaseClick(core, irons);
    ASSERT_EQ(prompts.sizeDialogs, 1);
    ASSERT_EQ(doc.count(), 87);

    // The U cut-out: down at a = 34, round the arc about (49, 186) of
    // radius 15 through its bottom (49, 201), up at b = 64.
    const std::vector<TPointF> u = endPoints(doc.at(85));
    ASSERT_GE(u.size(), 4u);
    EXPECT_TRUE(near(u.front(), {34, 156}));
    EXPECT_TRUE(near(u[1], {34, 186}));
    EXPECT_TRUE(near(u[u.size() - 2], {64, 186}));
    EXPECT_TRUE(near(u.back(), {64, 156}));
    bool throughBottom = false;
    for (std::size_t i = 1; i + 1 < u.size(); ++i) {
        EXPECT_NEAR(std::hypot(u[i].x - 49.0, u[i].y - 186.0), 15.0, 1e-3) << i;
        throughBottom |= near(u[i], {49, 201});
    }
    EXPECT_TRUE(throughBottom);

    // The slot: 21 × 5 mm about (49, -12), closed.
    const TVek_Path& slot = doc.at(86);
    const TRectF box = slot.Data().bounds();
    EXPECT_NEAR(box.center().x, 49.0, 1e-3);
    EXPECT_NEAR(box.center().y, -12.0, 1e-3);
    EXPECT_NEAR(box.width(), 21.0, 1e-3);
    EXPECT_NEAR(box.height(), 5.0, 1e-3);
    EXPECT_TRUE(slot.fillPath());

    // The curved edge from the left side to the right one.
    const std::vector<TPointF> edge = endPoints(doc.at(84));
    const std::vector<TPointF> edgeExpected = {{0, 274}, {8, 274}, {28, 261}, {98, 274}, {90, 274}, {70, 261}, {28, 261}};
    ASSERT_EQ(edge.size(), edgeExpected.size());
    for (std::size_t i = 0; i < edge.size(); ++i)
        EXPECT_TRUE(near(edge[i], edgeExpected[i])) << i;

    // The outline: one closed outline around every other piece.
    const TVek_Path& outline = doc.at(0);
    EXPECT_TRUE(outline.fillPath());
    int moves = 0;
    for (const TPathPoint& point : outline.Data().points())
        moves += point.kind == TPathPointKind::MoveTo;
    EXPECT_EQ(moves, 1);
    const TRectF around = outline.Data().bounds();
    for (int i = 1; i < doc.count(); ++i) {
        const TRectF r = doc.at(i).Data().bounds();
        EXPECT_TRUE(around.contains(r.topLeft()) && around.contains({r.right, r.bottom})) << i;
    }
    EXPECT_FLOAT_EQ(around.left, 0.0f);
    EXPECT_FLOAT_EQ(around.right, 98.0f);

    // One step, one repaint, the view placed once.
    EXPECT_EQ(window.refreshes - refreshesBefore, 1);
    ASSERT_EQ(countOf(TViewPlacement{}), 1);
    for (const TWindowNotice& notice : window.notices)
        if (const auto* view = std::get_if<TViewPlacement>(&notice)) {
            EXPECT_EQ(view->scale, TPointF(2.8f, 2.8f));
            EXPECT_EQ(view->offset, TPointF(340.0f, 160.0f));
        }
    EXPECT_EQ(core.history().undoCount(), 2);
    ASSERT_TRUE(core.undo());
    EXPECT_EQ(doc.count(), 0);
}

TEST_F(PassCase, CancelChangesNothing) {
    prompts.sizes.push_back(std::nullopt);
    const int refreshesBefore = window.refreshes;
    btnAddCaseClick(core, irons);
    EXPECT_EQ(prompts.sizeDialogs, 1);
    EXPECT_EQ(doc.count(), 0);
    EXPECT_EQ(core.history().undoCount(), 1);
    EXPECT_EQ(window.refreshes, refreshesBefore);
    EXPECT_EQ(countOf(TViewPlacement{}), 0);
}

TEST_F(PassCase, IronsThatAreMissing) {
    // No round 3 mm iron: the chosen one makes every hole.
    TPrickingIronGroups noRound;
    for (const TPrickingIronGroupRef& g : irons)
        if (g->PrickingIron().BladeType() != QLatin1String("R"))
            noRound.push_back(g);
    addPassCase(core, noRound, {});
    ASSERT_EQ(doc.count(), 87);
    for (int i = 2; i < 84; ++i)
        EXPECT_EQ(doc.at(i).PrickingIron(), chosen) << i;
    ASSERT_TRUE(core.undo());

    // None chosen: the round one makes every hole.
    core.toolOptions().get<TStitchOptions>().FSelectedPrickingIron = nullptr;
    addPassCase(core, irons, {});
    ASSERT_EQ(doc.count(), 87);
    for (int i = 2; i < 84; ++i)
        EXPECT_EQ(doc.at(i).PrickingIron(), round3) << i;
    ASSERT_TRUE(core.undo());

    // No iron at all: told, nothing added.
    addPassCase(core, noRound, {});
    EXPECT_EQ(doc.count(), 0);
    EXPECT_EQ(core.history().undoCount(), 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
}

}  // namespace
