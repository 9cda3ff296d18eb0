#include "widgets/offset_panel.h"

#include "tools/editor_core.h"
#include "tools/offset_tool.h"
#include "widgets/number_box.h"

#include <QLabel>

TOffsetPanel::TOffsetPanel(QWidget* parent, TEditorCore& editor) : TToolPanel(parent, "tabTop_Offset", editor) {
    QLabel* caption = addLabel(QStringLiteral("Offset Width:"), "lblOffsetWidth");
    FDistance = addLengthBox("nbOffsetDist1", 2, 0, 1000, 3);
    FDistance->setStep(0.1);
    caption->setBuddy(FDistance);
    // Text that is no number leaves the value as it was; an emptied box too.
    FDistance->setEmptyEntry(TEmptyEntry::KeepsValue);
    finishRow();
    writeOnChange(FDistance);
    writeOptions();
}

void TOffsetPanel::writeOptions() { core().toolOptions().get<TOffsetOptions>().distanceMm = mm(*FDistance); }
