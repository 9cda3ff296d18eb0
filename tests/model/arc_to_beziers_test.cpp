/*
 * Checks that circular arcs and whole ellipses become cubic Bezier pieces without losing shape or
 * attributes. The first test runs a table of start angles and sweeps through arcToBeziers and
 * compares piece count, ends, joints and midpoints. The second passes a turned ellipse to
 * ellipseToBeziers and puts sampled points back into the ellipse's own axes. Both rely on
 * midpointOf, since end points alone would also be right for straight chords.
 */
#include "model/arc_to_beziers.h"
#include "model/groups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

// Invariants under test: the pieces follow the arc (their midpoints lie on
// it), run from the start in the sweep's direction, number what the sweep
// asks, and an ellipse's pieces keep its size, turn and style.

namespace {

constexpr double kPi = std::numbers::pi;

TPointF midpointOf(const TVek_Path& b) {
    // The cubic at t = 1/2.
    return (b.StartPt() + b.BezierCp1() * 3.0f + b.BezierCp2() * 3.0f + b.EndPt()) / 8.0f;
}

double distance(TPointF a, TPointF b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

struct Case {
    std::string name;
    float startAngle;
    float sweep;
    std::size_t pieces;
    TPointF firstStart;
    TPointF lastEnd;
};

}  // namespace

TEST(ArcToBeziers, PiecesFollowTheCircle) {
    const TPointF c(10, 20);
    const float r = 5;
    // p1 and p2 end the two half-axes, so a positive sweep runs from p1 towards p2: the quarter
    // starts at {15, 20} and ends at {10, 25}.
    const TPointF p1 = c + TPointF(r, 0), p2 = c + TPointF(0, r);
    // A piece covers at most a quarter turn, so 100 degrees needs two. The sweep is capped at one
    // turn: 3π gives four pieces ending at {15, 20}, not six ending at {5, 20}.
    const std::vector<Case> cases = {
        {"full turn", 0, float(2 * kPi), 4, {15, 20}, {15, 20}},
        {"100 degrees", 0, float(100 * kPi / 180), 2, {15, 20}, {float(10 + 5 * std::cos(100 * kPi / 180)), float(20 + 5 * std::sin(100 * kPi / 180))}},
        {"quarter", 0, float(kPi / 2), 1, {15, 20}, {10, 25}},
        {"backward quarter", 0, float(-kPi / 2), 1, {15, 20}, {10, 15}},
        {"from 90 degrees", float(kPi / 2), float(kPi / 2), 1, {10, 25}, {5, 20}},
        {"half turn", 0, float(kPi), 2, {15, 20}, {5, 20}},
        {"more than a turn", 0, float(3 * kPi), 4, {15, 20}, {15, 20}},
    };
    int nextId = 100;
    const TShapeStyle style{4, 0xFF112233, 0.7f, TStrokeDash::Dash};
    for (const Case& k : cases) {
        const std::vector<TVek_Path> pieces = arcToBeziers(c, p1, p2, k.startAngle, k.sweep, style, [&] { return nextId++; });
        // Stops here on a wrong count, because front() and back() below need at least one piece.
        ASSERT_EQ(pieces.size(), k.pieces) << k.name;
        EXPECT_LT(distance(pieces.front().StartPt(), k.firstStart), 1e-4) << k.name;
        EXPECT_LT(distance(pieces.back().EndPt(), k.lastEnd), 1e-4) << k.name;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].ShapeType(), QStringLiteral("BEZIER")) << k.name;
            EXPECT_NEAR(distance(midpointOf(pieces[i]), c), r, 0.002) << k.name << " piece " << i;
            if (i > 0)
                EXPECT_EQ(pieces[i].StartPt(), pieces[i - 1].EndPt()) << k.name;
            EXPECT_EQ(pieces[i].PalletIndex(), 4);
            EXPECT_EQ(pieces[i].Dash(), TStrokeDash::Dash);
        }
    }
    EXPECT_TRUE(arcToBeziers(c, p1, p2, 0, 0, style, [] { return -1; }).empty());
    // The table's piece counts add up to 4 + 2 + 1 + 1 + 1 + 2 + 4 = 15, counted on from 100.
    EXPECT_EQ(nextId, 115);  // one identifier per piece, in order
}

TEST(ArcToBeziers, EllipseKeepsItsSizeTurnAndStyle) {
    for (const float rotation : {0.0f, 90.0f, 30.0f}) {
        TVek_Path ellipse(9, 0xFF445566, 2.5f, TStrokeDash::Dot, 17);
        ellipse.drawEllipsePath({50, 40}, 20, 10);
        ellipse.setRotation(rotation);
        ellipse.setLayerID(3);
        ellipse.setGroupID(8);
        const std::vector<TVek_Path> pieces = ellipseToBeziers(ellipse);
        ASSERT_EQ(pieces.size(), 4u);
        const double phi = rotation * kPi / 180;
        for (const TVek_Path& p : pieces) {
            // Every end and midpoint on the ellipse of half-axes 10 and 5, turned.
            for (TPointF q : {p.StartPt(), midpointOf(p)}) {
                const double dx = q.x - 50.0, dy = q.y - 40.0;
                // Turning the offset back by phi gives coordinates along the ellipse's own axes.
                // At 90 degrees the point (50, 50) has dx = 0 and dy = 10, so u = 10, v = 0 and
                // the sum is 1.
                const double u = dx * std::cos(phi) + dy * std::sin(phi);
                const double v = -dx * std::sin(phi) + dy * std::cos(phi);
                EXPECT_NEAR(u * u / 100 + v * v / 25, 1.0, 0.002) << "rotation " << rotation;
            }
            // The source ellipse has identifier 17, which the pieces must not take over.
            EXPECT_EQ(p.ID(), -1);
            EXPECT_EQ(p.PalletIndex(), 9);
            EXPECT_EQ(p.Color(), 0xFF445566u);
            EXPECT_EQ(p.Thickness(), 2.5f);
            EXPECT_EQ(p.Dash(), TStrokeDash::Dot);
            EXPECT_EQ(p.LayerID(), 3);
            EXPECT_EQ(p.GroupID(), 8);
        }
    }
}
