/*
 * Drives the options dialog through the main window and follows confirmed values into the live
 * options, the window's own boxes and the options the next start reads. Several tests go through
 * answerOptionsDialog, which queues an edit and an answer before it opens the dialog, so the code
 * after the call already sees the outcome. Lengths stay stored in millimetres whatever unit is
 * shown, and the unit switch converts the boxes listed in FNBList. Other tests call the dialog's
 * methods without opening it, to check typed expressions, sizes and translated buttons.
 */
#include "main_window_fixture.h"

#include "widgets/number_box.h"
#include "widgets/options_dialog.h"
#include "i18n/multi_lang.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <functional>

// The options dialog driven through the main window, offscreen: what is
// confirmed is kept, survives a restart, and a cancelled dialog changes
// nothing.

namespace {

// Runs edit on the dialog once it is shown, then closes it with accept or reject.
void answerOptionsDialog(TfrmTesvano& w, std::function<void(TfrmOptions&)> edit, bool accept) {
    // The timer has to be queued before the dialog opens, because the call below returns only
    // after the dialog is closed. The zero timer then fires inside the dialog's own event loop;
    // queued after the call, it would come too late to answer.
    QTimer::singleShot(0, &w, [&w, edit = std::move(edit), accept] {
        TfrmOptions& dialog = *w.frmOptions();
        ASSERT_TRUE(dialog.isVisible());
        edit(dialog);
        accept ? dialog.accept() : dialog.reject();
    });
    w.actOpenOptionsExecute();
}

// Finds the box by its object name. An unknown name gives null, so the test that walks through
// lists of names asserts the result before using it.
TNumberBox* box(const TfrmTesvano& w, const char* name) {
    return w.findChild<TNumberBox*>(QString::fromLatin1(name));
}

}  // namespace

TEST_F(MainWindowTest, OptionsConfirmedInTheDialogSurviveARestart) {
    TfrmTesvano& w = start();
    w.show();
    QApplication::processEvents();
    answerOptionsDialog(
        w,
        [](TfrmOptions& d) {
            // Both starting states are checked before the edit, so that the switches to fixed
            // pitch and to inches below are real changes and not values that were there already.
            EXPECT_TRUE(d.rbAutoPitchAuto->isChecked());
            EXPECT_TRUE(d.rbUnitModeMetrics->isChecked());
            d.rbAutoPitchFixed->setChecked(true);
            d.chkForceFitLastPrick->setChecked(false);
            d.nbOP_AutoPitchPrecision->setValue(0.005);
            d.nbOP_AutoPitchSteps->setValue(80);
            d.chkUseAutoSave->setChecked(true);
            d.chkIncrementalSelection->setChecked(true);
            d.nbPrintCalibrationX->setValue(99.5);
            d.nbPrintCalibrationY->setValue(101.25);
            d.nbBoxStitchDistance->setValue(50);  // millimetres: the unit changes only on OK
            d.chkOP_ReverseZoomDirection->setChecked(true);
            d.rbUnitModeImperial->setChecked(true);
        },
        true);

    const TVek_Options& o = w.state().services.FOptions;
    EXPECT_TRUE(o.FIsFixedPitchDefault);
    EXPECT_TRUE(w.findChild<QRadioButton*>(QStringLiteral("rbFixedPitch"))->isChecked());
    EXPECT_FLOAT_EQ(o.FAutoPitchPrecision, 0.005f);
    EXPECT_FLOAT_EQ(o.FBoxStitchDistance, 50.0f);
    EXPECT_EQ(o.UnitMode(), TUnitMode::umIN);
    // The unit change converts the length boxes: 0.5 mm (0.0197 in) lies on the 1/64 in grid at 1/64.
    EXPECT_DOUBLE_EQ(box(w, "nbDim_Gap1")->value(), 1.0 / 64.0);
    EXPECT_EQ(box(w, "nbDim_Gap1")->unitMode(), TUnitMode::umIN);
    // This box holds no length, so the switch does not divide it by 25.4. It goes from 2 in
    // metric, the value the cancelled dialog leaves in place, to 4 in inches.
    EXPECT_DOUBLE_EQ(box(w, "nbDMS_Precision")->value(), 4.0);
    shutDown();

    TfrmTesvano& again = start();
    again.show();
    QApplication::processEvents();
    const TVek_Options& r = again.state().services.FOptions;
    EXPECT_TRUE(r.FIsFixedPitchDefault);
    EXPECT_FALSE(r.FForceFitLastPrick);
    EXPECT_FLOAT_EQ(r.FAutoPitchPrecision, 0.005f);
    EXPECT_EQ(r.FAutoPitchSteps, 80);
    EXPECT_TRUE(r.FUseAutoSave);
    EXPECT_TRUE(r.FIncrementalSelectionMode);
    // The two calibration boxes come back as the x and y of one point. 99.5 and 101.25 are exact
    // in binary, so comparing for equality is sound here.
    EXPECT_EQ(r.FPrintCalibration, TPointF(99.5f, 101.25f));
    EXPECT_FLOAT_EQ(r.FBoxStitchDistance, 50.0f);
    EXPECT_TRUE(r.FReverseMouseWheelZoomDirection);
    EXPECT_EQ(r.UnitMode(), TUnitMode::umIN);
    // The gap was stored in millimetres and is shown in inches after the first idle.
    EXPECT_DOUBLE_EQ(box(again, "nbDim_Gap1")->value(), 1.0 / 64.0);
    EXPECT_DOUBLE_EQ(box(again, "nbDMS_Precision")->value(), 4.0);

    // The box-stitch distance is shown in inches now and comes back in mm.
    answerOptionsDialog(
        again,
        [](TfrmOptions& d) {
            EXPECT_TRUE(d.rbUnitModeImperial->isChecked());
            EXPECT_NEAR(d.nbBoxStitchDistance->value(), 50.0 / 25.4, 1e-6);
            d.nbBoxStitchDistance->setValue(2);
        },
        true);
    // The dialog showed 50 / 25.4, about 1.97 inches. The 2 typed over it is stored as 2 * 25.4 =
    // 50.8 mm, which shows that the conversion runs in both directions.
    EXPECT_FLOAT_EQ(again.state().services.FOptions.FBoxStitchDistance, 50.8f);
}

