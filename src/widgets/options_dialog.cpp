/*
 * Builds a modal settings page and moves option values between a TVek_Options and the controls.
 * fillFrom loads the controls and notes the unit in which the box-stitch distance is shown;
 * applyTo later reads that distance back in the same unit, so fillFrom has to run first. Accepting
 * or rejecting only ends the dialog: the options change when the caller runs applyTo and handles
 * chosenUnit. An event filter on the number boxes takes Enter for itself, evaluating the typed
 * expression instead of confirming the page.
 */
#include "widgets/options_dialog.h"

#include "widgets/number_box.h"
#include "widgets/prompts.h"
#include "core/errors.h"
#include "io/vek_options.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Works for widgets whose constructor takes a text and a parent, here labels, check boxes and
// radio buttons. The parent owns the result.
template <typename T>
T* named(QWidget* parent, const char* name, const QString& text = {}) {
    auto* w = new T(text, parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Sets limits and step but no value: the number comes from fillFrom, so a box must not be read
// before that.
TNumberBox* numberBox(QWidget* parent, const char* name, int decimals, TOptionRange range, double step) {
    auto* box = new TNumberBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimalDigits(decimals);
    box->setMinimum(range.min);
    box->setMaximum(range.max);
    box->setStep(step);
    return box;
}

QGroupBox* group(QWidget* parent, const char* name, const QString& title) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

// prompts is kept by reference and must outlive the dialog. The widgets made here have Qt parents
// and are deleted with them, so the raw pointers in the class own nothing.
TfrmOptions::TfrmOptions(Prompts& prompts, QWidget* parent) : QDialog(parent), FPrompts(prompts) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(tr("Settings"));
    setModal(true);
    auto* page = new QVBoxLayout(this);
    // Two columns of group boxes: one column would be taller than a
    // 768-pixel screen in the languages with long texts.
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    page->addLayout(columns);

    // Radio buttons exclude each other among siblings with the same parent. Giving this pair its
    // own group box keeps it independent of the unit pair further down; with the dialog as common
    // parent, only one of the four could be checked.
    QGroupBox* pitchMode = group(this, "gbOP_DefaultPitchMode", tr("Default Pitch Mode"));
    auto* pitchModeLayout = new QVBoxLayout(pitchMode);
    rbAutoPitchAuto = named<QRadioButton>(pitchMode, "rbAutoPitchAuto", tr("Auto Pitch"));
    rbAutoPitchFixed = named<QRadioButton>(pitchMode, "rbAutoPitchFixed", tr("Fixed Pitch"));
    chkForceFitLastPrick = named<QCheckBox>(pitchMode, "chkForceFitLastPrick", tr("Always put the last hole at the end of the line"));
    pitchModeLayout->addWidget(rbAutoPitchAuto);
    pitchModeLayout->addWidget(rbAutoPitchFixed);
    pitchModeLayout->addWidget(chkForceFitLastPrick);
    left->addWidget(pitchMode);

    QGroupBox* autoPitch = group(this, "gbOP_AutoPitchParameters", tr("Auto Pitch Parameters"));
    auto* autoPitchLayout = new QFormLayout(autoPitch);
    nbOP_AutoPitchPrecision = numberBox(autoPitch, "nbOP_AutoPitchPrecision", 3, optionlimits::kAutoPitchPrecision, 0.001);
    // Only the upper limit is taken from kAutoPitchSteps; the lower one is fixed at 1 here,
    // whatever kAutoPitchSteps.min says.
    nbOP_AutoPitchSteps =
        numberBox(autoPitch, "nbOP_AutoPitchSteps", 0, TOptionRange{1, optionlimits::kAutoPitchSteps.max}, 1);
    nbOP_AutoPitchGapAllowance = numberBox(autoPitch, "nbOP_AutoPitchGapAllowance", 2, optionlimits::kAutoPitchStopGap, 0.01);
    autoPitchLayout->addRow(named<QLabel>(autoPitch, "lblOP_AutoPitchPrecision", tr("Precision:")),
                            nbOP_AutoPitchPrecision);
    autoPitchLayout->addRow(named<QLabel>(autoPitch, "lblOP_AutoPitchSteps", tr("Steps:")),
                            nbOP_AutoPitchSteps);
    autoPitchLayout->addRow(named<QLabel>(autoPitch, "lblOP_AutoPitchGapAllowance", tr("Gap Allowance:")),
                            nbOP_AutoPitchGapAllowance);
    left->addWidget(autoPitch);

    QGroupBox* autoSave = group(this, "gbOP_AutoSave", tr("Auto Save"));
    auto* autoSaveLayout = new QVBoxLayout(autoSave);
    chkUseAutoSave = named<QCheckBox>(autoSave, "chkUseAutoSave", tr("Use auto save"));
    autoSaveLayout->addWidget(chkUseAutoSave);
    left->addWidget(autoSave);

    QGroupBox* editing = group(this, "gbOP_EditOptions", tr("Editing"));
    auto* editingLayout = new QVBoxLayout(editing);
    chkIncrementalSelection = named<QCheckBox>(editing, "chkIncrementalSelection", tr("Add to the selection with each click"));
    chkMentoriWithoutCtrl = named<QCheckBox>(editing, "chkMentoriWithoutCtrl", tr("Bevel corners without holding the CTRL key"));
    chkMentoriWithoutCtrl->setChecked(true);
    editingLayout->addWidget(chkIncrementalSelection);
    editingLayout->addWidget(chkMentoriWithoutCtrl);
    left->addWidget(editing);

    QGroupBox* calibration = group(this, "gbOP_PrintCalibration", tr("Print Scale Calibration"));
    // The note wraps: a box layout gives it the height its lines need, which a
    // form row does not.
    auto* calibrationColumn = new QVBoxLayout(calibration);
    auto* calibrationLayout = new QFormLayout;
    calibrationColumn->addLayout(calibrationLayout);
    nbPrintCalibrationX = numberBox(calibration, "nbPrintCalibrationX", 2, optionlimits::kPrintCalibration, 0.05);
    nbPrintCalibrationY = numberBox(calibration, "nbPrintCalibrationY", 2, optionlimits::kPrintCalibration, 0.05);
    calibrationLayout->addRow(named<QLabel>(calibration, "lblOP_ActualScaleLengthX", tr("Measured length of the horizontal 100mm scale:")),
                              nbPrintCalibrationX);
    calibrationLayout->addRow(named<QLabel>(calibration, "lblOP_ActualScaleLengthY", tr("Measured length of the vertical 100mm scale:")),
                              nbPrintCalibrationY);
    auto* note = named<QLabel>(calibration, "lblOP_PrintCalibrationNote",
                               tr("Set both values to 100, print a test page in portrait, then enter the "
                                  "measured lengths of the 100mm scales."));
    note->setWordWrap(true);
    calibrationColumn->addWidget(note);
    right->addWidget(calibration);

    QGroupBox* boxStitch = group(this, "gbOP_BoxStitchHelper", tr("Box Stitch Helper"));
    auto* boxStitchLayout = new QFormLayout(boxStitch);
    nbBoxStitchDistance = numberBox(boxStitch, "nbBoxStitchDistance", 1, optionlimits::kBoxStitchDistance, 1);
    boxStitchLayout->addRow(named<QLabel>(boxStitch, "lblBoxStitchSearchDistance", tr("Search distance for the opposite line:")),
                            nbBoxStitchDistance);
    right->addWidget(boxStitch);

    QGroupBox* zoom = group(this, "gbOP_ZoomAndScroll", tr("Zoom and Scroll"));
    auto* zoomLayout = new QVBoxLayout(zoom);
    chkOP_ReverseZoomDirection = named<QCheckBox>(zoom, "chkOP_ReverseZoomDirection", tr("Reverse the zoom direction of the mouse wheel"));
    chkOP_ReverseKeyboardPanDirection =
        named<QCheckBox>(zoom, "chkOP_ReverseKeyboardPanDirection", tr("Reverse the scroll direction of the arrow keys"));
    zoomLayout->addWidget(chkOP_ReverseZoomDirection);
    zoomLayout->addWidget(chkOP_ReverseKeyboardPanDirection);
    right->addWidget(zoom);

    QGroupBox* unit = group(this, "gbOP_Unit", tr("Unit"));
    auto* unitLayout = new QHBoxLayout(unit);
    rbUnitModeMetrics = named<QRadioButton>(unit, "rbUnitModeMetrics", tr("Metrics (mm)"));
    rbUnitModeImperial = named<QRadioButton>(unit, "rbUnitModeImperial", tr("Imperial (Inch)"));
    unitLayout->addWidget(rbUnitModeMetrics);
    unitLayout->addWidget(rbUnitModeImperial);
    right->addWidget(unit);

    // OK and Cancel only set the dialog's result and hide it. Enter in a QDialog triggers its
    // default button, here OK, so eventFilter has to stop that key in the number boxes.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnDialog_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnDialog_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Added after the last group of each column, the stretches take the spare height at the
    // bottom, so the shorter column keeps its groups packed at the top.
    left->addStretch(1);
    right->addStretch(1);
    page->addWidget(buttons);

    // findChildren searches the whole widget tree, so the boxes inside the groups are found too.
    // This has to stay after the last numberBox call: a box created later would get no filter, and
    // Enter in it could reach the dialog.
    for (TNumberBox* box : findChildren<TNumberBox*>())
        box->installEventFilter(this);
}

// Sees the events of a number box before the box does. Returning true ends an event here; the
// other path lets the box handle it as usual, as happens for the mouse press below.
bool TfrmOptions::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<TNumberBox*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress
        && (box == nbPrintCalibrationX || box == nbPrintCalibrationY)) {
        // A click into a calibration box selects its whole text, ready for
        // the measured value; after the press has placed the cursor.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    if (event->type() == QEvent::KeyPress) {
        // The type check above makes this cast valid. Key_Return is the main key and Key_Enter the
        // one on the keypad, so both are tested.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            nbOP_AutoPitchPrecisionKeyDown(box);
            return true;  // Enter must not also close the dialog
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Despite its name it serves whichever box is passed in. typedValue runs first, so when it throws,
// setValue is not reached. For "120/3+5" setValue gets 40 + 5 = 45. The exception has to be caught
// here, because eventFilter is called from Qt's event delivery and exceptions must not travel
// through that.
void TfrmOptions::nbOP_AutoPitchPrecisionKeyDown(TNumberBox* box) {
    try {
        box->setValue(box->typedValue());
    } catch (const ExpressionError& e) {
        // The box keeps the typed text for correction.
        FPrompts.showError(e.message());
    }
}

void TfrmOptions::fillFrom(const TVek_Options& o) {
    // Both buttons are set, because Qt ignores setChecked(false) on the checked button of an
    // exclusive pair. Going from fixed to auto, the first line has no effect and the second checks
    // rbAutoPitchAuto, which clears rbAutoPitchFixed. The unit pair below works the same way.
    rbAutoPitchFixed->setChecked(o.FIsFixedPitchDefault);
    rbAutoPitchAuto->setChecked(!o.FIsFixedPitchDefault);
    chkForceFitLastPrick->setChecked(o.FForceFitLastPrick);
    nbOP_AutoPitchPrecision->setValue(o.FAutoPitchPrecision);
    nbOP_AutoPitchSteps->setValue(o.FAutoPitchSteps);
    nbOP_AutoPitchGapAllowance->setValue(o.FAutoPitchStopGap);
    chkUseAutoSave->setChecked(o.FUseAutoSave);
    chkIncrementalSelection->setChecked(o.FIncrementalSelectionMode);
    nbPrintCalibrationX->setValue(o.FPrintCalibration.x);
    nbPrintCalibrationY->setValue(o.FPrintCalibration.y);
    // Shown in the current unit, with the unit's decimals.
    FShownUnit = o.UnitMode();
    const TLengthFormatSettings& settings = o.LengthFormatSettings();
    setNumberBoxValueFromMm(o.FBoxStitchDistance, nbBoxStitchDistance, settings);
    chkOP_ReverseZoomDirection->setChecked(o.FReverseMouseWheelZoomDirection);
    chkOP_ReverseKeyboardPanDirection->setChecked(o.FReverseCursorKeyGridAreaMove);
    rbUnitModeMetrics->setChecked(o.UnitMode() == TUnitMode::umMM);
    rbUnitModeImperial->setChecked(o.UnitMode() == TUnitMode::umIN);
}

void TfrmOptions::applyTo(TVek_Options& o) const {
    o.FIsFixedPitchDefault = rbAutoPitchFixed->isChecked();
    o.FForceFitLastPrick = chkForceFitLastPrick->isChecked();
    o.FAutoPitchPrecision = float(nbOP_AutoPitchPrecision->value());
    // int() drops a fraction instead of rounding it; the box is set up with 0 decimals, for whole
    // steps.
    o.FAutoPitchSteps = int(nbOP_AutoPitchSteps->value());
    o.FAutoPitchStopGap = float(nbOP_AutoPitchGapAllowance->value());
    o.FUseAutoSave = chkUseAutoSave->isChecked();
    o.FIncrementalSelectionMode = chkIncrementalSelection->isChecked();
    o.FPrintCalibration = {float(nbPrintCalibrationX->value()), float(nbPrintCalibrationY->value())};
    // Uses the unit noted by fillFrom, not chosenUnit(). If the box shows 10 in millimetres and
    // the user then picks inches, the 10 still means 10 mm; reading it by the new choice would
    // store 254.
    o.FBoxStitchDistance = float(getNumberBoxValueInMm(*nbBoxStitchDistance, FShownUnit));
    o.FReverseMouseWheelZoomDirection = chkOP_ReverseZoomDirection->isChecked();
    o.FReverseCursorKeyGridAreaMove = chkOP_ReverseKeyboardPanDirection->isChecked();
}

// With neither button checked, as before the first fillFrom, the answer is millimetres.
TUnitMode TfrmOptions::chosenUnit() const {
    return rbUnitModeImperial->isChecked() ? TUnitMode::umIN : TUnitMode::umMM;
}
