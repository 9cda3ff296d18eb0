// Invariants under test: SVG transforms are read as SVG means them, every
// list form included, and text that is none is reported; elements become
// the shapes their geometry gives, through all their ancestors' transforms
// and the root's unit factor; split paths end where their absolute form
// ends, closing sides included; a drawing in a common editor's form lands
// where it is drawn; hostile files are refused with a message.
#include "io/svg_import.h"

#include "core/errors.h"
#include "support/error_message.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Hands out ids 1, 2, 3 and so on. The function from next() holds a pointer to this object, so the
// IdSource has to outlive every import that was given the function. It counts in place, and two
// functions taken from the same source never return the same id.
struct IdSource {
    int last = 0;
    std::function<int()> next() {
        return [this] { return ++last; };
    }
};

// A viewBox without a width keeps user units as millimetres.
const QString kMillimetreRoot = QStringLiteral("<svg viewBox=\"0 0 100 100\">");

// Puts the body between the root's opening tag and a plain closing tag, so a root passed in must
// be an open, unprefixed svg tag. With the default root one user unit is one millimetre, and the
// tests can state coordinates directly in millimetres.
TSvgImportResult readSvg(const QString& body, bool split = true, const QString& root = kMillimetreRoot) {
    // Static, so the count runs on from call to call. Ids depend on which tests ran before, and a
    // test may compare them with each other but not with fixed numbers.
    static IdSource ids;
    TSvgImportOptions options;
    options.split = split;
    return importSVGData((root + body + QStringLiteral("</svg>")).toUtf8(), options, ids.next());
}

int countOf(const TSvgImportResult& r, const QString& kind) {
    return int(std::count_if(r.shapes.begin(), r.shapes.end(), [&](const TVek_Path& s) { return s.ShapeType() == kind; }));
}

// Measures the straight distance, not each axis by itself, and a distance equal to the tolerance
// still passes. The float coordinates are widened to double before the subtraction, so no further
// rounding enters there. A NaN coordinate makes the comparison false.
bool near(TPointF a, TPointF b, double tolerance) {
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y) <= tolerance;
}

