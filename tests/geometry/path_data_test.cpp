/*
 * Checks a path of move, line, cubic and close points: its text form, its construction from
 * figures and arcs, its flattening into lines, and its transforms, bounds and painter output. The
 * text tests come first because later tests use the same notation, through parse, for their inputs
 * and expected results. Paths are compared by reducing them to a string of kind letters and then
 * matching coordinates, so a wrong structure shows up before a wrong position. The y axis points
 * down throughout, so "top" means smaller y and positive angles turn clockwise on screen. The
 * tests share no state.
 */
#include "core/errors.h"
#include "geometry/path_data.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using K = TPathPointKind;

// Latin-1 turns each byte into one character, so the byte 0xA0 in the malformed texts reaches the
// parser as a no-break space and not as a decoding error.
TPathData parse(const char* text) { return TPathData::fromText(QString::fromLatin1(text)); }

// Gives one letter per stored point, not per command: a cubic holds two controls and an end, so a
// move and one cubic read "MCCC". Indexing "MLCZ" by the enum value relies on the kinds being
// numbered 0 to 3 in the order move, line, cubic, close; reordering them breaks these tests.
std::string kinds(const TPathData& path) {
    std::string out;
    for (const TPathPoint& p : path.points())
        out += "MLCZ"[int(p.kind)];
    return out;
}

// The ASSERT on the kinds leaves this helper before the loop can index past the shorter path, but
// the calling test goes on. Points of close entries are compared too, and an eps of 0 demands
// equal coordinates.
void expectSamePath(const TPathData& actual, const TPathData& expected, float eps, const std::string& where) {
    ASSERT_EQ(kinds(actual), kinds(expected)) << where;
    for (qsizetype i = 0; i < actual.count(); ++i) {
        EXPECT_NEAR(actual[i].point.x, expected[i].point.x, eps) << where << " point " << i;
        EXPECT_NEAR(actual[i].point.y, expected[i].point.y, eps) << where << " point " << i;
    }
}

}  // namespace

// ---- Text form ----------------------------------------------------------

TEST(PathText, WritesOneCommandPerPointGroupEachFollowedByABlank) {
    TPathData path;
    path.moveTo({1, 2});
    path.lineTo({3.5f, -4});
    path.curveTo({5, 6}, {7, 8}, {9, 10});
    path.closePath();
    EXPECT_EQ(path.toText(), QStringLiteral("M1,2 L3.5,-4 C5,6 7,8 9,10 Z "));

    // Singles are written as doubles with up to 15 significant digits, so 0.3f shows its widened
    // value 0.300000011920929, and small values switch to an exponent without padding.
    TPathData widened;
    widened.moveTo({0.3f, 0.000015f});
    EXPECT_EQ(widened.toText(), QStringLiteral("M0.300000011920929,1.49999996210681E-5 "));
    EXPECT_EQ(TPathData().toText(), QString());
}

// The text syntax has no spelling for NaN or infinity, so writing must fail instead of producing a
// text that could not be read back.
TEST(PathText, NeverWritesANumberThatIsNotFinite) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        TPathData path;
        path.moveTo({0, 0});
        path.lineTo({bad, 1});
        EXPECT_THROW(path.toText(), FormatError);
    }
}

// The inputs are already in the written form, so reading and writing must reproduce them character
// for character. They also fix where exponents begin: 999999986991104 with its 15 digits stays
// plain, while the 17-digit value near 1e16 does not. The largest single rounds up slightly when
// cut to 15 digits, so the reader must still round it back to that single and not report an
// overflow.
TEST(PathText, WrittenTextsReadBackUnchanged) {
    const std::vector<const char*> texts{
        "M1,2 L3.5,-4 C5,6 7,8 9,10 Z ",
        "M0.300000011920929,12.3000001907349 L-0.100000001490116,1.49999996210681E-5 ",
        "M0,0 M5,5 L6,6 ",
        "L1,1 Z L2,3 ",  // no leading move
        "Z ",
        "M1.00000002725642E16,-999999986991104 L123456.7890625,0 ",
        "M3.40282346638529E38,-3.40282346638529E38 L1.40129846432482E-45,0 ",  // largest and smallest single
        "M0,0 L10,0 L10,10 Z M20,20 C21,22 23,24 25,26 C27,28 29,30 31,32 Z ",
        "",
    };
    for (const char* text : texts) {
        const TPathData path = parse(text);
        EXPECT_EQ(path.toText().toStdString(), text);
        EXPECT_EQ(TPathData::fromText(path.toText()), path) << text;
    }
}

