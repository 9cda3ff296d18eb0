// The leather catalog in the window: its page in the side bar, read from the
// catalogs folder at start-up and its changed shops written at shut-down.
#include "mainwindow/main_window.h"
#include "mainwindow/canvas_controller.h"
#include "mainwindow/shell_open.h"

#include "i18n/multi_lang.h"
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
    void catalogArrived(const std::shared_ptr<TVek_CatalogDict>& catalog) override {
        FWindow.FServices.FCatalogDict = catalog;
    }

private:
    TfrmTesvano& FWindow;
    DesktopUrlOpener FOpener;
};

void TfrmTesvano::createLeatherPanel() {
    FLeatherHost = std::make_shared<TLeatherHost>(*this);
    FLeatherPanel = new TLeatherPanel(FBuilt.tabRight, FPrompts, *FLeatherHost);
    FBuilt.tabRight->addTab(FLeatherPanel, tr("Leather"));
}

// Read on a worker thread, so the window is up at once; the page, the canvas
// and the update check have the catalog once it has arrived whole.
void TfrmTesvano::loadShopCatalogs() { FLeatherPanel->readCatalog(FServices.FCatalogPath, FServices.FAppDataPath); }

void TfrmTesvano::saveCatalogShops() {
    // A catalog still on its way is dropped unwritten: nothing of it changed.
    FLeatherPanel->endCatalogReading();
    if (FServices.FCatalogDict)
        FServices.FCatalogDict->saveShops(FServices.FCatalogPath, tesvano::kProgramVersion);
}
