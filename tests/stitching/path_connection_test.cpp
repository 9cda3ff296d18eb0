/*
 * Checks the shortest-route search over drawn shapes, using small drawings whose route lengths can
 * be worked out by hand. Shapes go into a Drawing, meet() derives their crossings, and a
 * TVertexNetwork built from both runs dpConnect from a start to a goal. After a successful search
 * the tests read the distance label on the end vertex and follow the edges from routeTo, which
 * lists them from the goal back to the start. The crossings are a separate list, so meet() has to
 * come after the last shape is added.
 */
#include "stitching/path_connection.h"

#include "geometry/geometry_routines.h"
#include "model/intersection_upkeep.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "support/doc_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <utility>

// Invariants under test: a route runs only along the shapes, turning at ends
// and crossings; its length is the shortest to 0.01 mm and its back links
// walk it edge by edge to the start; the network holds each edge once and
// never makes a vertex of a point that lies on nothing.

namespace {

using doc_shapes::line;

// Shapes and their crossings side by side, as the network takes them. Both calls return the
// drawing itself, so a test can chain its shapes and finish with meet().
struct Drawing {
    TShapeList doc;
    TIntersections crossings;
    Drawing& add(TVek_Path s) {
        doc.append(std::move(s));
        return *this;
    }
    // The intersection list as the document keeps it.
    Drawing& meet() {
        // Emptied first, so that a second call after more shapes does not list the earlier
        // crossings twice.
        crossings.clear();
        addIntersectionsInDocumentOrder(doc, crossings);
        return *this;
    }
};

}  // namespace

TEST(RouteNetwork, FollowsTwoLinesAndLinksBackEdgeByEdge) {
    Drawing d;
    // An L: 10 mm along shape 1, then 5 mm up shape 2, so the end vertex must carry 15.
    d.add(line({0, 0}, {10, 0}, 1)).add(line({10, 0}, {10, 5}, 2)).meet();
    TVertexNetwork net(d.doc, d.crossings);
    ASSERT_TRUE(net.dpConnect({0, 0}, {10, 5}));
    ASSERT_NE(net.endVertex(), nullptr);
    EXPECT_FLOAT_EQ(net.endVertex()->FMinDist, 15.0f);
    EXPECT_EQ(net.startVertex(), net.GetVertex({0, 0}));

    // The list starts at the goal: entry 0 is the edge on shape 2 that arrives at (10,5), entry 1
    // the edge on shape 1 that leaves the start.
    const std::vector<const TJointInfo*> route = net.routeTo(net.endVertex());
    ASSERT_EQ(route.size(), 2u);
    EXPECT_EQ(route[0]->FPath->ID(), 2);
    EXPECT_EQ(route[1]->FPath->ID(), 1);
    // Asked with one end of the edge, getOpponent gives the other, which is how a caller steps
    // along the route.
    EXPECT_EQ(route[0]->getOpponent({10, 5}), TPointF(10, 0));
    EXPECT_EQ(net.endVertex()->FMinDistFromVertex, net.GetVertex({10, 0}));
    EXPECT_EQ(net.GetVertex({10, 0})->FMinDistFromVertex, net.startVertex());
}

TEST(RouteNetwork, RefusesPointsEqualToTwoDecimalsAndPointsThatAreNotFinite) {
    Drawing d;
    d.add(line({0, 0}, {10, 0})).meet();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first pair differs by 0.004 in x and y, and both coordinates round to 0.00. A NaN is
    // tried once in the start and once in the goal, as each has to be refused by itself.
    const std::pair<TPointF, TPointF> cases[] = {
        {{0, 0}, {0.004f, -0.004f}},  // one point to two decimals
        {{nan, 0}, {10, 0}},
        {{0, 0}, {10, nan}},
    };
    for (const auto& [a, b] : cases) {
        TVertexNetwork net(d.doc, d.crossings);
        EXPECT_FALSE(net.dpConnect(a, b)) << a.x << "," << a.y << " to " << b.x << "," << b.y;
        // A refused request leaves no half-built network behind: no vertices and no edges.
        EXPECT_TRUE(net.vertices().empty());
        EXPECT_TRUE(net.joints().empty());
    }
}

