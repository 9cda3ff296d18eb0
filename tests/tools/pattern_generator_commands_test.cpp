// Invariants under test: each generator command is one change of the
// drawing (one undo step that removes all it made), draws in the current
// palette entry and style on the active layer, selects nothing, and the
// shapes that take part in trimming, snapping and stitch routes get their
// intersections. A refused command changes nothing.
#include "tools/cap_pattern_command.h"
#include "tools/jigsaw_command.h"
#include "tools/watch_band_command.h"

#include "generators/cap_pattern.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "core/random.h"
#include "geometry/path_data.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>

namespace {

// doc is a reference bound once to the core's document, so it must be declared after core; the
// tests read it after commands and after undo without fetching it again.
class GeneratorCommands : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    const TShapeList& doc = core.document();

    // The entry, colour and thickness are set to unusual values so that a command using defaults
    // would be noticed. The history starts last, which makes this state its first step.
    void SetUp() override {
        core.style().FPalletList.selectPaletteEntry(3);
        core.style().FCurrentColor = 0xFF123456;
        core.style().FCurrentThickness = 0.7f;
        core.startHistory();
    }

    std::map<QString, int> kinds() const { return doc_shapes::kindsOf(doc); }

    // One undo leaves the drawing as it was before the command.
    void expectOneUndoRemoves(int shapesBefore) {
        // Two steps are the starting one and the command's own. After the undo only the starting
        // step is left, and that one cannot be undone.
        EXPECT_EQ(core.history().undoCount(), 2);
        ASSERT_TRUE(core.undo());
        EXPECT_EQ(doc.count(), shapesBefore);
        EXPECT_FALSE(core.canUndo());
    }
};

// Replays the draws on a generator of its own, so the expected seed is worked out without
// disturbing the program's shared one.
std::uint32_t seedAfterDraws(std::uint32_t seed, int draws) {
    TRandomGenerator g(seed);
    for (int i = 0; i < draws; ++i)
        g.real();
    return g.seed();
}

TEST_F(GeneratorCommands, JigsawTwoByTwoIsOneGroupedStepWithIntersections) {
    const int idBefore = core.ids().lastID();
    ASSERT_TRUE(addJigsawPuzzle(core, {}));
    EXPECT_EQ(doc.count(), 20);
    EXPECT_EQ(kinds(), (std::map<QString, int>{{"LINE", 8}, {"BEZIER", 8}, {"ARC", 4}}));
    // Far more identifiers are taken than the 20 shapes that stay, so this number changes when the
    // generator numbers its parts differently, even if the drawing looks the same.
    EXPECT_EQ(core.ids().lastID() - idBefore, 66);
    // The formula comes to 1 + 9 * 12 = 109 draws from seed 65535. One draw more or less would
    // change every puzzle made from a given seed.
    EXPECT_EQ(programRandom().seed(), seedAfterDraws(65535, 1 + 9 * (2 * 3 + 2 * 3)));
    std::set<int> groups;
    for (int i = 0; i < doc.count(); ++i) {
        const TVek_Path& s = doc.at(i);
        groups.insert(s.GroupID());
        EXPECT_EQ(s.PalletIndex(), 3);
        EXPECT_EQ(s.Color(), 0xFF123456u);
        EXPECT_EQ(s.LayerID(), core.layers().FActiveLayer);
    }
    // As many groups as the flattened variant below has outlines.
    EXPECT_EQ(groups.size(), 6u);
    EXPECT_TRUE(core.selection().isEmpty());
    // Every knob joint and every corner of the border is a meeting of two shapes.
    EXPECT_GE(core.intersections().intersections().count(), 4 * 2 + 4);
    expectOneUndoRemoves(0);
    // Undo has to take the intersections along with the shapes they belong to.
    EXPECT_EQ(core.intersections().intersections().count(), 0);
}

TEST_F(GeneratorCommands, JigsawFlattenedAddsSixFreeOutlinesOnTheHoleEntry) {
    TJigsawSettings s;
    s.FlattenPath = true;
    ASSERT_TRUE(addJigsawPuzzle(core, s));
    EXPECT_EQ(kinds(), (std::map<QString, int>{{"OTHER", 6}}));
    // The entry chosen in SetUp, 3, is not used for flattened outlines.
    for (int i = 0; i < doc.count(); ++i)
        EXPECT_EQ(doc.at(i).PalletIndex(), 36);
    expectOneUndoRemoves(0);
}

