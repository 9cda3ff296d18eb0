// The leather catalog in the window: its page in the side bar, read from the
// catalogs folder at start-up and its changed shops written at shut-down,
// catalog data files exported and imported, and the leather simulation.
#include "mainwindow/main_window_leather.h"

#include "mainwindow/canvas_controller.h"
#include "mainwindow/main_window.h"
#include "mainwindow/window_actions.h"

#include "core/version.h"
#include "i18n/messages.h"
#include "i18n/multi_lang.h"
#include "library/catalog_exchange.h"
#include "library/catalog_merge.h"
#include "library/catalog_model.h"
#include "tools/leather_simulation.h"
#include "widgets/long_work.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>

TLeatherCatalogPage::TLeatherCatalogPage(TfrmTesvano& window, Prompts& prompts, TServicesState& services,
                                         TWindowActions& actions, QTabWidget* sideBarPages)
    : FWindow(window), FPrompts(prompts), FServices(services) {
    FPanel = new TLeatherPanel(sideBarPages, FPrompts, *this);
    sideBarPages->addTab(FPanel, i18n::text(QStringLiteral("tabTop_Leather")));
    createSimulatorCommands(actions);
}

void TLeatherCatalogPage::createSimulatorCommands(TWindowActions& actions) {
    actions.makeOn("actSimulateWithLeatherPicture", TfrmTesvano::tr("Simulate with leather picture"),
                   [this] { actSimulateWithLeatherPictureExecute(); });
    actions.makeOn("actLeatherSim_RotateImage", TfrmTesvano::tr("Rotate leather image 90 dgrees clockwise"),
                   [this] { actLeatherSim_RotateImageExecute(); });
    const struct {
        const char* name;
        const char* text;
        int percent;
    } zooms[] = {
        {"actSim_ZoomIn1pct", QT_TR_NOOP("Zoom in leather simulator image by 1%"), 1},
        {"actSim_ZoomIn5pct", QT_TR_NOOP("Zoom in leather simulator image by 5%"), 5},
        {"actSim_ZoomOut1pct", QT_TR_NOOP("Zoom out leather simulator image by 1%"), -1},
        {"actSim_ZoomOut5pct", QT_TR_NOOP("Zoom out leather simulator image by 5%"), -5},
        {"actSim_ResetZoom", QT_TR_NOOP("Reset leather simulator image zoom"), 0},
    };
    for (const auto& zoom : zooms)
        actions.makeOn(zoom.name, TfrmTesvano::tr(zoom.text),
                       [this, percent = zoom.percent] { actSim_ZoomIn1pctExecute(percent); });

    FSimulatorMenu = new QMenu(TfrmTesvano::tr("Leather Simulator"), &FWindow);
    FSimulatorMenu->setObjectName(QStringLiteral("miLeatherSimulator"));
    actions.addEntries(FSimulatorMenu, {"actSimulateWithLeatherPicture", "actLeatherSim_RotateImage", "",
                                        "actSim_ZoomIn1pct", "actSim_ZoomIn5pct", "actSim_ZoomOut1pct",
                                        "actSim_ZoomOut5pct", "actSim_ResetZoom"});
}

// Read on a worker thread, so the window is up at once; the page, the canvas
// and the update check have the catalog once it has arrived whole.
void TLeatherCatalogPage::load() {
    // An export killed while it was written left its temporary file beside
    // its target, wherever the user put it.
    catalogexchange::removeUnfinishedExports(FServices.FAppDataPath);
    FPanel->readCatalog(FServices.FCatalogPath, FServices.FAppDataPath);
}

void TLeatherCatalogPage::catalogArrived(const std::shared_ptr<TVek_CatalogDict>& catalog) {
    FServices.FCatalogDict = catalog;
}

