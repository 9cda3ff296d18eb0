#pragma once

#include "core/length_format.h"
#include "generators/jigsaw.h"

#include <QDialog>

class Prompts;
class QCheckBox;
class QLabel;
class QPushButton;
class TNumberBox;
class TVek_Options;

// The jigsaw puzzle's settings: piece length (shown in the options' unit),
// pieces across and down, the seed over the whole 32-bit range, the straight
// border and the flattened outlines. Created once; its values stay between
// openings. OK refuses settings beyond the generator's limits with a message
// naming the limit, and stays open.
class TfrmJigsaw : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJigsaw(Prompts& prompts, QWidget* parent = nullptr);

    // Hooks the shared expression editor to the piece length and converts it
    // when the options' unit changed since the last call.
    void setUnitMode(const TVek_Options& options);
    TUnitMode currentUnitMode() const { return FCurrentUnitMode; }
    // What the boxes hold: the length in millimetres, the counts and the
    // seed rounded to integers.
    TJigsawSettings settings() const;

    // A new seed from the clock, negative or not. The program's generator is
    // not touched, so a cancelled dialog leaves it as it was.
    void btnJIGSAW_RandomClick();
    // Accepts when settings() are within the limits, else shows why.
    void btnOKClick();

    QLabel* lblJIGSAW_Piece_Len = nullptr;
    TNumberBox* nbJIGSAW_PieceLen1 = nullptr;
    QLabel* lblJIGSAW_PieceLenUnit = nullptr;
    QLabel* lblJIGSAW_Num_x = nullptr;
    TNumberBox* nbJIGSAW_NumPiecesX = nullptr;
    QLabel* lblJIGSAW_Num_y = nullptr;
    TNumberBox* nbJIGSAW_NumPiecesY = nullptr;
    QLabel* lblJIGSAW_Seed = nullptr;
    TNumberBox* nbJIGSAW_RandomSeed = nullptr;
    QPushButton* btnJIGSAW_Random = nullptr;
    QCheckBox* chkJIGSAW_FlatEdge = nullptr;
    QCheckBox* chkJIGSAW_FlattenPath = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* Button2 = nullptr;

private:
    Prompts& FPrompts;
    const TVek_Options* FOptions = nullptr;
    TUnitMode FCurrentUnitMode = TUnitMode::umMM;
};
