/*
 * Builds a row of tool options and copies its two numbers and one check box into the
 * TMarkingOptions held by the editor core. Each control is also registered with writeOnChange.
 */
#include "widgets/centre_line_panel.h"

#include "tools/distance_marks.h"
#include "tools/editor_core.h"
#include "widgets/number_box.h"

#include <QCheckBox>
#include <QLabel>

TCentreLinePanel::TCentreLinePanel(QWidget* parent, TEditorCore& editor)
    : TToolPanel(parent, "tabTop_CenterLine", editor) {
    QLabel* length = addLabel(QStringLiteral("Line Length:"), "lblCenterLineLen");
    FLength = addLengthBox("nbCenterLineLength1", 2, 1, 1000, 40);
    length->setBuddy(FLength);
    QLabel* parts = addLabel(QStringLiteral("Divisions:"), "lblCenterLineDivisions");
    FParts = addNumberBox("nbNumDividingCenter", 0, 1, 1000, 2);
    parts->setBuddy(FParts);
    FEdges = addCheck("chkDrawEdges", QStringLiteral("Draw lines at both ends"));
    finishRow();
    writeOnChange(FLength);
    writeOnChange(FParts);
    writeOnChange(FEdges);
    // Stores the starting values at once, a length of 40 and 2 divisions among them, so the
    // options match the boxes before the user touches any.
    writeOptions();
}

void TCentreLinePanel::writeOptions() {
    TMarkingOptions& o = core().toolOptions().get<TMarkingOptions>();
    o.centerLineLengthMm = mm(*FLength);
    o.numDividing = FParts->value();
    o.drawEdges = FEdges->isChecked();
}
