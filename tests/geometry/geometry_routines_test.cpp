/*
 * Pins down the geometry helpers with hand-worked values: rounding, point comparison, vectors,
 * rotation, segments and lines, colour and point text, and arc length along a cubic. Most tests
 * walk a table of named cases and print the name on a failure, so a broken row can be found
 * without a debugger. The tests share no state and can run in any order. Where no simple value
 * exists, a result is held against a second way of getting it, such as a cross product, a twin
 * function or a fine polyline.
 */
#include "core/errors.h"
#include "geometry/geometry_routines.h"
#include "core/rounding.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// Each coordinate is held to eps by itself, so a point may lie up to about 1.4 times eps away and
// still pass.
void expectNear(TPointF actual, TPointF expected, float eps, const std::string& where) {
    EXPECT_NEAR(actual.x, expected.x, eps) << where;
    EXPECT_NEAR(actual.y, expected.y, eps) << where;
}

}  // namespace

// ---- Rounding -----------------------------------------------------------

TEST(Rounding, TwoDecimalsRoundsHalfAwayFromZeroOnTheWidenedSingle) {
    struct Case {
        const char* name;
        float in;
        float out;
    };
    const std::vector<Case> cases{
        {"tieUp", 0.125f, 0.13f},
        {"tieDownNegative", -0.125f, -0.13f},
        // 1.005f is 1.00499999..., below the tie once widened to double.
        {"singleJustBelowTie", 1.005f, 1.0f},
        {"negativeSingleJustBelowTie", -1.005f, -1.0f},
        {"roundsUp", 0.996f, 1.0f},
        {"roundsDown", 1.004f, 1.0f},
        {"above", 1.006f, 1.01f},
        {"zero", 0.0f, 0.0f},
    };
    // The comparison is exact, so the rounded result must be the very single that the decimal
    // literal gives: 0.125 is 12.5 hundredths, goes to 13 and must come back as 0.13f.
    for (const Case& c : cases)
        EXPECT_EQ(roundTo2Decimals(c.in), c.out) << c.name;
}

TEST(Rounding, FourDecimalPointsRoundEachCoordinateAwayFromZero) {
    // In steps of 0.0001 the inputs are 0.61 and -0.61, which go to 1 and -1: the sign does not
    // change the size of the result.
    EXPECT_EQ(roundPointTo4Decimals({0.000061f, -0.000061f}), TPointF(0.0001f, -0.0001f));
    // The second coordinate is -0.4 of a step and rounds to zero; a minus sign left on that zero
    // would not matter, since -0.0 equals 0.0.
    EXPECT_EQ(roundPointTo4Decimals({0.00015f, -0.00004f}), TPointF(0.0002f, 0.0f));
    // 12.34565f is 12.3456497... once widened: below the tie.
    EXPECT_EQ(roundPointTo4Decimals({12.34565f, 3.0f}), TPointF(12.3456f, 3.0f));
}

TEST(Rounding, HalfEvenAndHalfAwayDifferOnlyOnTies) {
    struct Case {
        const char* name;
        double in;
        int decimals;
        double halfEven;
        double halfAway;
    };
    // Only exactly representable ties, so the rule itself is what is tested.
    const std::vector<Case> cases{
        {"evenDown", 2.5, 0, 2.0, 3.0},
        {"oddUp", 3.5, 0, 4.0, 4.0},
        {"negativeTie", -2.5, 0, -2.0, -3.0},
        {"twoDecimalsTie", 0.125, 2, 0.12, 0.13},
        {"twoDecimalsOddTie", 0.375, 2, 0.38, 0.38},
        {"negativeTwoDecimals", -0.125, 2, -0.12, -0.13},
        {"noTie", 0.126, 2, 0.13, 0.13},
        {"tens", 1250.0, -2, 1200.0, 1300.0},
        {"fiveDecimals", 0.999996, 5, 1.0, 1.0},
    };
    // A negative count of decimals rounds to the left of the point: with -2, 1250 is 12.5
    // hundreds, which half-even takes to 12 (1200) and half-away to 13 (1300). The comparison
    // allows a few units in the last place, as scaling by a power of ten may leave such an error.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(rounding::halfEven(c.in, c.decimals), c.halfEven) << c.name;
        EXPECT_DOUBLE_EQ(rounding::halfAwayFromZero(c.in, c.decimals), c.halfAway) << c.name;
    }
    // NaN is unequal even to itself, so it needs isnan here; infinity can be compared directly and
    // must come through unchanged.
    EXPECT_TRUE(std::isnan(rounding::halfEven(std::numeric_limits<double>::quiet_NaN(), 3)));
    EXPECT_EQ(rounding::halfEven(std::numeric_limits<double>::infinity(), 3), std::numeric_limits<double>::infinity());
}

