// Invariants under test: the box stitch puts one unlinked hole across from
// each hole of the holed shapes, turned like the target, in one step, and
// nothing without a target; the stretch lays a chain's holes out on a line
// below the drawing at their distances along the chain (in the order they lie
// along it), scaled by the compensation chosen, marks both ends on the line
// and on the chain, in one step; a cancelled dialog changes nothing; holes a
// hair off a long line still count as on it.
#include "tools/box_stitch.h"

#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "model/construction.h"
#include "model/draw_pallet.h"
#include "model/groups.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "support/test_irons.h"
#include "tools/editor_core.h"
#include "tools/stitch_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using doc_shapes::circle;
using doc_shapes::line;

TVek_Path hole(TPointF centre, int id) {
    TVek_Path h(TPalletList::kStitchingHole, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, id);
    h.createStichPath(centre, false, iron("D", 1, 2, 45), 0.0f, 0.0f);
    return h;
}

// The angle of a hole pressed along a direction.
float angleAlong(TPointF direction) { return getDirectionAndAngle(TPointF(0, 0), direction).angle; }

class BoxStitch : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts, zoomedView(10, {50, 50})};
    TEditorCore core{window};

    // Shapes seeded as one history step; those with a selected flag set selected.
    void seed(std::vector<std::pair<TVek_Path, bool>> shapes) {
        core.toolOptions().get<TStitchOptions>().FSelectedPrickingIron = iron("D", 1, 2, 45);
        std::vector<TVek_Path> all;
        for (auto& [shape, selected] : shapes)
            all.push_back(shape);
        seedShapes(core, all);
        for (std::size_t i = 0; i < shapes.size(); ++i)
            setSelectedAt(core, int(i), shapes[i].second);
    }
    int steps() const { return core.history().undoCount(); }
    std::vector<const TVek_Path*> holes() const {
        std::vector<const TVek_Path*> out;
        for (const TVek_Path& s : core.document())
            if (s.ShapeType() == shape_kind::Hole)
                out.push_back(&s);
        return out;
    }
    void pointerAt(TPointF model) { core.pointer().FLastMousePos = window.view.realToScreen(model); }
};

}  // namespace

// ---- Box stitch -----------------------------------------------------------------

struct AcrossCase {
    const char* name;
    TPointF targetStart, targetEnd;
    float searchDistance;
    std::vector<TPointF> expected;  // the new holes, in the order of the source holes
};

class BoxStitchAcross : public BoxStitch, public ::testing::WithParamInterface<AcrossCase> {};

