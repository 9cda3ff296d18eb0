// Invariant under test: the core keeps its last snap answer, and its last
// hover handles, only while everything their search reads stays the same.
// Each row changes one thing the search reads and moves the answer, so a
// memo keyed too narrowly would hand back the old one.
#include "tools/editor_core.h"

#include "model/vek_path.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// What a row asks. The defaults aim at the right end of the editor's line: pixel (10.5, 0.5) lies
// 0.71 from (10, 0), well within the tolerance of 5, so a row that leaves them alone starts from
// that end.
struct Query {
    TPointF screen{10.5f, 0.5f};
    bool skipSelected = false;
    TPointF model{10.3f, 0.2f};  // of the hover handles
    bool dragging = false;
};

using Handles = std::pair<std::vector<TPointF>, std::optional<bool>>;

// A core with one line from (0, 0) to (10, 0), the view the identity.
struct Editor {
    // The order of these members matters: the window takes the prompts and the core takes the
    // window, and members are built from top to bottom.
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    Query query;

    // The line committed here is entry 0 of the document, the one the rows below edit, hide and
    // select.
    Editor() {
        core.startHistory();
        addCommittedShape(core, line({0, 0}, {10, 0}));
    }
    static TVek_Path line(TPointF a, TPointF b) {
        TVek_Path s(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
        s.drawLinePath(a, b);
        return s;
    }
    std::optional<TPointF> memo() const { return core.findSnapPoint(query.screen, 5.0f, query.skipSelected, false); }
    // Passes the core's current scene and the same arguments to the free function, which gives the
    // answer a kept one has to match.
    std::optional<TPointF> fresh() const {
        return findSnapPoint(core.snapScene(), query.screen, 5.0f, query.skipSelected, false);
    }
    // Reduces the result to a pair, which compares with == field by field, so both ways of asking
    // can be held against each other.
    Handles hoverMemo() const {
        const THoverControlPoints h = core.hoverControlPoints(query.model, query.dragging);
        return {h.points, h.singlePoint};
    }
    Handles hoverFresh() const {
        const THoverControlPoints h = getHoverControlPoints(core.hitScene(), query.dragging, query.model);
        return {h.points, h.singlePoint};
    }
};

struct MemoCase {
    const char* name;
    std::function<void(Editor&)> prepare;
    std::function<void(Editor&)> change;
};

// Farther than the tolerance from the line at scale 1, so a grid node, tangent point or mandala
// centre set by a row is the only thing that can answer.
const TPointF kFar(50.4f, 50.3f);

const MemoCase kMemoCases[] = {
    {"PointerMoved", [](Editor&) {}, [](Editor& e) { e.query.screen = {0.5f, 0.5f}; }},
    {"ShapeEdited", [](Editor& e) { e.query.screen = {11.5f, 0.5f}; },
     [](Editor& e) {
         // The end moves from (10, 0) to (12, 0). Seen from (11.5, 0.5) the old end is 1.58 away
         // and still within the tolerance, so only a new search tells the two apart.
         TChange change = e.core.change();
         change.edit(0).drawLinePath({0, 0}, {12, 0});
         change.commit();
     }},
    {"Undone",
     [](Editor& e) {
         // The pointer is 0.71 from this line's start but 10.5 from the first line's end, so
         // undoing the step leaves nothing to snap to.
         addCommittedShape(e.core, Editor::line({20, 0}, {30, 0}));
         e.query.screen = {20.5f, 0.5f};
     },
     [](Editor& e) { ASSERT_TRUE(e.core.undo()); }},
    {"ViewPanned", [](Editor&) {}, [](Editor& e) { e.window.view.FOffset = {40, 0}; }},
    {"ViewZoomed", [](Editor&) {}, [](Editor& e) { e.window.view.FScale = {4, 4}; }},
    {"GridShown",
     [](Editor& e) {
         // The select tool offers no grid here, so a drawing tool is chosen first and showing the
         // grid is the one change left.
         e.core.selectTool(TToolKind::Line);
         e.window.view.FGridTick = 10.0f;
         e.query.screen = kFar;
     },
     [](Editor& e) { e.window.view.FShowGrid = true; }},
    {"GridStepChanged",
     [](Editor& e) {
         // Step 10 puts the nearest node at (50, 50). Step 4 puts it at (52, 52), because 50.4 / 4
         // = 12.6 and 50.3 / 4 = 12.575 both round to 13.
         e.core.selectTool(TToolKind::Line);
         e.window.view.FShowGrid = true;
         e.window.view.FGridTick = 10.0f;
         e.query.screen = kFar;
     },
     [](Editor& e) { e.window.view.FGridTick = 4.0f; }},
    {"DrawingToolChosen",
     [](Editor& e) {
         e.window.view.FShowGrid = true;
         e.window.view.FGridTick = 10.0f;
         e.query.screen = kFar;
     },
     [](Editor& e) { e.core.selectTool(TToolKind::Line); }},
    {"TangentPointAdded", [](Editor& e) { e.query.screen = kFar; },
     [](Editor& e) { e.core.pointer().FSnapPoints.append(TPointF(51, 50)); }},
    {"SkippedShapeSelected", [](Editor& e) { e.query.skipSelected = true; },
     [](Editor& e) { e.core.selection().select(e.core.document().keyAt(0)); }},
    {"MandalaModeEntered", [](Editor& e) { e.query.screen = kFar; },
     [](Editor& e) {
         e.core.mandala().FIsMandalaMode = true;
         e.core.mandala().FLastMandalaCenter = {50, 50};
     }},
};

const MemoCase kHoverCases[] = {
    {"PointerMoved", [](Editor& e) { addCommittedShape(e.core, Editor::line({50, 50}, {60, 50})); },
     [](Editor& e) { e.query.model = {50.2f, 50.1f}; }},
    {"ShapeEdited", [](Editor&) {},
     [](Editor& e) {
         TChange change = e.core.change();
         change.edit(0).drawLinePath({0, 0}, {10, 3});
         change.commit();
     }},
    {"ViewZoomed", [](Editor&) {}, [](Editor& e) { e.window.view.FScale = {8, 8}; }},  // handles thinned less
    {"LayerHidden", [](Editor&) {},
     [](Editor& e) {
         TChange change = e.core.change();
         // Hiding goes through a committed change, while the palette row below writes to the style
         // directly, so a memo that watched document changes alone would miss that one.
         change.wholeList().SetlayerVisible(e.core.document().at(0).LayerID(), false);
         change.commit();
     }},
    {"PaletteEntryHidden", [](Editor&) {},
     [](Editor& e) { e.core.style().FPalletList.at(e.core.document().at(0).PalletIndex()).FIsVisible = false; }},
    {"DraggedShapeSelected", [](Editor& e) { e.query.dragging = true; },
     [](Editor& e) { e.core.selection().select(e.core.document().keyAt(0)); }},
};

}  // namespace

