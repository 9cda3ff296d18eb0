#pragma once

#include "tools/prompts.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class TNumberBox;

// Asks for the size of a pass case. The dialog is shown as designed in every
// language and always in millimetres; it keeps its values between uses.
class TfrmPasscaseSize : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPasscaseSize(QWidget* parent = nullptr);

    // The five boxes as single-precision millimetres, each within its range
    // (a number typed but not yet committed counts).
    TPasscaseSize passcaseSize() const;

    QLabel* Label1 = nullptr;
    TNumberBox* nbWidth = nullptr;
    TNumberBox* nbHeight = nullptr;
    TNumberBox* nbSpace = nullptr;
    TNumberBox* nbPitch = nullptr;
    TNumberBox* nbR = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};

// Shows the dialog modally: its size on OK, nothing otherwise.
std::optional<TPasscaseSize> askPasscaseSize(TfrmPasscaseSize& dialog);
