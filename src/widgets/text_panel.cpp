/*
 * Ties the row of text controls to the window's one TTextEditing record, which names the text
 * under edit. An edit starts in beginEditing or loadText, finished typing goes through commitText,
 * and a changed font, size or other setting goes straight to applyTextSettings with a fresh
 * reading of the controls. An edit stops through endEditing, which shuts the text box until the
 * next start. Where code rather than the user changes the text box, its signals are blocked,
 * because QLineEdit reports a lost focus as finished editing and that would commit the text.
 */
#include "widgets/text_panel.h"

#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/selection_commands.h"
#include "tools/text_tool.h"
#include "io/vek_options.h"
#include "model/vek_path.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

TTextPanel::TTextPanel(QWidget* parent, TEditorCore& editor, TTextEditing& editing, QAction* editFontList)
    : TToolPanel(parent, "tabTop_Text", editor), FEditing(editing) {
    FText = new QLineEdit(this);
    FText->setObjectName(QStringLiteral("edText"));
    FText->setMinimumWidth(200);
    // Closed until beginEditing or loadText opens it; the cancel button follows the same state.
    FText->setEnabled(false);
    add(FText);
    FCancel = new QPushButton(QStringLiteral("Cancel Editing"), this);
    FCancel->setObjectName(QStringLiteral("btnCancelTextEditing"));
    FCancel->setEnabled(false);
    add(FCancel);
    FFonts = new QComboBox(this);
    FFonts->setObjectName(QStringLiteral("cmbFontNames"));
    FFonts->setMaxVisibleItems(20);
    add(FFonts);
    auto* editFonts = FEditFonts = new QToolButton(this);
    editFonts->setObjectName(QStringLiteral("btnEditFontList"));
    editFonts->setDefaultAction(editFontList);
    // Must follow setDefaultAction, which puts the action's own text on the button.
    editFonts->setText(QStringLiteral("..."));
    add(editFonts);
    // Each box's caption names it, also for screen readers.
    QLabel* size = addLabel(QStringLiteral("Font Size:"), "lblTextFontSize");
    FSize = addNumberBox("nbFontSize", 1, optionlimits::kTextFontSize.min, optionlimits::kTextFontSize.max, 10);
    size->setBuddy(FSize);
    QLabel* rotation = addLabel(QStringLiteral("Rotation:"), "lblTextRotation");
    FRotation = addNumberBox("nbTextRotation", 1, -180, 180, 0);
    rotation->setBuddy(FRotation);
    QLabel* stretch = addLabel(QStringLiteral("Text Stretch:"), "lblTextTracking");
    FTracking = addNumberBox("nbTextTracking", 2, 0.8, 100, 1);
    FTracking->setStep(0.05);
    stretch->setBuddy(FTracking);
    QLabel* radius = addLabel(QStringLiteral("Text Radius:"), "lblTextRadius");
    // A length box, so it follows the user's unit and settings() has to read it through mm().
    FRadius = addLengthBox("nbTextRadius1", 2, 0, 10000, 0);
    radius->setBuddy(FRadius);
    FFill = addCheck("chkTextFill", QStringLiteral("Fill"));
    FFill->setChecked(true);
    finishRow();
    // A lookup that finds nothing gives the button its built-in name until a translation is
    // applied.
    translateTexts([](const QString&) { return QString(); });

    // Connected after the controls have their starting values, so filling them in does not run the
    // handlers. Errors thrown by a handler are shown through these prompts.
    Prompts& prompts = editor.window().prompts();
    connect(FText, &QLineEdit::editingFinished, this, [this, &prompts] { guarded(prompts, [this] { commitText(); }); });
    connect(FCancel, &QPushButton::clicked, this, [this, &prompts] {
        guarded(prompts, [this] {
            cancelEditing();
            refresh();
        });
    });
    auto settingsChanged = [this, &prompts] {
        guarded(prompts, [this] { applyTextSettings(core(), FEditing, settings()); });
    };
    for (TNumberBox* box : {FSize, FRotation, FTracking, FRadius})
        connect(box, &TNumberBox::valueChanged, this, settingsChanged);
    connect(FFonts, &QComboBox::currentIndexChanged, this, settingsChanged);
    connect(FFill, &QCheckBox::toggled, this, settingsChanged);
}

