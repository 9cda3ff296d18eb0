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

#include <algorithm>
#include <functional>
#include <iterator>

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

// The number boxes whose Enter evaluates their text as arithmetic.
const char* const kExpressionBoxes[] = {
    "nbLineLength1",       "nbLineAngle",        "nbEllipseXlen1",      "nbEllipseYlen1",    "nbRforArc1",
    "nbArc_HalfMoonRatio", "nbRectWidth1",       "nbRectHeight1",       "nbFontSize",        "nbTextRotation",
    "nbTextTracking",      "nbTextRadius1",      "nbFixedPitchLen1",    "nbNumOfStitchingHoles", "nbR",
    "nbOffsetDist1",       "nbCenterLineLength1", "nbNumDividingCenter", "nbMarkingDistance1", "nbMarkLen1",
    "nbBackdropX1",        "nbBackdropY1",       "nbBackdropAngle",     "nbBackdropDpi",     "nbDim_Gap1",
    "nbDMS_FontSize",      "nbDMS_Precision",    "nbNotchDepth1",       "nbNotchAngle",      "nbMandala_NumSections",
    "nbMandala_Rotation",  "nbMandala_circle_factor",
};

// The boxes whose whole text a click selects.
const char* const kSelectOnClickBoxes[] = {
    "nbLineLength1",      "nbLineAngle",      "nbEllipseXlen1",      "nbEllipseYlen1",     "nbRforArc1",
    "nbArc_HalfMoonRatio", "nbRectWidth1",    "nbRectHeight1",       "nbR",                "nbOffsetDist1",
    "nbCenterLineLength1", "nbNumDividingCenter", "nbMarkingDistance1", "nbMarkLen1",      "nbBackdropX1",
    "nbBackdropY1",       "nbBackdropAngle",  "nbBackdropDpi",       "nbNotchDepth1",      "nbNotchAngle",
    "nbMandala_NumSections", "nbMandala_Rotation", "nbMandala_circle_factor", "nbFontSize", "nbTextRotation",
    "nbTextTracking",     "nbTextRadius1",
};

template <std::size_t N>
bool isOneOf(const QString& name, const char* const (&names)[N]) {
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == QLatin1String(n); });
}

}  // namespace

void TfrmTesvano::connectDrawingToolControls() {
    // Enter in the 32 boxes; the boxes of parts still to come join when they exist.
    auto* enterHook = new TEventHook(this, [this](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        auto* box = static_cast<TNumberBox*>(watched);
        guarded(FPrompts, [&] {
            // A malformed expression throws before anything changes.
            box->setValue(TExpressionParser(QLatin1Char('.'), 2).ParseExpressionToFloat(box->text()));
            const TUnitMode unit = FServices.FOptions.UnitMode();
            // A changed shape's mandala set is laid again (the master holds the identifier first).
            const auto layMandalaCopies = [this](int id) {
                const int index = FCore.documentState().PathList.indexOfID(id);
                if (index >= 0)
                    FCore.mandalaCommands().updateMandalaCopies(FCore.documentState().PathList.keyAt(index), true);
            };
            // The line and ellipse boxes give the selected lines their length and ellipses their size.
            const auto* line = static_cast<const TLinePanel*>(toolPage(TToolKind::Line)->panel);
            const auto* ellipse = static_cast<const TEllipsePanel*>(toolPage(TToolKind::Circle)->panel);
            if (box == line->length()) {
                setSelectedLinesLength(FCore, float(getNumberBoxValueInMm(*box, unit)), layMandalaCopies);
            } else if (box == ellipse->width() || box == ellipse->height()) {
                const std::optional<TEllipseSize> size = ellipseSizeFromBoxes(
                    ellipse->widthFixed()->isChecked(), getNumberBoxValueInMm(*ellipse->width(), unit),
                    ellipse->heightFixed()->isChecked(), getNumberBoxValueInMm(*ellipse->height(), unit));
                if (size)
                    setSelectedEllipsesSize(FCore, size->width, size->height, layMandalaCopies);
            }
            updateSelectionActions();
        });
        return true;
    });
    for (TNumberBox* b : findChildren<TNumberBox*>()) {
        if (isOneOf(b->objectName(), kExpressionBoxes))
            b->installEventFilter(enterHook);
        if (isOneOf(b->objectName(), kSelectOnClickBoxes))
            connect(b, &TNumberBox::clicked, b, &QLineEdit::selectAll);
    }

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
