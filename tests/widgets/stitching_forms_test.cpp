// Invariants under test: the stitch tool's panel shows the options the core
// holds without writing them back, and writes what the user sets; the
// toolbox's previews are painted from the values as typed, black where
// nothing can be drawn, and a blade of no width starts the row at x = 0.
#include "widgets/pricking_iron_toolbox.h"
#include "widgets/stitch_panel.h"

#include "model/pricking_iron_group.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"
#include "tools/stitch_options.h"
#include "widgets/number_box.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

struct StitchForms : ::testing::Test {
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    TStitchOptions& options() { return core.toolOptions().get<TStitchOptions>(); }
};

}  // namespace

TEST_F(StitchForms, ThePanelShowsTheCoresOptionsAndWritesTheUsersOwn) {
    TStitchPanel panel(nullptr, core, nullptr);
    EXPECT_EQ(options().pitchMode, TPitchMode::Auto);
    EXPECT_TRUE(options().reduceOneBlade);
    EXPECT_FLOAT_EQ(options().fixedPitch, 1.0f);

    TStitchOptions shown;
    shown.pitchMode = TPitchMode::Fixed;
    shown.fixedPitch = 3.85f;
    shown.numOfStitchingHoles = 25;
    shown.FShowStitchPattern = true;
    shown.showOddStitches = false;
    shown.FIsInvertedStitchMode = true;
    options() = shown;
    const int refreshes = window.refreshes;
    panel.showOptions();
    EXPECT_EQ(window.refreshes, refreshes) << "showing is no edit";
    auto* pitch = panel.findChild<TNumberBox*>(QStringLiteral("nbFixedPitchLen1"));
    auto* count = panel.findChild<TNumberBox*>(QStringLiteral("nbNumOfStitchingHoles"));
    EXPECT_TRUE(panel.fixedPitch()->isChecked());
    EXPECT_TRUE(pitch->isEnabled());
    EXPECT_FALSE(count->isEnabled());
    EXPECT_NEAR(pitch->value(), 3.85, 1e-6);
    EXPECT_EQ(count->value(), 25);
    EXPECT_TRUE(panel.showStitchPattern()->isChecked());
    EXPECT_FALSE(panel.findChild<QCheckBox*>(QStringLiteral("chkShowOddStitches"))->isChecked());
    EXPECT_TRUE(panel.findChild<QCheckBox*>(QStringLiteral("chkInverted"))->isChecked());

    pitch->setValue(5.5);
    EXPECT_FLOAT_EQ(options().fixedPitch, 5.5f);
    EXPECT_GT(window.refreshes, refreshes);
    EXPECT_EQ(options().numOfStitchingHoles, 25);
}

namespace {

bool lit(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) > 64; }
bool anyLit(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (lit(image, x, y))
                return true;
    return false;
}

}  // namespace

TEST_F(StitchForms, ToolboxPreviewsPaintTheIronAsTyped) {
    TPrickingIronGroups groups;
    groups.push_back(std::make_shared<TPrickingIronGroup>());
    TPrickingIron& iron = groups[0]->editPrickingIron();
    iron.setWidth(0.0f);  // a single line per hole
    iron.setHeight(2.0f);
    iron.setAngle(0.0f);
    iron.setPitch(4.0f);
    TfrmChangeStitchingHoleType dialog(prompts);
    dialog.setPrickingIronGroups(groups);
    dialog.fillList();
    auto paint = [&](TIronPreviewKind kind, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        QPainter painter(&image);
        dialog.paintPreview(painter, kind, size);
        return image;
    };
    const QSize row(300, 40);
    EXPECT_FALSE(anyLit(paint(TIronPreviewKind::Row, row))) << "black with no group chosen";
    EXPECT_EQ(paint(TIronPreviewKind::Row, row).pixel(5, 5), qRgb(0, 0, 0));

    dialog.lbPrickingIronGroups->setCurrentRow(0);
    // Turned by -90°, each hole is a horizontal line 32 px long about its
    // centre, the first centred at x = 20: lit from x = 4, one every 64 px.
    const QImage holes = paint(TIronPreviewKind::Row, row);
    EXPECT_TRUE(lit(holes, 20, 20));
    EXPECT_TRUE(lit(holes, 84, 20));
    EXPECT_FALSE(lit(holes, 1, 20));
    EXPECT_FALSE(lit(holes, 52, 20));
    EXPECT_FALSE(lit(holes, 20, 5));

    // The typed values count before they are applied.
    dialog.nbPitch1->setValue(8.0);
    const QImage wider = paint(TIronPreviewKind::Row, row);
    EXPECT_FALSE(lit(wider, 84, 20));
    EXPECT_TRUE(lit(wider, 148, 20));
    EXPECT_EQ(iron.Pitch(), 4.0f);

    // No pitch to step by: no row, no column; the single hole still shows.
    iron.setPitch(0.0f);
    EXPECT_FALSE(anyLit(paint(TIronPreviewKind::Row, row)));
    EXPECT_FALSE(anyLit(paint(TIronPreviewKind::Column, QSize(40, 300))));
    EXPECT_TRUE(anyLit(paint(TIronPreviewKind::Magnified, QSize(105, 105))));
}

TEST_F(StitchForms, TheDeleteQuestionNamesTheGroupInTheLanguagesOrderAndCancelKeepsIt) {
    struct Case {
        const char* langId;
        const char* question;
    };
    for (const Case& c : {Case{"en", "Are you sure to delete Mine?"}, Case{"ja", "MineAre you sure to delete "}}) {
        TPrickingIronGroups groups;
        groups.push_back(std::make_shared<TPrickingIronGroup>());
        groups[0]->editPrickingIron().setName(QStringLiteral("Mine"));
        TfrmChangeStitchingHoleType dialog(prompts);
        dialog.setMultiLang(QString::fromLatin1(c.langId));
        dialog.setPrickingIronGroups(groups);
        dialog.fillList();
        dialog.lbPrickingIronGroups->setCurrentRow(0);
        prompts.answers = {Prompts::Answer::Cancel};
        dialog.btnDeletePrickingIronGroupClick();
        ASSERT_FALSE(prompts.questions.empty());
        EXPECT_EQ(prompts.questions.back().text, QString::fromLatin1(c.question)) << c.langId;
        EXPECT_EQ(groups.size(), 1u) << c.langId;
        EXPECT_FALSE(dialog.isUpdated()) << c.langId;
    }
}
