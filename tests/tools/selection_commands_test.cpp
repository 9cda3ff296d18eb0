// Invariants under test: the selection queries give one shape per mandala
// set while counting every selected shape; the rubber band takes only what
// lies wholly inside it, under the layer, palette and modifier rules; a
// double click follows a chain of joined paths round an outline and along
// one branch; stitch links stay in pairs when a click overwrites one;
// deleting, grouping and ungrouping are history steps only when they change
// something, and never leave an identifier naming a deleted shape.
#include "tools/selection_commands.h"

#include "model/intersection_upkeep.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"
#include "tools/stitch_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>

namespace {

using namespace doc_shapes;

// Drives the core's selection commands as the mouse and menus would, and checks which shapes end
// up selected, how their links and groups change and how many undo steps result. The fixture
// replaces the hit test with simple geometry of its own, so a click's target follows from the
// coordinates in the test. Shapes get fixed identifiers and are added in changes of their own,
// which is why tests read the undo count after adding them. Results are compared by identifier,
// because indices move when shapes are deleted. The modifier values are separate bits, so a test
// can combine them with |.
constexpr TShiftState kShift = 1, kAlt = 2, kCtrl = 4;

TVek_Path withId(TVek_Path s, int id) {
    s.updateId(id);
    return s;
}

// Start and end coincide, so a hole is a single point, and a rubber band needs to contain just
// that point to take it.
TVek_Path hole(TPointF at, int id) {
    TVek_Path s = blank(id);
    s.setShapeType(shape_kind::Hole);
    s.setStartPt(at);
    s.setEndPt(at);
    return s;
}

float distanceToSegment(TPointF p, TPointF a, TPointF b) {
    const TPointF d = b - a;
    const float len2 = d.x * d.x + d.y * d.y;
    // A segment of no length has no direction to project on; t = 0 then measures to its start and
    // avoids a division by zero.
    float t = len2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2 : 0.0f;
    // Clamping makes points beyond an end measure to that end. For (12, 0) and the segment (0, 0)
    // to (10, 0), t is 1.2, becomes 1, and the distance is 2 rather than 0.
    t = std::clamp(t, 0.0f, 1.0f);
    const TPointF f{a.x + t * d.x, a.y + t * d.y};
    return std::hypot(p.x - f.x, p.y - f.y);
}

// The text box of a window: the text under edit, how often it was let go,
// and what a test wants done when a text is loaded or an edit cancelled.
class TextBoxWindow : public FakeEditorWindow {
public:
    using FakeEditorWindow::FakeEditorWindow;
    TShapeId editingText() const override { return editing; }
    // Clears the identifier as well as counting, so a test can tell that the text was let go and
    // that it happened once.
    void forgetEditingText() override {
        editing = kNoShape;
        ++released;
    }
    void loadTextPanel(int index) override {
        // Calling an empty std::function throws, so tests that set no hook need this guard.
        if (onLoadTextPanel)
            onLoadTextPanel(index);
    }
    void cancelTextEditing() override {
        if (onCancelTextEditing)
            onCancelTextEditing();
    }

    // Lives in the window but is also written by tests through the fixture's reference, usually
    // from a load hook standing in for the text panel.
    TShapeId editing = kNoShape;
    int released = 0;
    std::function<void(int)> onLoadTextPanel;
    std::function<void()> onCancelTextEditing;
};

// The view is the identity here: canvas pixels and millimetres agree.
class Selection : public ::testing::Test {
protected:
    // Members are built in this order: the window needs the prompts, the core needs the window,
    // and the references below bind into both. Reordering them would bind to objects not yet
    // constructed.
    RecordingPrompts prompts;
    TextBoxWindow window{prompts};
    TEditorCore core{window};
    TSelectionCommands& sel = core.selectionCommands();
    TShapeId& editing = window.editing;
    int& released = window.released;
    int layer0 = 0;

    void SetUp() override {
        layer0 = core.document().Layers().front();
        // The active layer must be set before any pick, because the hit test compares shapes with
        // it unless anyLayer is asked for, and add() puts shapes on this same layer by default.
        core.layers().FActiveLayer = layer0;
        sel.replaceHitTest([this](TPointF p, const THitQuery& q) { return hitTest(p, q); });
        core.startHistory();
    }

