/*
 * Connects the window's actions to web pages, the documents window, the about box and new program
 * windows, and serves as host of the update checker. The checker calls back through the private
 * Host interface to show its status, set the busy message, reach the catalog and open the website.
 * Pages open through one shared set of links built on the server's base address; when that address
 * is empty, connectActions switches the web entries off.
 */
#include "mainwindow/external_links.h"

#include "widgets/about_box.h"
#include "widgets/documents_window.h"
#include "widgets/prompts.h"
#include "mainwindow/main_window.h"
#include "mainwindow/canvas_controller.h"
#include "mainwindow/server_address.h"
#include "mainwindow/window_actions.h"
#include "mainwindow/main_window_leather.h"
#include "library/catalog_exchange.h"

#include <QLabel>

namespace {

// A catalog larger than the importer reads is not fetched at all.
UpdateChecker::Settings updateSettings() {
    UpdateChecker::Settings settings{server_address::updatePageUrl()};
    settings.maxCatalogBytes = catalogexchange::kMaxDataFileBytes;
    return settings;
}

}  // namespace

// Members are built in the order the class declares them, whatever the order written here. The
// opener and the starter have to stay declared ahead of the links, the checker and the launcher,
// which are handed references to them. The checker also receives this object as its host before
// the constructor's body has run.
TExternalLinks::TExternalLinks(TfrmTesvano& window, Prompts& prompts, TWindowActions& actions,
                               TServicesState& services, QLabel* status)
    : FWindow(window),
      FPrompts(prompts),
      FActions(actions),
      FServices(services),
      FStatus(status),
      FLinks(FOpener, server_address::base()),
      FUpdateChecker(new UpdateChecker(static_cast<UpdateChecker::Host&>(*this), updateSettings(), &window)),
      FLauncher(new InstanceLauncher(&window, FStarter, nullptr, &window)),
      FAbout(new TfrmAbout(&window)) {
    QObject::connect(FAbout, &TfrmAbout::websiteRequested, &window, [this] { openGuarded(MakerPage::Website); });
    QObject::connect(FAbout, &TfrmAbout::videoChannelRequested, &window,
                     [this] { openGuarded(MakerPage::VideoChannel); });
    QObject::connect(FAbout, &TfrmAbout::socialPageRequested, &window,
                     [this] { openGuarded(MakerPage::SocialMedia); });
}

// Both are children of the window, which would otherwise delete them later, when the host, the
// opener and the starter are already gone. Deleting a child takes it off its parent's list, so it
// is not deleted twice. The about box is left to the window.
TExternalLinks::~TExternalLinks() {
    delete FUpdateChecker;
    delete FLauncher;
}

CatalogUpdateTarget& TExternalLinks::catalog() { return FWindow.leatherCatalog(); }

void TExternalLinks::openGuarded(MakerPage page) {
    guarded(FPrompts, [this, page] { FLinks.open(page, FServices.FLangID); });
}

void TExternalLinks::visitWebsite() {
    FLinks.actVisitWebsiteExecute(FServices.FLangID);
}

void TExternalLinks::showStatus(const QString& text) {
    FStatus->setText(text);
}

void TExternalLinks::showBusyMessage(const QString& text) {
    // The text is stored before the refresh, so that the repaint finds the new message.
    FServices.FBusyMessage = text;
    FWindow.canvasController().refresh();
}

void TExternalLinks::startUpdateChecks() {
    FUpdateChecker->start();
}

// The handlers read the language when they are triggered, not when they are connected, so a page
// opened after a change of language uses the new one. They capture this object, which therefore
// has to live as long as the actions can fire.
void TExternalLinks::connectActions() {
    FActions.on("actOpenNewWindow", [this] { FLauncher->actOpenNewWindowExecute(); });
    FActions.on("actShowAbout", [this] {
        // Named in the window list and task bar like the menu entry that opens it.
        FWindow.translateForm(FAbout);
        // Set after the translation, so this title is the one that stands. The text is a copy:
        // "&About" becomes "About" in the title, while the action keeps its shortcut letter.
        FAbout->setWindowTitle(FActions.find("actShowAbout")->text().remove(QLatin1Char('&')));
        FAbout->showAbout();
    });
    FActions.on("actShowReleaseNote",
                [this] { showDocumentsWindow(&FWindow, FPrompts, DocumentPage::ReleaseNotes, FServices.FLangID); });
    FActions.on("actShowLicenseAgreement",
                [this] { showDocumentsWindow(&FWindow, FPrompts, DocumentPage::License, FServices.FLangID); });
    FActions.on("actShowDonation", [this] {
        // Of the three documents only the donation page passes a callback, which translates the
        // window and connects its two page requests to the guarded opening of links.
        showDocumentsWindow(&FWindow, FPrompts, DocumentPage::Donation, FServices.FLangID, [this](TfrmDocuments& w) {
            FWindow.translateForm(&w);
            QObject::connect(&w, &TfrmDocuments::giftCardPageRequested, &FWindow,
                             [this] { openGuarded(MakerPage::GiftCard); });
            QObject::connect(&w, &TfrmDocuments::onlineDonationRequested, &FWindow,
                             [this] { openGuarded(MakerPage::OnlineDonation); });
        });
    });
    FActions.on("actViewReleaseNotes", [this] { FLinks.actViewReleaseNotesExecute(FServices.FLangID); });
    FActions.on("actViewHotKeyList", [this] { FLinks.actViewHotKeyListExecute(FServices.FLangID); });
    FActions.on("actHowToUseMandala", [this] { FLinks.actHowToUseMandalaExecute(FServices.FLangID); });
    FActions.on("actVisitWebsite", [this] { FLinks.actVisitWebsiteExecute(FServices.FLangID); });
    FActions.on("actVisitFAQ", [this] { FLinks.actVisitFAQExecute(FServices.FLangID); });
    FActions.on("actVisitYouTube", [this] { FLinks.actVisitYouTubeExecute(FServices.FLangID); });
    FActions.on("actVisitTwitter", [this] { FLinks.actVisitTwitterExecute(FServices.FLangID); });

    // Without a server the links have nothing to open and the donation page
    // nothing to offer: their entries are disabled, the about box shows no links.
    const bool online = !server_address::base().isEmpty();
    // These actions have to exist before this runs, because the result of find is used directly.
    // The release note and licence entries that show the documents window are not in the list and
    // stay as they are.
    for (const char* name : {"actViewReleaseNotes", "actViewHotKeyList", "actHowToUseMandala", "actVisitWebsite",
                             "actVisitFAQ", "actVisitYouTube", "actVisitTwitter", "actShowDonation"})
        FActions.find(name)->setEnabled(online);
    for (QLabel* link : {FAbout->lblWebsite, FAbout->lblYouTube, FAbout->lblTwitter})
        link->setVisible(online);
    // The picture falls back to its parent's cursor, so it no longer looks different from its
    // surroundings when there is no link behind it.
    if (!online)
        FAbout->ImageControl2->unsetCursor();
}
