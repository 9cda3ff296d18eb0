/*
 * Asks for a distance along X and Y in a modal dialog and gives the answer back in millimetres,
 * whatever unit the boxes show. setUnitMode keeps the options, hooks up the expression editor and
 * converts the boxes; until it has been called, there is no length hint. Hovering and typing both
 * refresh that hint, and Enter in a box evaluates its text instead of accepting the dialog. The
 * distance getters convert with FCurrentUnitMode, which must therefore stay in step with the unit
 * the boxes hold.
 */
#include "widgets/move_or_copy.h"

#include "core/errors.h"
#include "widgets/named_widgets.h"
#include "widgets/global_edit.h"
#include "widgets/number_box.h"
#include "io/vek_options.h"
#include "tools/prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

TNumberBox* distanceBox(QWidget* parent, const char* name) {
    auto* box = new TNumberBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimalDigits(2);
    // Negative distances move the other way along the axis. The limits are in millimetres until
    // switchNumberBoxesUnit converts them.
    box->setMinimum(-1000);
    box->setMaximum(1000);
    box->setValue(0);
    // An emptied distance is no distance, shown as "0" at once.
    box->setEmptyEntry(TEmptyEntry::Zero);
    return box;
}

}  // namespace

TfrmMoveOrCopy::TfrmMoveOrCopy(Prompts& prompts, QWidget* parent) : QDialog(parent), FPrompts(prompts) {
    setObjectName(QStringLiteral("frmMoveOrCopy"));
    setWindowTitle(QStringLiteral("Move or Copy by a Given Distance"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    lblDistanceX = label(this, "lblMC_moveto_x", QStringLiteral("Distance along X:"));
    lblDistanceY = label(this, "lblMC_moveto_y", QStringLiteral("Distance along Y:"));
    nbDistanceX = distanceBox(this, "nbDistanceX");
    nbDistanceY = distanceBox(this, "nbDistanceY");
    lblDistanceXUnit = label(this, "lblDistanceXUnit", QStringLiteral("mm"));
    lblDistanceYUnit = label(this, "lblDistanceYUnit", QStringLiteral("mm"));
    // The captions name their boxes for screen readers.
    lblDistanceX->setBuddy(nbDistanceX);
    lblDistanceY->setBuddy(nbDistanceY);
    grid->addWidget(lblDistanceX, 0, 0);
    grid->addWidget(nbDistanceX, 0, 1);
    grid->addWidget(lblDistanceXUnit, 0, 2);
    grid->addWidget(lblDistanceY, 1, 0);
    grid->addWidget(nbDistanceY, 1, 1);
    grid->addWidget(lblDistanceYUnit, 1, 2);
    layout->addLayout(grid);
    chkCopyInsteadOfMove = new QCheckBox(QStringLiteral("Leave the shapes in place and make a copy"), this);
    chkCopyInsteadOfMove->setObjectName(QStringLiteral("chkCopyInsteadOfMove"));
    layout->addWidget(chkCopyInsteadOfMove);

    auto* buttons = new QHBoxLayout;
    btnMOC_reset_values = new QPushButton(QStringLiteral("Reset Values"), this);
    btnMOC_reset_values->setObjectName(QStringLiteral("btnMOC_reset_values"));
    // A push button in a QDialog is auto-default by itself; without this, Enter while it has the
    // focus would press it and clear the distances.
    btnMOC_reset_values->setAutoDefault(false);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("btnDialog_OK"));
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("btnDialog_Cancel"));
    buttons->addWidget(btnMOC_reset_values);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnMOC_reset_values, &QPushButton::clicked, this, &TfrmMoveOrCopy::btnMOC_reset_valuesClick);

    for (TNumberBox* box : {nbDistanceX, nbDistanceY}) {
        // The filter sees hovering and the Enter key before the box does. textEdited comes from
        // the user's edits only, not from setValue.
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, box] { nbDistanceXChangeTracking(box); });
    }
    fitTitle();
}

void TfrmMoveOrCopy::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::FontChange)
        fitTitle();
    QDialog::changeEvent(event);
}

void TfrmMoveOrCopy::fitTitle() {
    // The dialog is narrower than its title in several languages: the frame
    // would cut the title short. Room for the frame's icon and buttons too.
    constexpr int kTitleBarControls = 120;
    // Measures the title in the title bar's font and in the dialog's own and takes the wider: 300
    // and 280 pixels give a minimum width of 300 + 120 = 420.
    const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    const int titleWidth = std::max(QFontMetrics(titleFont).horizontalAdvance(windowTitle()),
                                    fontMetrics().horizontalAdvance(windowTitle()));
    setMinimumWidth(titleWidth + kTitleBarControls);
}

void TfrmMoveOrCopy::setUnitMode(const TVek_Options& options) {
    // Keeps a pointer, not a copy, so the options must live as long as the dialog may show a hint.
    FOptions = &options;
    const QList<TNumberBox*> boxes{nbDistanceX, nbDistanceY};
    attachGlobalEditToNumberBoxes(boxes);
    // The boxes start in millimetres, as FCurrentUnitMode does, so a first call with millimetres
    // converts nothing.
    if (options.UnitMode() != FCurrentUnitMode) {
        TLengthFormatSettings settings = options.LengthFormatSettings();
        settings.UnitMode = options.UnitMode();
        switchNumberBoxesUnit(boxes, settings);
        FCurrentUnitMode = options.UnitMode();
    }
}

double TfrmMoveOrCopy::distanceXInMm() const { return getNumberBoxValueInMm(*nbDistanceX, FCurrentUnitMode); }
double TfrmMoveOrCopy::distanceYInMm() const { return getNumberBoxValueInMm(*nbDistanceY, FCurrentUnitMode); }
bool TfrmMoveOrCopy::copyInsteadOfMove() const { return chkCopyInsteadOfMove->isChecked(); }

// Zero is the same length in either unit, so nothing is converted. The copy tick is left as it is.
void TfrmMoveOrCopy::btnMOC_reset_valuesClick() {
    nbDistanceX->setValue(0);
    nbDistanceY->setValue(0);
}

void TfrmMoveOrCopy::nbDistanceXChangeTracking(TNumberBox* box) {
    nbDistanceXMouseEnter(box);
}

void TfrmMoveOrCopy::nbDistanceXKeyDown(TNumberBox* box) {
    try {
        // When the text cannot be read, typedValue throws before setValue is reached. A result
        // outside the range is clamped: 1500 becomes 1000 in a millimetre box.
        box->setValue(box->typedValue());
    } catch (const ExpressionError& e) {
        // The value stays; the typed text is left for correction.
        FPrompts.showError(e.message());
    }
}

void TfrmMoveOrCopy::nbDistanceXMouseEnter(TNumberBox* box) {
    if (!FOptions)
        return;
    TLengthFormatSettings settings = FOptions->LengthFormatSettings();
    // The hint must use the unit the boxes hold, which is that of the last setUnitMode call even
    // if the options have changed since.
    settings.UnitMode = FCurrentUnitMode;
    showLengthInBothUnits(*box, settings);
}

bool TfrmMoveOrCopy::eventFilter(QObject* watched, QEvent* event) {
    // Null for anything that is not a number box, whose events then go straight to the base class.
    auto* box = qobject_cast<TNumberBox*>(watched);
    if (box && event->type() == QEvent::Enter)
        nbDistanceXMouseEnter(box);
    if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            nbDistanceXKeyDown(box);
            return true;  // Enter in a box must not also close the dialog
        }
    }
    return QDialog::eventFilter(watched, event);
}
