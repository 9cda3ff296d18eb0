// Invariants under test: the dice cup is one change (one undo step takes the
// drawing back) of its outlines in a fixed order, the development placed
// right of everything drawn with its top at y = 0, the stitching lines
// inside the wall wherever it stands, the lower line with exactly as many
// holes as the bottom ring at one pitch; the stitch, marking and palette
// choices are as before; values it cannot draw add nothing and say why.
#include "tools/dice_cup.h"

#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "model/draw_pallet.h"
#include "model/groups.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "support/test_irons.h"
#include "tools/distance_marks.h"
#include "tools/editor_core.h"
#include "tools/hole_actions.h"
#include "tools/stitch_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class DiceCup : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts, zoomedView(1)};
    TEditorCore core{window};
    const TShapeList& doc = core.document();

    void SetUp() override {
        TStitchOptions& stitching = core.toolOptions().get<TStitchOptions>();
        stitching.FSelectedPrickingIron = iron("D", 1, 2, 45);
        stitching.fixedPitch = 4.0f;
        stitching.numOfStitchingHoles = 7;
        core.toolOptions().get<TMarkingOptions>().markingDistanceMm = 5.0f;
        core.style().FPalletList.selectPaletteEntry(1);
        core.style().FCurrentColor = 0xFF123456;
        core.style().FCurrentThickness = 0.7f;
        core.startHistory();
    }

    // The shapes after the holes' start, by index, and the holes on a shape.
    const TVek_Path& at(int i) const { return doc.at(i); }
    int holesOn(std::vector<int> indices) const {
        std::vector<const TVek_Path*> shapes;
        for (int i : indices)
            shapes.push_back(&doc.at(i));
        return int(holesOnPaths(doc, shapes).size());
    }
    std::vector<TPointF> holeCentresOn(int index) const {
        const TVek_Path* const shapes[] = {&doc.at(index)};
        std::vector<TPointF> out;
        for (int h : holesOnPaths(doc, shapes))
            out.push_back(doc.at(h).StoredCenter());
        return out;
    }
};

// The cup's shapes before the holes: S0, S1, S2, the closing edge, A, D,
// four marks, N, P, the disc and the ring (A and D one curve each here).
constexpr int kOutlines = 14;
const char* const kOrder[kOutlines] = {"BEZIER", "LINE", "BEZIER", "LINE", "BEZIER", "BEZIER", "LINE",
                                       "LINE",   "LINE", "LINE",   "LINE", "LINE",   "ELLIPSE", "ELLIPSE"};

