/*
 * Collects five measurements, derives the strap from them and leaves the result for the caller to
 * read. Calculate stores the inputs together with what calcWatchBand made of them, adds a line to
 * the memo and enables Create; Create merely closes the dialog as accepted. A changed or typed-in
 * box disables Create until the next Calculate, except when setUnitMode converts the boxes. The
 * boxes show values in FCurrentUnitMode, while the calculation works in millimetres.
 */
#include "widgets/watch_wizard.h"

#include "core/errors.h"
#include "io/vek_options.h"
#include "tools/prompts.h"
#include "widgets/named_widgets.h"
#include "widgets/global_edit.h"
#include "widgets/number_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmWatchWizard::TfrmWatchWizard(Prompts& prompts, QWidget* parent) : QDialog(parent), FPrompts(prompts) {
    setObjectName(QStringLiteral("frmWatchWizard"));
    setWindowTitle(QStringLiteral("Watch Band Wizard"));
    setModal(true);
    // The starting values and the limits below are in millimetres, matching FCurrentUnitMode,
    // which starts as umMM.
    const TWatchBandInputs defaults;
    lblWB_WatchLen = label(this, "lblWB_WatchLen", QStringLiteral("Watch Body Length:"));
    lblWB_LugInnerWidth = label(this, "lblWB_LugInnerWidth", QStringLiteral("Watch lug inner width:"));
    lblWB_BuckleInnerWidth = label(this, "lblWB_BuckleInnerWidth", QStringLiteral("Backle inner width:"));
    lblWB_BuckleInnerLen = label(this, "lblWB_BuckleInnerLen", QStringLiteral("Backle inner length:"));
    lblWB_WristCircumference = label(this, "lblWB_WristCircumference", QStringLiteral("Wrist Circumference:"));
    nbWatchLength1 = TNumberBox::create(this, "nbWatchLength1", 2, 10, 100, defaults.WatchLength);
    nbBandWidthWatch1 = TNumberBox::create(this, "nbBandWidthWatch1", 2, 5, 40, defaults.BandWidthWatch);
    nbBandWidthBucke1 = TNumberBox::create(this, "nbBandWidthBucke1", 2, 5, 40, defaults.BandWidthBuckle);
    nbBackleLen1 = TNumberBox::create(this, "nbBackleLen1", 2, 1, 40, defaults.BuckleLength);
    nbWristLength1 = TNumberBox::create(this, "nbWristLength1", 2, 50, 300, defaults.WristCircumference);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    // Each pair becomes one grid row of caption, box and unit, and the loop also connects the box;
    // a box missing here would not disable Create when changed.
    const std::pair<QLabel*, TNumberBox*> rows[] = {{lblWB_WatchLen, nbWatchLength1},
                                                    {lblWB_LugInnerWidth, nbBandWidthWatch1},
                                                    {lblWB_BuckleInnerWidth, nbBandWidthBucke1},
                                                    {lblWB_BuckleInnerLen, nbBackleLen1},
                                                    {lblWB_WristCircumference, nbWristLength1}};
    int row = 0;
    for (const auto& [caption, box] : rows) {
        caption->setBuddy(box);
        grid->addWidget(caption, row, 0);
        grid->addWidget(box, row, 1);
        auto* unit = new QLabel(QStringLiteral("mm"), this);
        // The unit label takes its name from its box, for example nbWatchLength1Unit.
        unit->setObjectName(box->objectName() + QStringLiteral("Unit"));
        grid->addWidget(unit, row, 2);
        ++row;
        // Sends the box's keys through eventFilter below, which handles Return.
        box->installEventFilter(this);
        // A box changed after Calculate: Create waits for the next Calculate.
        connect(box, &TNumberBox::valueChanged, this, [this] { btnWB_Create->setEnabled(false); });
        // textEdited reports typing only, not text set by code, so Create goes off at the first
        // keystroke, before the value itself has changed.
        connect(box, &QLineEdit::textEdited, this, [this] { btnWB_Create->setEnabled(false); });
    }
    left->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    btnWB_Calc = button(this, "btnWB_Calc", QStringLiteral("Calculate"));
    // The handlers connected above use this pointer when they run, so no box may change before
    // this line.
    btnWB_Create = button(this, "btnWB_Create", QStringLiteral("Create"));
    btnWB_Close = button(this, "btnWB_Close", QStringLiteral("Close"));
    btnWB_Create->setEnabled(false);
    buttons->addWidget(btnWB_Calc);
    buttons->addStretch();
    buttons->addWidget(btnWB_Create);
    buttons->addWidget(btnWB_Close);
    left->addStretch();
    left->addLayout(buttons);
    layout->addLayout(left);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Wide enough for a total with four digits before the point, plus 24 pixels to spare.
    Memo1->setMinimumWidth(Memo1->fontMetrics().horizontalAdvance(QStringLiteral("Total len = 0000.00 mm")) + 24);
    layout->addWidget(Memo1, 1);

    connect(btnWB_Calc, &QPushButton::clicked, this, &TfrmWatchWizard::btnWB_CalcClick);
    // Nothing is drawn here: the caller sees the accepted result and takes the strap from
    // calculation() and calculatedInputs().
    connect(btnWB_Create, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnWB_Close, &QPushButton::clicked, this, &QDialog::reject);
}

