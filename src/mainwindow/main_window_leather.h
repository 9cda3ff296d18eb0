#pragma once

#include "mainwindow/shell_open.h"
#include "widgets/leather_panel.h"

class Prompts;
class QTabWidget;
class TfrmTesvano;
struct TServicesState;

// The leather catalog in the window: its page in the side bar, the catalog
// read from the catalogs folder at start-up and its changed shops written at
// shut-down. The page's questions it answers itself.
class TLeatherCatalogPage final : public TLeatherPanelHost {
public:
    // The page goes into the side bar's pages.
    TLeatherCatalogPage(TfrmTesvano& window, Prompts& prompts, TServicesState& services, QTabWidget* sideBarPages);
    TLeatherCatalogPage(const TLeatherCatalogPage&) = delete;
    TLeatherCatalogPage& operator=(const TLeatherCatalogPage&) = delete;

    // Starts reading the shops' catalogs; the page says once what does not
    // read, and the rest of the catalog arrives whole.
    void load();
    // Writes the shops that changed.
    void save() const;

    TLeatherPanel& panel() const { return *FPanel; }

    void refreshCanvas() override;
    void openAddress(const QString& address) override;
    QString translate(const QString& key) const override;
    int execDialog(QDialog* dialog) override;
    void catalogArrived(const std::shared_ptr<TVek_CatalogDict>& catalog) override;

private:
    TfrmTesvano& FWindow;
    Prompts& FPrompts;
    TServicesState& FServices;
    DesktopUrlOpener FOpener;
    TLeatherPanel* FPanel = nullptr;  // owned by the side bar
};
