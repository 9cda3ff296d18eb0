// Invariants under test: the length box shows the chain's length in the
// user's unit and answers in millimetres, a length typed in inches included;
// Enter evaluates a box's arithmetic without closing the dialog, and a
// malformed expression keeps the value; each box is enabled exactly while its
// own button is checked; OK answers what the dialog holds, Cancel nothing;
// the texts come from the language, the unit word following the unit.
#include "widgets/length_adjust_dialog.h"

#include "widgets/number_box.h"
#include "support/recording_prompts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void pressEnter(QWidget* w) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

TLengthFormatSettings inches() {
    TLengthFormatSettings s;
    s.UnitMode = TUnitMode::umIN;
    return s;
}

// A request answered by clicking one of the dialog's buttons once it shows.
std::optional<TLengthCompensation> answerWith(TfrmLengthAdjustDialog& dialog, QPushButton* button,
                                              const TLengthCompensationRequest& request,
                                              std::function<void()> before = {}) {
    QTimer::singleShot(0, &dialog, [&dialog, button, before] {
        if (before)
            before();
        EXPECT_TRUE(dialog.isVisible());
        button->click();
    });
    return askLengthCompensation(dialog, request, [](const QString& key) {
        return key == QLatin1String("rbUseLength") ? QStringLiteral("Actual length:") : QString();
    });
}

}  // namespace

TEST(LengthAdjustDialog, ALengthTypedInInchesAnswersInMillimetres) {
    RecordingPrompts prompts;
    TfrmLengthAdjustDialog dialog(prompts);
    dialog.setUnitMode(inches());
    dialog.setLengthMm(254.0);
    EXPECT_DOUBLE_EQ(dialog.nbLength->value(), 10.0);
    dialog.show();

    dialog.rbUseLength->setChecked(true);
    dialog.nbLength->setText(QStringLiteral("2*1.5"));
    pressEnter(dialog.nbLength);
    EXPECT_TRUE(dialog.isVisible()) << "Enter in a box does not close the dialog";
    EXPECT_DOUBLE_EQ(dialog.nbLength->value(), 3.0);
    const TLengthCompensation c = dialog.compensation();
    EXPECT_EQ(c.mode, TLengthCompensation::Mode::Length);
    EXPECT_NEAR(c.lengthMm, 76.2, 1e-9);

    dialog.nbAdjustRate->setText(QStringLiteral("1+"));
    pressEnter(dialog.nbAdjustRate);
    EXPECT_DOUBLE_EQ(dialog.nbAdjustRate->value(), -1.5) << "a malformed expression keeps the value";
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST(LengthAdjustDialog, EachBoxFollowsItsOwnButton) {
    RecordingPrompts prompts;
    TfrmLengthAdjustDialog dialog(prompts);
    struct Step {
        QRadioButton* button;
        bool lengthEnabled, rateEnabled;
        TLengthCompensation::Mode mode;
    };
    // Length straight to ratio never passes through "none".
    for (const Step& s : {Step{dialog.rbNoAdjustment, false, false, TLengthCompensation::Mode::None},
                          Step{dialog.rbUseLength, true, false, TLengthCompensation::Mode::Length},
                          Step{dialog.rbUseRatio, false, true, TLengthCompensation::Mode::Ratio},
                          Step{dialog.rbNoAdjustment, false, false, TLengthCompensation::Mode::None}}) {
        s.button->setChecked(true);
        EXPECT_EQ(dialog.nbLength->isEnabled(), s.lengthEnabled) << s.button->objectName().toStdString();
        EXPECT_EQ(dialog.nbAdjustRate->isEnabled(), s.rateEnabled) << s.button->objectName().toStdString();
        EXPECT_EQ(dialog.compensation().mode, s.mode) << s.button->objectName().toStdString();
    }
    dialog.rbUseRatio->setChecked(true);
    EXPECT_DOUBLE_EQ(dialog.compensation().ratioPercent, -1.5);
}

TEST(LengthAdjustDialog, OkAnswersTheChoiceAndCancelNothing) {
    RecordingPrompts prompts;
    TfrmLengthAdjustDialog dialog(prompts);
    const TLengthCompensationRequest request{50.8, inches()};

    const auto cancelled = answerWith(dialog, dialog.btnCancel, request, [&] { dialog.rbUseRatio->setChecked(true); });
    EXPECT_FALSE(cancelled);

    const auto ok = answerWith(dialog, dialog.btnOK, request, [&] {
        EXPECT_DOUBLE_EQ(dialog.nbLength->value(), 2.0) << "the chain's length in inches";
        EXPECT_EQ(dialog.rbUseLength->text(), QStringLiteral("Actual length:"));
        EXPECT_EQ(dialog.lblLengthUnit->text(), QStringLiteral("in"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Stretch Compensation"));
        dialog.rbUseLength->setChecked(true);
        dialog.nbLength->setValue(2.5);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->mode, TLengthCompensation::Mode::Length);
    EXPECT_NEAR(ok->lengthMm, 63.5, 1e-9);
}
