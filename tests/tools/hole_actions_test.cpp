// Invariants under test: a hole lies on a line when its centre is on the
// line's end or within 0.03 mm of it, however long the line; holes on hidden
// layers are never found, counted or deleted; what is found is counted in
// the hole label; a deletion is one step that leaves no link to a deleted
// hole; a thread colour is asked only for selected holes and is one step
// only when a hole's colour changes.
#include "tools/hole_actions.h"

#include "model/shape_list.h"
#include "model/vek_path.h"
#include "stitching/press.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "support/test_irons.h"
#include "tools/editor_core.h"
#include "tools/selection_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using doc_shapes::arc;
using doc_shapes::bezier;
using doc_shapes::line;

// Each hole comes from the same iron and angle, so the tests differ only in where the centre lies.
TVek_Path hole(TPointF centre) { return makeStitchHole(centre, iron("D", 1, 2, 45), false, 90.0f, 0xFF000000); }

// Tests that count steps build their shapes first and call startHistory afterwards. That leaves an
// undo count of 1 with nothing to undo, so an action that makes one step reads 2 and one that
// changes nothing still reads 1.
class HoleActions : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};

    // A layer after the first one, hidden.
    int hiddenLayer() {
        // Layers are changed through the whole list inside a change, and the commit is what puts
        // the new hidden layer into the document before its index is used.
        auto change = core.change();
        const int layer = change.wholeList().addLayer(-1);
        change.wholeList().SetlayerVisible(layer, false);
        change.commit();
        return layer;
    }
    int addOn(TVek_Path shape, int layer) {
        auto change = core.change();
        const int i = change.add(std::move(shape), layer);
        // The identifier is read from the open change's document, at the index add has just
        // returned. Naming it in the commit renews the intersections of this shape.
        change.commit(std::vector<int>{change.document().at(i).ID()});
        return i;
    }
    QString holesLabel() const { return core.selectionCommands().labels().lblNumOfStitches; }
    int steps() const { return core.history().undoCount(); }
    const TVek_Path& at(int index) const { return core.document().at(index); }
    int idAt(int index) const { return at(index).ID(); }
    // Links the holes at these indices into one chain, in this order.
    void chain(const std::vector<int>& holes) {
        auto change = core.change();
        // Writing k + 1 < size() instead of k < size() - 1 matters for an empty list, where the
        // unsigned subtraction would wrap round. Each pass writes both sides of one link, so {a,
        // b, c} gives a and b each other, then b and c, and leaves a's previous and c's next as
        // they were.
        for (std::size_t k = 0; k + 1 < holes.size(); ++k) {
            change.edit(holes[k]).setNextStitchID(idAt(holes[k + 1]));
            change.edit(holes[k + 1]).setPrevStitchID(idAt(holes[k]));
        }
        change.commit();
    }
    std::vector<TPointF> holeCentres() const {
        std::vector<TPointF> out;
        for (int i : getStitchingHoles(core.document()))
            out.push_back(at(i).Center());
        return out;
    }
};

struct OnPathCase {
    const char* name;
    std::vector<TVek_Path> paths;
    TPointF centre;
    bool found;
};

}  // namespace

