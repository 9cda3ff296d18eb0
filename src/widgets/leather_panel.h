#pragma once

#include "widgets/form_translation.h"

#include <QImage>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class Prompts;
class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class TCatalogNameDialog;
class TfrmCatalogGroup;
class TfrmCatalogItem;
class TfrmCatalogShop;
class TCatalogReading;
struct TCatalogTakenOut;
class TLeatherThumbnails;
class TStoredPicture;
class TVek_Catalog;
class TVek_CatalogDict;
class TVek_CatalogGroup;
class TVek_CatalogShop;

// What the leather page needs of the window around it.
class TLeatherPanelHost {
public:
    virtual ~TLeatherPanelHost() = default;
    // The canvas shows a changed leather, or the fill switches.
    virtual void refreshCanvas() = 0;
    // A link label's address, opened by the desktop.
    virtual void openAddress(const QString& address) = 0;
    // A phrase of the current language.
    virtual QString translate(const QString& key) const = 0;
    // Shows a dialog modally in the current language; its result.
    virtual int execDialog(QDialog* dialog) = 0;
    // The catalog read at start-up has arrived whole: the canvas and the
    // update check may use it from now on.
    virtual void catalogArrived(const std::shared_ptr<TVek_CatalogDict>& catalog) = 0;
    // A click on a leather of the list ("-": the placeholder, no leather).
    virtual void listItemLeatherClick(const TVek_Catalog& leather) = 0;
    // How long the page's long work (storing an accepted photograph) runs
    // before its progress dialog appears: a second.
    virtual std::chrono::milliseconds longWorkDelay() const;
};

// The leather page of the side bar: the shop, brand and leather of the
// catalog with their pictures, prices, links and descriptions, the fill
// switches, and the commands that add, edit, delete and reorder them. Every
// change marks the shop it touches modified, so the shut-down writes it;
// deleting a shop deletes its file at once.
class TLeatherPanel : public QWidget, public TTranslatedTexts {
    Q_OBJECT

public:
    TLeatherPanel(QWidget* parent, Prompts& prompts, TLeatherPanelHost& host);
    ~TLeatherPanel() override;

    // Reads the catalog of the catalogs folder (or the older file in the
    // data folder) on a worker thread; the page shows it, with the first shop
    // chosen, and hands it to the host once it has arrived whole. Until then
    // its commands are disabled.
    void readCatalog(const QString& catalogFolder, const QString& appDataFolder);
    // Waits for a catalog being read and shows it at once.
    void waitForCatalog();
    // For the shut-down: a reading still under way is stopped and its
    // catalog dropped (nothing of it can have changed); one that has ended
    // is shown and handed over.
    void endCatalogReading();
    // Shows the catalog and the folder of its files; the first shop is chosen.
    void showCatalog(TVek_CatalogDict* catalog, const QString& catalogFolder);
    // The shop combo filled again from the catalog, the first shop chosen.
    void fillShops();
    // A shop taken out of the catalog (an import replaced it), freed once no
    // command of the page holds it any longer: at once, or when the command
    // under way (a dialog open) ends.
    void retireShop(std::unique_ptr<TVek_CatalogShop> shop);
    // The catalog as a shut-down's write left it, for a window that stays
    // open: another window's changes merged in, the shops, brands and
    // leathers it deleted taken out (takenOut). The shops are listed again,
    // with the shop, brand and leather chosen before chosen again where they
    // are still there; what was taken out is retired as a replaced shop is.
    void showWrittenCatalog(TCatalogTakenOut takenOut);

    QCheckBox* fillSwitch() const { return chkFillOn; }
    QCheckBox* simulatorSwitch() const { return chkSimulatorOn; }
    // The shop row's heading as shown, in the current language.
    QString shopHeading() const;

    TVek_CatalogShop* chosenShop() const;
    TVek_CatalogGroup* chosenBrand() const;
    // The leather of list entry i (0: the placeholder).
    TVek_Catalog* leatherAt(int i) const;

    // The commands of the buttons and the list's pop-up menu.
    void sbLeather_addShopClick();
    void sbLeather_addBrandClick();
    void sbLeather_addLeatherClick();
    void sbLeather_editShopClick();
    void sbLeather_editBrandClick();
    void sbLeather_editLeatherClick();
    void sbLeather_deleteShopClick();
    void sbLeather_deleteBrandClick();
    void sbLeather_deleteLeatherClick();
    void miLeather_MoveUpClick();
    void miLeather_MoveDownClick();
    void pmLeatherItemsPopup();

