// Invariants under test: every layer command changes the layer table and the
// shapes as a whole and is one history step (the independent switch two),
// so undo gives back the earlier table, shapes and intersections; showing
// and hiding through hide-others, show-all and double click, and memo edits,
// are no history steps; the active layer always names a layer of the table;
// duplicated shapes, mandala sets included, never share an identifier with
// their sources.
#include "tools/layer_commands.h"
#include "support/editor_shapes.h"

#include "support/doc_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"
#include "model/intersection_upkeep.h"
#include "model/shape_ids.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <set>

using namespace doc_shapes;

namespace {

// A fixed time for the window's clock, so that nothing in these tests depends on when they run.
const QDateTime kNow = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));

// The order of the fields matters: the window is built on the prompts, the core on the window, and
// the references and the commands on the core. active, old and moveMode refer straight to the
// core's layer state, so a test can put it into a condition that no command would produce, such as
// an active layer that is not in the table. The commands then read that same state.
class LayerCommands : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    const TShapeList& doc = core.document();
    const TIntersectionUpkeep& upkeep = core.documentState().FIntersections;
    const TUndoHistory& history = core.history();
    int& active = core.layers().FActiveLayer;
    int& old = core.layers().FOldActiveLayer;
    bool& moveMode = core.layers().FIsLayerMoveMode;
    bool& ignore = core.layers().FIgnoreLayer;
    TLayerCommands cmd{core};

    // Layers 0, 1, 2 ("Layer 1" to "Layer 3"), the first snapshot taken and
    // the document unchanged, as after opening a project.
    void SetUp() override {
        window.clock = kNow;
        {
            // The block ends this change before start() takes the first snapshot. The two added
            // layers are therefore part of the starting state and cannot be undone by a test.
            TChange change = core.change();
            change.wholeList().addLayer(-1);
            change.wholeList().addLayer(-1);
            change.commit();
        }
        start();
    }
    // Starts the history afresh, also in the middle of a test: whatever was set up before it is no
    // longer a step, the undo count is 1 again for the snapshot itself, and the document counts as
    // unchanged. One command that takes a step therefore gives a count of 2.
    void start() {
        core.startHistory();
    }
    // A line on a layer, its intersections added; returns its identifier.
    // One change, one history step.
    int addLine(TPointF a, TPointF b, int layer, bool selected = false) {
        TChange change = core.change();
        const int index = change.add(line(a, b, change.ids().newShapeID()), layer);
        // The selection is kept by the shape's key and not by its index or identifier. Sections of
        // a mandala set share an identifier, so an identifier alone could not tell which of them
        // is selected.
        core.selection().set(change.document().keyAt(index), selected);
        const int id = change.document().at(index).ID();
        // The commit is given the identifier of the new line so that its intersections are brought
        // up to date; tests that count crossings after addLine rely on it.
        change.commit(std::vector<int>{id});
        return id;
    }
    // A layer shown or hidden by hand, as one change.
    void setVisible(int layer, bool visible) {
        TChange change = core.change();
        change.wholeList().SetlayerVisible(layer, visible);
        change.commit();
    }
    // A new identifier for a group or a set, taken in a change of its own.
    int newId() {
        // The commit changes no shape, but it is still a change of its own. The tests that call
        // this restart the history before they count steps or undo.
        TChange change = core.change();
        const int id = change.ids().newShapeID();
        change.commit();
        return id;
    }
    // Returns a copy in table order, top layer first. A loop over it can commit changes to the
    // table while it runs.
    std::vector<int> layers() const { return doc.Layers(); }
    QStringList names() const {
        QStringList out;
        for (int id : doc.Layers())
            out << doc.GetLayerName(id);
        return out;
    }
    // Shapes (identifier@layer) and the intersections by shape identifiers.
    QString state() const {
        // Two states compare equal only if the order of shapes, intersections and layers is equal
        // too. The active layer and the selection are not part of the text, so tests that care
        // about them check them separately.
        QStringList out;
        for (const TVek_Path& s : doc)
            out << QStringLiteral("%1@%2").arg(s.ID()).arg(s.LayerID());
        for (const TIntersection& x : upkeep.intersections().items()) {
            // The keys are resolved to shapes here, so an intersection left behind by a removed
            // shape prints -9 instead of an identifier. The comparison then fails with a readable
            // text rather than on a null pointer.
            const TVek_Path* a = doc.findPathByKey(x.Key1);
            const TVek_Path* b = doc.findPathByKey(x.Key2);
            out << QStringLiteral("x%1-%2").arg(a ? a->ID() : -9).arg(b ? b->ID() : -9);
        }
        for (int id : doc.Layers())
            out << QStringLiteral("L%1:%2:%3:%4")
                       .arg(id)
                       .arg(doc.GetLayerName(id))
                       .arg(doc.GetlayerVisible(id))
                       .arg(doc.GetIsIndependentLayer(id));
        return out.join(QLatin1Char(' '));
    }
    bool undo() { return core.undo(); }
    bool redo() { return core.redo(); }
};

