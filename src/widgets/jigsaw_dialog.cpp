/*
 * Builds the modal form for a jigsaw puzzle and turns what its boxes hold into a TJigsawSettings.
 * The piece length is held in the unit of FCurrentUnitMode, so setUnitMode() restates it for the
 * options' unit and settings() converts it back with that same field. OK runs settings() through
 * checkJigsawSettings(): an empty answer accepts the dialog, another text is shown and the form
 * stays open for correction.
 */
#include "widgets/jigsaw_dialog.h"

#include "core/random.h"
#include "core/rounding.h"
#include "io/vek_options.h"
#include "tools/prompts.h"
#include "widgets/named_widgets.h"
#include "widgets/global_edit.h"
#include "widgets/number_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

namespace {

// The parent owns the new box, so callers keep a plain pointer and delete nothing.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

// The counts take any whole number typed, so that OK can say what the limit
// is rather than the box silently cutting the number down to it.
constexpr double kTypedCountLimit = 1e6;

}  // namespace

TfrmJigsaw::TfrmJigsaw(Prompts& prompts, QWidget* parent) : QDialog(parent), FPrompts(prompts) {
    setObjectName(QStringLiteral("frmJigsaw"));
    setWindowTitle(QStringLiteral("JigSaw Puzzle Piece Settings"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    lblJIGSAW_Piece_Len = label(this, "lblJIGSAW_Piece_Len", QStringLiteral("JigSaw Piece Length:"));
    // Range and starting value are in millimetres, which matches FCurrentUnitMode starting as
    // umMM; the first setUnitMode() with another unit restates them.
    nbJIGSAW_PieceLen1 = TNumberBox::create(this, "nbJIGSAW_PieceLen1", 2, kJigsawMinPieceLength,
                                            kJigsawMaxPieceLength, 30);
    lblJIGSAW_PieceLenUnit = label(this, "lblJIGSAW_PieceLenUnit", QStringLiteral("mm"));
    lblJIGSAW_Num_x = label(this, "lblJIGSAW_Num_x", QStringLiteral("# of pieces (horizontal):"));
    nbJIGSAW_NumPiecesX = TNumberBox::create(this, "nbJIGSAW_NumPiecesX", 0, 1, kTypedCountLimit, 2);
    lblJIGSAW_Num_y = label(this, "lblJIGSAW_Num_y", QStringLiteral("# of pieces (vertical):"));
    nbJIGSAW_NumPiecesY = TNumberBox::create(this, "nbJIGSAW_NumPiecesY", 0, 1, kTypedCountLimit, 2);
    lblJIGSAW_Seed = label(this, "lblJIGSAW_Seed", QStringLiteral("Random Seed Value:"));
    // A double holds both ends of the int range exactly, so no seed is lost to rounding in the
    // box.
    nbJIGSAW_RandomSeed = TNumberBox::create(this, "nbJIGSAW_RandomSeed", 0, double(INT_MIN), double(INT_MAX), 65535);
    btnJIGSAW_Random = new QPushButton(QStringLiteral("Randomize Seed"), this);
    btnJIGSAW_Random->setObjectName(QStringLiteral("btnJIGSAW_Random"));
    // A push button in a dialog is auto-default and would take Enter while it has the focus; with
    // that off, Enter stays with OK.
    btnJIGSAW_Random->setAutoDefault(false);
    // The order of the pairs is the order of the grid rows. The unit label and the random button
    // are placed by fixed row numbers 0 and 3 below, so moving a pair means changing those too.
    const std::pair<QLabel*, TNumberBox*> rows[] = {{lblJIGSAW_Piece_Len, nbJIGSAW_PieceLen1},
                                                    {lblJIGSAW_Num_x, nbJIGSAW_NumPiecesX},
                                                    {lblJIGSAW_Num_y, nbJIGSAW_NumPiecesY},
                                                    {lblJIGSAW_Seed, nbJIGSAW_RandomSeed}};
    int row = 0;
    for (const auto& [caption, box] : rows) {
        caption->setBuddy(box);
        grid->addWidget(caption, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    grid->addWidget(lblJIGSAW_PieceLenUnit, 0, 2);
    grid->addWidget(btnJIGSAW_Random, 3, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    chkJIGSAW_FlatEdge = checkBox(this, "chkJIGSAW_FlatEdge", QStringLiteral("Make the edges straight."), true);
    chkJIGSAW_FlattenPath = checkBox(this, "chkJIGSAW_FlattenPath",
                                     QStringLiteral("Draw pieces as vector paths instead of Bezier curves."), false);
    layout->addWidget(chkJIGSAW_FlatEdge);
    layout->addWidget(chkJIGSAW_FlattenPath);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnDialog_OK"));
    btnOK->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("btnDialog_Cancel"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmJigsaw::btnOKClick);
    // Cancel closes without putting earlier values back: the boxes keep what was typed.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnJIGSAW_Random, &QPushButton::clicked, this, &TfrmJigsaw::btnJIGSAW_RandomClick);
}

// Just the piece length is a length, so the counts and the seed are neither converted nor given
// the expression editor. Repeated calls are fine, since a box is hooked once and restated only
// when the unit differs.
void TfrmJigsaw::setUnitMode(const TVek_Options& options) {
    FOptions = &options;
    followUnitMode({nbJIGSAW_PieceLen1}, options, FCurrentUnitMode);
}

TJigsawSettings TfrmJigsaw::settings() const {
    TJigsawSettings s;
    s.PieceLength = float(getNumberBoxValueInMm(*nbJIGSAW_PieceLen1, FCurrentUnitMode));
    // The boxes' ranges keep the rounded values within int.
    s.NumPiecesX = int(rounding::halfEven(nbJIGSAW_NumPiecesX->value(), 0));
    s.NumPiecesY = int(rounding::halfEven(nbJIGSAW_NumPiecesY->value(), 0));
    s.Seed = std::int32_t(rounding::halfEven(nbJIGSAW_RandomSeed->value(), 0));
    s.FlatEdge = chkJIGSAW_FlatEdge->isChecked();
    s.FlattenPath = chkJIGSAW_FlattenPath->isChecked();
    return s;
}

void TfrmJigsaw::btnJIGSAW_RandomClick() {
    TRandomGenerator clock;
    clock.randomize();
    int seed = clock.below(INT_MAX);
    // The sign is drawn separately. A non-negative int can be negated without overflow, whereas
    // INT_MIN has no positive counterpart.
    if (clock.below(2) == 0)
        seed = -seed;
    nbJIGSAW_RandomSeed->setValue(seed);
}

void TfrmJigsaw::btnOKClick() {
    // The settings are read afresh on each click, so a corrected value is what gets checked.
    const QString refused = checkJigsawSettings(settings());
    if (!refused.isEmpty()) {
        FPrompts.showError(refused);
        return;
    }
    accept();
}
