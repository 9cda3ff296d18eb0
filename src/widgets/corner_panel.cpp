#include "widgets/corner_panel.h"

#include "tools/corner_tool.h"
#include "tools/editor_core.h"
#include "widgets/number_box.h"

#include <QLabel>

TCornerPanel::TCornerPanel(QWidget* parent, TEditorCore& editor) : TToolPanel(parent, "tabTop_Mentori", editor) {
    QLabel* caption = addLabel(QStringLiteral("Bevel Radius:"), "lblMentoriRadius");
    FRadius = addLengthBox("nbR", 1, 0, 1000, 5);
    FRadius->setStep(0.5);
    caption->setBuddy(FRadius);
    // Text that is no number leaves the value as it was; an emptied box too.
    FRadius->setEmptyEntry(TEmptyEntry::KeepsValue);
    finishRow();
    writeOnChange(FRadius);
    writeOptions();
}

void TCornerPanel::writeOptions() { core().toolOptions().get<TCornerOptions>().radiusMm = mm(*FRadius); }