TEST_F(HoleActions, AHoleIsOnAPathAtItsEndOrWithinThreeHundredthsOfAMillimetre) {
    const TVek_Path flat = line({0, 0}, {40, 0});
    // A long slanted line: a test on the cross product instead of the
    // distance would miss holes right on it.
    const TVek_Path slant = line({0, 0}, {3000, 1000});
    // 3162.2777 is the line's length, √(3000² + 1000²). A point 0.02 mm off along this normal has
    // a cross product of about 63 with the line's direction, which is why an undivided cross
    // product cannot be compared with 0.03.
    const float nx = -1000.0f / 3162.2777f, ny = 3000.0f / 3162.2777f;  // its unit normal
    // The point 0.5 mm beyond the end lies on the line's extension, so it must fail by its
    // distance to the segment, not pass by its distance to the infinite line. In the last case the
    // first path is 5 mm away, so the search has to go on to the second.
    const std::vector<OnPathCase> cases = {
        {"line start", {flat}, {0, 0}, true},
        {"line end", {flat}, {40, 0}, true},
        {"middle, 0.02 off", {flat}, {20, 0.02f}, true},
        {"middle, 0.05 off", {flat}, {20, 0.05f}, false},
        {"beyond the end", {flat}, {40.5f, 0}, false},
        {"long line, 0.02 off", {slant}, {1500 + 0.02f * nx, 500 + 0.02f * ny}, true},
        {"long line, 0.1 off", {slant}, {1500 + 0.1f * nx, 500 + 0.1f * ny}, false},
        {"Bézier end", {bezier({0, 0}, {10, 10}, {20, 10}, {30, 0})}, {30, 0}, true},
        {"arc end", {arc({0, 0}, 10, 0, 90)}, {0, 10}, true},
        {"on the second of two", {line({0, 5}, {10, 5}), flat}, {10, 0}, true},
    };
    for (const OnPathCase& c : cases) {
        TShapeList doc;
        std::vector<const TVek_Path*> paths;
        // The loop variable must stay a reference: the addresses collected here have to point into
        // the case's own vector, not at a copy that ends with each pass.
        for (const TVek_Path& p : c.paths)
            paths.push_back(&p);
        doc.add(hole(c.centre), 0);
        const std::vector<int> found = holesOnPaths(doc, paths);
        EXPECT_EQ(found.size(), c.found ? 1u : 0u) << c.name;
    }
}

TEST_F(HoleActions, HolesOnHiddenLayersAreListedButNeverFoundOnAPath) {
    const int hidden = hiddenLayer();
    // The line gets index 0 and the holes 1 to 5 in the order they are added. The expected lists
    // below rest on that order.
    const int lineIndex = addOn(line({0, 0}, {40, 0}), 0);
    addOn(hole({0, 0}), 0);        // on the line's start
    addOn(hole({10, 0}), hidden);  // on the line, hidden
    addOn(hole({20, 0}), 0);
    addOn(hole({20, 10}), 0);      // off the line
    addOn(hole({40, 0}), 0);       // on the line's end

    EXPECT_EQ(getStitchingHoles(core.document()), (std::vector<int>{1, 2, 3, 4, 5}));
    const std::vector<int> paths{lineIndex};
    // Hole 2 is on the line but hidden, and hole 4 is 10 mm off it. The search also writes the
    // label, so the count shown must match this list of three.
    EXPECT_EQ(getHolesOnPaths(core, paths), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(holesLabel(), QStringLiteral("# of selected holes:3  "));

    // An empty list of paths must set the label to 0, not leave the 3 of the search before it.
    const std::vector<int> none;
    EXPECT_TRUE(getHolesOnPaths(core, none).empty());
    EXPECT_EQ(holesLabel(), QStringLiteral("# of selected holes:0  "));
}

TEST_F(HoleActions, DeletingTheHolesOnASelectedLineIsOneStepThatLeavesNoLinkToThem) {
    const int hidden = hiddenLayer();
    const int lineIndex = addOn(line({0, 0}, {40, 0}), 0);
    const int a = addOn(hole({0, 0}), 0);
    const int b = addOn(hole({20, 0}), 0);
    const int c = addOn(hole({40, 0}), 0);
    const int off = addOn(hole({20, 10}), 0);
    const int under = addOn(hole({10, 0}), hidden);
    // The chain runs a, b, c, off, under, so the deletion cuts it between c and off while the link
    // between the two surviving holes must stay.
    chain({a, b, c, off, under});
    // Identifiers are kept because indices shift on deletion: off moves from index 4 to 1 once a,
    // b and c are gone.
    const int offId = idAt(off), underId = idAt(under), cId = idAt(c);
    setSelectedAt(core, lineIndex, true);
    setSelectedAt(core, b, true);  // a selected hole on the line goes too
    core.startHistory();

    // With true the call only counts: it reports success and sets the label, but the six shapes
    // and the single starting step stay.
    EXPECT_TRUE(deleteHolesOnSelectedPaths(core, true)) << "counting only";
    EXPECT_EQ(core.document().count(), 6);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(holesLabel(), QStringLiteral("# of selected holes:3  "));

    EXPECT_TRUE(deleteHolesOnSelectedPaths(core, false));
    // The hole at (10, 0) lies on the line and survives because its layer is hidden. The one at
    // (20, 10) survives because it is off the line.
    EXPECT_EQ(holeCentres(), (std::vector<TPointF>{{20, 10}, {10, 0}}));
    EXPECT_EQ(steps(), 2);
    const TVek_Path& offHole = at(core.document().indexOfID(offId));
    EXPECT_EQ(offHole.PrevStitchID(), -1) << "its previous hole was deleted";
    EXPECT_EQ(offHole.NextStitchID(), underId);
    EXPECT_EQ(at(core.document().indexOfID(underId)).PrevStitchID(), offId);
    EXPECT_EQ(core.selectionCommands().countSelectedShapes(false, false), 1) << "the line stays selected";

    ASSERT_TRUE(core.undo());
    EXPECT_EQ(core.document().count(), 6);
    // Undo has to bring back the link as well as the holes, so off points to c again under c's old
    // identifier.
    EXPECT_EQ(at(core.document().indexOfID(offId)).PrevStitchID(), cId);
}

TEST_F(HoleActions, WithoutASelectedLineNothingIsDeletedOrCounted) {
    const int lineIndex = addOn(line({0, 0}, {40, 0}), 0);
    const int a = addOn(hole({0, 0}), 0);
    const int b = addOn(hole({20, 0}), 0);
    // Selected holes do not serve as paths, and the line beneath them is not selected, so the
    // deletion has nothing to search along.
    setSelectedAt(core, a, true);
    setSelectedAt(core, b, true);
    core.startHistory();

    actDeleteStitchingHolesOnSelectedPathsExecute(core);
    EXPECT_EQ(core.document().count(), 3);
    EXPECT_EQ(steps(), 1);
    EXPECT_FALSE(core.history().canUndo());
    EXPECT_FALSE(deleteHolesOnSelectedPaths(core, false));
    EXPECT_EQ(holesLabel(), QStringLiteral("# of selected holes:0  "));
    EXPECT_EQ(steps(), 1);

    // Once the line is selected the same two holes are found. Counting tells the number in a
    // message and makes no step.
    setSelectedAt(core, lineIndex, true);
    actCountNumOfStitchingHolesOnSelectedPathsExecute(core);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Information);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Number of stitching holes: 2"));
    EXPECT_EQ(steps(), 1);
}

