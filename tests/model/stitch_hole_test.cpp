// Invariants under test: a hole takes its outline from its iron's blade
// letter, turned by the blade turn; the thread's entry and exit points follow
// the hole; a hole whose iron is missing or unknown builds nothing and keeps
// going.
#include "model/vek_path.h"

#include "support/test_irons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TVek_Path shape() { return TVek_Path(36, 0xFFFFFFFF, 3, TStrokeDash::Dash, 5); }

TPointF turned(TPointF p, float deg, TPointF c) {
    const double r = deg * std::numbers::pi / 180.0;
    return {float(p.x * std::cos(r) - p.y * std::sin(r) + c.x), float(p.x * std::sin(r) + p.y * std::cos(r) + c.y)};
}

void expectNear(TPointF a, TPointF b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
}

}  // namespace

struct BladeCase {
    const char* name;
    const char* blade;
    float angle;
    bool inverted;
    float rotation;
    float outlineTurn;  // degrees the outline is turned by
    float threadTurn;   // degrees the entry and exit points are turned by
    TPointF localIn;    // in the hole's own frame, for w = 1, h = 2
};

class HoleBlade : public ::testing::TestWithParam<BladeCase> {};

TEST_P(HoleBlade, OutlineAndThreadFollowTheBladeTurn) {
    const BladeCase& c = GetParam();
    const TPointF centre(4, -3);
    TVek_Path s = shape();
    const TPrickingIronRef i = iron(c.blade, 1, 2, c.angle);
    s.createStichPath(centre, c.inverted, i, c.rotation, 0);

    EXPECT_EQ(s.ShapeType(), "S_HOLE");
    EXPECT_EQ(s.StitchType(), QString::fromLatin1(c.blade));
    EXPECT_EQ(s.PrickingIron(), i);
    EXPECT_EQ(s.StartPt(), centre);
    EXPECT_EQ(s.StoredCenter(), centre);
    EXPECT_EQ(s.Thickness(), 1.0f);
    EXPECT_EQ(s.Dash(), TStrokeDash::Solid);
    EXPECT_EQ(s.Rotation(), c.rotation);
    EXPECT_FALSE(s.IsVerticalLine() || s.IsHorizontalLine());
    EXPECT_FALSE(s.fillPath());  // blades return to their first point with a line, never a close

    if (QString::fromLatin1(c.blade) != "R") {
        // The first corner of the blade, turned.
        const TPointF first = QString::fromLatin1(c.blade) == "D" ? TPointF(0, -1) : TPointF(-0.5f, -1);
        expectNear(s.Data()[0].point, turned(first, c.outlineTurn, centre));
        expectNear(s.Data()[s.Data().count() - 1].point, s.Data()[0].point);
        EXPECT_EQ(s.Data().count(), 5);
    } else {
        EXPECT_EQ(s.Width(), 1.0f);
        EXPECT_EQ(s.Height(), 1.0f);
        EXPECT_EQ(s.getMinMaxRect(), TRectF(3.5f, -3.5f, 4.5f, -2.5f));
    }
    expectNear(s.StitchIn(), turned(c.localIn, c.threadTurn, centre));
    expectNear(s.StitchOut(), turned(-c.localIn, c.threadTurn, centre));
}

