// Invariants under test: the import asks for the file, the mode and the
// width, offering the drawing's true width in millimetres and asking again
// until the answer is a usable width; the new shapes arrive selected on the
// active layer as one history step; the program's own export comes back
// where it was; a refused file, a cancelled question or a width out of range
// adds nothing and takes no step.
#include "tools/import_commands.h"
#include "support/editor_shapes.h"

#include "io/export_drawing.h"
#include "model/draw_pallet.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "import_fixture.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

namespace {

// Records the text each width prompt offers; with keepOffered, an entry
// with nothing queued takes the offered text as it stands.
class OfferingPrompts : public RecordingPrompts {
public:
    // Holds one entry per prompt, so its size also tells how often the width was asked.
    QStringList offered;
    bool keepOffered = false;
    bool inputText(const QString& caption, const QString& label, QString& value) override {
        // The text is recorded before the base class can overwrite value with a queued answer, so
        // this is what the command offered and not what the test replied.
        offered << value;
        if (keepOffered && texts.empty()) {
            // Returning true without touching value accepts the offered text. The caption is noted
            // here because the base class is not called on this path.
            dialogCaptions.push_back(caption);
            return true;
        }
        return RecordingPrompts::inputText(caption, label, value);
    }
};

// Each test queues its answers, runs the command to its end and then looks at the document, the
// history and the recorded prompts.
class ImportCommand : public TImportFixture<OfferingPrompts> {
protected:
    // The menu command with the file, Yes (split) or No, and the width answers.
    void run(const QString& path, bool split, std::initializer_list<std::optional<QString>> widths) {
        // The answers must be queued before the command runs, because the questions come up inside
        // that one call. An empty optional among the widths stands for a cancelled width question.
        prompts.fileNames.push_back(path);
        prompts.answers.push_back(split ? Prompts::Answer::Yes : Prompts::Answer::No);
        for (const auto& w : widths)
            prompts.texts.push_back(w);
        actImportSVGExecute(core);
    }
    TRectF bounds() const {
        std::vector<TVek_Path> all(core.document().begin(), core.document().end());
        return getBoundaryOfPaths(all);
    }
    // Takes the undo count and last id expected after a refused import. An unchanged last id shows
    // that no id was used up, and a busy cursor of 0 that the wait cursor was put back even though
    // the import ended early.
    void expectNothingAdded(int steps, int lastId) {
        EXPECT_EQ(core.document().count(), 0);
        EXPECT_EQ(core.history().undoCount(), steps);
        EXPECT_EQ(core.ids().lastID(), lastId);
        EXPECT_EQ(window.busyCursor, 0);
    }
};

// Points along a shape's true geometry (not its flattened outline).
std::vector<TPointF> trace(const TVek_Path& s) {
    std::vector<TPointF> points;
    // 400 pieces keep the chords close to the curve: a full circle of radius 5 is cut into steps
    // of 0.9 degrees, whose chords leave it by about 0.00015 mm, far below the 0.01 mm the export
    // test allows.
    constexpr int n = 400;
    const QString& kind = s.ShapeType();
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        if (kind == shape_kind::Line) {
            points.push_back(s.StartPt() + (s.EndPt() - s.StartPt()) * float(t));
        } else if (kind == shape_kind::Bezier) {
            const double u = 1 - t;
            // The cubic is summed in double and narrowed once at the end, so rounding does not
            // build up over its four terms.
            const auto at = [&](float a, float b, float c, float d) {
                return float(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d);
            };
            points.push_back({at(s.StartPt().x, s.BezierCp1().x, s.BezierCp2().x, s.EndPt().x),
                              at(s.StartPt().y, s.BezierCp1().y, s.BezierCp2().y, s.EndPt().y)});
        } else {
            // An arc runs from its start angle through its sweep. Any other kind that gets here is
            // walked through 360 degrees as an ellipse, so outlines must not be passed in.
            const double a = (kind == shape_kind::Arc ? double(s.StartAngle()) + t * s.SweepAngle() : t * 360.0)
                             * std::numbers::pi / 180.0;
            const TPointF c = s.StoredCenter();
            // An arc's width and height are used as radii, an ellipse's as full diameters, hence
            // the divisor of 1 or 2.
            points.push_back({float(c.x + s.Width() / (kind == shape_kind::Arc ? 1.0 : 2.0) * std::cos(a)),
                              float(c.y + s.Height() / (kind == shape_kind::Arc ? 1.0 : 2.0) * std::sin(a))});
        }
    }
    return points;
}

