#pragma once

#include "widgets/form_translation.h"

#include <QDialog>
#include <QString>

class Prompts;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TNumberBox;
class TVek_Options;

// The options asked before an SVG or DXF export. The window makes it once
// and keeps it for the run: the three check boxes that the options file
// does not store keep what the user set until the program ends. The DXF
// controls show only for a DXF export.
class TfrmSVGExportOptions : public QDialog, public TTranslatedTexts {
    Q_OBJECT
public:
    // A malformed expression typed into the diameter box is shown through prompts.
    explicit TfrmSVGExportOptions(Prompts& prompts, QWidget* parent = nullptr);

    // "SVG" or "DXF": the caption ("SVG Export Options") and which controls show.
    void setFormat(const QString& format);
    // The caption in the language, the format's name in it.
    void translateTexts(TFunctionRef<QString(const QString& key)> lookup) override;
    // The stored options into the controls; the diameter box shows twice the dot radius.
    void loadFrom(const TVek_Options& options);
    // The controls into the stored options; the dot radius is half the diameter.
    void storeTo(TVek_Options& options) const;
    // The dot radius the diameter box gives, in millimetres.
    float dotRadius() const;

    // Enter evaluates the box's text as an expression ("1+0.5" gives 1.5).
    void nbSVGDotRadiusKeyDown();
    // A click selects the box's whole text.
    void nbSVGDotRadiusClick();
    // Inverting y applies to DXF R12 only.
    void rbDxfR14Change();

    // The controls, by their names.
    QGroupBox* gbSVG_StitchingHole = nullptr;
    QLabel* lblSVG_HoleShape = nullptr;
    QRadioButton* rbHole_AsIs = nullptr;
    QRadioButton* rbHole_AsDot = nullptr;
    QLabel* lblSVG_Diameter = nullptr;
    TNumberBox* nbSVGDotRadius = nullptr;  // the dot's diameter, mm
    QLabel* lblSVG_DiameterUnit = nullptr;
    QLabel* lblSVG_BladeAsLine = nullptr;
    QGroupBox* gbSVG_Options = nullptr;
    QCheckBox* chkSVG_Out_Text = nullptr;
    QCheckBox* chkSVG_Out_Template = nullptr;
    QCheckBox* chkSVGOPT_ExportOnlySelected = nullptr;
    QCheckBox* chkSVGOPT_DoNotOutputStrokeDash = nullptr;
    QCheckBox* chkSVGOPT_DoNotExportHiddenLineType = nullptr;
    QCheckBox* chkDXFExportFlipY = nullptr;
    QRadioButton* rbDxfR12 = nullptr;
    QRadioButton* rbDxfR14 = nullptr;
    QPushButton* Button1 = nullptr;  // Export
    QPushButton* Button2 = nullptr;  // Cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Prompts& FPrompts;
    QString FFormat = QStringLiteral("SVG");
    QString FCaption = QStringLiteral("%1 Export Options");
};