TEST(RouteNetwork, AGoalOnACrossingCutsBothEdgesThere) {
    Drawing d;
    // The shapes cross at (5,0), in the middle of both and at an end of neither, so only the
    // crossing list can make a vertex there.
    d.add(line({0, 0}, {10, 0}, 1)).add(line({5, -5}, {5, 5}, 2)).meet();
    ASSERT_EQ(d.crossings.count(), 1);

    TVertexNetwork fromLine(d.doc, d.crossings);
    ASSERT_TRUE(fromLine.dpConnect({10, 0}, {5, 0}));
    EXPECT_FLOAT_EQ(fromLine.endVertex()->FMinDist, 5.0f);

    // The same goal reached along the other shape: 5 mm down shape 2 in a single edge. A cut made
    // only in shape 1 would pass the first search and fail this one.
    TVertexNetwork fromUpright(d.doc, d.crossings);
    ASSERT_TRUE(fromUpright.dpConnect({5, 5}, {5, 0}));
    EXPECT_FLOAT_EQ(fromUpright.endVertex()->FMinDist, 5.0f);
    ASSERT_EQ(fromUpright.routeTo(fromUpright.endVertex()).size(), 1u);
    EXPECT_EQ(fromUpright.routeTo(fromUpright.endVertex())[0]->FPath->ID(), 2);

    // A goal on a shape but at no end or crossing is no vertex.
    TVertexNetwork offCrossing(d.doc, d.crossings);
    EXPECT_FALSE(offCrossing.dpConnect({0, 0}, {7, 0}));
}

// Unlike a goal, a start may lie anywhere on a shape. From (7,0) the ends are 3 mm and 7 mm away,
// and each distance is measured from the start itself, not from an end of the line.
TEST(RouteNetwork, AStartInsideALineReachesEitherEndDirectly) {
    Drawing d;
    d.add(line({0, 0}, {10, 0})).meet();
    for (const auto& [goal, length] : {std::pair{TPointF(10, 0), 3.0f}, std::pair{TPointF(0, 0), 7.0f}}) {
        TVertexNetwork net(d.doc, d.crossings);
        ASSERT_TRUE(net.dpConnect({7, 0}, goal));
        EXPECT_FLOAT_EQ(net.endVertex()->FMinDist, length) << "to " << goal.x;
    }
}

TEST(RouteNetwork, OfRoutesEqualToTwoDecimalsTheFirstLabelStays) {
    // Two bent routes from (0,0) to (10,0): 10.004 mm over shapes 1 and 2,
    // which the search meets first, and 10.001 mm over shapes 3 and 4.
    const float h1 = std::sqrt(5.002f * 5.002f - 25.0f), h2 = std::sqrt(5.0005f * 5.0005f - 25.0f);
    // The peaks lie about 0.141 and 0.071 mm off the axis, which makes each half 5.002 or 5.0005
    // mm long. Both totals round to 10.00, so the second route is not counted as shorter.
    Drawing d;
    d.add(line({0, 0}, {5, h1}, 1)).add(line({5, h1}, {10, 0}, 2));
    d.add(line({0, 0}, {5, -h2}, 3)).add(line({5, -h2}, {10, 0}, 4)).meet();
    TVertexNetwork net(d.doc, d.crossings);
    ASSERT_TRUE(net.dpConnect({0, 0}, {10, 0}));
    // The tolerance of 0.0001 tells 10.004 from both 10.001 and 10.00, so it shows which label
    // stayed and that it was not rounded.
    EXPECT_NEAR(net.endVertex()->FMinDist, 10.004f, 1e-4f);
    EXPECT_EQ(net.routeTo(net.endVertex())[0]->FPath->ID(), 2);

    // A route shorter by a hundredth wins (a label that is taken over is
    // kept to 0.01 mm).
    Drawing e;
    // The upper route is now 2 × √26, about 10.198 mm, against 10.001 below. That gap survives
    // rounding, so the later route takes over and its label reads 10.00.
    e.add(line({0, 0}, {5, 1}, 1)).add(line({5, 1}, {10, 0}, 2));
    e.add(line({0, 0}, {5, -h2}, 3)).add(line({5, -h2}, {10, 0}, 4)).meet();
    TVertexNetwork shorter(e.doc, e.crossings);
    ASSERT_TRUE(shorter.dpConnect({0, 0}, {10, 0}));
    EXPECT_FLOAT_EQ(shorter.endVertex()->FMinDist, 10.0f);
    EXPECT_EQ(shorter.routeTo(shorter.endVertex())[0]->FPath->ID(), 4);
}

