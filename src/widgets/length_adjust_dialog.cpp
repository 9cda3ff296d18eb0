/*
 * Offers three ways to compensate a length and reads the answer off the radio buttons and two
 * number boxes. askLengthCompensation prepares the dialog, runs it and returns the choice.
 * FCurrentUnitMode is the unit the length box is in at the moment; conversions between the box and
 * millimetres go by it, so setUnitMode has to come before setLengthMm. The box of a choice is
 * enabled only while its button is checked.
 */
#include "widgets/length_adjust_dialog.h"

#include "widgets/global_edit.h"
#include "widgets/number_box.h"
#include "widgets/tool_panel.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so creating, naming and storing a part fit in one
// expression without a cast.
template <typename W>
W* lengthDialogPart(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

TfrmLengthAdjustDialog::TfrmLengthAdjustDialog(Prompts& prompts, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLengthAdjustDialog"));
    setWindowTitle(QStringLiteral("Stretch Compensation"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    lblLA_Title = lengthDialogPart(new QLabel(QStringLiteral("Leather Length Compensation"), this), "lblLA_Title");
    QFont titleFont = lblLA_Title->font();
    titleFont.setBold(true);
    lblLA_Title->setFont(titleFont);
    lblLA_Description = lengthDialogPart(
        new QLabel(QStringLiteral(
                       "A leather sheet tend to stretch (expand) a few percent from the original length when making "
                       "round form. So when you convert the curved part with this Box Stitch Helper feature, you may "
                       "need to apply a strech factor(For example, if you know your 1.8mm leather sheet will expand "
                       "1.5% when you wrap it around a 90mm cylinder, specify -1.5% below.)"),
                   this),
        "lblLA_Description");
    lblLA_Description->setWordWrap(true);
    layout->addWidget(lblLA_Title);
    layout->addWidget(lblLA_Description);

    auto* panel = lengthDialogPart(new QFrame(this), "pnlLA_Choices");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    rbNoAdjustment = lengthDialogPart(new QRadioButton(QStringLiteral("No compensation necessary"), panel), "rbNoAdjustment");
    rbUseLength = lengthDialogPart(new QRadioButton(QStringLiteral("Specify the actual length:"), panel), "rbUseLength");
    nbLength = TNumberBox::create(panel, "nbLength", 2, 1, 10000, 100);
    lblLengthUnit = lengthDialogPart(new QLabel(QStringLiteral("mm"), panel), "lblLengthUnit");
    rbUseRatio = lengthDialogPart(new QRadioButton(QStringLiteral("Specify the strech ratio:"), panel), "rbUseRatio");
    nbAdjustRate = TNumberBox::create(panel, "nbAdjustRate", 2, -10, 10, -1.5);
    nbAdjustRate->setStep(0.1);
    lblRateUnit = lengthDialogPart(new QLabel(QStringLiteral("%"), panel), "lblRateUnit");
    // Radio buttons with one parent exclude each other, so this is the only choice at the start.
    // toggled is not connected yet, hence the direct call of rbNoAdjustmentChange further down.
    rbNoAdjustment->setChecked(true);
    grid->addWidget(rbNoAdjustment, 0, 0, 1, 3);
    grid->addWidget(rbUseLength, 1, 0);
    grid->addWidget(nbLength, 1, 1);
    grid->addWidget(lblLengthUnit, 1, 2);
    grid->addWidget(rbUseRatio, 2, 0);
    grid->addWidget(nbAdjustRate, 2, 1);
    grid->addWidget(lblRateUnit, 2, 2);
    layout->addWidget(panel);

    auto* buttons = new QHBoxLayout;
    btnOK = lengthDialogPart(new QPushButton(QStringLiteral("OK"), this), "btnDialog_OK");
    btnCancel = lengthDialogPart(new QPushButton(QStringLiteral("Cancel"), this), "btnDialog_Cancel");
    // Enter belongs to the boxes (it evaluates their text), not to a button.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    for (TNumberBox* box : {nbLength, nbAdjustRate})
        setBoxEntry(box, kExpressionEntry, prompts);
    nbLength->installEventFilter(this);
    // Every button, not only the first: moving from one box's button to the
    // other's never passes through "no compensation".
    for (QRadioButton* button : {rbNoAdjustment, rbUseLength, rbUseRatio})
        connect(button, &QRadioButton::toggled, this, &TfrmLengthAdjustDialog::rbNoAdjustmentChange);
    rbNoAdjustmentChange();
    resize(460, sizeHint().height());
}

// The conversion runs only when the unit differs from the box's own, which starts as millimetres:
// a first call with millimetres converts nothing, a later one with inches converts once. The
// settings are kept either way, as the rest of the format may differ.
void TfrmLengthAdjustDialog::setUnitMode(const TLengthFormatSettings& settings) {
    FSettings = settings;
    attachGlobalEditToNumberBoxes({nbLength});
    if (settings.UnitMode != FCurrentUnitMode) {
        switchNumberBoxesUnit({nbLength}, settings);
        FCurrentUnitMode = settings.UnitMode;
    }
}

void TfrmLengthAdjustDialog::setLengthMm(double lengthMm) {
    // The copy takes the unit the box is really in, since FSettings holds no given format until
    // setUnitMode was called.
    TLengthFormatSettings settings = FSettings;
    settings.UnitMode = FCurrentUnitMode;
    setNumberBoxValueFromMm(lengthMm, nbLength, settings);
}

void TfrmLengthAdjustDialog::translate(TFunctionRef<QString(const QString& key)> lookup) {
    ::translateForm(*this, {lookup, FCurrentUnitMode, &FMmInch});
}

// Reads the checked button only: with the ratio chosen and -1.5 in its box, the result has mode
// Ratio and ratioPercent -1.5, in percent and not as a factor, and lengthMm keeps its default.
// With no compensation chosen the result is a default TLengthCompensation.
TLengthCompensation TfrmLengthAdjustDialog::compensation() const {
    TLengthCompensation c;
    if (rbUseLength->isChecked()) {
        c.mode = TLengthCompensation::Mode::Length;
        c.lengthMm = getNumberBoxValueInMm(*nbLength, FCurrentUnitMode);
    } else if (rbUseRatio->isChecked()) {
        c.mode = TLengthCompensation::Mode::Ratio;
        c.ratioPercent = nbAdjustRate->value();
    }
    return c;
}

// Both states are read from the buttons, so it does not matter which one called. A switch from
// length to ratio toggles two buttons and runs this twice, ending in the same state.
void TfrmLengthAdjustDialog::rbNoAdjustmentChange() {
    nbAdjustRate->setEnabled(rbUseRatio->isChecked());
    nbLength->setEnabled(rbUseLength->isChecked());
}

void TfrmLengthAdjustDialog::nbLengthMouseEnter() {
    TLengthFormatSettings settings = FSettings;
    settings.UnitMode = FCurrentUnitMode;
    showLengthInBothUnits(*nbLength, settings);
}

// Only looks on: the event is passed to the base class, so the box still gets it.
bool TfrmLengthAdjustDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == nbLength && event->type() == QEvent::Enter)
        nbLengthMouseEnter();
    return QDialog::eventFilter(watched, event);
}

std::optional<TLengthCompensation> askLengthCompensation(TfrmLengthAdjustDialog& dialog,
                                                         const TLengthCompensationRequest& request,
                                                         TFunctionRef<QString(const QString& key)> lookup) {
    // The unit goes first, because translating and setting the length both use FCurrentUnitMode.
    // The chosen button and the ratio are not reset, so a dialog used again opens with the last
    // choice.
    dialog.setUnitMode(request.format);
    dialog.translate(lookup);
    dialog.setLengthMm(request.totalMm);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.compensation();
}
