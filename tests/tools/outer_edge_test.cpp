// Invariants under test: the outer edge encloses the selection or the whole
// drawing at the typed margin (text that is no finite number gives 0) as
// four unselected palette-37 lines without intersections in one history
// step, and an empty drawing or a cancel changes nothing; a template lands
// at its default place or centred on the point along the direction; the
// offset point lies on the pointer's side of the segment.
#include "tools/outer_edge.h"

#include "geometry/geometry_routines.h"
#include "model/draw_pallet.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <limits>

using namespace doc_shapes;

namespace {

// Checks the outer edge command, the placing of template copies and the offset point beside a
// segment. The edge command asks for its margin through the prompts, so an answer has to be queued
// before the call; an empty answer stands for Cancel. Its four lines are then read back from the
// end of the document. History is restarted just before an action where steps are counted, so one
// step brings the count from 1 to 2.
class OuterEdge : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};

    const TShapeList& doc() const { return core.document(); }
    // Shapes are unselected unless asked for, so the edge encloses the whole drawing by default.
    int add(TVek_Path s, bool selected = false) { return addDrawnShape(core, std::move(s), selected); }
    int steps() const { return core.history().undoCount(); }
    // The corners of the four lines added last, in drawing order.
    std::vector<TPointF> edgeCorners() {
        std::vector<TPointF> out;
        // A line contributes its start point, so four lines give four corners. The document must
        // hold at least four shapes, or the index would begin below zero.
        for (int i = doc().count() - 4; i < doc().count(); ++i)
            out.push_back(doc().at(i).StartPt());
        return out;
    }
};

// Tolerates float rounding; `what` names the case in the failure message.
void expectNear(TPointF a, TPointF b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 2e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 2e-3f) << what;
}

}  // namespace

TEST(OuterEdgeMargin, TextThatIsNoFiniteNumberGivesZero) {
    // The text has to be a number as a whole: "1,5" gives 0, not 1. Blanks round it are accepted
    // and a negative margin is kept. "1e300" fits a double but is beyond a float's range, so it
    // counts as not finite.
    const std::pair<const char*, float> cases[] = {{"5", 5},     {" 2.5 ", 2.5f}, {"-3", -3},  {"abc", 0},
                                                   {"1,5", 0},   {"", 0},         {"nan", 0},  {"inf", 0},
                                                   {"1e300", 0}, {"0.25", 0.25f}};
    for (const auto& [text, margin] : cases)
        EXPECT_EQ(parseOuterEdgeMargin(text), margin) << text;
}

TEST_F(OuterEdge, FourLinesRoundTheDrawingAtTheTypedMargin) {
    struct Case {
        const char* answer;
        // The drawing spans (0, 0) to (30, 20). Margin 5 widens that to (-5, -5) and (35, 25),
        // unreadable text leaves it as it is, and -2 shrinks it to (2, 2) and (28, 18).
        TRectF box;
    } cases[] = {{"5", {-5, -5, 35, 25}}, {"abc", {0, 0, 30, 20}}, {"-2", {2, 2, 28, 18}}};
    for (const Case& c : cases) {
        clearDrawing(core);
        add(line({0, 0}, {10, 0}));
        add(line({0, 20}, {30, 20}));
        core.startHistory();
        // Taken before the edge is drawn, since the edge must add no intersections to those the
        // drawing has.
        const int crossings = intersectionsOf(core).count();
        prompts.texts.push_back(QString::fromLatin1(c.answer));

        ASSERT_TRUE(drawOuterOffsetEdge(core)) << c.answer;
        ASSERT_EQ(doc().count(), 6) << c.answer;
        const std::vector<TPointF> corners = edgeCorners();
        // The corners run top left, top right, bottom right, bottom left, which fixes the drawing
        // order as well as the box.
        expectNear(corners[0], c.box.topLeft(), c.answer);
        expectNear(corners[1], {c.box.right, c.box.top}, c.answer);
        expectNear(corners[2], c.box.bottomRight(), c.answer);
        expectNear(corners[3], {c.box.left, c.box.bottom}, c.answer);
        for (int i = 2; i < 6; ++i) {
            const TVek_Path& s = doc().at(i);
            EXPECT_EQ(s.ShapeType(), shape_kind::Line);
            EXPECT_EQ(s.PalletIndex(), TPalletList::kBoundary);
            // The colour comes from the palette entry, not from the current drawing colour.
            EXPECT_EQ(s.Color(), core.style().FPalletList.at(TPalletList::kBoundary).GetColor());
            EXPECT_FALSE(isSelected(core, s));
            // A line must end where the next one starts, and the last, at index 5, returns to the
            // first, at index 2.
            expectNear(s.EndPt(), doc().at(i == 5 ? 2 : i + 1).StartPt(), "the lines run round the rectangle");
        }
        EXPECT_EQ(intersectionsOf(core).count(), crossings) << "the edge has no intersections";
        EXPECT_EQ(steps(), 2) << c.answer;
    }
    EXPECT_EQ(prompts.dialogCaptions.front(), "Margin");
}

TEST_F(OuterEdge, TheSelectionAloneIsEnclosedWhenThereIsOne) {
    add(line({0, 0}, {10, 0}), true);
    add(line({100, 100}, {130, 120}));
    prompts.texts.push_back(QStringLiteral("1"));
    ASSERT_TRUE(drawOuterOffsetEdge(core));
    // Margin 1 round the selected line gives (-1, -1) to (11, 1); had the second line counted, the
    // far corner would be (131, 121).
    expectNear(edgeCorners()[0], {-1, -1}, "top left");
    expectNear(edgeCorners()[2], {11, 1}, "bottom right");
}