    // Lines within half a millimetre of the point, anything else by its box;
    // top-most first, visible layers, the active one unless anyLayer.
    std::vector<int> hitTest(TPointF p, const THitQuery& q) const {
        const TShapeList& doc = core.document();
        std::vector<int> hits;
        // Later shapes lie on top, so walking backwards puts the top-most hit first.
        for (int i = doc.count() - 1; i >= 0; --i) {
            const TVek_Path& s = doc.at(i);
            // A hidden layer is skipped even with anyLayer. Palette visibility is not looked at
            // here, so tests with hidden entries exercise the commands' own filtering.
            if (!doc.GetlayerVisible(s.LayerID()) || (!q.anyLayer && s.LayerID() != core.layers().FActiveLayer))
                continue;
            // The && chain binds tighter than ?:, so all four box comparisons belong to the branch
            // for other shapes. A box hit includes its interior: a click in the middle of a closed
            // outline counts.
            const bool near = s.ShapeType() == shape_kind::Line
                                  ? distanceToSegment(p, s.StartPt(), s.EndPt()) < 0.5f
                                  : s.getBoundary().left - 0.5f <= p.x && p.x <= s.getBoundary().right + 0.5f &&
                                        s.getBoundary().top - 0.5f <= p.y && p.y <= s.getBoundary().bottom + 0.5f;
            if (near)
                hits.push_back(i);
        }
        return hits;
    }

    // A shape as it is (its identifier kept, no intersections) in a change
    // of its own; returns its index.
    int add(TVek_Path s, std::optional<int> layer = std::nullopt) {
        TChange change = core.change();
        const int i = change.wholeList().add(std::move(s), layer.value_or(layer0));
        change.commit();
        return i;
    }
    int addLayer() {
        TChange change = core.change();
        const int layer = change.wholeList().addLayer(-1);
        change.commit();
        return layer;
    }
    void hideLayer(int layer) {
        TChange change = core.change();
        change.wholeList().SetlayerVisible(layer, false);
        change.commit();
    }
    // Adds to whatever is selected already; a test that wants exactly these shapes has to deselect
    // first. The identifiers must exist in the document.
    void selectIds(std::initializer_list<int> ids) {
        for (int id : ids)
            core.selection().select(core.document().keyAt(core.document().indexOfID(id)));
    }
    // Walks the document instead of the selection, so the result names shapes that still exist,
    // and as a set it says nothing about order.
    std::set<int> selectedIds() const {
        std::set<int> ids;
        const TShapeList& doc = core.document();
        for (int i = 0; i < doc.count(); ++i)
            if (core.selection().contains(doc.keyAt(i)))
                ids.insert(doc.at(i).ID());
        return ids;
    }
    // Keeps the order of the indices, which must be valid for the document as it is now; after a
    // deletion the same index can name another shape.
    std::vector<int> idsOf(const std::vector<int>& indices) const {
        std::vector<int> ids;
        for (int i : indices)
            ids.push_back(core.document().at(i).ID());
        return ids;
    }
    int steps() const { return core.history().undoCount(); }
};

}  // namespace

TEST_F(Selection, SelectedPathsGiveOneShapePerMandalaSetAndCountEveryShape) {
    struct Case {
        const char* name;
        bool excludeDots;
        std::vector<int> expectedIds;
    };
    // A mandala set whose first selected shape is a dot, two more of the set,
    // a plain line.
    TVek_Path dot = withId(blank(), 1);
    dot.setShapeType(shape_kind::Dot);
    dot.setMandalaID(50);
    add(dot);
    for (int id : {2, 3}) {
        TVek_Path s = line({0, 0}, {float(id), 0}, id);
        s.setMandalaID(50);
        add(s);
    }
    add(line({0, 5}, {5, 5}, 4));
    add(line({0, 6}, {5, 6}, 5));  // not selected
    selectIds({1, 2, 3, 4});
    for (const Case& c : {Case{"whole selection", false, {1, 4}}, Case{"without dots", true, {2, 4}}}) {
        // Reset to an impossible value so that each call has to write the count itself. Both calls
        // must give 4, dot included, even where the returned list leaves the dot out.
        core.pointer().FSelectionCount = -1;
        EXPECT_EQ(idsOf(sel.getSelectedPaths(c.excludeDots, false)), c.expectedIds) << c.name;
        EXPECT_EQ(core.pointer().FSelectionCount, 4) << c.name;
    }
    // Counts shapes, not sets: without the dot, shapes 2, 3 and 4 remain. One per set would give
    // 2.
    EXPECT_EQ(sel.countSelectedShapes(true, false), 3);
}

