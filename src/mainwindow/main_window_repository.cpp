// The parts repository at start-up: the program's own parts unpacked into
// the data folder, then every part file and the folder tree read.
#include "mainwindow/main_window_repository.h"

#include "mainwindow/main_window.h"
#include "mainwindow/main_window_services.h"

#include "core/errors.h"
#include "library/repository_embedded_zip.h"
#include "library/repository_store.h"

#include <QDir>

TRepositoryHolder::TRepositoryHolder(TMainWindowServices& steps) : FSteps(steps) {}

TRepositoryHolder::~TRepositoryHolder() = default;

void TRepositoryHolder::load(const QString& appDataPath) {
    FRepository = std::make_unique<TPartsRepository>(QDir(appDataPath).filePath(kRepositoryFolderName));
    FSteps.loadPartsRepository();
}

void TRepositoryHolder::loadOwnParts(const QString& appDataPath, Prompts& prompts,
                                     const TRepositoryLoadContext& context) {
    try {
        const TExtractResult unpacked = extractSystemRepository(appDataPath);
        FRepository->setSystemRepositoryFiles(unpacked.paths);
        if (const QString message = extractFailureMessage(unpacked); !message.isEmpty())
            prompts.showError(message);
    } catch (const UserError& e) {
        prompts.showError(e.message());
    }
    FRepository->loadPartsRepository(context);
    FRepository->loadRepositoryTree();
    for (const QString& message : FRepository->takeMessages())
        prompts.showError(message);
}

void TRepositoryHolder::saveIndex() const {
    if (FRepository)
        FRepository->saveRepositoryIndex();
}

void TRepositoryHolder::saveTree() const {
    if (FRepository)
        FRepository->saveRepositoryTree();
}

void TMainWindowServices::loadPartsRepository() {
    TfrmTesvano& w = *FWindow;
    TRepositoryLoadContext context;
    context.irons = &w.FStitching.FPrickingIronGroups;
    context.pallet = &w.FCore.style().FPalletList;
    const auto& style = w.FCore.style();
    context.style = {-1, style.FCurrentColor, style.FCurrentThickness, style.FCurrentDash};
    w.FRepository->loadOwnParts(w.FServices.FAppDataPath, w.FPrompts, context);
}
