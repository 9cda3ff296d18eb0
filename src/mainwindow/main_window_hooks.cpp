// The program's own work behind the start-up and shut-down hooks. A caller
// (a test) may put its own hook in place of any of these; the running
// program passes none and gets all of them.
#include "mainwindow/main_window.h"

#include "widgets/documents_window.h"
#include "widgets/layer_panel.h"
#include "widgets/prompts.h"

#include <QRadioButton>
#include <QWidget>

namespace {

template <typename Hook, typename Work>
void fillHook(Hook& hook, Work&& work) {
    if (!hook)
        hook = std::forward<Work>(work);
}

}  // namespace

void TfrmTesvano::installDefaultHooks() {
    // Pricking irons.
    fillHook(FHooks.loadPrickingIronGroups, [this] { return loadIronGroups(); });
    fillHook(FHooks.addSystemPrickingIrons, [this](bool newerOnly) { addBuiltInIrons(newerOnly); });
    fillHook(FHooks.fillPrickingIronTree, [this] { fillIronTree(); });
    fillHook(FHooks.savePrickingIronGroups, [this] { saveIronGroups(); });

    // After an update, the release notes once.
    fillHook(FHooks.showReadMe, [this](const QString& langId) {
        showDocumentsWindow(this, FPrompts, DocumentPage::ReleaseNotes, langId);
    });

    // The document and its history.
    fillHook(FHooks.createDocument, [this] { createDocument(); });
    fillHook(FHooks.startHistory, [this] { FCore.startHistory(); });
    fillHook(FHooks.setProjectChanged, [this](bool changed) { ::setProjectChanged(FDocument.PathList, changed); });
    fillHook(FHooks.isProjectChanged, [this] { return FDocument.PathList.IsChanged(); });
    fillHook(FHooks.documentHasPrintPage, [this] { return !FDocument.PathList.printPages().empty(); });
    fillHook(FHooks.refreshLayerList, [this] { FLayerPanel->refreshLayerList(); });
    fillHook(FHooks.clearPrintPagesInfo, [this] { FDocument.PathList.clearPrintPagesInfo(); });

    // The canvas.
    fillHook(FHooks.applyBackgroundColorScheme, [this](bool dark) { applyColourScheme(dark); });
    fillHook(FHooks.fitView, [this] { fitViewToDocument(); });
    connectCanvas();
    pbRulerX->installEventFilter(this);
    pbRulerY->installEventFilter(this);
    auto background = [this](bool dark) {
        return [this, dark](bool checked) {
            if (checked)
                guarded(FPrompts, [this, dark] { FHooks.applyBackgroundColorScheme(dark); });
        };
    };
    connect(rbBlackBG, &QRadioButton::toggled, this, background(true));
    connect(rbWhiteBG, &QRadioButton::toggled, this, background(false));

    // The update check's timer event.
    fillHook(FHooks.checkForUpdate, [this] { FUpdateChecker->timerCheckUpdateTimer(); });
}
