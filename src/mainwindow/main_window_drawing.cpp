// The option boxes of the drawing tools' tabs and the text tool: arithmetic
// on Enter, the ticks that follow typed values, the selection's length and
// size from the boxes, and the text box's edit of a text shape.
#include "mainwindow/main_window.h"

#include "tools/mandala_commands.h"

#include "core/expression_parser.h"
#include "widgets/font_list.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"
#include "tools/property_boxes.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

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

// Puts w into the page's row before `before` (or before the closing stretch).
void insertInto(QWidget* page, QWidget* w, QWidget* before = nullptr) {
    auto* row = static_cast<QHBoxLayout*>(page->layout());
    const int at = before ? row->indexOf(before) : row->count() - 1;
    row->insertWidget(at < 0 ? row->count() : at, w);
}

}  // namespace

void TfrmTesvano::createDrawingToolControls() {
    auto page = [this](const char* name) { return tabConTop->findChild<QWidget*>(QString::fromLatin1(name)); };
    auto box = [this](const char* name) { return findChild<TNumberBox*>(QString::fromLatin1(name)); };
    auto check = [](QWidget* parent, const char* name, const QString& text) {
        auto* c = new QCheckBox(text, parent);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };

    // Text: the box the text is typed into, its cancel button and the settings.
    QWidget* text = page("tabTop_Text");
    nbTextRadius1 = box("nbTextRadius1");
    nbTextRadius1->setToolTip(tr("Text Radius"));
    edText = new QLineEdit(text);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setMinimumWidth(200);
    edText->setEnabled(false);
    insertInto(text, edText, cmbFontNames);
    auto* cancel = new QPushButton(tr("Cancel"), text);
    cancel->setObjectName(QStringLiteral("btnCancelTextEditing"));
    cancel->setEnabled(false);
    btnCancelTextEditing = cancel;
    insertInto(text, cancel, cmbFontNames);
    auto* editFonts = new QToolButton(text);
    editFonts->setObjectName(QStringLiteral("btnEditFontList"));
    QAction* actEditFontList = makeAction("actEditFontList", tr("Edit Font List"));
    editFonts->setDefaultAction(actEditFontList);
    editFonts->setText(QStringLiteral("..."));
    insertInto(text, editFonts, nbFontSize);
    nbTextRotation = makeNumberBox(text, "nbTextRotation", 1, -180, 180, 0);
    insertInto(text, nbTextRotation, nbTextRadius1);
    nbTextTracking = makeNumberBox(text, "nbTextTracking", 2, 0.8, 100, 1);
    nbTextTracking->setStep(0.05);
    nbTextTracking->setToolTip(tr("Text Stretch"));
    insertInto(text, nbTextTracking, nbTextRadius1);
    chkTextFill = check(text, "chkTextFill", tr("Fill"));
    chkTextFill->setChecked(true);
    insertInto(text, chkTextFill);
}

void TfrmTesvano::connectDrawingToolControls() {
    // Enter in the 32 boxes; the boxes of parts still to come join when they exist.
    auto* enterHook = new TEventHook(this, [this](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        auto* numberBox = static_cast<TNumberBox*>(watched);
        guarded(FPrompts, [&] { nbLineLength1KeyDown(numberBox, key); });
        return true;
    });
    for (const char* name : kExpressionBoxes)
        if (auto* b = findChild<TNumberBox*>(QString::fromLatin1(name)))
            b->installEventFilter(enterHook);
    for (const char* name : kSelectOnClickBoxes)
        if (auto* b = findChild<TNumberBox*>(QString::fromLatin1(name)))
            connect(b, &TNumberBox::clicked, b, &QLineEdit::selectAll);

    // The text box.
    connect(edText, &QLineEdit::editingFinished, this, [this] { guarded(FPrompts, [this] { edTextChange(); }); });
    edText->installEventFilter(new TEventHook(this, [this](QObject*, QEvent* event) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Their shortcuts act on the text box meanwhile.
            for (const char* name : {"actCopyToClipboard", "actCutToClipboard", "actPasteFromClipboard"})
                action(name)->setEnabled(false);
            break;
        case QEvent::FocusOut:
            for (const char* name : {"actCopyToClipboard", "actCutToClipboard", "actPasteFromClipboard"})
                action(name)->setEnabled(true);
            break;
        case QEvent::KeyPress:
            FText.FLastTextEditKey = static_cast<QKeyEvent*>(event)->key();
            break;
        default:
            break;
        }
        return false;
    }));
    connect(static_cast<QPushButton*>(btnCancelTextEditing), &QPushButton::clicked, this,
            [this] { guarded(FPrompts, [this] { btnCancelTextEditingClick(); }); });
    auto settingsChanged = [this] { guarded(FPrompts, [this] { nbFontSizeChange(); }); };
    for (TNumberBox* b : {nbFontSize, nbTextRotation, nbTextTracking, nbTextRadius1})
        connect(b, &TNumberBox::valueChanged, this, settingsChanged);
    connect(cmbFontNames, &QComboBox::currentIndexChanged, this, settingsChanged);
    connect(chkTextFill, &QCheckBox::toggled, this, settingsChanged);
    onAction("actEditFontList", [this] { actEditFontListExecute(); });
    // A switch to another tool cancels a running text edit.
    connect(toolGroup, &QButtonGroup::idToggled, this, [this](int row, bool checked) {
        if (checked && FCore.tools().rows().at(std::size_t(row)).kind != TToolKind::Text && FText.isEditing())
            guarded(FPrompts, [this] { cancelTextEditing(); });
    });
}