// The largest distance from a traced point of one set to the traces of the other.
double farthest(const std::vector<TVek_Path>& from, const std::vector<TVek_Path>& to) {
    // The target shapes are traced once up front, since every point of the other set is compared
    // with all of their segments.
    std::vector<std::vector<TPointF>> lines;
    for (const TVek_Path& s : to)
        lines.push_back(trace(s));
    double worst = 0;
    for (const TVek_Path& s : from)
        for (TPointF p : trace(s)) {
            // Starts out huge, so an empty target set gives a distance of 1e9 and fails the
            // comparison instead of passing as a perfect match.
            double best = 1e9;
            for (const auto& line : lines)
                for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                    const double ax = line[i].x, ay = line[i].y, dx = line[i + 1].x - ax, dy = line[i + 1].y - ay;
                    const double len = dx * dx + dy * dy;
                    // Projects the point onto the segment and clamps to its ends, giving the
                    // distance to the piece and not to the endless line through it. A segment of
                    // zero length would divide by zero, so its start point is used.
                    const double t = len > 0 ? std::clamp(((p.x - ax) * dx + (p.y - ay) * dy) / len, 0.0, 1.0) : 0.0;
                    best = std::min(best, std::hypot(p.x - (ax + t * dx), p.y - (ay + t * dy)));
                }
            worst = std::max(worst, best);
        }
    return worst;
}

}  // namespace

TEST_F(ImportCommand, WidthIsAskedAgainUntilUsableAndTheShapesArriveSelectedAsOneStep) {
    const int steps = core.history().undoCount();
    // The rectangle spans x = 5 to 15, hence the offer of 10. "abc" is no number and "0" no usable
    // width, so each brings the question back; "120mm" is taken with its unit.
    run(file(R"(<svg viewBox="0 0 100 100"><rect x="5" y="5" width="10" height="5"/><line x1="5" y1="5" x2="15" y2="5"/></svg>)"), true,
        {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("120mm")});
    EXPECT_EQ(prompts.offered, QStringList(3, QStringLiteral("10"))) << "the measured width, offered each time";
    EXPECT_EQ(prompts.dialogCaptions.back(), QStringLiteral("Import Size"));
    EXPECT_EQ(prompts.questions.at(0).text,
              QStringLiteral("Do you want to disassemble SVG object into shapes after import?"));
    ASSERT_EQ(core.document().count(), 4) << "the line lying on the rectangle's side leaves";
    EXPECT_NEAR(bounds().width(), 120.0, 1e-3);
    // The middle of 5 to 15 is 10, and it stays put while the width grows to 120, so the sides end
    // near x = -50 and 70.
    EXPECT_NEAR(bounds().center().x, 10.0, 1e-3) << "sized about its middle";
    for (const TVek_Path& s : core.document()) {
        EXPECT_TRUE(isSelected(core, s));
        EXPECT_EQ(s.LayerID(), core.layers().FActiveLayer);
        EXPECT_EQ(s.ShapeType(), shape_kind::Line);
    }
    EXPECT_EQ(core.history().undoCount(), steps + 1);
    EXPECT_GT(intersectionsOf(core).count(), 0) << "the sides meet at the corners";
    EXPECT_EQ(window.busyCursor, 0);
}

