// The leather simulation's commands: which selected shapes take a leather,
// which chains become outlines, what turning and zooming the picture do,
// that each change is one history step and that nothing else is one.
#include "tools/leather_simulation.h"

#include "io/project_file.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"
#include "tools/selection_commands.h"
#include "tools/style_steps.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace doc_shapes;

namespace {

// Two different leathers, so a test can tell an outline that kept its leather from one that got
// another.
const QUuid kG = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
const QUuid kOther = QUuid::fromString(QStringLiteral("{AAAAAAAA-2222-3333-4444-555555555555}"));

// prompts records what the user would be told, and the window and the core are built on it in this
// order. Messages add up over a whole test, so a check for an empty list covers every command run
// before it.
class LeatherSimulation : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};

    const TShapeList& doc() const { return core.document(); }
    // History steps since startHistory() (whose own snapshot is the first).
    int steps() const { return core.history().undoCount() - 1; }

    // Four lines of a 10 × 6 rectangle at (x, 0), selected.
    void rectangle(float x = 0.0f, bool selected = true) {
        // Each line starts where the one before it ended, and the last returns to the first
        // corner, which makes the four a closed chain. The parameter x shifts the rectangle so
        // that two of them do not touch.
        const TPointF a{x, 0}, b{x + 10, 0}, c{x + 10, 6}, d{x, 6};
        for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}, std::pair{d, a}})
            addDrawnShape(core, line(p, q), selected);
    }
    // A closed outline holding a leather, turned and zoomed, selected.
    int filledOutline(const QUuid& guid, float rotation = 90.0f, TPointF scale = {1.2f, 0.8f}) {
        // The default turn and zoom differ from the neutral 0 and (1, 1), so a reset is visible.
        // The return value is the index of the shape in the document.
        TVek_Path s = outline("M0,0 L4,0 L4,4 Z");
        s.setCatalogGUID(guid);
        s.setCatalogRotation(rotation);
        s.setCatalogScale(scale);
        return addDrawnShape(core, std::move(s), true);
    }
    // Lines and circles have shape types of their own, so only filled outlines and those made by
    // the commands are found. The pointers lead into the document; fetch them again after a
    // command that may add or remove shapes.
    std::vector<const TVek_Path*> outlines() const {
        std::vector<const TVek_Path*> out;
        for (const TVek_Path& s : doc())
            if (s.ShapeType() == shape_kind::Other)
                out.push_back(&s);
        return out;
    }
    int selectedCount() const { return int(core.selection().indicesIn(doc()).size()); }
};

}  // namespace

TEST_F(LeatherSimulation, LeatherClickOnOutlines) {
    struct Case {
        const char* name;
        QUuid held;     // the outline's leather before the click
        QUuid clicked;  // the leather clicked
        QUuid guid;
        float rotation;
        TPointF scale;
        int steps;
    };
    const Case cases[] = {
        {"the leather it holds keeps turn and zoom", kG, kG, kG, 90.0f, {1.2f, 0.8f}, 0},
        {"another leather resets both", kOther, kG, kG, 0.0f, {1, 1}, 1},
        {"\"-\" removes the leather", kG, QUuid(), QUuid(), 0.0f, {1, 1}, 1},
        {"a leather for an outline without one", QUuid(), kG, kG, 0.0f, {1, 1}, 1},
    };
    // One core serves all cases, so each begins by clearing the shapes and restarts the history
    // after drawing its outline. steps() then counts the click alone: 0 when the leather was
    // already there, 1 otherwise.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearShapes(core);
        const int i = filledOutline(c.held);
        core.startHistory();
        assignLeather(core, c.clicked);
        const TVek_Path& s = doc().at(i);
        EXPECT_EQ(s.CatalogGUID(), c.guid);
        EXPECT_EQ(s.CatalogRotation(), c.rotation);
        EXPECT_EQ(s.CatalogScale(), c.scale);
        EXPECT_EQ(steps(), c.steps);
        EXPECT_EQ(outlines().size(), 1u) << "no outline made";
        EXPECT_TRUE(prompts.messages.empty());
    }
}

// A click first tries the outlines that are selected and joins closed chains only if none of them
// changed. The same click given twice therefore does two different things, each as one step. The
// count of 6 is the old outline, the four lines and the new outline.
TEST_F(LeatherSimulation, LeatherClickJoinsClosedChainsOnlyWhenNoOutlineChanged) {
    filledOutline(kG);
    rectangle(20);
    core.startHistory();
    // The outline changes: the rectangle stays lines.
    EXPECT_EQ(assignLeather(core, kOther), TLeatherAssignment::Changed);
    EXPECT_EQ(outlines().size(), 1u);
    // Holding that leather now, it changes no more: the rectangle is joined.
    EXPECT_EQ(assignLeather(core, kOther), TLeatherAssignment::Changed);
    ASSERT_EQ(outlines().size(), 2u);
    const TVek_Path& made = *outlines().back();
    EXPECT_TRUE(made.fillPath());
    EXPECT_EQ(made.CatalogGUID(), kOther);
    EXPECT_EQ(made.CatalogScale(), TPointF(1, 1));
    EXPECT_EQ(steps(), 2);
    EXPECT_EQ(doc().count(), 6) << "the lines stay";
    // The old outline and the new one stay selected, the lines do not.
    EXPECT_EQ(selectedCount(), 2);
}

