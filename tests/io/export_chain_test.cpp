// Invariants under test: touching lines, curves and arcs of one palette entry
// and one stroke become one path per outline, walked from where the loop
// closes and in one direction; nothing joins across palette entries,
// strokes or groups; the filter decides what counts for the bounds and what
// is written; the document itself never changes, and a failed write leaves
// no file and an older one intact.
#include "io/export_drawing.h"
#include "io/export_progress.h"
#include "model/selection.h"

#include "support/doc_shapes.h"
#include "support/test_irons.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "io/project_file.h"
#include "io/svg_export.h"
#include "model/draw_pallet.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <unistd.h>
#include <limits>

using namespace doc_shapes;

namespace {

// One drawn element as read back from the SVG text. An element with neither path data nor line
// ends leaves d empty, which is why the circle in the ellipse case below is expected with an empty
// string.
struct Written {
    QString name;
    QString d;  // path data, or the line's ends as "x1 y1 x2 y2"
    QString stroke;
};

// The elements of the exported picture, in order, and the root's viewBox.
std::vector<Written> picture(const QByteArray& svg, QString* viewBox = nullptr) {
    std::vector<Written> out;
    QXmlStreamReader r(svg);
    while (!r.atEnd()) {
        // End tags, character data and the like are passed over. The loop is flat, so shapes
        // inside a g element are met in file order like those outside one.
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = r.attributes();
        const QString name = r.name().toString();
        if (name == QLatin1String("svg") && viewBox)
            *viewBox = a.value(QStringLiteral("viewBox")).toString();
        // Containers and the description draw nothing. Skipping them keeps the result one entry
        // per drawn shape, while the children of a g are still visited on later turns.
        if (name == QLatin1String("svg") || name == QLatin1String("g") || name == QLatin1String("desc"))
            continue;
        QString d = a.value(QStringLiteral("d")).toString();
        // A line has no d attribute, so its four coordinates stand in for it exactly as written.
        // The number of decimals is thereby tested too, as in "0.000 0.000 10.000 0.000".
        if (name == QLatin1String("line"))
            d = QStringList{a.value(QStringLiteral("x1")).toString(), a.value(QStringLiteral("y1")).toString(),
                            a.value(QStringLiteral("x2")).toString(), a.value(QStringLiteral("y2")).toString()}
                    .join(QLatin1Char(' '));
        out.push_back({name, d, a.value(QStringLiteral("stroke")).toString()});
    }
    // atEnd() is also true after a parse error, so malformed XML would end the loop quietly with a
    // short list. This check turns that into a test failure.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// Works on its own copy and gives it one colour, thickness and palette entry, so shapes from here
// differ only in geometry until a test changes a property.
TVek_Path black(TVek_Path s, int pallet = 0) {
    s.setColor(0xFF000000);
    s.setThickness(1.0f);
    s.setPalletIndex(pallet);
    return s;
}

// Adds the shapes to layer 0 in the order given, so position i in the vector is position i in the
// document. Tests rely on this when they call at() or keyAt() with a number.
TShapeList documentOf(const std::vector<TVek_Path>& shapes) {
    TShapeList doc;
    for (const TVek_Path& s : shapes)
        doc.add(s, 0);
    return doc;
}

// Keeps the plan beside the parsed elements because the two count differently: plan.count is in
// shapes, while elements holds one entry per path or lone shape.
struct Exported {
    TExportPlan plan;
    std::vector<Written> elements;
    QString viewBox;
};

// Runs the export in memory: plan, SVG text, then parsing. The same options go to the planning and
// the writing step, and no file is touched.
Exported exportOf(const TShapeList& doc, TExportOptions options = {}, const TPalletList& palette = {}) {
    Exported e;
    e.plan = planExport(doc, palette, options);
    e.elements = picture(svgDocument(e.plan, options), &e.viewBox);
    return e;
}

// The walk around a closed square starts at (10,0), the end of the first line drawn, and comes
// back to it, so the last point repeats the first and no closing command follows.
const QString kSquare = QStringLiteral("M10.000,0.000 L10.000,10.000 L0.000,10.000 L0.000,0.000 L10.000,0.000 ");

}  // namespace

// Each case compares both the number of shapes exported and the exact elements. Joining lowers the
// second number but not the first: the square gives count 4 and one path.
TEST(ExportChain, TouchingShapesJoinAsTheWalkFindsThem) {
    const TPointF A(0, 0), B(10, 0), C(10, 10), D(0, 10);
    // The variants below all start where the first black line ends. Each changes a single
    // property, so that property alone can be what keeps the two apart.
    TVek_Path red = black(line({10, 0}, {20, 0}));
    red.setColor(0xFFFF0000);
    TVek_Path dashed = black(line({10, 0}, {20, 0}));
    dashed.setDash(TStrokeDash::Dash);
    TVek_Path thick = black(line({10, 0}, {20, 0}));
    thick.setThickness(2.0f);
    TVek_Path inGroup = black(line({10, 0}, {20, 0}));
    // With a group id on one line only, the pair is split between a group and the ungrouped
    // shapes. The grouped line is then expected first although it was added second.
    inGroup.setGroupID(5);
    struct Case {
        const char* name;
        std::vector<TVek_Path> shapes;
        std::vector<std::pair<QString, QString>> elements;  // name and d
        int count;
    };
    // In "start to start" the second line is walked backwards from (20,0) to (10,0), then the
    // first forwards to (0,0). In "just within 0.2 mm" the gap of 0.15 vanishes: the path has the
    // point 10.000 but no 10.150. A gap of exactly 0.2 doesn't join. The arc around (24,4) with
    // radius 10 starts at 180 degrees, that is at (14,4), where the curve ends. The ellipse also
    // touches the line at (10,0), yet stays an element of its own.
    const std::vector<Case> cases = {
        {"square loop", {black(line(A, B)), black(line(B, C)), black(line(C, D)), black(line(D, A))},
         {{"path", kSquare}}, 4},
        {"square drawn in mixed directions",
         {black(line(A, B)), black(line(C, B)), black(line(C, D)), black(line(A, D))},
         {{"path", kSquare}}, 4},
        {"end to end", {black(line({0, 0}, {10, 0})), black(line({20, 0}, {10, 0}))},
         {{"path", "M0.000,0.000 L10.000,0.000 L20.000,0.000 "}}, 2},
        {"start to start", {black(line({10, 0}, {0, 0})), black(line({10, 0}, {20, 0}))},
         {{"path", "M20.000,0.000 L10.000,0.000 L0.000,0.000 "}}, 2},
        {"just within 0.2 mm", {black(line({0, 0}, {10, 0})), black(line({10.15f, 0}, {20, 0}))},
         {{"path", "M0.000,0.000 L10.000,0.000 L20.000,0.000 "}}, 2},
        {"0.2 mm apart", {black(line({0, 0}, {10, 0})), black(line({10, 0.2f}, {20, 0}))},
         {{"line", "0.000 0.000 10.000 0.000"}, {"line", "10.000 0.200 20.000 0.000"}}, 2},
        {"other palette entry", {black(line({0, 0}, {10, 0})), black(line({10, 0}, {20, 0}), 3)},
         {{"line", "0.000 0.000 10.000 0.000"}, {"line", "10.000 0.000 20.000 0.000"}}, 2},
        {"other colour", {black(line({0, 0}, {10, 0})), red},
         {{"line", "0.000 0.000 10.000 0.000"}, {"line", "10.000 0.000 20.000 0.000"}}, 2},
        {"other dash", {black(line({0, 0}, {10, 0})), dashed},
         {{"line", "0.000 0.000 10.000 0.000"}, {"line", "10.000 0.000 20.000 0.000"}}, 2},
        {"other thickness", {black(line({0, 0}, {10, 0})), thick},
         {{"line", "0.000 0.000 10.000 0.000"}, {"line", "10.000 0.000 20.000 0.000"}}, 2},
        {"other group (groups first)", {black(line({0, 0}, {10, 0})), inGroup},
         {{"line", "10.000 0.000 20.000 0.000"}, {"line", "0.000 0.000 10.000 0.000"}}, 2},
        {"line, curve and arc",
         {black(line({0, 0}, {10, 0})), black(bezier({10, 0}, {12, 0}, {14, 2}, {14, 4})),
          black(arc({24, 4}, 10, 180, 90))},
         {{"path", "M0.000,0.000 L10.000,0.000 C12.000,0.000 14.000,2.000 14.000,4.000 "
                   "C14.0000,-1.5228 18.4772,-6.0000 24.0000,-6.0000 "}},
         3},
        {"ellipse touching a line stays alone", {black(line({0, 0}, {10, 0})), black(ellipse({15, 0}, 10, 10))},
         {{"line", "0.000 0.000 10.000 0.000"}, {"circle", ""}}, 2},
    };
    for (const Case& c : cases) {
        const Exported e = exportOf(documentOf(c.shapes));
        EXPECT_EQ(e.plan.count, c.count) << c.name;
        // The loop below indexes both lists by the expected size, so a shorter result must stop
        // the test here before it is read past its end.
        ASSERT_EQ(e.elements.size(), c.elements.size()) << c.name;
        for (std::size_t i = 0; i < c.elements.size(); ++i) {
            EXPECT_EQ(e.elements[i].name, c.elements[i].first) << c.name << " #" << i;
            EXPECT_EQ(e.elements[i].d, c.elements[i].second) << c.name << " #" << i;
        }
    }
}

// The ends are found through a grid: a pair just within the tolerance joins
// and a pair just beyond it does not, wherever the pair lies against the
// cells (across a cell edge in x, in y or both, about zero, far out).
TEST(ExportChain, EndsJoinWithinTheToleranceWhereverTheyLie) {
    // The bases put the meeting point around zero, on the negative side and far out. At 25000
    // neighbouring floats are about 0.002 apart, so the offsets below keep a clear distance from
    // 0.2 to stay unaffected by rounding.
    for (const float base : {0.0f, -1.0f, 1000.0f, -25000.0f}) {
        for (int step = 0; step <= 40; ++step) {
            // Steps of 0.05 from 0 to 2 mm move the meeting point along the diagonal, so it passes
            // through many positions relative to a cell in both axes at once.
            const float t = base + 0.05f * float(step);
            const TPointF meet(t, t);
            // These gaps are about 0.170 for the diagonal offsets and 0.19 for the straight ones,
            // all under 0.2. Both signs occur, so the partner may lie in a neighbouring cell on
            // either side.
            for (const TPointF off : {TPointF(0.12f, -0.12f), TPointF(-0.12f, 0.12f), TPointF(0.19f, 0.0f),
                                      TPointF(0.0f, -0.19f)}) {
                // The lines run 10 mm away to the left and right, so the two ends near meet are
                // the only ones close enough to join. One joined outline is one plan item.
                const TShapeList near = documentOf({black(line({t - 10, t}, meet)), black(line(meet + off, {t + 10, t}))});
                EXPECT_EQ(planExport(near, TPalletList(), {}).items.size(), 1u) << t << " " << off.x << "," << off.y;
            }
            // Here each axis differs by only 0.15, but the distance is about 0.212. A test per
            // axis would wrongly join the pair; the straight distance must decide.
            const TShapeList far =
                documentOf({black(line({t - 10, t}, meet)), black(line(meet + TPointF(0.15f, 0.15f), {t + 10, t}))});
            EXPECT_EQ(planExport(far, TPalletList(), {}).items.size(), 2u) << t;
        }
    }
}

// The same black is written as "#000000" on a joined path and as "Black" on a lone line. Both
// forms are fixed here so that a change to either writer shows up.
TEST(ExportChain, ChainsAreStrokedInHexLoneShapesByName) {
    const Exported chain = exportOf(documentOf({black(line({0, 0}, {10, 0})), black(line({10, 0}, {10, 5}))}));
    ASSERT_EQ(chain.elements.size(), 1u);
    EXPECT_EQ(chain.elements[0].stroke, QStringLiteral("#000000"));
    const Exported alone = exportOf(documentOf({black(line({0, 0}, {10, 0}))}));
    ASSERT_EQ(alone.elements.size(), 1u);
    EXPECT_EQ(alone.elements[0].name, QStringLiteral("line"));
    EXPECT_EQ(alone.elements[0].stroke, QStringLiteral("Black"));
}

TEST(ExportChain, GroupsAreWrittenInOrderOfFirstAppearanceUngroupedLast) {
    // Takes the shape by value and returns the changed copy, so it can wrap a call to black()
    // directly in the list below.
    auto grouped = [](TVek_Path s, int group) {
        s.setGroupID(group);
        return s;
    };
    // Groups 2 and 1 each hold a line drawn there and back; the loose line
    // touches both.
    const TShapeList doc = documentOf({
        black(line({10, 0}, {50, 0})),
        grouped(black(line({0, 0}, {10, 0})), 2),
        grouped(black(line({50, 0}, {60, 0})), 1),
        grouped(black(line({10, 0}, {0, 0})), 2),
        grouped(black(line({60, 0}, {50, 0})), 1),
    });
    const Exported e = exportOf(doc);
    ASSERT_EQ(e.elements.size(), 3u);
    // Group 2 appears before group 1 in the document and so comes first, whatever the ids. Its two
    // lines form a closed walk that starts at (10,0), the end of the first piece, as with the
    // square above.
    EXPECT_EQ(e.elements[0].d, QStringLiteral("M10.000,0.000 L0.000,0.000 L10.000,0.000 "));
    EXPECT_EQ(e.elements[1].d, QStringLiteral("M60.000,0.000 L50.000,0.000 L60.000,0.000 "));
    // The loose line is first in the document but is written last. It remains a plain line
    // although both its ends touch grouped lines.
    EXPECT_EQ(e.elements[2].d, QStringLiteral("10.000 0.000 50.000 0.000"));
}

// The shapes are placed so that the viewBox shows who counted. The text reaches (-20,-10) and the
// outline (120,80), which gives a box of 140 by 90 even in the cases where neither of them is
// written.
TEST(ExportFilter, WhatIsLeftOutAndWhatStillCountsForTheBounds) {
    TVek_Path templ = outline(QStringLiteral("M100,50 L120,50 L120,80 Z"));
    TVek_Path text = outline(QStringLiteral("M-20,-10 L-10,-10 Z"));
    text.setShapeType(shape_kind::Text);
    TVek_Path dimension = black(line({0, 30}, {10, 30}));
    dimension.setIsDimensionLine(true);
    TVek_Path hiddenEntry = black(line({0, 40}, {10, 40}), 4);
    TVek_Path selected = black(line({0, 50}, {10, 50}));
    TShapeList doc = documentOf({black(line({0, 0}, {10, 0})), templ, text, dimension, hiddenEntry, selected});
    TSelection selection;
    // Position 5 is the line at y 50, the last of the list above.
    selection.select(doc.keyAt(5));
    const int hiddenLayer = doc.addLayer(-1);
    doc.SetlayerVisible(hiddenLayer, false);
    // This line runs from -500 to 500, so the viewBox would be about 1000 wide if a shape on a
    // hidden layer still counted for the bounds.
    doc.add(black(line({-500, -500}, {500, 500})), hiddenLayer);
    TPalletList palette;
    // Toggling makes entry 4 hidden, and with it the line at y 40. That line lies inside the box
    // of the others, so here it affects the count and not the bounds.
    palette.togglePaletteVisibility(4);

    // Each case changes a fresh set of default options through its function, so no setting leaks
    // into the next case. By default two shapes are left: the line at y 0 and the one at y 50. For
    // "only selected" the bounds shrink to the selection: the flat line at y 50 gets a box 1 high,
    // from 49.5 to 50.5.
    struct Case {
        const char* name;
        std::function<void(TExportOptions&)> set;
        int count;
        const char* viewBox;
    } cases[] = {
        {"defaults: no templates, texts, hidden entries", [](TExportOptions&) {}, 2, "-20.000 -10.000 140.000 90.000"},
        {"with templates", [](TExportOptions& o) { o.withTemplates = true; }, 3, "-20.000 -10.000 140.000 90.000"},
        {"with texts and dimension lines", [](TExportOptions& o) { o.withText = true; }, 4,
         "-20.000 -10.000 140.000 90.000"},
        {"dimension lines hidden on the canvas",
         [](TExportOptions& o) {
             o.withText = true;
             o.showDimensionShapes = false;
         },
         3, "-20.000 -10.000 140.000 90.000"},
        {"hidden line types exported", [](TExportOptions& o) { o.skipHiddenLineTypes = false; }, 3,
         "-20.000 -10.000 140.000 90.000"},
        {"only selected", [&](TExportOptions& o) { o.onlySelected = &selection; }, 1, "0.000 49.500 10.000 1.000"},
    };
    for (const Case& c : cases) {
        TExportOptions options;
        c.set(options);
        const Exported e = exportOf(doc, options, palette);
        EXPECT_EQ(e.plan.count, c.count) << c.name;
        // None of these shapes touch, so each exported shape must be exactly one element and the
        // two numbers must agree.
        EXPECT_EQ(int(e.elements.size()), c.count) << c.name;
        EXPECT_EQ(e.viewBox, QString::fromLatin1(c.viewBox)) << c.name;
    }
}

// The two kind check boxes: what each lets through is written, what it holds
// back is counted by kind for the report. A shape the layer hides is left
// out by no check box and counts for none.
TEST(ExportFilter, TheKindCheckBoxesCountWhatTheyLeaveOut) {
    TVek_Path text = outline(QStringLiteral("M40,0 L50,0 L50,5 Z"));
    text.setShapeType(shape_kind::Text);
    TVek_Path dimension = black(line({0, 30}, {10, 30}));
    dimension.setIsDimensionLine(true);
    TShapeList doc = documentOf(
        {black(line({0, 0}, {10, 0})), black(outline(QStringLiteral("M20,0 L30,0 L30,10 Z"))), text, dimension});
    // The free outline gets no kind from the helpers. The counts below depend on it being Other,
    // so this is checked before anything is concluded from them.
    ASSERT_EQ(doc.at(1).ShapeType(), shape_kind::Other);
    const int hiddenLayer = doc.addLayer(-1);
    doc.SetlayerVisible(hiddenLayer, false);
    // Another free outline, but on the hidden layer. The expected number of free outlines left out
    // stays 1 and doesn't become 2.
    doc.add(black(outline(QStringLiteral("M60,0 L70,0 L70,10 Z"))), hiddenLayer);

    // Each shape written is known by where it starts.
    const auto shapeOf = [](const Written& w) -> std::string {
        if (w.d.startsWith(QLatin1String("0.000 0.000")))
            return "line";
        if (w.d.startsWith(QLatin1String("M20")))
            return "outline";
        if (w.d.startsWith(QLatin1String("M40")))
            return "text";
        if (w.d.startsWith(QLatin1String("0.000 30.000")))
            return "dimension";
        // An unexpected element is returned with its name and data, so that a failed comparison
        // shows what was written in place of the known shapes.
        return w.name.toStdString() + " " + w.d.toStdString();
    };
    struct Case {
        const char* name;
        bool withTemplates, withText;
        std::vector<std::string> written;
        // What a case writes and what it reports as left out are two sides of one choice: "with
        // texts" adds the text and the dimension line and sets both of their counts to 0, while
        // the free outline still counts 1.
        TExportLeftOut leftOut;  // free outlines, texts, dimension lines
    } cases[] = {
        {"defaults", false, false, {"line"}, {1, 1, 1}},
        {"with templates", true, false, {"line", "outline"}, {0, 1, 1}},
        {"with texts", false, true, {"line", "text", "dimension"}, {1, 0, 0}},
        {"with both", true, true, {"line", "outline", "text", "dimension"}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        TExportOptions options;
        options.withTemplates = c.withTemplates;
        options.withText = c.withText;
        const Exported e = exportOf(doc, options);
        std::vector<std::string> written;
        for (const Written& w : e.elements)
            written.push_back(shapeOf(w));
        EXPECT_EQ(written, c.written) << c.name;
        // The shapes lie apart, so nothing joins and the number of elements is also the number of
        // shapes.
        EXPECT_EQ(e.plan.count, int(c.written.size())) << c.name;
        EXPECT_EQ(e.plan.leftOut.freeOutlines, c.leftOut.freeOutlines) << c.name;
        EXPECT_EQ(e.plan.leftOut.texts, c.leftOut.texts) << c.name;
        EXPECT_EQ(e.plan.leftOut.dimensionLines, c.leftOut.dimensionLines) << c.name;
    }
}

TEST(ExportFilter, HolesGoOutInTheHoleColourAndTheDocumentNeverChanges) {
    TVek_Path hole = blank(9);
    // The hole's own colour is green, so the Fuchsia expected below can only come from the hole
    // colour in the options.
    hole.setColor(0xFF00FF00);
    hole.createStichPath({30, 30}, false, iron("D", 1.0f, 2.0f, 45.0f), 0.0f, 0.0f);
    TVek_Path dashedArc = black(arc({0, 0}, 10, 0, 200));
    dashedArc.setDash(TStrokeDash::Dash);
    // Pieces drawn against the walk: the export turns copies round, not these.
    TShapeList doc = documentOf({black(line({0, 0}, {10, 0})), black(line({10, 10}, {10, 0})),
                                 black(line({10, 10}, {0, 0})), hole, dashedArc});
    // The saved project bytes serve as a snapshot of the whole document, so one comparison after
    // the export covers everything the project file records.
    const QByteArray before = projectFileBytes(doc, {});
    TExportOptions options;
    options.holeColour = 0xFFFF00FF;
    // Asks for dashes, which the shapes also have a flag for. The loop at the end checks that the
    // flag was not left set on the originals.
    options.strokeDash = true;
    const Exported e = exportOf(doc, options);
    // Five shapes give three elements: the three lines close a triangle and become one path, then
    // come the hole and the dashed arc.
    EXPECT_EQ(e.plan.count, 5);
    ASSERT_EQ(e.elements.size(), 3u);
    EXPECT_EQ(e.elements[1].name, QStringLiteral("circle"));
    EXPECT_EQ(e.elements[1].stroke, QStringLiteral("Fuchsia"));
    EXPECT_EQ(projectFileBytes(doc, {}), before);
    // The flag is asked of each shape directly, so the result doesn't depend on whether the
    // project file stores it.
    for (const TVek_Path& s : doc)
        EXPECT_FALSE(s.ExportStrokeDashToSVG());
    EXPECT_EQ(doc.at(3).Color(), 0xFF00FF00u);
}

// The steps share one file name and their order matters: both calls that must not write come
// first, while the file does not yet exist. The last call then shows that the same document is
// written once its layer is visible.
TEST(ExportFile, WrittenOnlyWhenSomethingIsExported) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.svg"));
    TShapeList doc = documentOf({black(line({0, 0}, {10, 0}))});
    // With the fifth argument true the call returns the number of shapes it would export and
    // creates nothing.
    EXPECT_EQ(exportAsSVGorDXF(doc, TPalletList(), {}, file, true, QStringLiteral("SVG")), 1);
    EXPECT_FALSE(QFile::exists(file)) << "count only";
    doc.SetlayerVisible(0, false);
    EXPECT_EQ(exportAsSVGorDXF(doc, TPalletList(), {}, file, false, QStringLiteral("SVG")), 0);
    EXPECT_FALSE(QFile::exists(file)) << "everything on hidden layers";
    doc.SetlayerVisible(0, true);
    EXPECT_EQ(exportAsSVGorDXF(doc, TPalletList(), {}, file, false, QStringLiteral("SVG")), 1);
    const QByteArray bytes = readWholeFile(file);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(bytes.contains("<line x1=\"0.000\""));
}

// Each case makes writing fail in a different way, and all must end in a FileError that names the
// target. The older file is compared after the loop, since it is the target of the last case.
TEST(ExportFile, AFailedWriteNamesTheFileAndLeavesNoPartialOrChangedFile) {
    QTemporaryDir dir;
    const QString older = dir.filePath(QStringLiteral("older.svg"));
    writeFileAtomically(older, "older content");
    const QString plainFile = dir.filePath(QStringLiteral("plain"));
    writeFileAtomically(plainFile, "x");
    // An existing folder takes the name of the target, so no file can be put in its place. The
    // folder must also survive the attempt.
    QDir(dir.path()).mkdir(QStringLiteral("taken.svg"));

    const TShapeList good = documentOf({black(line({0, 0}, {10, 0}))});
    TVek_Path wild = black(line({0, 0}, {10, 0}));
    // An infinite end point makes the shape impossible to write as a number. The good line before
    // it means that part of the content could already have been produced.
    wild.setEndPt({std::numeric_limits<float>::infinity(), 0});
    const TShapeList bad = documentOf({black(line({0, 0}, {10, 0})), wild});

    struct Case {
        const char* name;
        // Held by reference, so good and bad must stay alive as long as the cases; both are locals
        // declared before them.
        const TShapeList& doc;
        QString file;
    } cases[] = {
        {"a folder of that name", good, dir.filePath(QStringLiteral("taken.svg"))},
        {"inside a plain file", good, plainFile + QStringLiteral("/out.svg")},
        {"a coordinate that is not finite", bad, older},
    };
    for (const Case& c : cases) {
        try {
            exportAsSVGorDXF(c.doc, TPalletList(), {}, c.file, false, QStringLiteral("SVG"));
            // Reached only when the export returns normally, which is the failure here: a silent
            // success would otherwise pass unnoticed.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FileError& e) {
            // The path in the message is in the platform's own notation, so the expected text is
            // converted before it is searched for.
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(c.file))) << c.name << ": "
                                                                              << e.message().toStdString();
        }
    }
    EXPECT_EQ(readWholeFile(older), QByteArray("older content"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.svg"))).isDir());

    // A read-only folder (permissions do not bind the super-user).
    if (geteuid() != 0) {
        QDir(dir.path()).mkdir(QStringLiteral("locked"));
        const QString locked = dir.filePath(QStringLiteral("locked/older.svg"));
        // The older file has to be in place before the folder is locked, since afterwards nothing
        // can be created in it.
        writeFileAtomically(locked, "older content");
        // Without write permission on the folder no entry can be added or replaced, while read and
        // execute still allow the older file to be opened for the check.
        QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_THROW(exportAsSVGorDXF(good, TPalletList(), {}, locked, false, QStringLiteral("SVG")), FileError);
        // Write permission comes back before the test ends, because QTemporaryDir could not delete
        // the contents of a locked folder.
        QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(readWholeFile(locked), QByteArray("older content"));
    }
    // The two files are older.svg and plain; taken.svg and locked are folders and are not listed.
    // Hidden entries are included so that a temporary file with a leading dot would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
}

TEST(ExportFile, ProgressRisesToTheEndAndAFailurePartWayKeepsTheOlderFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("many.svg"));
    writeFileAtomically(file, "older content");
    // Lines that touch nothing: one item each, enough for several reports.
    std::vector<TVek_Path> shapes;
    // 100 columns and 200 rows at a pitch of 3 mm. Each line is 1 mm long, which leaves gaps of 2
    // mm in a row and 3 mm between rows, far more than the joining distance.
    for (int i = 0; i < 20000; ++i)
        shapes.push_back(black(line({float(i % 100) * 3, float(i / 100) * 3}, {float(i % 100) * 3 + 1, float(i / 100) * 3})));
    // A circle whose size is lost: its outline still bounds the picture.
    TVek_Path wild = black(circle({5, 5}, 2));
    wild.setWidth(std::numeric_limits<float>::quiet_NaN());
    // The failing round goes first: it needs the older content still in the file for both formats,
    // and the successful round overwrites it.
    for (const bool fails : {true, false}) {
        TShapeList doc = documentOf(shapes);
        if (fails)
            doc.add(wild, 0);  // the last shape: written after most of the file
        for (const char* format : {"SVG", "DXF"}) {
            // Declared inside the loop, so each format starts with an empty list and reports from
            // one run cannot hide missing ones in another.
            struct Heard final : TProgressReport {
                std::vector<double> parts;
                void report(double done) override { parts.push_back(done); }
            } progress;
            const std::vector<double>& heard = progress.parts;
            const auto write = [&] {
                return exportAsSVGorDXF(doc, TPalletList(), {}, file, false, QString::fromLatin1(format), &progress);
            };
            if (fails) {
                EXPECT_THROW(write(), FileError) << format;
                EXPECT_EQ(readWholeFile(file), QByteArray("older content")) << format;
            } else {
                EXPECT_EQ(write(), 20000) << format;
            }
            ASSERT_GE(heard.size(), 4u) << format;
            EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end())) << format;
            EXPECT_GT(heard.front(), 0.0);
            // Compared exactly, in both directions: a successful export must end on 1.0, and a
            // failed one must never have reported it as its last value.
            EXPECT_EQ(heard.back() == 1.0, !fails) << format << ": the end is heard only when the file is written";
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
}