// With a single layer everything is off. Otherwise up needs a layer above, down and merge need one
// below, and the last four need only a second layer. Index -1, no selected layer, gives the same
// answer as index 0: with three layers up is off and down is on.
TEST(LayerActionStates, FollowCountAndPosition) {
    struct Case {
        int n, i;
        TLayerActionStates expected;  // up, down, merge, flatten, delete, hideOthers, showAll
    };
    const std::vector<Case> cases = {
        {1, 0, {false, false, false, false, false, false, false}},
        {2, 0, {false, true, true, true, true, true, true}},
        {2, 1, {true, false, false, true, true, true, true}},
        {3, 1, {true, true, true, true, true, true, true}},
        {3, -1, {false, true, true, true, true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layerActionStates(c.n, c.i), c.expected) << c.n << " layers, selected " << c.i;
}

// The shape is on layer 1. It fades to a half only when the active layer is another one and all
// three flags are off; the last three lines set one flag at a time to show that each alone
// restores full opacity. Both values are exact in a float, so plain equality is enough.
TEST(LayerHighlight, OtherLayersFadeOnlyWhileHighlighting) {
    TVek_Path s = blank();
    s.setLayerID(1);
    EXPECT_EQ(getLayerHighlightOpacity(s, 0, false, false, false), 0.5f);
    EXPECT_EQ(getLayerHighlightOpacity(s, 1, false, false, false), 1.0f);
    EXPECT_EQ(getLayerHighlightOpacity(s, 0, true, false, false), 1.0f);
    EXPECT_EQ(getLayerHighlightOpacity(s, 0, false, true, false), 1.0f);
    EXPECT_EQ(getLayerHighlightOpacity(s, 0, false, false, true), 1.0f);
}

// The new layer goes directly behind the active one in the table, while its identifier is the next
// unused number. With 0, 1, 2 and layer 1 active, identifier 3 lands at position 2. The active
// layer stays where it was.
TEST_F(LayerCommands, AddInsertsAfterTheActiveLayerAndUndoRemovesIt) {
    active = 1;
    const QString before = state();
    const int id = cmd.addNewLayer();
    // Named after its identifier plus one, not its position.
    EXPECT_EQ(id, 3);
    EXPECT_EQ(layers(), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(doc.GetLayerName(3), QStringLiteral("Layer 4"));
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(doc.IsChanged());
    EXPECT_EQ(history.undoCount(), 2);

    active = 2;  // the last layer: the new one goes to the end
    EXPECT_EQ(cmd.addNewLayer(), 4);
    EXPECT_EQ(layers(), (std::vector<int>{0, 1, 3, 2, 4}));

    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    EXPECT_EQ(state(), before);
}

// The two lines are diagonals of the same square, one on layer 1 and one on layer 0, and cross at
// (5, 5). Deleting layer 1 must take the crossing with it although the other line stays.
TEST_F(LayerCommands, DeleteRemovesTheLayerWithItsShapesAndAsksOnlyWhenThereAreShapes) {
    const int a = addLine({0, 0}, {10, 10}, 1);
    const int b = addLine({0, 10}, {10, 0}, 0);
    start();
    ASSERT_EQ(upkeep.intersections().count(), 1);
    const QString before = state();

    int asked = 0;
    active = 1;
    // The callback is the question put to the user: the comma expression counts the call and then
    // gives the answer. A refusal must leave the state and the history exactly as they were.
    EXPECT_FALSE(cmd.deleteActiveLayer([&] { return ++asked, false; }));  // No keeps everything
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(history.undoCount(), 1);

    EXPECT_TRUE(cmd.deleteActiveLayer([&] { return ++asked, true; }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(layers(), (std::vector<int>{0, 2}));
    EXPECT_EQ(doc.findPathByID(a), nullptr);
    EXPECT_NE(doc.findPathByID(b), nullptr);
    EXPECT_EQ(upkeep.intersections().count(), 0);
    EXPECT_EQ(active, 2) << "the layer that moved into its place";

    ASSERT_TRUE(undo());
    EXPECT_EQ(state(), before);
    EXPECT_EQ(upkeep.intersections().count(), 1);
}

// Works down from three layers to one. Deleting the last layer has no successor to make active, so
// the one above is taken. The only remaining layer cannot be deleted: the command returns false
// and takes no step, even though the callback would agree.
TEST_F(LayerCommands, DeletingTheLastOrTheOnlyLayer) {
    active = 2;  // empty: nobody is asked
    EXPECT_TRUE(cmd.deleteActiveLayer([] {
        ADD_FAILURE() << "asked for an empty layer";
        return false;
    }));
    EXPECT_EQ(active, 1) << "the layer above the deleted last one";
    EXPECT_TRUE(cmd.deleteActiveLayer([] { return true; }));
    EXPECT_EQ(layers(), std::vector<int>{0});
    const int steps = history.undoCount();
    EXPECT_FALSE(cmd.deleteActiveLayer([] { return true; }));
    EXPECT_EQ(layers(), std::vector<int>{0});
    EXPECT_EQ(history.undoCount(), steps);
}

// The cases build on each other and must stay in this order: the first sets the name, the other
// two must leave it. An empty QString is an answer that holds no text, while nullopt is no answer
// at all; both keep the old name and both still take a step.
TEST_F(LayerCommands, RenameTakesAStepWhetherOrNotTheNameChanged) {
    struct Case {
        const char* what;
        std::optional<QString> answer;
        QString expected;
    };
    const std::vector<Case> cases = {{"new name", QStringLiteral("Cut lines"), QStringLiteral("Cut lines")},
                                     {"empty text", QString(), QStringLiteral("Cut lines")},
                                     {"cancelled", std::nullopt, QStringLiteral("Cut lines")}};
    active = 1;
    int steps = history.undoCount();
    for (const Case& c : cases) {
        cmd.renameActiveLayer(c.answer);
        EXPECT_EQ(doc.GetLayerName(1), c.expected) << c.what;
        EXPECT_EQ(history.undoCount(), ++steps) << c.what;
    }
    // Three undos for three steps. The first two take back renames that changed nothing, so only
    // the third brings the original name back.
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    EXPECT_EQ(doc.GetLayerName(1), QStringLiteral("Layer 2"));
}

// The active layer is remembered by identifier and not by position, so it stays 1 while that layer
// travels from the middle to the top and then to the bottom. Three moves succeed, which with the
// first snapshot makes a count of 4; the two refused moves at the ends add nothing.
TEST_F(LayerCommands, ReorderMovesTheActiveLayerAndStopsAtTheEnds) {
    active = 1;
    EXPECT_TRUE(cmd.moveActiveLayerUp());
    EXPECT_EQ(layers(), (std::vector<int>{1, 0, 2}));
    EXPECT_FALSE(cmd.moveActiveLayerUp());
    EXPECT_TRUE(cmd.moveActiveLayerDown());
    EXPECT_TRUE(cmd.moveActiveLayerDown());
    EXPECT_EQ(layers(), (std::vector<int>{0, 2, 1}));
    EXPECT_FALSE(cmd.moveActiveLayerDown());
    EXPECT_EQ(active, 1);
    EXPECT_EQ(names(), (QStringList{"Layer 1", "Layer 3", "Layer 2"}));
    EXPECT_EQ(history.undoCount(), 4);
    ASSERT_TRUE(undo());
    EXPECT_EQ(layers(), (std::vector<int>{0, 1, 2}));
}

// chooseLayer records layer 1 as the remembered layer without taking a step. A tick then copies
// the remembered layer back to the active one, which is why writing 2 to active beforehand has no
// lasting effect.
TEST_F(LayerCommands, TickingAVisibilityBoxIsAStepAndKeepsTheActiveLayer) {
    cmd.chooseLayer(1, true);
    ASSERT_EQ(old, 1);
    // A box click may move the list's choice; the remembered layer wins.
    active = 2;
    cmd.setLayerVisibleFromList(2, false);
    EXPECT_FALSE(doc.GetlayerVisible(2));
    EXPECT_EQ(active, 1);
    EXPECT_EQ(history.undoCount(), 2);
    cmd.setLayerVisibleFromList(2, false);  // no change: no step
    EXPECT_EQ(history.undoCount(), 2);
    cmd.setLayerVisibleFromList(2, true);
    EXPECT_EQ(history.undoCount(), 3);
    ASSERT_TRUE(undo());
    EXPECT_FALSE(doc.GetlayerVisible(2));
}

// Fault: deleting the active layer used to leave it as the remembered layer,
// so the next tick of a check box made a deleted layer active and new shapes
// went onto a layer that no longer existed.
TEST_F(LayerCommands, RememberedLayerNeverNamesADeletedLayer) {
    cmd.chooseLayer(1, true);
    ASSERT_TRUE(cmd.deleteActiveLayer([] { return true; }));
    // A tick takes the active layer from the remembered one, so this call is what would bring a
    // stale remembered layer back into use.
    cmd.setLayerVisibleFromList(0, false);
    EXPECT_TRUE(doc.hasLayer(active));
    EXPECT_TRUE(doc.hasLayer(old));
    EXPECT_TRUE(doc.hasLayer(cmd.activeLayerForNewShapes()));

    // Undo of an added layer that was chosen meanwhile takes it away again.
    const int added = cmd.addNewLayer();
    cmd.chooseLayer(added, true);
    ASSERT_TRUE(undo());
    ASSERT_FALSE(doc.hasLayer(added));
    // Asked for right after the undo, before the active or the remembered layer is looked at, as
    // the next drawn shape would ask for it.
    const int target = cmd.activeLayerForNewShapes();
    EXPECT_TRUE(doc.hasLayer(target));
    EXPECT_TRUE(doc.hasLayer(old));
    cmd.setLayerVisibleFromList(target, true);
    EXPECT_TRUE(doc.hasLayer(active));
}

// 7 and 8 name no layer of the table, so both values need repair. Layer 0 is hidden, which makes
// layer 1 the first visible one and the choice for both. With every layer hidden the repair falls
// back to the first of the table instead of leaving no active layer.
TEST_F(LayerCommands, RepairPrefersTheFirstVisibleLayer) {
    setVisible(0, false);
    active = 7;
    old = 8;
    cmd.fixActiveLayer();
    EXPECT_EQ(active, 1);
    EXPECT_EQ(old, 1);
    for (int id : layers())
        setVisible(id, false);
    active = 7;
    cmd.fixActiveLayer();
    EXPECT_EQ(active, 0) << "no visible layer: the first";
}

// showLayerOrAll looks at the table before it acts: if any layer is hidden it shows only the given
// one, and if all are visible it leaves all visible. After hideOtherLayers the first case applies,
// after showAllLayers the second. Neither the undo count nor the changed mark may move through all
// of this.
TEST_F(LayerCommands, ShowingAndHidingAllIsNoHistoryStep) {
    active = 1;
    cmd.hideOtherLayers();
    EXPECT_FALSE(doc.GetlayerVisible(0));
    EXPECT_TRUE(doc.GetlayerVisible(1));
    EXPECT_FALSE(doc.GetlayerVisible(2));

    cmd.showLayerOrAll(2);  // not all were visible: only that one
    EXPECT_FALSE(doc.GetlayerVisible(0));
    EXPECT_FALSE(doc.GetlayerVisible(1));
    EXPECT_TRUE(doc.GetlayerVisible(2));

    cmd.showAllLayers();
    cmd.showLayerOrAll(2);  // all were visible: all stay
    for (int id : layers())
        EXPECT_TRUE(doc.GetlayerVisible(id));
    EXPECT_EQ(history.undoCount(), 1);
    EXPECT_FALSE(doc.IsChanged());
}

// The diagonals on layers 0 and 1 cross once. Making layer 1 independent removes that crossing and
// adds two steps, so the count goes from 1 to 3. The first undo reaches the state between the two,
// where the switch is still set; the second clears it and brings the crossing back.
TEST_F(LayerCommands, IndependentSwitchRebuildsIntersectionsInTwoSteps) {
    addLine({0, 0}, {10, 10}, 0);
    addLine({0, 10}, {10, 0}, 1);
    start();
    ASSERT_EQ(upkeep.intersections().count(), 1);
    active = 1;
    cmd.toggleIndependentLayer();
    EXPECT_TRUE(doc.GetIsIndependentLayer(1));
    EXPECT_EQ(upkeep.intersections().count(), 0) << "an independent layer meets only itself";
    EXPECT_EQ(history.undoCount(), 3);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(doc.GetIsIndependentLayer(1));
    ASSERT_TRUE(undo());
    EXPECT_FALSE(doc.GetIsIndependentLayer(1));
    EXPECT_EQ(upkeep.intersections().count(), 1);
}

// Merging pulls the layer below into the active one: with layer 0 active, the shapes of layer 1
// come to layer 0 and layer 1 leaves the table. Line c on layer 2 is untouched, and the crossing
// of a and b survives because both now share a layer.
TEST_F(LayerCommands, MergeAndFlattenGatherTheShapes) {
    const int a = addLine({0, 0}, {10, 10}, 0);
    const int b = addLine({0, 10}, {10, 0}, 1);
    const int c = addLine({20, 0}, {20, 10}, 2);
    start();
    const QString before = state();

    active = 0;
    EXPECT_TRUE(cmd.mergeIntoBelow());
    EXPECT_EQ(layers(), (std::vector<int>{0, 2}));
    EXPECT_EQ(doc.findPathByID(b)->LayerID(), 0);
    EXPECT_EQ(doc.findPathByID(c)->LayerID(), 2);
    EXPECT_EQ(upkeep.intersections().count(), 1);

    active = 2;
    EXPECT_FALSE(cmd.mergeIntoBelow()) << "nothing below the last layer";
    EXPECT_TRUE(cmd.flattenAllLayers());
    EXPECT_EQ(layers(), std::vector<int>{0});
    for (int id : {a, b, c})
        EXPECT_EQ(doc.findPathByID(id)->LayerID(), 0);
    EXPECT_EQ(active, 0) << "the deleted active layer is not kept";
    EXPECT_EQ(old, 0);

    // Two undos are enough, one for the merge and one for the flattening. The refused merge in
    // between took no step.
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    EXPECT_EQ(state(), before);
}

// The shapes end up in this order: the selected line, the unselected line, the master and the
// section. Only the master of the set is selected, so the section can reach the other layer only
// through the set it belongs to.
TEST_F(LayerCommands, MovingTheSelectionTakesMandalaSectionsAlong) {
    const int a = addLine({0, 0}, {10, 10}, 0, true);
    const int plain = addLine({0, 10}, {10, 0}, 0);
    // A mandala set: a master and a section sharing its identifier.
    TVek_Path master = line({30, 0}, {40, 0}, newId());
    master.setMandalaID(newId());
    TVek_Path section = line({30, 5}, {40, 5}, master.ID());
    section.setMandalaID(master.MandalaID());
    // Kept aside because master is moved into the document below and may not be read afterwards.
    const int masterId = master.ID();
    {
        TChange change = core.change();
        core.selection().select(change.document().keyAt(change.add(std::move(master), 0)));
        change.add(std::move(section), 0);
        change.commit();
    }
    start();
    const QString before = state();

    active = 0;
    EXPECT_TRUE(cmd.moveSelectedShapesToTheLayerBelow());
    EXPECT_EQ(doc.findPathByID(a)->LayerID(), 1);
    EXPECT_EQ(doc.findPathByID(plain)->LayerID(), 0);
    EXPECT_EQ(doc.at(2).LayerID(), 1);
    EXPECT_EQ(doc.at(3).LayerID(), 1) << "the section follows its set";
    EXPECT_EQ(doc.at(3).ID(), masterId);
    EXPECT_EQ(active, 1) << "the layer below becomes active";
    EXPECT_EQ(old, 0);
    for (const TVek_Path& s : doc)
        EXPECT_FALSE(isSelected(core, s));
    EXPECT_EQ(upkeep.intersections().count(), 1) << "lines on ordinary layers still meet";

    ASSERT_TRUE(undo());
    EXPECT_EQ(state(), before);
}

// Arming changes nothing yet; the next chooseLayer moves the selection, makes the chosen layer
// active and ends the mode, all in one step. A layer that is not in the table is refused and
// leaves the active layer alone.
TEST_F(LayerCommands, MoveModeSendsTheSelectionToTheNextChosenLayer) {
    const int a = addLine({0, 0}, {10, 10}, 0, true);
    start();
    cmd.armLayerMoveMode();
    EXPECT_TRUE(cmd.chooseLayer(2, true));
    EXPECT_FALSE(moveMode);
    EXPECT_EQ(doc.findPathByID(a)->LayerID(), 2);
    EXPECT_EQ(active, 2);
    EXPECT_EQ(history.undoCount(), 2);
    EXPECT_FALSE(cmd.chooseLayer(9, true)) << "no such layer";
    EXPECT_EQ(active, 2);
}

// The four selected lines carry the groups A, A, B and none. Their copies must keep the same
// pattern with fresh groups: the first two share one, the third has its own, and 0 stays 0 because
// it means no group. That makes three different values among the copies.
TEST_F(LayerCommands, DuplicateGivesNewIdentifiersAndGroupsOnAnIndependentLayer) {
    const int groupA = newId();
    const int groupB = newId();
    std::vector<int> sources;
    for (int g : {groupA, groupA, groupB, 0}) {
        TChange change = core.change();
        // addLine commits a change of its own while the outer one is open; the group is then set
        // through the outer one, by the identifier that addLine returned. The growing size of
        // sources gives the lines the start heights 0 to 3, so no two coincide.
        sources.push_back(addLine({0, float(sources.size())}, {10, 10}, 0, true));
        change.wholeList().editById(sources.back())->setGroupID(g);
        change.commit();
    }
    addLine({0, 10}, {10, 0}, 0);  // not selected, crosses the others
    start();
    const QString before = state();

    active = 0;
    EXPECT_TRUE(cmd.duplicateSelectedShapesOnBelowLayer());
    EXPECT_TRUE(doc.GetIsIndependentLayer(1));
    // Five shapes before, of which four are selected: the copies are appended at indices 5 to 8 in
    // the order of their sources.
    ASSERT_EQ(doc.count(), 9);
    std::set<int> allIds, newGroups;
    for (const TVek_Path& s : doc)
        EXPECT_TRUE(allIds.insert(s.ID()).second) << "identifier " << s.ID() << " twice";
    for (int i = 5; i < 9; ++i) {
        EXPECT_EQ(doc.at(i).LayerID(), 1);
        newGroups.insert(doc.at(i).GroupID());
    }
    EXPECT_EQ(doc.at(5).GroupID(), doc.at(6).GroupID());
    EXPECT_NE(doc.at(5).GroupID(), groupA);
    EXPECT_NE(doc.at(7).GroupID(), groupB);
    EXPECT_EQ(doc.at(8).GroupID(), 0);
    EXPECT_EQ(newGroups.size(), 3u);
    // The copies meet each other only, on their own layer.
    EXPECT_GT(upkeep.intersections().count(), 0);
    // The unselected line stays on layer 0 and lies across the copies, for example at (5, 5)
    // across the copy of the first line. An intersection between the two would join different
    // layers and fail here.
    for (const TIntersection& x : upkeep.intersections().items())
        EXPECT_EQ(doc.findPathByKey(x.Key1)->LayerID(), doc.findPathByKey(x.Key2)->LayerID());
    EXPECT_EQ(active, 1);

    ASSERT_TRUE(undo());
    EXPECT_EQ(state(), before);
}

// Fault: a mandala set duplicated with its source's identifier made undo and
// the identifier look-ups attach the copy's intersections to the source.
TEST_F(LayerCommands, DuplicatedMandalaSetGetsNewIdentifiers) {
    const int set = newId();
    const int masterId = newId();
    {
        TChange change = core.change();
        // The three sections share the identifier and the set and differ only in the section
        // number. Only the middle one is selected, yet the whole set must be duplicated.
        for (int k = 0; k < 3; ++k) {
            TVek_Path s = line({float(k * 10), 0}, {float(k * 10 + 5), 20}, masterId);
            s.setMandalaID(set);
            s.setMandalaSectionID(k);
            core.selection().set(change.document().keyAt(change.add(std::move(s), 0)), k == 1);
        }
        change.commit();
    }
    addLine({-5, 10}, {40, 10}, 1);  // crosses every copy on the target layer
    start();

    const std::vector<int> copies = cmd.duplicateSelectedToLayer(1);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_NE(copies[0], masterId);
    EXPECT_EQ(copies[0], copies[1]) << "sections keep sharing one identifier";
    EXPECT_EQ(copies[1], copies[2]);
    // Indices 0 to 2 are the sources and 3 is the crossing line, so the copies begin at 4. Their
    // section numbers follow as index minus 4.
    const int newSet = doc.at(4).MandalaID();
    EXPECT_NE(newSet, set);
    for (int i = 4; i < 7; ++i) {
        EXPECT_EQ(doc.at(i).MandalaID(), newSet);
        EXPECT_EQ(doc.at(i).MandalaSectionID(), i - 4);
        EXPECT_EQ(doc.at(i).LayerID(), 1);
    }
    // Every intersection names the copies (the sources are on another layer).
    ASSERT_EQ(upkeep.intersections().count(), 3);
    const QString after = state();
    // Looked up by key because the sections of a set share one identifier. Index 3 is the crossing
    // line and 4 to 6 are the copies; anything lower would be a source.
    for (const TIntersection& x : upkeep.intersections().items()) {
        EXPECT_GE(doc.indexOfKey(x.Key1), 3);
        EXPECT_GE(doc.indexOfKey(x.Key2), 3);
    }
    // Redo has to attach the crossings to the copies again. The text compared here resolves each
    // key to its shape, so a crossing that came back on a source would show.
    ASSERT_TRUE(undo());
    ASSERT_TRUE(redo());
    EXPECT_EQ(state(), after);
}

// Fault: copied holes kept their links into the source chain, so a source
// hole was claimed as neighbour by its copy as well.
TEST_F(LayerCommands, DuplicatedStitchLinksStayAmongTheCopies) {
    std::vector<int> chain;
    for (int k = 0; k < 3; ++k)
        chain.push_back(addLine({float(k), 0}, {float(k), 1}, 0, k < 2));
    {
        // The links are set only after all three holes exist, since each needs the identifiers of
        // its neighbours. -1 stands for no neighbour at either end of the chain.
        TChange change = core.change();
        for (int k = 0; k < 3; ++k) {
            TVek_Path& s = *change.wholeList().editById(chain[k]);
            s.setPrevStitchID(k > 0 ? chain[k - 1] : -1);
            s.setNextStitchID(k < 2 ? chain[k + 1] : -1);
        }
        change.commit();
    }
    // Only the first two holes are selected. A link to a copied neighbour must point to the copy,
    // and a link that leads out of the selection must be cut, not kept to the source.
    const std::vector<int> copies = cmd.duplicateSelectedToLayer(1);
    ASSERT_EQ(copies.size(), 2u);
    const TVek_Path& first = *doc.findPathByID(copies[0]);
    const TVek_Path& second = *doc.findPathByID(copies[1]);
    EXPECT_EQ(first.PrevStitchID(), -1);
    EXPECT_EQ(first.NextStitchID(), copies[1]);
    EXPECT_EQ(second.PrevStitchID(), copies[0]);
    EXPECT_EQ(second.NextStitchID(), -1) << "the third hole was not copied";
    EXPECT_EQ(doc.findPathByID(chain[1])->NextStitchID(), chain[2]) << "sources untouched";
}

TEST_F(LayerCommands, ShapeUnderThePointerOnAnotherVisibleLayer) {
    addLine({0, 0}, {10, 0}, 0);      // index 0, on the active layer
    addLine({0, 0}, {10, 1}, 1);      // index 1
    addLine({0, 0}, {10, 2}, 2);      // index 2
    // The hit test is replaced by fixed lists of shape indices, so the coordinates do not matter.
    // The lambda holds both lists by reference, and assigning to direct later changes the next
    // answer.
    std::vector<int> direct = {0, 2, 1}, byBox = {1};
    cmd.replaceHitTest([&](TPointF, bool box) { return box ? byBox : direct; });
    active = 0;
    // The hits are tried in the order given: index 0 is on the active layer and is passed over, so
    // index 2 wins before index 1.
    EXPECT_EQ(cmd.findShapeOnOtherLayer({5, 5}), 2);
    setVisible(2, false);
    EXPECT_EQ(cmd.findShapeOnOtherLayer({5, 5}), 1) << "hidden layers are not searched";
    // The box list still offers index 1, but it is consulted only when the direct test hits
    // nothing at all. A hit on the active layer counts as one, so no shape is found.
    direct = {0};
    EXPECT_EQ(cmd.findShapeOnOtherLayer({5, 5}), std::nullopt) << "a direct hit ends the search";
    direct = {};
    EXPECT_TRUE(cmd.activateLayerOfShapeUnder({5, 5}));
    EXPECT_EQ(active, 1);
}

// Typing is compared with the stored memo: empty against empty is no change, while "n" marks the
// project as changed without storing the text. Only commitMemo stores it.
TEST_F(LayerCommands, MemoMarksTheProjectChangedButIsNoHistoryStep) {
    cmd.memoChangeTracking(QString());
    EXPECT_FALSE(doc.IsChanged());
    cmd.memoChangeTracking(QStringLiteral("n"));
    EXPECT_TRUE(doc.IsChanged());
    EXPECT_EQ(doc.Memo(), QString()) << "typing does not take the text over";
    cmd.commitMemo(QStringLiteral("notes"));
    EXPECT_EQ(doc.Memo(), QStringLiteral("notes"));
    // Clears the changed mark, so that a mark set by the second commit of the same text would be
    // seen.
    core.startHistory();  // unchanged again, the memo kept
    cmd.commitMemo(QStringLiteral("notes"));
    EXPECT_FALSE(doc.IsChanged()) << "the same text changes nothing";
    EXPECT_EQ(history.undoCount(), 1);
}

}  // namespace