TEST_F(Selection, RubberBandCases) {
    TPalletList& palette = core.style().FPalletList;
    // Shapes 3 and 4 both use this hidden entry. Only shape 4 carries a catalogue identifier, and
    // that is what lets a band without modifiers take it.
    palette.at(5).FIsVisible = false;
    const int layer1 = addLayer();
    const int hiddenLayer = addLayer();
    hideLayer(hiddenLayer);

    add(line({0, 0}, {10, 10}, 1));
    add(hole({5, 5}, 2));
    TVek_Path hidden = line({2, 2}, {8, 8}, 3);
    hidden.setPalletIndex(5);
    add(hidden);
    TVek_Path leather = line({2, 3}, {8, 9}, 4);
    leather.setPalletIndex(5);
    leather.setCatalogGUID(QUuid::createUuid());
    add(leather);
    add(line({1, 1}, {9, 9}, 5), layer1);
    add(line({1, 2}, {9, 8}, 6), hiddenLayer);
    add(line({20, 0}, {30, 10}, 7));

    struct Case {
        const char* name;
        TPointF from, to;
        TShiftState shift;
        std::set<int> expected;
    };
    const Case cases[] = {
        {"exact bounds are inside", {0, 0}, {10, 10}, 0, {1, 2, 4}},
        {"corners either way", {10, 10}, {0, 0}, 0, {1, 2, 4}},
        {"a band that cuts through leaves the shape", {0, 0}, {9.99f, 10}, 0, {2, 4}},
        {"Shift takes holes only", {0, 0}, {10, 10}, kShift, {2}},
        {"Shift+Alt takes every visible layer's shapes", {0, 0}, {10, 10}, kShift | kAlt, {1, 2, 3, 4, 5}},
        {"Alt takes hidden palette entries and other layers", {0, 0}, {10, 10}, kAlt, {1, 2, 3, 4, 5}},
    };
    // Nothing is deselected between cases, so each band without Ctrl must also replace what the
    // one before it selected. Shape 6 is expected in none of them, because its layer is hidden
    // even to Alt.
    for (const Case& c : cases) {
        sel.selectShapesInRange(c.from, c.to, c.shift);
        EXPECT_EQ(selectedIds(), c.expected) << c.name;
    }

    // Builds on the last case, whose shapes 1 to 5 are still selected. Shape 7 makes six, the
    // number the label must show; reordering the cases above would change this expectation.
    sel.selectShapesInRange({19, -1}, {31, 11}, kCtrl);
    EXPECT_EQ(selectedIds(), (std::set<int>{1, 2, 3, 4, 5, 7})) << "Ctrl adds to the selection";
    EXPECT_EQ(sel.labels().lblID.left(7), "(Sel=6)") << "the band reports its last shape";
}

