/*
 * Copies one radio group and two number boxes into the shared drawing options. Each control is
 * registered with writeOnChange, and writeOptions then copies the mode, radius and ratio together,
 * whichever control changed.
 */
#include "widgets/arc_panel.h"

#include "tools/drawing_constraints.h"
#include "tools/editor_core.h"
#include "widgets/number_box.h"

#include <QRadioButton>

TArcPanel::TArcPanel(QWidget* parent, TEditorCore& editor)
    : TToolPanel(parent, "tabTop_Arc", editor) {
    FThreePoints = addRadio("rbArc_3_points", QStringLiteral("3 Points"));
    FRadiusMode = addRadio("rbArc_R", QStringLiteral("Arc Radius:"));
    FRadius = addLengthBox("nbRforArc1", 2, 0, 10000, 20);
    FHalfMoonMode = addRadio("rbArc_HalfMoonRatio", QStringLiteral("Semicircle:"));
    FRatio = addNumberBox("nbArc_HalfMoonRatio", 1, 0, 100, 100);
    addLabel(QStringLiteral("%"));
    finishRow();
    for (QRadioButton* mode : {FThreePoints, FRadiusMode, FHalfMoonMode})
        writeOnChange(mode);
    writeOnChange(FRadius);
    writeOnChange(FRatio);
    // Seeds the options from the starting values, such as radius 20 and ratio 100, and so must
    // follow the creation of the controls.
    writeOptions();
}

void TArcPanel::writeOptions() {
    TDrawingOptions& o = core().toolOptions().get<TDrawingOptions>();
    // ThreePoints is the fallback, also when no button is checked.
    o.arcMode = FRadiusMode->isChecked()     ? TDrawingOptions::TArcMode::Radius
                : FHalfMoonMode->isChecked() ? TDrawingOptions::TArcMode::HalfMoon
                                             : TDrawingOptions::TArcMode::ThreePoints;
    o.arcRadius = mm(*FRadius);
    o.arcHalfMoonRatio = float(FRatio->value());
}
