/*
 * Builds the ellipse tool's size options and copies them into the editor's TDrawingOptions through
 * writeOptions, on changes and once at the end of construction.
 */
#include "widgets/ellipse_panel.h"

#include "tools/drawing_constraints.h"
#include "tools/editor_core.h"
#include "widgets/number_box.h"

#include <QCheckBox>

TEllipsePanel::TEllipsePanel(QWidget* parent, TEditorCore& editor)
    : TToolPanel(parent, "tabTop_Ellipse", editor) {
    FWidthFixed = addCheck("chkEllipseXlen", QStringLiteral("Ellipse X Len:"));
    FWidth = addLengthBox("nbEllipseXlen1", 2, 0, 1000, 10);
    FHeightFixed = addCheck("chkEllipseYlen", QStringLiteral("Ellipse Y Len:"));
    FHeight = addLengthBox("nbEllipseYlen1", 2, 0, 1000, 10);
    finishRow();
    // toggled fires only on a change, so the starting state is set by hand.
    FHeightFixed->setEnabled(false);
    FHeight->setEnabled(false);
    for (auto [box, option] : {std::pair{FWidth, FWidthFixed}, std::pair{FHeight, FHeightFixed}}) {
        connect(box, &TNumberBox::valueChanged, option, [box = box, option = option] {
            // Values set by the program, during isUpdating, must not tick the option.
            if (!box->isUpdating())
                option->setChecked(true);
        });
    }
    // The height counts only with a fixed width.
    connect(FWidthFixed, &QCheckBox::toggled, this, [this] {
        FHeightFixed->setEnabled(FWidthFixed->isChecked());
        FHeight->setEnabled(FHeightFixed->isEnabled());
    });
    for (TNumberBox* box : {FWidth, FHeight})
        writeOnChange(box);
    for (QCheckBox* option : {FWidthFixed, FHeightFixed})
        writeOnChange(option);
    // Brings the tool options in line with the panel before the first change.
    writeOptions();
}

void TEllipsePanel::writeOptions() {
    TDrawingOptions& o = core().toolOptions().get<TDrawingOptions>();
    o.ellipseWidthFixed = FWidthFixed->isChecked();
    o.ellipseWidth = mm(*FWidth);
    o.ellipseHeightFixed = FHeightFixed->isChecked();
    o.ellipseHeight = mm(*FHeight);
}