TEST_F(GeneratorCommands, JigsawKeepsTheDrawingAndItsSelection) {
    seedShapes(core, {doc_shapes::line({-50, 15}, {200, 15}, 1)}, true);
    TJigsawSettings s;
    s.NumPiecesX = 1;
    s.NumPiecesY = 1;
    // The smallest int has no positive counterpart, so negating it would overflow; the command has
    // to cope with it as a seed.
    s.Seed = INT_MIN;
    ASSERT_TRUE(addJigsawPuzzle(core, s));
    // The seeded line and the four sides of a single piece, which has no neighbours and so no
    // knobs.
    EXPECT_EQ(doc.count(), 5);
    EXPECT_EQ(core.selection().keys().size(), 1u);
    EXPECT_TRUE(isSelectedAt(core, 0));
    // The long line crosses both sides of the piece.
    int crossings = 0;
    // The corners where two sides meet are intersections too, but not crossings, so they stay out
    // of this count.
    for (const TIntersection& x : core.intersections().intersections())
        crossings += x.IsCrossing ? 1 : 0;
    EXPECT_EQ(crossings, 2);
    // The seeded line must survive the undo, hence one shape and not zero.
    expectOneUndoRemoves(1);
}

TEST_F(GeneratorCommands, JigsawBeyondTheLimitsChangesNothing) {
    TJigsawSettings s;
    s.NumPiecesY = kJigsawMaxPieces + 1;
    // The generator is shared by the whole program. A known seed beforehand shows that the refusal
    // comes before the first random draw.
    programRandom().setSeed(1234);
    EXPECT_FALSE(addJigsawPuzzle(core, s));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains(QString::number(kJigsawMaxPieces)));
    EXPECT_EQ(doc.count(), 0);
    EXPECT_EQ(core.history().undoCount(), 1);
    EXPECT_EQ(programRandom().seed(), 1234u);
}

TEST_F(GeneratorCommands, CapPatternAddsTheTwoPiecesAsFreeOutlines) {
    addCapPattern(core);
    ASSERT_EQ(doc.count(), 2);
    // The expected outlines come from the same generator, so this test covers how they are added
    // and in which order, panel before brim, not whether their geometry is right.
    const TCapPattern cap = commandCapPattern();
    const QString texts[] = {cap.Panel, cap.Brim};
    for (int i = 0; i < 2; ++i) {
        const TVek_Path& s = doc.at(i);
        EXPECT_EQ(s.ShapeType(), "OTHER");
        EXPECT_EQ(s.PalletIndex(), 3);
        // Parsed data is compared instead of text, so number formatting plays no part.
        EXPECT_EQ(s.Data(), TPathData::fromText(texts[i]));
        EXPECT_TRUE(s.fillPath()) << "closed";
    }
    EXPECT_NE(doc.at(0).ID(), doc.at(1).ID());
    EXPECT_TRUE(core.selection().isEmpty());
    expectOneUndoRemoves(0);
}

TEST_F(GeneratorCommands, WatchBandDrawsTheStrapAndEndsOnEntryZero) {
    ASSERT_TRUE(watchBandDrawingIsEmpty(core));
    const TWatchBandInputs in;
    addWatchBand(core, in, calcWatchBand(in));
    // An assertion, because the fixed indexes up to 15 below are valid only with exactly this many
    // shapes.
    ASSERT_EQ(doc.count(), 16);
    EXPECT_EQ(kinds(), (std::map<QString, int>{{"LINE", 11}, {"DOT", 5}}));
    for (int i = 6; i < 11; ++i) {
        EXPECT_EQ(doc.at(i).ShapeType(), "DOT");
        EXPECT_EQ(doc.at(i).Width(), 1.0f);
    }
    EXPECT_EQ(doc.at(15).StartPt(), TPointF(-5, 12));
    // The outline on the entry chosen before, the fold, tab end and centre line on entry 4; 0 after.
    EXPECT_EQ(doc.at(0).PalletIndex(), 3);
    for (int i = 13; i < 16; ++i)
        EXPECT_EQ(doc.at(i).PalletIndex(), 4) << i;
    // The command leaves the palette selection changed, so a shape drawn next would no longer use
    // the entry chosen before.
    EXPECT_EQ(core.style().FPalletList.getSelectedPalletIndex(), 0);
    EXPECT_EQ(window.count(TWindowEvent::FitView), 1);
    EXPECT_GT(core.intersections().intersections().count(), 0);
    expectOneUndoRemoves(0);
}

// The check is a call separate from addWatchBand and shows the message itself, so a caller has to
// ask it first and stop on false.
TEST_F(GeneratorCommands, WatchBandRefusesADrawingWithShapes) {
    seedShapes(core, {doc_shapes::line({0, 0}, {10, 0}, 1)});
    EXPECT_FALSE(watchBandDrawingIsEmpty(core));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "To use this feature, please perform \"New Project\" first.");
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_EQ(doc.count(), 1);
    EXPECT_EQ(core.history().undoCount(), 1);
}

}  // namespace
