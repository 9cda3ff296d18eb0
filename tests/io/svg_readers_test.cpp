// Invariants under test: an exported drawing with every shape kind is valid
// XML that real SVG readers show at true size: at 10 pixels per millimetre
// the picture is the declared size times 10 and a 100 mm line spans 1000
// pixels where it lies; the path data read back lies on the outlines it
// came from; arrow heads are seen where the canvas draws them. The readers
// are part of the test set-up (scripts/install-deps.sh):
// a missing one fails the test.
#include "io/export_drawing.h"

#include "support/doc_shapes.h"
#include "support/test_irons.h"
#include "core/atomic_file.h"
#include "geometry/path_data.h"
#include "model/draw_pallet.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>

using namespace doc_shapes;

namespace {

// Gives a shape the black colour, 3.0 thickness, pallet index and dash it is exported with. The
// shape is taken by value, so the caller's own copy stays unstyled.
TVek_Path styled(TVek_Path s, int pallet, TStrokeDash dash = TStrokeDash::Solid) {
    s.setColor(0xFF000000);
    s.setThickness(3.0f);
    s.setPalletIndex(pallet);
    s.setDash(dash);
    return s;
}

// Every kind of shape; the 100 mm line lies alone at y = 45 from x = 0.
TShapeList fixture() {
    // Adds 17 shapes, the number SetUp expects the export to report. Shapes that should come out
    // as one path element share a pallet index: the four sides of the square use 0, the three
    // pieces of the chain use 4. The square's sides run in mixed directions, so they make a single
    // path only if some of them are turned round.
    TShapeList doc;
    const auto add = [&doc](TVek_Path s) { doc.add(std::move(s), 0); };
    for (auto [a, b] : {std::pair<TPointF, TPointF>{{0, 0}, {10, 0}}, {{10, 10}, {10, 0}}, {{10, 10}, {0, 10}},
                        {{0, 0}, {0, 10}}})
        add(styled(line(a, b), 0));
    add(styled(bezier({20, 0}, {22, 5}, {28, 5}, {30, 0}), 1));
    add(styled(arc({45, 5}, 5, 0, 120), 2, TStrokeDash::Dash));
    add(styled(arc({60, 5}, 5, 90, 270), 3, TStrokeDash::DashDot));
    add(styled(line({70, 0}, {80, 0}), 4));
    add(styled(arc({80, 5}, 5, 270, 90), 4));
    // This curve is drawn from its far end (85, 15) back to (85, 5), where it touches the arc's
    // circle, so the chain too needs one piece reversed before it can be joined.
    add(styled(bezier({85, 15}, {88, 12}, {88, 8}, {85, 5}), 4));
    add(styled(ellipse({5, 30}, 10, 10), 5));
    add(styled(ellipse({25, 30}, 10, 6), 5));
    TVek_Path dot = blank();
    dot.drawDotPath({40, 50}, 0.45f);  // below the line, so its stroke is inside
    add(styled(dot, 5));
    TVek_Path hole = blank();
    hole.createStichPath({50, 30}, false, iron("D", 1.0f, 2.0f, 45.0f), 30.0f, 0.0f);
    add(styled(hole, 36));
    add(styled(outline(QStringLiteral("M60,25 L70,25 L70,35 Z")), 6));
    TVek_Path text = outline(QStringLiteral("M75,25 C78,20 82,20 85,25 Z"));
    text.setShapeType(shape_kind::Text);
    add(styled(text, 6));
    add(styled(line({0, 45}, {100, 45}), 7));
    return doc;
}

TExportOptions everything() {
    TExportOptions o;
    o.withTemplates = true;
    o.withText = true;
    o.strokeDash = true;
    o.holeColour = 0xFF0000FF;
    return o;
}

// Runs a reader to its end and returns what it wrote to standard error, for use in the caller's
// failure message. The exit code comes back through the pointer and is -1 when the program did not
// start or crashed, so callers need only compare it with 0.
QString runReader(const QString& program, const QStringList& arguments, int* exitCode) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        // ADD_FAILURE records the failure without leaving the function; a fatal assertion cannot
        // be used here because the function returns a value.
        ADD_FAILURE() << program.toStdString() << " could not be started; scripts/install-deps.sh installs it";
        *exitCode = -1;
        return {};
    }
    p.waitForFinished(60000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardError());
}

