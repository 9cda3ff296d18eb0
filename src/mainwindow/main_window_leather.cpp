// The leather catalog in the window: its page in the side bar, read from the
// catalogs folder at start-up and its changed shops written at shut-down.
#include "mainwindow/main_window.h"
#include "mainwindow/canvas_controller.h"
#include "mainwindow/shell_open.h"

#include "i18n/messages.h"
#include "i18n/multi_lang.h"
#include "library/catalog_files.h"
#include "library/catalog_model.h"
#include "widgets/leather_panel.h"

#include <QTabWidget>

#include "core/version.h"

// What the leather page asks of the window.
class TfrmTesvano::TLeatherHost : public TLeatherPanelHost {
public:
    explicit TLeatherHost(TfrmTesvano& window) : FWindow(window) {}
    void refreshCanvas() override { FWindow.canvasController().refresh(); }
    void openAddress(const QString& address) override { shellOpen(FOpener, address); }
    QString translate(const QString& key) const override {
        const TServicesState& s = FWindow.FServices;
        return s.FMultiLang ? s.FMultiLang->getTranslation(s.FLangID, key) : key;
    }
    int execDialog(QDialog* dialog) override { return FWindow.execDialog(dialog); }

private:
    TfrmTesvano& FWindow;
    DesktopUrlOpener FOpener;
};

void TfrmTesvano::createLeatherPanel() {
    FLeatherHost = std::make_shared<TLeatherHost>(*this);
    FLeatherPanel = new TLeatherPanel(FBuilt.tabRight, FPrompts, *FLeatherHost);
    FBuilt.tabRight->addTab(FLeatherPanel, i18n::text(QStringLiteral("tabTop_Leather")));
}

void TfrmTesvano::loadShopCatalogs() {
    FServices.FCatalogDict = std::make_shared<TVek_CatalogDict>();
    QStringList problems;
    catalogfiles::loadShopCatalogs(*FServices.FCatalogDict, FServices.FCatalogPath, FServices.FAppDataPath, problems);
    FLeatherPanel->showCatalog(FServices.FCatalogDict.get(), FServices.FCatalogPath);
    // Whatever did not read is said once; the rest of the catalog is there.
    if (!problems.isEmpty())
        FPrompts.showMessage(Prompts::Kind::Warning,
                             FLeatherHost->translate(QStringLiteral("LeatherCatalogNotRead")) + QLatin1Char('\n') +
                                 problems.join(QLatin1Char('\n')));
}

void TfrmTesvano::saveCatalogShops() {
    if (FServices.FCatalogDict)
        FServices.FCatalogDict->saveShops(FServices.FCatalogPath, tesvano::kProgramVersion);
}
