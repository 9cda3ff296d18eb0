// The project file seen from the window: new, open, open demo, save, save
// as, and the auto-save with its recovery at start-up.
#include "mainwindow/main_window.h"

#include "widgets/layer_panel.h"
#include "widgets/pallet_panel.h"
#include "widgets/prompts.h"
#include "tools/autosave.h"
#include "tools/backdrop_commands.h"
#include "tools/project_commands.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

void TfrmTesvano::createProjectCommands() {
    TProjectCommandHooks hooks;
    hooks.updateCaption = [this](const QString& fileName) { updateWindowCaption(fileName); };
    hooks.memoText = [this] { return FProjectMemo->text(); };
    hooks.setMemoText = [this](const QString& text) { FProjectMemo->setText(text); };
    hooks.setHighlightActiveLayer = [this](bool checked) { FLayerPanel->setNoLayerHighlight(checked); };
    hooks.setMemoExpanded = [this](bool expanded) { Expander1->setVisible(expanded); };
    hooks.showDemoPanel = [this](bool shown) { pnlOpenDemoAtStartup->setVisible(shown); };
    hooks.cancelTextEditing = [this] { cancelTextEditing(); };
    hooks.endTextEditing = [this] { endTextEditing(); };
    hooks.refreshLayerList = [this] { FLayerPanel->refreshLayerList(); };
    // Every entry is shown again: entry 0 becomes the current style.
    hooks.paletteChanged = [this] { FPalletPanel->showAllPaletteEntries(true); };
    hooks.fitView = [this] { actResetViewExecute(); };
    hooks.resetPointState = [this] {
        FTool.FIsRotationCenterSpecified = false;
        FPrinting.FIsPrintAreaAvailable = false;
    };
    hooks.backdropsReplaced = [this] {
        // The list was replaced under the commands; a copy, since adopting
        // replaces the very list it is given.
        const TBackdropList images = FTracing.FBackdrops;
        FBackdropCommands->adoptBackdrops(images);
    };
    // The window's timer drives the auto-save: its next event comes a full
    // interval after a save.
    hooks.restartAutoSaveTimer = [this] { TimerAutoSave->start(); };
    hooks.deleteAutoSaveFile = [this] { FServiceSteps->deleteAutoSaveFile(); };
    hooks.extractDemoProjects = [this] { FServiceSteps->extractDemoProjects(); };
    hooks.dataFolder = [this] { return FServices.FAppDataPath; };
    hooks.languageId = [this] { return FServices.FLangID; };
    hooks.loadBackdropImage = [this](const QString& projectFile, const QString& storedPath) {
        return FBackdropCommands->loadBackdropImage(projectFile, storedPath);
    };
    FProject = std::make_unique<TProjectCommands>(FCore, FStitching.FPrickingIronGroups, std::move(hooks));

    TAutoSave::Settings settings;
    settings.dataFolder = FServices.FAppDataPath;
    settings.randomStr = FServices.FRandomStr;
    settings.useAutoSave = [this] { return FServices.FOptions.FUseAutoSave; };
    FAutoSave = std::make_unique<TAutoSave>(*FProject, FPrompts, settings);
}

void TfrmTesvano::connectProjectActions() {
    onAction("actNewProject", [this] {
        if (FProject)
            FProject->actNewProjectExecute();
    });
    onAction("actLoadProject", [this] {
        if (FProject)
            FProject->actLoadProjectExecute();
    });
    onAction("actOpenDemoProject", [this] {
        if (FProject)
            FProject->actOpenDemoProjectExecute();
    });
    onAction("actSaveProject", [this] {
        if (FProject)
            FProject->actSaveProjectExecute();
    });
    onAction("actSaveProjectAs", [this] {
        if (FProject)
            FProject->actSaveProjectAsExecute();
    });
}