// The extra line does not touch the rectangle and forms an open chain. One closed chain is enough
// for the click to succeed, and the open one is passed over silently.
TEST_F(LeatherSimulation, RectangleAndAnOpenLineGiveOneOutlineAndNoMessage) {
    rectangle();
    addDrawnShape(core, line({30, 0}, {40, 5}), true);
    core.startHistory();
    EXPECT_EQ(assignLeather(core, kG), TLeatherAssignment::Changed);
    ASSERT_EQ(outlines().size(), 1u);
    EXPECT_EQ(outlines()[0]->CatalogGUID(), kG);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(steps(), 1);
}

// The lines meet at (10, 0), but the chain still has loose ends at (0, 0) and (10, 5). With
// nothing to fill, the user gets the message and neither the history nor the changed mark moves.
TEST_F(LeatherSimulation, OnlyOpenLinesAreSaidAndChangeNothing) {
    addDrawnShape(core, line({0, 0}, {10, 0}), true);
    addDrawnShape(core, line({10, 0}, {10, 5}), true);
    core.startHistory();
    EXPECT_EQ(assignLeather(core, kG), TLeatherAssignment::NotClosed);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_EQ(prompts.messages[0].text,
              "To simulate with leather picture, selected shapes need to be closed (looped).");
    EXPECT_EQ(steps(), 0);
    EXPECT_FALSE(core.documentState().PathList.IsChanged());
    EXPECT_EQ(doc().count(), 2);
}

// A circle is closed by itself, and the two commands treat it differently: simulating makes no
// outline from it, while a click on a leather does.
TEST_F(LeatherSimulation, LoneCircleTakesTheLeatherButIsNotSimulated) {
    addDrawnShape(core, circle({5, 5}, 3), true);
    core.startHistory();
    EXPECT_EQ(simulateWithLeatherPicture(core), 0);
    EXPECT_TRUE(outlines().empty());
    EXPECT_EQ(steps(), 0);

    addDrawnShape(core, circle({50, 5}, 3), true);
    // The first circle is selected again so that both are certain to be selected for the click,
    // whatever simulating did to the selection.
    setSelectedAt(core, 0, true);
    core.startHistory();
    EXPECT_EQ(assignLeather(core, kG), TLeatherAssignment::Changed);
    ASSERT_EQ(outlines().size(), 2u) << "each circle an outline of its own";
    for (const TVek_Path* s : outlines()) {
        EXPECT_TRUE(s->fillPath());
        EXPECT_EQ(s->CatalogGUID(), kG);
    }
}

// The return value is the number of outlines made, one for each closed rectangle and none for the
// open line. Both are made in one step, so a single undo removes them and leaves the 4 + 4 + 1
// lines.
TEST_F(LeatherSimulation, SimulateJoinsEachChainOnceInOneStep) {
    rectangle(0);
    rectangle(20);
    addDrawnShape(core, line({40, 0}, {50, 5}), true);
    core.startHistory();
    EXPECT_EQ(simulateWithLeatherPicture(core), 2);
    ASSERT_EQ(outlines().size(), 2u);
    for (const TVek_Path* s : outlines()) {
        EXPECT_TRUE(s->fillPath());
        EXPECT_TRUE(s->CatalogGUID().isNull()) << "no leather yet";
        EXPECT_TRUE(isSelected(core, *s));
    }
    EXPECT_EQ(selectedCount(), 2) << "only the new outlines stay selected";
    EXPECT_EQ(steps(), 1);
    EXPECT_TRUE(core.undo());
    EXPECT_TRUE(outlines().empty());
    EXPECT_EQ(doc().count(), 9);
}

// In mandala mode no chain is ever joined here. The second click finds the outline already holding
// the leather and returns Nothing, where outside this mode it would go on to join the rectangle.
TEST_F(LeatherSimulation, MandalaModeOnlyAssigns) {
    filledOutline(kOther);
    rectangle(20);
    core.mandala().FIsMandalaMode = true;
    core.startHistory();
    EXPECT_EQ(simulateWithLeatherPicture(core), 0);
    EXPECT_EQ(assignLeather(core, kG), TLeatherAssignment::Changed);
    EXPECT_EQ(assignLeather(core, kG), TLeatherAssignment::Nothing);
    EXPECT_EQ(outlines().size(), 1u);
    EXPECT_EQ(steps(), 1);
}