// The values run from 1/3 up to about 7e26 in x, and their negative reciprocals shrink
// correspondingly in y. The nextafter step nudges the lowest bit, so the samples are not tidy
// decimals.
TEST(PathText, EverySinglePrecisionValueSurvivesTheRoundTrip) {
    TPathData path;
    float v = 1.0f / 3.0f;
    path.moveTo({v, -v});
    for (int i = 0; i < 200; ++i) {
        v = std::nextafter(v * 1.37f, 1e30f);
        path.lineTo({v, -1.0f / v});
    }
    EXPECT_EQ(TPathData::fromText(path.toText()), path);
}

// Short decimals take a quicker road than long ones and exponents: every
// form reads as the full conversion of the same digits.
TEST(PathText, DecimalsOfEveryLengthReadAsTheFullConversion) {
    // A fixed seed makes the sequence, and therefore a failure, repeatable; the unsigned product
    // wraps modulo 2^32 by design.
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t n) {
        seed = seed * 134775813u + 1u;
        // Scales the 32-bit seed to 0..n-1 through its high bits. The first call has seed
        // 1655067934, and 1655067934 * 19 / 2^32 is 7.3, so next(19) gives 7 and the first number
        // has 8 digits.
        return std::uint32_t((std::uint64_t(seed) * n) >> 32);
    };
    for (int i = 0; i < 3000; ++i) {
        std::string number[2];
        for (std::string& t : number) {
            const int digits = 1 + int(next(19));
            // With 3 digits this yields 0 to 4: 0 puts the point in front (".123"), 1 and 2 put it
            // inside, and 3 and 4 are never reached by the loop, leaving an integer. A trailing
            // point as in "123." is not generated.
            const int point = int(next(std::uint32_t(digits + 2)));  // past the end: no point
            t = next(2) ? "-" : "";
            for (int d = 0; d < digits; ++d) {
                if (d == point)
                    t += '.';
                t += char('0' + next(10));
            }
            // About one number in eight gets an exponent from -4 to 4.
            if (next(8) == 0)
                t += "e" + std::to_string(int(next(9)) - 4);
        }
        const std::string text = "M" + number[0] + "," + number[1] + " ";
        const TPathData path = parse(text.c_str());
        ASSERT_EQ(path.count(), 1) << text;
        // The reference converts to double first and then narrows to single, and the comparison is
        // exact, so the reader has to round in the same two steps. strtod takes its decimal mark
        // from the C locale, which must be a point here.
        EXPECT_EQ(path[0].point.x, float(std::strtod(number[0].c_str(), nullptr))) << text;
        EXPECT_EQ(path[0].point.y, float(std::strtod(number[1].c_str(), nullptr))) << text;
    }
}