TEST(Rounding, ViewPointsGoToTheMicronGridTiesToEven) {
    // 0.0625 is 62.5 thousandths and goes down to the even 62, while 0.1875 is 187.5 thousandths
    // and goes up to the even 188.
    EXPECT_EQ(rounding::roundPointToMicrons({0.0625f, 0.1875f}), TPointF(0.062f, 0.188f));
    EXPECT_EQ(rounding::roundPointToMicrons({-0.0625f, 12.34567f}), TPointF(-0.062f, 12.346f));
}

// ---- Same point and fuzzy equality --------------------------------------

TEST(SamePoint, ComparesOnTheGridOrByStrictDistance) {
    struct Case {
        const char* name;
        TPointF a, b;
        float tolerance;
        bool same;
    };
    // The tolerance picks the rule. Zero compares the points after rounding to two decimals, so
    // 1.004 and 0.996 agree (both 1.00) but 1.006 and 1.0049 do not (1.01 and 1.00), though these
    // lie closer together. A positive tolerance needs a distance strictly below it, and a negative
    // one makes even identical points differ.
    const std::vector<Case> cases{
        {"gridBothRoundToOne", {1.004f, 0}, {0.996f, 0}, 0.0f, true},
        {"distanceBelowTolerance", {1.004f, 0}, {0.996f, 0}, 0.01f, true},
        {"gridNeighbours", {1.006f, 0}, {1.0049f, 0}, 0.0f, false},
        {"singleFiveBelowTie", {1.005f, 0}, {1.0f, 0}, 0.0f, true},
        {"distanceEqualToToleranceIsNot", {0, 0}, {3, 4}, 5.0f, false},
        {"distanceJustInside", {0, 0}, {3, 4}, 5.001f, true},
        {"negativeToleranceNever", {1, 1}, {1, 1}, -1.0f, false},
        {"yDiffers", {1, 1.004f}, {1, 1.006f}, 0.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSamePoint(c.a, c.b, c.tolerance), c.same) << c.name;
}

TEST(SamePoint, FuzzyEqualityScalesWithMagnitude) {
    EXPECT_TRUE(sameValueFuzzy(0.0f, 0.0f));
    // The allowed gap grows with the values: at 1000 a difference of 0.001, one part in a million,
    // passes, and 0.01 does not.
    EXPECT_TRUE(sameValueFuzzy(1000.0f, 1000.001f));
    EXPECT_FALSE(sameValueFuzzy(1000.0f, 1000.01f));
    // Near zero a relative tolerance shrinks to nothing, so even 1e-30 differs from 0. Callers
    // that want "close to zero" need an absolute test instead.
    EXPECT_FALSE(sameValueFuzzy(0.0f, 1e-30f));
    EXPECT_TRUE(samePointFuzzy({1.0f, -2.0f}, {1.000001f, -2.000002f}));
    EXPECT_FALSE(samePointFuzzy({1.0f, -2.0f}, {1.0f, -2.001f}));
}

// ---- Vectors --------------------------------------------------------------

TEST(Vectors, UnitPerpendicularAndAngles) {
    // The vector runs from the first point to the second: (3, 4) has length 5, which gives (0.6,
    // 0.8). Two equal points have no direction and give (0, 0) instead of a division by zero.
    expectNear(unitVector({1, 1}, {4, 5}), {0.6f, 0.8f}, 1e-6f, "unit");
    EXPECT_EQ(unitVector({2, 2}, {2, 2}), TPointF(0, 0));
    // True maps (x, y) to (y, -x) and false to (-y, x); the two results are opposite, so swapping
    // the flag puts an offset on the other side.
    EXPECT_EQ(perpendicularVector({1, 2}, true), TPointF(2, -1));
    EXPECT_EQ(perpendicularVector({1, 2}, false), TPointF(-2, 1));

    struct AngleCase {
        const char* name;
        TPointF v;
        double radians;
    };
    const std::vector<AngleCase> angles{
        {"zero", {0, 0}, 0.0},          {"plusX", {3, 0}, 0.0},          {"plusY", {0, 2}, kPi / 2},
        {"minusX", {-1, 0}, kPi},       {"minusY", {0, -5}, 1.5 * kPi}, {"diagonalUp", {1, -1}, 1.75 * kPi},
    };
    // Angles run from +x towards +y over a full turn and are not negative: (0, -5) gives 1.5 pi,
    // where atan2 would give -pi / 2.
    for (const AngleCase& c : angles)
        EXPECT_NEAR(vectorAngle(c.v), c.radians, 1e-12) << c.name;

    expectNear(rotatedUnitVector({0, 0}, 90), {0, 1}, 1e-6f, "zero vector turns from +x");
    expectNear(rotatedUnitVector({5, 0}, -90), {0, -1}, 1e-6f, "minus ninety");
    // (0, 3) points at 90 degrees, and 45 more makes 135, hence the negative x. The input's length
    // of 3 drops out of the result.
    expectNear(rotatedUnitVector({0, 3}, 45), {-std::sqrt(0.5f), std::sqrt(0.5f)}, 1e-6f, "from +y");
}

TEST(Vectors, CosineAndAngleBetween) {
    // A zero vector has no angle; by convention its cosine is -1, so angleBetweenVectors reports
    // 180 degrees for it rather than NaN.
    EXPECT_EQ(cosBetweenVectors({0, 0}, {1, 0}), -1.0f);
    EXPECT_EQ(cosBetweenVectors({1, 0}, {0, 0}), -1.0f);
    EXPECT_EQ(angleBetweenVectors({0, 0}, {1, 0}), 180.0f);
    EXPECT_NEAR(angleBetweenVectors({1, 0}, {0, 7}), 90.0f, 1e-5f);
    EXPECT_NEAR(angleBetweenVectors({2, 0}, {-3, 0}), 180.0f, 1e-5f);
    // Parallel vectors of awkward length must give 0, not NaN.
    EXPECT_EQ(angleBetweenVectors({0.1f, 0.7f}, {0.3f, 2.1f}), 0.0f);
}

TEST(Vectors, TriangleHeight) {
    // The height stands on the third side: a 3-4-5 triangle has area 6, and 2 * 6 / 5 = 2.4.
    EXPECT_NEAR(triangleHeight(3, 4, 5), 2.4f, 1e-6f);
    EXPECT_NEAR(triangleHeight(5, 5, 6), 4.0f, 1e-5f);
    EXPECT_EQ(triangleHeight(1, 1, 5), 0.0f);  // no such triangle
    EXPECT_EQ(triangleHeight(7, 7, 0), 7.0f);  // collapsed base: distance to the apex
}

// ---- Rotation and angles --------------------------------------------------

TEST(Rotation, BothRotationsTurnClockwiseOnScreen) {
    const TPointF center(5, 5);
    EXPECT_EQ(rotatePoint({10, 5}, center, 0), TPointF(10, 5));
    // The two functions take centre and angle in opposite order but must agree, also for negative
    // angles and beyond a full turn: 725 is two turns and 5 degrees.
    for (float angle : {90.0f, -90.0f, 30.0f, 180.0f, 725.0f}) {
        const TPointF a = rotatePoint({10, 5}, center, angle);
        const TPointF b = rotatePointAroundCenter({10, 5}, angle, center);
        expectNear(a, b, 1e-4f, "angle " + std::to_string(angle));
    }
    expectNear(rotatePoint({10, 5}, center, 90), {5, 10}, 1e-5f, "quarter turn goes to +y");
    // With y pointing down, a clockwise quarter turn maps an offset (x, y) to (-y, x): (5, -5)
    // from the centre becomes (5, 5), which is (10, 10).
    expectNear(rotatePoint({10, 0}, center, 90), {10, 10}, 1e-5f, "off-axis point");
}

TEST(Rotation, AngleOnCircle) {
    struct Case {
        const char* name;
        TPointF pt;
        float expected;
    };
    const TPointF center(10, 10), radius(5, 5);
    // The x offset over the x radius gives the size of the angle through acos, and y only gives
    // its sign, negative above the centre. The ratio is clamped because 5.2 / 5 = 1.04 has no arc
    // cosine. It is also rounded to five decimals: 4.99998 / 5 = 0.999996 becomes 1 and gives 0,
    // where the unrounded ratio would give about 0.16 degrees.
    const std::vector<Case> cases{
        {"right", {15, 10}, 0.0f},
        {"above", {10, 5}, -90.0f},
        {"below", {10, 15}, 90.0f},
        {"left", {5, 10}, 180.0f},
        {"ratioAboveOneIsClamped", {15.2f, 10}, 0.0f},
        {"ratioBelowMinusOneIsClamped", {4.8f, 11}, 180.0f},
        {"ratioRoundedToFiveDecimals", {14.99998f, 9}, -0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(angleOnCircle(center, c.pt, radius), c.expected, 1e-4f) << c.name;
    // A zero radius must not give an undefined start angle.
    EXPECT_EQ(angleOnCircle(center, center, {0, 0}), 0.0f);
}

TEST(Rotation, SignedAngle) {
    struct Case {
        const char* name;
        TPointF p2;
        bool reflex;
        float hint;
        float expected;
    };
    const TPointF vertex(0, 0), p1(10, 0);
    // With hint 0 the sign follows the side p2 lies on, positive towards +y, and the reflex angle
    // goes the other way round: 90 becomes -270. A hint other than 0 sets the sign itself, so (0,
    // -10) with hint 1 gives 90, not -90. On the same ray the plain angle stays 0 whatever the
    // hint, while the reflex one is a full turn with the hint's sign.
    const std::vector<Case> cases{
        {"turnTowardPlusY", {0, 10}, false, 0, 90},
        {"turnTowardPlusYReflex", {0, 10}, true, 0, -270},
        {"turnTowardMinusY", {0, -10}, false, 0, -90},
        {"turnTowardMinusYReflex", {0, -10}, true, 0, 270},
        {"hintNegativeReflex", {0, 10}, true, -1, -270},
        {"hintPositive", {0, -10}, false, 1, 90},
        {"sameRayIgnoresHint", {5, 0}, false, -1, 0},
        {"sameRayReflexTakesHintSign", {5, 0}, true, -1, -360},
        {"sameRayReflexPositive", {5, 0}, true, 1, 360},
        {"obtuse", {-10, 10}, false, 0, 135},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(calcSignedAngle(vertex, p1, c.p2, c.reflex, c.hint), c.expected, 1e-3f) << c.name;
}

TEST(Rotation, SignedAngleFarFromTheVertexKeepsTheGeometricSign) {
    // Kilometres away the turned points miss p2's 0.01 mm grid cell through
    // single-precision rounding; the sign must still follow the side p2 is
    // on (the sign of the cross product of the two directions).
    const TPointF vertex(0, 0), p1(1, 0.3f);
    // The first two points lie on the negative side of p1's direction and the last two on the
    // positive: for (3e6, 1e5) the cross product is 1e5 - 0.3 * 3e6, about -8e5, although y is
    // positive.
    for (TPointF p2 : {TPointF(3e6f, 1e5f), TPointF(3e6f, -1e5f), TPointF(3e6f, 1e7f), TPointF(-2e6f, 5e6f)}) {
        const float angle = calcSignedAngle(vertex, p1, p2, false, 0);
        // Worked out in double, so that the reference sign does not suffer from the
        // single-precision rounding being tested.
        const double cross = double(p1.x) * p2.y - double(p1.y) * p2.x;
        EXPECT_EQ(angle > 0, cross > 0) << p2.x << "," << p2.y << " angle " << angle;
        EXPECT_NEAR(std::abs(angle), angleBetweenVectors(p1, p2), 1e-3f);
        const float reflex = calcSignedAngle(vertex, p1, p2, true, 0);
        // The reflex angle goes round the other way, so its sign is the opposite of the cross
        // product's.
        EXPECT_EQ(reflex > 0, cross < 0) << p2.x << "," << p2.y << " reflex " << reflex;
    }
}

TEST(Rotation, TurnDirection) {
    // The third argument is the centre. The result is 1 when the shorter way from the first point
    // to the second goes towards +y from +x, clockwise on screen, and -1 the other way.
    EXPECT_EQ(calcTurnDirection({10, 0}, {0, 10}, {0, 0}), 1);
    EXPECT_EQ(calcTurnDirection({10, 0}, {0, -10}, {0, 0}), -1);
    EXPECT_EQ(calcTurnDirection({11, 1}, {0, 1}, {1, 1}), 1);  // a straight angle ties: 1
    EXPECT_EQ(calcTurnDirection({2, 2}, {3, 1}, {1, 1}), -1);
}

// ---- Segments and lines -------------------------------------------------

TEST(Segments, PointOnSegment) {
    struct Case {
        const char* name;
        TPointF pt;
        float tolerance;
        bool on;
        float cross;
    };
    const TPointF s(0, 0), e(10, 0);
    // The tolerance is compared with the cross product, not with a distance. The cross product is
    // the distance times the segment's length, so a point 1 off this segment of length 10 needs a
    // tolerance of 10, and equality is enough. Both ends count as on the segment.
    const std::vector<Case> cases{
        {"start", {0, 0}, 0, true, 0},
        {"end", {10, 0}, 0, true, 0},
        {"middle", {5, 0}, 0, true, 0},
        {"beyondEnd", {10.5f, 0}, 0, false, 0},
        {"beforeStart", {-0.1f, 0}, 0, false, 0},
        {"offLine", {5, 1}, 5, false, 10},
        {"offLineWithinCrossTolerance", {5, 1}, 10, true, 10},
        {"otherSide", {5, -1}, 10, true, -10},
        {"negativeTolerance", {0, 0}, -1, false, 0},
    };
    for (const Case& c : cases) {
        const TSegmentTest r = isPointOnSegment(s, e, c.pt, c.tolerance);
        EXPECT_EQ(bool(r), c.on) << c.name;
        // The cross product is reported even when the point is not on the segment, and its sign
        // tells the side: 10 for (5, 1), -10 for (5, -1).
        EXPECT_EQ(r.cross, c.cross) << c.name;
    }
}

TEST(Segments, LineIntersection) {
    struct Case {
        const char* name;
        TPointF a1, a2, b1, b2;
        std::optional<TPointF> expected;
    };
    // The points define endless lines, not segments: (3, 6) lies well past the end of (0, 0)-(1,
    // 2). Nearly parallel counts as parallel, as slopes 1 and 1.0005 show. For a nearly vertical
    // line against a nearly horizontal one the result takes the mean x of the first and the mean y
    // of the second: (2 + 2.0008) / 2 = 2.0004. Swapped pairs check that the order of the lines
    // does not matter.
    const std::vector<Case> cases{
        {"bothVertical", {0, 0}, {0, 10}, {5, 0}, {5, 10}, std::nullopt},
        {"bothHorizontal", {0, 0}, {10, 0}, {0, 5}, {10, 5}, std::nullopt},
        {"equalSlopes", {0, 0}, {10, 10}, {0, 5}, {10, 15}, std::nullopt},
        {"nearlyEqualSlopes", {0, 0}, {10, 10}, {0, 5}, {10, 15.005f}, std::nullopt},
        // Nearly flat lines of the same slope pass the parallel test; they must not "meet" at infinity.
        {"flatEqualSlopes", {0, 0}, {4, 0.0025f}, {4, 0}, {8, 0.0025f}, std::nullopt},
        {"verticalAgainstHorizontalAverages", {2, 0}, {2.0008f, 10}, {0, 5}, {10, 5.0006f}, TPointF(2.0004f, 5.0003f)},
        {"horizontalAgainstVertical", {0, 5}, {10, 5}, {2, 0}, {2, 10}, TPointF(2, 5)},
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, TPointF(5, 5)},
        {"horizontalAgainstSlanted", {0, 2}, {10, 2}, {0, 0}, {4, 8}, TPointF(1, 2)},
        {"slantedAgainstHorizontal", {0, 0}, {4, 8}, {0, 2}, {10, 2}, TPointF(1, 2)},
        {"verticalAgainstSlanted", {3, -1}, {3, 7}, {0, 0}, {1, 2}, TPointF(3, 6)},
        {"slantedAgainstVertical", {0, 0}, {1, 2}, {3, -1}, {3, 7}, TPointF(3, 6)},
        // Inputs are rounded to four decimals first: x = 1.00004 becomes 1.
        {"inputsRounded", {1.00004f, 0}, {1.00004f, 10}, {0, 0}, {10, 10}, TPointF(1, 1)},
    };
    for (const Case& c : cases) {
        const std::optional<TPointF> r = calcLineIntersection(c.a1, c.a2, c.b1, c.b2);
        // Stops the test on a mismatch, because the lines below read the expected point whenever
        // there is a result.
        ASSERT_EQ(r.has_value(), c.expected.has_value()) << c.name;
        if (r)
            expectNear(*r, *c.expected, 1e-5f, c.name);
    }
}

// ---- Colours and points -------------------------------------------------

TEST(ColourText, HexAndSvgForms) {
    struct Case {
        const char* name;
        TAlphaColor colour;
        const char* hex;
        const char* html;
    };
    // Alpha comes first in the hex form. The HTML form prefers a colour's name, then #RRGGBB when
    // alpha is FF, and otherwise writes all eight digits. Where two names share a value the writer
    // has to settle on one, so 00FFFF is written as Aqua. Zero is written as Null.
    const std::vector<Case> cases{
        {"opaqueRed", 0xFFFF0000u, "FFFF0000", "Red"},
        {"black", 0xFF000000u, "FF000000", "Black"},
        {"aquaBeforeCyan", 0xFF00FFFFu, "FF00FFFF", "Aqua"},
        {"fuchsiaBeforeMagenta", 0xFFFF00FFu, "FFFF00FF", "Fuchsia"},
        {"grayBeforeGrey", 0xFFA9A9A9u, "FFA9A9A9", "Darkgray"},
        {"longName", 0xFFFAFAD2u, "FFFAFAD2", "Lightgoldenrodyellow"},
        {"aliceBlue", 0xFFF0F8FFu, "FFF0F8FF", "Aliceblue"},
        {"transparentBlack", 0x00000000u, "00000000", "Null"},
        {"opaqueUnnamed", 0xFF123456u, "FF123456", "#123456"},
        {"halfTransparentRed", 0x80FF0000u, "80FF0000", "#80FF0000"},
        {"translucentStartingWithFF", 0x7FFF0000u, "7FFF0000", "#7FFF0000"},
        {"lowercaseHexNeverWritten", 0xFFABCDEFu, "FFABCDEF", "#ABCDEF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(alphaColorToHex(c.colour).toStdString(), c.hex) << c.name;
        EXPECT_EQ(alphaColorToHtml(c.colour).toStdString(), c.html) << c.name;
        // Both written forms must read back to the same value. Six digits therefore mean an opaque
        // colour: #123456 returns as FF123456.
        EXPECT_EQ(jsonToAlphaColor(alphaColorToHtml(c.colour)), c.colour) << c.name;
        // The plain hex form carries no '#', so one is put in front before it is read.
        EXPECT_EQ(jsonToAlphaColor(QLatin1Char('#') + alphaColorToHex(c.colour)), c.colour) << c.name;
    }
}

TEST(ColourText, ReaderAcceptsEveryKeywordAndRefusesTheRest) {
    // Names are matched without regard to case, and both spellings of a shared colour are read,
    // although the writer produces only one of them.
    EXPECT_EQ(jsonToAlphaColor(QStringLiteral("cyan")), 0xFF00FFFFu);
    EXPECT_EQ(jsonToAlphaColor(QStringLiteral("DarkSlateGrey")), 0xFF2F4F4Fu);
    EXPECT_EQ(jsonToAlphaColor(QStringLiteral("White")), 0xFFFFFFFFu);
    EXPECT_EQ(jsonToAlphaColor(QStringLiteral("NULL")), 0u);
    EXPECT_EQ(jsonToAlphaColor(QJsonValue(QStringLiteral("#80ff0000"))), 0x80FF0000u);
    // "#0x123456" has the right eight characters after '#', but Qt's base-16 parsing accepts a 0x
    // prefix, so a check of length and conversion alone would let it through.
    for (const char* bad : {"", "#", "#12345", "#1234567", "#GG000000", "#123456789", "#0x123456", "notacolour",
                            "transparent", "$FF000000"})
        EXPECT_THROW(jsonToAlphaColor(QString::fromLatin1(bad)), FormatError) << bad;
    EXPECT_THROW(jsonToAlphaColor(QJsonValue(42)), FormatError);
}

TEST(PointText, ReadsNumbersOrNumericTextAndRefusesShortArrays) {
    EXPECT_EQ(jsonToPointF(QJsonArray{1.5, -2.25}), TPointF(1.5f, -2.25f));
    // The text is the value of the single nearest to 0.3 written out in double digits; narrowing
    // it gives back exactly 0.3f.
    EXPECT_EQ(jsonToPointF(QJsonArray{QStringLiteral("0.300000011920929"), 4}), TPointF(0.3f, 4.0f));
    // Items after the second are ignored; only too few are an error.
    EXPECT_EQ(jsonToPointF(QJsonArray{1, 2, 3}), TPointF(1, 2));
    EXPECT_EQ(jsonToPointF(QJsonValue(QJsonArray{7, 8})), TPointF(7, 8));
    // 1e300 is a finite double but overflows a single, and "inf" parses as a number in Qt, so the
    // range has to be checked after parsing as well. A boolean is not taken as 0 or 1.
    const std::vector<std::pair<const char*, QJsonArray>> bad{
        {"empty", QJsonArray{}},
        {"oneItem", QJsonArray{1}},
        {"text", QJsonArray{QStringLiteral("x"), 1}},
        {"boolean", QJsonArray{true, 1}},
        {"null", QJsonArray{QJsonValue(), 1}},
        {"notFinite", QJsonArray{QStringLiteral("inf"), 1}},
        {"beyondSingle", QJsonArray{1e300, 1}},
    };
    for (const auto& [name, array] : bad)
        EXPECT_THROW(jsonToPointF(array), FormatError) << name;
    EXPECT_THROW(jsonToPointF(QJsonValue(3)), FormatError);
}

// ---- Bézier arc length --------------------------------------------------

TEST(BezierArcLength, EndsAndMidpointOfAStraightCurve) {
    // Evenly spaced control points give constant speed, so the arc length equals x and the
    // expected points can be read off directly.
    const TCubicBezierSegment line{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    EXPECT_NEAR(line.TotalArcLength(), 30.0, 1e-9);
    EXPECT_EQ(line.PointAtArcLength(0).point, TPointF(0, 0));
    // A length below zero is held at the start of the curve instead of running backwards past it.
    EXPECT_EQ(line.PointAtArcLength(-1).point, TPointF(0, 0));
    const TArcLengthPoint end = line.PointAtArcLength(line.TotalArcLength());
    EXPECT_EQ(end.point, TPointF(30, 0));
    EXPECT_NEAR(end.total, 30.0, 1e-9);
    expectNear(line.PointAtArcLength(15).point, {15, 0}, 1e-4f, "half");
    expectNear(line.PointAtArcLength(7.5).point, {7.5f, 0}, 1e-4f, "quarter");
}

TEST(BezierArcLength, CurvedSegment) {
    // A quarter circle of radius 10 as one cubic.
    const float k = 5.522847498f;
    const TCubicBezierSegment arc{{10, 0}, {10, k}, {k, 10}, {0, 10}};
    // The cubic only approximates the circle, hence the wide tolerance against 15.708.
    EXPECT_NEAR(arc.TotalArcLength(), 10 * kPi / 2, 0.01);
    expectNear(arc.PointAtT(0.5), {7.0710678f, 7.0710678f}, 1e-3f, "t = 0.5");
    // Half the length lands on the 45-degree line by symmetry.
    const TArcLengthPoint half = arc.PointAtArcLength(arc.TotalArcLength() / 2);
    EXPECT_NEAR(half.point.x, half.point.y, 1e-4f);
    // Against a fine polyline measure of the same curve.
    const TCubicBezierSegment uneven{{0, 0}, {10, 20}, {30, -10}, {40, 5}};
    constexpr int kSamples = 100000;
    // Entry i holds the polyline length from the start to t = i / kSamples. The leading 0 keeps
    // index and parameter in step, and the sums never decrease, as the binary search below
    // requires.
    std::vector<double> cumulative{0.0};
    for (int i = 1; i <= kSamples; ++i)
        cumulative.push_back(cumulative.back() + distanceBetween(uneven.PointAtT((i - 1.0) / kSamples),
                                                                 uneven.PointAtT(double(i) / kSamples)));
    EXPECT_NEAR(uneven.TotalArcLength(), cumulative.back(), 1e-3);
    // The largest length must stay below the curve's total: the ends are 40.31 apart in a straight
    // line, so 40 is still on the curve and the search finds an entry.
    for (double s : {1.0, 17.5, 40.0}) {
        const auto it = std::lower_bound(cumulative.begin(), cumulative.end(), s);
        // The first entry at or past s overshoots by less than one chord, and no chord here is
        // longer than about 0.0011, which the tolerance of 2e-3 covers.
        const TPointF expected = uneven.PointAtT(double(it - cumulative.begin()) / kSamples);
        const TArcLengthPoint found = uneven.PointAtArcLength(s);
        expectNear(found.point, expected, 2e-3f, "s " + std::to_string(s));
        // Each lookup also returns the length of the whole curve, not the distance travelled to
        // the point.
        EXPECT_DOUBLE_EQ(found.total, uneven.TotalArcLength());
    }
    // A degenerate curve has length 0 and gives its start.
    const TCubicBezierSegment dot{{3, 4}, {3, 4}, {3, 4}, {3, 4}};
    EXPECT_EQ(dot.PointAtArcLength(1).total, 0.0);
    EXPECT_EQ(dot.PointAtArcLength(1).point, TPointF(3, 4));
}