::testing::AssertionResult endsAre(const TVek_Path& s, TPointF a, TPointF b, double tolerance = 1e-4) {
    // Direction counts: the same segment drawn from b to a fails. Tests below rely on this to tell
    // a closing side or the first of two duplicates from its reverse.
    if (near(s.StartPt(), a, tolerance) && near(s.EndPt(), b, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << s.ShapeType().toStdString() << " (" << s.StartPt().x << ", "
                                         << s.StartPt().y << ") - (" << s.EndPt().x << ", " << s.EndPt().y
                                         << "), expected (" << a.x << ", " << a.y << ") - (" << b.x << ", " << b.y
                                         << ")";
}

// Runs an import with default options and returns the text of the UserError it raises, for tests
// that expect a refusal. The ids are local because no shapes are looked at afterwards.
QString importError(const QByteArray& svg) {
    IdSource ids;
    return errorMessageOf<UserError>([&] { importSVGData(svg, {}, ids.next()); });
}

// The data directory is joined to the literal by the preprocessor, so TESVANO_TEST_DATA has to be
// defined as a quoted string when this is built.
QString fixture(const char* name) { return QStringLiteral(TESVANO_TEST_DATA "/svg_import/") + QLatin1String(name); }

// Goes through importSVGFile with a path, where readSvg hands over bytes, so the fixtures also
// exercise the reading of files. Ids start again at 1 for each call.
TSvgImportResult readFixture(const char* name, bool split = true) {
    IdSource ids;
    TSvgImportOptions options;
    options.split = split;
    return importSVGFile(fixture(name), options, ids.next());
}

}  // namespace

// ---- Transforms -----------------------------------------------------------

struct TransformCase {
    const char* text;
    TPointF in;
    TPointF out;
};

// Covers separators, left-out arguments, signs, exponents and the order of composition, first for
// text that is valid and then for text that is not.
TEST(SvgTransform, ListsAreReadAsSvgMeansThem) {
    // A list acts from right to left: "translate(1,2) scale(2)" takes (1,1) to (2,2) and then to
    // (3,4), while the reverse order gives (2,3) and then (4,6). A rotation with a centre turns
    // the offset from it: (6,5) is (1,0) from (5,5), which becomes (0,1) and lands on (5,6). Blank
    // text is a valid, empty list.
    const TransformCase cases[] = {
        {"matrix(1 0 0 1 5 5)", {1, 2}, {6, 7}},
        {"matrix(1,0,0,1,5,5)", {1, 2}, {6, 7}},
        {"matrix(1, 0 ,0,1 , 5,5)", {1, 2}, {6, 7}},
        {"translate(10,20)", {1, 2}, {11, 22}},
        {"skewX(45)", {3, 2}, {5, 2}},
        {"skewY(45)", {3, 2}, {3, 5}},
        {"translate(10)", {1, 2}, {11, 2}},
        {"scale(2)", {1, 2}, {2, 4}},
        {"scale(2 3)", {1, 2}, {2, 6}},
        {"scale(.5)", {4, 2}, {2, 1}},
        {"rotate(90)", {1, 0}, {0, 1}},
        {"rotate(90 5 5)", {6, 5}, {5, 6}},
        {"rotate(-90,5,5)", {6, 5}, {5, 4}},
        {"translate(1,2) scale(2)", {1, 1}, {3, 4}},
        {"translate(1,2),scale(2)", {1, 1}, {3, 4}},
        {"scale(2) translate(1,2)", {1, 1}, {4, 6}},
        {"translate(-1.5e1 +2E0)", {0, 0}, {-15, 2}},
        {"  ", {1, 2}, {1, 2}},
    };
    for (const TransformCase& c : cases) {
        // Validity is asked of parseSvgTransform and the value of svgTransformToMatrix. Both have
        // to be checked, because the matrix alone cannot tell an empty list from a bad one: either
        // gives the identity.
        ASSERT_TRUE(parseSvgTransform(QString::fromLatin1(c.text))) << c.text;
        const TPointF got = svgTransformToMatrix(QString::fromLatin1(c.text)).map(c.in);
        EXPECT_TRUE(near(got, c.out, 1e-5)) << c.text << ": (" << got.x << ", " << got.y << ")";
    }
    // One bad part spoils the whole list: "scale(2) x" must not keep its good scale. The others
    // have an open bracket, a wrong number of arguments, an unknown name or an empty place between
    // two commas. A rotation takes one number or three, so two are refused.
    for (const char* none : {"rotate(", "rotate(1 2)", "translate()", "matrix(1 0 0 1 5)", "spin(3)", "scale(2) x",
                             "translate(1,,2)"}) {
        EXPECT_FALSE(parseSvgTransform(QString::fromLatin1(none))) << none;
        const TMatrix m = svgTransformToMatrix(QString::fromLatin1(none));
        // Compared exactly, without a tolerance, since an identity has nothing to round.
        EXPECT_EQ(m.map({3, 4}), TPointF(3, 4)) << none << " is the identity";
    }
}

TEST(SvgTransform, AncestorsActAfterTheElementAndTextThatIsNoneWarnsOnceWithoutMovingAnything) {
    // The stack is listed from the outermost element inwards. (1,1) is scaled to (2,2) and then
    // moved to (12,2); applied the other way round it would be moved to (11,1) first and end at
    // (22,2).
    const TMatrix stack[] = {TMatrix::translation(10, 0), TMatrix::scaling(2, 2)};
    TPathData path;
    path.moveTo({1, 1});
    applySvgTransforms(path, stack);
    EXPECT_EQ(path[0].point, TPointF(12, 2)) << "the element's own scale first, then the group's move";

    // Two paths carry the same bad transform, to show that the warning is not repeated for the
    // second. Both must still come in, at their untransformed places.
    const TSvgImportResult r = readSvg(QStringLiteral(
        "<g transform=\"translate(10,20)\"><path d=\"M0 0 L1 0\"/></g>"
        "<path transform=\"rotate(\" d=\"M0 0 L1 0\"/><path transform=\"rotate(\" d=\"M0 5 L1 5\"/>"));
    ASSERT_EQ(r.shapes.size(), 3u);
    EXPECT_TRUE(endsAre(r.shapes[0], {10, 20}, {11, 20}));
    EXPECT_TRUE(endsAre(r.shapes[1], {0, 0}, {1, 0}));
    // Compares the whole list, so a second copy of the warning, or an unrelated one, fails as
    // well.
    EXPECT_EQ(r.warnings, QStringList{QStringLiteral("Warning: Invalid transform string format: rotate(")});
}

// ---- Elements ---------------------------------------------------------------

TEST(SvgElements, PointListsRectsAndCirclesBecomeTheirShapes) {
    struct Case {
        const char* body;
        int lines;
        int ellipses;
    };
    // Three points make three sides as a polygon but two as a polyline, because only the polygon
    // is closed. The children of an unknown element are still drawn, whereas those of defs are
    // not, and a polygon without points gives nothing instead of an error.
    const Case cases[] = {
        {"<polygon points=\"0,0 10,0 10,10\"/>", 3, 0},
        {"<polyline points=\"0,0 10,0 10,10\"/>", 2, 0},
        {"<polyline points=\"0 0 10 0\"/>", 1, 0},
        {"<polyline points=\"0,0,10 0  10,10 5\"/>", 2, 0},
        {"<polygon/>", 0, 0},
        {"<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\"/>", 4, 0},
        {"<line x1=\"1\" y1=\"2\" x2=\"3mm\" y2=\"4\"/>", 1, 0},
        {"<circle cx=\"5\" cy=\"6\"/>", 0, 1},
        {"<ellipse cx=\"5\" cy=\"6\" rx=\"2\" ry=\"1\"/>", 0, 1},
        {"<unknown><line x2=\"1\"/></unknown>", 1, 0},
        {"<defs><line x2=\"1\"/></defs>", 0, 0},
    };
    for (const Case& c : cases) {
        const TSvgImportResult r = readSvg(QString::fromLatin1(c.body));
        EXPECT_EQ(countOf(r, shape_kind::Line), c.lines) << c.body;
        EXPECT_EQ(countOf(r, shape_kind::Ellipse), c.ellipses) << c.body;
        // The total has to match too, otherwise a stray curve or outline beside the expected lines
        // and ellipses would go unnoticed.
        EXPECT_EQ(int(r.shapes.size()), c.lines + c.ellipses) << c.body;
    }

    const TSvgImportResult triangle = readSvg(QStringLiteral("<polygon points=\"0,0 10,0 10,10\"/>"));
    EXPECT_TRUE(endsAre(triangle.shapes[2], {10, 10}, {0, 0})) << "the last side goes back to the start";
    const TSvgImportResult mixed = readSvg(QStringLiteral("<polyline points=\"0,0,10 0  10,10 5\"/>"));
    EXPECT_TRUE(endsAre(mixed.shapes[1], {10, 0}, {10, 10})) << "commas and blanks alike; an odd last number drops";
    // 1.00004 rounds down to 1 and 2.00006 up to 2.0001. 3mm is 3 * 96 / 25.4 = 11.33858, rounded
    // to 11.3386. The tolerance is 1e-6 because the default 1e-4 would accept the unrounded
    // numbers as well.
    const TSvgImportResult unit = readSvg(QStringLiteral("<line x1=\"1.00004\" y1=\"2.00006\" x2=\"3mm\" y2=\"50%\"/>"));
    EXPECT_TRUE(endsAre(unit.shapes[0], {1.0f, 2.0001f}, {11.3386f, 0}, 1e-6))
        << "four decimals; millimetres as user units (96 to the inch); a percentage gives the default";

    // No radius is given, and the result is a circle of radius 1, hence 2 wide and 2 high, rather
    // than nothing.
    const TSvgImportResult circle = readSvg(QStringLiteral("<circle cx=\"5\" cy=\"6\"/>"));
    EXPECT_EQ(circle.shapes[0].StoredCenter(), TPointF(5, 6));
    EXPECT_EQ(circle.shapes[0].Width(), 2.0f);
    EXPECT_EQ(circle.shapes[0].Height(), 2.0f);
}

TEST(SvgElements, CirclesFollowTheirTransformsAsEllipsesWhileAxesStayAlignedElseAsCurves) {
    // The first centre goes from (1,1) to (2,3) by the scale and to (12,3) by the move, and its
    // diameter 2 becomes 4 by 6. The second ellipse is 8 by 2 before its quarter turn and 2 by 8
    // after it. The skew leaves no axis-aligned ellipse, so that circle has to turn into curves.
    const TSvgImportResult r = readSvg(QStringLiteral(
        "<g transform=\"translate(10 0) scale(2 3)\"><circle cx=\"1\" cy=\"1\" r=\"1\"/></g>"
        "<ellipse transform=\"rotate(90)\" cx=\"0\" cy=\"0\" rx=\"4\" ry=\"1\"/>"
        "<circle transform=\"skewX(30)\" r=\"1\"/>"));
    // Stops here if the count is wrong, since the checks below index the two ellipses as the first
    // shapes.
    ASSERT_EQ(countOf(r, shape_kind::Ellipse), 2);
    EXPECT_TRUE(near(r.shapes[0].StoredCenter(), {12, 3}, 1e-5));
    EXPECT_FLOAT_EQ(r.shapes[0].Width(), 4.0f);
    EXPECT_FLOAT_EQ(r.shapes[0].Height(), 6.0f);
    EXPECT_FLOAT_EQ(r.shapes[1].Width(), 2.0f) << "a quarter turn swaps the axes";
    EXPECT_FLOAT_EQ(r.shapes[1].Height(), 8.0f);
    EXPECT_EQ(countOf(r, shape_kind::Bezier), 4) << "a skewed circle is four curves";
}

TEST(SvgElements, ChildrenOfOneGroupShareTheirGroupAndIdenticalShapesLeaveOnce) {
    // Gives one line at the root, then two from the path and four from the rectangle inside the
    // group, seven in all.
    const TSvgImportResult r = readSvg(QStringLiteral(
        "<path d=\"M0 0 L5 0\"/>"
        "<g transform=\"translate(10,20)\"><path d=\"M0 0 L1 0 L1 1\"/><rect width=\"1\" height=\"1\"/></g>"));
    ASSERT_EQ(r.shapes.size(), 7u);
    // Ids are compared with each other only, because readSvg keeps counting between calls.
    const int rootPath = r.shapes[0].GroupID();
    const int inGroup = r.shapes[1].GroupID();
    EXPECT_GT(rootPath, 0);
    EXPECT_NE(rootPath, inGroup);
    for (std::size_t i = 1; i < r.shapes.size(); ++i)
        EXPECT_EQ(r.shapes[i].GroupID(), inGroup) << i;
    // Index 3 is the rectangle's first side, after one root line and two path lines.
    EXPECT_TRUE(endsAre(r.shapes[3], {10, 20}, {11, 20})) << "the rectangle moves with its group";

    // Three of the eight shapes repeat another: the line drawn backwards from (10,0) to (0,0), the
    // second circle and the second curve. The last curve has the same ends as the other two but a
    // different first control point, so it must stay.
    TSvgImportResult twice = readSvg(QStringLiteral(
        "<line x2=\"10\"/><line x1=\"10\" x2=\"0\"/><line y2=\"1\"/><circle r=\"2\"/><circle r=\"2\"/>"
        "<path d=\"M0 0 C1 1 2 1 3 0\"/><path d=\"M0 0 C1 1 2 1 3 0\"/><path d=\"M0 0 C1 2 2 1 3 0\"/>"));
    EXPECT_EQ(removeIdenticalShapes(twice.shapes), 3);
    ASSERT_EQ(twice.shapes.size(), 5u);
    // The circle leads the list although the lines come before it in the text, so indices here do
    // not follow the order of the document.
    EXPECT_EQ(twice.shapes[0].ShapeType(), shape_kind::Ellipse);
    EXPECT_TRUE(endsAre(twice.shapes[1], {0, 0}, {10, 0})) << "the first of the two stays";
    EXPECT_EQ(countOf(twice, shape_kind::Bezier), 2) << "curves with other control points differ";
}

TEST(SvgElements, OutlineModeKeepsOneClosedOutlinePerElement) {
    // Splitting is off, so the triangle and the rectangle each come back as a single shape of kind
    // Other instead of their sides.
    const TSvgImportResult r = readSvg(
        QStringLiteral("<path d=\"M0 0 L10 0 L10 10 Z\"/><g transform=\"translate(5)\"><rect width=\"2\" height=\"2\"/></g>"),
        false);
    ASSERT_EQ(r.shapes.size(), 2u);
    EXPECT_EQ(countOf(r, shape_kind::Other), 2);
    EXPECT_TRUE(r.shapes[0].fillPath()) << "the outline stays closed";
    // The rectangle is given as left, top, right and bottom: a 2 by 2 square at the origin, moved
    // 5 to the right by its group.
    EXPECT_EQ(r.shapes[1].getMinMaxRect(), TRectF(5, 0, 7, 2));
}

// Reads one path written twice, in relative and in absolute commands, and requires the same pieces
// from both. The relative result is then checked against worked points, since two equal results
// could both be wrong.
TEST(SvgElements, PathWithEveryCommandSplitsIntoTheEndsOfItsAbsoluteForm) {
    // Letters are left out where a command repeats: "l5,0 5,5" is two lines, ending at (15,10) and
    // (20,15), and "h5 5" runs from x 20 to 25 and on to 30. Curve controls are relative to the
    // start of their own segment: "s2,1 2,2" from (34,29) has its second control at (36,30) and
    // its end at (36,31).
    const QString relative = QStringLiteral(
        "M10,10 l5,0 5,5 h5 5 v5 5 c1,0 2,1 2,2 0,1 1,2 2,2 s2,1 2,2 2,1 2,2 q1,0 1,1 1,1 2,1 t2,0 2,0 "
        "a5,5 0 0,1 10,0 5,5 0 1,0 -10,0 z m5,5 l5,0 z");
    const QString absolute = QStringLiteral(
        "M10,10 L15,10 L20,15 H25 H30 V20 V25 C31,25 32,26 32,27 C32,28 33,29 34,29 S36,30 36,31 S38,32 38,33 "
        "Q39,33 39,34 Q40,35 41,35 T43,35 T45,35 A5,5 0 0,1 55,35 A5,5 0 1,0 45,35 Z M15,15 L20,15 Z");
    const TSvgImportResult rel = readSvg(QStringLiteral("<path d=\"%1\"/>").arg(relative));
    const TSvgImportResult abs = readSvg(QStringLiteral("<path d=\"%1\"/>").arg(absolute));
    // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(rel.shapes.size(), abs.shapes.size());
    for (std::size_t i = 0; i < rel.shapes.size(); ++i) {
        EXPECT_EQ(rel.shapes[i].ShapeType(), abs.shapes[i].ShapeType()) << i;
        EXPECT_TRUE(endsAre(rel.shapes[i], abs.shapes[i].StartPt(), abs.shapes[i].EndPt())) << i;
    }

    // The pieces before the arcs, in order.
    const std::pair<TPointF, TPointF> before[] = {
        {{10, 10}, {15, 10}}, {{15, 10}, {20, 15}}, {{20, 15}, {25, 15}}, {{25, 15}, {30, 15}},
        {{30, 15}, {30, 20}}, {{30, 20}, {30, 25}}, {{30, 25}, {32, 27}}, {{32, 27}, {34, 29}},
        {{34, 29}, {36, 31}}, {{36, 31}, {38, 33}}, {{38, 33}, {39, 34}}, {{39, 34}, {41, 35}},
        {{41, 35}, {43, 35}}, {{43, 35}, {45, 35}}};
    // Shared by the rest of the test: the loop below leaves it at the first arc piece, and the arc
    // loop leaves it at the closing side. A check added in between has to keep it in step.
    std::size_t i = 0;
    for (const auto& [a, b] : before)
        EXPECT_TRUE(endsAre(rel.shapes[i++], a, b)) << i;
    // The curve before ends at (34,29) with its last control at (33,29). Reflected about that end,
    // the control becomes (35,29).
    EXPECT_TRUE(near(rel.shapes[8].BezierCp1(), {35, 29}, 1e-4)) << "the smooth curve reflects the last control";
    // Two half circles about (50, 35), over the top both times; each piece
    // follows from the last and lies on the circle.
    TPointF at{45, 35};
    // The first arc goes from left to right and the second comes back with the opposite sweep, so
    // both pass through the upper half, where y is smaller. The number of pieces per arc is left
    // open; the walk ends when a piece reaches the target, and the cap of 8 keeps a wrong arc from
    // using up the remaining shapes.
    for (TPointF to : {TPointF(55, 35), TPointF(45, 35)}) {
        int pieces = 0;
        while (i < rel.shapes.size() && !near(at, to, 1e-4) && pieces < 8) {
            const TVek_Path& piece = rel.shapes[i++];
            ASSERT_EQ(piece.ShapeType(), shape_kind::Bezier);
            ASSERT_TRUE(near(piece.StartPt(), at, 1e-4));
            for (const TPathPoint& p : piece.Data().points()) {
                // The move is the piece's start, which the check above has already compared with
                // the end of the piece before.
                if (p.kind == TPathPointKind::MoveTo)
                    continue;
                // The distance from the centre shows the radius is right, and the bound on y shows
                // the right half was taken: the lower half would pass the first check but not the
                // second.
                EXPECT_NEAR(std::hypot(p.point.x - 50.0, p.point.y - 35.0), 5.0, 0.01);
                EXPECT_LE(p.point.y, 35.0001f);
            }
            at = piece.EndPt();
            ++pieces;
        }
        EXPECT_TRUE(near(at, to, 1e-4));
    }
    // What remains is the side closing the first figure, the second figure's line and the side
    // closing that one.
    ASSERT_EQ(rel.shapes.size() - i, 3u);
    EXPECT_TRUE(endsAre(rel.shapes[i], {45, 35}, {10, 10})) << "the closing side stays";
    // After the z the current point is the figure's start (10,10), so "m5,5" leads to (15,15).
    // Counted from the end of the arcs at (45,35) it would lead to (50,40).
    EXPECT_TRUE(endsAre(rel.shapes[i + 1], {15, 15}, {20, 15})) << "a move after a close starts from the figure's start";
    EXPECT_TRUE(endsAre(rel.shapes[i + 2], {20, 15}, {15, 15}));
}

// Draws a rectangle as wide as the viewBox under different roots, so that its width in millimetres
// shows the factor taken from the root.
TEST(SvgUnits, TheRootWidthOverTheViewBoxMakesMillimetres) {
    struct Case {
        const char* root;
        const char* boxWidth;  // of the drawn rectangle, the viewBox's width
        double width;          // of the drawing, in millimetres
    };
    // 8.5in is 215.9 mm, so 816 units come out as 215.9. A bare 816 counts as pixels, 816 / 96 =
    // 8.5 inches, and gives the same. Where the width is absent, zero, a percentage without a
    // height beside it, or has no number, or the viewBox is incomplete or has no width, the factor
    // falls back to one millimetre per unit.
    const Case cases[] = {
        {R"(<svg width="210mm" height="297mm" viewBox="0 0 210 297">)", "210", 210.0},
        {R"(<svg width="8.5in" height="11in" viewBox="0 0 816 1056">)", "816", 215.9},
        {R"(<svg width="595.28pt" height="841.89pt" viewBox="0 0 595.28 841.89">)", "595.28", 595.28 / 72 * 25.4},
        {R"(<svg width="816" viewBox="0,0,816,1056">)", "816", 215.9},
        {R"(<svg width="81.6cm" viewBox="0 0 816 1056">)", "816", 816.0},
        {R"(<svg viewBox="0 0 816 1056">)", "816", 816.0},
        {R"(<svg width="100%" viewBox="0 0 816 1056">)", "816", 816.0},
        {R"(<svg width="210mm" viewBox="0 0 816">)", "816", 816.0},
        {R"(<svg width="0mm" viewBox="0 0 816 1056">)", "816", 816.0},
        {R"(<svg width="mm" viewBox="0 0 816 1056">)", "816", 816.0},
        {R"(<svg width="210mm" viewBox="0 0 0 1056">)", "816", 816.0},
        {R"(<svg:svg xmlns:svg="http://www.w3.org/2000/svg" width="8.5in" viewBox="0 0 816 1056">)", "816", 215.9},
    };
    for (const Case& c : cases) {
        const QString root = QString::fromLatin1(c.root);
        const QString w = QString::fromLatin1(c.boxWidth);
        // A prefixed root needs prefixed children and a prefixed closing tag, so the text is put
        // together here instead of by readSvg. The circle spans x from 96 to 104, inside the
        // rectangle, and leaves the expected width as it is.
        const QString body = root.startsWith(QStringLiteral("<svg:"))
                                 ? QStringLiteral("<svg:rect width=\"%1\" height=\"9\"/></svg:svg>").arg(w)
                                 : QStringLiteral("<rect width=\"%1\" height=\"9\"/><circle cx=\"100\" r=\"4\"/></svg>").arg(w);
        IdSource ids;
        for (bool split : {true, false}) {
            TSvgImportOptions options;
            options.split = split;
            const TSvgImportResult r = importSVGData((root + body).toUtf8(), options, ids.next());
            EXPECT_NEAR(getBoundaryOfPaths(r.shapes).width(), c.width, 0.01) << c.root << " split " << split;
        }
    }
}

TEST(SvgFiles, ADrawingInACommonEditorsFormLandsWhereItIsDrawn) {
    IdSource ids;
    // Uses default options, which have to split for the line counts below to hold.
    const TSvgImportResult r =
        importSVGFile(QStringLiteral(TESVANO_TEST_DATA "/svg_import/editor_drawing.svg"), {}, ids.next());
    // Must stay empty for this fixture; a warning here would mean that something in the drawing
    // was not understood.
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(QLatin1Char('\n')).toStdString();
    // The circle first, then the paths in file order.
    ASSERT_EQ(r.shapes.size(), 12u);
    EXPECT_EQ(r.shapes[0].ShapeType(), shape_kind::Ellipse);
    EXPECT_TRUE(near(r.shapes[0].StoredCenter(), {80, 25}, 1e-4));
    EXPECT_FLOAT_EQ(r.shapes[0].Width(), 10.0f);
    // The rectangle with rx is expected as four straight sides meeting in plain corners. Every
    // coordinate is given after the transforms, and the offset of one in the loop skips the circle
    // in front.
    const std::pair<TPointF, TPointF> lines[] = {
        {{10, 5}, {30, 5}},  {{30, 5}, {30, 15}},  {{30, 15}, {10, 15}}, {{10, 15}, {10, 5}},  // rect with rx
        {{40, 5}, {50, 5}},  {{50, 5}, {50, 15}},  {{50, 15}, {40, 5}},                        // nested group
        {{5, 40}, {15, 40}}, {{15, 40}, {15, 45}}, {{15, 45}, {5, 45}}, {{5, 45}, {5, 40}}};  // polygon, skewed layer
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        EXPECT_EQ(r.shapes[i + 1].ShapeType(), shape_kind::Line) << i;
        EXPECT_TRUE(endsAre(r.shapes[i + 1], lines[i].first, lines[i].second)) << i;
    }
}

TEST(SvgFiles, ZeroWidthNumbersAndEmptyDrawingsAreRead) {
    // The number is looked for past leading text, and what follows it is ignored: "abc -.5e1x"
    // gives -5. No number gives 0, while one too large gives infinity, so the two cases can be
    // told apart.
    EXPECT_FLOAT_EQ(extractFirstFloat(QStringLiteral("120mm")), 120.0f);
    EXPECT_FLOAT_EQ(extractFirstFloat(QStringLiteral("abc -.5e1x")), -5.0f);
    EXPECT_EQ(extractFirstFloat(QStringLiteral("abc")), 0.0f);
    EXPECT_TRUE(std::isinf(extractFirstFloat(QStringLiteral("1e999"))));
    // A drawing without elements is a valid result with no shapes, not an error.
    EXPECT_TRUE(readSvg(QString()).shapes.empty());
    // The boundary is that of the bare geometry: an upright line has no width, and nothing is
    // added for a stroke.
    EXPECT_EQ(getBoundaryOfPaths(readSvg(QStringLiteral("<line y2=\"5\"/>")).shapes).width(), 0.0f);
}

// ---- Hostile input ----------------------------------------------------------

TEST(SvgFiles, HostileFilesAreRefusedWithAMessage) {
    // Returns bytes instead of importing them, since importError has to run the import itself to
    // catch its message.
    const auto svg = [](const QString& body) { return (kMillimetreRoot + body + QStringLiteral("</svg>")).toUtf8(); };
    struct Case {
        QByteArray file;
        const char* message;  // a part of it
    };
    // Each entity from b to j is ten of the one before. Starting from the ten characters of a,
    // nine such steps make 10 * 10^9 = 10^10 characters out of a few hundred bytes, so the file
    // has to be refused without expanding it.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c)
        laughs += QStringLiteral("<!ENTITY %1 \"&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;\">")
                      .arg(QChar::fromLatin1(c), QChar::fromLatin1(char(c - 1)))
                      .toLatin1();
    laughs += "]><svg><text>&j;</text></svg>";
    // Numbers too large to be read are refused as out of range, and those that can be read but
    // place something too far off by the limit in millimetres. 1e30 still fits in a float, so that
    // scale meets the second check, not the first.
    const Case cases[] = {
        {"<svg>\n<g>\n<path d=\"M0 0\"></g></svg>", "line 3"},
        {laughs, "not well-formed"},
        {"<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY ext SYSTEM \"file:///etc/passwd\">]><svg><text>&ext;</text></svg>",
         "ext"},
        {svg(QStringLiteral("<rect width=\"1e999\" height=\"1\"/>")), "out of range"},
        {svg(QStringLiteral("<polygon points=\"0,0 1e400,1\"/>")), "out of range"},
        {svg(QStringLiteral("<g transform=\"scale(1e999)\"><line x2=\"1\"/></g>")), "out of range"},
        {svg(QStringLiteral("<line x2=\"2000000\"/>")), "beyond 1000000 mm"},
        {svg(QStringLiteral("<g transform=\"scale(1e30)\"><path d=\"M0 0 L1 1\"/></g>")), "beyond 1000000 mm"},
        {svg(QStringLiteral("<circle r=\"2000000\"/>")), "beyond 1000000 mm"},
    };
    for (const Case& c : cases) {
        const QString message = importError(c.file);
        // Looks for a part of the message, so the wording around it may change; the line number,
        // the entity's name and the limit have to stay in it.
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << c.message << ": " << message.toStdString();
    }
}

// The file is well-formed, so the depth itself has to be the reason for the refusal. A reader that
// went one call deeper per group without a limit could run out of stack here.
TEST(SvgFiles, HundredThousandNestedGroupsAreRefusedWithoutCrashing) {
    QByteArray file = "<svg>";
    for (int i = 0; i < 100000; ++i)
        file += "<g>";
    file += "<line x2=\"1\"/>";
    for (int i = 0; i < 100000; ++i)
        file += "</g>";
    file += "</svg>";
    EXPECT_TRUE(importError(file).contains(QStringLiteral("nests")));
}

// ---- Sizes as other readers show them -------------------------------------

TEST(SvgUnits, WithoutAViewBoxUserUnitsAreCssPixelsAndLengthsKeepTheirUnits) {
    struct Case {
        const char* svg;
        double width;  // of what is drawn, in millimetres
    };
    // Without a viewBox a unit is 1/96 inch whatever the root's width says: 96 units are 25.4 mm
    // even on a page of 100mm. Lengths with units convert by themselves, so 72pt, 6pc and 96px are
    // all one inch. With a viewBox of 100 units on 100mm, 1in is 96 units and comes out 96 mm
    // wide. A width of 100% falls back on the height: 50mm over 100 units halves the 200 to 100.
    const Case cases[] = {
        {R"(<svg width="100mm" height="50mm"><rect width="96" height="10"/></svg>)", 25.4},
        {R"(<svg width="128pt" height="128pt"><rect width="128" height="10"/></svg>)", 128 * 25.4 / 96},
        {R"(<svg width="16" height="16"><rect width="16" height="16"/></svg>)", 16 * 25.4 / 96},
        {R"(<svg width="100%" height="297mm"><rect width="96" height="10"/></svg>)", 25.4},
        {R"(<svg><line x1="1cm" x2="2in"/></svg>)", 50.8 - 10},
        {R"(<svg><line x2="72pt"/><line x2="6pc"/><line x2="96px"/></svg>)", 25.4},
        {R"(<svg><circle cx="10mm" cy="10mm" r="5mm"/></svg>)", 10},
        {R"(<svg width="100mm" height="100mm" viewBox="0 0 100 100"><line x2="1in"/></svg>)", 96},
        {R"(<svg width="100%" height="50mm" viewBox="0 0 200 100"><rect width="200" height="10"/></svg>)", 100},
    };
    for (const Case& c : cases) {
        IdSource ids;
        // Outlines and split pieces take different forms, so the size is checked for both.
        for (bool split : {true, false}) {
            TSvgImportOptions options;
            options.split = split;
            const TSvgImportResult r = importSVGData(QByteArray(c.svg), options, ids.next());
            EXPECT_NEAR(drawnBoundsOfShapes(r.shapes).width(), c.width, 1e-3) << c.svg << " split " << split;
        }
    }
}

namespace {

// What rsvg-convert draws of a file, in millimetres: the file to PDF, the
// PDF to pixels at 10 to the millimetre, and the box of the dark ones. The
// readers are part of the test set-up (scripts/install-deps.sh).
std::optional<TRectF> renderedBox(const QString& svg) {
    // The directory and the files in it are deleted when this goes out of scope, so the image has
    // to be loaded before the function returns.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("drawing.pdf"));
    const auto run = [](const QString& program, const QStringList& arguments) {
        QProcess p;
        p.start(program, arguments);
        // A program that is missing, takes over a minute, crashes or returns an error code fails
        // the running test with its error output, and the caller then gets no box.
        const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        EXPECT_TRUE(ok) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return ok;
    };
    // The second program runs only if the first succeeded, because it reads the PDF the first one
    // wrote. 254 pixels to the inch are 10 to the millimetre, and -singlefile keeps a page number
    // out of the picture's name, which is opened below as drawing.png.
    if (!run(QStringLiteral("rsvg-convert"), {QStringLiteral("-f"), QStringLiteral("pdf"), QStringLiteral("-o"), pdf, svg})
        || !run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"),
                                             QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                                             dir.filePath(QStringLiteral("drawing"))}))
        return std::nullopt;
    const QImage image = QImage(dir.filePath(QStringLiteral("drawing.png"))).convertToFormat(QImage::Format_Grayscale8);
    // Starts as an inside-out box, so the first dark pixel sets all four sides. If no pixel is
    // dark, or the picture could not be loaded and has no rows, right stays at -1 and no box is
    // returned.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] < 192) {
                // The sides are the indices of the outermost dark pixels. A run from 0 to 99
                // becomes 0.05 to 9.95 mm, a tenth less than the ten millimetres it covers.
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return std::nullopt;
    // Pixel centres, in millimetres.
    return TRectF((left + 0.5f) / 10, (top + 0.5f) / 10, (right + 0.5f) / 10, (bottom + 0.5f) / 10);
}

}  // namespace

