// The parts repository at start-up: the program's own parts unpacked into
// the data folder, then every part file and the folder tree read.
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_services.h"

#include "core/errors.h"
#include "library/repository_embedded_zip.h"
#include "library/repository_store.h"

#include <QDir>

void TfrmTesvano::loadPartsRepository() {
    FRepository = std::make_unique<TPartsRepository>(QDir(FServices.FAppDataPath).filePath(kRepositoryFolderName));
    FServiceSteps->loadPartsRepository();
}

void TMainWindowServices::loadPartsRepository() {
    TfrmTesvano& w = *FWindow;
    TPartsRepository& repository = *w.FRepository;
    // Nothing here keeps the program from starting: what cannot be read or
    // written is reported, and the parts that can be are there.
    try {
        const TExtractResult unpacked = extractSystemRepository(w.FServices.FAppDataPath);
        repository.setSystemRepositoryFiles(unpacked.paths);
        if (const QString message = extractFailureMessage(unpacked); !message.isEmpty())
            w.FPrompts.showError(message);
    } catch (const UserError& e) {
        w.FPrompts.showError(e.message());
    }
    TRepositoryLoadContext context;
    context.irons = &w.FStitching.FPrickingIronGroups;
    context.pallet = &w.FCore.style().FPalletList;
    const auto& style = w.FCore.style();
    context.style = {-1, style.FCurrentColor, style.FCurrentThickness, style.FCurrentDash};
    repository.loadPartsRepository(context);
    repository.loadRepositoryTree();
    for (const QString& message : repository.takeMessages())
        w.FPrompts.showError(message);
}