TEST_F(MainWindowTest, ACancelledOptionsDialogChangesNothing) {
    TfrmTesvano& w = start();
    w.show();
    QApplication::processEvents();
    // Read before the dialog opens, so the later comparison holds whatever the default gap is.
    const double gap = box(w, "nbDim_Gap1")->value();
    answerOptionsDialog(
        w,
        [](TfrmOptions& d) {
            d.rbAutoPitchFixed->setChecked(true);
            d.chkUseAutoSave->setChecked(true);
            d.rbUnitModeImperial->setChecked(true);
        },
        false);
    EXPECT_FALSE(w.state().services.FOptions.FIsFixedPitchDefault);
    EXPECT_FALSE(w.state().services.FOptions.FUseAutoSave);
    EXPECT_EQ(w.state().services.FOptions.UnitMode(), TUnitMode::umMM);
    EXPECT_DOUBLE_EQ(box(w, "nbDim_Gap1")->value(), gap);
    // Still the metric value: a unit switch that took effect before OK would have turned it into
    // 4.
    EXPECT_DOUBLE_EQ(box(w, "nbDMS_Precision")->value(), 2.0);
}

// Exactly the boxes that hold lengths follow the unit: one left out would
// read inches as millimetres, an angle or a count taken in would be scaled.
TEST_F(MainWindowTest, TheUnitSwitchConvertsTheLengthBoxesOnly) {
    TfrmTesvano& w = start();
    w.show();
    QApplication::processEvents();
    answerOptionsDialog(w, [](TfrmOptions& d) { d.rbUnitModeImperial->setChecked(true); }, true);
    const char* const lengths[] = {
        "nbOffsetDist1", "nbLineLength1",      "nbEllipseXlen1",      "nbEllipseYlen1",
        "nbBackdropX1",  "nbBackdropY1",       "nbCenterLineLength1", "nbRectWidth1",
        "nbRectHeight1", "nbMarkingDistance1", "nbFixedPitchLen1",    "nbMarkLen1",
        "nbDim_Gap1",    "nbTextRadius1",      "nbNotchDepth1",       "nbRforArc1",
        "nbR",
    };
    for (const char* name : lengths) {
        ASSERT_NE(box(w, name), nullptr) << name;
        EXPECT_EQ(box(w, name)->unitMode(), TUnitMode::umIN) << name;
        // Membership is checked name by name here and the size of the list after the loops.
        // Together they prove that FNBList holds exactly these 17 boxes, so a new length box has
        // to be added to the array as well.
        EXPECT_TRUE(w.state().services.FNBList.contains(box(w, name))) << name;
    }
    // For these boxes umMM means only that the switch left them alone: angles, font sizes, a
    // precision and a dpi value have no length to convert.
    for (const char* name : {"nbLineAngle", "nbFontSize", "nbTextRotation", "nbDMS_FontSize", "nbDMS_Precision",
                             "nbNotchAngle", "nbBackdropDpi"}) {
        ASSERT_NE(box(w, name), nullptr) << name;
        EXPECT_EQ(box(w, name)->unitMode(), TUnitMode::umMM) << name;
    }
    EXPECT_EQ(w.state().services.FNBList.size(), qsizetype(std::size(lengths)));
}