TEST_F(OuterEdge, AnEmptyDrawingOrACancelChangesNothing) {
    core.startHistory();
    EXPECT_FALSE(drawOuterOffsetEdge(core));
    ASSERT_EQ(prompts.messageTexts(), QStringList{"At least one shape is required to draw boundary."});
    EXPECT_EQ(prompts.messages.front().kind, Prompts::Kind::Error);
    // The empty drawing is reported before the margin dialog, so no answer needs to be queued for
    // this call.
    EXPECT_TRUE(prompts.dialogCaptions.empty()) << "no margin is asked for";

    add(line({0, 0}, {10, 0}));
    // Restarted after the line is added, so the count of 1 below shows that the cancelled command
    // left no step.
    core.startHistory();
    prompts.texts.push_back(std::nullopt);
    EXPECT_FALSE(drawOuterOffsetEdge(core));
    EXPECT_EQ(doc().count(), 1);
    EXPECT_EQ(steps(), 1);
}

TEST_F(OuterEdge, ATemplateLandsAtItsPlaceAlongTheDirection) {
    // With scale 2 and offset (10, 20), pixel (50, 50) is model point ((50 - 10) / 2, (50 - 20) /
    // 2) = (20, 15), the default place in the first case.
    window.view.FScale = {2, 2};
    window.view.FOffset = {10, 20};
    const TVek_Path templ = outline("M0,0 L10,0 L10,4 L0,4 Z", 500);
    struct Case {
        const char* name;
        // The point (-1, -1) asks for the default place, where the template's top left corner
        // goes; at a given point the template is centred instead.
        TPointF pt, direction;
        TRectF box;
        TPointF first;  // where the template's first point goes
    } cases[] = {
        {"default place under the canvas pixel (50, 50)", {-1, -1}, {1, 0}, {20, 15, 30, 19}, {20, 15}},
        {"along +x: unturned, centred", {100, 100}, {1, 0}, {95, 98, 105, 102}, {95, 98}},
        {"along +y: turned a quarter", {100, 100}, {0, 1}, {98, 95, 102, 105}, {102, 95}},
    };
    for (const Case& c : cases) {
        core.startHistory();
        const TShapeId id = placeTemplateCopy(core, templ, c.pt, c.direction);
        const TVek_Path* copy = doc().findPathByID(id);
        ASSERT_TRUE(copy) << c.name;
        EXPECT_NE(id, 500) << c.name << ": a new identifier";
        // Measuring a copy leaves the document's own shape as it is.
        TVek_Path measured = *copy;
        const TRectF box = measured.getBoundary(false);
        expectNear(box.topLeft(), c.box.topLeft(), c.name);
        expectNear(box.bottomRight(), c.box.bottomRight(), c.name);
        // The box alone cannot tell a quarter turn from one the other way. Relative to its centre
        // the first point (-5, -2) turns to (2, -5), so it must land at (102, 95).
        expectNear(copy->Data()[0].point, c.first, c.name);
        EXPECT_EQ(steps(), 2) << c.name;
    }
}

TEST_F(OuterEdge, TheOffsetPointLiesOnThePointersSide) {
    TPointerView view;
    view.FScale = {10, 10};
    struct Case {
        const char* name;
        // The result lies 2 mm from the base, square to the segment, and the pointer decides the
        // side alone: at (7, 0) the answer keeps the base's x of 5. On the diagonal 2 mm is 2 / √2
        // = 1.41421 along either axis, giving (6.41421, 3.58579).
        TPointF base, segStart, segEnd, mouseModel, result;
    } cases[] = {
        {"horizontal, pointer below", {5, 0}, {0, 0}, {10, 0}, {5, 3}, {5, 2}},
        {"horizontal, pointer above", {5, 0}, {0, 0}, {10, 0}, {5, -3}, {5, -2}},
        {"horizontal, pointer on it: below", {5, 0}, {0, 0}, {10, 0}, {7, 0}, {5, 2}},
        {"horizontal within 0.01 mm", {5, 0}, {0, 0}, {10, 0.004f}, {5, -1}, {5, -2}},
        {"vertical, pointer right", {0, 5}, {0, 0}, {0, 10}, {2, 5}, {2, 5}},
        {"vertical, pointer left", {0, 5}, {0, 0}, {0, 10}, {-2, 5}, {-2, 5}},
        {"vertical, pointer on it: right", {0, 5}, {0, 0}, {0, 10}, {0, 1}, {2, 5}},
        {"diagonal, upper right", {5, 5}, {0, 0}, {10, 10}, {10, 0}, {6.41421f, 3.58579f}},
        {"diagonal, lower left", {5, 5}, {0, 0}, {10, 10}, {0, 10}, {3.58579f, 6.41421f}},
    };
    for (const Case& c : cases) {
        // The function takes the pointer in screen pixels, so the model point is converted with
        // the same view that is passed on.
        const TPointF screen = view.realToScreen(c.mouseModel);
        expectNear(getOffsetPointTowardMouse(view, c.base, c.segStart, c.segEnd, screen, 2.0f), c.result, c.name);
    }
}
