// The tools' option boxes in the window (drawing_controls.h) and the text
// tool's start and end of an edit.
#include "mainwindow/drawing_controls.h"

#include "mainwindow/main_window.h"
#include "mainwindow/canvas_controller.h"
#include "widgets/canvas_widget.h"

#include "tools/mandala_commands.h"

#include "core/expression_parser.h"
#include "tools/property_boxes.h"
#include "widgets/ellipse_panel.h"
#include "widgets/font_list.h"
#include "widgets/line_panel.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"
#include "widgets/text_panel.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

void TDrawingControls::connectControls() {
    TfrmTesvano& w = FWindow;
    TEditorCore& core = w.FCore;
    // Enter in the line and ellipse boxes, once the panel has put the typed
    // value in, gives the selected lines their length and ellipses their size.
    const auto* line = static_cast<const TLinePanel*>(w.toolPage(TToolKind::Line)->panel);
    const auto* ellipse = static_cast<const TEllipsePanel*>(w.toolPage(TToolKind::Circle)->panel);
    const auto sizeEntered = [&w, &core, line, ellipse](TNumberBox* box) {
        const TUnitMode unit = w.FServices.FOptions.UnitMode();
        // A changed shape's mandala set is laid again (the master holds the identifier first).
        const auto layMandalaCopies = [&core](int id) {
            const int index = core.documentState().PathList.indexOfID(id);
            if (index >= 0)
                core.mandalaCommands().updateMandalaCopies(core.documentState().PathList.keyAt(index), true);
        };
        if (box == line->length()) {
            setSelectedLinesLength(core, float(getNumberBoxValueInMm(*box, unit)), layMandalaCopies);
        } else if (box == ellipse->width() || box == ellipse->height()) {
            const std::optional<TEllipseSize> size = ellipseSizeFromBoxes(
                ellipse->widthFixed()->isChecked(), getNumberBoxValueInMm(*ellipse->width(), unit),
                ellipse->heightFixed()->isChecked(), getNumberBoxValueInMm(*ellipse->height(), unit));
            if (size)
                setSelectedEllipsesSize(core, size->width, size->height, layMandalaCopies);
        }
    };
    // Every box's Enter ends with the selection's labels and states shown again.
    for (const TfrmTesvano::TToolPage& page : w.FToolPages)
        if (page.panel)
            connect(page.panel, &TToolPanel::expressionEntered, this, [&w, sizeEntered](TNumberBox* box) {
                sizeEntered(box);
                w.updateSelectionActions();
            });

    w.FBuilt.edText->installEventFilter(this);
    w.FActions.on("actEditFontList", [this] { editFontList(); });
    // A switch to another tool cancels a running text edit.
    connect(w.FBuilt.toolGroup, &QButtonGroup::idToggled, this, [&w](int row, bool checked) {
        if (checked && w.FCore.tools().rows().at(std::size_t(row)).kind != TToolKind::Text && w.FText.isEditing())
            guarded(w.FPrompts, [&w] { w.cancelTextEditing(); });
    });
}

bool TDrawingControls::eventFilter(QObject* watched, QEvent* event) {
    // The clipboard's shortcuts act on the text box while it has the focus,
    // and the last key pressed in it is kept.
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        for (const char* name : {"actCopyToClipboard", "actCutToClipboard", "actPasteFromClipboard"})
            FWindow.FActions.find(name)->setEnabled(event->type() == QEvent::FocusOut);
        break;
    case QEvent::KeyPress:
        FWindow.FText.FLastTextEditKey = static_cast<QKeyEvent*>(event)->key();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TDrawingControls::editFontList() {
    TfrmTesvano& w = FWindow;
    QComboBox* fonts = w.FBuilt.cmbFontNames;
    TfrmFontList* dialog = fontList();
    QStringList names;
    for (int i = 0; i < fonts->count(); ++i)
        names.append(fonts->itemText(i));
    dialog->memoFontList->setPlainText(names.join(QLatin1Char('\n')));
    if (dialog->memoPreviewText->toPlainText().isEmpty()) {
        QStringList sample = {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                              QStringLiteral("abcdefghijklmnopqrstuvwxyz"), QStringLiteral("0123456789 3.14 3,14"),
                              QStringLiteral("-+*/;@!\"#$%&'(){}[]<>?_\\=~|^")};
        if (w.FServices.FLangID == QStringLiteral("ja"))
            sample.append(QStringLiteral("これは日本語です。あいうえおかきくけこ。"));
        dialog->memoPreviewText->setPlainText(sample.join(QLatin1Char('\n')));
    }
    if (w.execDialog(dialog) != QDialog::Accepted)
        return;
    const QSignalBlocker quiet(fonts);
    fonts->clear();
    fonts->addItems(dialog->fontNames());
    fonts->setCurrentIndex(fonts->count() > 0 ? 0 : -1);
}

TfrmFontList* TDrawingControls::fontList() {
    if (!FFontList)
        FFontList = new TfrmFontList(&FWindow, [&w = FWindow] { return w.FServiceSteps->systemFontFamilies(); });
    return FFontList;
}

// ---- Text -----------------------------------------------------------------

void TfrmTesvano::beginTextEditing() {
    const TPointerToolState& pointer = FCore.pointer();
    const TPointF pos =
        pointer.FStickyExists ? pointer.FStickyPoint : FCanvasPart->canvas().view().screenToReal(pointer.FLastMousePos);
    FTextPanel->beginEditing(pos);
    FBuilt.tabConTop->setCurrentWidget(FTextPanel);
    FBuilt.edText->setFocus();
    FCanvasPart->refresh();
}

void TfrmTesvano::endTextEditing() { FTextPanel->endEditing(); }

void TfrmTesvano::cancelTextEditing() { FTextPanel->cancelEditing(); }