TEST_F(Selection, DoubleClickFollowsTheChainRoundAnOutlineAndAlongOneBranch) {
    // A square of four lines, drawn in mixed directions.
    add(line({0, 0}, {10, 0}, 1));
    add(line({10, 10}, {10, 0}, 2));
    add(line({10, 10}, {0, 10}, 3));
    add(line({0, 10}, {0, 0}, 4));
    EXPECT_TRUE(sel.selectConnectedChain({5, 0}, false));
    EXPECT_EQ(selectedIds(), (std::set<int>{2, 3, 4})) << "the clicked line is the click's own";

    // A branch at (30, 0): one way only, the first in document order.
    clearShapes(core);
    add(line({20, 0}, {30, 0}, 10));
    add(line({30, 0}, {40, 0}, 11));
    add(line({30, 0}, {30, 10}, 12));
    TVek_Path beyond = line({40, 0}, {50, 0}, 13);
    beyond.setPalletIndex(45);  // no palette entry: shown
    add(beyond);
    EXPECT_TRUE(sel.selectConnectedChain({25, 0}, false));
    EXPECT_EQ(selectedIds(), (std::set<int>{11, 13}));
    sel.deselectAllShapes();
    EXPECT_TRUE(sel.selectConnectedChain({25, 0}, true));
    EXPECT_EQ(selectedIds(), (std::set<int>{11, 12, 13}));

    sel.deselectAllShapes();
    // Hidden only now, after the same click has been shown to find three shapes; the false below
    // therefore comes from the palette and not from the geometry.
    core.style().FPalletList.at(0).FIsVisible = false;
    EXPECT_FALSE(sel.selectConnectedChain({25, 0}, true)) << "hidden entries stop the chain";
    EXPECT_FALSE(sel.selectConnectedChain({100, 100}, true)) << "nothing under the pointer";
}

// The tables hold the previous and next identifiers of holes 1 to 4, with -1 for no link. A valid
// result has every link answered: if one hole names another as next, the other names it as
// previous.
TEST_F(Selection, StitchLinksStayInPairs) {
    struct Links {
        int prev, next;
    };
    struct Case {
        const char* name;
        std::vector<Links> before;  // holes 1 (clicked), 2 (linked last), 3, 4
        std::vector<Links> after;
    };
    const Case cases[] = {
        {"last has no next: the click follows it", {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}},
         {{2, -1}, {-1, 1}, {-1, -1}, {-1, -1}}},
        {"last has a next but no previous: the click goes before it", {{-1, -1}, {-1, 3}, {2, -1}, {-1, -1}},
         {{-1, 2}, {1, 3}, {2, -1}, {-1, -1}}},
        {"both links set: the old next loses its link back", {{-1, -1}, {3, 4}, {-1, 2}, {2, -1}},
         {{2, -1}, {3, 1}, {-1, 2}, {-1, -1}}},
        {"the clicked hole's old previous loses its link back", {{3, -1}, {-1, -1}, {-1, 1}, {-1, -1}},
         {{2, -1}, {-1, 1}, {-1, -1}, {-1, -1}}},
        {"a pair the other way round turns", {{-1, 2}, {1, -1}, {-1, -1}, {-1, -1}},
         {{2, -1}, {-1, 1}, {-1, -1}, {-1, -1}}},
    };
    for (const Case& c : cases) {
        // A bare list is enough, since linkStitchAfter works on the list it is given and needs
        // neither the core nor its history.
        TShapeList doc;
        for (int id = 1; id <= 4; ++id) {
            TVek_Path h = hole({float(id), 0}, id);
            // Identifiers start at 1 and table rows at 0, hence id - 1.
            h.setPrevStitchID(c.before[id - 1].prev);
            h.setNextStitchID(c.before[id - 1].next);
            doc.add(h, 0);
        }
        // The arguments are indices while the links hold identifiers: index 0 is hole 1, the
        // clicked one, and index 1 is hole 2. In the third case hole 2 pointed on to 4; its next
        // becomes 1, hole 1 points back to 2, and hole 4's previous is cleared, while the pair 3
        // and 2 stays.
        linkStitchAfter(doc, 0, 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(doc.at(i).PrevStitchID(), c.after[i].prev) << c.name << ", hole " << i + 1;
            EXPECT_EQ(doc.at(i).NextStitchID(), c.after[i].next) << c.name << ", hole " << i + 1;
        }
    }
}