void TTextPanel::translateTexts(TFunctionRef<QString(const QString&)> lookup) {
    // The button shows "..."; its name is the command's.
    const QString name = lookup(QStringLiteral("actEditFontList"));
    FEditFonts->setAccessibleName(name.isEmpty() ? QStringLiteral("Edit Font List") : name);
}

// Read afresh at each call. Only the radius is converted to millimetres; the other numbers are
// taken as the boxes show them.
TTextSettings TTextPanel::settings() const {
    TTextSettings s;
    s.fontSize = float(FSize->value());
    s.rotation = float(FRotation->value());
    s.fontFamily = FFonts->currentText();
    s.stretch = float(FTracking->value());
    s.radius = mm(*FRadius);
    s.fill = FFill->isChecked();
    return s;
}

void TTextPanel::beginEditing(TPointF pos) {
    ::beginTextEditing(core(), FEditing, pos, FFill->isChecked());
    {
        const QSignalBlocker quiet(FText);
        FText->clear();
    }
    // Reset after beginTextEditing, so a change signalled by these unblocked boxes meets the new
    // edit and not the one before it.
    FTracking->setValue(1);
    FRadius->setValue(0);
    FText->setEnabled(true);
    FCancel->setEnabled(true);
}

void TTextPanel::endEditing() {
    ::endTextEditing(FEditing);
    // Clearing the focus makes QLineEdit emit editingFinished, which would call commitText in the
    // middle of closing.
    const QSignalBlocker quiet(FText);
    FText->clear();
    if (FText->hasFocus())
        FText->clearFocus();
    FText->setEnabled(false);
    FCancel->setEnabled(false);
}

void TTextPanel::cancelEditing() {
    const std::optional<QString> own = ::cancelTextEditing(core(), FEditing);
    // Two outcomes: with no edit left the box is emptied and closed; otherwise the edit goes on,
    // and the box shows the text's own words if cancelTextEditing returned them.
    if (!FEditing.isEditing()) {
        endEditing();
        return;
    }
    const QSignalBlocker quiet(FText);
    if (own)
        FText->setText(*own);
    FText->clearFocus();
}

void TTextPanel::loadText(const TVek_Path& text) {
    // Must run while FEditing still refers to the previous text, or the typed words would have no
    // text to go to.
    if (FText->hasFocus())
        commitText();
    ::endTextEditing(FEditing);
    {
        // Showing the values is no edit of the text they come from.
        const QSignalBlocker quietText(FText);
        const QSignalBlocker quietFonts(FFonts);
        const QSignalBlocker quietFill(FFill);
        FText->setText(text.Text());
        // findText returns -1 for a family that is not in the list; the combo then keeps its
        // current choice.
        if (const int font = FFonts->findText(text.FontFamily()); font >= 0)
            FFonts->setCurrentIndex(font);
        FFill->setChecked(text.TextFill());
        for (TNumberBox* box : {FSize, FRotation, FTracking, FRadius})
            box->beginUpdate();
        FSize->setValue(text.FontSize());
        FRotation->setValue(text.Rotation());
        FTracking->setValue(text.TextStretch());
        // The text holds its radius in millimetres; the box shows it in the user's unit.
        setNumberBoxValueFromMm(text.TextRadius(), FRadius, core().lengthFormat());
        for (TNumberBox* box : {FSize, FRotation, FTracking, FRadius})
            box->endUpdate();
    }
    FText->setEnabled(true);
    FCancel->setEnabled(true);
    // The picked text enters FEditing only now, after the controls show its values, so a signal
    // raised while filling them cannot be applied to it.
    FEditing.FTextEditPosRp = text.StartPt();
    FEditing.FEditingText = text.ID();
}

void TTextPanel::commitText() {
    // editingFinished also comes when the box merely loses the focus, so a call without a running
    // edit is normal and does nothing.
    if (!FEditing.isEditing())
        return;
    {
        // Without the blocker, clearFocus would emit editingFinished and enter commitText a second
        // time for the same text.
        const QSignalBlocker quiet(FText);
        FText->clearFocus();
    }
    commitEditedText(core(), FEditing, FText->text(), settings());
    // commitEditedText decides whether the edit is over; if it goes on, the box stays open with
    // its text.
    if (!FEditing.isEditing())
        endEditing();
    core().selectionCommands().updateSelectionActions();
    refresh();
}