// A large export is written in pieces side by side: the bytes are those of
// one writer going through the items in order, and a shape that cannot be
// written still fails the whole export.
TEST(ExportFile, ALargeExportWritesTheSameBytesAsOneWriterInOrder) {
    std::vector<TVek_Path> shapes;
    // Each line rises 1 mm and the next starts 3 mm further on in y, so no ends meet and the plan
    // holds 9000 items of one piece each.
    for (int i = 0; i < 9000; ++i)
        shapes.push_back(black(line({float(i % 7), float(i) * 3.0f}, {float(i % 7) + 1.5f, float(i) * 3.0f + 1.0f})));
    TShapeList doc = documentOf(shapes);
    const TExportOptions options;
    const TExportPlan plan = planExport(doc, TPalletList(), options);
    ASSERT_EQ(plan.items.size(), 9000u);
    // The reference is built by hand with a single writer over one buffer. The inner scope ends
    // that writer before the bytes are compared.
    QByteArray expected;
    {
        TSvgXmlWriter one(expected);
        one.startDocument();
        createSVGRoot(one, plan.bounds);
        one.startElement("g");
        // Taking only the front piece is enough because no item here is a chain; with joined
        // shapes this loop would drop the rest.
        for (const TExportItem& item : plan.items)
            addToSVG(one, item.pieces.front(), options.holesAsDots, options.dotRadius);
        one.endDocument();
    }
    EXPECT_EQ(svgDocument(plan, options), expected);

    // A coordinate that is not finite in a piece after the first.
    shapes[6000].setEndPt({std::numeric_limits<float>::quiet_NaN(), 1});
    EXPECT_THROW(svgDocument(planExport(documentOf(shapes), TPalletList(), options), options), FormatError);
}