TEST(PathText, SvgSyntaxReadsIntoTheSamePointsAsTheAbsoluteForm) {
    struct Case {
        const char* name;
        const char* svg;
        const char* absolute;
    };
    // Smooth commands reflect the last control about the current point: after C1,2 3,2 4,0 the new
    // control is (2*4-3, 2*0-2) = (5,-2). Without a preceding curve of the matching sort it is the
    // current point itself. Quadratics are raised to cubics by going two thirds of the way from
    // each end to the control: for Q3,3 6,0 from the origin that gives (2,2) and (4,2). After a
    // close, relative coordinates count from the figure's start.
    const std::vector<Case> cases{
        {"relativeLines", "m1,1 l2,0 l0,2 z", "M1,1 L3,1 L3,3 Z"},
        {"horizontalVertical", "M1,1 H5 V4 h-2 v-1", "M1,1 L5,1 L5,4 L3,4 L3,3"},
        {"implicitLinesAfterMove", "M0,0 10,0 10,10", "M0,0 L10,0 L10,10"},
        {"implicitRelativeLinesAfterMove", "m1 1 2 0 0 3", "M1,1 L3,1 L3,4"},
        {"repeatedCommand", "M0,0 L1,1 2,2 h1 2", "M0,0 L1,1 L2,2 L3,2 L5,2"},
        {"relativeCubic", "M1,1 c1,1 2,1 3,0 c1,1 2,1 3,0", "M1,1 C2,2 3,2 4,1 C5,2 6,2 7,1"},
        {"smoothCubic", "M0,0 C1,2 3,2 4,0 S7,-2 8,0", "M0,0 C1,2 3,2 4,0 C5,-2 7,-2 8,0"},
        {"relativeSmoothCubic", "M0,0 C1,2 3,2 4,0 s3,-2 4,0", "M0,0 C1,2 3,2 4,0 C5,-2 7,-2 8,0"},
        {"smoothCubicWithoutPrevious", "M0,0 S3,3 6,0", "M0,0 C0,0 3,3 6,0"},
        {"smoothAfterLineDoesNotReflect", "M0,0 C1,2 3,2 4,0 L6,0 S9,3 12,0", "M0,0 C1,2 3,2 4,0 L6,0 C6,0 9,3 12,0"},
        {"quadratic", "M0,0 Q3,3 6,0", "M0,0 C2,2 4,2 6,0"},
        {"smoothQuadratic", "M0,0 Q3,3 6,0 T12,0", "M0,0 C2,2 4,2 6,0 C8,-2 10,-2 12,0"},
        {"relativeQuadratics", "M0,0 q3,3 6,0 t6,0", "M0,0 C2,2 4,2 6,0 C8,-2 10,-2 12,0"},
        {"smoothQuadraticWithoutPrevious", "M0,0 T6,0", "M0,0 C0,0 2,0 6,0"},
        {"relativeAfterClose", "M1,1 l2,0 z l0,3", "M1,1 L3,1 Z L1,4"},
        {"relativeMoveAfterClose", "M1,1 l2,0 z m0,3 l1,0", "M1,1 L3,1 Z M1,4 L2,4"},
        {"compactNumbers", "M.5-.5L1e1,2E-1l-.25.25", "M0.5,-0.5 L10,0.2 L9.75,0.45"},
        {"twoPointsInOneToken", "M0.5.5 1.5.5", "M0.5,0.5 L1.5,0.5"},
        {"explicitPlusAndExponent", "M+1,+2e+0 L1E1,-1e-1", "M1,2 L10,-0.1"},
        {"blanksEverywhere", " \t M 1 , 2\r\nL\t3\f4  ", "M1,2 L3,4"},
        {"noBlankAfterClose", "M0,0L1,0Z", "M0,0 L1,0 Z"},
        {"arcWithoutRadiusIsALine", "M0,0 A0,5 0 0 1 10,0", "M0,0 L10,0"},
        {"arcToItsOwnStartIsNothing", "M1,1 A5,5 0 0 1 1,1 L2,2", "M1,1 L2,2"},
    };
    for (const Case& c : cases)
        expectSamePath(parse(c.svg), parse(c.absolute), 1e-6f, c.name);
}