TEST(SvgFiles, DrawingsComeInAtTheSizeRsvgConvertShows) {
    struct Case {
        const char* file;
        bool split;
    };
    const Case cases[] = {
        {"no_viewbox_mm.svg", true}, {"points_icon.svg", true},     {"use.svg", true},
        {"use.svg", false},          {"outline_curves.svg", false}, {"outline_curves.svg", true},
        {"hidden_layers.svg", true}, {"hidden_layers.svg", false},
        // What draws nothing takes no room: a lone move, frames of opacity
        // 0 or without paint, the children of a switch it does not draw.
        {"lone_move.svg", true},     {"lone_move.svg", false},     {"icon_frames.svg", true},
        {"icon_frames.svg", false},  {"switch.svg", true},
    };
    for (const Case& c : cases) {
        // The test ends at the first file that could not be rendered, since there is then nothing
        // to compare with.
        const std::optional<TRectF> shown = renderedBox(fixture(c.file));
        ASSERT_TRUE(shown) << c.file;
        const TRectF read = drawnBoundsOfShapes(readFixture(c.file, c.split).shapes);
        // Sizes are compared, not positions. Half a millimetre leaves room for the pixel grid and
        // the grey edges of the rendered picture.
        EXPECT_NEAR(read.width(), shown->width(), 0.5) << c.file << " split " << c.split;
        EXPECT_NEAR(read.height(), shown->height(), 0.5) << c.file << " split " << c.split;
    }
}

