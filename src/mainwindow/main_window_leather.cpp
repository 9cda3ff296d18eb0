// The leather catalog in the window: its page in the side bar, read from the
// catalogs folder at start-up and its changed shops written at shut-down.
#include "mainwindow/main_window_leather.h"

#include "mainwindow/canvas_controller.h"
#include "mainwindow/main_window.h"

#include "core/version.h"
#include "i18n/messages.h"
#include "i18n/multi_lang.h"
#include "library/catalog_model.h"

#include <QTabWidget>

TLeatherCatalogPage::TLeatherCatalogPage(TfrmTesvano& window, Prompts& prompts, TServicesState& services,
                                         QTabWidget* sideBarPages)
    : FWindow(window), FPrompts(prompts), FServices(services) {
    FPanel = new TLeatherPanel(sideBarPages, FPrompts, *this);
    sideBarPages->addTab(FPanel, i18n::text(QStringLiteral("tabTop_Leather")));
}

// Read on a worker thread, so the window is up at once; the page, the canvas
// and the update check have the catalog once it has arrived whole.
void TLeatherCatalogPage::load() { FPanel->readCatalog(FServices.FCatalogPath, FServices.FAppDataPath); }

void TLeatherCatalogPage::catalogArrived(const std::shared_ptr<TVek_CatalogDict>& catalog) {
    FServices.FCatalogDict = catalog;
}

void TLeatherCatalogPage::save() const {
    // A catalog still on its way is dropped unwritten: nothing of it changed.
    FPanel->endCatalogReading();
    if (FServices.FCatalogDict)
        FServices.FCatalogDict->saveShops(FServices.FCatalogPath, tesvano::kProgramVersion);
}

void TLeatherCatalogPage::refreshCanvas() { FWindow.canvasController().refresh(); }

void TLeatherCatalogPage::openAddress(const QString& address) { shellOpen(FOpener, address); }

QString TLeatherCatalogPage::translate(const QString& key) const {
    return FServices.FMultiLang ? FServices.FMultiLang->getTranslation(FServices.FLangID, key) : key;
}

int TLeatherCatalogPage::execDialog(QDialog* dialog) { return FWindow.execDialog(dialog); }