TEST_P(BoxStitchAcross, EachHoleGetsAnUnlinkedPartnerOnTheTargetInOneStep) {
    const AcrossCase& c = GetParam();
    seed({{line({0, 0}, {100, 0}, 1), true},
          {hole({10, 0}, 2), false},
          {hole({20, 0}, 3), false},
          {hole({30, 0}, 4), false},
          {line(c.targetStart, c.targetEnd, 5), true}});
    const int before = steps();
    EXPECT_EQ(actBoxStitchExecute(core, c.searchDistance), int(c.expected.size()));
    EXPECT_EQ(steps(), before + 1);

    const auto h = holes();
    ASSERT_EQ(h.size(), 3 + c.expected.size());
    const float turned = angleAlong(unitVector(c.targetStart, c.targetEnd));
    for (std::size_t k = 0; k < c.expected.size(); ++k) {
        const TVek_Path& made = *h[3 + k];
        EXPECT_NEAR(made.StoredCenter().x, c.expected[k].x, 1e-3) << k;
        EXPECT_NEAR(made.StoredCenter().y, c.expected[k].y, 1e-3) << k;
        EXPECT_NEAR(made.Rotation(), turned, 1e-3) << k;
        EXPECT_EQ(made.PrevStitchID(), -1) << k;
        EXPECT_EQ(made.NextStitchID(), -1) << k;
        EXPECT_EQ(made.PalletIndex(), TPalletList::kStitchingHole) << k;
    }
    core.undo();
    EXPECT_EQ(holes().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, BoxStitchAcross,
    ::testing::Values(AcrossCase{"Parallel", {0, 20}, {100, 20}, 100, {{10, 20}, {20, 20}, {30, 20}}},
                      AcrossCase{"Sloped", {0, 20}, {100, 30}, 100, {{10, 21}, {20, 22}, {30, 23}}},
                      // Shorter than the seam: the holes beyond it go to its nearest end.
                      AcrossCase{"Short", {15, 20}, {25, 20}, 100, {{15, 20}, {20, 20}, {25, 20}}},
                      // Beyond the search distance: every hole goes to the nearest end.
                      AcrossCase{"OutOfReach", {50, 20}, {100, 20}, 10, {{50, 20}, {50, 20}, {50, 20}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxStitch, WithoutATargetNothingIsMadeAndNoStepTaken) {
    // Both selected lines carry holes: nothing is left to project onto.
    seed({{line({0, 0}, {100, 0}, 1), true},
          {hole({10, 0}, 2), false},
          {line({0, 20}, {100, 20}, 3), true},
          {hole({10, 20}, 4), false}});
    const int before = steps();
    EXPECT_EQ(actBoxStitchExecute(core, 100), 0);
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(holes().size(), 2u);
}

TEST_F(BoxStitch, AHoleWhereLinesMeetHolesEachOfThem) {
    // The hole sits on the end of the standing line and in the middle of
    // the lying one: both carry it, so neither is a target.
    seed({{line({0, 0}, {100, 0}, 1), true}, {line({50, 0}, {50, 20}, 2), true}, {hole({50, 0}, 3), false}});
    const int before = steps();
    EXPECT_EQ(actBoxStitchExecute(core, 100), 0);
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(holes().size(), 1u);
}

// ---- Stretching a chain ---------------------------------------------------------

struct StretchCase {
    const char* name;
    TPointF pointer;
    TLengthCompensation compensation;
    float length;                 // of the new line
    std::vector<float> offsets;   // of the new holes from the line's start
    float greenSource, redSource; // x of the chain's holes marked first and last
};

class BoxStitchStretch : public BoxStitch, public ::testing::WithParamInterface<StretchCase> {};

TEST_P(BoxStitchStretch, TheChainsHolesLieOnALineBelowTheDrawingAtTheirDistances) {
    const StretchCase& c = GetParam();
    // Document order is not the order along the line.
    seed({{line({0, 0}, {50, 0}, 1), true}, {hole({10, 0}, 2), false}, {hole({40, 0}, 3), false},
          {hole({20, 0}, 4), false}});
    pointerAt(c.pointer);
    std::vector<int> all{0, 1, 2, 3};
    const TRectF bounds = getBoundaryOfPaths(core.document(), all);
    const TPointF origin(bounds.left, bounds.bottom + 10.0f);
    prompts.compensations.push_back(c.compensation);
    const int before = steps();

    ASSERT_TRUE(actExtractAsBoxStitchLineExecute(core));
    EXPECT_EQ(steps(), before + 1);
    ASSERT_EQ(prompts.compensationRequests.size(), 1u);
    EXPECT_NEAR(prompts.compensationRequests[0].totalMm, 50.0, 1e-4);

    const TShapeList& doc = core.document();
    ASSERT_EQ(doc.count(), 4 + 1 + int(c.offsets.size()));
    const TVek_Path& made = doc.at(4);
    EXPECT_EQ(made.ShapeType(), shape_kind::Line);
    EXPECT_NEAR(made.StartPt().x, origin.x, 1e-4);
    EXPECT_NEAR(made.StartPt().y, origin.y, 1e-4);
    EXPECT_NEAR(made.EndPt().x - made.StartPt().x, c.length, 1e-3);
    EXPECT_NEAR(made.EndPt().y, origin.y, 1e-4);
    for (std::size_t k = 0; k < c.offsets.size(); ++k) {
        const TVek_Path& h = doc.at(5 + int(k));
        EXPECT_NEAR(h.StoredCenter().x - origin.x, c.offsets[k], 1e-3) << k;
        EXPECT_NEAR(h.StoredCenter().y, origin.y, 1e-4) << k;
        EXPECT_TRUE(isSelectedAt(core, 5 + int(k))) << k;
    }
    EXPECT_TRUE(isSelectedAt(core, 4));
    EXPECT_FALSE(isSelectedAt(core, 0));
    EXPECT_EQ(doc.at(5).Color(), kFirstStretchedHoleColour);
    EXPECT_EQ(doc.at(doc.count() - 1).Color(), kLastStretchedHoleColour);
    for (int i = 1; i <= 3; ++i) {
        const float x = doc.at(i).StoredCenter().x;
        const TAlphaColor expected = x == c.greenSource ? kFirstStretchedHoleColour
                                     : x == c.redSource ? kLastStretchedHoleColour
                                                        : TAlphaColor(0xFFFFFFFF);
        EXPECT_EQ(doc.at(i).Color(), expected) << "chain hole at " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Compensations, BoxStitchStretch,
    ::testing::Values(
        StretchCase{"RatioFromTheStart", {0, 0}, {TLengthCompensation::Mode::Ratio, 0, -1.5}, 49.25f,
                    {9.85f, 19.70f, 39.40f}, 10, 40},
        StretchCase{"NoneFromTheEnd", {50, 0}, {TLengthCompensation::Mode::None, 0, 0}, 50.0f,
                    {10.0f, 30.0f, 40.0f}, 40, 10},
        StretchCase{"LengthFromTheStart", {-1, 0}, {TLengthCompensation::Mode::Length, 75.0, 0}, 75.0f,
                    {15.0f, 30.0f, 60.0f}, 10, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxStitch, ACancelledStretchChangesNothing) {
    seed({{line({0, 0}, {50, 0}, 1), true}, {hole({10, 0}, 2), false}, {hole({40, 0}, 3), false}});
    prompts.compensations.push_back(std::nullopt);
    const int before = steps();
    EXPECT_FALSE(actExtractAsBoxStitchLineExecute(core));
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(core.document().count(), 3);
    EXPECT_EQ(core.document().at(1).Color(), 0xFFFFFFFFu);
    EXPECT_TRUE(isSelectedAt(core, 0));
}

TEST_F(BoxStitch, AHoleAHairOffALongLineIsLaidOut) {
    // 0.005 mm off a 500 mm line: the cross product (2.5) is far above any
    // tolerance, the distance is not.
    const TPointF normal(-0.6f, 0.8f);
    seed({{line({0, 0}, {400, 300}, 1), true}, {hole(TPointF(200, 150) + normal * 0.005f, 2), false}});
    pointerAt({0, 0});
    prompts.compensations.push_back(TLengthCompensation{});
    ASSERT_TRUE(actExtractAsBoxStitchLineExecute(core));
    const TShapeList& doc = core.document();
    ASSERT_EQ(doc.count(), 4);
    EXPECT_NEAR(doc.at(3).StoredCenter().x - doc.at(2).StartPt().x, 250.0f, 1e-2);
}

TEST_F(BoxStitch, ACircleWithItsHolesBecomesALineOfItsFlattenedPerimeter) {
    const TVek_Path ring = circle({0, 0}, 20, 1);
    // 24 holes evenly along the flattened outline, where the pricking put them.
    const float perimeter = ring.calcTotalLength();
    std::vector<std::pair<TVek_Path, bool>> shapes{{ring, true}};
    const std::vector<TRectF> pieces = ring.getIntervals(false);
    float walked = 0.0f;
    int next = 0;
    for (const TRectF& p : pieces) {
        const float length = distanceBetween(p.topLeft(), p.bottomRight());
        if (length == 0.0f)
            continue;
        while (next < 24 && perimeter * float(next) / 24.0f <= walked + length) {
            const float t = (perimeter * float(next) / 24.0f - walked) / length;
            shapes.push_back({hole(p.topLeft() + (p.bottomRight() - p.topLeft()) * t, 2 + next), false});
            ++next;
        }
        walked += length;
    }
    ASSERT_EQ(next, 24);
    seed(shapes);
    pointerAt({0, 0});
    prompts.compensations.push_back(TLengthCompensation{});
    ASSERT_TRUE(actExtractAsBoxStitchLineExecute(core));

    const TShapeList& doc = core.document();
    ASSERT_EQ(doc.count(), 25 + 1 + 24);
    const TVek_Path& made = doc.at(25);
    EXPECT_NEAR(made.EndPt().x - made.StartPt().x, perimeter, 1e-3);
    for (int k = 0; k < 24; ++k)
        EXPECT_NEAR(doc.at(26 + k).StoredCenter().x - made.StartPt().x, perimeter * (float(k) + 0.5f) / 24.0f, 2e-3)
            << k;
    int green = 0, red = 0;
    for (int i = 1; i <= 24; ++i) {
        green += doc.at(i).Color() == kFirstStretchedHoleColour;
        red += doc.at(i).Color() == kLastStretchedHoleColour;
    }
    EXPECT_EQ(green, 1);
    EXPECT_EQ(red, 1);
}

TEST_F(BoxStitch, AClosedChainIsWalkedFromItsFirstShapeForward) {
    // A square of four lines, one of them selected: its loop is the chain,
    // walked from the selected line's start whatever the pointer.
    seed({{line({0, 0}, {10, 0}, 1), true},
          {line({10, 0}, {10, 10}, 2), false},
          {line({10, 10}, {0, 10}, 3), false},
          {line({0, 10}, {0, 0}, 4), false},
          {hole({0, 5}, 5), false},
          {hole({5, 0}, 6), false},
          {hole({10, 5}, 7), false}});
    pointerAt({0, 10});
    prompts.compensations.push_back(TLengthCompensation{});
    ASSERT_TRUE(actExtractAsBoxStitchLineExecute(core));
    const TShapeList& doc = core.document();
    ASSERT_EQ(doc.count(), 7 + 1 + 3);
    EXPECT_NEAR(doc.at(7).EndPt().x - doc.at(7).StartPt().x, 40.0f, 1e-3);
    // Along the loop: 5, 15 and 35 from the start, the margin split at both ends.
    const float x0 = doc.at(7).StartPt().x;
    for (const auto& [k, offset] : {std::pair{0, 5.0f}, {1, 15.0f}, {2, 35.0f}})
        EXPECT_NEAR(doc.at(8 + k).StoredCenter().x - x0, offset, 1e-3) << k;
    EXPECT_EQ(doc.at(5).Color(), kFirstStretchedHoleColour);
    EXPECT_EQ(doc.at(4).Color(), kLastStretchedHoleColour);
}

// Without a chosen iron (its group gone from the iron file) both commands say
// so as the stitch tool does and add nothing: no hole without a blade outline.
TEST_F(BoxStitch, WithoutAnIronBothCommandsRefuseAndSayWhy) {
    struct Case {
        const char* name;
        bool (*run)(TEditorCore&);
    };
    for (const Case& c : {Case{"box stitch", [](TEditorCore& e) { return actBoxStitchExecute(e, 100) > 0; }},
                          Case{"stretch", [](TEditorCore& e) { return actExtractAsBoxStitchLineExecute(e); }}}) {
        clearDrawing(core);
        seed({{line({0, 0}, {100, 0}, 1), true}, {hole({10, 0}, 2), false}, {hole({20, 0}, 3), false},
              {line({0, 20}, {100, 20}, 4), true}});
        core.toolOptions().get<TStitchOptions>().FSelectedPrickingIron = nullptr;
        pointerAt({0, 0});
        prompts.compensations.push_back(TLengthCompensation{});
        window.statuses.clear();
        const int before = steps();
        EXPECT_FALSE(c.run(core)) << c.name;
        EXPECT_EQ(steps(), before) << c.name;
        EXPECT_EQ(core.document().count(), 4) << c.name;
        EXPECT_TRUE(prompts.compensationRequests.empty()) << c.name << ": nothing is asked";
        ASSERT_FALSE(window.statuses.isEmpty()) << c.name;
        EXPECT_EQ(window.statuses.last(), i18n::text(QStringLiteral("NoPrickingIronChosen"))) << c.name;
        prompts.compensations.clear();
    }
}

// The new line starts at the drawing's left edge, wherever the drawing lies.
TEST_F(BoxStitch, TheStretchedLineStartsBelowTheDrawingsLeftEdge) {
    seed({{line({50, 30}, {150, 30}, 1), true}, {hole({60, 30}, 2), false}, {hole({90, 30}, 3), false}});
    pointerAt({50, 30});
    prompts.compensations.push_back(TLengthCompensation{});
    ASSERT_TRUE(actExtractAsBoxStitchLineExecute(core));
    const TVek_Path& made = core.document().at(3);
    ASSERT_EQ(made.ShapeType(), shape_kind::Line);
    EXPECT_NEAR(made.StartPt().x, 50.0f, 0.5f);
    EXPECT_NEAR(made.EndPt().x, 150.0f, 0.5f);
    for (int i = 4; i < core.document().count(); ++i)
        EXPECT_FALSE(core.document().at(i).Data().points().empty()) << "hole " << i << " has an outline";
}