QStringList TLeatherCatalogPage::save(TLongWork& work) {
    if (!FServices.FCatalogDict)
        return {};
    // Where another window changed the same shop and not everything could
    // be merged, the user learns which file holds the other version.
    QStringList notes;
    QStringList failures;
    try {
        // The progress dialog names the shop it writes, and a wait for
        // another window's shut-down, with its way out.
        TShopsWriteProgress progress;
        progress.shop = [&work](const QString& name) {
            work.setLabel(i18n::text(QStringLiteral("ShutDownWritingShop")).arg(name));
        };
        progress.bytes = [&work](qint64 done, qint64 total) { work.report(done, total); };
        progress.lockWait = &work.lockWait();
        notes = FServices.FCatalogDict->saveShops(FServices.FCatalogPath, tesvano::kProgramVersion, &progress);
    } catch (const TShopsNotWrittenError& e) {
        notes = e.notes();
        failures = e.failures();
    }
    // A merge may have brought in another window's leathers and taken out
    // those it deleted, which the page may still list: it shows the shops
    // as they now are before it lets go of them.
    FPanel->showWrittenCatalog(FServices.FCatalogDict->takeTakenOut());
    refreshCanvas();
    if (!notes.isEmpty())
        FPrompts.showMessage(Prompts::Kind::Warning, notes.join(QStringLiteral("\n\n")));
    return failures;
}

// The page asks for a repaint after each change of the leathers it made,
// and once the catalog has come: the canvas paints its drawing afresh
// instead of the one it kept.
void TLeatherCatalogPage::refreshCanvas() {
    ++FLeatherRevision;
    FWindow.canvasController().refresh();
}

void TLeatherCatalogPage::openAddress(const QString& address) { shellOpen(FOpener, address); }

QString TLeatherCatalogPage::translate(const QString& key) const {
    return FServices.FMultiLang ? FServices.FMultiLang->getTranslation(FServices.FLangID, key) : key;
}

int TLeatherCatalogPage::execDialog(QDialog* dialog) { return FWindow.execDialog(dialog); }

std::chrono::milliseconds TLeatherCatalogPage::longWorkDelay() const {
    return FWindow.editorCore().windowFacts().fileProgressDelay;
}

// ---- Catalog data files -----------------------------------------------------

QString TLeatherCatalogPage::catalogFileFilter() const {
    return translate(QStringLiteral("CatalogFileFilter")) + QStringLiteral(" (*.") +
           QLatin1String(catalogexchange::kExtension) + QLatin1Char(')');
}

void TLeatherCatalogPage::actExportCatalogExecute() {
    FPanel->waitForCatalog();
    TVek_CatalogShop* shop = FPanel->chosenShop();
    if (!shop) {
        FPrompts.showInformation(translate(QStringLiteral("CatalogNothingToExport")));
        return;
    }
    QString path = FPrompts.saveFileName(translate(QStringLiteral("CatalogExportTitle")),
                                         catalogexchange::defaultExportName(*shop), catalogFileFilter());
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty()) {
        // The dialog asked about the name as typed; with the extension it may
        // name another file that exists.
        path += QLatin1Char('.') + QLatin1String(catalogexchange::kExtension);
        if (QFileInfo::exists(path) &&
            FPrompts.ask(Prompts::Kind::Confirmation,
                         translate(QStringLiteral("FileAlreadyExists")).arg(QDir::toNativeSeparators(path)) +
                             QLatin1Char('\n') + translate(QStringLiteral("ReplaceTheFile")),
                         {Prompts::Answer::Yes, Prompts::Answer::No}) != Prompts::Answer::Yes)
            return;
    }
    // A shop of photographs runs to a gigabyte: its progress shows once the
    // export has taken a second.
    TLongWork work(&FWindow, translate(QStringLiteral("CatalogExporting")).arg(shop->Name), longWorkDelay());
    catalogexchange::exportShop(path, *shop, tesvano::kProgramVersion, FServices.FAppDataPath,
                                [&](qint64 done, qint64 total) { work.report(done, total); });
}