TEST_F(DiceCup, DefaultCupIsOneStepInItsOrderAndLeavesTheChoicesAsTheyWere) {
    // A part shown in the repository window is never placed along the marks.
    TVek_Path part = doc_shapes::line({0, 0}, {1, 1});
    core.windowFacts().shownTemplate = std::make_shared<const TVek_Path>(part);
    ASSERT_TRUE(actMakeDiceCupExecute(core, {}));
    EXPECT_TRUE(prompts.messages.empty());
    ASSERT_GT(doc.count(), kOutlines);
    for (int i = 0; i < kOutlines; ++i)
        EXPECT_EQ(at(i).ShapeType(), kOrder[i]) << i;
    for (int i = kOutlines; i < doc.count(); ++i)
        EXPECT_EQ(at(i).ShapeType(), shape_kind::Hole) << i;

    // The development from x = 75 (1.5 × Db), its top at 0.
    const TRectF wall = getBoundaryOfPaths(doc, {0, 1, 2});
    EXPECT_NEAR(wall.left, 75.0f, 1e-3f);
    EXPECT_NEAR(wall.top, 0.0f, 1e-3f);
    // It closes: the closing edge joins S0's start to S2's end (a line's
    // ends are kept to 0.0001 mm).
    EXPECT_LT(distanceBetween(at(3).StartPt(), at(0).StartPt()), 1e-4f);
    EXPECT_LT(distanceBetween(at(3).EndPt(), at(2).EndPt()), 1e-4f);
    // The disc's right edge 4 mm left of S2's end, its top level with it.
    const TRectF disc = at(12).getBoundary();
    EXPECT_NEAR(disc.right, at(2).EndPt().x - 4.0f, 1e-3f);
    EXPECT_NEAR(disc.top, at(2).EndPt().y, 1e-3f);
    EXPECT_NEAR(at(12).Width(), 50.0f, 1e-4f);
    EXPECT_NEAR(at(13).Width(), 44.0f, 1e-4f);

    // A lies sd = 3 inside S2, D st = 3 inside S0, both on the radial
    // edge's side of the wall.
    for (const auto& [line, edge] : {std::pair{4, 2}, std::pair{5, 0}}) {
        EXPECT_NEAR(distanceBetween(at(line).StartPt(), at(edge).StartPt()), 3.0f, 0.01f) << line;
        EXPECT_NEAR(distanceBetween(at(line).EndPt(), at(edge).EndPt()), 3.0f, 0.01f) << line;
    }
    EXPECT_NEAR(distanceBetween(at(4).StartPt(), at(1).StartPt()), 90.139f - 3.0f, 0.01f);

    // Styles: the wall, the closing edge and the disc in the current style;
    // the stitching lines, marks, seams and ring in entry 3's.
    const TLineStyle entry3 = core.style().FPalletList.styleOf(3);
    for (int i : {0, 1, 2, 3, 12}) {
        EXPECT_EQ(at(i).PalletIndex(), 1) << i;
        EXPECT_EQ(at(i).Color(), 0xFF123456u) << i;
    }
    for (int i : {4, 5, 6, 7, 8, 9, 10, 11, 13}) {
        EXPECT_EQ(at(i).PalletIndex(), 3) << i;
        EXPECT_EQ(at(i).Color(), entry3.color) << i;
    }
    // The seams run between the marks' middles: N from p2 to p3, P from p1 to p4.
    const auto middle = [this](int i) { return (at(i).StartPt() + at(i).EndPt()) / 2.0f; };
    EXPECT_LT(distanceBetween(at(10).StartPt(), middle(7)), 1e-3f);
    EXPECT_LT(distanceBetween(at(10).EndPt(), middle(8)), 1e-3f);
    EXPECT_LT(distanceBetween(at(11).StartPt(), middle(6)), 1e-3f);
    EXPECT_LT(distanceBetween(at(11).EndPt(), middle(9)), 1e-3f);

    // The lower line has the ring's holes, one pitch apart.
    const int ring = holesOn({13});
    EXPECT_GT(ring, 30);
    const std::vector<TPointF> lower = holeCentresOn(4);
    ASSERT_EQ(int(lower.size()), ring);
    for (std::size_t i = 1; i + 1 < lower.size(); ++i)
        EXPECT_NEAR(distanceBetween(lower[i], lower[i + 1]), distanceBetween(lower[0], lower[1]), 0.01f) << i;
    EXPECT_GT(holesOn({5}), 10);
    EXPECT_GT(holesOn({10}), 10);
    EXPECT_GT(holesOn({11}), 10);

    // The panels and the palette as they were.
    const TStitchOptions& stitching = core.toolOptions().get<TStitchOptions>();
    EXPECT_EQ(stitching.pitchMode, TPitchMode::Auto);
    EXPECT_EQ(stitching.numOfStitchingHoles, 7);
    EXPECT_EQ(stitching.fixedPitch, 4.0f);
    EXPECT_EQ(core.toolOptions().get<TMarkingOptions>().markingDistanceMm, 5.0f);
    EXPECT_EQ(core.style().FPalletList.getSelectedPalletIndex(), 1);
    EXPECT_EQ(core.style().FCurrentColor, 0xFF123456u);
    EXPECT_TRUE(core.pointer().Clicked_Points.isEmpty());
    EXPECT_EQ(window.count(TWindowEvent::FitView), 1);

    // One undo: the empty drawing.
    EXPECT_EQ(core.history().undoCount(), 2);
    ASSERT_TRUE(core.undo());
    EXPECT_EQ(doc.count(), 0);
    EXPECT_TRUE(core.intersections().intersections().items().empty());
}

