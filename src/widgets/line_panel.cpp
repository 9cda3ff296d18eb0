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
    QRadioButton* relative = addRadio("rbLineRelativeAngle", QStringLiteral("Relative Angle:"));
    TNumberBox* angle = addNumberBox("nbLineAngle", 1, -360, 360, 45);
    QRadioButton* horizontal = addRadio("rbLineHorizontal", QStringLiteral("Horizontal/Vertical"));
    QCheckBox* fixedLength = addCheck("chkLineLength", QStringLiteral("Length:"));
    FLength = addNumberBox("nbLineLength1", 2, 0, 100000, 10);
    finishRow();
    tickOnChange(FLength, fixedLength);
    tickOnChange(angle, relative);
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(none), static_cast<QAbstractButton*>(relative),
                               static_cast<QAbstractButton*>(horizontal), static_cast<QAbstractButton*>(fixedLength)})
        writeOnChange(b);
    writeOnChange(angle);
    writeOnChange(FLength);
    writeOptions();
}

void TLinePanel::writeOptions() {
    TDrawingOptions& o = core().toolOptions().get<TDrawingOptions>();
    const auto* relative = findChild<QRadioButton*>(QStringLiteral("rbLineRelativeAngle"));
    const auto* horizontal = findChild<QRadioButton*>(QStringLiteral("rbLineHorizontal"));
    o.lineAngleMode = relative->isChecked()     ? TDrawingOptions::TLineAngle::RelativeAngle
                      : horizontal->isChecked() ? TDrawingOptions::TLineAngle::Horizontal
                                                : TDrawingOptions::TLineAngle::None;
    o.lineAngle = float(findChild<TNumberBox*>(QStringLiteral("nbLineAngle"))->value());
    o.lineLengthFixed = findChild<QCheckBox*>(QStringLiteral("chkLineLength"))->isChecked();
    o.lineLength = mm(*FLength);
}
