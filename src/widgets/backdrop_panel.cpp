/*
 * Connects the tracing-image controls to TBackdropCommands and shows what the commands hold. User
 * actions go out through lambdas wrapped in guarded with the window's prompts. The way back is
 * showImages for the list and showValues for the number boxes. The panel keeps no copy of the
 * images, so it has to be filled again when they change.
 */
#include "widgets/backdrop_panel.h"

#include "core/number_format.h"
#include "tools/backdrop_commands.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

TBackdropPanel::TBackdropPanel(QWidget* parent, TEditorCore& editor, TBackdropCommands& commands)
    : TToolPanel(parent, "tabTop_Backdrop", editor), FCommands(commands) {
    auto* addImage = new QPushButton(QStringLiteral("Add a trace"), this);
    addImage->setObjectName(QStringLiteral("btnAddBackdrop"));
    add(addImage);
    FImages = new QComboBox(this);
    FImages->setObjectName(QStringLiteral("cmbBackdrop"));
    FImages->setMinimumWidth(160);
    add(FImages);
    FDelete = new QPushButton(QStringLiteral("Delete"), this);
    FDelete->setObjectName(QStringLiteral("btnDeleteBackdrop"));
    FDelete->setEnabled(false);
    add(FDelete);
    FX = addLengthBox("nbBackdropX1", 2, -100000, 100000, 0);
    FY = addLengthBox("nbBackdropY1", 2, -100000, 100000, 0);
    FAngle = addNumberBox("nbBackdropAngle", 2, -360, 360, 0);
    FDpi = addNumberBox("nbBackdropDpi", 1, 1, 10000, 96);
    FOpacity = new QSlider(Qt::Horizontal, this);
    FOpacity->setObjectName(QStringLiteral("tbOpacity"));
    FOpacity->setRange(0, 100);
    // Turns the alpha fraction into a whole percent, with 0.5 added so that the cast rounds: 0.29
    // gives 29.5 and then 29. It is set before the slider is connected, so no command runs for it.
    FOpacity->setValue(int(editor.tracing().FBackdropAlpha * 100.0f + 0.5f));
    FOpacity->setMaximumWidth(120);
    add(FOpacity);
    finishRow();

    // The factory keeps a reference to the commands, so they must live as long as it can be
    // called. Each call makes a new tool state.
    editor.tools().setStateFactory(TToolKind::Backdrop, [&commands] { return std::make_unique<TBackdropTool>(commands); });
    Prompts& prompts = editor.window().prompts();
    connect(addImage, &QPushButton::clicked, this,
            [this, &prompts] { guarded(prompts, [this] { FCommands.actAddBackdropExecute(); }); });
    connect(FDelete, &QPushButton::clicked, this,
            [this, &prompts] { guarded(prompts, [this] { FCommands.btnDeleteBackdropClick(); }); });
    connect(FImages, &QComboBox::currentIndexChanged, this, [this, &prompts](int index) {
        guarded(prompts, [this, index] { FCommands.cmbBackdropChange(index); });
    });
    connect(FOpacity, &QSlider::valueChanged, this, [this, &prompts](int percent) {
        guarded(prompts, [this, percent] { FCommands.tbOpacityChange(percent); });
    });
    // One handler serves the four boxes, because a change in one sends all four values.
    for (TNumberBox* box : {FX, FY, FAngle, FDpi})
        connect(box, &TNumberBox::valueChanged, this, [this, &prompts] { guarded(prompts, [this] { applyBoxes(); }); });
}

// FX's unit mode is passed along for both lengths, so FX and FY must show the same unit.
// showValues keeps to this by giving both the same settings.
void TBackdropPanel::applyBoxes() {
    FCommands.applyBackdropEditorValues(numfmt::general(FX->value()), numfmt::general(FY->value()),
                                        numfmt::general(FAngle->value()), numfmt::general(FDpi->value()),
                                        FX->unitMode(), true);
}

void TBackdropPanel::showImages() {
    {
        // Clearing and refilling a combo box moves its current index, for example to -1 and then
        // 0. Unblocked, each move would reach cmbBackdropChange as if the user had picked an
        // image. The block ends before the delete button is updated.
        const QSignalBlocker blocker(FImages);
        FImages->clear();
        FImages->addItems(FCommands.itemNames());
        FImages->setCurrentIndex(FCommands.chosenIndex());
    }
    FDelete->setEnabled(!core().tracing().FBackdrops.isEmpty());
}

void TBackdropPanel::showValues(const TBackdropEditorValues& values, const TLengthFormatSettings& settings) {
    // Only the two positions are lengths and go through the unit conversion; angle and resolution
    // are set as they are.
    setNumberBoxValueFromMm(values.leftTop.x, FX, settings);
    setNumberBoxValueFromMm(values.leftTop.y, FY, settings);
    FAngle->setValue(values.angle);
    FDpi->setValue(values.dpi);
    for (TNumberBox* box : {FX, FY, FAngle, FDpi})
        box->setEnabled(values.enabled);
    FImages->setToolTip(values.hint);
}