// The history starts before the rectangle is drawn, unlike in the other tests, so undo can take
// the lines away again. The click then has no shape to work on and must neither complain nor take
// a step.
TEST_F(LeatherSimulation, ClickOnShapesThatAnUndoRemovedDoesNothing) {
    core.startHistory();
    rectangle();
    while (core.canUndo())
        core.undo();
    ASSERT_EQ(doc().count(), 0);
    const int before = steps();
    EXPECT_EQ(assignLeather(core, kG), TLeatherAssignment::Nothing);
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(LeatherSimulation, TurnZoomAndTheirRoundTrip) {
    const int i = filledOutline(kG, 270.0f, {1, 1});
    addDrawnShape(core, line({0, 0}, {1, 1}), true);  // no leather: untouched
    core.startHistory();
    EXPECT_TRUE(rotateLeatherImage(core));
    EXPECT_EQ(doc().at(i).CatalogRotation(), 0.0f);
    EXPECT_TRUE(rotateLeatherImage(core));
    EXPECT_EQ(doc().at(i).CatalogRotation(), 90.0f);
    // The percentages are added to the scale and not multiplied: 1 + 0.05 + 0.05 - 0.01 = 1.09.
    // Multiplying would give about 1.0915, which the tolerance would reject.
    for (int percent : {5, 5, -1})
        EXPECT_TRUE(zoomLeatherImage(core, percent));
    EXPECT_NEAR(doc().at(i).CatalogScale().x, 1.09, 1e-6);
    EXPECT_NEAR(doc().at(i).CatalogScale().y, 1.09, 1e-6);
    EXPECT_EQ(steps(), 5);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.vekc"));
    saveProject(path, doc(), core.tracing().FBackdrops);
    const TProject read = loadProjectFile(path, {});
    const TVek_Path& back = read.document.at(i);
    EXPECT_EQ(back.CatalogGUID(), kG);
    EXPECT_EQ(back.CatalogRotation(), 90.0f);
    // Compared exactly, without a tolerance: the scale must come back from the file as the same
    // float.
    EXPECT_EQ(back.CatalogScale(), doc().at(i).CatalogScale());

    // Zero percent is no zoom by nothing but a reset to the original size, and it takes a step of
    // its own.
    EXPECT_TRUE(zoomLeatherImage(core, 0));
    EXPECT_EQ(doc().at(i).CatalogScale(), TPointF(1, 1));
    EXPECT_EQ(doc().at(1).CatalogScale(), TPointF(1, 1)) << "no leather: untouched";
    // Undone step by step: back through the zooms and turns.
    core.undo();
    EXPECT_NEAR(doc().at(i).CatalogScale().x, 1.09, 1e-6);
    // Undoes the three zooms. The two undos after it take back the turns, from 90 over 0 to the
    // initial 270.
    for (int n = 0; n < 3; ++n)
        core.undo();
    EXPECT_EQ(doc().at(i).CatalogScale(), TPointF(1, 1));
    EXPECT_EQ(doc().at(i).CatalogRotation(), 90.0f);
    core.undo();
    core.undo();
    EXPECT_EQ(doc().at(i).CatalogRotation(), 270.0f);
}

TEST_F(LeatherSimulation, WithoutALeatherTurnAndZoomTakeNoStep) {
    addDrawnShape(core, line({0, 0}, {1, 1}), true);
    core.startHistory();
    EXPECT_FALSE(rotateLeatherImage(core));
    EXPECT_FALSE(zoomLeatherImage(core, 5));
    EXPECT_EQ(steps(), 0);
}

// Each call takes 0.05 off both axes. 0.08 would fall below zero on the second call and 0.2 would
// reach zero on the fourth, so after five both axes rest on the least scale. One percent more then
// gives 0.02, which puts the least at 0.01.
TEST_F(LeatherSimulation, ScaleNeverDropsBelowTheLeast) {
    const int i = filledOutline(kG, 0.0f, {0.08f, 0.2f});
    for (int n = 0; n < 5; ++n)
        zoomLeatherImage(core, -5);
    EXPECT_EQ(doc().at(i).CatalogScale(), TPointF(kMinLeatherScale, kMinLeatherScale));
    zoomLeatherImage(core, 1);
    EXPECT_NEAR(doc().at(i).CatalogScale().x, 0.02, 1e-6);

    // The wheel stops there too, on either axis.
    for (int n = 0; n < 20; ++n)
        EXPECT_TRUE(wheelLeatherScale(core, -120, true, true));
    EXPECT_EQ(doc().at(i).CatalogScale(), TPointF(kMinLeatherScale, kMinLeatherScale));
}