TEST_F(Selection, LinkingModeLinksTheClickedHoleAsOneHistoryStep) {
    add(hole({0, 0}, 1));
    add(hole({5, 0}, 2));
    add(line({0, 20}, {10, 20}, 3));
    // The mode starts at hole 2, which is then let go.
    core.selection().select(core.document().keyAt(1));
    // Takes its starting hole from the selection, so hole 2 has to be selected before this call.
    // The mode remembers it, and deselecting afterwards does not end the linking.
    core.stitchOrder().actSelectNextStitchingHoleExecute();
    sel.deselectAllShapes();
    const int before = steps();
    // The click makes hole 1 the new last hole, ready for the next click, and links it back to
    // hole 2. Link and selection together cost one undo step.
    sel.pickShapesAt({0, 0}, 0);
    EXPECT_EQ(core.stitchOrder().lastHole(), 1);
    EXPECT_EQ(core.document().at(0).PrevStitchID(), 2);
    EXPECT_EQ(selectedIds(), (std::set<int>{1}));
    EXPECT_EQ(steps(), before + 1);

    sel.pickShapesAt({5, 20}, 0);
    EXPECT_EQ(selectedIds(), std::set<int>{}) << "anything else counts as a click on empty canvas";
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(Selection, PickingAndCtrlToggling) {
    core.style().FPalletList.at(5).FIsVisible = false;
    const int layer1 = addLayer();
    add(line({0, 0}, {10, 0}, 1));
    add(line({0, 5}, {10, 5}, 2));
    add(line({0, 10}, {10, 10}, 3), layer1);
    TVek_Path leather = line({0, 15}, {10, 15}, 4);
    leather.setPalletIndex(5);
    leather.setCatalogGUID(QUuid::createUuid());
    add(leather);

    sel.pickShapesAt({5, 0}, 0);
    EXPECT_EQ(selectedIds(), (std::set<int>{1}));
    // Holds an identifier, not an index: shape 1 sits at index 0.
    EXPECT_EQ(core.pointer().FFirstSelection, 1);
    EXPECT_TRUE(core.selection().isHandPicked(core.document().keyAt(0)));
    sel.pickShapesAt({5, 5}, kCtrl);
    EXPECT_EQ(selectedIds(), (std::set<int>{1, 2}));
    EXPECT_EQ(core.pointer().FFirstSelection, 1) << "the first plain pick stays first";
    sel.pickShapesAt({5, 5}, kCtrl);
    EXPECT_EQ(selectedIds(), (std::set<int>{1})) << "Ctrl toggles";
    // Unlike the rubber band, a Ctrl click refuses this shape although it has a catalogue
    // identifier.
    sel.pickShapesAt({5, 15}, kCtrl);
    EXPECT_EQ(selectedIds(), (std::set<int>{1})) << "a hidden palette entry is never toggled";
    // Shape 3 is on a layer that is not active, so a Ctrl click without Alt would not reach it.
    sel.pickShapesAt({5, 10}, kCtrl | kAlt);
    EXPECT_EQ(selectedIds(), (std::set<int>{1, 3})) << "Alt reaches another layer";

    sel.pickShapesAt({50, 50}, kCtrl);
    EXPECT_EQ(selectedIds(), (std::set<int>{1, 3})) << "an empty Ctrl click keeps the selection";
    {
        // Switched on beforehand so that the final check can show a plain click on empty canvas
        // turning it off.
        TChange change = core.change();
        change.intersections().setShowIntersections(true);
        change.commit();
    }
    sel.pickShapesAt({50, 50}, 0);
    EXPECT_EQ(selectedIds(), std::set<int>{});
    EXPECT_FALSE(core.documentState().FIntersections.showIntersections());
}

TEST_F(Selection, PickingOneShapeOfAGroupSelectsTheGroupAsAHistoryStep) {
    TVek_Path a = line({0, 0}, {10, 0}, 1);
    a.setGroupID(90);
    TVek_Path b = line({0, 5}, {10, 5}, 2);
    b.setGroupID(90);
    add(a);
    add(b);
    add(line({0, 10}, {10, 10}, 3));
    int before = steps();
    sel.pickShapesAt({5, 10}, 0);
    EXPECT_EQ(steps(), before) << "a shape without a group takes no step";
    // Shape 3 stays selected from the earlier pick because Ctrl adds. The click hits shape 1
    // alone; shape 2 comes in through the shared group, and the whole group costs one step.
    sel.pickShapesAt({5, 0}, kCtrl);
    EXPECT_EQ(selectedIds(), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(Selection, PickedTextLoadsThePanelAndDeselectedTextReleasesIt) {
    TVek_Path text = outline("M0,0 L10,0 L10,5 L0,5 Z", 1);
    text.setShapeType(shape_kind::Text);
    add(text);
    std::vector<int> loaded;
    // Does what a real panel would: loading a text makes it the one under edit. Without that
    // assignment there would be nothing to release when the text is deselected.
    window.onLoadTextPanel = [&](int index) {
        loaded.push_back(index);
        editing = core.document().at(index).ID();
    };
    sel.pickShapesAt({5, 2}, 0);
    EXPECT_EQ(loaded, std::vector<int>{0});
    // Ctrl on the selected text toggles it off, and losing the selection is what must release the
    // edit, exactly once.
    sel.pickShapesAt({5, 2}, kCtrl);
    EXPECT_EQ(editing, kNoShape);
    EXPECT_EQ(released, 1);
}

TEST_F(Selection, DeletionEdgeCases) {
    const int layer1 = addLayer();
    for (int id : {1, 2, 3}) {
        TVek_Path s = line({0, float(id)}, {10, float(id)}, id);
        s.setMandalaID(70);
        add(s);
    }
    add(line({0, 8}, {10, 8}, 4));
    add(line({0, 9}, {10, 9}, 5), layer1);

    // Shape 5 is selected but lies on a layer that is not active. The deletion leaves it and takes
    // no step, yet still refreshes the window.
    selectIds({5});
    int before = steps();
    const int refreshes = window.refreshes;
    sel.deleteSelectedShapes();
    EXPECT_EQ(core.document().count(), 5) << "another layer's shapes stay";
    EXPECT_EQ(steps(), before);
    EXPECT_GT(window.refreshes, refreshes);

    sel.deselectAllShapes();
    selectIds({2});
    // Both remembered identifiers name shapes about to go: 2 is selected itself, 3 disappears only
    // as a member of its mandala set. Each must be reset, or later commands would look up a shape
    // that no longer exists.
    core.pointer().FFirstSelection = 2;
    sel.state().FLastRightClickMousePosItem = 3;
    sel.deleteSelectedShapes();
    EXPECT_EQ(idsOf({0, 1}), (std::vector<int>{4, 5})) << "one shape of a set deletes the set";
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(core.pointer().FFirstSelection, kNoShape);
    EXPECT_EQ(sel.state().FLastRightClickMousePosItem, kNoShape);
}

TEST_F(Selection, DeletingTheTextUnderEditEndsTheEdit) {
    TVek_Path text = outline("M0,0 L10,0 L10,5 Z", 1);
    text.setShapeType(shape_kind::Text);
    core.selection().select(core.document().keyAt(add(text)));
    editing = 1;
    int cancelled = 0;
    // Only counts and leaves the edited identifier alone, so its reset below must come from
    // forgetEditingText, which has to be called in addition to the cancel.
    window.onCancelTextEditing = [&] { ++cancelled; };
    sel.deleteSelectedShapes();
    EXPECT_EQ(core.document().count(), 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(editing, kNoShape);
    EXPECT_EQ(released, 1);
}

TEST_F(Selection, GroupingAndUngrouping) {
    // Indexed by identifier, with the first entry unused. Shapes 1 and 2 are in group 80, 3 and 4
    // in 81, 5 in none, 6 and 7 in 82, 8 and 9 in 83.
    const int groups[] = {0, 80, 80, 81, 81, 0, 82, 82, 83, 83};
    for (int id = 1; id <= 9; ++id) {
        TVek_Path s = line({0, float(id)}, {10, float(id)}, id);
        s.setGroupID(groups[id]);
        add(s);
    }
    {
        TChange change = core.change();
        // Moves the counter past the hand-picked group numbers, so the next identifier handed out
        // is 101 and cannot collide with 80 to 83.
        change.ids().setLastID(100);
        change.commit();
    }
    auto groupOf = [&](int id) { return core.document().findPathByID(id)->GroupID(); };

    selectIds({5});
    const int before = steps();
    sel.actCreateGroupExecute();
    EXPECT_EQ(groupOf(5), 0) << "one shape makes no group";
    EXPECT_EQ(steps(), before);

    // Shapes of two groups join one new group; members left out keep theirs.
    sel.deselectAllShapes();
    // Takes one member from group 80, one from 81 and the ungrouped shape 5. All three get 101,
    // while shape 2 is left as the sole member of 80.
    selectIds({1, 3, 5});
    sel.actCreateGroupExecute();
    EXPECT_EQ((std::vector{groupOf(1), groupOf(2), groupOf(3), groupOf(5)}), (std::vector{101, 80, 101, 101}));
    EXPECT_EQ(steps(), before + 1);

    // Ungrouping dissolves every group of the selection, members not
    // selected included, and selects them.
    sel.deselectAllShapes();
    // One member each of groups 82 and 83 is enough to dissolve both. Group 80 has no selected
    // member and must survive.
    selectIds({6, 8});
    sel.actUngroupExecute();
    EXPECT_EQ((std::vector{groupOf(6), groupOf(7), groupOf(8), groupOf(9), groupOf(2)}), (std::vector{0, 0, 0, 0, 80}));
    EXPECT_EQ(selectedIds(), (std::set<int>{6, 7, 8, 9}));
    EXPECT_EQ(steps(), before + 2);
}

TEST_F(Selection, SelectAllTakesTheVisibleShapesOfTheActiveLayer) {
    core.style().FPalletList.at(5).FIsVisible = false;
    const int layer1 = addLayer();
    add(line({0, 0}, {10, 0}, 1));
    TVek_Path hidden = line({0, 1}, {10, 1}, 2);
    hidden.setPalletIndex(5);
    add(hidden);
    TVek_Path noEntry = line({0, 2}, {10, 2}, 3);
    // An index without a palette entry has nothing that could hide it, so this shape counts as
    // visible, unlike shape 2 on the hidden entry.
    noEntry.setPalletIndex(-7);
    noEntry.setColor(0x12345678);  // matches no entry
    add(noEntry);
    add(line({0, 3}, {10, 3}, 4), layer1);
    sel.actSelectAllExecute();
    EXPECT_EQ(selectedIds(), (std::set<int>{1, 3}));
    // The labels follow from shapes 1 and 3: the identifier shown is the last one's, and two lines
    // of 10 mm add up to 20.00.
    EXPECT_EQ(core.pointer().FSelectionCount, 2);
    EXPECT_EQ(sel.labels().lblID, "ID=3; ");
    EXPECT_EQ(sel.labels().lblTotalLength, "Total Length=20.00 mm  ");

    // The layer stays the active one while hidden, so the empty result shows that being active is
    // not enough.
    hideLayer(layer0);
    sel.actDeselectAllExecute();
    sel.actSelectAllExecute();
    EXPECT_EQ(selectedIds(), std::set<int>{}) << "a hidden layer gives nothing";
}

TEST_F(Selection, DeleteDuplicatesOnACleanDrawingReportsZero) {
    add(line({0, 0}, {10, 0}, 1));
    const int before = steps();
    sel.actDeleteDuplicatesExecute();
    // ASSERT rather than EXPECT, because the next line reads the first message and must not run on
    // an empty list. The message appears even when nothing was deleted, but no undo step does.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Number of deleted duplicates: 0");
    EXPECT_EQ(steps(), before);
}

TEST_F(Selection, RightClickMenuOpensOnlyWithASelectionOrAShapeOfAnotherLayer) {
    add(line({0, 0}, {10, 0}, 1));
    add(arc({20, 0}, 5, 0, 90, 2));
    // There is a shape under the pointer here, but it is on the active layer and nothing is
    // selected, so no menu is offered.
    EXPECT_FALSE(sel.prepareSelectedItemsMenu({5, 0}));
    selectIds({1, 2});
    ASSERT_TRUE(sel.prepareSelectedItemsMenu({5, 0}));
    EXPECT_EQ(sel.state().FLastRightClickMousePosItem, 1);
    EXPECT_TRUE(sel.state().menuActions.enabled(TSelectionAction::MakeSelectedLineHorizontal));
    EXPECT_FALSE(sel.state().menuActions.enabled(TSelectionAction::DrawGoldenSpiral));
    // This point is about 3.6 from the arc's centre, off the curve of radius 5, and hits through
    // the arc's box. The selection is the same as before, so the change in enabled actions comes
    // from the shape under the pointer.
    ASSERT_TRUE(sel.prepareSelectedItemsMenu({22, 3}));
    EXPECT_TRUE(sel.state().menuActions.enabled(TSelectionAction::DrawGoldenSpiral));
    EXPECT_FALSE(sel.state().menuActions.enabled(TSelectionAction::MakeSelectedLineVertical));
}

// Fault: selecting wrote a flag into every shape it touched, which cloned
// each shape an undo step shared (Ctrl+A copied the whole drawing) and made
// a selection change look like an edit of the document.
TEST_F(Selection, SelectingNeverWritesAShape) {
    add(line({0, 0}, {10, 0}, 1));
    add(line({0, 5}, {10, 5}, 2));
    add(circle({30, 30}, 4, 3));
    // Starts the history again with the three shapes in place, so its current step holds the same
    // shape objects as the document. The pointer comparison below depends on that.
    core.startHistory();
    const struct {
        const char* name;
        std::function<void()> select;
        std::set<int> expected;
    } cases[] = {
        {"select all", [this] { sel.actSelectAllExecute(); }, {1, 2, 3}},
        {"rubber band", [this] { sel.selectShapesInRange({-1, -1}, {11, 6}, 0); }, {1, 2}},
        {"pick", [this] { sel.pickShapesAt({5, 5}, 0); }, {2}},
    };
    for (const auto& c : cases) {
        // Deselecting first makes every case do real selecting; the revision is read afterwards,
        // so it covers the selection command alone.
        sel.deselectAllShapes();
        const TShapeList& doc = core.document();
        const std::uint64_t revision = doc.revision();
        const int steps = core.history().undoCount();
        c.select();
        EXPECT_EQ(selectedIds(), c.expected) << c.name;
        EXPECT_EQ(doc.revision(), revision) << c.name;
        EXPECT_EQ(core.history().undoCount(), steps) << c.name << ": no history step";
        const TShapeList& step = core.history().current()->shapes;
        // Compares the shared pointers, not the contents: a shape that was cloned and left equal
        // would still fail.
        for (int i = 0; i < doc.count(); ++i)
            EXPECT_EQ(doc.sharedAt(i), step.sharedAt(i)) << c.name << ": shape " << i << " still shared";
    }
}

TEST_F(Selection, UndoSkipsSelectionChangesAndRedoGivesBackTheStoredSelection) {
    add(line({0, 0}, {10, 0}, 1));
    core.startHistory();
    sel.actSelectAllExecute();
    TChange change = core.change();
    change.add(line({0, 5}, {10, 5}, 2));
    change.commit(std::vector<int>{2});
    sel.deselectAllShapes();
    sel.pickShapesAt({5, 5}, 0);
    ASSERT_EQ(selectedIds(), (std::set<int>{2}));

    // A single undo must reach past the deselect and the pick to the added line. The selection
    // goes back to empty, as it was when the history started.
    ASSERT_TRUE(core.undo());
    EXPECT_EQ(core.document().count(), 1) << "the undone step is the added line, not the picks";
    EXPECT_TRUE(selectedIds().empty());
    ASSERT_TRUE(core.redo());
    EXPECT_EQ(selectedIds(), (std::set<int>{1})) << "the selection as the step stored it";
}

TEST_F(Selection, AChangeThatThrowsPutsTheSelectionBack) {
    add(line({0, 0}, {10, 0}, 1));
    add(line({0, 5}, {10, 5}, 2));
    core.startHistory();
    sel.pickShapesAt({5, 0}, 0);
    // A copy, so its revision stays fixed while the core's own selection changes below.
    const TSelection before = core.selection();
    try {
        // Declared inside the try block so that unwinding destroys it, uncommitted, before the
        // handler runs; that destruction puts the document and selection back.
        TChange change = core.change();
        change.remove(0);
        sel.actSelectAllExecute();
        throw std::runtime_error("the command failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(core.document().count(), 2);
    EXPECT_EQ(selectedIds(), (std::set<int>{1}));
    // Restoring must bring back the revision and the hand-picked mark too, not merely an equal set
    // of shapes.
    EXPECT_EQ(core.selection().revision(), before.revision());
    EXPECT_TRUE(core.selection().isHandPicked(core.document().keyAt(0)));
}
