#pragma once

class Prompts;
class TEditorCore;
class QString;
class TfrmDiceCup;
class TfrmJigsaw;
class TfrmTesvano;
class TfrmWatchWizard;
class TLanguageMenu;
class QWidget;

// The generators that draw pattern pieces from a few measurements: the
// jigsaw puzzle, the cap's panel and brim, and the watch band's hole strap.
// This part shows their dialogs (translated, in the options' unit) and hands
// what they hold to the commands of the tools, which do the work.
class TPieceGenerators {
public:
    TPieceGenerators(TfrmTesvano& window, TEditorCore& core, Prompts& prompts, TLanguageMenu& language);

    // The puzzle dialog, then the puzzle; Cancel changes nothing.
    void btnJigSawClick();
    // The two cap pieces, without a dialog.
    void actMakeCapPatternExecute();
    // Into an empty drawing only: the wizard, then the strap on Create.
    void btnWatchBandClick();
    // The designer under this caption, then the cup on OK; Cancel changes nothing.
    void actMakeDiceCupExecute(const QString& caption);
    // The pass case: its size dialog (untranslated, millimetres), then the
    // pieces. The demo figure and the demo star.
    void btnAddCaseClick();
    void btnAddDemoDataClick();
    void btnDemoStarClick();
    // The pass-case and demo-figure buttons of the right panel: hidden and
    // disabled, and no part of its layout, so they take no room there.
    void addHiddenButtons(QWidget& rightPanel);

    // The dialogs, made on first use and kept with their values.
    TfrmJigsaw& jigsawDialog();
    TfrmWatchWizard& watchWizard();
    TfrmDiceCup& diceCupDialog();

private:
    TfrmTesvano& FWindow;
    TEditorCore& FCore;
    Prompts& FPrompts;
    TLanguageMenu& FLanguage;
    // Made at first use and kept, so their values stay between showings;
    // the window owns them.
    TfrmJigsaw* FJigsaw = nullptr;
    TfrmWatchWizard* FWatchWizard = nullptr;
    TfrmDiceCup* FDiceCup = nullptr;
};
