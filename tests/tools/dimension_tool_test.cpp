// Invariants under test: a linear dimension is one text outside any group
// plus its lines in one new group, all flagged as dimension shapes, one undo
// step; the value reads in the current unit at the tab's precision; an arc
// clicked away from its ends gets a radius dimension; modifier keys block
// the click; coinciding points and an arc that left the document make
// nothing and leave no point held.
#include "tools/dimension_tool.h"

#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>
#include <vector>

namespace {

// 10 pixels per millimetre: the picks' pixel tolerances stay small.
class Dimensions : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    // The view puts the document origin at canvas pixel (100, 100), so a point at x mm falls on
    // column 100 + 10x, and y likewise on rows. The preview and modifier key tests use pixel
    // positions worked out from this.
    FakeEditorWindow window{prompts, zoomedView(10, {100, 100})};
    TEditorCore core{window};
    // A reference into the core's own options, not a copy, so it has to be declared after core.
    TDimensionOptions& options = core.toolOptions().get<TDimensionOptions>();

    void SetUp() override {
        core.startHistory();
    }
    int steps() const { return core.history().undoCount(); }
    const TShapeList& doc() const { return core.document(); }
    const QList<TPointF>& clicks() const { return core.pointer().Clicked_Points; }
    // Hands the points straight to the tool, past the mouse dispatcher. The points held so far
    // live in the core's pointer state, so one dimension may be spread over several calls.
    void click(std::vector<TPointF> points) {
        for (TPointF p : points)
            addDimensionByClick(core, options, p, 0);
    }
    // Gives matches in document order, as pointers into the document's shapes; fetch them again
    // after a change to the document.
    std::vector<const TVek_Path*> ofType(const QString& type) const {
        std::vector<const TVek_Path*> found;
        for (const TVek_Path& s : doc())
            if (s.ShapeType() == type)
                found.push_back(&s);
        return found;
    }
};

bool near(TPointF a, TPointF b) { return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f; }

}  // namespace

TEST_F(Dimensions, LinearDimensionIsATextAndFourGroupedLinesAsOneStep) {
    const int before = steps();
    // These two points are the ones measured. The third click only sets how far off the dimension
    // line lies, here 5 mm, so its ends are (0, 5) and (10, 5).
    click({{0, 0}, {10, 0}});
    EXPECT_EQ(doc().count(), 0) << "the third click places the line";
    click({{5, 5}});
    ASSERT_EQ(doc().count(), 5);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(clicks().isEmpty());

    const auto texts = ofType(shape_kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text(), QStringLiteral("10.0 mm"));
    EXPECT_TRUE(texts[0]->IsDimensionLine());
    // Group 0 means no group, so the text stays apart from the four lines.
    EXPECT_EQ(texts[0]->GroupID(), 0);
    EXPECT_EQ(texts[0]->PalletIndex(), 7);
    EXPECT_NEAR(texts[0]->getMinMaxRect().center().x, 5.0f, 1e-3f) << "centred on the dimension line";

    const auto lines = ofType(shape_kind::Line);
    ASSERT_EQ(lines.size(), 4u);
    const int group = lines[0]->GroupID();
    EXPECT_NE(group, 0);
    // The dimension line comes as two halves, each with an arrow only at its outer end; the other
    // two lines are the extension lines.
    int halves = 0;
    bool ext1 = false, ext2 = false;
    for (const TVek_Path* l : lines) {
        EXPECT_EQ(l->GroupID(), group);
        EXPECT_TRUE(l->IsDimensionLine());
        EXPECT_FALSE(l->ShowArrowSt());
        if (l->ShowArrowEd()) {
            ++halves;
            EXPECT_TRUE(near(l->EndPt(), {0, 5}) || near(l->EndPt(), {10, 5}));
        }
        // An extension line starts 0.5 mm short of the measured point, leaving a gap, and runs to
        // the dimension line.
        ext1 = ext1 || (near(l->StartPt(), {0, 0.5f}) && near(l->EndPt(), {0, 5}));
        ext2 = ext2 || (near(l->StartPt(), {10, 0.5f}) && near(l->EndPt(), {10, 5}));
    }
    EXPECT_EQ(halves, 2);
    EXPECT_TRUE(ext1 && ext2);
    // The extension lines end exactly where the halves end, so ordinary lines placed like this
    // would touch.
    EXPECT_EQ(intersectionsOf(core).count(), 0) << "dimension shapes meet nothing";
}

