// Invariants under test: a command chooses a palette entry as a step of its
// change: the core then holds the entry as the palette's only selected one
// and its style as the current one, for the background in force; the
// palette is told once the change has ended, before its repaint; the choice
// is no step of the history; an index outside the palette changes nothing.
#include "tools/style_steps.h"

#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class PaletteStep : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};

    int noticesOf(TWindowEvent event) const { return window.count(event); }
    // Position of the first notice of that kind, -1 when none.
    int positionOf(TWindowEvent event) const {
        for (std::size_t i = 0; i < window.notices.size(); ++i)
            if (const auto* e = std::get_if<TWindowEvent>(&window.notices[i]); e && *e == event)
                return int(i);
        return -1;
    }
};

}  // namespace

TEST_F(PaletteStep, ChosenInsideAChangeTheEntryBecomesTheCoreStyleAndThePaletteHearsAfterTheChange) {
    TPalletList& pallet = core.style().FPalletList;
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "black background" : "white background");
        pallet.setBlackBackgroundMode(dark);
        pallet.selectPaletteEntry(0);
        window.notices.clear();
        const int steps = core.history().undoCount();
        {
            TChange change = core.change();
            choosePaletteEntry(change, 2);
            EXPECT_EQ(noticesOf(TWindowEvent::PaletteChosen), 0) << "no window handler runs inside a change";
            EXPECT_EQ(core.style().FSelectedPalette, 2);
            change.commitWithoutStep();
        }
        EXPECT_EQ(noticesOf(TWindowEvent::PaletteChosen), 1);
        EXPECT_EQ(pallet.getSelectedPalletIndex(), 2);
        for (int i = 0; i < TPalletList::kCount; ++i)
            EXPECT_EQ(pallet.at(i).FIsSelected, i == 2) << i;
        const TLineStyle entry = pallet.styleOf(2);
        EXPECT_EQ(entry.color, dark ? pallet.at(2).FColor_BlackMode : pallet.at(2).FColor_WhiteMode);
        EXPECT_EQ(core.style().FCurrentColor, entry.color);
        EXPECT_EQ(core.style().FCurrentThickness, entry.thickness);
        EXPECT_EQ(core.style().FCurrentDash, entry.dash);
        EXPECT_EQ(core.history().undoCount(), steps) << "a choice of style is no step of the history";
    }
}

TEST_F(PaletteStep, TheNoticeComesBeforeTheRepaintOfTheCommandThatChose) {
    window.notices.clear();
    {
        TChange change = core.change();
        choosePaletteEntry(change, 1);
        choosePaletteEntry(change, 4);
        change.commit();
    }
    EXPECT_EQ(core.style().FPalletList.getSelectedPalletIndex(), 4) << "the last choice holds";
    ASSERT_GE(positionOf(TWindowEvent::PaletteChosen), 0);
    ASSERT_GE(positionOf(TWindowEvent::Refresh), 0);
    EXPECT_LT(positionOf(TWindowEvent::PaletteChosen), positionOf(TWindowEvent::Refresh));
}

TEST_F(PaletteStep, AnIndexOutsideThePaletteChangesNothing) {
    core.style().FPalletList.selectPaletteEntry(3);
    takePaletteStyle(core.style(), 3);
    const TDrawingStyle before = core.style();
    for (int index : {-1, TPalletList::kCount}) {
        TChange change = core.change();
        EXPECT_THROW(choosePaletteEntry(change, index), std::out_of_range) << index;
    }
    EXPECT_EQ(core.style().FPalletList, before.FPalletList);
    EXPECT_EQ(core.style().FCurrentColor, before.FCurrentColor);
    EXPECT_EQ(core.style().FSelectedPalette, 3);
    EXPECT_EQ(noticesOf(TWindowEvent::PaletteChosen), 0);
}
