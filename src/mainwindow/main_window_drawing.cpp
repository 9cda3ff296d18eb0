// The tools' option boxes in the window: arithmetic on Enter, a click that
// selects a box's text, the selected lines' length and ellipses' size from
// the line and ellipse boxes; and the text tool's start and end of an edit,
// its text box's shortcuts and the font list dialog.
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

#include <functional>

namespace {

// Hands the watched widget's events to a function; true from it eats the event.
class TEventHook : public QObject {
public:
    TEventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> onEvent)
        : QObject(parent), FOnEvent(std::move(onEvent)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return FOnEvent(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> FOnEvent;
};

}  // namespace

void TfrmTesvano::connectDrawingToolControls() {
    // Enter in the line and ellipse boxes, once the panel has put the typed
    // value in, gives the selected lines their length and ellipses their size.
    const auto* line = static_cast<const TLinePanel*>(toolPage(TToolKind::Line)->panel);
    const auto* ellipse = static_cast<const TEllipsePanel*>(toolPage(TToolKind::Circle)->panel);
    const auto sizeEntered = [this, line, ellipse](TNumberBox* box) {
        const TUnitMode unit = FServices.FOptions.UnitMode();
        // A changed shape's mandala set is laid again (the master holds the identifier first).
        const auto layMandalaCopies = [this](int id) {
            const int index = FCore.documentState().PathList.indexOfID(id);
            if (index >= 0)
                FCore.mandalaCommands().updateMandalaCopies(FCore.documentState().PathList.keyAt(index), true);
        };
        if (box == line->length()) {
            setSelectedLinesLength(FCore, float(getNumberBoxValueInMm(*box, unit)), layMandalaCopies);
        } else if (box == ellipse->width() || box == ellipse->height()) {
            const std::optional<TEllipseSize> size = ellipseSizeFromBoxes(
                ellipse->widthFixed()->isChecked(), getNumberBoxValueInMm(*ellipse->width(), unit),
                ellipse->heightFixed()->isChecked(), getNumberBoxValueInMm(*ellipse->height(), unit));
            if (size)
                setSelectedEllipsesSize(FCore, size->width, size->height, layMandalaCopies);
        }
    };
    // Every box's Enter ends with the selection's labels and states shown again.
    for (const TToolPage& page : FToolPages)
        if (page.panel)
            connect(page.panel, &TToolPanel::expressionEntered, this, [this, sizeEntered](TNumberBox* box) {
                sizeEntered(box);
                updateSelectionActions();
            });

    // The text box: the clipboard's shortcuts act on it while it has the
    // focus, and the last key pressed in it is kept.
    FBuilt.edText->installEventFilter(new TEventHook(this, [this](QObject*, QEvent* event) {
        switch (event->type()) {
        case QEvent::FocusIn:
            for (const char* name : {"actCopyToClipboard", "actCutToClipboard", "actPasteFromClipboard"})
                FActions.find(name)->setEnabled(false);
            break;
        case QEvent::FocusOut:
            for (const char* name : {"actCopyToClipboard", "actCutToClipboard", "actPasteFromClipboard"})
                FActions.find(name)->setEnabled(true);
            break;
        case QEvent::KeyPress:
            FText.FLastTextEditKey = static_cast<QKeyEvent*>(event)->key();
            break;
        default:
            break;
        }
        return false;
    }));
    // The font list dialog edits the font box's names.
    FActions.on("actEditFontList", [this] {
        TfrmFontList* dialog = frmFontList();
        QStringList names;
        for (int i = 0; i < FBuilt.cmbFontNames->count(); ++i)
            names.append(FBuilt.cmbFontNames->itemText(i));
        dialog->memoFontList->setPlainText(names.join(QLatin1Char('\n')));
        if (dialog->memoPreviewText->toPlainText().isEmpty()) {
            QStringList sample = {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                                  QStringLiteral("abcdefghijklmnopqrstuvwxyz"), QStringLiteral("0123456789 3.14 3,14"),
                                  QStringLiteral("-+*/;@!\"#$%&'(){}[]<>?_\\=~|^")};
            if (FServices.FLangID == QStringLiteral("ja"))
                sample.append(QStringLiteral("これは日本語です。あいうえおかきくけこ。"));
            dialog->memoPreviewText->setPlainText(sample.join(QLatin1Char('\n')));
        }
        if (execDialog(dialog) != QDialog::Accepted)
            return;
        const QSignalBlocker quiet(FBuilt.cmbFontNames);
        FBuilt.cmbFontNames->clear();
        FBuilt.cmbFontNames->addItems(dialog->fontNames());
        FBuilt.cmbFontNames->setCurrentIndex(FBuilt.cmbFontNames->count() > 0 ? 0 : -1);
    });
    // A switch to another tool cancels a running text edit.
    connect(FBuilt.toolGroup, &QButtonGroup::idToggled, this, [this](int row, bool checked) {
        if (checked && FCore.tools().rows().at(std::size_t(row)).kind != TToolKind::Text && FText.isEditing())
            guarded(FPrompts, [this] { cancelTextEditing(); });
    });
}

bool TfrmTesvano::beginTextAtPointer() {
    beginTextEditing();
    return true;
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

TfrmFontList* TfrmTesvano::frmFontList() {
    if (!FfrmFontList)
        FfrmFontList = new TfrmFontList(this, [this] { return FServiceSteps->systemFontFamilies(); });
    return FfrmFontList;
}
