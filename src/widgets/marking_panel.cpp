/*
 * Builds the options row for distance marks and copies the state of its boxes and ticks into the
 * core's TMarkingOptions, all fields at once, through writeOptions.
 */
#include "widgets/marking_panel.h"

#include "tools/distance_marks.h"
#include "tools/editor_core.h"
#include "widgets/number_box.h"

#include <QCheckBox>
#include <QLabel>

TMarkingPanel::TMarkingPanel(QWidget* parent, TEditorCore& editor)
    : TToolPanel(parent, "tabTop_DistMarking", editor) {
    QLabel* at = addLabel(QStringLiteral("Put a mark at"), "lblMarkingPos1");
    FDistance = addLengthBox("nbMarkingDistance1", 2, 0, 1000, 3);
    at->setBuddy(FDistance);
    addLabel(QStringLiteral("mm from the clicked Point"), "lblMarkingPos2");
    QLabel* length = addLabel(QStringLiteral("  Length:"), "lblMarkingLineLen");
    FLength = addLengthBox("nbMarkLen1", 2, 0, 100, 3);
    length->setBuddy(FLength);
    FFirstPos = addCheck("chkDrawFirstPos", QStringLiteral("Mark the start point too"));
    FContinuous = addCheck("chkContinuousDistanceMarking", QStringLiteral("Continuous marking"));
    finishRow();
    for (TNumberBox* box : {FDistance, FLength}) {
        // Text that is no number leaves the value as it was; an emptied box too.
        box->setEmptyEntry(TEmptyEntry::KeepsValue);
        writeOnChange(box);
    }
    for (QCheckBox* box : {FFirstPos, FContinuous})
        writeOnChange(box);
    // Writes the starting values, so the core's options match the row before any edit. The call is
    // virtual but runs this class's version, as its constructor is the one running. It must stay
    // after the four controls exist, because writeOptions reads them all.
    writeOptions();
}

void TMarkingPanel::writeOptions() {
    TMarkingOptions& o = core().toolOptions().get<TMarkingOptions>();
    o.markingDistanceMm = mm(*FDistance);
    o.markLenMm = mm(*FLength);
    o.drawFirstPos = FFirstPos->isChecked();
    o.continuous = FContinuous->isChecked();
}