TEST_F(HoleActions, CountingTellsTheHolesOnTheSelectedLinesAndChangesNothing) {
    const int lineIndex = addOn(line({0, 0}, {40, 0}), 0);
    // Both ends and a point between them, so the end rule and the distance rule each add to the
    // count of 3. The hole added next is 5 mm off and must not.
    for (float x : {0.0f, 13.0f, 40.0f})
        addOn(hole({x, 0}), 0);
    addOn(hole({13, 5}), 0);
    setSelectedAt(core, lineIndex, true);
    core.startHistory();

    actCountNumOfStitchingHolesOnSelectedPathsExecute(core);
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("Number of stitching holes: 3")});
    EXPECT_EQ(holesLabel(), QStringLiteral("# of selected holes:3  "));
    EXPECT_EQ(core.document().count(), 5);
    EXPECT_EQ(steps(), 1);
}

namespace {

constexpr TAlphaColor kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kUnset = kUnsetThreadColor;

// An empty answer stands for a cancelled picker. The preset is the colour the picker is expected
// to open with: that of the first hole that has one, or kUnset when none has. The steps include
// the starting one, so 2 means a single change.
struct ThreadCase {
    const char* name;
    std::vector<TAlphaColor> holes;  // the selected holes' thread colours, in document order
    std::optional<TAlphaColor> answer;
    TAlphaColor preset;
    std::vector<TAlphaColor> after;
    int steps;
};

}  // namespace

