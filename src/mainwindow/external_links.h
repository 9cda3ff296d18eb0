#pragma once

#include "mainwindow/launch_instance.h"
#include "mainwindow/shell_open.h"
#include "mainwindow/update_check.h"
#include "mainwindow/web_links.h"

class Prompts;
class QLabel;
class TfrmAbout;
class TfrmTesvano;
class TWindowActions;
struct TServicesState;

// The window's links to the outside: the maker's web pages, the documents
// window, the about box, a new window of the program and the daily update
// check.
class TExternalLinks : private UpdateChecker::Host {
public:
    // status: the window's status label, where the update check reports.
    TExternalLinks(TfrmTesvano& window, Prompts& prompts, TWindowActions& actions, TServicesState& services,
                   QLabel* status);
    ~TExternalLinks() override;

    // Connects the Help menu's actions and the about box; without a server
    // the web links are disabled.
    void connectActions();
    // End of start-up: the first update check comes 3 s later.
    void startUpdateChecks();

private:
    // The check asks the window's leather catalog which shops it holds.
    // Announced catalogs are not imported yet: that comes with the catalog
    // file exchange.
    class CatalogAdapter : public CatalogUpdateTarget {
    public:
        explicit CatalogAdapter(const TServicesState& services) : FServices(services) {}
        std::optional<InstalledShop> findShopByGUID(const QUuid& guid) const override;
        void importShopCatalog(const QString&) override {}

    private:
        const TServicesState& FServices;
    };

    Prompts& prompts() override { return FPrompts; }
    CatalogUpdateTarget& catalog() override { return FCatalog; }
    QString translate(const QString&) const override { return {}; }  // the checker's own English texts
    void visitWebsite() override;
    void showStatus(const QString& text) override;
    void showBusyMessage(const QString& text) override;
    void openGuarded(MakerPage page);

    TfrmTesvano& FWindow;
    Prompts& FPrompts;
    TWindowActions& FActions;
    TServicesState& FServices;
    QLabel* FStatus;
    DesktopUrlOpener FOpener;
    DetachedProcessStarter FStarter;
    WebLinks FLinks;
    CatalogAdapter FCatalog;
    // Children of the window, found there as its parts; both hold the
    // opener, the starter and the catalog, so they go first.
    UpdateChecker* FUpdateChecker;
    InstanceLauncher* FLauncher;
    TfrmAbout* FAbout;
};