// ---- Uses and what is left out ---------------------------------------------

TEST(SvgUse, DrawsWhatItRefersToWhereverItIsDefinedAndCountsUsesThatDrawNothing) {
    // The raw strings need the svg delimiter because the markup itself contains a bracket followed
    // by a quote, as in the transforms, which would end a plain raw string. Both first uses stand
    // before the defs they point to, so references must be resolved over the whole document.
    const TSvgImportResult r = readSvg(QStringLiteral(
        R"svg(<use href="#box" x="10" y="20"/>)svg"
        R"svg(<use xmlns:xlink="http://www.w3.org/1999/xlink" xlink:href="#pair" transform="translate(0,50)"/>)svg"
        R"svg(<defs><rect id="box" width="2" height="1"/>)svg"
        R"svg(<g id="pair"><use href="#box"/><use href="#box" x="5" transform="scale(2)"/></g></defs>)svg"
        R"svg(<g id="a"><use href="#b"/></g><g id="b"><use href="#a"/></g>)svg"
        R"svg(<use id="me" href="#me"/><use href="#nowhere"/><use href="other.svg#box"/>)svg"));
    // Three uses draw the four-sided box: one directly and two through the pair.
    ASSERT_EQ(countOf(r, shape_kind::Line), 12);
    EXPECT_TRUE(endsAre(r.shapes[0], {10, 20}, {12, 20})) << "placed at its x and y";
    EXPECT_TRUE(endsAre(r.shapes[4], {0, 50}, {2, 50})) << "through the use's transform";
    // The box spans x from 0 to 2. Its x of 5 moves that to 5 to 7, the scale doubles it to 10 to
    // 14, and the outer use adds 50 to y. Scaling first would give 5 to 9.
    EXPECT_TRUE(endsAre(r.shapes[8], {10, 50}, {14, 50})) << "x and y before the transform";
    EXPECT_EQ(r.leftOut.brokenReferences, 5) << "a and b each other (from either side), itself, nothing, another file";
}

TEST(SvgUse, UsesThatMultiplyWithoutEndAreRefused) {
    // Each group uses the one before it twice, so u24 stands for 2^24 = 16777216 lines from a very
    // short file. No group refers back to itself, which means a check for cycles would not stop it
    // and the number of uses has to be limited.
    QString body = QStringLiteral(R"svg(<defs><line id="u0" x2="1"/>)svg");
    for (int i = 1; i <= 24; ++i)
        body += QStringLiteral(R"svg(<g id="u%1"><use href="#u%2"/><use href="#u%2"/></g>)svg").arg(i).arg(i - 1);
    body += QStringLiteral(R"svg(</defs><use href="#u24"/>)svg");
    EXPECT_TRUE(importError((kMillimetreRoot + body + QStringLiteral("</svg>")).toUtf8()).contains(QStringLiteral("use")));
}

TEST(SvgFiles, TextsOnPathsSpansAndMarkersAreCountedNotDroppedSilently) {
    struct Case {
        const char* body;
        TSvgLeftOut out;
        int shapes;
    };
    // The first three numbers are the ones compared below. A textPath inside a tspan counts as
    // text on a path and not also as a span. Markers count whether set by attribute or by style,
    // but not when they are none, nor on the circle, and a shape with a marker is still drawn
    // without it.
    const Case cases[] = {
        {R"svg(<text><textPath href="#p">on a path</textPath></text><text>a<tspan>b</tspan></text>)svg", {1, 1, 0, 0, 0}, 0},
        {R"svg(<text><tspan><textPath href="#p">deep</textPath></tspan></text>)svg", {1, 0, 0, 0, 0}, 0},
        {R"svg(<path d="M0 0 L5 0" marker-end="url(#m)"/><line x2="1" style="marker-start:url(#m)"/>)svg", {0, 0, 2, 0, 0}, 2},
        {R"svg(<path d="M0 0 L5 0" marker-end="none" style="marker-start:none;fill:url(#g)"/>)svg"
         R"svg(<circle r="1" marker-end="url(#m)"/>)svg", {}, 2},
    };
    for (const Case& c : cases) {
        const TSvgImportResult r = readSvg(QString::fromUtf8(c.body));
        EXPECT_EQ(r.leftOut.textsOnPaths, c.out.textsOnPaths) << c.body;
        EXPECT_EQ(r.leftOut.textsInSpans, c.out.textsInSpans) << c.body;
        EXPECT_EQ(r.leftOut.markers, c.out.markers) << c.body;
        EXPECT_EQ(int(r.shapes.size()), c.shapes) << c.body;
    }
}

// ---- Hostile sizes ----------------------------------------------------------

TEST(SvgFiles, WorkBeyondTheBudgetIsRefusedBeforeItIsDone) {
    // Reads the fixture as bytes and hands it to importError, which yields the message to look
    // into.
    const auto refusal = [](const char* name) {
        QFile f(fixture(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return importError(f.readAll());
    };
    // Huge circles are counted by the points their outlines are cut into.
    EXPECT_TRUE(refusal("huge_circles.svg").contains(QStringLiteral("more than 2000000 points")));
    // The circle spans 999998 mm, just within the size limit, so it has to be accepted. Its
    // circumference is about 3.14 million mm, which at 0.3 mm a piece would be over ten million
    // points.
    const TSvgImportResult one = readSvg(QStringLiteral(R"(<circle r="499999"/>)"));
    ASSERT_EQ(one.shapes.size(), 1u);
    EXPECT_LT(one.shapes[0].Data().count(), 10000) << "cut by its size, not into pieces of 0.3 mm";

    EXPECT_TRUE(refusal("many_attributes.svg").contains(QStringLiteral("more than 256 attributes")));
    QByteArray elements = "<svg>";
    // The groups alone fill the limit, and the svg element around them makes one more.
    elements += QByteArray("<g/>").repeated(int(kSvgMaxElements));
    elements += "</svg>";
    EXPECT_TRUE(importError(elements).contains(QStringLiteral("more than 500000 elements")));

    // Curves a kilometre long are cut by their size, and counted by their pieces.
    const QString curves = QStringLiteral(" C999999,0 999999,999999 0,999999").repeated(300);
    const TSvgImportResult split = readSvg(QStringLiteral("<path d=\"M0,0%1\"/>").arg(curves));
    // Adds up the points over all the pieces, since the budget holds for the whole drawing and not
    // for a single shape.
    qsizetype points = 0;
    for (const TVek_Path& s : split.shapes)
        points += s.Data().count();
    EXPECT_LE(points, kSvgMaxPoints);

    // A text is laid out glyph by glyph within the budget; the rest comes in.
    const TSvgImportResult text = readFixture("long_text.svg");
    // An overlong text is left out and counted, not refused like the files above, so the line
    // beside it still arrives.
    EXPECT_EQ(text.leftOut.longTexts, 1);
    ASSERT_EQ(text.shapes.size(), 1u);
    EXPECT_EQ(text.shapes[0].ShapeType(), shape_kind::Line);
    // Only the two letters have an outline, so the cost that puts this text over the budget has to
    // come from the blanks between them.
    const QString blanks = QStringLiteral("<text>a%1a</text>").arg(QString(kSvgMaxPoints / 8, QLatin1Char(' ')));
    EXPECT_EQ(readSvg(blanks).leftOut.longTexts, 1) << "blanks have no outline but count";
}