TEST_F(HoleActions, AThreadColourChangeIsOneStepOnlyWhenAHoleChanges) {
    const std::vector<ThreadCase> cases = {
        {"none coloured yet", {kUnset, kUnset}, kBlue, kUnset, {kBlue, kBlue}, 2},
        {"the first coloured one presets", {kUnset, kRed, kBlue}, kBlue, kRed, {kBlue, kBlue, kBlue}, 2},
        {"the same colour", {kRed, kRed}, kRed, kRed, {kRed, kRed}, 1},
        {"cancelled", {kRed, kUnset}, std::nullopt, kRed, {kRed, kUnset}, 1},
    };
    for (const ThreadCase& c : cases) {
        // One core serves all the cases, so the shapes, the history and the recorded presets are
        // each started afresh. Otherwise one case's steps and presets would count in the next.
        clearShapes(core);
        addOn(line({0, 0}, {40, 0}), 0);  // selected too: only holes take the colour
        for (std::size_t k = 0; k < c.holes.size(); ++k) {
            TVek_Path h = hole({float(10 * k), 0});
            h.setThreadColor(c.holes[k]);
            addOn(std::move(h), 0);
        }
        for (int i = 0; i < core.document().count(); ++i)
            setSelectedAt(core, i, true);
        core.startHistory();
        prompts.colourPresets.clear();
        prompts.colours = {c.answer};

        actChangeThreadColorExecute(core);
        // Comparing with a list of one also proves that the picker opened once, however many holes
        // are selected. In the second case the first hole has no colour, so red, the second
        // hole's, is the preset.
        EXPECT_EQ(prompts.colourPresets, std::vector<TAlphaColor>{c.preset}) << c.name;
        std::vector<TAlphaColor> after;
        for (int i : getStitchingHoles(core.document()))
            after.push_back(at(i).ThreadColor());
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_EQ(steps(), c.steps) << c.name;
        EXPECT_EQ(at(0).ThreadColor(), kUnset) << c.name;
    }
}

TEST_F(HoleActions, NoSelectedHoleAsksNoColour) {
    const int lineIndex = addOn(line({0, 0}, {40, 0}), 0);
    addOn(hole({0, 0}), 0);  // on the line, not selected
    // Counting and deleting go by the selected line, but the thread colour goes by the holes' own
    // selection, so a hole lying on this line is not enough.
    setSelectedAt(core, lineIndex, true);
    core.startHistory();
    actChangeThreadColorExecute(core);  // the recording prompts fail on an unexpected picker
    EXPECT_TRUE(prompts.colourPresets.empty());
    EXPECT_EQ(steps(), 1);
}

TEST_F(HoleActions, DeletingSelectedHolesLeavesNoLinkToThemUnlessAShapeStillCarriesTheIdentifier) {
    const int a = addOn(hole({0, 0}), 0);
    const int b = addOn(hole({5, 0}), 0);
    const int c = addOn(hole({10, 0}), 0);
    chain({a, b, c});
    const int aId = idAt(a), bId = idAt(b), cId = idAt(c);

    setSelectedAt(core, b, true);
    core.selectionCommands().deleteSelectedShapes();
    // The neighbours are not joined to each other: a loses its next and c its previous, and the
    // chain falls into two parts.
    EXPECT_EQ(at(core.document().indexOfID(aId)).NextStitchID(), -1);
    EXPECT_EQ(at(core.document().indexOfID(cId)).PrevStitchID(), -1);
    ASSERT_TRUE(core.undo());

    // A copy under the same identifier (as the places of a mandala set
    // share theirs) still holds the link's end.
    TVek_Path copy = hole({5, 5});
    // From here two shapes carry b's identifier. Only the one at index b is selected below, so
    // after the deletion the identifier still finds the copy, and the links of a and c have to
    // stay.
    copy.updateId(bId);
    const int twin = addOn(std::move(copy), 0);
    ASSERT_EQ(idAt(twin), bId);
    setSelectedAt(core, b, true);
    core.selectionCommands().deleteSelectedShapes();
    EXPECT_EQ(at(core.document().indexOfID(aId)).NextStitchID(), bId);
    EXPECT_EQ(at(core.document().indexOfID(cId)).PrevStitchID(), bId);
}