TEST_F(ImportCommand, ThePromptOffersTheTrueWidthInMillimetres) {
    struct Case {
        const char* svg;
        double width;
    };
    // Units are turned into millimetres: 8.5 in times 25.4 is 215.9, and 595.28 pt is about 210
    // mm. The last case gives no width, so one viewBox unit counts as one millimetre.
    const Case cases[] = {
        {R"(<svg width="210mm" viewBox="0 0 210 297"><rect width="210" height="297"/></svg>)", 210.0},
        {R"(<svg width="8.5in" viewBox="0 0 816 1056"><rect width="816" height="1056"/></svg>)", 215.9},
        {R"(<svg width="595.28pt" viewBox="0 0 595.28 841.89"><rect width="595.28" height="841.89"/></svg>)",
         595.28 / 72 * 25.4},
        {R"(<svg viewBox="0 0 816 1056"><rect width="816" height="1056"/></svg>)", 816.0},
    };
    // Read once before the loop, because each case cancels and so must leave the count where it
    // was.
    const int steps = core.history().undoCount();
    for (const Case& c : cases) {
        prompts.offered.clear();
        // Cancelling comes after the offer is recorded, so the width can be checked without
        // importing anything.
        run(file(c.svg), false, {std::nullopt});
        ASSERT_EQ(prompts.offered.size(), 1) << c.svg;
        EXPECT_NEAR(prompts.offered[0].toDouble(), c.width, 0.01) << c.svg;
        expectNothingAdded(steps, 0);
    }
}

TEST_F(ImportCommand, TheProgramsOwnExportComesBackWhereItWas) {
    using namespace doc_shapes;
    // The shapes go into a list of their own and not into the editor, so whatever turns up in the
    // document has come through the file.
    TShapeList drawing;
    const std::vector<TVek_Path> original{
        // A closed square and a closed loop with a half circle: chains.
        line({0, 0}, {20, 0}), line({20, 0}, {20, 20}), line({20, 20}, {0, 20}), line({0, 20}, {0, 0}),
        line({30, 0}, {40, 0}), arc({40, 5}, 5, 270, 180), line({40, 10}, {30, 10}), line({30, 10}, {30, 0}),
        arc({60, 10}, 8, 200, 120), circle({80, 10}, 5), circle({80, 30}, 2.5f), ellipse({55, 35}, 12, 6)};
    for (const TVek_Path& s : original)
        drawing.add(s, 0);
    TExportOptions options;
    options.skipHiddenLineTypes = false;
    const QString path = dir.filePath(QStringLiteral("export.svg"));
    ASSERT_GT(exportAsSVGorDXF(drawing, TPalletList(), options, path, false, QStringLiteral("SVG")), 0);

    // Accepting the offered width keeps the scale at one; with another answer the positions could
    // not be compared with the originals.
    prompts.keepOffered = true;
    run(path, true, {});
    ASSERT_EQ(prompts.offered.size(), 1);
    std::vector<TVek_Path> imported(core.document().begin(), core.document().end());
    // These are the two circles and the ellipse: a circle comes back with the kind Ellipse, while
    // the arcs must not be counted among them.
    EXPECT_EQ(std::count_if(imported.begin(), imported.end(),
                            [](const TVek_Path& s) { return s.ShapeType() == shape_kind::Ellipse; }),
              3);
    // Both directions are needed. The first finds an original that is missing or moved, the second
    // an imported shape that has no original.
    EXPECT_LE(farthest(original, imported), 0.01);
    EXPECT_LE(farthest(imported, original), 0.01);
}

TEST_F(ImportCommand, RefusedFilesCancelledQuestionsAndWidthsOutOfRangeAddNothing) {
    const int steps = core.history().undoCount();
    // The group is never closed, so parsing fails at the closing tag on the third line. No width
    // is queued, since a refused file leaves nothing to size.
    run(file("<svg>\n<g>\n</svg>"), true, {});
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("line 3"))) << prompts.messages[0].text.toStdString();
    expectNothingAdded(steps, 0);

    // 2000000 is a valid number, but it lies beyond the limit of 1000000 mm that the message
    // names.
    run(file("<svg><line x2=\"10\"/></svg>"), true, {QStringLiteral("2000000")});
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(prompts.messages[1].text.contains(QStringLiteral("1000000 mm")));
    expectNothingAdded(steps, 0);

    // An empty file name is how a cancelled file dialog answers, so no further replies are queued.
    prompts.fileNames.push_back(QString());
    actImportSVGExecute(core);
    expectNothingAdded(steps, 0);
}

