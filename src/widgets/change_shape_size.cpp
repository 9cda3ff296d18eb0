/*
 * Shows one of four stacked pages with one or two number boxes, and ends in accept or reject. An
 * event filter on the boxes turns Escape into an immediate reject, while Enter only raises
 * FEnterPressed and lets the box finish its edit, whose editingFinished signal then accepts. The
 * three length boxes share the unit in FCurrentUnitMode and show their value in both units when
 * hovered or changed; until setUnitMode has supplied the options, that display is skipped.
 */
#include "widgets/change_shape_size.h"

#include "widgets/global_edit.h"
#include "widgets/number_box.h"
#include "io/vek_options.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

TNumberBox* numberBox(QWidget* parent, const char* name, int digits, double min, double max, double value) {
    auto* box = new TNumberBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimalDigits(digits);
    box->setMinimum(min);
    box->setMaximum(max);
    box->setValue(value);
    return box;
}

struct Row {
    const char* labelName;  // its key in the translation table
    QString text;
    TNumberBox* box;
};

// Puts each row's caption in column 0 and its box in column 1. The boxes were created as children
// of the dialog and move to the page here; the page itself has no parent until the stack adopts it
// in addWidget.
QWidget* addPage(QStackedWidget* pages, const char* name, const QList<Row>& rows) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(w);
    int row = 0;
    for (const Row& r : rows) {
        r.box->setParent(w);
        // The caption names its box, also for screen readers.
        auto* label = new QLabel(r.text, w);
        label->setObjectName(QString::fromLatin1(r.labelName));
        label->setBuddy(r.box);
        grid->addWidget(label, row, 0);
        grid->addWidget(r.box, row, 1);
        ++row;
    }
    pages->addWidget(w);
    return w;
}

}  // namespace

TfrmChangeShapeSize::TfrmChangeShapeSize(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChangeShapeSize"));
    setWindowTitle(QStringLiteral("Edit shape size"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    TabControl1 = new QStackedWidget(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    nbLineLength = numberBox(this, "nbLineLength", 2, 0.01, 100000, 10);
    nbLineAngle = numberBox(this, "nbLineAngle", 3, -360, 360, 45);
    nbEllipseXlen = numberBox(this, "nbEllipseXlen", 2, 0.1, 1000, 10);
    nbArcAngle = numberBox(this, "nbArcAngle", 3, -360, 360, 45);
    nbArcRadius = numberBox(this, "nbArcRadius", 2, 0.01, 100000, 10);
    LineLength = addPage(TabControl1, "LineLength", {{"chkLineLength", tr("Line length:"), nbLineLength}});
    LineAngle = addPage(TabControl1, "LineAngle", {{"lblLineAngle", tr("Line angle:"), nbLineAngle}});
    ellipse = addPage(TabControl1, "ellipse", {{"chkEllipseXlen", tr("Ellipse X Len:"), nbEllipseXlen}});
    // The only page with two rows: the sweep in row 0 and the radius in row 1.
    arc = addPage(TabControl1, "arc",
                  {{"lblArcAngle", tr("Arc angle:"), nbArcAngle}, {"rbArc_R", tr("Arc Radius:"), nbArcRadius}});
    layout->addWidget(TabControl1);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnDialog_OK"));
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnDialog_Cancel"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    for (TNumberBox* box : {nbLineLength, nbLineAngle, nbEllipseXlen, nbArcAngle, nbArcRadius}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::editingFinished, this, [this] {
            // A line edit also emits editingFinished when it loses focus, so without this test
            // tabbing to another box or clicking Cancel could accept the dialog.
            if (!FEnterPressed)
                return;
            // Lowered before closing, so that a further editingFinished, such as one from the
            // focus lost as the dialog hides, does not accept a second time.
            FEnterPressed = false;
            FormKeyDown(Qt::Key_Return);
        });
    }
    for (TNumberBox* box : lengthBoxes())
        connect(box, &TNumberBox::valueChanged, this, [this, box] { nbLineLengthMouseEnter(box); });
}

// The boxes that hold a length. Angles are left out because they must not be converted with the
// unit. The unit switch, the change handler and the hover test all rely on this list, so a new
// length box has to be added here.
QList<TNumberBox*> TfrmChangeShapeSize::lengthBoxes() const { return {nbLineLength, nbEllipseXlen, nbArcRadius}; }

// Keeps a pointer to the options, not a copy, so they must outlive the dialog's use of them.
void TfrmChangeShapeSize::setUnitMode(const TVek_Options& options) {
    FOptions = &options;
    followUnitMode(lengthBoxes(), options, FCurrentUnitMode);
}

void TfrmChangeShapeSize::showPage(TPage p) {
    switch (p) {
    case TPage::LineLength: TabControl1->setCurrentWidget(LineLength); break;
    case TPage::LineAngle: TabControl1->setCurrentWidget(LineAngle); break;
    case TPage::Ellipse: TabControl1->setCurrentWidget(ellipse); break;
    case TPage::Arc: TabControl1->setCurrentWidget(arc); break;
    }
}

TfrmChangeShapeSize::TPage TfrmChangeShapeSize::page() const {
    QWidget* w = TabControl1->currentWidget();
    if (w == LineAngle)
        return TPage::LineAngle;
    if (w == ellipse)
        return TPage::Ellipse;
    if (w == arc)
        return TPage::Arc;
    // Also the answer for a new dialog, since the stack starts on the page added first.
    return TPage::LineLength;
}

void TfrmChangeShapeSize::FormKeyDown(int key) {
    if (key == Qt::Key_Escape)
        reject();
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        accept();
}

void TfrmChangeShapeSize::nbLineLengthMouseEnter(TNumberBox* box) {
    if (!FOptions || !box)
        return;
    TLengthFormatSettings settings = FOptions->LengthFormatSettings();
    // The boxes hold numbers in the unit of the last setUnitMode call. If the options have changed
    // unit since then, using theirs would read a 10 typed as millimetres as 10 of the other unit.
    settings.UnitMode = FCurrentUnitMode;
    showLengthInBothUnits(*box, settings);
}

bool TfrmChangeShapeSize::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<TNumberBox*>(watched);
    // Hovering is only observed: the event still goes on to the base class below.
    if (box && event->type() == QEvent::Enter && lengthBoxes().contains(box))
        nbLineLengthMouseEnter(box);
    if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            FormKeyDown(key);
            // Consumed here, so the box and the dialog's own Escape handling do not see the key
            // again.
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The box commits what was typed first; its editingFinished then closes.
            FEnterPressed = true;
            return false;
        }
    }
    return QDialog::eventFilter(watched, event);
}