bool TfrmTesvano::beginTextAtPointer() {
    beginTextEditing();
    return true;
}

void TfrmTesvano::nbLineLength1KeyDown(TNumberBox* box, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // A malformed expression throws before anything changes.
    box->setValue(TExpressionParser(QLatin1Char('.'), 2).ParseExpressionToFloat(box->text()));
    const TUnitMode unit = FServices.FOptions.UnitMode();
    // A changed shape's mandala set is laid again (the master holds the identifier first).
    const auto layMandalaCopies = [this](int id) {
        const int index = FDocument.PathList.indexOfID(id);
        if (index >= 0)
            FMandalaCommands->updateMandalaCopies(FDocument.PathList.keyAt(index), true);
    };
    if (box == nbLineLength1) {
        setSelectedLinesLength(FCore, float(getNumberBoxValueInMm(*nbLineLength1, unit)), layMandalaCopies);
    } else if (box == nbEllipseXlen1 || box == nbEllipseYlen1) {
        const std::optional<TEllipseSize> size =
            ellipseSizeFromBoxes(chkEllipseXlen->isChecked(), getNumberBoxValueInMm(*nbEllipseXlen1, unit),
                                 chkEllipseYlen->isChecked(), getNumberBoxValueInMm(*nbEllipseYlen1, unit));
        if (size)
            setSelectedEllipsesSize(FCore, size->width, size->height, layMandalaCopies);
    }
    updateSelectionActions();
}

// ---- Text -----------------------------------------------------------------

TTextSettings TfrmTesvano::textSettings() const {
    TTextSettings s;
    s.fontSize = float(nbFontSize->value());
    s.rotation = float(nbTextRotation->value());
    s.fontFamily = cmbFontNames->currentText();
    s.stretch = float(nbTextTracking->value());
    s.radius = float(getNumberBoxValueInMm(*nbTextRadius1, FServices.FOptions.UnitMode()));
    s.fill = chkTextFill->isChecked();
    return s;
}

void TfrmTesvano::beginTextEditing() {
    const TPointF pos =
        FTool.FStickyExists ? FTool.FStickyPoint : viewTransform().screenToReal(FTool.FLastMousePos);
    ::beginTextEditing(FCore, FText, pos, chkTextFill->isChecked());
    {
        const QSignalBlocker quiet(edText);
        edText->clear();
    }
    nbTextTracking->setValue(1);
    nbTextRadius1->setValue(0);
    edText->setEnabled(true);
    btnCancelTextEditing->setEnabled(true);
    tabConTop->setCurrentWidget(tabConTop->findChild<QWidget*>(QStringLiteral("tabTop_Text")));
    edText->setFocus();
    refreshCanvas();
}

void TfrmTesvano::endTextEditing() {
    ::endTextEditing(FText);
    const QSignalBlocker quiet(edText);
    edText->clear();
    if (edText->hasFocus())
        edText->clearFocus();
    edText->setEnabled(false);
    btnCancelTextEditing->setEnabled(false);
}

void TfrmTesvano::cancelTextEditing() {
    const std::optional<QString> own = ::cancelTextEditing(FCore, FText);
    if (!FText.isEditing()) {
        endTextEditing();
        return;
    }
    const QSignalBlocker quiet(edText);
    if (own)
        edText->setText(*own);
    edText->clearFocus();
}

void TfrmTesvano::btnCancelTextEditingClick() {
    cancelTextEditing();
    refreshCanvas();
}

void TfrmTesvano::edTextChange() {
    if (!FText.isEditing())
        return;
    {
        const QSignalBlocker quiet(edText);
        edText->clearFocus();
    }
    commitEditedText(FCore, FText, edText->text(), textSettings());
    if (!FText.isEditing())
        endTextEditing();
    updateSelectionActions();
    refreshCanvas();
}

void TfrmTesvano::nbFontSizeChange() {
    applyTextSettings(FCore, FText, textSettings());
}

TfrmFontList* TfrmTesvano::frmFontList() {
    if (!FfrmFontList)
        FfrmFontList = new TfrmFontList(this, [this] { return FServiceSteps->systemFontFamilies(); });
    return FfrmFontList;
}

void TfrmTesvano::actEditFontListExecute() {
    TfrmFontList* dialog = frmFontList();
    QStringList names;
    for (int i = 0; i < cmbFontNames->count(); ++i)
        names.append(cmbFontNames->itemText(i));
    dialog->memoFontList->setPlainText(names.join(QLatin1Char('\n')));
    if (dialog->memoPreviewText->toPlainText().isEmpty()) {
        QStringList sample = {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
                              QStringLiteral("0123456789 3.14 3,14"),
                              QStringLiteral("-+*/;@!\"#$%&'(){}[]<>?_\\=~|^")};
        if (FServices.FLangID == QStringLiteral("ja"))
            sample.append(QStringLiteral("これは日本語です。あいうえおかきくけこ。"));
        dialog->memoPreviewText->setPlainText(sample.join(QLatin1Char('\n')));
    }
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    const QSignalBlocker quiet(cmbFontNames);
    cmbFontNames->clear();
    cmbFontNames->addItems(dialog->fontNames());
    cmbFontNames->setCurrentIndex(cmbFontNames->count() > 0 ? 0 : -1);
}