TEST_F(ImportCommand, ADrawingWithoutWidthComesInAtItsFileSizeAndWarningsShowOnce) {
    // Both lines stand upright at x = 3, so the drawing has a height but no width to scale by. The
    // second line leaves out y1, which counts as 0, and so the bounds run from y = 0 to 9. The
    // unknown transform is ignored and, though it occurs twice, reported once.
    run(file(R"svg(<svg viewBox="0 0 100 100"><line x1="3" y1="1" x2="3" y2="9" transform="spin(1)"/><line transform="spin(1)" x1="3" x2="3" y2="1"/></svg>)svg"),
        false, {});
    EXPECT_TRUE(prompts.offered.isEmpty()) << "no width to ask for";
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("Warning: Invalid transform string format: spin(1)")});
    ASSERT_EQ(core.document().count(), 2);
    EXPECT_EQ(bounds(), TRectF(3, 0, 3, 9));
}

TEST_F(ImportCommand, BothModesOfferAndScaleByWhatIsDrawnNotByTheControlPoints) {
    // Control points reach from x = -40 to 300 (283 mm), the curves about
    // 259 units (216 mm).
    const QByteArray svg = R"(<svg width="300mm" viewBox="-60 -40 360 180">
        <path d="M 10,50 C -40,0 60,-30 100,20 C 160,80 200,-20 250,40 C 300,100 -20,120 10,50 Z"/></svg>)";
    // Filled with the outline mode first and the split mode second, so index 0 is the outlines and
    // index 1 the split curves.
    std::vector<double> offered;
    for (bool split : {false, true}) {
        prompts.offered.clear();
        run(file(svg), split, {QStringLiteral("200")});
        ASSERT_EQ(prompts.offered.size(), 1) << split;
        offered.push_back(prompts.offered[0].toDouble());
        std::vector<TVek_Path> imported(core.document().begin(), core.document().end());
        // Measured along the curves; bounds that took in control points would come out wider than
        // the 200 asked for.
        EXPECT_NEAR(drawnBoundsOfShapes(imported).width(), 200.0, 0.01) << "split " << split;
        // Empties the document so that the next pass measures only its own shapes.
        core.undo();
        ASSERT_EQ(core.document().count(), 0);
    }
    EXPECT_NEAR(offered[0], 215.8, 0.1) << "the curves' span, not the control points'";
    EXPECT_NEAR(offered[0], offered[1], 0.01) << "both modes offer the same width";
}

TEST_F(ImportCommand, WhatIsLeftOutIsNamedInOneMessageAfterTheImport) {
    // Only the plain line can be imported. The two texts on paths share a reason and are summed in
    // one row of the message, while the reference to a missing element gets a row of its own.
    run(file(R"(<svg viewBox="0 0 100 100"><line x2="10"/><use href="#none"/>
        <text><textPath href="#p">a</textPath></text><text><textPath href="#p">b</textPath></text></svg>)"),
        true, {QStringLiteral("10")});
    EXPECT_EQ(core.document().count(), 1);
    EXPECT_EQ(prompts.messageTexts(),
              QStringList{QStringLiteral("2 texts on paths were not imported\nOne use that refers to itself, to an "
                                         "element holding it or to nothing was not imported")});

    // Read after the first import, which has added its own step; the second one must add none.
    const int steps = core.history().undoCount();
    // Nothing is left to size here, so no width answer is queued, and the reason follows the
    // notice in the same message.
    run(file(R"(<svg viewBox="0 0 100 100"><text>a<tspan>b</tspan></text></svg>)"), true, {});
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text, QStringLiteral("The SVG file holds nothing that can be imported.\n"
                                                       "One text split into spans was not imported"));
    EXPECT_EQ(core.history().undoCount(), steps);

    // The transparent count is 2 because a rectangle inside a group with opacity 0 counts like one
    // that carries the attribute itself. The unfilled rectangle has no stroke either. The switch
    // takes its first line, which leaves the second as the one not chosen.
    run(file(R"(<svg viewBox="0 0 100 100"><line x2="10"/><rect width="5" height="5" opacity="0"/>
        <g style="opacity:0"><rect width="6" height="6"/></g><rect width="9" height="9" fill="none"/>
        <switch><line x2="1"/><line x2="2"/></switch></svg>)"),
        true, {QStringLiteral("10")});
    ASSERT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(prompts.messages[2].text,
              QStringLiteral("2 elements made fully transparent in the file (opacity: 0) were not imported\n"
                             "One element with neither fill nor stroke in the file (fill: none; stroke: none) was "
                             "not imported\n"
                             "One element of an alternative a switch did not choose was not imported"));
}
