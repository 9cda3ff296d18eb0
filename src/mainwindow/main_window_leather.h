#pragma once

#include "core/function_ref.h"
#include "library/catalog_exchange.h"
#include "mainwindow/shell_open.h"
#include "mainwindow/update_check.h"
#include "widgets/leather_panel.h"

#include <QByteArray>

#include <cstdint>

class Prompts;
class QMenu;
class QTabWidget;
class TfrmTesvano;
class TLongWork;
class TWindowActions;
struct TServicesState;

// The leather catalog in the window: its page in the side bar, the catalog
// read from the catalogs folder at start-up and its changed shops written at
// shut-down, the exchange of catalog data files (File menu and update
// check), and the leather simulation's commands: a click on a leather gives
// it to the selected outlines, and the selected items' pop-up menu joins
// chains into outlines and turns and zooms the picture. The page's
// questions it answers itself.
class TLeatherCatalogPage final : public TLeatherPanelHost, public CatalogUpdateTarget {
public:
    // The page goes into the side bar's pages; the simulation's actions and
    // their sub-menu are made among the window's actions.
    TLeatherCatalogPage(TfrmTesvano& window, Prompts& prompts, TServicesState& services, TWindowActions& actions,
                        QTabWidget* sideBarPages);
    TLeatherCatalogPage(const TLeatherCatalogPage&) = delete;
    TLeatherCatalogPage& operator=(const TLeatherCatalogPage&) = delete;

    // Starts reading the shops' catalogs; the page says once what does not
    // read, and the rest of the catalog arrives whole.
    void load();
    // Writes the shops that changed, once the catalog has arrived (until
    // then nothing of it can have changed), and says what was kept aside.
    // The page and the fill then show the catalog as written, with what
    // another window changed merged in, for a window that stays open. What
    // could not be written, one text each.
    QStringList save(TLongWork& work);

    TLeatherPanel& panel() const { return *FPanel; }
    // Counts the changes of the leathers that filled outlines show: each
    // repaint the page asks for after a change of the catalog (an edit, a
    // deletion, an import, the catalog's arrival). The canvas keeps its
    // drawing while this stays the same.
    std::uint64_t leatherRevision() const { return FLeatherRevision; }
    // "Leather Simulator", for the selected items' pop-up menu.
    QMenu* simulatorMenu() const { return FSimulatorMenu; }

    // ---- Catalog data files ----
    // File > Export: the chosen shop into a ".ctlg" file the user names.
    void actExportCatalogExecute();
    // File > Import: a ".ctlg" file the user chooses. A file that holds no
    // catalog is said; a refused version is said by the import.
    void actImportCatalogExecute();
    // The import step of both (import reads the file or the download into
    // the catalog): false when it held no catalog. Waits for the start-up's
    // reading first.
    bool importShopCatalog(TFunctionRef<catalogexchange::TImportResult(TVek_CatalogDict&)> import);

    // ---- The leather simulation (tools/leather_simulation.h) ----
    void actSimulateWithLeatherPictureExecute();
    void actLeatherSim_RotateImageExecute();
    // The five zoom actions: percent +1, +5, −1, −5, and 0 to reset.
    void actSim_ZoomIn1pctExecute(int percent);

    // TLeatherPanelHost
    void refreshCanvas() override;
    void openAddress(const QString& address) override;
    QString translate(const QString& key) const override;
    int execDialog(QDialog* dialog) override;
    void catalogArrived(const std::shared_ptr<TVek_CatalogDict>& catalog) override;
    void listItemLeatherClick(const TVek_Catalog& leather) override;
    std::chrono::milliseconds longWorkDelay() const override;

    // CatalogUpdateTarget: the update check's questions. A catalog that
    // arrives while long work runs (an export writing the very shop it would
    // replace) is taken once that work has ended.
    std::optional<InstalledShop> findShopByGUID(const QUuid& guid) const override;
    void importShopCatalog(const QString& text) override;

private:
    void createSimulatorCommands(TWindowActions& actions);
    QString catalogFileFilter() const;
    void tellBroughtBack(const catalogexchange::TImportResult& result);

    TfrmTesvano& FWindow;
    Prompts& FPrompts;
    TServicesState& FServices;
    DesktopUrlOpener FOpener;
    TLeatherPanel* FPanel = nullptr;  // owned by the side bar
    std::uint64_t FLeatherRevision = 0;
    QMenu* FSimulatorMenu = nullptr;  // owned by the window
};
