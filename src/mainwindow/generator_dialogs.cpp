/*
 * Sets up the actions of the pattern generators and design aids, and places them in menus and
 * buttons. A triggered action either runs a command on the editing core directly or first shows a
 * dialog and passes its values on; the piece generators handle their own four actions.
 * createActions has to come before createMenus, which relies on the actions and on the piece
 * generators made there.
 */
#include "mainwindow/generator_dialogs.h"

#include "mainwindow/generator_menus.h"
#include "mainwindow/language_menu.h"
#include "mainwindow/main_window.h"
#include "mainwindow/piece_generators.h"
#include "mainwindow/window_actions.h"
#include "tools/box_joint_command.h"
#include "tools/design_guides.h"
#include "tools/stamp_frame.h"
#include "widgets/box_joint_dialog.h"
#include "widgets/letter_stamp_simulator.h"

#include <QMenu>
#include <QMenuBar>

TGeneratorDialogs::TGeneratorDialogs(TfrmTesvano& window, TEditorCore& core, Prompts& prompts,
                                     TLanguageMenu& language, TWindowActions& actions)
    : FWindow(window), FCore(core), FPrompts(prompts), FLanguage(language), FActions(actions) {}

// Defined here and not in the header, where TPieceGenerators is only declared: the unique_ptr
// needs the complete type to delete it.
TGeneratorDialogs::~TGeneratorDialogs() = default;

void TGeneratorDialogs::createActions(const std::vector<TAddedAction>& added) {
    const auto tr = [](const char* text) { return TfrmTesvano::tr(text); };
    // Box Joint Maker: the dialog, then Make Pattern.
    FActions.makeOn("actBoxJoint", tr("Box Joint Maker"), [this] {
        // Made once and kept, so its values stay between showings.
        if (!FBoxJoint)
            FBoxJoint = new TfrmBoxJoint(&FWindow);
        TfrmBoxJoint* dialog = FBoxJoint;
        // The dialog is kept between showings, so units and title are set again each time. A
        // change of units or of the menu entry's text then shows at the next opening.
        dialog->setUnitMode(FWindow.state().services.FOptions);
        dialog->setWindowTitle(FActions.require("actBoxJoint")->text());
        // A cancelled dialog leaves the drawing alone, but the dialog object and its entries
        // remain for the next time.
        if (FLanguage.execDialog(dialog) != QDialog::Accepted)
            return;
        actBoxJointExecute(FCore, dialog->readBoxValues());
    });
    // Made before the actions that use it. Their handlers reach it through this object when
    // triggered, so it has to stay in place as long as they can fire.
    FPieces = std::make_unique<TPieceGenerators>(FWindow, FCore, FPrompts, FLanguage);
    FActions.makeOn("actJigSaw", tr("Jigsaw Puzzle"), [this] { FPieces->btnJigSawClick(); });
    FActions.makeOn("actMakeCapPattern", tr("Make Cap Pattern"), [this] { FPieces->actMakeCapPatternExecute(); });
    FActions.makeOn("actWatchBand", tr("Watch Band"), [this] { FPieces->btnWatchBandClick(); });
    // The action's text is looked up at each click, so the designer gets the current wording.
    FActions.makeOn("actMakeDiceCup", tr("Dice Cup Designer"),
                    [this] { FPieces->actMakeDiceCupExecute(FActions.require("actMakeDiceCup")->text()); });
    // The design aids: the ratio guides and the golden spiral of the
    // selected-items menu.
    FActions.makeOn("actDesignHelper_GoldenRatio", tr("Golden Ratio Guide"),
                    [this] { actDesignHelper_GoldenRatioExecute(FCore); });
    FActions.makeOn("actDesignHelper_WhiteSilverRatio", tr("White Silver Ratio"),
                    [this] { actDesignHelper_WhiteSilverRatioExecute(FCore); });
    FActions.makeOn("actDrawGoldenSpiral", tr("Draw golden spiral"), [this] { actDrawGoldenSpiralExecute(FCore); });
    // Letter Stamp Simulator: the font sets read again at each opening, then
    // the frame of the stamped block, which follows the pointer.
    FActions.makeOn("actLetterStampSimulator", tr("Letter Stamp Simulator"), [this] {
        if (!FLetterStamp)
            FLetterStamp = new TfrmLetterStampSimulator(FPrompts, &FWindow);
        TfrmLetterStampSimulator* dialog = FLetterStamp;
        dialog->prepareOpening(FWindow.state().services.FAppDataPath);
        // The dialog's result is not looked at. Whether a frame follows depends on frameCreate
        // alone, and closing the simulator without asking for one changes nothing in the drawing.
        FLanguage.execDialog(dialog);
        if (dialog->frameCreate())
            actLetterStampSimulatorExecute(FCore, dialog->frameSize());
    });
    // These get a name and a text but no handler, unlike the actions above. They are made here so
    // that they exist before the menus are filled.
    for (const TAddedAction& action : added)
        FActions.make(action.name, action.text);
}

void TGeneratorDialogs::createMenus(QMenuBar& bar, QMenu* before, QMenu& tools, QWidget& rightButtons,
                                    const TGeneratorTables& tables) {
    // The menu bar is given as parent because neither insertMenu nor addMenu takes ownership of a
    // menu. With no menu to go before, it lands at the end of the bar.
    auto* menu = new QMenu(TfrmTesvano::tr("Pattern Generators"), &bar);
    menu->setObjectName(QStringLiteral("actGeneratorsMenu"));
    if (before)
        bar.insertMenu(before->menuAction(), menu);
    else
        bar.addMenu(menu);
    // Menu, Tools menu and buttons are filled from the same tables and the same set of actions, so
    // a generator's entries in different places share one action.
    fillGeneratorMenu(*menu, tables, FActions);
    fillGeneratorToolsMenu(tools, tables, FActions);
    fillGeneratorButtons(rightButtons, tables, FActions);
    // The right panel that holds the generators' buttons.
    if (QWidget* rightPanel = rightButtons.parentWidget())
        FPieces->addHiddenButtons(*rightPanel);
}
