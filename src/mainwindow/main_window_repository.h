#pragma once

#include "library/repository_tree.h"
#include "widgets/repository_window.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <memory>

class Prompts;
class QMenu;
class TfrmTesvano;
class TLockWait;
class TMainWindowServices;
class TPartsRepository;
class TRepositoryEditor;
struct TRepositoryLoadContext;

// The parts repository for the window's lifetime: made empty in the data
// folder and filled by the start-up step at start-up, its index and folder
// tree written at shut-down. Its commands open the repository window (the
// side bar's button, the key Y), register the selected shapes as a part
// (the canvas pop-up's "Repository Related" sub-menu) and import a folder of
// part files (the Edit menu).
class TRepositoryHolder {
public:
    explicit TRepositoryHolder(TMainWindowServices& steps);
    ~TRepositoryHolder();
    TRepositoryHolder(const TRepositoryHolder&) = delete;
    TRepositoryHolder& operator=(const TRepositoryHolder&) = delete;

    // The repository in the data folder, made empty, then filled by the
    // services' loading step (a test may put its own in place).
    void load(const QString& appDataPath);
    // The program's own loading: its parts unpacked into the data folder,
    // then every part file and the folder tree read. Nothing here keeps the
    // program from starting: what cannot be read or written is reported, and
    // the parts that can be are there.
    void loadOwnParts(const QString& appDataPath, Prompts& prompts, const TRepositoryLoadContext& context);
    // Each may throw; shut-down reports it and goes on. The tree takes the
    // window's expanded states first, and is merged with what another window
    // wrote to the tree file since (see TPartsRepository::saveRepositoryTree);
    // a tree file that could not be merged is reported. The tree waits for
    // another window's write with wait.
    void saveIndex() const;
    void saveTree(TLockWait& wait) const;

    TPartsRepository& parts() { return *FRepository; }
    TRepositoryEditor& editor() { return *FEditor; }

    // ---- Commands --------------------------------------------------------
    // The actions, the side bar's button, the Edit menu's entry and the
    // pop-up's sub-menu (selectedItemsMenu), once the window's menus exist.
    void createCommands(TfrmTesvano& window);
    QMenu* selectedItemsMenu() const { return FMenu; }
    // Opens the repository window, or rebuilds it where it is shown; the
    // index is written when the window changed the parts' order or set.
    void btnOpenRepositoryClick();
    // The selected shapes, merged and moved to the origin, become a new
    // part of the name the user gives.
    void miToPartsClick();
    // Asks for a folder and imports it.
    void actImportRepositoryExecute();
    // Copies the folder's files whose names are free into the repository
    // folder, reports how many, and loads the new parts into the top level.
    void importRepositoryFolder(const QString& folder);
    // The repository window; null until first opened.
    TfrmRepository* repositoryWindow() const { return FForm; }

private:
    void hideRepositoryWindow();
    void reloadParts();

    TMainWindowServices& FSteps;
    std::unique_ptr<TPartsRepository> FRepository;  // null until start-up made it
    // The index and the tree as start-up left them: what this window's
    // changes are measured from.
    QByteArray FIndexAtStart;
    TStoredRepositoryFolder FTreeAtStart;
    std::unique_ptr<TRepositoryEditor> FEditor;
    TfrmTesvano* FWindow = nullptr;
    QPointer<TfrmRepository> FForm;
    QMenu* FMenu = nullptr;
};