struct Declared {
    double width = 0, height = 0;      // mm
    double left = 0, top = 0;          // viewBox origin
    std::vector<QString> pathData;     // "d" of every path element
};

// Collects the figures in one pass over the start tags. Malformed XML ends the loop early and
// leaves whatever was read up to then, so a broken file shows up as missing paths or zero sizes.
Declared readDeclared(const QByteArray& svg) {
    Declared d;
    QXmlStreamReader r(svg);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = r.attributes();
        if (r.name() == QLatin1String("svg")) {
            // Dropping the last two characters removes the unit, so "100mm" becomes 100. The
            // attribute must be at least two characters long.
            d.width = a.value(QStringLiteral("width")).chopped(2).toDouble();
            d.height = a.value(QStringLiteral("height")).chopped(2).toDouble();
            // The numbers have to be separated by single spaces. A missing entry gives an empty
            // string from value(), which converts to 0.
            const QStringList box = a.value(QStringLiteral("viewBox")).toString().split(QLatin1Char(' '));
            d.left = box.value(0).toDouble();
            d.top = box.value(1).toDouble();
        } else if (r.name() == QLatin1String("path")) {
            d.pathData.push_back(a.value(QStringLiteral("d")).toString());
        }
    }
    return d;
}

// First and last column with ink on a row.
std::pair<int, int> inkOnRow(const QImage& image, int row) {
    // Returns {-1, -1} for a row without ink. Alpha above 127 means about half covered or more, so
    // the faint fringe that smoothing leaves beside a stroke does not widen the result. The row
    // must lie inside the image.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, row)) > 127) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

void expectTrueScale(const QImage& image, const Declared& d, const char* reader) {
    EXPECT_NEAR(image.width(), d.width * 10, 1.0) << reader;
    EXPECT_NEAR(image.height(), d.height * 10, 1.0) << reader;
    // Turns y = 45 mm into a pixel row by taking off the viewBox top first. No other shape in the
    // fixture crosses that row, so the first and last ink belong to the 100 mm line.
    const int row = int((45 - d.top) * 10);
    const auto [first, last] = inkOnRow(image, row);
    EXPECT_NEAR(first, (0 - d.left) * 10, 1.0) << reader;
    // Both columns are inclusive, hence the + 1: ink in columns 0 to 999 is 1000 pixels long.
    EXPECT_NEAR(last + 1 - first, 1000, 1.0) << reader;
}

// The outline as a polyline, cubics sampled finely.
std::vector<TPointF> polyline(const TPathData& path) {
    // Moves and lines both add their point, so the path is treated as one continuous run. Close
    // adds nothing, which leaves the closing edge out of the result.
    std::vector<TPointF> out;
    TPointF current;
    const auto& pts = path.points();
    for (qsizetype i = 0; i < pts.size(); ++i) {
        const TPathPoint& p = pts[i];
        // A cubic takes three entries in a row: two control points and the end point. The bounds
        // test keeps a curve cut short from reading past the end; its points are then taken as
        // plain ones.
        if (p.kind == TPathPointKind::CurveTo && i + 2 < pts.size()) {
            const TPointF c1 = p.point, c2 = pts[i + 1].point, e = pts[i + 2].point;
            // Starts at 1 because the curve's first point is already in the list. With 200 steps
            // the chords stray only about 0.0001 mm from the fixture's first curve, far below the
            // 0.01 mm the test allows.
            for (int k = 1; k <= 200; ++k) {
                const float t = k / 200.0f, u = 1 - t;
                // The cubic Bezier weights. For the curve from (20, 0) to (30, 0), k = 100 gives
                // weights 1/8, 3/8, 3/8, 1/8 and the point (25, 3.75).
                out.push_back(current * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + e * (t * t * t));
            }
            current = e;
            i += 2;
        } else if (p.kind != TPathPointKind::Close) {
            out.push_back(p.point);
            current = p.point;
        }
    }
    return out;
}

// Returns the smallest distance from the point to any segment. Without a single segment the result
// stays at 1e30, so an empty list fails the comparison instead of passing it.
double distanceToPolylines(TPointF p, const std::vector<std::vector<TPointF>>& lines) {
    double best = 1e30;
    for (const std::vector<TPointF>& l : lines)
        for (std::size_t i = 0; i + 1 < l.size(); ++i) {
            const double ax = l[i].x, ay = l[i].y, bx = l[i + 1].x, by = l[i + 1].y;
            const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
            // Clamping keeps the nearest point on the segment: for (12, 0) against (0, 0)-(10, 0),
            // t is 1.2, becomes 1, and the distance is 2. A zero-length segment would divide by
            // zero, so it counts as its start point.
            const double t = len2 > 0 ? std::clamp(((p.x - ax) * dx + (p.y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
            best = std::min(best, std::hypot(p.x - (ax + t * dx), p.y - (ay + t * dy)));
        }
    return best;
}

class SvgReaders : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture object, so every test exports into its own
    // directory. The export must come before the file is read back, and a fatal failure here keeps
    // the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("drawing.svg"));
        ASSERT_EQ(exportAsSVGorDXF(doc, TPalletList(), everything(), file, false, QStringLiteral("SVG")), 17);
        bytes = readWholeFile(file);
        declared = readDeclared(bytes);
    }
    QTemporaryDir dir;
    TShapeList doc = fixture();
    QString file;
    QByteArray bytes;
    Declared declared;
};

}  // namespace

TEST_F(SvgReaders, XmllintFindsAWellFormedDocument) {
    int exitCode = 0;
    const QString errors = runReader(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, &exitCode);
    EXPECT_EQ(exitCode, 0) << errors.toStdString();
}

TEST_F(SvgReaders, RsvgConvertAt254DpiShowsTrueSize) {
    const QString png = dir.filePath(QStringLiteral("drawing.png"));
    int exitCode = 0;
    // 254 dots per inch divided by 25.4 mm per inch is exactly 10 pixels per millimetre, the scale
    // expectTrueScale assumes.
    const QString errors = runReader(QStringLiteral("rsvg-convert"),
                                     {QStringLiteral("--dpi-x"), QStringLiteral("254"), QStringLiteral("--dpi-y"),
                                      QStringLiteral("254"), QStringLiteral("-f"), QStringLiteral("png"),
                                      QStringLiteral("-o"), png, file},
                                     &exitCode);
    ASSERT_EQ(exitCode, 0) << errors.toStdString();
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    expectTrueScale(image.convertToFormat(QImage::Format_ARGB32), declared, "rsvg-convert");
}

TEST_F(SvgReaders, QSvgRendererAtTenPixelsPerMillimetreShowsTrueSize) {
    QSvgRenderer renderer(file);
    ASSERT_TRUE(renderer.isValid());
    // Qt reads the millimetres at 90 dots per inch; the viewBox is the
    // drawing in millimetres.
    EXPECT_NEAR(renderer.defaultSize().width(), declared.width * 90 / 25.4, 1.0);
    EXPECT_NEAR(renderer.defaultSize().height(), declared.height * 90 / 25.4, 1.0);
    EXPECT_NEAR(renderer.viewBoxF().width(), declared.width, 1e-3);
    EXPECT_NEAR(renderer.viewBoxF().height(), declared.height, 1e-3);
    const QSizeF size = renderer.viewBoxF().size() * 10.0;
    QImage image(qRound(size.width()), qRound(size.height()), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without the fill, leftovers could count as ink.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    painter.end();
    expectTrueScale(image, declared, "QSvgRenderer");
}

// Compares in both directions: the first pass catches exported points that stray from the shapes,
// the second catches outlines that were lost on export.
TEST_F(SvgReaders, PathDataReadBackLiesOnTheOutlines) {
    std::vector<std::vector<TPointF>> outlines, exported;
    for (const TVek_Path& s : doc) {
        const QString& kind = s.ShapeType();
        // Holes, dots and ellipses are not among the seven path elements, so their outlines would
        // find no counterpart in the second pass.
        if (kind != shape_kind::Hole && kind != shape_kind::Dot && kind != shape_kind::Ellipse)
            outlines.push_back(polyline(s.Data()));
    }
    ASSERT_EQ(declared.pathData.size(), 7u);  // square, curve, two arcs, chain, free outline, text
    for (const QString& d : declared.pathData)
        exported.push_back(polyline(TPathData::fromText(d)));
    exported.push_back({{0, 45}, {100, 45}});  // the one "line" element
    for (const auto& e : exported)
        for (TPointF p : e)
            ASSERT_LT(distanceToPolylines(p, outlines), 0.01) << p.x << "," << p.y;
    for (const auto& o : outlines)
        for (TPointF p : o)
            ASSERT_LT(distanceToPolylines(p, exported), 0.01) << p.x << "," << p.y;
}

// A dimension line alone: its heads reach past its ends and the readers
// show them where the canvas draws them.
TEST(SvgReadersArrowHeads, XmllintAndRsvgConvertSeeBothHeads) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dimension.svg"));
    TVek_Path dimension = styled(line({0, 10}, {40, 10}), 0);
    dimension.setShowArrowSt(true);
    dimension.setShowArrowEd(true);
    dimension.setArrowLen(3.0f);
    TShapeList doc;
    doc.add(dimension, 0);
    ASSERT_EQ(exportAsSVGorDXF(doc, TPalletList(), everything(), file, false, QStringLiteral("SVG")), 1);
    int exitCode = 0;
    QString errors = runReader(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, &exitCode);
    EXPECT_EQ(exitCode, 0) << errors.toStdString();
    const QString png = dir.filePath(QStringLiteral("dimension.png"));
    errors = runReader(QStringLiteral("rsvg-convert"),
                       {QStringLiteral("--dpi-x"), QStringLiteral("254"), QStringLiteral("--dpi-y"),
                        QStringLiteral("254"), QStringLiteral("-f"), QStringLiteral("png"), QStringLiteral("-o"),
                        png, file},
                       &exitCode);
    ASSERT_EQ(exitCode, 0) << errors.toStdString();
    const QImage image = QImage(png).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull());
    const Declared d = readDeclared(readWholeFile(file));
    // The arms end 3 mm back from each tip, 1.5 mm off the line: the
    // picture holds them, and there is ink halfway along each arm.
    EXPECT_NEAR(d.height, 3.0, 0.01);
    // Looks for ink in a 5 by 5 pixel window, 0.2 mm each way, to absorb truncation to whole
    // pixels and smoothing. Pixels outside the picture are skipped.
    const auto inkNear = [&](double x, double y) {
        const int px = int((x - d.left) * 10), py = int((y - d.top) * 10);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (image.rect().contains(px + dx, py + dy) && qAlpha(image.pixel(px + dx, py + dy)) > 127)
                    return true;
        return false;
    };
    // Halfway along a 3 mm arm at 30 degrees to the line: 3 * cos(30) / 2 = 1.299 mm back from the
    // tip and 3 * sin(30) / 2 = 0.75 mm to the side. The left head is therefore probed at (1.299,
    // 9.25) and (1.299, 10.75).
    const double armX = 3.0 * std::cos(3.14159265358979 / 6) / 2, armY = 0.75;
    for (const auto& [x, y] : {std::pair{armX, 10 - armY}, {armX, 10 + armY}, {40 - armX, 10 - armY},
                               {40 - armX, 10 + armY}})
        EXPECT_TRUE(inkNear(x, y)) << x << "," << y;
    // 1.2 mm off the line is still inside the 3 mm high picture, so the missing ink is not just a
    // probe beyond its edge.
    EXPECT_FALSE(inkNear(20, 10 - 1.2)) << "nothing off the line between the heads";
}
