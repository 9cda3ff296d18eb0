// The project file seen from the window: new, open, open demo, save, save
// as, and the auto-save with its recovery at start-up.
#include "mainwindow/main_window.h"
#include "mainwindow/language_menu.h"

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
    FProject = std::make_unique<TProjectCommands>(FCore, FStitching.FPrickingIronGroups);
    TAutoSave::Settings settings;
    settings.dataFolder = FServices.FAppDataPath;
    settings.randomStr = FServices.FRandomStr;
    settings.onReading = [this](const QString& path) { FServiceSteps->readingAutoSave(path); };
    FAutoSave = std::make_unique<TAutoSave>(*FProject, FPrompts, settings);
    // Another number when a running window holds the one drawn.
    FServices.FRandomStr = FAutoSave->tag();
}

void TfrmTesvano::connectProjectActions() {
    FActions.on("actNewProject", [this] {
        if (FProject)
            FProject->actNewProjectExecute();
    });
    FActions.on("actLoadProject", [this] {
        if (FProject)
            FProject->actLoadProjectExecute();
    });
    FActions.on("actOpenDemoProject", [this] {
        if (FProject)
            FProject->actOpenDemoProjectExecute();
    });
    FActions.on("actSaveProject", [this] {
        if (FProject)
            FProject->actSaveProjectExecute();
    });
    FActions.on("actSaveProjectAs", [this] {
        if (FProject)
            FProject->actSaveProjectAsExecute();
    });
}

// ---- What the project commands show on the window ----------------------------------

void TWindowLink::showProjectName(const QString& fileName) { FWindow.updateWindowCaption(fileName); }

// Shown at once: the user-interface thread is busy with the file until it ends.
void TWindowLink::showFileProgress(TFileProgress::Work work, int percent) {
    const QString text = work == TFileProgress::Work::Opening
                             ? FWindow.FLanguage->text(QStringLiteral("OpeningProgress"), QStringLiteral("Opening: %1 %"))
                             : FWindow.FLanguage->text(QStringLiteral("SavingProgress"), QStringLiteral("Saving: %1 %"));
    FWindow.FStatusBar.lblStatus->setText(text.arg(percent));
    FWindow.FStatusBar.showsCursor = false;
    FWindow.FStatusBar.lblStatus->repaint();
}

std::optional<QString> TWindowLink::typedMemo() const {
    if (!FWindow.FProjectMemo)
        return std::nullopt;
    return FWindow.FProjectMemo->text();
}

void TWindowLink::setMemoText(const QString& text) {
    if (FWindow.FProjectMemo)
        FWindow.FProjectMemo->setText(text);
}

void TWindowLink::setMemoExpanded(bool expanded) { FWindow.FBuilt.Expander1->setVisible(expanded); }

void TWindowLink::showDemoPanel(bool shown) { FWindow.FBuilt.pnlOpenDemoAtStartup->setVisible(shown); }

void TWindowLink::setHighlightActiveLayer(bool checked) {
    if (FWindow.FLayerPanel)
        FWindow.FLayerPanel->setNoLayerHighlight(checked);
}

void TWindowLink::refreshLayerList() {
    if (FWindow.FLayerPanel)
        FWindow.FLayerPanel->refreshLayerList();
}

// Every entry is shown again: entry 0 becomes the current style.
void TWindowLink::paletteChanged() {
    if (FWindow.FPalletPanel)
        FWindow.FPalletPanel->showAllPaletteEntries(true);
}

void TWindowLink::fitView() { FWindow.actResetViewExecute(); }

void TWindowLink::forgetPrintAreas() { FWindow.FPrinting.FIsPrintAreaAvailable = false; }

void TWindowLink::backdropsReplaced() {
    // The list was replaced under the commands; a copy, since adopting
    // replaces the very list it is given.
    const TBackdropList images = FWindow.FCore.tracing().FBackdrops;
    FWindow.FBackdropCommands->adoptBackdrops(images);
}

std::shared_ptr<TBackdrop> TWindowLink::loadBackdropImage(const QString& projectFile, const QString& storedPath) {
    return FWindow.FBackdropCommands->loadBackdropImage(projectFile, storedPath);
}

// The window's timer drives the auto-save: its next event comes a full
// interval after a save.
void TWindowLink::restartAutoSaveTimer() { FWindow.FBuilt.TimerAutoSave->start(); }

void TWindowLink::deleteAutoSaveFile() { FWindow.FServiceSteps->deleteAutoSaveFile(); }

void TWindowLink::extractDemoProjects() { FWindow.FServiceSteps->extractDemoProjects(); }
