/*
 * Builds two ticks, each with a length box, and copies their four values into the core's drawing
 * options.
 */
#include "widgets/rect_panel.h"

#include "tools/drawing_constraints.h"
#include "tools/editor_core.h"
#include "widgets/number_box.h"

#include <QCheckBox>

TRectPanel::TRectPanel(QWidget* parent, TEditorCore& editor)
    : TToolPanel(parent, "tabTop_Rect", editor) {
    FWidthFixed = addCheck("chkRectWidth", QStringLiteral("Width:"));
    FWidth = addLengthBox("nbRectWidth1", 2, 0, 1000, 30);
    FHeightFixed = addCheck("chkRectHeight", QStringLiteral("Height:"));
    FHeight = addLengthBox("nbRectHeight1", 2, 0, 1000, 30);
    finishRow();
    for (auto [box, option] : {std::pair{FWidth, FWidthFixed}, std::pair{FHeight, FHeightFixed}}) {
        connect(box, &TNumberBox::valueChanged, option, [box = box, option = option] {
            // Only a change made outside an update ticks the option, so a value the program sets
            // leaves the tick as it was.
            if (!box->isUpdating())
                option->setChecked(true);
        });
        writeOnChange(box);
        writeOnChange(option);
    }
    // Gives the core the starting values, before the user has changed anything.
    writeOptions();
}

void TRectPanel::writeOptions() {
    TDrawingOptions& o = core().toolOptions().get<TDrawingOptions>();
    o.rectWidthFixed = FWidthFixed->isChecked();
    o.rectWidth = mm(*FWidth);
    o.rectHeightFixed = FHeightFixed->isChecked();
    o.rectHeight = mm(*FHeight);
}
