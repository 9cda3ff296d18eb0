// Tracing images: the controls of the tracing tool's page, and the commands
// that add, place, drag and delete the images under the drawing.
#include "mainwindow/main_window.h"

#include "widgets/number_box.h"
#include "widgets/pdf_viewer.h"
#include "widgets/prompts.h"
#include "tools/backdrop_commands.h"
#include "core/number_format.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

bool TfrmTesvano::backdropToolDown() const { return FCore.currentTool() == TToolKind::Backdrop; }

void TfrmTesvano::createBackdropControls() {
    QWidget* page = tabConTop->findChild<QWidget*>(QStringLiteral("tabTop_Backdrop"));
    auto* layout = static_cast<QHBoxLayout*>(page->layout());
    auto* add = new QPushButton(tr("Add Image..."), page);
    add->setObjectName(QStringLiteral("btnAddBackdrop"));
    cmbBackdrop = new QComboBox(page);
    cmbBackdrop->setObjectName(QStringLiteral("cmbBackdrop"));
    cmbBackdrop->setMinimumWidth(160);
    auto* remove = new QPushButton(tr("Delete"), page);
    remove->setObjectName(QStringLiteral("btnDeleteBackdrop"));
    remove->setEnabled(false);
    btnDeleteBackdrop = remove;
    nbBackdropAngle = makeNumberBox(page, "nbBackdropAngle", 2, -360, 360, 0);
    nbBackdropDpi = makeNumberBox(page, "nbBackdropDpi", 1, 1, 10000, 96);
    tbOpacity = new QSlider(Qt::Horizontal, page);
    tbOpacity->setObjectName(QStringLiteral("tbOpacity"));
    tbOpacity->setRange(0, 100);
    tbOpacity->setValue(int(FTracing.FBackdropAlpha * 100.0f + 0.5f));
    tbOpacity->setMaximumWidth(120);
    int at = 0;
    for (QWidget* w : {static_cast<QWidget*>(add), static_cast<QWidget*>(cmbBackdrop), static_cast<QWidget*>(remove)})
        layout->insertWidget(at++, w);
    // After the position boxes, before the closing stretch.
    for (QWidget* w : {static_cast<QWidget*>(nbBackdropAngle), static_cast<QWidget*>(nbBackdropDpi),
                       static_cast<QWidget*>(tbOpacity)})
        layout->insertWidget(layout->count() - 1, w);

    FPdfViewer = new TfrmPDFViewer(FPrompts, this);
    TBackdropCommands::Hooks hooks;
    hooks.documentChanged = [this] { setProjectChanged(true); };
    hooks.itemsChanged = [this] {
        const QSignalBlocker blocker(cmbBackdrop);
        cmbBackdrop->clear();
        cmbBackdrop->addItems(FBackdropCommands->itemNames());
        cmbBackdrop->setCurrentIndex(FBackdropCommands->chosenIndex());
        btnDeleteBackdrop->setEnabled(!FTracing.FBackdrops.isEmpty());
    };
    hooks.showEditorValues = [this](const TBackdropEditorValues& values) {
        FTracing.FBackdropSelectionChanging = true;
        auto* x = findChild<TNumberBox*>(QStringLiteral("nbBackdropX1"));
        auto* y = findChild<TNumberBox*>(QStringLiteral("nbBackdropY1"));
        const TLengthFormatSettings settings = FServices.FOptions.LengthFormatSettings();
        setNumberBoxValueFromMm(values.leftTop.x, x, settings);
        setNumberBoxValueFromMm(values.leftTop.y, y, settings);
        nbBackdropAngle->setValue(values.angle);
        nbBackdropDpi->setValue(values.dpi);
        for (QWidget* box : {static_cast<QWidget*>(x), static_cast<QWidget*>(y),
                             static_cast<QWidget*>(nbBackdropAngle), static_cast<QWidget*>(nbBackdropDpi)})
            box->setEnabled(values.enabled);
        cmbBackdrop->setToolTip(values.hint);
        FTracing.FBackdropSelectionChanging = false;
    };
    hooks.canvasTopLeft = [this] { return viewTransform().screenToReal({0.0f, 0.0f}); };
    FBackdropCommands = std::make_unique<TBackdropCommands>(FCore, *FPdfViewer, std::move(hooks));
    FCore.tools().setStateFactory(TToolKind::Backdrop,
                                  [this] { return std::make_unique<TBackdropTool>(*FBackdropCommands); });

    connect(add, &QPushButton::clicked, this,
            [this] { guarded(FPrompts, [this] { FBackdropCommands->actAddBackdropExecute(); }); });
    connect(remove, &QPushButton::clicked, this,
            [this] { guarded(FPrompts, [this] { FBackdropCommands->btnDeleteBackdropClick(); }); });
    connect(cmbBackdrop, &QComboBox::currentIndexChanged, this,
            [this](int index) { guarded(FPrompts, [this, index] { FBackdropCommands->cmbBackdropChange(index); }); });
    connect(tbOpacity, &QSlider::valueChanged, this,
            [this](int percent) { guarded(FPrompts, [this, percent] { FBackdropCommands->tbOpacityChange(percent); }); });
    auto typed = [this] {
        guarded(FPrompts, [this] {
            auto* x = findChild<TNumberBox*>(QStringLiteral("nbBackdropX1"));
            auto* y = findChild<TNumberBox*>(QStringLiteral("nbBackdropY1"));
            FBackdropCommands->applyBackdropEditorValues(
                numfmt::general(x->value()), numfmt::general(y->value()), numfmt::general(nbBackdropAngle->value()),
                numfmt::general(nbBackdropDpi->value()), x->unitMode(), true);
        });
    };
    for (const char* name : {"nbBackdropX1", "nbBackdropY1", "nbBackdropAngle", "nbBackdropDpi"})
        connect(findChild<TNumberBox*>(QString::fromLatin1(name)), &TNumberBox::valueChanged, this, typed);
}
