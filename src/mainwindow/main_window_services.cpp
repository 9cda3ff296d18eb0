// The program's own work behind the start-up and shut-down steps a test may
// put its own in place of.
#include "mainwindow/main_window_services.h"

#include "mainwindow/canvas_controller.h"
#include "mainwindow/main_window.h"
#include "io/export_progress.h"
#include "core/errors.h"
#include "library/repository_embedded_zip.h"
#include "tools/autosave.h"
#include "tools/project_commands.h"
#include "widgets/documents_window.h"

#include <QFileInfo>
#include <QFontDatabase>

std::optional<bool> TMainWindowServices::isLanguageSupported(const QString& langId) {
    (void)langId;
    return std::nullopt;
}

QStringList TMainWindowServices::systemFontFamilies() { return QFontDatabase::families(); }

void TMainWindowServices::extractDemoProjects() {
    try {
        const QString message = extractFailureMessage(::extractDemoProjects(FWindow->FServices.FAppDataPath));
        if (!message.isEmpty())
            FWindow->FPrompts.showError(message);
    } catch (const UserError& e) {
        FWindow->FPrompts.showError(e.message());
    }
}

void TMainWindowServices::showReadMe(const QString& langId) {
    showDocumentsWindow(FWindow, FWindow->FPrompts, DocumentPage::ReleaseNotes, langId);
}

void TMainWindowServices::openDemoProject() {
    // At start-up the demo opens only when it is there: a missing demo must
    // not greet every start with a message.
    if (QFileInfo::exists(FWindow->FProject->demoProjectPath()))
        FWindow->FProject->actOpenDemoProjectExecute();
}

bool TMainWindowServices::loadProjectFile(const QString& path) { return FWindow->FProject->loadProjectFile(path); }

bool TMainWindowServices::saveProject() { return FWindow->FProject->saveProject(); }

bool TMainWindowServices::isProjectChanged() { return FWindow->FCore.documentState().PathList.IsChanged(); }

bool TMainWindowServices::recoverAutoSave() { return FWindow->FAutoSave->recoverAutoSave(); }

void TMainWindowServices::readingAutoSave(const QString& path) { (void)path; }

void TMainWindowServices::deleteAutoSaveFile() { FWindow->FAutoSave->deleteAutoSaveFile(); }

void TMainWindowServices::fitView() { FWindow->canvasController().fitViewToDocument(); }

std::chrono::milliseconds TMainWindowServices::fileProgressDelay() { return TProgressGate::kDelay; }
