// Invariants under test: every query answers for every kind, degenerate
// shapes included, without NaN where a length or point is due; the cached
// box and Bézier key points never outlive a change of the outline made by
// the shape's own operations.
#include "model/vek_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

// Builds small outlines of each kind through factory helpers, asks them for key points, boxes,
// centres, lengths, crossings and rewritten geometry, and compares the answers with values worked
// out by hand. The helpers start from one blank shape and draw a single outline into it, so a test
// controls the geometry and nothing else. Tables of cases hold factories that the parameterised
// tests call to get a shape of their own. Tests of stored results read a value first, change the
// outline, then read again; without that first read they would prove nothing. The last group sends
// collapsed outlines through the queries and rewrites together.
TVek_Path shape() { return TVek_Path(0, 0xFF000000, 1, TStrokeDash::Solid, 1); }

TVek_Path line(TPointF a, TPointF b) {
    TVek_Path s = shape();
    s.drawLinePath(a, b);
    return s;
}

// The caller gives only the start point and the sweep; the end is worked out here so that the two
// always agree. With c (0,0), r 10, start (10,0) and sweep 90 the start angle is 0 and the end is
// (0,10). As y grows downwards, a positive sweep runs clockwise on screen. With r = 0 the end
// falls on the centre.
TVek_Path arc(TPointF c, float r, TPointF st, float sweep) {
    TVek_Path s = shape();
    const double e = (std::atan2(st.y - c.y, st.x - c.x)) + sweep * std::numbers::pi / 180.0;
    s.drawArcPath(c, {r, r}, st, {float(c.x + r * std::cos(e)), float(c.y + r * std::sin(e))}, sweep);
    return s;
}

TVek_Path ellipse(TPointF c, float w, float h) {
    TVek_Path s = shape();
    s.drawEllipsePath(c, w, h);
    return s;
}

TVek_Path bezier(TPointF a, TPointF c1, TPointF c2, TPointF b) {
    TVek_Path s = shape();
    s.drawBezierPath(a, c1, c2, b);
    return s;
}

TVek_Path dot(TPointF c, float r) {
    TVek_Path s = shape();
    s.drawDotPath(c, r);
    return s;
}

// Takes raw path text and sets no kind, which gives the general outline that the tests call
// "other". It is the way to get exact vertices, several figures, or an empty outline.
TVek_Path other(const QString& path) {
    TVek_Path s = shape();
    s.setPathText(path);
    return s;
}

// A text outline as the text builder leaves it: glyph figures, closed, in curves.
TVek_Path text(const QString& path) {
    TVek_Path s = shape();
    s.setShapeType("TEXT");
    s.setPathText(path);
    return s;
}

// The iron keeps its default size, so the expected lengths and boxes of holes rest on those
// defaults. With them the outline is a rhombus reaching 0.5 sideways and 1 up and down from the
// centre.
TVek_Path hole(TPointF c) {
    auto iron = std::make_shared<TPrickingIron>();
    iron->setBladeType("D");
    TVek_Path s = shape();
    s.createStichPath(c, false, iron, 0, 0);
    return s;
}