TEST(PathText, EllipticalArcsBecomeCubicsOnTheEllipse) {
    // A half circle from (0,0) to (10,0) through the top (positive sweep:
    // increasing angles, clockwise on screen).
    TPathData expected;
    // The arc runs from 180 to 360 degrees about (5,0), so it passes (5,-5), the top.
    expected.addArc({5, 0}, {5, 5}, 180, 180);
    // Arc flags are single characters, so "0110 0" reads as flags 0 and 1 followed by the end
    // point 10,0. Radii of 1 cannot span a chord of 10 and grow to 5. For an exact half circle
    // both arcs are equally long, so the large-arc flag in the last text changes nothing.
    for (const char* text : {"M0,0 A5,5 0 0 1 10,0", "M0,0 a5,5 0 0,1 10,0", "M0,0 A5 5 0 0110 0",
                             "M0,0 A1,1 0 0 1 10,0" /* radii too small are scaled up */,
                             "M0,0 A-5,-5 0 1 1 10,0" /* negative radii are taken positive */})
        expectSamePath(parse(text), expected, 1e-4f, text);

    // Sweep flag 0 goes through the bottom.
    const TPathData below = parse("M0,0 A5,5 0 0 0 10,0");
    ASSERT_EQ(kinds(below), "MCCCCCC");
    // Index 3 is the end of the first cubic, here the middle of the half circle.
    EXPECT_NEAR(below[3].point.x, 5.0f, 1e-5f);
    EXPECT_NEAR(below[3].point.y, 5.0f, 1e-5f);

    // A quarter of a circle: the large-arc flag picks the three-quarter arc instead.
    EXPECT_EQ(kinds(parse("M10,0 A10,10 0 0 1 0,10")), "MCCC");
    const TPathData large = parse("M10,0 A10,10 0 1 1 0,10");
    // The large arc has its centre at (10,10) and sweeps 270 degrees, hence three cubics. The end
    // is compared exactly: it must be the point given in the text, not one recomputed from angles.
    EXPECT_EQ(kinds(large), "MCCCCCCCCC");
    EXPECT_EQ(large.lastPoint(), TPointF(0, 10));

    // A turned ellipse: major axis 20 along y, centre (0, 10).
    const TPathData turned = parse("M0,0 A10,5 90 0 1 0,20");
    // Steps from one cubic's end to the next, since control points lie off the ellipse.
    for (qsizetype i = 3; i < turned.count(); i += 3) {
        const TPointF p = turned[i].point;
        EXPECT_NEAR((p.x / 5) * (p.x / 5) + ((p.y - 10) / 10) * ((p.y - 10) / 10), 1.0f, 1e-5f) << i;
    }
    EXPECT_NEAR(turned[3].point.x, 5.0f, 1e-5f);
    EXPECT_NEAR(turned[3].point.y, 10.0f, 1e-5f);
    EXPECT_EQ(turned.lastPoint(), TPointF(0, 20));
}

TEST(PathText, MalformedTextsThrowAndLeaveThePathUnchanged) {
    const std::vector<const char*> bad{
        "M1",        "M1,",         "M1,2,",      "M1,2, L3,4",   "L1,2 3",         "X1,2",
        "1,2",       "M1,2 Z3",     "M,1,2",      "M1,,2",        "M1e,2",          "M1,2 L",
        "M--1,2",    "M1e999,0",    "M1e39,0",    "M1,2 A5,5 0 2 1 10,0",           "M1,2 A5,5 0 0 1",
        "M1,2 C1,2", "M1,2 Q1,2",   "M nan,1",    "M1,2\xa0L3,4", "M 1 2 ; L 3 4",  "M1,2 L3,4 ,",
    };
    for (const char* text : bad) {
        // Starting from a filled path reveals both a path cleared before parsing and one that took
        // over the valid beginning of a bad text, such as "M1,2 L3,4 ,".
        TPathData path = parse("M7,7 L8,8 ");
        const TPathData before = path;
        EXPECT_THROW(path.setText(QString::fromLatin1(text)), FormatError) << text;
        EXPECT_EQ(path, before) << text;
    }
    try {
        // Positions in the message count from 1: the x is the ninth character.
        parse("M1,2 L3,x");
        FAIL() << "no error";
    } catch (const FormatError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("character 9"))) << e.message().toStdString();
    }
}

// ---- Construction -------------------------------------------------------

