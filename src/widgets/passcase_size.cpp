/*
 * Asks for five measurements in a modal dialog and returns them in millimetres. The constructor
 * builds one row per measurement from a table, askPasscaseSize runs the dialog, and passcaseSize
 * collects the boxes once it is accepted. The dialog belongs to the caller, and nothing here
 * resets its boxes between two runs.
 */
#include "widgets/passcase_size.h"

#include "widgets/number_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The dialog's own wording, shown as it stands in every language.
const QString kCaption = QStringLiteral("Passcase Size");
const QString kQuestion = QStringLiteral("パスケースのサイズはいかがいたしましょう？");
const QString kOk = QStringLiteral("OK");
const QString kCancel = QStringLiteral("Cancel");
const QString kUnit = QStringLiteral("mm");

struct TSizeRow {
    const char* name;
    QString caption;
    int decimals;
    double min, max, value;
};

// Reads the box as millimetres, matching the fixed mm label beside it, and limits the result to
// the box's own range: with the width's 50 to 300, a reading of 400 comes out as 300.
float boxMm(const TNumberBox& box) {
    return float(std::clamp(getNumberBoxValueInMm(box, TUnitMode::umMM), box.minimum(), box.maximum()));
}

}  // namespace

TfrmPasscaseSize::TfrmPasscaseSize(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPasscaseSize"));
    setWindowTitle(kCaption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(kQuestion, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layout->addWidget(Label1);

    // The columns follow TSizeRow, ending with minimum, maximum and starting value: the width runs
    // from 50 to 300 and starts at 100.
    const TSizeRow rows[] = {
        {"nbWidth", QStringLiteral("横幅"), 1, 50, 300, 100},
        {"nbHeight", QStringLiteral("高さ"), 1, 50, 300, 160},
        {"nbSpace", QStringLiteral("縫い代"), 1, 1, 10, 3},
        {"nbPitch", QStringLiteral("ピッチ"), 2, 2.5, 10, 4},
        {"nbR", QStringLiteral("角の丸み（R）"), 1, 0, 20, 2},
    };
    // Pairs with rows by position: rows[0] fills nbWidth and rows[4] fills nbR. A row added or
    // moved needs the same change here, or a box lands in the wrong member or past the end of this
    // array.
    TNumberBox** boxes[] = {&nbWidth, &nbHeight, &nbSpace, &nbPitch, &nbR};
    auto* grid = new QGridLayout;
    int row = 0;
    for (const TSizeRow& r : rows) {
        auto* caption = new QLabel(r.caption, this);
        TNumberBox* box = TNumberBox::create(this, r.name, r.decimals, r.min, r.max, r.value);
        caption->setBuddy(box);
        grid->addWidget(caption, row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(new QLabel(kUnit, this), row, 2);
        *boxes[row] = box;
        ++row;
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(kOk, this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(kCancel, this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    resize(412, 340);
}

TPasscaseSize TfrmPasscaseSize::passcaseSize() const {
    TPasscaseSize s;
    s.width = boxMm(*nbWidth);
    s.height = boxMm(*nbHeight);
    s.space = boxMm(*nbSpace);
    s.pitch = boxMm(*nbPitch);
    s.radius = boxMm(*nbR);
    return s;
}

std::optional<TPasscaseSize> askPasscaseSize(TfrmPasscaseSize& dialog) {
    // Closing the window counts as a rejection just like Cancel, so the caller must test for an
    // empty result.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.passcaseSize();
}