TEST(RouteNetwork, HoldsEachEdgeOnceAndEachVertexOnce) {
    // A closed square walked round from one corner, and a shape lying twice
    // on the same two points.
    Drawing d;
    d.add(line({0, 0}, {10, 0}, 1)).add(line({10, 0}, {10, 10}, 2));
    d.add(line({10, 10}, {0, 10}, 3)).add(line({0, 10}, {0, 0}, 4));
    // Shape 5 has the same two ends as shape 1. It adds an edge of its own but no vertex, which
    // gives four vertices and five edges.
    d.add(line({0, 0}, {10, 0}, 5)).meet();
    TVertexNetwork net(d.doc, d.crossings);
    ASSERT_TRUE(net.dpConnect({0, 0}, {10, 10}));
    // Two sides of 10 mm, whichever way round the square the search goes.
    EXPECT_FLOAT_EQ(net.endVertex()->FMinDist, 20.0f);
    EXPECT_EQ(net.vertices().size(), 4u);
    // The key is the shape's ID with the set of its two end points. A set has no order, so an edge
    // stored once from each end gives the same key twice and the insert fails; the ID keeps shapes
    // 1 and 5 apart.
    std::set<std::pair<int, std::set<std::pair<float, float>>>> edges;
    for (const TJointInfo& j : net.joints()) {
        std::set<std::pair<float, float>> ends;
        for (const TConnectionPointInfo* c : j.FPoints)
            ends.insert({roundTo2Decimals(c->FPoint.x), roundTo2Decimals(c->FPoint.y)});
        EXPECT_TRUE(edges.insert({j.FPath->ID(), ends}).second) << "shape " << j.FPath->ID();
    }
    EXPECT_EQ(edges.size(), 5u);
    // The links must agree in both directions: an edge listed at a vertex has that vertex's point
    // as one of its ends.
    for (const TRouteVertex& v : net.vertices())
        for (const TJointInfo* j : v.FJoints)
            EXPECT_TRUE(j->hasPoint(j->FPath, v.FPoint));
}

// The start lies on a shape with no length, so no edge leads away from it. Even (10,0), a true end
// of shape 2, gets no vertex, because the search does not arrive there.
TEST(RouteNetwork, ZeroLengthShapesGiveNoVertex) {
    Drawing d;
    d.add(line({3, 3}, {3, 3}, 1)).add(line({0, 0}, {10, 0}, 2)).meet();
    TVertexNetwork net(d.doc, d.crossings);
    EXPECT_FALSE(net.dpConnect({3, 3}, {10, 0}));
    EXPECT_EQ(net.GetVertex({10, 0}), nullptr);
}

TEST(RouteNetwork, ACurvedEdgeIsMeasuredAndDrawnBetweenItsPoints) {
    // A quarter circle from (10,0) to (0,10) crossed by the diagonal.
    Drawing d;
    d.add(doc_shapes::arc({0, 0}, 10, 0, 90, 1)).add(line({0, 0}, {20, 20}, 2)).meet();
    ASSERT_EQ(d.crossings.count(), 1);
    // Taken from the crossing list rather than worked out as 10·cos 45°, so the goal is the very
    // point the network is given.
    const TPointF mid = d.crossings.at(0).Point;
    TVertexNetwork net(d.doc, d.crossings);
    ASSERT_TRUE(net.dpConnect({10, 0}, mid));
    const float quarter = float(std::numbers::pi * 10 / 2);
    // The diagonal halves the 90° arc: 15.708 / 2 is about 7.854 mm. The straight chord would be
    // about 7.654 and fall outside the tolerance.
    EXPECT_NEAR(net.endVertex()->FMinDist, quarter / 2, 0.05f);

    // The piece drawn for the edge must still be an arc, cut at the crossing and not run on to
    // (0,10).
    const TVek_Path piece = net.routeTo(net.endVertex())[0]->getActualPath();
    EXPECT_EQ(piece.ShapeType(), shape_kind::Arc);
    EXPECT_NEAR(piece.calcTotalLength(), quarter / 2, 0.05f);
    EXPECT_TRUE(isSamePoint(piece.StartPt(), {10, 0}, 0.02f));
    EXPECT_TRUE(isSamePoint(piece.EndPt(), mid, 0.02f));
}

TEST(RouteNetwork, AnEdgeInsideOneFlattenedPieceIsOneStraightPiece) {
    Drawing d;
    d.add(doc_shapes::arc({0, 0}, 10, 0, 90, 1)).meet();
    const TVek_Path& arc = d.doc.at(0);
    const std::vector<TRectF> pieces = arc.getIntervals(false);
    ASSERT_GT(pieces.size(), 4u);
    // An interval's corners serve as the two ends of one flattened piece. Points at a quarter and
    // three quarters of it have no flattening point between them.
    const TRectF& p = pieces[2];
    const TPointF a = p.topLeft() + (p.bottomRight() - p.topLeft()) * 0.25f;
    const TPointF b = p.topLeft() + (p.bottomRight() - p.topLeft()) * 0.75f;
    // The edge is put together by hand, without a network. It holds the addresses of ca and cb, so
    // both must outlive it.
    TConnectionPointInfo ca, cb;
    ca.FPath = cb.FPath = &arc;
    ca.FPoint = a;
    cb.FPoint = b;
    TJointInfo edge;
    edge.FPath = &arc;
    edge.FPoints = {&ca, &cb};
    const TVek_Path piece = edge.getActualPath();
    ASSERT_EQ(piece.Data().count(), 2);
    EXPECT_EQ(piece.Data()[0].point, a);
    EXPECT_EQ(piece.Data()[1].point, b);
    EXPECT_EQ(piece.Data()[1].kind, TPathPointKind::LineTo);
}

