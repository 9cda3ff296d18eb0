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

#include <cmath>

namespace {

struct IdSource {
    int last = 0;
    std::function<int()> next() {
        return [this] { return ++last; };
    }
};

TSvgImportResult readSvg(const QString& body, bool split = true, const QString& root = QStringLiteral("<svg>")) {
    static IdSource ids;
    TSvgImportOptions options;
    options.split = split;
    return importSVGData((root + body + QStringLiteral("</svg>")).toUtf8(), options, ids.next());
}

int countOf(const TSvgImportResult& r, const QString& kind) {
    return int(std::count_if(r.shapes.begin(), r.shapes.end(), [&](const TVek_Path& s) { return s.ShapeType() == kind; }));
}

bool near(TPointF a, TPointF b, double tolerance) {
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y) <= tolerance;
}

::testing::AssertionResult endsAre(const TVek_Path& s, TPointF a, TPointF b, double tolerance = 1e-4) {
    if (near(s.StartPt(), a, tolerance) && near(s.EndPt(), b, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << s.ShapeType().toStdString() << " (" << s.StartPt().x << ", "
                                         << s.StartPt().y << ") - (" << s.EndPt().x << ", " << s.EndPt().y
                                         << "), expected (" << a.x << ", " << a.y << ") - (" << b.x << ", " << b.y
                                         << ")";
}

QString importError(const QByteArray& svg) {
    IdSource ids;
    return errorMessageOf<UserError>([&] { importSVGData(svg, {}, ids.next()); });
}

}  // namespace

// ---- Transforms -----------------------------------------------------------

struct TransformCase {
    const char* text;
    TPointF in;
    TPointF out;
};

TEST(SvgTransform, ListsAreReadAsSvgMeansThem) {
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
        ASSERT_TRUE(parseSvgTransform(QString::fromLatin1(c.text))) << c.text;
        const TPointF got = svgTransformToMatrix(QString::fromLatin1(c.text)).map(c.in);
        EXPECT_TRUE(near(got, c.out, 1e-5)) << c.text << ": (" << got.x << ", " << got.y << ")";
    }
    for (const char* none : {"rotate(", "rotate(1 2)", "translate()", "matrix(1 0 0 1 5)", "spin(3)", "scale(2) x",
                             "translate(1,,2)"}) {
        EXPECT_FALSE(parseSvgTransform(QString::fromLatin1(none))) << none;
        const TMatrix m = svgTransformToMatrix(QString::fromLatin1(none));
        EXPECT_EQ(m.map({3, 4}), TPointF(3, 4)) << none << " is the identity";
    }
}

TEST(SvgTransform, AncestorsActAfterTheElementAndTextThatIsNoneWarnsOnceWithoutMovingAnything) {
    const TMatrix stack[] = {TMatrix::translation(10, 0), TMatrix::scaling(2, 2)};
    TPathData path;
    path.moveTo({1, 1});
    applySvgTransforms(path, stack);
    EXPECT_EQ(path[0].point, TPointF(12, 2)) << "the element's own scale first, then the group's move";

    const TSvgImportResult r = readSvg(QStringLiteral(
        "<g transform=\"translate(10,20)\"><path d=\"M0 0 L1 0\"/></g>"
        "<path transform=\"rotate(\" d=\"M0 0 L1 0\"/><path transform=\"rotate(\" d=\"M0 5 L1 5\"/>"));
    ASSERT_EQ(r.shapes.size(), 3u);
    EXPECT_TRUE(endsAre(r.shapes[0], {10, 20}, {11, 20}));
    EXPECT_TRUE(endsAre(r.shapes[1], {0, 0}, {1, 0}));
    EXPECT_EQ(r.warnings, QStringList{QStringLiteral("Warning: Invalid transform string format: rotate(")});
}

// ---- Elements ---------------------------------------------------------------

TEST(SvgElements, PointListsRectsAndCirclesBecomeTheirShapes) {
    struct Case {
        const char* body;
        int lines;
        int ellipses;
    };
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
        EXPECT_EQ(int(r.shapes.size()), c.lines + c.ellipses) << c.body;
    }

    const TSvgImportResult triangle = readSvg(QStringLiteral("<polygon points=\"0,0 10,0 10,10\"/>"));
    EXPECT_TRUE(endsAre(triangle.shapes[2], {10, 10}, {0, 0})) << "the last side goes back to the start";
    const TSvgImportResult mixed = readSvg(QStringLiteral("<polyline points=\"0,0,10 0  10,10 5\"/>"));
    EXPECT_TRUE(endsAre(mixed.shapes[1], {10, 0}, {10, 10})) << "commas and blanks alike; an odd last number drops";
    const TSvgImportResult unit = readSvg(QStringLiteral("<line x1=\"1.00004\" y1=\"2.00006\" x2=\"3mm\" y2=\"4\"/>"));
    EXPECT_TRUE(endsAre(unit.shapes[0], {1.0f, 2.0001f}, {0, 4}, 1e-6)) << "four decimals; a unit gives the default";

    const TSvgImportResult circle = readSvg(QStringLiteral("<circle cx=\"5\" cy=\"6\"/>"));
    EXPECT_EQ(circle.shapes[0].StoredCenter(), TPointF(5, 6));
    EXPECT_EQ(circle.shapes[0].Width(), 2.0f);
    EXPECT_EQ(circle.shapes[0].Height(), 2.0f);
}

