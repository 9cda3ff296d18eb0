/*
 * Turns button and menu commands into generated pieces by handing the editor core to free
 * functions that do the drawing. The jigsaw, watch band and dice cup commands first run a dialog
 * through the language menu, and go on only when it is accepted; the cap pattern, pass case and
 * demo commands call their function at once. Each dialog is made at its first use and kept for
 * later openings.
 */
#include "mainwindow/piece_generators.h"

#include "mainwindow/language_menu.h"
#include "mainwindow/main_window.h"
#include "tools/cap_pattern_command.h"
#include "tools/dice_cup.h"
#include "tools/demo_drawings.h"
#include "tools/jigsaw_command.h"
#include "tools/pass_case.h"
#include "tools/watch_band_command.h"
#include "widgets/dice_cup_dialog.h"
#include "widgets/jigsaw_dialog.h"
#include "widgets/prompts.h"
#include "widgets/watch_wizard.h"

#include <QPushButton>

TPieceGenerators::TPieceGenerators(TfrmTesvano& window, TEditorCore& core, Prompts& prompts,
                                   TLanguageMenu& language)
    : FWindow(window), FCore(core), FPrompts(prompts), FLanguage(language) {}

TfrmJigsaw& TPieceGenerators::jigsawDialog() {
    // Later calls get this same dialog, so whatever a caller does not set again carries over from
    // the last opening.
    if (!FJigsaw)
        FJigsaw = new TfrmJigsaw(FPrompts, &FWindow);
    return *FJigsaw;
}

TfrmWatchWizard& TPieceGenerators::watchWizard() {
    if (!FWatchWizard)
        FWatchWizard = new TfrmWatchWizard(FPrompts, &FWindow);
    return *FWatchWizard;
}

void TPieceGenerators::btnJigSawClick() {
    TfrmJigsaw& dialog = jigsawDialog();
    // Set at each opening, since the options dialog may have changed the unit while this dialog
    // was kept.
    dialog.setUnitMode(FWindow.state().services.FOptions);
    if (FLanguage.execDialog(&dialog) != QDialog::Accepted)
        return;
    addJigsawPuzzle(FCore, dialog.settings());
}

void TPieceGenerators::actMakeCapPatternExecute() { addCapPattern(FCore); }

void TPieceGenerators::btnWatchBandClick() {
    // Checked before the wizard is made or shown, so a refused drawing costs the user no input.
    if (!watchBandDrawingIsEmpty(FCore))
        return;
    TfrmWatchWizard& wizard = watchWizard();
    // Create waits for a Calculate in this opening.
    wizard.btnWB_Create->setEnabled(false);
    wizard.setUnitMode(FWindow.state().services.FOptions);
    if (FLanguage.execDialog(&wizard) != QDialog::Accepted)
        return;
    addWatchBand(FCore, wizard.calculatedInputs(), wizard.calculation());
}

TfrmDiceCup& TPieceGenerators::diceCupDialog() {
    if (!FDiceCup)
        FDiceCup = new TfrmDiceCup(&FWindow);
    return *FDiceCup;
}

void TPieceGenerators::actMakeDiceCupExecute(const QString& caption) {
    TfrmDiceCup& dialog = diceCupDialog();
    dialog.setWindowTitle(caption);
    dialog.setUnitMode(FWindow.state().services.FOptions);
    if (FLanguage.execDialog(&dialog) != QDialog::Accepted)
        return;
    ::actMakeDiceCupExecute(FCore, dialog.inputs());
}

// The leading :: reaches the free function; without it the lookup stops at this member, which
// takes no arguments.
void TPieceGenerators::btnAddCaseClick() { ::btnAddCaseClick(FCore, FWindow.state().stitching.FPrickingIronGroups); }

void TPieceGenerators::btnAddDemoDataClick() { ::btnAddDemoDataClick(FCore); }

void TPieceGenerators::btnDemoStarClick() { ::btnDemoStarClick(FCore); }

void TPieceGenerators::addHiddenButtons(QWidget& rightPanel) {
    const auto hiddenButton = [&](const char* name, const QString& text, void (TPieceGenerators::*click)()) {
        auto* button = new QPushButton(text, &rightPanel);
        button->setObjectName(QString::fromLatin1(name));
        button->hide();
        // Qt ignores click() on a disabled button, so a caller must enable it first.
        button->setEnabled(false);
        // The panel as context ends the connection with it, but this object must live as long as
        // clicks can come. The member pointer is captured by value because the parameter is gone
        // by then.
        QObject::connect(button, &QPushButton::clicked, &rightPanel,
                         [this, click] { guarded(FPrompts, [&] { (this->*click)(); }); });
    };
    hiddenButton("btnAddCase", QStringLiteral("Passcase"), &TPieceGenerators::btnAddCaseClick);
    hiddenButton("btnAddDemoData", QStringLiteral("Demo Data"), &TPieceGenerators::btnAddDemoDataClick);
}