INSTANTIATE_TEST_SUITE_P(
    Blades, HoleBlade,
    ::testing::Values(BladeCase{"Diamond", "D", 32, false, 10, 10 - 32, 10 - 32, {0.15f, -0.65f}},
                      BladeCase{"DiamondInverted", "D", 32, true, 10, 10 + 32, 10 + 32, {0.15f, -0.65f}},
                      BladeCase{"French", "F", 45, false, 0, -45, -45, {0.15f, -0.75f}},
                      BladeCase{"FrenchInverted", "F", 45, true, -20, 25, 25, {0.15f, -0.75f}},
                      // A flat blade stands square whatever its iron's angle; its thread does not.
                      BladeCase{"FlatIgnoresAngleInOutline", "L", 30, false, 15, 15, 15 - 30, {0.05f, -0.75f}},
                      BladeCase{"Round", "R", 20, false, 90, 0, 90 - 20, {0, -0.375f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HoleBlade, ZeroWidthBladeIsOneLineAlongTheHole) {
    for (const char* blade : {"D", "F", "L"}) {
        TVek_Path s = shape();
        s.createStichPath({1, 1}, false, iron(blade, 0, 2, 0), 90, 0);
        ASSERT_EQ(s.Data().count(), 2) << blade;
        expectNear(s.Data()[0].point, {2, 1});  // (0, -1) turned by 90 degrees, clockwise on screen
        expectNear(s.Data()[1].point, {0, 1});
    }
}

TEST(HoleBlade, RoundHoleEntryAndExitOnItsAxis) {
    TVek_Path s = shape();
    s.createStichPath({0, 0}, false, iron("R", 1.2f, 1.2f, 0), 0, 0);
    EXPECT_EQ(s.Width(), 1.2f);
    EXPECT_EQ(s.Height(), 1.2f);
    expectNear(s.StitchIn(), {0, -0.45f});
    expectNear(s.StitchOut(), {0, 0.45f});
}

TEST(HoleBlade, RulerCrossComesFirst) {
    TVek_Path s = shape();
    s.createStichPath({0, 0}, false, iron("F", 1, 2, 0), 0, 3);
    EXPECT_TRUE(s.pathText().startsWith("M-3,0 L3,0 M0,-3 L0,3 M-0.5,-1 "));
    TVek_Path r = shape();
    r.createStichPath({0, 0}, false, iron("R", 1, 1, 0), 0, 3);
    EXPECT_TRUE(r.pathText().startsWith("M-3,0 L3,0 M0,-3 L0,3 M-0.5,0 C"));
}

TEST(HoleBlade, InversionSurvivesARebuildAsFlatOrRound) {
    TVek_Path s = shape();
    s.createStichPath({0, 0}, true, iron("D", 1, 2, 30), 0, 0);
    ASSERT_TRUE(s.StitchInversed());
    s.createStichPath({0, 0}, false, iron("L", 1, 2, 30), 0, 0);
    EXPECT_TRUE(s.StitchInversed());
    s.createStichPath({0, 0}, false, iron("R", 1, 2, 30), 0, 0);
    EXPECT_TRUE(s.StitchInversed());
    expectNear(s.StitchIn(), turned({0, -0.375f}, +30, {0, 0}));  // thread turned the inverted way
}

TEST(HoleBlade, UnknownLetterOrMissingIronBuildsNothing) {
    TVek_Path line = shape();
    line.drawLinePath({0, 0}, {5, 0});
    const QString text = line.pathText();
    line.createStichPath({2, 2}, false, iron("X", 1, 2, 0), 45, 0);
    EXPECT_EQ(line.ShapeType(), "LINE");
    EXPECT_EQ(line.pathText(), text);
    EXPECT_EQ(line.StoredCenter(), TPointF(2, 2));
    EXPECT_EQ(line.StartPt(), TPointF(2, 2));
    EXPECT_EQ(line.Thickness(), 1.0f);
    EXPECT_EQ(line.Rotation(), 45.0f);
    EXPECT_EQ(line.PrickingIron()->BladeType(), "X");
    EXPECT_FALSE(line.IsHorizontalLine());

    TVek_Path h = shape();
    h.createStichPath({3, 3}, false, iron("D", 1, 2, 0), 0, 0);
    const QString holeText = h.pathText();
    h.createStichPath({7, 7}, false, nullptr, 10, 0);
    EXPECT_FALSE(h.PrickingIron());
    EXPECT_EQ(h.pathText(), holeText);
    EXPECT_EQ(h.StoredCenter(), TPointF(7, 7));
    h.calcStitchInOutPos();  // without an iron: the rotation alone
    expectNear(h.StitchIn(), turned({0.15f, -0.65f}, 10, {7, 7}));
}

TEST(HoleBlade, HoleKeepsItsIronAliveAndSeesItsEdits) {
    auto owned = std::make_shared<TPrickingIron>();
    owned->setBladeType("F");
    TVek_Path s = shape();
    s.createStichPath({0, 0}, false, owned, 0, 0);
    owned->setWidth(3);  // the group editor changes the iron
    s.createStichPath(s.StoredCenter(), s.StitchInversed(), s.PrickingIron(), s.Rotation(), 0);
    EXPECT_EQ(s.Width(), 3.0f);
    owned.reset();  // the group is deleted; the hole still has its iron
    ASSERT_TRUE(s.PrickingIron());
    EXPECT_EQ(s.PrickingIron()->Width(), 3.0f);
}

TEST(HoleBlade, DirectBuilderLeavesIronUnsetAndThreadUnturned) {
    TVek_Path s = shape();
    s.setAsFrenchHole({0, 0}, *iron("F", 1, 2, 45), false, 0, 0);
    EXPECT_EQ(s.ShapeType(), "S_HOLE");
    EXPECT_FALSE(s.PrickingIron());
    EXPECT_EQ(s.Thickness(), 3.0f);  // only createStichPath sets the hole's stroke
    expectNear(s.Data()[0].point, turned({-0.5f, -1}, -45, {0, 0}));
    expectNear(s.StitchIn(), {0.15f, -0.75f});
}