TEST(RouteNetwork, ALongChainIsWalkedPieceByPiece) {
    // 200 pieces joined end to end in a zigzag, and beside it a second chain
    // that touches nothing: far more vertices than a small network holds.
    Drawing d;
    TPointF at(0, 0);
    float length = 0;
    for (int i = 0; i < 200; ++i) {
        // Each step is 3 across and 4 up or down, hence 5 mm long. 200 steps make 1000 mm and end
        // at (600,0).
        const TPointF next = at + TPointF(3, i % 2 ? -4.0f : 4.0f);
        d.add(line(at, next, i + 1));
        length += 5;
        at = next;
    }
    // This chain runs at y = 20, while the zigzag stays between 0 and 4, so the two have no point
    // in common.
    for (int i = 0; i < 50; ++i)
        d.add(line({float(i) * 3, 20}, {float(i + 1) * 3, 20}, 1000 + i));
    d.meet();
    TVertexNetwork net(d.doc, d.crossings);
    ASSERT_TRUE(net.dpConnect({0, 0}, at));
    EXPECT_NEAR(net.endVertex()->FMinDist, length, 0.01f);
    const std::vector<const TJointInfo*> route = net.routeTo(net.endVertex());
    ASSERT_EQ(route.size(), 200u);
    // Piece i was given ID i + 1, so the list from the goal back reads 200, 199 and so on down to
    // 1.
    for (std::size_t i = 0; i < route.size(); ++i)
        EXPECT_EQ(route[i]->FPath->ID(), int(200 - i)) << "step " << i;
    EXPECT_EQ(net.vertices().size(), 201u) << "the other chain is not reached";
    // (150,20) is a real shape end, but on the other chain, so the search must run out of edges
    // and report failure.
    EXPECT_FALSE(TVertexNetwork(d.doc, d.crossings).dpConnect({0, 0}, {150, 20}));
}

TEST(RouteNetwork, TurnsAtACrossingInTheMiddleOfAShape) {
    // A line standing on the middle of another (a T), and a cross.
    Drawing d;
    d.add(line({30, 2}, {70, 2}, 1)).add(line({50, 2}, {50, 10}, 2)).meet();
    ASSERT_EQ(d.crossings.count(), 1);
    struct Case {
        TPointF from, to;
        float length;
        std::vector<int> shapes;  // from the goal back
    };
    // Half of shape 1 is 20 mm and shape 2 is 8 mm, hence 28. Going straight along shape 1 still
    // lists it twice, since the crossing cuts it into two edges.
    const Case cases[] = {
        {{30, 2}, {50, 10}, 28, {2, 1}},
        {{70, 2}, {50, 10}, 28, {2, 1}},
        {{50, 10}, {30, 2}, 28, {1, 2}},
        {{30, 2}, {70, 2}, 40, {1, 1}},
        {{30, 2}, {50, 2}, 20, {1}},
    };
    for (const Case& k : cases) {
        TVertexNetwork net(d.doc, d.crossings);
        ASSERT_TRUE(net.dpConnect(k.from, k.to)) << k.from.x << "," << k.from.y << " to " << k.to.x;
        EXPECT_FLOAT_EQ(net.endVertex()->FMinDist, k.length) << k.from.x << " to " << k.to.x;
        std::vector<int> shapes;
        for (const TJointInfo* j : net.routeTo(net.endVertex()))
            shapes.push_back(j->FPath->ID());
        EXPECT_EQ(shapes, k.shapes) << k.from.x << " to " << k.to.x;
        // The crossing's own label depends on the start: 20 from either end of shape 1, 8 from the
        // top of shape 2.
        EXPECT_EQ(net.GetVertex({50, 2})->FMinDist, k.from == TPointF(30, 2) || k.from == TPointF(70, 2)
                                                         ? 20.0f
                                                         : 8.0f);
    }

    Drawing cross;
    cross.add(line({0, 0}, {20, 0}, 1)).add(line({10, -10}, {10, 10}, 2)).meet();
    TVertexNetwork net(cross.doc, cross.crossings);
    ASSERT_TRUE(net.dpConnect({0, 0}, {10, 10}));
    EXPECT_FLOAT_EQ(net.endVertex()->FMinDist, 20.0f);
    // Entry 1 of two is the edge next to the start. It must stop at the crossing (10,0), not at
    // the line's own end (20,0).
    const TVek_Path first = net.routeTo(net.endVertex())[1]->getActualPath();
    EXPECT_EQ(first.StartPt(), TPointF(0, 0));
    EXPECT_EQ(first.EndPt(), TPointF(10, 0));
}