TEST(PathData, ClosePointLeadsBackToTheFigureStart) {
    TPathData path;
    path.moveTo({1, 1});
    path.lineTo({5, 1});
    path.closePath();
    EXPECT_EQ(path.lastPoint(), TPointF(1, 1));
    EXPECT_EQ(TPathData().lastPoint(), TPointF(0, 0));
    // A figure begun without a move has the origin as its start, so closing it leads to (0,0) and
    // not to its first line point.
    TPathData noMove;
    noMove.lineTo({3, 3});
    noMove.closePath();
    EXPECT_EQ(noMove.lastPoint(), TPointF(0, 0));
}

// The outline comes back to its first point without a close entry, giving 1 + 4 * 3 points. The
// factor 0.5522847498 is the usual control distance for a quarter circle, so the first control is
// at y = 3 - 1.657. Controls stay inside the rectangle, which is why the bounds equal it.
TEST(PathData, EllipseIsFourCubicsFromTheLeftThroughTheTop) {
    TPathData path;
    path.addEllipse(TRectF(0, 0, 10, 6));
    ASSERT_EQ(kinds(path), "MCCCCCCCCCCCC");
    EXPECT_EQ(path[0].point, TPointF(0, 3));
    EXPECT_EQ(path[3].point, TPointF(5, 0));
    EXPECT_EQ(path[6].point, TPointF(10, 3));
    EXPECT_EQ(path[9].point, TPointF(5, 6));
    EXPECT_EQ(path[12].point, TPointF(0, 3));
    EXPECT_NEAR(path[1].point.y, 3 - 0.5522847498f * 3, 1e-6f);
    EXPECT_NEAR(path[2].point.x, 5 - 0.5522847498f * 5, 1e-6f);
    EXPECT_EQ(path.bounds(), TRectF(0, 0, 10, 6));
}