QList<TNumberBox*> TfrmWatchWizard::boxes() const {
    return {nbWatchLength1, nbBandWidthWatch1, nbBandWidthBucke1, nbBackleLen1, nbWristLength1};
}

TLengthFormatSettings TfrmWatchWizard::lengthFormat() const {
    // FOptions is null until setUnitMode is first called.
    return lengthFormatIn(FOptions, FCurrentUnitMode);
}

void TfrmWatchWizard::setUnitMode(const TVek_Options& options) {
    // Only the address is kept, so the options must outlive their use here or be replaced by
    // another call.
    FOptions = &options;
    // A unit switch restates the same lengths: Create stays as it was.
    const bool create = btnWB_Create->isEnabled();
    // Converting the boxes changes their values, and their handlers then disable Create; the state
    // saved above undoes that. If the unit is the same, nothing needs restoring.
    if (followUnitMode(boxes(), options, FCurrentUnitMode))
        btnWB_Create->setEnabled(create);
}

TWatchBandInputs TfrmWatchWizard::inputs() const {
    // The values are converted from the unit the boxes show now, so FCurrentUnitMode has to change
    // together with them, as in setUnitMode.
    const auto mm = [this](const TNumberBox* box) { return float(getNumberBoxValueInMm(*box, FCurrentUnitMode)); };
    TWatchBandInputs in;
    in.WatchLength = mm(nbWatchLength1);
    in.BandWidthWatch = mm(nbBandWidthWatch1);
    in.BandWidthBuckle = mm(nbBandWidthBucke1);
    in.BuckleLength = mm(nbBackleLen1);
    in.WristCircumference = mm(nbWristLength1);
    return in;
}

void TfrmWatchWizard::nbWatchLength1KeyDown(TNumberBox* box) {
    try {
        // typedValue throws on a malformed expression before setValue is reached. Serves all five
        // boxes, despite its name.
        box->setValue(box->typedValue());
    } catch (const ExpressionError& e) {
        // The value stays; the typed text is left for correction.
        FPrompts.showError(e.message());
    }
}

void TfrmWatchWizard::btnWB_CalcClick() {
    // Inputs and result are stored as a pair, so later typing does not alter what
    // calculatedInputs() reports for this calculation.
    FCalcInputs = inputs();
    FCalc = calcWatchBand(FCalcInputs);
    Memo1->appendPlainText(watchBandTotalText(FCalc, lengthFormat()));
    btnWB_Create->setEnabled(true);
}

bool TfrmWatchWizard::eventFilter(QObject* watched, QEvent* event) {
    // Null for a watched object that is not a number box; such events go to QDialog.
    auto* box = qobject_cast<TNumberBox*>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            nbWatchLength1KeyDown(box);
            return true;  // Return in a box must not also press a button
        }
    }
    return QDialog::eventFilter(watched, event);
}
