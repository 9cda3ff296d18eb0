/*
 * Offers the notch settings and sends them to the core by two routes: the depth and angle go
 * through writeOptions into TNotchOptions, while the mode is set directly on the core's pointer
 * state.
 */
#include "widgets/trimming_panel.h"

#include "tools/editor_core.h"
#include "tools/notch_tool.h"
#include "io/vek_options.h"
#include "widgets/number_box.h"

#include <QCheckBox>
#include <QLabel>

TTrimmingPanel::TTrimmingPanel(QWidget* parent, TEditorCore& editor)
    : TToolPanel(parent, "tabTop_Trimming", editor) {
    FNotchMode = addCheck("chkTrim_NotchMode", QStringLiteral("Notch Mode"));
    QLabel* depth = addLabel(QStringLiteral("Notch Depth:"), "lblNotchDepth");
    FDepth = addLengthBox("nbNotchDepth1", 2, optionlimits::kNotchDepth.min, optionlimits::kNotchDepth.max, 5);
    depth->setBuddy(FDepth);
    QLabel* angle = addLabel(QStringLiteral("Notch Angle:"), "lblNotchAngle");
    FAngle = addNumberBox("nbNotchAngle", 1, optionlimits::kNotchAngle.min, optionlimits::kNotchAngle.max, 45);
    angle->setBuddy(FAngle);
    finishRow();
    // The mode is the core's: the click and the repaint on moves read it.
    connect(FNotchMode, &QCheckBox::toggled, this, [this](bool on) {
        core().pointer().FIsNotchMode = on;
        refresh();
    });
    writeOnChange(FDepth);
    writeOnChange(FAngle);
    // Puts the starting depth and angle into the core, since the boxes got them before they were
    // connected.
    writeOptions();
}

void TTrimmingPanel::writeOptions() {
    TNotchOptions& o = core().toolOptions().get<TNotchOptions>();
    o.depthMm = mm(*FDepth);
    o.angleDeg = float(FAngle->value());
}

void TTrimmingPanel::toolChosen() {
    // setChecked signals only a real change, so the core's flag is cleared separately in case it
    // was on while the check box was already off.
    FNotchMode->setChecked(false);
    core().pointer().FIsNotchMode = false;
}