void TLeatherCatalogPage::actImportCatalogExecute() {
    // While copies of another window's versions wait in the catalogs folder,
    // the dialog opens there, where they show by shop name and time. Any
    // file as well: a copy an earlier version kept is named after the shop
    // file.
    const QString start =
        catalogmerge::keptCopies(FServices.FCatalogPath).isEmpty() ? QString() : FServices.FCatalogPath;
    const QString path = FPrompts.openFileName(translate(QStringLiteral("CatalogImportTitle")), start,
                                               catalogFileFilter() + QStringLiteral(";;") +
                                                   translate(QStringLiteral("CatalogAllFilesFilter")) +
                                                   QStringLiteral(" (*)"));
    if (path.isEmpty())
        return;
    // The pictures' texts are kept beside the catalog's files until the shop
    // is written there.
    QDir().mkpath(FServices.FCatalogPath);
    const bool imported = importShopCatalog([&](TVek_CatalogDict& catalog) {
        TLongWork work(&FWindow, translate(QStringLiteral("CatalogImporting")).arg(QFileInfo(path).fileName()),
                       longWorkDelay());
        return catalogexchange::importShopFile(catalog, path, FServices.FCatalogPath, FServices.FCatalogPath,
                                               [&](qint64 done, qint64 total) { work.report(done, total); });
    });
    if (!imported)
        FPrompts.showError(translate(QStringLiteral("CatalogFileNotCatalog")).arg(QDir::toNativeSeparators(path)));
}

bool TLeatherCatalogPage::importShopCatalog(TFunctionRef<catalogexchange::TImportResult(TVek_CatalogDict&)> import) {
    FPanel->waitForCatalog();
    if (!FServices.FCatalogDict)
        return true;  // the reading was stopped: the window is closing
    catalogexchange::TImportResult result = import(*FServices.FCatalogDict);
    using O = catalogexchange::TImportOutcome;
    switch (result.outcome) {
    case O::NotACatalog:
        return false;
    case O::Refused:
        FPrompts.showInformation(translate(QStringLiteral("CatalogAlreadyInstalled")).arg(result.shopName));
        return true;
    case O::BroughtBack:
        if (result.changes.isEmpty()) {
            tellBroughtBack(result);
            return true;
        }
        break;
    case O::Added:
    case O::Replaced:
        break;
    }
    // The list shows the new shop's leathers; the replaced one goes once no
    // command of the page still holds it.
    FPanel->fillShops();
    FPanel->retireShop(std::move(result.replaced));
    refreshCanvas();
    if (result.outcome == O::BroughtBack)
        tellBroughtBack(result);
    return true;
}

// What a copy of another window's version changed, value by value.
void TLeatherCatalogPage::tellBroughtBack(const catalogexchange::TImportResult& result) {
    if (result.changes.isEmpty()) {
        FPrompts.showInformation(translate(QStringLiteral("CatalogCopyChangedNothing")).arg(result.shopName));
        return;
    }
    FPrompts.showInformation(translate(QStringLiteral("CatalogCopyBroughtBack")).arg(result.shopName) +
                             QLatin1Char('\n') + result.changes.join(QLatin1Char('\n')));
}

std::optional<CatalogUpdateTarget::InstalledShop> TLeatherCatalogPage::findShopByGUID(const QUuid& guid) const {
    FPanel->waitForCatalog();
    const TVek_CatalogShop* shop = FServices.FCatalogDict ? FServices.FCatalogDict->findShopByGUID(guid) : nullptr;
    if (!shop)
        return std::nullopt;
    return InstalledShop{shop->Name, shop->Version};
}

// The update check's download: a text that holds no catalog is passed over.
void TLeatherCatalogPage::importShopCatalog(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    importShopCatalog([&](TVek_CatalogDict& catalog) {
        return catalogexchange::importShop(catalog, bytes, FServices.FCatalogPath);
    });
}

// ---- The leather simulation -------------------------------------------------------

void TLeatherCatalogPage::actSimulateWithLeatherPictureExecute() {
    TEditorCore& core = FWindow.editorCore();
    if (core.mandala().FIsMandalaMode)
        return;
    simulateWithLeatherPicture(core);
    // The leather tool as its button chooses it: its page, the stitch
    // display and the catalog export follow.
    core.window().pressToolButton(TToolKind::LeatherSimulator, false);
}

void TLeatherCatalogPage::actLeatherSim_RotateImageExecute() { rotateLeatherImage(FWindow.editorCore()); }

void TLeatherCatalogPage::actSim_ZoomIn1pctExecute(int percent) { zoomLeatherImage(FWindow.editorCore(), percent); }

void TLeatherCatalogPage::listItemLeatherClick(const TVek_Catalog& leather) {
    TEditorCore& core = FWindow.editorCore();
    if (assignLeather(core, leather.GUID) == TLeatherAssignment::Changed)
        core.selectionCommands().updateSelectionActions();
}