    // The pop-up menu's entries, which no window key reaches.
    void translateTexts(TFunctionRef<QString(const QString& key)> lookup) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The reading has ended: its catalog, when whole, is shown and handed over.
    void takeCatalog();
    void setCatalogCommandsEnabled(bool enabled);
    // Runs a command of the page's buttons or menu; what was retired
    // meanwhile is freed when the outermost one ends.
    template <typename Work>
    void runCommand(Work work);
    // A shop, brand or leather the page no longer shows, freed at once or
    // when the command under way ends.
    template <typename Entry>
    void retire(std::unique_ptr<Entry> entry);
    void cmbLeatherShopChange();
    void cmbLeatherBrandChange();
    void lbLeatherItemsChange();
    void resetLeatherItemList();
    void addLeatherListItem(TVek_Catalog& leather);
    void showLeatherEntry(QListWidgetItem* entry, const TVek_Catalog& leather);
    friend class TLeatherEntryDelegate;
    // The thumbnail of a leather's stored picture, not at hand, asked of the
    // thumbnail worker once; its entry is painted again when it has come.
    void askThumbnail(const TVek_Catalog& leather, int height);
    // The worker's thumbnail (or why it did not read), on the window's
    // thread: kept by the listed leathers that still have that stored form.
    void thumbnailDecoded(const std::shared_ptr<const TStoredPicture>& from, int height, const QImage& thumbnail,
                          const std::exception_ptr& error);
    // A leather whose picture did not load was shown: said once per leather,
    // after the painting.
    void pictureFaultShown(const TVek_Catalog& leather);
    void reportPictureFaults();
    bool confirmDelete(const char* key, const QString& name);
    // A shop's or brand's dialog shown until it is left with Cancel (false),
    // or with OK on a memo the catalog keeps (true); a longer memo is told
    // and the dialog shown again as it was.
    bool execNameDialog(TCatalogNameDialog* d);
    // The leather editor shown the same way, its texts and picture within
    // the catalog's limits; the cut-out taken with OK, none with Cancel.
    std::optional<QImage> execLeatherEditor();
    // A shop's or brand's texts shown in its dialog, stored back after OK.
    bool editInDialog(TCatalogNameDialog* d, QString& name, QString& url, QString& memo);
    // The chosen leather one place up (-1) or down (1), in list and brand.
    void moveLeather(int step);
    int chosenEntry() const;

    Prompts& FPrompts;
    TLeatherPanelHost& FHost;
    TVek_CatalogDict* FCatalog = nullptr;
    std::unique_ptr<TCatalogReading> FReading;  // the start-up read, while under way
    std::shared_ptr<TVek_CatalogDict> FReadCatalog;  // what it gave, shared with the host
    QString FCatalogFolder;
    std::unique_ptr<TVek_Catalog> FPlaceholder;
    int FCommandDepth = 0;
    std::vector<std::shared_ptr<void>> FRetired;  // see retire
    std::unique_ptr<TLeatherThumbnails> FThumbnails;
    // Asked of FThumbnails and not yet come, at their heights.
    std::set<std::pair<std::shared_ptr<const TStoredPicture>, int>> FThumbnailsAsked;
    QSet<QUuid> FReportedPictures;  // leathers whose faulty picture was reported
    QStringList FPictureFaults;     // those waiting to be said
    TfrmCatalogShop* frmCatalogShop = nullptr;
    TfrmCatalogGroup* frmCatalogGroup = nullptr;
    TfrmCatalogItem* frmCatalogItem = nullptr;

    QCheckBox* chkFillOn = nullptr;
    QCheckBox* chkSimulatorOn = nullptr;
    QComboBox* cmbLeatherShop = nullptr;
    QComboBox* cmbLeatherBrand = nullptr;
    QListWidget* lbLeatherItems = nullptr;
    QLabel* lblLeatherShop = nullptr;
    QLabel* lblShopURL = nullptr;
    QLabel* lblBrandURL = nullptr;
    QLabel* lblLeatherPrice = nullptr;
    QPlainTextEdit* memoLeatherDescription = nullptr;
    QMenu* pmLeatherItems = nullptr;
    QAction* miLeather_MoveUp = nullptr;
    QAction* miLeather_MoveDown = nullptr;
    QAction* miLeather_Edit = nullptr;
    QAction* miLeather_Delete = nullptr;
};