TEST(PathData, ArcsAreCubicsOfAtMostNinetyDegrees) {
    struct Case {
        const char* name;
        float start, sweep;
        int cubics;
        TPointF end;
    };
    // The number of cubics is the sweep over 90 rounded up, after cutting the sweep to a full turn
    // either way: 91 gives 2, 400 gives 4. A sweep of nearly nothing adds no points at all, not
    // even the move, and its end column is unused.
    const std::vector<Case> cases{
        {"quarter", 0, 90, 1, {0, 10}},
        {"justOverAQuarter", 0, 91, 2, {-0.1745241f, 9.998477f}},
        {"negativeQuarter", 0, -90, 1, {0, -10}},
        {"half", 90, 180, 2, {0, -10}},
        {"full", 0, 360, 4, {10, 0}},
        {"moreThanFullIsCut", 0, 400, 4, {10, 0}},
        {"lessThanMinusFullIsCut", 0, -720, 4, {10, 0}},
        {"tiny", 0, 1e-12f, 0, {0, 0}},
        {"zero", 45, 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        TPathData path;
        path.addArc({0, 0}, {10, 10}, c.start, c.sweep);
        EXPECT_EQ(path.count(), c.cubics == 0 ? 0 : 1 + 3 * c.cubics) << c.name;
        if (c.cubics == 0)
            continue;
        EXPECT_EQ(path[0].kind, K::MoveTo) << c.name;
        const double a = c.start * std::numbers::pi / 180;
        EXPECT_NEAR(path[0].point.x, 10 * std::cos(a), 1e-5) << c.name;
        EXPECT_NEAR(path[0].point.y, 10 * std::sin(a), 1e-5) << c.name;
        EXPECT_NEAR(path.lastPoint().x, c.end.x, 1e-4f) << c.name;
        EXPECT_NEAR(path.lastPoint().y, c.end.y, 1e-4f) << c.name;
    }
    // Unequal radii: the quarter from the right runs to the bottom of the ellipse.
    TPathData ellipse;
    // With y pointing down, a quarter turn from the right, (1+4, 2), ends at the bottom, (1, 2+3).
    ellipse.addArc({1, 2}, {4, 3}, 0, 90);
    EXPECT_EQ(ellipse[0].point, TPointF(5, 2));
    EXPECT_NEAR(ellipse.lastPoint().x, 1, 1e-6f);
    EXPECT_NEAR(ellipse.lastPoint().y, 5, 1e-6f);
}

// ---- Flattening ---------------------------------------------------------

TEST(PathData, FlattenCountsPiecesFromTheChordEstimate) {
    struct Case {
        const char* name;
        const char* cubic;
        float flatness;
        int points;  // after flattening, the move included
    };
    // A straight cubic of length 30 (chord estimate 30) and a curved one whose
    // chord estimate through 0, 1/6, ..., 4/6, 1 is 19.59.
    const char* straight = "M0,0 C10,0 20,0 30,0";
    const char* curved = "M0,0 C0,10 10,10 10,0";
    // The point count is the chord estimate over the flatness, rounded: 19.59 / 0.3 = 65.3 gives
    // 65. Flatness below 0.05, negative or NaN counts as 0.05, so 30 / 0.05 = 600. A result of two
    // or less leaves a single line to the end: 30 / 12 = 2.5 goes to 2 and gives one point, where
    // rounding up would give three.
    const std::vector<Case> cases{
        {"straight0.3", straight, 0.3f, 1 + 100},
        {"straightBelowFloor", straight, 0.01f, 1 + 600},
        {"straightNegative", straight, -1.0f, 1 + 600},
        {"straightNaN", straight, std::numeric_limits<float>::quiet_NaN(), 1 + 600},
        {"straightAtFloor", straight, 0.05f, 1 + 600},
        {"straightThree", straight, 10.0f, 1 + 3},
        {"straightTieRoundsToEvenTwo", straight, 12.0f, 1 + 1},
        {"straightTieOneAndHalf", straight, 20.0f, 1 + 1},
        {"straightOne", straight, 40.0f, 1 + 1},
        {"curved0.3", curved, 0.3f, 1 + 65},
        {"curved1", curved, 1.0f, 1 + 20},
        {"curved5", curved, 5.0f, 1 + 4},
        {"curved10", curved, 10.0f, 1 + 1},
    };
    for (const Case& c : cases) {
        TPathData path = parse(c.cubic);
        path.flatten(c.flatness);
        EXPECT_EQ(path.count(), c.points) << c.name;
        // Skips the move; everything after it must have become a line.
        EXPECT_EQ(kinds(path).substr(1), std::string(std::size_t(c.points - 1), 'L')) << c.name;
        EXPECT_EQ(path.lastPoint(), parse(c.cubic).lastPoint()) << c.name;
    }
}

TEST(PathData, FlattenPlacesPointsAtEvenParametersStartingWithAZeroPiece) {
    // Each cubic is 30 long, so flatness 10 gives three points. The first repeats the starting
    // point, so only two of the three lines have a length.
    TPathData path = parse("M0,0 C10,0 20,0 30,0 L30,5 Z C10,0 20,0 30,0");
    path.flatten(10);
    // Each cubic: t = 0, 1/2, then its end. The second starts at the figure's start after Z.
    expectSamePath(path, parse("M0,0 L0,0 L15,0 L30,0 L30,5 Z L0,0 L15,0 L30,0"), 1e-5f, "flattened");
}

TEST(PathData, FlattenSurvivesAbsurdCurves) {
    // Squaring 1e30 exceeds the single range, so a length computed in singles would be infinite.
    // The count must stay bounded all the same, and the end must be kept exactly.
    TPathData huge = parse("M0,0 C1e30,0 -1e30,0 1e30,1e30");
    huge.flatten(0.3f);
    EXPECT_LE(huge.count(), 100002);
    EXPECT_EQ(huge.lastPoint(), TPointF(1e30f, 1e30f));
}

TEST(PathData, FlattenedCountForetellsFlattenAndHugeCurvesAreCutByTheirSize) {
    struct Case {
        const char* name;
        const char* path;
        std::size_t most;  // points flatten(0.3) may leave
    };
    const std::vector<Case> cases{
        {"straight", "M0,0 C10,0 20,0 30,0 L30,5 Z", 200},
        {"curved", "M0,0 C0,10 10,10 10,0", 100},
        // A quarter of a circle of radius 500 km: 1.6 million chord pieces
        // of 0.3 mm, cut instead to stay within a ten-millionth of its size.
        {"hugeQuarter", "M500000,0 C500000,276142 276142,500000 0,500000", 2100},
        {"absurd", "M0,0 C1e30,0 -1e30,0 1e30,1e30", 100002},
    };
    for (const Case& c : cases) {
        TPathData path = parse(c.path);
        // Has to be asked before flattening, which replaces the cubics in place. For the straight
        // case it covers the whole path: the move, 100 points for the cubic, the line and the
        // close, 103 in all.
        const qsizetype foretold = path.flattenedCount(0.3f);
        path.flatten(0.3f);
        EXPECT_EQ(foretold, path.count()) << c.name;
        EXPECT_LE(std::size_t(path.count()), c.most) << c.name;
    }
}

// ---- Transforms, bounds, painting ---------------------------------------

TEST(PathData, TranslateAndMatrixMoveEveryPoint) {
    TPathData path = parse("M1,0 L2,0 C3,0 4,1 5,1 Z");
    path.translate(1, 2);
    expectSamePath(path, parse("M2,2 L3,2 C4,2 5,3 6,3 Z"), 0, "translated");
    // The last entry is a close, so this checks that the figure's start has moved along with the
    // other points.
    EXPECT_EQ(path.lastPoint(), TPointF(2, 2));

    TPathData turned = parse("M1,0 L0,2");
    turned.applyMatrix(TMatrix::rotation(std::numbers::pi / 2));  // +90 degrees: +x goes to +y
    expectSamePath(turned, parse("M0,1 L-2,0"), 1e-6f, "rotated");

    // Composition applies the left matrix first.
    const TMatrix m = TMatrix::translation(1, 0) * TMatrix::scaling(2, 3);
    // Shifting first gives (2,1), then scaling gives (4,3). In the other order (1,1) becomes (2,3)
    // and then (3,3).
    EXPECT_EQ(m.map({1, 1}), TPointF(4, 3));
    const TMatrix n = TMatrix::scaling(2, 3) * TMatrix::translation(1, 0);
    EXPECT_EQ(n.map({1, 1}), TPointF(3, 3));
}

// Bounds enclose the control points, so they can be larger than the curve drawn, which never
// reaches y = 15 here. The rectangle is given by its edges, left, top, right, bottom, not by a
// size.
TEST(PathData, BoundsIncludeControlPoints) {
    EXPECT_EQ(parse("M0,0 C0,-5 10,15 10,0").bounds(), TRectF(0, -5, 10, 15));
    EXPECT_EQ(parse("M-1,2 L3,-4 Z").bounds(), TRectF(-1, -4, 3, 2));
    EXPECT_EQ(TPathData().bounds(), TRectF());
}

// The appended part keeps its own move, so the two figures stay separate and no line connects
// them.
TEST(PathData, AppendJoinsThePointLists) {
    TPathData a = parse("M0,0 L1,1 ");
    a.append(parse("M5,5 C6,6 7,7 8,8 "));
    EXPECT_EQ(a.toText(), QStringLiteral("M0,0 L1,1 M5,5 C6,6 7,7 8,8 "));
}

TEST(PathData, PainterPathContinuesAFigureFromItsStartAfterAClose) {
    const QPainterPath qp = parse("M0,0 L10,0 L10,10 Z L0,10 C1,1 2,2 3,3").toPainterPath();
    // Three elements for the open corner, a line back to the start for the close, a fresh move to
    // that start, the line to (0,10), and three elements for the cubic make nine. Without the move
    // at index 4 the next line would belong to the closed figure.
    ASSERT_EQ(qp.elementCount(), 9);
    EXPECT_EQ(qp.elementAt(4).type, QPainterPath::MoveToElement);
    EXPECT_EQ(QPointF(qp.elementAt(4)), QPointF(0, 0));
    EXPECT_EQ(QPointF(qp.elementAt(5)), QPointF(0, 10));
    EXPECT_EQ(qp.elementAt(6).type, QPainterPath::CurveToElement);
    EXPECT_EQ(qp.currentPosition(), QPointF(3, 3));
}