TEST_F(MainWindowTest, EnterInAnOptionsBoxEvaluatesTheExpression) {
    TfrmTesvano& w = start();
    TfrmOptions& d = *w.frmOptions();
    // The dialog is never shown in this test, so it is filled by hand before its boxes are used.
    d.fillFrom(w.state().services.FOptions);
    d.nbBoxStitchDistance->setText(QStringLiteral("120/3+5"));
    // The handler works on the box passed to it, not on the one in its name. It evaluates 120/3+5
    // with the division first: 40 + 5 = 45.
    d.nbOP_AutoPitchPrecisionKeyDown(d.nbBoxStitchDistance);
    EXPECT_DOUBLE_EQ(d.nbBoxStitchDistance->value(), 45.0);
    EXPECT_TRUE(prompts.messages.empty());

    // An expression that cannot be evaluated leaves the last good value, 45, in place and raises
    // one message.
    d.nbBoxStitchDistance->setText(QStringLiteral("3+*"));
    d.nbOP_AutoPitchPrecisionKeyDown(d.nbBoxStitchDistance);
    EXPECT_DOUBLE_EQ(d.nbBoxStitchDistance->value(), 45.0);
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(MainWindowTest, TwoWindowsKeepEachOthersOptionsInEitherClosingOrder) {
    for (const bool firstClosesFirst : {true, false}) {
        // Each round starts without stored options; otherwise the second closing order would pass
        // on what the first one had saved.
        QFile::remove(optionsPath());
        // The windows are built directly and not through start, so that the test owns both and
        // decides which one is destroyed first.
        auto first = std::make_unique<TfrmTesvano>(prompts, recordingServices().own());
        auto second = std::make_unique<TfrmTesvano>(prompts, recordingServices().own());
        // Both windows are up before either changes an option, so each one holds settings that are
        // out of date once the other has confirmed its own.
        for (TfrmTesvano* w : {first.get(), second.get()}) {
            w->show();
            QApplication::processEvents();
        }
        answerOptionsDialog(
            *first,
            [](TfrmOptions& d) {
                d.rbUnitModeImperial->setChecked(true);
                d.chkUseAutoSave->setChecked(true);
            },
            true);
        // The second window changes an option the first did not touch, and then the language.
        // Writing back its whole set of options unmerged would undo the first window's unit and
        // auto-save, and the reverse holds for the other closing order.
        answerOptionsDialog(
            *second, [](TfrmOptions& d) { d.chkOP_ReverseZoomDirection->setChecked(true); }, true);
        second->language().setLanguage(QStringLiteral("de"));

        (firstClosesFirst ? first : second).reset();
        (firstClosesFirst ? second : first).reset();

        TestServices services = recordingServices();
        // German has to count as supported here, since the last window is expected to start with
        // the stored "de".
        services.steps.isLanguageSupported = [](const QString& code) { return code == "en" || code == "de"; };
        TfrmTesvano& again = start(std::move(services));
        const char* order = firstClosesFirst ? "first closes first" : "second closes first";
        EXPECT_EQ(again.state().services.FOptions.UnitMode(), TUnitMode::umIN) << order;
        EXPECT_TRUE(again.state().services.FOptions.FUseAutoSave) << order;
        EXPECT_TRUE(again.state().services.FOptions.FReverseMouseWheelZoomDirection) << order;
        EXPECT_EQ(again.state().services.FLangID, QStringLiteral("de")) << order;
        shutDown();
    }
}

// A 1366 x 768 screen less a task bar and the window frame.
constexpr int kSmallScreenWidth = 1366 - 8;
// Together with the width this leaves 1358 by 692 pixels.
constexpr int kSmallScreenHeight = 768 - 40 - 36;

TEST_F(MainWindowTest, TheOptionsDialogAndTheWindowFitASmallScreenInEveryLanguage) {
    TestServices services = recordingServices();
    services.steps.isLanguageSupported = [](const QString&) { return true; };
    TfrmTesvano& w = start(std::move(services));
    const QStringList languages = w.state().services.FMultiLang->languageIds();
    // A fixed count keeps the loop from passing over a shortened or empty list of languages.
    ASSERT_EQ(languages.size(), 14);
    for (const QString& lang : languages) {
        for (const TUnitMode unit : {TUnitMode::umMM, TUnitMode::umIN}) {
            w.language().setLanguage(lang);
            // A copy, so that trying both units in the dialog leaves the window's own options as
            // they are.
            TVek_Options options = w.state().services.FOptions;
            options.SetUnitMode(unit);
            w.frmOptions()->fillFrom(options);
            w.translateForm(w.frmOptions());
            // Measured after the filling and the translation, because both the unit and the
            // language change the texts that the layout has to fit.
            const QSize dialog = w.frmOptions()->sizeHint();
            EXPECT_LE(dialog.width(), kSmallScreenWidth) << lang.toStdString();
            EXPECT_LE(dialog.height(), kSmallScreenHeight) << lang.toStdString();
        }
        // The minimum is what counts for the window: it can be made smaller than its preferred
        // size, but not smaller than this. It is taken once per language, outside the loop over
        // the units.
        const QSize window = w.minimumSizeHint();
        EXPECT_LE(window.width(), kSmallScreenWidth) << lang.toStdString();
        EXPECT_LE(window.height(), kSmallScreenHeight) << lang.toStdString();
    }
    // The window opens inside the screen's available area.
    EXPECT_TRUE(w.screen()->availableGeometry().contains(w.geometry()));
}

TEST_F(MainWindowTest, QtsStandardButtonsFollowTheLanguage) {
    TestServices services = recordingServices();
    services.steps.isLanguageSupported = [](const QString&) { return true; };
    TfrmTesvano& w = start(std::move(services));
    auto* cancel = w.frmOptions()->findChild<QPushButton*>(QStringLiteral("btnDialog_Cancel"));
    ASSERT_NE(cancel, nullptr);
    const struct {
        const char* lang;
        const char* cancel;
    } cases[] = {{"ja", "キャンセル"}, {"de", "Abbrechen"}, {"en", "Cancel"}, {"ja", "キャンセル"}, {"ro", "Anulează"}};
    for (const auto& c : cases) {
        w.language().setLanguage(QString::fromLatin1(c.lang));
        QApplication::processEvents();
        w.translateForm(w.frmOptions());
        // The mnemonic's ampersand is removed from both sides, so only the wording is compared.
        // The expected text is read as UTF-8 because the table holds Japanese and Romanian
        // letters.
        EXPECT_EQ(cancel->text().remove(QLatin1Char('&')), QString::fromUtf8(c.cancel).remove(QLatin1Char('&')))
            << c.lang;
    }
}
