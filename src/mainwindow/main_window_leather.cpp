// The leather catalog in the window: its page in the side bar, read from the
// catalogs folder at start-up and its changed shops written at shut-down.
#include "mainwindow/main_window_leather.h"

#include "mainwindow/canvas_controller.h"
#include "mainwindow/main_window.h"

#include "core/version.h"
#include "i18n/messages.h"
#include "i18n/multi_lang.h"
#include "library/catalog_files.h"
#include "library/catalog_model.h"

#include <QTabWidget>

TLeatherCatalogPage::TLeatherCatalogPage(TfrmTesvano& window, Prompts& prompts, TServicesState& services,
                                         QTabWidget* sideBarPages)
    : FWindow(window), FPrompts(prompts), FServices(services) {
    FPanel = new TLeatherPanel(sideBarPages, FPrompts, *this);
    sideBarPages->addTab(FPanel, i18n::text(QStringLiteral("tabTop_Leather")));
}

void TLeatherCatalogPage::load() {
    FServices.FCatalogDict = std::make_shared<TVek_CatalogDict>();
    QStringList problems;
    catalogfiles::loadShopCatalogs(*FServices.FCatalogDict, FServices.FCatalogPath, FServices.FAppDataPath, problems);
    FPanel->showCatalog(FServices.FCatalogDict.get(), FServices.FCatalogPath);
    if (!problems.isEmpty())
        FPrompts.showMessage(Prompts::Kind::Warning, translate(QStringLiteral("LeatherCatalogNotRead")) +
                                                         QLatin1Char('\n') + problems.join(QLatin1Char('\n')));
}

void TLeatherCatalogPage::save() const {
    if (FServices.FCatalogDict)
        FServices.FCatalogDict->saveShops(FServices.FCatalogPath, tesvano::kProgramVersion);
}

void TLeatherCatalogPage::refreshCanvas() { FWindow.canvasController().refresh(); }

void TLeatherCatalogPage::openAddress(const QString& address) { shellOpen(FOpener, address); }

QString TLeatherCatalogPage::translate(const QString& key) const {
    return FServices.FMultiLang ? FServices.FMultiLang->getTranslation(FServices.FLangID, key) : key;
}

int TLeatherCatalogPage::execDialog(QDialog* dialog) { return FWindow.execDialog(dialog); }
