#pragma once

#include "model/draw_pallet.h"
#include "widgets/form_translation.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QWidget>

#include <optional>

class Prompts;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TColorBox;
class TColorQuad;
class THueStrip;

// A number box whose text may be an arithmetic expression: Enter evaluates
// it ("2.5*2" gives 5.0, "." as decimal separator) and keeps the result
// within the box's range. Enter is taken by the box and never presses a
// dialog button. A malformed expression is reported through the prompts and
// the box keeps its text.
class TExpressionSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    TExpressionSpinBox(Prompts& prompts, QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Prompts& prompts_;
};

// The sample drawing of the palette editor: line, triangle, circle, a fan of
// short lines and a Bezier curve in one entry's style, on black.
class TPalletSample : public QWidget {
    Q_OBJECT
public:
    explicit TPalletSample(QWidget* parent = nullptr);
    void setEntry(std::optional<TDrawPallet> entry);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<TDrawPallet> entry_;
};

// Paints the editor's sample into any painter, box w x h pixels.
void paintPalletSample(QPainter& painter, const TDrawPallet& entry, QSize size);

// Edits colour, thickness, dash and the not-for-print flag of the 40
// entries on working copies; the palette changes only when the caller
// copies them back after OK. Colours edited are those of the background in
// force (the copies carry each entry's background switch).
class TfrmEditPallet : public QDialog, public TTranslatedTexts {
    Q_OBJECT
public:
    // exec() results: OK copies the edits back, Cancel drops them, Default
    // resets the palette to its built-in values.
    enum Result { ResultCancel = QDialog::Rejected, ResultOk = QDialog::Accepted, ResultDefault = 2 };

    explicit TfrmEditPallet(Prompts& prompts, QWidget* parent = nullptr);
    // The entries read "Line Type #" and their number in the language.
    void translateTexts(TFunctionRef<QString(const QString& key)> lookup) override;

    // Takes working copies of every entry and shows the first.
    void setPalletList(const TPalletList& list);
    // Copies every working copy into the entry of the same index.
    void copyTo(TPalletList& list) const;
    // Shows the working copy of an entry (the item of cmbLineTypeNum).
    void chooseEntry(int index);
    int chosenIndex() const;
    const TPalletList& workingCopies() const { return FPalletList; }

private:
    void initPallet();
    void cmbLineTypeNumChange();
    void updatePallet(bool refreshColorText);
    void updateColorValues();
    void edColorChange(const QString& text);
    TDrawPallet* chosenCopy();

    TPalletList FPalletList;
    bool FUpdating = false;
    QString FLineTypePrefix = QStringLiteral("Line Type #");  // of each entry's name, in the language

    QComboBox* cmbLineTypeNum;
    TColorQuad* ColorQuad1;
    THueStrip* ColorPicker1;
    TColorBox* ColorBox1;
    QSpinBox* nbPaletteR;
    QSpinBox* nbPaletteG;
    QSpinBox* nbPaletteB;
    QLineEdit* edColor;
    TExpressionSpinBox* nbThickness;
    QRadioButton* rbSolid;
    QRadioButton* rbDash;
    QRadioButton* rbDot;
    QRadioButton* rbDashDot;
    QRadioButton* rbDashDotDot;
    QCheckBox* chkIgnoreInPrinting;
    TPalletSample* pbExample;
    QLabel* lblEP_LineType;
    QLabel* lblEP_Color;
    QLabel* lblEP_Thickness;
    QLabel* lblEP_Pattern;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
};
