/*
 * Builds the line tool's row of options and copies its state into the editor's shared
 * TDrawingOptions. The constructor creates the controls, links each number box to the option it
 * ticks, then registers them for writing. writeOptions reads the whole row each time, so no
 * control keeps a state of its own to merge.
 */
#include "widgets/line_panel.h"

#include "tools/drawing_constraints.h"
#include "tools/editor_core.h"
#include "widgets/number_box.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

// A typed value ticks its option; a unit switch rewrites the box inside an
// update, which sends no change.
void tickOnChange(TNumberBox* box, QAbstractButton* option) {
    // The option is the connection's context, so the lambda is dropped when the option is
    // destroyed.
    QObject::connect(box, &TNumberBox::valueChanged, option, [box, option] {
        if (!box->isUpdating())
            option->setChecked(true);
    });
}

}  // namespace

TLinePanel::TLinePanel(QWidget* parent, TEditorCore& editor)
    : TToolPanel(parent, "tabTop_Line", editor) {
    QRadioButton* none = addRadio("rbLineAngleNone", QStringLiteral("None"));
    none->setChecked(true);
    FRelative = addRadio("rbLineRelativeAngle", QStringLiteral("Relative Angle:"));
    FAngle = addNumberBox("nbLineAngle", 1, -360, 360, 45);
    FHorizontal = addRadio("rbLineHorizontal", QStringLiteral("Horizontal/Vertical"));
    FFixedLength = addCheck("chkLineLength", QStringLiteral("Line length:"));
    FLength = addLengthBox("nbLineLength1", 2, 0, 100000, 10);
    finishRow();
    // Connected before the writes below: Qt runs slots in connection order, so the option is
    // already ticked for later ones.
    tickOnChange(FLength, FFixedLength);
    tickOnChange(FAngle, FRelative);
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(none), static_cast<QAbstractButton*>(FRelative),
                               static_cast<QAbstractButton*>(FHorizontal), static_cast<QAbstractButton*>(FFixedLength)})
        writeOnChange(b);
    writeOnChange(FAngle);
    writeOnChange(FLength);
    // Stores the starting state; it needs every control above to exist.
    writeOptions();
}

void TLinePanel::writeOptions() {
    TDrawingOptions& o = core().toolOptions().get<TDrawingOptions>();
    // None has no member and is what remains when neither other button is checked.
    o.lineAngleMode = FRelative->isChecked()     ? TDrawingOptions::TLineAngle::RelativeAngle
                      : FHorizontal->isChecked() ? TDrawingOptions::TLineAngle::Horizontal
                                                 : TDrawingOptions::TLineAngle::None;
    // Stored in every mode: with 30 typed and Horizontal then picked, lineAngle stays 30.
    o.lineAngle = float(FAngle->value());
    o.lineLengthFixed = FFixedLength->isChecked();
    o.lineLength = mm(*FLength);
}