TEST(SvgElements, CirclesFollowTheirTransformsAsEllipsesWhileAxesStayAlignedElseAsCurves) {
    const TSvgImportResult r = readSvg(QStringLiteral(
        "<g transform=\"translate(10 0) scale(2 3)\"><circle cx=\"1\" cy=\"1\" r=\"1\"/></g>"
        "<ellipse transform=\"rotate(90)\" cx=\"0\" cy=\"0\" rx=\"4\" ry=\"1\"/>"
        "<circle transform=\"skewX(30)\" r=\"1\"/>"));
    ASSERT_EQ(countOf(r, shape_kind::Ellipse), 2);
    EXPECT_TRUE(near(r.shapes[0].StoredCenter(), {12, 3}, 1e-5));
    EXPECT_FLOAT_EQ(r.shapes[0].Width(), 4.0f);
    EXPECT_FLOAT_EQ(r.shapes[0].Height(), 6.0f);
    EXPECT_FLOAT_EQ(r.shapes[1].Width(), 2.0f) << "a quarter turn swaps the axes";
    EXPECT_FLOAT_EQ(r.shapes[1].Height(), 8.0f);
    EXPECT_EQ(countOf(r, shape_kind::Bezier), 4) << "a skewed circle is four curves";
}

TEST(SvgElements, ChildrenOfOneGroupShareTheirGroupAndIdenticalShapesLeaveOnce) {
    const TSvgImportResult r = readSvg(QStringLiteral(
        "<path d=\"M0 0 L5 0\"/>"
        "<g transform=\"translate(10,20)\"><path d=\"M0 0 L1 0 L1 1\"/><rect width=\"1\" height=\"1\"/></g>"));
    ASSERT_EQ(r.shapes.size(), 7u);
    const int rootPath = r.shapes[0].GroupID();
    const int inGroup = r.shapes[1].GroupID();
    EXPECT_GT(rootPath, 0);
    EXPECT_NE(rootPath, inGroup);
    for (std::size_t i = 1; i < r.shapes.size(); ++i)
        EXPECT_EQ(r.shapes[i].GroupID(), inGroup) << i;
    EXPECT_TRUE(endsAre(r.shapes[3], {10, 20}, {11, 20})) << "the rectangle moves with its group";

    TSvgImportResult twice = readSvg(QStringLiteral(
        "<line x2=\"10\"/><line x1=\"10\" x2=\"0\"/><line y2=\"1\"/><circle r=\"2\"/><circle r=\"2\"/>"
        "<path d=\"M0 0 C1 1 2 1 3 0\"/><path d=\"M0 0 C1 1 2 1 3 0\"/><path d=\"M0 0 C1 2 2 1 3 0\"/>"));
    EXPECT_EQ(removeIdenticalShapes(twice.shapes), 3);
    ASSERT_EQ(twice.shapes.size(), 5u);
    EXPECT_EQ(twice.shapes[0].ShapeType(), shape_kind::Ellipse);
    EXPECT_TRUE(endsAre(twice.shapes[1], {0, 0}, {10, 0})) << "the first of the two stays";
    EXPECT_EQ(countOf(twice, shape_kind::Bezier), 2) << "curves with other control points differ";
}

TEST(SvgElements, OutlineModeKeepsOneClosedOutlinePerElement) {
    const TSvgImportResult r = readSvg(
        QStringLiteral("<path d=\"M0 0 L10 0 L10 10 Z\"/><g transform=\"translate(5)\"><rect width=\"2\" height=\"2\"/></g>"),
        false);
    ASSERT_EQ(r.shapes.size(), 2u);
    EXPECT_EQ(countOf(r, shape_kind::Other), 2);
    EXPECT_TRUE(r.shapes[0].fillPath()) << "the outline stays closed";
    EXPECT_EQ(r.shapes[1].getMinMaxRect(), TRectF(5, 0, 7, 2));
}

