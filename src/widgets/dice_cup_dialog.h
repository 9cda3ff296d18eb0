#pragma once

#include "core/length_format.h"
#include "tools/dice_cup.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class TNumberBox;
class TVek_Options;

// The dice cup designer: the cup's diameters, height, leather thickness and
// stitching offsets beside a picture that shows what each letter measures.
// Made once and kept, so its values stay from one use to the next; the
// command reads them through inputs().
class TfrmDiceCup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDiceCup(QWidget* parent = nullptr);

    // Hooks the shared expression editor to the eight length boxes and
    // converts them when the options' unit changed since the last showing
    // (the correction factor is a percentage and stays).
    void setUnitMode(const TVek_Options& options);
    TUnitMode currentUnitMode() const { return FCurrentUnitMode; }
    // The pointer over a length box: its hint shows the length in both units.
    void nbDC_TopDMouseEnter(TNumberBox* box);

    // The boxes in millimetres, the factor as a fraction.
    TDiceCupInputs inputs() const;

    TNumberBox* nbDC_TopD = nullptr;
    TNumberBox* nbDC_BottomD = nullptr;
    TNumberBox* nbDC_CupHeight = nullptr;
    TNumberBox* nbDC_LeatherThickness = nullptr;
    TNumberBox* nbDC_OffsetToStitchLine_sb = nullptr;
    TNumberBox* nbDC_OffsetToStitchLine_ss = nullptr;
    TNumberBox* nbDC_OffsetToStitchLine_sd = nullptr;
    QCheckBox* chkStitchTopRim = nullptr;
    TNumberBox* nbDC_OffsetToStitchLine_st = nullptr;
    TNumberBox* nbDC_CompensationFactor = nullptr;
    QWidget* Z = nullptr;  // the picture
    QPushButton* btnOK = nullptr;
    QPushButton* btnBJ_Cancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The eight length boxes in the order the unit switch takes them.
    QList<TNumberBox*> lengthBoxes() const;
    TLengthFormatSettings lengthFormat() const;

    const TVek_Options* FOptions = nullptr;
    TUnitMode FCurrentUnitMode = TUnitMode::umMM;
};

// The picture's drawing: a cup wider at the top with Dt, Db, h, t, St, Ss,
// Sb and Sd marked on it, and its bottom piece, fitted into the size.
class QPainter;
void paintDiceCupPicture(QPainter& painter, QSize size);