TEST_F(Dimensions, OptionsShapeTheLines) {
    options.singleLine = true;
    options.arrowOnly = true;
    click({{0, 0}, {0, 20}, {-4, 10}});
    ASSERT_EQ(doc().count(), 2) << "a text and one line, no extension lines";
    const auto lines = ofType(shape_kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->ShowArrowSt() && lines[0]->ShowArrowEd());
    EXPECT_TRUE(near(lines[0]->StartPt(), {-4, 0}) && near(lines[0]->EndPt(), {-4, 20}));
}

TEST(DimensionValue, ReadsInTheCurrentUnitAtThePrecision) {
    struct Case {
        const char* name;
        double mm;
        TUnitMode unit;
        int precision;
        const char* text;
    } cases[] = {
        {"millimetres", 10.0, TUnitMode::umMM, 1, "10.0 mm"},
        {"no decimals", 12.34, TUnitMode::umMM, 0, "12 mm"},
        {"decimal inches", 10.0, TUnitMode::umIN, 3, "0.394 in"},
        {"a whole inch reads as the fraction alone", 25.4, TUnitMode::umIN, 3, "1 in"},
    };
    // For example 10 mm / 25.4 = 0.3937, which three decimals round to 0.394, while 25.4 mm is
    // exactly one inch and drops its decimals.
    for (const Case& c : cases) {
        TDimensionOptions options;
        options.lengthFormat.UnitMode = c.unit;
        options.precision = c.precision;
        EXPECT_EQ(dimensionValueText(c.mm, options).toStdString(), std::string(c.text)) << c.name;
    }
}

TEST_F(Dimensions, InchModeTextsOfWholeDimensions) {
    options.lengthFormat.UnitMode = TUnitMode::umIN;
    options.precision = 3;
    // The third click empties the held points, so the fourth starts a second dimension, from x = 0
    // to 25.4 mm.
    click({{0, 0}, {10, 0}, {5, 5}, {0, 20}, {25.4f, 20}, {5, 25}});
    const auto texts = ofType(shape_kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->Text(), QStringLiteral("0.394 in"));
    EXPECT_EQ(texts[1]->Text(), QStringLiteral("1 in"));
}

TEST_F(Dimensions, ArcClickedAwayFromItsEndsGetsItsRadius) {
    addCommittedShape(core, doc_shapes::arc({0, 0}, 5, 0, 90, -1));
    const int before = steps();
    // The middle of the quarter arc, about (3.54, 3.54), which is some 3.8 mm from either end.
    const TPointF onArc(float(5 * std::cos(M_PI / 4)), float(5 * std::sin(M_PI / 4)));
    // A radius dimension is complete at the second click, where a linear one needs three.
    click({onArc, {10, 10}});
    ASSERT_EQ(doc().count(), 3);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(clicks().isEmpty());
    EXPECT_EQ(core.pointer().FDimensionShape, 0u);
    const auto texts = ofType(shape_kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text(), QStringLiteral("R=5.0 mm"));
    // The arc has index 0 and the new shapes follow it, the line last.
    const TVek_Path& line = doc().at(2);
    EXPECT_EQ(line.ShapeType(), shape_kind::Line);
    EXPECT_TRUE(line.IsDimensionLine() && line.ShowArrowSt() && !line.ShowArrowEd());
    EXPECT_EQ(line.GroupID(), 0);
    EXPECT_NEAR(distanceBetween(line.StartPt(), onArc), 1.0f, 1e-3f) << "twice the gap from the arc";
}

TEST_F(Dimensions, FirstClickOnAnArcEndOrAShapeOverTheArcStartsALinearDimension) {
    addCommittedShape(core, doc_shapes::arc({0, 0}, 5, 0, 90, -1));
    // (5, 0) is where the arc starts, so the click counts as a plain point and the length is 20 -
    // 5 = 15 mm.
    click({{5, 0}, {20, 0}});
    EXPECT_EQ(doc().count(), 1) << "an arc end: waits for the third click";
    click({{10, 5}});
    EXPECT_EQ(ofType(shape_kind::Text).size(), 1u);
    EXPECT_EQ(ofType(shape_kind::Text)[0]->Text(), QStringLiteral("15.0 mm"));

    // A line lying over the arc at the click is the top-most shape there.
    const TPointF onArc(float(5 * std::cos(M_PI / 4)), float(5 * std::sin(M_PI / 4)));
    // The line has its midpoint on the clicked point and is added after the arc, which puts it on
    // top.
    addCommittedShape(core, doc_shapes::line(onArc - TPointF(3, -3), onArc + TPointF(3, -3), -1));
    const int shapes = doc().count();
    click({onArc, {10, 10}});
    EXPECT_EQ(doc().count(), shapes);
    // A radius dimension would have finished and emptied the list; two held points show a linear
    // one still waiting for its third.
    EXPECT_EQ(clicks().size(), 2);
}

