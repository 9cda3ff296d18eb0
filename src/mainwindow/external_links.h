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
    Prompts& prompts() override { return FPrompts; }
    // The window's leather catalog: which shops it holds, and the import.
    CatalogUpdateTarget& catalog() override;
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
    // Children of the window, found there as its parts; both hold the
    // opener and the starter, so they go first.
    UpdateChecker* FUpdateChecker;
    InstanceLauncher* FLauncher;
    TfrmAbout* FAbout;
};