TEST(SnapMemo, AnswersAsAFreshSearchAfterEachChangeTheSearchReads) {
    for (const MemoCase& c : kMemoCases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own editor, so neither its change nor an answer kept by the core
        // reaches the next row.
        auto e = std::make_unique<Editor>();
        c.prepare(*e);
        const std::optional<TPointF> before = e->memo();
        ASSERT_EQ(before, e->fresh());
        ASSERT_EQ(e->memo(), before) << "asked again unchanged";
        c.change(*e);
        const std::optional<TPointF> after = e->fresh();
        // A failure here ends the whole test, while the comparison below lets the remaining rows
        // run.
        ASSERT_NE(after, before) << "the row must move the answer";
        EXPECT_EQ(e->memo(), after);
    }
}

TEST(SnapMemo, HoverHandlesAnswerAsAFreshSearchAfterEachChangeTheSearchReads) {
    for (const MemoCase& c : kHoverCases) {
        SCOPED_TRACE(c.name);
        auto e = std::make_unique<Editor>();
        c.prepare(*e);
        // Asked before the change on purpose: without an earlier answer in the core there would be
        // nothing outdated to hand back.
        const Handles before = e->hoverMemo();
        ASSERT_EQ(before, e->hoverFresh());
        ASSERT_EQ(e->hoverMemo(), before) << "asked again unchanged";
        c.change(*e);
        const Handles after = e->hoverFresh();
        ASSERT_NE(after, before) << "the row must move the answer";
        EXPECT_EQ(e->hoverMemo(), after);
    }
}