// The tolerance applies to each axis separately, not to the distance between the points.
void expectNear(TPointF a, TPointF b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

bool finite(TPointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(const TRectF& r) { return finite(r.topLeft()) && finite(r.bottomRight()); }

}  // namespace

// ---- Key points --------------------------------------------------------------------

TEST(ShapeKeyPoints, CircleHasNinePointsEllipseFive) {
    // The eight rim points start at the top and go clockwise on screen in steps of 45 degrees, so
    // index 1 is the upper right and index 2 the right. The centre comes last, at index 8.
    const TPointFArray circle = ellipse({0, 0}, 10, 10).getControlPoints(false, false, false);
    ASSERT_EQ(circle.size(), 9u);
    expectNear(circle[0], {0, -5});
    expectNear(circle[2], {5, 0});
    expectNear(circle[1], {float(5 / std::numbers::sqrt2), float(-5 / std::numbers::sqrt2)});
    expectNear(circle[8], {0, 0});

    // Width and height 0.0005 apart still count as a circle, while 0.002 apart, as in the next
    // case, does not. The limit lies between the two.
    EXPECT_EQ(ellipse({0, 0}, 10, 10.0005f).getControlPoints(false, false, false).size(), 9u);

    // An ellipse has a different order from a circle: centre first, then bottom, top, right and
    // left. Code that picks a key point by index must know which of the two it has.
    const TPointFArray oval = ellipse({0, 0}, 10, 10.002f).getControlPoints(false, false, false);
    ASSERT_EQ(oval.size(), 5u);
    expectNear(oval[0], {0, 0});
    expectNear(oval[1], {0, 5.001f});
    expectNear(oval[2], {0, -5.001f});
    expectNear(oval[3], {5, 0});
    expectNear(oval[4], {-5, 0});
}

TEST(ShapeKeyPoints, ArcQuartersRunWithTheSweep) {
    const TVek_Path a = arc({0, 0}, 10, {10, 0}, 90);
    TPointFArray pts = a.getControlPoints(false, false, false);
    ASSERT_EQ(pts.size(), 5u);
    expectNear(pts[0], {10, 0});
    // The inner points cut the sweep into quarters, 90 / 4 = 22.5 degrees each, so they lie at
    // 22.5, 45 and 67.5 degrees. The start and end of the arc take the first and last places.
    for (int i = 1; i <= 3; ++i) {
        const double ang = 22.5 * i * std::numbers::pi / 180.0;  // clockwise on screen: y grows
        expectNear(pts[i], {float(10 * std::cos(ang)), float(10 * std::sin(ang))});
    }
    expectNear(pts[4], {0, 10});
    // The first flag appends the arc's centre after the five points, so the indices of the others
    // do not shift.
    pts = a.getControlPoints(true, false, false);
    ASSERT_EQ(pts.size(), 6u);
    expectNear(pts[5], {0, 0});
}

TEST(ShapeKeyPoints, LineDotHoleAndBoxKinds) {
    const TPointFArray l = line({0, 0}, {8, 0}).getControlPoints(false, false, false);
    ASSERT_EQ(l.size(), 5u);
    // A line is cut into quarters too: for length 8 the points lie at x = 0, 2, 4, 6 and 8, both
    // ends included.
    for (int i = 0; i < 5; ++i)
        expectNear(l[i], {2.0f * i, 0});

    EXPECT_EQ(dot({3, 4}, 1).getControlPoints(false, false, false), TPointFArray{TPointF(3, 4)});
    EXPECT_EQ(hole({3, 4}).getControlPoints(false, false, false), TPointFArray{TPointF(3, 4)});

    // A general outline answers with the corners of its box, clockwise on screen from the top
    // left. (1,8) is such a corner although the outline never passes through it.
    const TPointFArray box = other("M1,2 L5,2 L5,8 ").getControlPoints(false, false, false);
    EXPECT_EQ(box, (TPointFArray{{1, 2}, {5, 2}, {5, 8}, {1, 8}}));
}

TEST(ShapeKeyPoints, BezierQuartersFollowTheEnds) {
    TVek_Path b = bezier({0, 0}, {1, 0}, {2, 0}, {3, 0});
    EXPECT_EQ(b.getControlPoints(false, false, false), (TPointFArray{{0, 0}, {3, 0}}));
    // The third flag adds the curve points at t = 1/4, 1/2 and 3/4 behind the two ends. The
    // control points are evenly spaced, so x = 3t and the values are 0.75, 1.5 and 2.25.
    const TPointFArray q = b.getControlPoints(false, false, true);
    ASSERT_EQ(q.size(), 5u);
    expectNear(q[2], {0.75f, 0});
    expectNear(q[3], {1.5f, 0});
    expectNear(q[4], {2.25f, 0});

    // The repeated call must give the same list: quarter points already worked out must not be
    // appended a second time. The list is also in place before the end point moves, so the read
    // after setEndPt shows whether the change gets through.
    EXPECT_EQ(b.getControlPoints(false, false, true), q);
    b.setEndPt({6, 0});
    expectNear(b.getControlPoints(false, false, true)[1], {6, 0});
}

struct WalkCase {
    // Becomes the suffix of the test's name, so within one table it must be unique and use letters
    // and digits only, as GoogleTest demands.
    const char* name;
    const char* path;
    TPointFArray expected;
};

class PathPointWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(PathPointWalk, ListsDrawnPoints) {
    // The second flag switches from the key points of the kind to a walk over the elements of the
    // outline.
    EXPECT_EQ(other(GetParam().path).getControlPoints(false, true, false), GetParam().expected);
}

// A curve lists the point before it and then its own three, so the start of a lone curve appears
// twice. A second figure likewise repeats the last point of the first: (1,0) comes twice before
// (5,5). A move followed by another move, or by nothing, leaves no point, and a closing Z does not
// repeat the start.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathPointWalk,
    ::testing::Values(WalkCase{"Lines", "M0,0 L1,0 L2,0 ", {{0, 0}, {1, 0}, {2, 0}}},
                      WalkCase{"CurvesOneStepLate", "M0,0 C1,1 2,2 3,3 ", {{0, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                      WalkCase{"SecondFigureRepeatsEnd", "M0,0 L1,0 M5,5 L6,5 ",
                               {{0, 0}, {1, 0}, {1, 0}, {5, 5}, {6, 5}}},
                      WalkCase{"MoveAfterMoveSkipped", "M0,0 M5,5 L6,5 ", {{5, 5}, {6, 5}}},
                      WalkCase{"CloseAddsNothing", "M0,0 L1,0 L1,1 Z ", {{0, 0}, {1, 0}, {1, 1}}},
                      WalkCase{"LoneMove", "M1,1 ", {}}, WalkCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Boxes and centres -----------------------------------------------------------

TEST(ShapeBoundary, FollowsTheOutlineAndSetsStartEndCentreOnce) {
    // The centre of this outline is the mean of its vertices, ((0+4+4)/3, (0+0+2)/3) = (8/3, 2/3),
    // and not the middle of the box, which would be (2,1).
    TVek_Path s = other("M0,0 L4,0 L4,2 ");
    EXPECT_EQ(s.getBoundary(true), TRectF(0, 0, 4, 2));
    EXPECT_EQ(s.StartPt(), TPointF(0, 0));
    EXPECT_EQ(s.EndPt(), TPointF(4, 2));
    expectNear(s.StoredCenter(), {8.0f / 3, 2.0f / 3});

    // The box has been worked out by now, so this edit would expose a stale one. Shifting by 10
    // must turn the x range 0 to 4 into 10 to 14.
    s.mutableData().translate(10, 0);
    EXPECT_EQ(s.getBoundary(false), TRectF(10, 0, 14, 2));
}

TEST(ShapeBoundary, EmptyOutlineGivesStartEndRectangleUncached) {
    TVek_Path s = shape();
    s.setStartPt({5, 5});
    s.setEndPt({1, 2});
    // Left is greater than right here. Callers that need ordered corners must sort them for an
    // empty outline.
    EXPECT_EQ(s.getBoundary(true), TRectF(5, 5, 1, 2));  // as it stands, not normalised
    // Moving the end changes the next answer at once, so the rectangle from the first call was not
    // kept. getMinMaxRect looks at the outline alone and gives a default rectangle when there is
    // none.
    s.setEndPt({7, 9});
    EXPECT_EQ(s.getBoundary(), TRectF(5, 5, 7, 9));
    EXPECT_EQ(s.getMinMaxRect(), TRectF());
}

TEST(ShapeBoundary, CurvesAreBoxedByTheirControlPoints) {
    const TVek_Path d = dot({0, 0}, 2);
    EXPECT_EQ(d.getBoundary(), TRectF(-2, -2, 2, 2));
    // The curve itself rises only to y = -2.25, at t = 1/2, but its control points reach -3, and
    // the box goes by them. Such a box can be larger than the drawn shape.
    const TVek_Path c = other("M0,0 C0,-3 4,-3 4,0 ");
    EXPECT_EQ(c.getMinMaxRect(), TRectF(0, -3, 4, 0));
    EXPECT_EQ(c.getBoundary(), TRectF(0, -3, 4, 0));
}

struct CentreCase {
    const char* name;
    // A factory rather than a finished shape: each test builds its own, so what one test stores or
    // rewrites cannot reach another.
    std::function<TVek_Path()> make;
    TPointF centre;
};

class ShapeCentre : public ::testing::TestWithParam<CentreCase> {};

TEST_P(ShapeCentre, PropertyAgreesWithStoringReader) {
    TVek_Path s = GetParam().make();
    // Center is read before the other two, while nothing has asked this shape for its centre.
    // StoredCenter comes last and must hold the same point, compared exactly and not within a
    // tolerance.
    const TPointF looked = s.Center();
    expectNear(looked, GetParam().centre, 0.01f);  // a Bézier is boxed by its flattened points
    EXPECT_EQ(s.GetCenter(), looked);
    EXPECT_EQ(s.StoredCenter(), looked);
}

// The Bézier peaks at y = 3 for t = 1/2, so the middle of its flattened box is (2, 1.5). A box
// around its control points would reach 4 and give (2, 2).
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShapeCentre,
    ::testing::Values(CentreCase{"Line", [] { return line({0, 0}, {4, 2}); }, {2, 1}},
                      CentreCase{"Bezier", [] { return bezier({0, 0}, {0, 4}, {4, 4}, {4, 0}); }, {2, 1.5f}},
                      CentreCase{"Other", [] { return other("M0,0 L4,0 L4,2 "); }, {8.0f / 3, 2.0f / 3}},
                      CentreCase{"Ellipse", [] { return ellipse({3, 3}, 2, 4); }, {3, 3}},
                      CentreCase{"Dot", [] { return dot({-1, 2}, 1); }, {-1, 2}},
                      CentreCase{"Hole", [] { return hole({4, 5}); }, {4, 5}},
                      CentreCase{"EmptyOther", [] { return other(""); }, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeBoundary, CalcCenterMovesOutlineAndItsBox) {
    TVek_Path s = other("M2,2 L6,2 L6,4 ");
    // Asking for the box first fills the cache that the move has to replace. The shift goes by the
    // middle of the box, (4,3), so x 2 to 6 becomes -2 to 2 and y 2 to 4 becomes -1 to 1. The
    // returned centre is the one after the move.
    EXPECT_EQ(s.getBoundary(), TRectF(2, 2, 6, 4));
    EXPECT_EQ(s.calcCenter(), TPointF(0, 0));
    EXPECT_EQ(s.getMinMaxRect(), TRectF(-2, -1, 2, 1));
    EXPECT_EQ(s.getBoundary(), TRectF(-2, -1, 2, 1));
}

// ---- Pieces and lengths -----------------------------------------------------------

TEST(ShapePieces, ClosedFigureSkipsItsClosingSegment) {
    const TVek_Path s = other("M0,0 L1,0 L1,1 Z ");
    // Each rectangle stands for a directed piece: left and top are its start, right and bottom its
    // end, so right may be less than left. The closing run from (1,1) to (0,0) is left out. Asking
    // backwards reverses the order of the pieces and the direction of each.
    EXPECT_EQ(s.getIntervals(false), (std::vector<TRectF>{{0, 0, 1, 0}, {1, 0, 1, 1}}));
    EXPECT_EQ(s.getIntervals(true), (std::vector<TRectF>{{1, 1, 1, 0}, {1, 0, 0, 0}}));
    EXPECT_EQ(s.getIntervalsFast(true),
              (std::vector<TPathInterval>{{{1, 1}, {1, 0}}, {{1, 0}, {0, 0}}}));
    EXPECT_TRUE(other("").getIntervalsFast(false).empty());
}

TEST(ShapePieces, FastPiecesOfAFlattenedOutlineMatchTheFlattenedCopy) {
    // These three kinds are stored already as straight pieces, so reading the outline directly
    // must give the same points, in the same order, as going through a flattened copy.
    for (const TVek_Path& s : {arc({0, 0}, 10, {10, 0}, 135), ellipse({1, 1}, 6, 3), line({0, 0}, {3, 4})}) {
        const std::vector<TRectF> slow = s.getIntervals(false);
        const std::vector<TPathInterval> fast = s.getIntervalsFast(false);
        ASSERT_EQ(slow.size(), fast.size()) << s.ShapeType().toStdString();
        for (size_t i = 0; i < fast.size(); ++i) {
            EXPECT_EQ(slow[i].topLeft(), fast[i].St);
            EXPECT_EQ(slow[i].bottomRight(), fast[i].Ed);
        }
    }
    // A dot keeps its curves: only the copy is flattened.
    EXPECT_TRUE(dot({0, 0}, 1).getIntervalsFast(false).empty());
    EXPECT_FALSE(dot({0, 0}, 1).getIntervals(false).empty());
}

struct LengthCase {
    const char* name;
    std::function<TVek_Path()> make;
    float length;
    float tolerance;
};

class ShapeLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ShapeLength, TotalAndWalksAgree) {
    const TVek_Path s = GetParam().make();
    const float total = s.calcTotalLength();
    EXPECT_NEAR(total, GetParam().length, GetParam().tolerance);
    // The size is cast before 1 is taken off, so an outline without pieces gives -1 and goes to
    // the other branch. Both indices of a walk are included, so 0 to last covers the whole length
    // in either direction.
    const int last = static_cast<int>(s.getIntervals(false).size()) - 1;
    if (last >= 0) {
        EXPECT_NEAR(s.calcLengthBetween(0, last, +1), total, 1e-3);
        EXPECT_NEAR(s.calcLengthBetween(last, 0, -1), total, 1e-3);
    } else {
        EXPECT_EQ(s.calcLengthBetween(0, 0, 1), 0.0f);
    }
    EXPECT_FALSE(std::isnan(s.calcLengthFromAnIndex(0, +1)));
}

// A sweep of 360 has length 0, and 400 draws only the 40 degrees beyond a full turn: 5 * 40 * pi /
// 180, about 3.49. The hole has four sides of sqrt(0.25 + 1), about 4.47 in total. The text counts
// 3 + 4 for its first figure, without the closing side of 5 or the jump to the next figure, plus
// about 4 for the curve.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShapeLength,
    ::testing::Values(
        LengthCase{"Line", [] { return line({0, 0}, {6, 8}); }, 10, 1e-5f},
        LengthCase{"ZeroLengthLine", [] { return line({2, 2}, {2, 2}); }, 0, 0},
        LengthCase{"QuarterArc", [] { return arc({0, 0}, 10, {10, 0}, 90); }, float(5 * std::numbers::pi), 0.01f},
        LengthCase{"ZeroRadiusArc", [] { return arc({1, 1}, 0, {1, 1}, 90); }, 0, 0},
        LengthCase{"SweepZeroArc", [] { return arc({0, 0}, 5, {5, 0}, 0); }, 0, 0},
        LengthCase{"Sweep360Arc", [] { return arc({0, 0}, 5, {5, 0}, 360); }, 0, 0},
        LengthCase{"Sweep400Arc", [] { return arc({0, 0}, 5, {5, 0}, 400); }, float(5 * 40 * std::numbers::pi / 180),
                   0.01f},
        LengthCase{"Circle", [] { return ellipse({0, 0}, 20, 20); }, float(20 * std::numbers::pi), 0.05f},
        LengthCase{"ZeroSizeEllipse", [] { return ellipse({3, 3}, 0, 0); }, 0, 0},
        LengthCase{"Dot", [] { return dot({0, 0}, 5); }, float(10 * std::numbers::pi), 0.05f},
        LengthCase{"Bezier", [] { return bezier({0, 0}, {1, 0}, {2, 0}, {3, 0}); }, 3, 1e-4f},
        LengthCase{"DiamondHole", [] { return hole({1, 1}); }, float(4 * std::sqrt(0.25 + 1.0)), 1e-4f},
        LengthCase{"Text", [] { return text("M0,0 L3,0 L3,4 Z M5,0 C5,2 7,2 7,0 "); }, 7 + 4.0f, 0.5f},
        LengthCase{"Empty", [] { return other(""); }, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeLengthWalk, PassingAnEndIsNaNExceptOnAnEllipse) {
    // Seven pieces of length 1, numbered 0 to 6. Walking up from 5 cannot reach 2 before the
    // outline ends, and NaN reports that, so callers have to test for it.
    const TVek_Path l = other("M0,0 L1,0 L2,0 L3,0 L4,0 L5,0 L6,0 L7,0 ");
    EXPECT_TRUE(std::isnan(l.calcLengthBetween(5, 2, +1)));
    EXPECT_TRUE(std::isnan(l.calcLengthBetween(2, 5, -1)));
    EXPECT_TRUE(std::isnan(arc({0, 0}, 10, {10, 0}, 90).calcLengthBetween(5, 2, +1)));
    // Pieces 2, 3, 4 and 5 are all counted, which makes 4 and not 3. Equal indices give the length
    // of that one piece whatever the step, while a step of 0 between different indices never
    // arrives and gives NaN.
    EXPECT_FLOAT_EQ(l.calcLengthBetween(2, 5, +1), 4);
    EXPECT_FLOAT_EQ(l.calcLengthBetween(3, 3, -1), 1);
    EXPECT_TRUE(std::isnan(l.calcLengthBetween(2, 5, 0)));
    EXPECT_FLOAT_EQ(l.calcLengthBetween(3, 3, 0), 1);

    const TVek_Path e = ellipse({0, 0}, 20, 10);
    const std::vector<TRectF> pieces = e.getIntervals(false);
    double expected = 0;
    // On an ellipse the walk continues past the last piece to the first. From 5 to 2 it therefore
    // covers 5 to the last and then 0 to 2, which the two loops add up.
    for (size_t i = 5; i < pieces.size(); ++i)
        expected += std::hypot(pieces[i].right - pieces[i].left, pieces[i].bottom - pieces[i].top);
    for (size_t i = 0; i <= 2; ++i)
        expected += std::hypot(pieces[i].right - pieces[i].left, pieces[i].bottom - pieces[i].top);
    EXPECT_NEAR(e.calcLengthBetween(5, 2, +1), expected, 1e-3);
}

TEST(ShapeLengthWalk, FromAPointToEitherEnd) {
    const TVek_Path l = line({0, 0}, {10, 0});
    EXPECT_FLOAT_EQ(l.calcLengthFromAPoint({5, 0}, +1), 5);
    EXPECT_FLOAT_EQ(l.calcLengthFromAPoint({5, 0}, -1), 5);
    EXPECT_FLOAT_EQ(l.calcLengthFromAPoint({5, 3}, +1), 0);  // off the outline

    const TVek_Path p = other("M0,0 L4,0 L4,3 ");
    // The walk starts inside a piece and counts only the rest of it: from (1,0) forwards 3 remain
    // of the first piece, plus 3 for the second. From (4,1) backwards it is 1 plus the whole 4.
    EXPECT_FLOAT_EQ(p.calcLengthFromAPoint({1, 0}, +1), 3 + 3);
    EXPECT_FLOAT_EQ(p.calcLengthFromAPoint({4, 1}, -1), 1 + 4);
    EXPECT_FLOAT_EQ(p.calcLengthFromAnIndex(2, -1), 3 + 4);
    EXPECT_FLOAT_EQ(p.calcLengthFromAnIndex(0, +1), 4 + 3);
}

// ---- Tests on points and boxes --------------------------------------------------------

TEST(ShapeOnPath, ToleranceBoundsTheCrossProduct) {
    EXPECT_EQ(line({0, 0}, {1, 0}).isOnPath({0.5f, 0.05f}, 0.1f), 0);
    EXPECT_FALSE(line({0, 0}, {3, 0}).isOnPath({1.5f, 0.05f}, 0.1f));
    EXPECT_EQ(other("M0,0 L1,0 L1,1 ").isOnPath({1, 0.5f}, 0.1f), 1);
    EXPECT_FALSE(line({2, 2}, {2, 2}).isOnPath({2, 2}, 0.1f));  // no piece of non-zero length
    EXPECT_FALSE(other("").isOnPath({0, 0}, 0.1f));
}

TEST(ShapeOnPath, PerpendicularFootOnALineShape) {
    const TVek_Path l = line({0, 0}, {10, 0});
    // The normal is the unit vector from the point to its foot: from (3,4) to (3,0) it is (0,-1).
    TPerpendicularFoot f = calcPerpendicularFoot({3, 4}, l);
    EXPECT_TRUE(f);
    expectNear(f.foot, {3, 0});
    EXPECT_NEAR(f.distance, 4, 1e-4);
    expectNear(f.normal, {0, -1});
    // The foot lies past the end at x = 10, so the result converts to false, yet foot and normal
    // are still filled in for the extended line. A line without length has no direction; the
    // result is false and the foot must still be finite.
    f = calcPerpendicularFoot({12, -4}, l);
    EXPECT_FALSE(f);
    expectNear(f.foot, {12, 0});
    expectNear(f.normal, {0, 1});
    f = calcPerpendicularFoot({1, 1}, line({2, 2}, {2, 2}));
    EXPECT_FALSE(f);
    EXPECT_TRUE(finite(f.foot));
}

TEST(ShapeBoxTests, InRangeContainmentAndProximity) {
    const TVek_Path l = line({0, 100}, {50, 100});
    // With the last argument true, sharing the x range is enough for a line. With false the
    // position in y counts as well, and the line at y = 100 is nowhere near the box.
    EXPECT_TRUE(l.inRange({10, 0}, {20, 10}, true));  // far below, but spans the x range
    EXPECT_FALSE(l.inRange({10, 0}, {20, 10}, false));
    EXPECT_TRUE(l.inRange({60, 110}, {-1, 90}, false));  // corners in any order
    EXPECT_FALSE(l.inRange({60, 0}, {70, 10}, true));

    const TVek_Path h = hole({5, 5});
    // A hole follows another rule even with true: its box must have a corner inside the range. The
    // next range spans its x but lies below it in y, and so does not match.
    EXPECT_TRUE(h.inRange({5, 5}, {10, 10}, true));  // a corner of its box is inside
    EXPECT_FALSE(h.inRange({0, 20}, {10, 30}, true));

    EXPECT_TRUE(l.isAPointInsideShape({50, 100}));
    EXPECT_FALSE(l.isAPointInsideShape({51, 100}));
    // The outline stays empty, so the box runs from (5,5) to (1,1) with its corners the wrong way
    // round. The test must order them first, and (1,5) on the very edge counts as inside.
    TVek_Path r = shape();
    r.setStartPt({5, 5});
    r.setEndPt({1, 1});
    EXPECT_TRUE(r.isInRect({1, 5}));
    EXPECT_FALSE(r.isInRect({0.9f, 3}));

    // A gap of 0.005 still counts as touching and one of 0.02 does not, whether it is in x or in
    // y.
    EXPECT_TRUE(line({0, 0}, {1, 0}).doesItIntersectWith(line({1.005f, 0}, {2, 0})));
    EXPECT_FALSE(line({0, 0}, {1, 0}).doesItIntersectWith(line({1.02f, 0}, {2, 0})));
    EXPECT_FALSE(line({0, 0}, {1, 0}).doesItIntersectWith(line({0, 1.02f}, {1, 1.02f})));
}

struct IdentityCase {
    const char* name;
    std::function<TVek_Path()> a;
    std::function<TVek_Path()> b;
    bool identical;
};

class ShapeIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(ShapeIdentity, ComparesByKind) {
    // Checked both ways round, since the answer must not depend on which shape is asked.
    EXPECT_EQ(GetParam().a().isIdentical(GetParam().b()), GetParam().identical);
    EXPECT_EQ(GetParam().b().isIdentical(GetParam().a()), GetParam().identical);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ShapeIdentity,
    ::testing::Values(
        IdentityCase{"LinesSwapped", [] { return line({0, 0}, {1, 1}); }, [] { return line({1, 1}, {0, 0}); }, true},
        IdentityCase{"LinesOnTheGrid", [] { return line({0, 0}, {1, 1}); },
                     [] { return line({0.004f, 0}, {1, 1.001f}); }, true},
        IdentityCase{"LinesApart", [] { return line({0, 0}, {1, 1}); }, [] { return line({0, 0}, {1, 1.01f}); },
                     false},
        IdentityCase{"KindsDiffer", [] { return line({0, 0}, {1, 1}); }, [] { return other("M0,0 L1,1 "); }, false},
        IdentityCase{"EllipsesWidthApart", [] { return ellipse({0, 0}, 10, 5); },
                     [] { return ellipse({0, 0}, 10.000001f, 5); }, false},
        IdentityCase{"EllipsesSame", [] { return ellipse({2, 3}, 10, 5); }, [] { return ellipse({2, 3}, 10, 5); },
                     true},
        IdentityCase{"Dots", [] { return dot({2, 3}, 1); }, [] { return dot({2, 3}, 4); }, true},
        IdentityCase{"Holes", [] { return hole({2, 3}); }, [] { return hole({2, 3.01f}); }, false},
        IdentityCase{"ArcsReversed", [] { return arc({0, 0}, 10, {10, 0}, 90); },
                     [] {
                         TVek_Path a = arc({0, 0}, 10, {10, 0}, 90);
                         a.reversePath();
                         return a;
                     },
                     true},
        IdentityCase{"ArcsOtherRadius", [] { return arc({0, 0}, 10, {10, 0}, 90); },
                     [] {
                         TVek_Path a = arc({0, 0}, 10, {10, 0}, 90);
                         // Only the height changes; the points and the sweep stay, so the radius
                         // alone has to tell the two arcs apart. A difference of 0.0001 would be
                         // lost on the grid used for lines.
                         a.setHeight(10.0001f);
                         return a;
                     },
                     false},
        IdentityCase{"BeziersOtherControl", [] { return bezier({0, 0}, {1, 1}, {2, 1}, {3, 0}); },
                     [] { return bezier({0, 0}, {1, 1}, {2, 1.1f}, {3, 0}); }, false},
        IdentityCase{"BeziersAllFourReversed", [] { return bezier({0, 0}, {1, 1}, {2, 1}, {3, 0}); },
                     [] { return bezier({3, 0}, {2, 1}, {1, 1}, {0, 0}); }, true},
        IdentityCase{"BeziersEndsAloneSwapped", [] { return bezier({0, 0}, {1, 1}, {2, 1}, {3, 0}); },
                     [] { return bezier({3, 0}, {1, 1}, {2, 1}, {0, 0}); }, false},
        IdentityCase{"OthersByText", [] { return other("M0,0 L1,1 "); }, [] { return other("M0,0 L1,1 "); }, true},
        IdentityCase{"OthersDiffer", [] { return other("M0,0 L1,1 "); }, [] { return other("M0,0 L1,1.0001 "); },
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Straight lines -----------------------------------------------------------------

TEST(ShapeLines, ParametersAndCrossings) {
    // The ends differ by 0.004 in x and the line still counts as vertical. It then reports a fixed
    // large number as its slope, which must not be used in arithmetic as a real one.
    TVek_Path v = line({1, 0}, {1.004f, 5});
    EXPECT_TRUE(v.IsVerticalLine());
    EXPECT_EQ(v.Line_param_a(), 2147483648.0f);
    TVek_Path h = line({0, 2}, {5, 2.003f});
    EXPECT_TRUE(h.IsHorizontalLine());
    EXPECT_EQ(h.Line_param_b(), 2.0f);
    TVek_Path d = line({0, 1}, {2, 5});
    EXPECT_FLOAT_EQ(d.Line_param_a(), 2);
    EXPECT_FLOAT_EQ(d.Line_param_b(), 1);

    expectNear(*v.calcCrossPointWith(h), {1, 2});
    expectNear(*h.calcCrossPointWith(v), {1, 2});
    // The slope-and-offset form y = 2x + 1 gives x = 0.5 at y = 2 and y = 3 at x = 1. Against y =
    // 4 - x it gives 3x = 3, which is (1,3).
    expectNear(*d.calcCrossPointWith(h), {0.5f, 2});
    expectNear(*d.calcCrossPointWith(v), {1, 3});
    expectNear(*d.calcCrossPointWith(line({0, 4}, {4, 0})), {1, 3});
    EXPECT_FALSE(h.calcCrossPointWith(line({0, 7}, {9, 7})));
    EXPECT_FALSE(v.calcCrossPointWith(line({3, 0}, {3, 1})));
    // The slopes are 2 and 2.0005. They are close enough to count as parallel, so there is no
    // crossing.
    EXPECT_FALSE(d.calcCrossPointWith(line({0, 0}, {2, 4.001f})));
}

TEST(ShapeLines, EndsAndNearestBezierPoint) {
    // Start values that occur in none of the outlines below, so an argument left untouched can be
    // told from one that was written.
    TPointF a(-1, -1), b(-1, -1);
    other("M0,0 L0,0 L3,4 L5,5 ").getFirstTwoPoints(a, b);
    EXPECT_EQ(a, TPointF(0, 0));
    EXPECT_EQ(b, TPointF(3, 4));
    // Repeated points at the end are skipped, and the pair still comes in drawing order: the last
    // point goes into the second argument. With a lone move only that second argument is written.
    other("M0,0 L3,4 L5,5 L5,5 ").getLastTwoPoints(a, b);
    EXPECT_EQ(a, TPointF(3, 4));
    EXPECT_EQ(b, TPointF(5, 5));

    TPointF c(-1, -1), e(-2, -2);
    other("M7,7 L7,7 ").getFirstTwoPoints(c, e);
    EXPECT_EQ(c, TPointF(7, 7));
    EXPECT_EQ(e, TPointF(-2, -2));  // no second distinct point: left as it was
    c = TPointF(-1, -1);
    other("M7,7 ").getLastTwoPoints(c, e);
    EXPECT_EQ(c, TPointF(-1, -1));
    EXPECT_EQ(e, TPointF(7, 7));

    // On this straight curve x = 3t, so the nearest point to (1.5, 1) is at t = 0.5.
    const auto near = bezier({0, 0}, {1, 0}, {2, 0}, {3, 0}).findNearestBezierT({1.5f, 1});
    EXPECT_FLOAT_EQ(near.t, 0.5f);
    expectNear(near.point, {1.5f, 0});
}

// ---- Rewriting geometry ------------------------------------------------------------------

TEST(ShapeReverse, ArcRunsBackKeepsStartAngle) {
    TVek_Path a = arc({0, 0}, 10, {10, 0}, 90);
    const TVek_Path before = a;
    a.reversePath();
    EXPECT_EQ(a.StartPt(), before.EndPt());
    EXPECT_EQ(a.EndPt(), before.StartPt());
    EXPECT_EQ(a.SweepAngle(), -90.0f);
    // The start angle stays at 0 although the arc now starts at (0,10), which is at 90 degrees.
    // After a reversal the start point cannot be worked out from StartAngle.
    EXPECT_EQ(a.StartAngle(), before.StartAngle());
    // Same points, the other way, the zero-length head piece dropped.
    const std::vector<TPathInterval> fwd = before.getIntervalsFast(false);
    std::vector<TPathInterval> back = a.getIntervalsFast(true);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.front().St, fwd.front().St);
    EXPECT_EQ(back.back().Ed, fwd.back().Ed);
    EXPECT_NEAR(a.calcTotalLength(), before.calcTotalLength(), 1e-4);
}

TEST(ShapeReverse, CachesFollowTheReversedOutline) {
    // The curve is deliberately lopsided, so its points at 1/4 and 3/4 differ and a list left in
    // the old order would show. Both the quarter points and the box are read before the reversal
    // to have them stored.
    TVek_Path b = bezier({0, 0}, {0, 4}, {4, 4}, {8, 0});
    const TPointFArray q = b.getControlPoints(false, false, true);
    const TRectF box = b.getBoundary();
    b.reversePath();
    const TPointFArray r = b.getControlPoints(false, false, true);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0], TPointF(8, 0));
    EXPECT_EQ(r[1], TPointF(0, 0));
    // Reversing replaces t by 1 - t, so the new point at 1/4 is the old one at 3/4 and the other
    // way round.
    expectNear(r[2], q[4], 1e-3f);
    expectNear(r[4], q[2], 1e-3f);
    EXPECT_EQ(b.getBoundary(), box);

    TVek_Path l = line({0, 0}, {3, 4});
    l.reversePath();
    EXPECT_EQ(l.pathText(), "M3,4 L0,0 ");
    TVek_Path e = ellipse({0, 0}, 4, 2);
    const QString text = e.pathText();
    e.reversePath();
    EXPECT_EQ(e.pathText(), text);  // other kinds stay as they are
}

struct SplitCase {
    const char* name;
    float sweep;
    size_t listed;  // pieces returned; the shape itself is one more
    // Sign included, so the pieces keep the direction of the whole: -200 gives three pieces of
    // about -66.7.
    float pieceSweep;
};

class ShapeSplitArc : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ShapeSplitArc, EqualPiecesChainedEndToEnd) {
    const SplitCase& c = GetParam();
    TVek_Path a = arc({0, 0}, 10, {10, 0}, c.sweep);
    a.setName("part");
    // The end and the length are taken before the split, because splitArc turns the shape itself
    // into the last piece.
    const TPointF end = a.EndPt();
    const float total = a.calcTotalLength();
    std::vector<TVek_Path> pieces = a.splitArc();
    ASSERT_EQ(pieces.size(), c.listed);
    // The returned pieces come first in drawing order and the shape itself closes the chain, so it
    // has to be appended at the end for the joints to be checked.
    pieces.push_back(a);
    float sum = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TVek_Path& p = pieces[i];
        EXPECT_NEAR(p.SweepAngle(), c.pieceSweep, 1e-3);
        EXPECT_EQ(p.ID(), a.ID());
        EXPECT_EQ(p.GUID(), a.GUID());
        EXPECT_EQ(p.Name(), "part");
        if (i + 1 < pieces.size())
            expectNear(p.EndPt(), pieces[i + 1].StartPt(), 1e-3f);
        // Each piece's box is the box of its own outline.
        TVek_Path fresh = p;
        fresh.resetBoundary();
        EXPECT_EQ(p.getBoundary(), fresh.getBoundary());
        sum += p.calcTotalLength();
    }
    EXPECT_EQ(pieces.back().EndPt(), end);
    EXPECT_NEAR(sum, total, 0.02);
}

// A sweep of up to 90 stays whole. A longer one is cut into one piece more than the number of full
// quarter turns in it: 180 / 90 = 2 gives three of 60, and 359 has three full quarters and gives
// four of 89.75. 720 is held as 360 and gives five of 72.
INSTANTIATE_TEST_SUITE_P(Sweeps, ShapeSplitArc,
                         ::testing::Values(SplitCase{"Sweep180", 180, 2, 60}, SplitCase{"Sweep90", 90, 0, 90},
                                           SplitCase{"SweepMinus200", -200, 2, -200.0f / 3},
                                           SplitCase{"Sweep270", 270, 3, 67.5f},
                                           SplitCase{"Sweep359", 359, 3, 89.75f},
                                           SplitCase{"Sweep720StoredAs360", 720, 4, 72},
                                           SplitCase{"Sweep0", 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeSplitArc, OtherKindsAreNotSplit) {
    TVek_Path l = line({0, 0}, {1, 0});
    // By its sweep alone this line would qualify for three pieces, so the kind is what must stop
    // the split.
    l.setSweepAngle(180);
    EXPECT_TRUE(l.splitArc().empty());
    EXPECT_EQ(l.ShapeType(), "LINE");
}

TEST(ShapeArcToBezier, QuarterCircleHandles) {
    TVek_Path a = arc({0, 0}, 1, {1, 0}, 90);
    a.convertArcToBezier();
    EXPECT_EQ(a.ShapeType(), "BEZIER");
    // The handle length for a unit circle is 4/3 * tan(sweep / 4). For 90 degrees the angle is pi
    // / 8 and k is about 0.552. The handles follow the tangents at both ends, and a negative sweep
    // mirrors them in y.
    const float k = float(4.0 / 3.0 * std::tan(std::numbers::pi / 8));
    expectNear(a.BezierCp1(), {1, k});
    expectNear(a.BezierCp2(), {k, 1});
    expectNear(a.StartPt(), {1, 0});
    expectNear(a.EndPt(), {0, 1});

    TVek_Path b = arc({0, 0}, 1, {1, 0}, -90);
    b.convertArcToBezier();
    expectNear(b.BezierCp1(), {1, -k});

    TVek_Path half = arc({0, 0}, 2, {2, 0}, 180);
    half.convertArcToBezier();
    // The handle grows with the radius: 2 * 4/3 * tan(45 degrees) is about 2.67. Half a turn is
    // still converted, but the 200 degrees below are refused and leave both kind and outline as
    // they were.
    const float k2 = float(2 * 4.0 / 3.0 * std::tan(std::numbers::pi / 4));
    expectNear(half.BezierCp1(), {2, k2});
    expectNear(half.BezierCp2(), {-2, k2});

    TVek_Path wide = arc({0, 0}, 1, {1, 0}, 200);
    const QString text = wide.pathText();
    wide.convertArcToBezier();
    EXPECT_EQ(wide.ShapeType(), "ARC");
    EXPECT_EQ(wide.pathText(), text);
}

// ---- Degenerate shapes through every query ------------------------------------------

struct DegenerateCase {
    const char* name;
    std::function<TVek_Path()> make;
};

class DegenerateShape : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(DegenerateShape, EveryQueryAnswersWithoutNaN) {
    TVek_Path s = GetParam().make();
    EXPECT_NO_THROW(s.pathText());
    EXPECT_FALSE(std::isnan(s.calcTotalLength()));
    EXPECT_FALSE(std::isnan(s.calcLengthFromAPoint(s.StartPt(), 1)));
    EXPECT_FALSE(std::isnan(s.calcLengthFromAnIndex(0, 1)));
    // Runs through the eight combinations of the three flags, as each flag adds or replaces points
    // by a path of its own.
    for (bool a : {false, true})
        for (bool b : {false, true})
            for (bool c : {false, true})
                for (const TPointF& p : s.getControlPoints(a, b, c))
                    EXPECT_TRUE(finite(p));
    EXPECT_TRUE(finite(s.getBoundary()));
    EXPECT_TRUE(finite(s.getMinMaxRect()));
    EXPECT_TRUE(finite(s.Center()));
    EXPECT_TRUE(finite(s.GetCenter()));
    // Comes after the other boxes and centres because true also writes the start, end and centre
    // into the shape. Earlier it would change what those reads see.
    EXPECT_TRUE(finite(s.getBoundary(true)));
    s.isOnPath({0, 0}, 0.1f);
    s.inRange({-1, -1}, {1, 1}, true);
    // Compared with a shape made the same way, not with itself: a NaN in
    // the comparison would tell two equal shapes apart.
    EXPECT_TRUE(s.isIdentical(GetParam().make()));
    EXPECT_FALSE(s.isIdentical(line({50, 50}, {60, 70})));
    if (!s.Data().isEmpty())  // an empty outline is boxed by its start and end as they stand
        EXPECT_TRUE(s.doesItIntersectWith(s));
    // Each rewrite works on a fresh copy, so reversing, splitting and converting all start from
    // the same degenerate outline and not from each other's result.
    TVek_Path r = s;
    r.reversePath();
    EXPECT_NO_THROW(r.pathText());
    TVek_Path sp = s;
    for (const TVek_Path& p : sp.splitArc())
        EXPECT_NO_THROW(p.pathText());
    EXPECT_NO_THROW(sp.pathText());
    TVek_Path bz = s;
    if (bz.ShapeType() == "ARC")
        bz.convertArcToBezier();
    EXPECT_NO_THROW(bz.pathText());
}

// Several cases fail in different places: a lone move has an outline but no piece, an empty text
// has no outline at all, and a line without length has a piece but no direction. Arcs with radius
// 0 come with a narrow and a wide sweep because only the wide one is split.
INSTANTIATE_TEST_SUITE_P(
    Shapes, DegenerateShape,
    ::testing::Values(DegenerateCase{"ZeroLengthLine", [] { return line({2, 2}, {2, 2}); }},
                      DegenerateCase{"ZeroRadiusArc", [] { return arc({1, 1}, 0, {1, 1}, 90); }},
                      DegenerateCase{"ZeroRadiusArcWideSweep", [] { return arc({1, 1}, 0, {1, 1}, 300); }},
                      DegenerateCase{"SweepZeroArc", [] { return arc({0, 0}, 5, {5, 0}, 0); }},
                      DegenerateCase{"Sweep360Arc", [] { return arc({0, 0}, 5, {5, 0}, 360); }},
                      DegenerateCase{"SweepOver360Arc", [] { return arc({0, 0}, 5, {5, 0}, 725); }},
                      DegenerateCase{"ZeroSizeEllipse", [] { return ellipse({3, 3}, 0, 0); }},
                      DegenerateCase{"ZeroRadiusDot", [] { return dot({3, 3}, 0); }},
                      DegenerateCase{"PointBezier", [] { return bezier({1, 1}, {1, 1}, {1, 1}, {1, 1}); }},
                      DegenerateCase{"EmptyOther", [] { return other(""); }},
                      DegenerateCase{"EmptyText",
                                     [] {
                                         TVek_Path t = shape();
                                         t.drawTextPath("", {1, 1}, 10, 30, "Any", 0, 1);
                                         return t;
                                     }},
                      DegenerateCase{"ZeroSizeHole",
                                     [] {
                                         auto iron = std::make_shared<TPrickingIron>();
                                         iron->setWidth(0);
                                         iron->setHeight(0);
                                         TVek_Path h = shape();
                                         h.createStichPath({2, 2}, false, iron, 0, 0);
                                         return h;
                                     }},
                      DegenerateCase{"HoleWithoutIron",
                                     [] {
                                         TVek_Path h = shape();
                                         // A null iron is a valid argument here: the call must
                                         // return and leave a shape that answers the queries.
                                         h.createStichPath({2, 2}, false, nullptr, 0, 0);
                                         return h;
                                     }},
                      DegenerateCase{"LoneMove", [] { return other("M4,4 "); }}),
    [](const auto& info) { return std::string(info.param.name); });