TEST_F(DiceCup, EveryShapeOfCupStandsInsideItsWall) {
    struct Case {
        const char* name;
        float top, bottom, height;
        TPointF drawnAt;  // a line already drawn, ending here
        bool topRim;
    } const cases[] = {
        {"defaults", 60, 50, 90, {0, 0}, true},
        {"wider at the bottom", 40, 80, 100, {0, 0}, true},
        {"slender", 24, 20, 200, {0, 0}, true},
        {"cylinder", 50, 50, 90, {0, 0}, true},
        {"left of the origin", 60, 50, 90, {-2000, -500}, true},
        {"top rim left plain", 60, 50, 90, {0, 0}, false},
    };
    // p lies on the segment from a to b.
    const auto onSegment = [](TPointF p, TPointF a, TPointF b) {
        return distanceBetween(p, a) + distanceBetween(p, b) - distanceBetween(a, b) < 0.01f;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.newDocument();
        seedShapes(core, {doc_shapes::line(c.drawnAt - TPointF(100, 0), c.drawnAt)});
        const int before = doc.count();
        TDiceCupInputs cup;
        cup.topDiameter = c.top;
        cup.bottomDiameter = c.bottom;
        cup.height = c.height;
        cup.stitchTopRim = c.topRim;
        ASSERT_TRUE(actMakeDiceCupExecute(core, cup)) << prompts.messageTexts().join(" ").toStdString();
        const auto shape = [&](int k) -> const TVek_Path& { return at(before + k); };
        EXPECT_NEAR(getBoundaryOfPaths(doc, {before, before + 1, before + 2}).left, c.drawnAt.x + 1.5f * c.bottom,
                    1e-2f);
        // The lower line A follows the edge the bottom is sewn to, the upper
        // line D the other, each 3 mm inside it: their ends lie on the
        // wall's radial edge and its closing edge, not beyond them.
        const bool bottomIsOuter = c.bottom > c.top;
        const TVek_Path& lowerEdge = shape(bottomIsOuter ? 0 : 2);
        const TVek_Path& upperEdge = shape(bottomIsOuter ? 2 : 0);
        EXPECT_NEAR(distanceBetween(shape(4).StartPt(), lowerEdge.StartPt()), 3.0f, 0.01f);
        EXPECT_NEAR(distanceBetween(shape(4).EndPt(), lowerEdge.EndPt()), 3.0f, 0.01f);
        EXPECT_NEAR(distanceBetween(shape(5).StartPt(), upperEdge.StartPt()), 3.0f, 0.01f);
        EXPECT_NEAR(distanceBetween(shape(5).EndPt(), upperEdge.EndPt()), 3.0f, 0.01f);
        for (int k : {4, 5})
            for (TPointF end : {shape(k).StartPt(), shape(k).EndPt()})
                EXPECT_TRUE(onSegment(end, shape(1).StartPt(), shape(1).EndPt()) ||
                            onSegment(end, shape(3).StartPt(), shape(3).EndPt()))
                    << k << " " << end.x << "," << end.y;
        const int ring = holesOn({before + 13});
        EXPECT_EQ(holesOn({before + 4}), ring);
        // Without the top rim, D holds only the seams' end holes.
        if (c.topRim)
            EXPECT_GT(holesOn({before + 5}), 2);
        else
            EXPECT_EQ(holesOn({before + 5}), 2);
        EXPECT_EQ(core.history().undoCount(), 2);
        core.undo();
        EXPECT_EQ(doc.count(), before);
    }
}

TEST_F(DiceCup, WhatCannotBeDrawnIsToldAndAddsNothing) {
    struct Case {
        const char* name;
        TDiceCupInputs cup;
        const char* key;
    };
    const auto with = [](auto set) {
        TDiceCupInputs cup;
        set(cup);
        return cup;
    };
    const Case cases[] = {
        {"no ring", with([](TDiceCupInputs& c) { c.offsetBottom = 25; }), "DC_ERR_RING"},
        {"lines past the slant", with([](TDiceCupInputs& c) { c.offsetLower = c.offsetUpper = 45.1f; }),
         "DC_ERR_OFFSETS"},
        {"wider than a quarter turn", with([](TDiceCupInputs& c) { c.topDiameter = 200, c.height = 20; }),
         "DC_ERR_TOO_WIDE"},
        {"marks past the lines", with([](TDiceCupInputs& c) { c.offsetSeam = 500; }), "DC_ERR_SEAM_MARKS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.messages.clear();
        EXPECT_FALSE(actMakeDiceCupExecute(core, c.cup));
        EXPECT_EQ(prompts.messageTexts(), QStringList{i18n::text(QString::fromLatin1(c.key))});
        EXPECT_FALSE(i18n::text(QString::fromLatin1(c.key)).isEmpty());
        EXPECT_EQ(doc.count(), 0);
        EXPECT_EQ(core.history().undoCount(), 1);
        EXPECT_EQ(core.style().FPalletList.getSelectedPalletIndex(), 1);
        EXPECT_EQ(core.style().FCurrentColor, 0xFF123456u);
    }
    // No iron chosen: nothing to prick with.
    prompts.messages.clear();
    core.toolOptions().get<TStitchOptions>().FSelectedPrickingIron = nullptr;
    EXPECT_FALSE(actMakeDiceCupExecute(core, {}));
    EXPECT_EQ(prompts.messageTexts(), QStringList{i18n::text(QStringLiteral("NoPrickingIronChosen"))});
    EXPECT_EQ(doc.count(), 0);
}

}  // namespace
