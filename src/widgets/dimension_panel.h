#pragma once

#include "widgets/form_translation.h"
#include "widgets/tool_panel.h"

// The dimension tool's options: the palette entry the shapes take, the gap
// to the measured points, the text's size and decimals, and how the lines
// and text are laid out ("inside" counts only for a single line).
class TDimensionPanel : public TToolPanel, public TTranslatedTexts {
public:
    TDimensionPanel(QWidget* parent, TEditorCore& core);
    void writeOptions() override;
    // The layout switches, the options the tool's keys flip.
    void showOptions() override;
    // The palette entries read "Line Type #" and their number in the language.
    void translateTexts(TFunctionRef<QString(const QString& key)> lookup) override;
    QComboBox* entry() const { return FEntry; }
    TNumberBox* gap() const { return FGap; }
    TNumberBox* fontSize() const { return FFontSize; }
    TNumberBox* precision() const { return FPrecision; }

private:
    QComboBox* FEntry;
    TNumberBox* FGap;
    TNumberBox* FFontSize;
    TNumberBox* FPrecision;
    QCheckBox* FSingleLine;
    QCheckBox* FInside;
    QCheckBox* FArrowOnly;
    QCheckBox* FReverse;
};
