#pragma once

#include <QString>

#include <memory>
#include <vector>

class Prompts;
class QMenu;
class QMenuBar;
class QWidget;
class TEditorCore;
class TfrmTesvano;
class TLanguageMenu;
class TPieceGenerators;
class TfrmBoxJoint;
class TfrmLetterStampSimulator;
class TWindowActions;
struct TGeneratorTables;

// The pattern generators' actions, their menu and right-panel buttons, and
// the dialogs they show. The shapes are made by the generators' commands of
// the tools; this part shows the dialog and hands the values over.
class TGeneratorDialogs {
public:
    // A generator's action beyond the program's own (a test's), made with them.
    struct TAddedAction {
        const char* name;
        QString text;
    };

    TGeneratorDialogs(TfrmTesvano& window, TEditorCore& core, Prompts& prompts, TLanguageMenu& language,
                      TWindowActions& actions);
    ~TGeneratorDialogs();

    // Makes the generators' actions and connects them.
    void createActions(const std::vector<TAddedAction>& added);
    // The Pattern Generators menu (before `before` in the menu bar), the
    // design aids in the Tools menu and the right panel's buttons, from the
    // tables.
    void createMenus(QMenuBar& bar, QMenu* before, QMenu& tools, QWidget& rightButtons,
                     const TGeneratorTables& tables);

private:
    [[maybe_unused]] TfrmTesvano& FWindow;
    [[maybe_unused]] TEditorCore& FCore;
    [[maybe_unused]] Prompts& FPrompts;
    [[maybe_unused]] TLanguageMenu& FLanguage;
    TWindowActions& FActions;
    std::unique_ptr<TPieceGenerators> FPieces;  // jigsaw, cap, watch band, dice cup
    TfrmBoxJoint* FBoxJoint = nullptr;  // made at first use and kept (the window owns it)
    TfrmLetterStampSimulator* FLetterStamp = nullptr;  // likewise
};
