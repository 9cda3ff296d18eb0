// Invariants under test: Calculate enables Create and writes one memo line
// each time; any change of a box after it disables Create, so the strap is
// never drawn from a stale calculation; Return evaluates a box's expression
// and a malformed one keeps the value with the parser's message; the boxes
// come back in millimetres in either unit.
#include "widgets/watch_wizard.h"

#include "io/vek_options.h"
#include "support/recording_prompts.h"
#include "widgets/number_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

void pressReturn(QWidget* w) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

class WatchWizard : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    TVek_Options options;
    TfrmWatchWizard dialog{prompts};
    void SetUp() override {
        dialog.setUnitMode(options);
        dialog.show();
    }
};

TEST_F(WatchWizard, CalculateEnablesCreateUntilABoxChanges) {
    EXPECT_FALSE(dialog.btnWB_Create->isEnabled());
    dialog.btnWB_Calc->click();
    EXPECT_TRUE(dialog.btnWB_Create->isEnabled());
    EXPECT_NEAR(dialog.calculation().B_Len_end, 116.2f, 1e-3);
    dialog.btnWB_Calc->click();
    EXPECT_EQ(dialog.Memo1->toPlainText(), "Total len = 205.00 mm\nTotal len = 205.00 mm");

    // Each way a box changes: a value set, text typed, an expression on Return.
    const std::function<void()> changes[] = {
        [&] { dialog.nbBandWidthWatch1->setValue(22); },
        [&] {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
            QApplication::sendEvent(dialog.nbWristLength1, &key);
        },
        [&] {
            dialog.nbWatchLength1->setText(QStringLiteral("40+2"));
            pressReturn(dialog.nbWatchLength1);
        },
    };
    for (const auto& change : changes) {
        dialog.btnWB_Calc->click();
        ASSERT_TRUE(dialog.btnWB_Create->isEnabled());
        change();
        EXPECT_FALSE(dialog.btnWB_Create->isEnabled());
    }
    dialog.btnWB_Calc->click();
    EXPECT_EQ(dialog.calculatedInputs().WatchLength, 42.0f);
    EXPECT_EQ(dialog.calculatedInputs().BandWidthWatch, 22.0f);
    EXPECT_EQ(dialog.calculation().Y_Center, 11.0f);
}

TEST_F(WatchWizard, AMalformedExpressionKeepsTheValue) {
    dialog.nbWristLength1->setText(QStringLiteral("180*/2"));
    pressReturn(dialog.nbWristLength1);
    EXPECT_EQ(dialog.nbWristLength1->value(), 185.0);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Invalid operator!");
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(WatchWizard, InchesComeBackInMillimetres) {
    options.SetUnitMode(TUnitMode::umIN);
    dialog.setUnitMode(options);
    dialog.nbWristLength1->setValue(7.5);
    dialog.btnWB_Calc->click();
    EXPECT_NEAR(dialog.calculatedInputs().WristCircumference, 190.5f, 1e-4f);
    EXPECT_TRUE(dialog.Memo1->toPlainText().endsWith(" in"));
}

}  // namespace