TEST(SvgElements, PathWithEveryCommandSplitsIntoTheEndsOfItsAbsoluteForm) {
    const QString relative = QStringLiteral(
        "M10,10 l5,0 5,5 h5 5 v5 5 c1,0 2,1 2,2 0,1 1,2 2,2 s2,1 2,2 2,1 2,2 q1,0 1,1 1,1 2,1 t2,0 2,0 "
        "a5,5 0 0,1 10,0 5,5 0 1,0 -10,0 z m5,5 l5,0 z");
    const QString absolute = QStringLiteral(
        "M10,10 L15,10 L20,15 H25 H30 V20 V25 C31,25 32,26 32,27 C32,28 33,29 34,29 S36,30 36,31 S38,32 38,33 "
        "Q39,33 39,34 Q40,35 41,35 T43,35 T45,35 A5,5 0 0,1 55,35 A5,5 0 1,0 45,35 Z M15,15 L20,15 Z");
    const TSvgImportResult rel = readSvg(QStringLiteral("<path d=\"%1\"/>").arg(relative));
    const TSvgImportResult abs = readSvg(QStringLiteral("<path d=\"%1\"/>").arg(absolute));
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
    std::size_t i = 0;
    for (const auto& [a, b] : before)
        EXPECT_TRUE(endsAre(rel.shapes[i++], a, b)) << i;
    EXPECT_TRUE(near(rel.shapes[8].BezierCp1(), {35, 29}, 1e-4)) << "the smooth curve reflects the last control";
    // Two half circles about (50, 35), over the top both times; each piece
    // follows from the last and lies on the circle.
    TPointF at{45, 35};
    for (TPointF to : {TPointF(55, 35), TPointF(45, 35)}) {
        int pieces = 0;
        while (i < rel.shapes.size() && !near(at, to, 1e-4) && pieces < 8) {
            const TVek_Path& piece = rel.shapes[i++];
            ASSERT_EQ(piece.ShapeType(), shape_kind::Bezier);
            ASSERT_TRUE(near(piece.StartPt(), at, 1e-4));
            for (const TPathPoint& p : piece.Data().points()) {
                if (p.kind == TPathPointKind::MoveTo)
                    continue;
                EXPECT_NEAR(std::hypot(p.point.x - 50.0, p.point.y - 35.0), 5.0, 0.01);
                EXPECT_LE(p.point.y, 35.0001f);
            }
            at = piece.EndPt();
            ++pieces;
        }
        EXPECT_TRUE(near(at, to, 1e-4));
    }
    ASSERT_EQ(rel.shapes.size() - i, 3u);
    EXPECT_TRUE(endsAre(rel.shapes[i], {45, 35}, {10, 10})) << "the closing side stays";
    EXPECT_TRUE(endsAre(rel.shapes[i + 1], {15, 15}, {20, 15})) << "a move after a close starts from the figure's start";
    EXPECT_TRUE(endsAre(rel.shapes[i + 2], {20, 15}, {15, 15}));
}

TEST(SvgUnits, TheRootWidthOverTheViewBoxMakesMillimetres) {
    struct Case {
        const char* root;
        const char* boxWidth;  // of the drawn rectangle, the viewBox's width
        double width;          // of the drawing, in millimetres
    };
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
    const TSvgImportResult r =
        importSVGFile(QStringLiteral(TESVANO_TEST_DATA "/svg_import/editor_drawing.svg"), {}, ids.next());
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(QLatin1Char('\n')).toStdString();
    // The circle first, then the paths in file order.
    ASSERT_EQ(r.shapes.size(), 12u);
    EXPECT_EQ(r.shapes[0].ShapeType(), shape_kind::Ellipse);
    EXPECT_TRUE(near(r.shapes[0].StoredCenter(), {80, 25}, 1e-4));
    EXPECT_FLOAT_EQ(r.shapes[0].Width(), 10.0f);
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
    EXPECT_FLOAT_EQ(extractFirstFloat(QStringLiteral("120mm")), 120.0f);
    EXPECT_FLOAT_EQ(extractFirstFloat(QStringLiteral("abc -.5e1x")), -5.0f);
    EXPECT_EQ(extractFirstFloat(QStringLiteral("abc")), 0.0f);
    EXPECT_TRUE(std::isinf(extractFirstFloat(QStringLiteral("1e999"))));
    EXPECT_TRUE(readSvg(QString()).shapes.empty());
    EXPECT_EQ(getBoundaryOfPaths(readSvg(QStringLiteral("<line y2=\"5\"/>")).shapes).width(), 0.0f);
}

// ---- Hostile input ----------------------------------------------------------

TEST(SvgFiles, HostileFilesAreRefusedWithAMessage) {
    const auto svg = [](const QString& body) { return (QStringLiteral("<svg>") + body + QStringLiteral("</svg>")).toUtf8(); };
    struct Case {
        QByteArray file;
        const char* message;  // a part of it
    };
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c)
        laughs += QStringLiteral("<!ENTITY %1 \"&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;\">")
                      .arg(QChar::fromLatin1(c), QChar::fromLatin1(char(c - 1)))
                      .toLatin1();
    laughs += "]><svg><text>&j;</text></svg>";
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
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << c.message << ": " << message.toStdString();
    }
}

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
