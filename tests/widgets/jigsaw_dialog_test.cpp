// Invariants under test: the dialog hands back the settings as shown, the
// piece length in millimetres whatever the unit; the seed box holds the whole
// 32-bit range; "Randomize Seed" never touches the program's generator; OK
// refuses a puzzle beyond the limits with the limit named and stays open.
#include "widgets/jigsaw_dialog.h"

#include "core/random.h"
#include "io/vek_options.h"
#include "support/recording_prompts.h"
#include "widgets/number_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

TEST(JigsawDialog, SettingsAsShownAndTheLengthInMillimetres) {
    RecordingPrompts prompts;
    TfrmJigsaw dialog(prompts);
    TVek_Options options;
    dialog.setUnitMode(options);
    const TJigsawSettings defaults = dialog.settings();
    EXPECT_EQ(defaults.PieceLength, 30.0f);
    EXPECT_EQ(defaults.NumPiecesX, 2);
    EXPECT_EQ(defaults.NumPiecesY, 2);
    EXPECT_EQ(defaults.Seed, 65535);
    EXPECT_TRUE(defaults.FlatEdge);
    EXPECT_FALSE(defaults.FlattenPath);

    for (const double seed : {double(INT_MIN), double(INT_MAX)}) {
        dialog.nbJIGSAW_RandomSeed->setValue(seed);
        EXPECT_EQ(dialog.settings().Seed, std::int32_t(seed));
    }

    options.SetUnitMode(TUnitMode::umIN);
    dialog.setUnitMode(options);
    EXPECT_EQ(dialog.currentUnitMode(), TUnitMode::umIN);
    dialog.nbJIGSAW_PieceLen1->setValue(1.5);
    EXPECT_NEAR(dialog.settings().PieceLength, 38.1f, 1e-4);
}

TEST(JigsawDialog, RandomizeLeavesTheProgramGeneratorAlone) {
    RecordingPrompts prompts;
    TfrmJigsaw dialog(prompts);
    programRandom().setSeed(4242);
    std::set<std::int32_t> seeds;
    for (int i = 0; i < 20; ++i) {
        dialog.btnJIGSAW_Random->click();
        seeds.insert(dialog.settings().Seed);
    }
    EXPECT_GT(seeds.size(), 1u);
    EXPECT_EQ(programRandom().seed(), 4242u);
}

TEST(JigsawDialog, OkRefusesAPuzzleBeyondTheLimits) {
    RecordingPrompts prompts;
    TfrmJigsaw dialog(prompts);
    dialog.show();
    dialog.nbJIGSAW_NumPiecesX->setText(QStringLiteral("51"));
    dialog.nbJIGSAW_NumPiecesX->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.nbJIGSAW_NumPiecesX, &enter);
    EXPECT_EQ(dialog.nbJIGSAW_NumPiecesX->value(), 51.0) << "the typed count is kept, not cut down";
    // Enter pressed OK: refused.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "The number of pieces across and down must lie between 1 and 50.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.btnOK->click();
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(dialog.isVisible());

    dialog.nbJIGSAW_NumPiecesX->setValue(50);
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.messages.size(), 2u);
}

}  // namespace