TEST_F(Dimensions, ModifierKeysBlockTheClick) {
    // This test goes through the dispatcher, which needs the tool selected. Bit 8 in the events is
    // the left button; bits 1, 2 and 4 are the modifiers.
    core.selectTool(TToolKind::DimensionLine);
    for (std::uint32_t modifier : {1u, 2u, 4u}) {
        const TPointF screen(300, 300);
        core.pboxMouseDown({screen, {20, 20}, TPointerButton::Left, 8u | modifier});
        core.pboxMouseUp({screen, {20, 20}, TPointerButton::Left, 8u | modifier});
        EXPECT_TRUE(clicks().isEmpty()) << "modifier " << modifier;
    }
    core.pboxMouseDown({{300, 300}, {20, 20}, TPointerButton::Left, 8u});
    core.pboxMouseUp({{300, 300}, {20, 20}, TPointerButton::Left, 8u});
    EXPECT_EQ(clicks().size(), 1) << "a plain click is taken";
}

TEST_F(Dimensions, CoincidingPointsAreRefusedAndDropped) {
    const int before = steps();
    // The points lie 0.0005 mm apart, which counts as coinciding. Both are dropped, so the next
    // click is a first point again.
    click({{1, 1}, {1.0005f, 1}});
    EXPECT_TRUE(clicks().isEmpty());
    click({{3, 3}, {13, 3}, {3, 3}});
    EXPECT_EQ(doc().count(), 5) << "a zero offset still measures";
    // With the third click on the first point the offset has no length; dividing by that length
    // would leave NaN coordinates in the paths.
    for (const TVek_Path& s : doc())
        for (const TPathPoint& p : s.Data().points())
            ASSERT_TRUE(std::isfinite(p.point.x) && std::isfinite(p.point.y));
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(Dimensions, HeldArcThatLeftTheDocumentMakesNothing) {
    addCommittedShape(core, doc_shapes::arc({0, 0}, 5, 0, 90, -1));
    const TPointF onArc(float(5 * std::cos(M_PI / 4)), float(5 * std::sin(M_PI / 4)));
    click({onArc});
    // Without a held arc the checks below would pass for the wrong reason.
    ASSERT_NE(core.pointer().FDimensionShape, 0u);
    removeShape(core, 0);
    // Counted after the removal, so that only a step taken by the second click would show.
    const int before = steps();
    click({{10, 10}});
    EXPECT_EQ(doc().count(), 0);
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(clicks().isEmpty());

    // Undo replaces the document: the held arc and its click go.
    addCommittedShape(core, doc_shapes::arc({0, 0}, 5, 0, 90, -1));
    addCommittedShape(core, doc_shapes::line({20, 20}, {30, 20}, -1));
    click({onArc});
    ASSERT_NE(core.pointer().FDimensionShape, 0u);
    core.undo();
    // The undo itself lets go of the arc; no further click is needed.
    EXPECT_EQ(core.pointer().FDimensionShape, 0u);
    EXPECT_TRUE(clicks().isEmpty());
}

TEST_F(Dimensions, PreviewDrawsWithoutChangingTheDocument) {
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::gray);
    const QRgb ground = image.pixel(0, 0);
    click({{0, 0}, {10, 0}});
    const int before = steps();
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        // Given a painter, the call draws the dimension as if the third click were at (5, 5), and
        // the two held points stay for the real click.
        EXPECT_TRUE(drawOrAddDimensionLine(core, options, &painter, {5, 5}));
    }
    EXPECT_EQ(doc().count(), 0);
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(clicks().size(), 2);
    // The dimension line runs at y = 5 mm: canvas row 150.
    int lit = 0;
    // Columns 100 to 199 span x = 0 to 10 mm, the whole length of the dimension line.
    for (int x = 100; x < 200; ++x)
        lit += image.pixel(x, 150) != ground;
    // A loose bound: the text and the line's smoothing may change pixels, so only a visible share
    // of the row is asked for.
    EXPECT_GT(lit, 10);
}
