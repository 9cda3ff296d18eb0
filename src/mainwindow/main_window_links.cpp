// The window's links to the outside: the maker's web pages, the documents
// window, the about box, a new window of the program, the daily update check,
// and the side bar's folding panels.
#include "mainwindow/main_window.h"

#include "widgets/about_box.h"
#include "widgets/documents_window.h"
#include "widgets/prompts.h"
#include "mainwindow/server_address.h"
#include "mainwindow/side_panels.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QToolButton>

void TfrmTesvano::createLinkServices() {
    const std::function<QString(const QString&)> translate;  // the checker's own English texts
    FUpdateChecker = new UpdateChecker(
        {FPrompts, FCatalogAdapter, translate, [this] { FLinks.actVisitWebsiteExecute(FServices.FLangID); },
         [this](const QString& text) { lblStatus->setText(text); },
         [this](const QString& text) {
             FServices.FBusyMessage = text;
             refreshCanvas();
         }},
        {server_address::updatePageUrl()}, this);
    FLauncher = new InstanceLauncher(this, FStarter, translate, this);
    FAbout = new TfrmAbout(this);
    connect(FAbout, &TfrmAbout::websiteRequested, this,
            [this] { guarded(FPrompts, [this] { FLinks.open(MakerPage::Website, FServices.FLangID); }); });
    connect(FAbout, &TfrmAbout::videoChannelRequested, this,
            [this] { guarded(FPrompts, [this] { FLinks.open(MakerPage::VideoChannel, FServices.FLangID); }); });
    connect(FAbout, &TfrmAbout::socialPageRequested, this,
            [this] { guarded(FPrompts, [this] { FLinks.open(MakerPage::SocialMedia, FServices.FLangID); }); });
}

void TfrmTesvano::connectLinkActions() {
    onAction("actOpenNewWindow", [this] { FLauncher->actOpenNewWindowExecute(); });
    onAction("actShowAbout", [this] {
        // Named in the window list and task bar like the menu entry that opens it.
        FAbout->setWindowTitle(action("actShowAbout")->text().remove(QLatin1Char('&')));
        FAbout->showAbout();
    });
    onAction("actShowReleaseNote",
             [this] { showDocumentsWindow(this, FPrompts, DocumentPage::ReleaseNotes, FServices.FLangID); });
    onAction("actShowLicenseAgreement",
             [this] { showDocumentsWindow(this, FPrompts, DocumentPage::License, FServices.FLangID); });
    onAction("actShowDonation", [this] {
        showDocumentsWindow(this, FPrompts, DocumentPage::Donation, FServices.FLangID, [this](TfrmDocuments& w) {
            translateForm(&w);
            connect(&w, &TfrmDocuments::giftCardPageRequested, this,
                    [this] { guarded(FPrompts, [this] { FLinks.open(MakerPage::GiftCard, FServices.FLangID); }); });
            connect(&w, &TfrmDocuments::onlineDonationRequested, this, [this] {
                guarded(FPrompts, [this] { FLinks.open(MakerPage::OnlineDonation, FServices.FLangID); });
            });
        });
    });
    onAction("actViewReleaseNotes", [this] { FLinks.actViewReleaseNotesExecute(FServices.FLangID); });
    onAction("actViewHotKeyList", [this] { FLinks.actViewHotKeyListExecute(FServices.FLangID); });
    onAction("actHowToUseMandala", [this] { FLinks.actHowToUseMandalaExecute(FServices.FLangID); });
    onAction("actVisitWebsite", [this] { FLinks.actVisitWebsiteExecute(FServices.FLangID); });
    onAction("actVisitFAQ", [this] { FLinks.actVisitFAQExecute(FServices.FLangID); });
    onAction("actVisitYouTube", [this] { FLinks.actVisitYouTubeExecute(FServices.FLangID); });
    onAction("actVisitTwitter", [this] { FLinks.actVisitTwitterExecute(FServices.FLangID); });

    // Without a server the links have nothing to open and the donation page
    // nothing to offer: their entries are disabled, the about box shows no links.
    const bool online = !server_address::base().isEmpty();
    for (const char* name : {"actViewReleaseNotes", "actViewHotKeyList", "actHowToUseMandala", "actVisitWebsite",
                             "actVisitFAQ", "actVisitYouTube", "actVisitTwitter", "actShowDonation"})
        action(name)->setEnabled(online);
    if (miBecomeATranslator)
        miBecomeATranslator->setEnabled(online);
    for (QLabel* link : {FAbout->lblWebsite, FAbout->lblYouTube, FAbout->lblTwitter})
        link->setVisible(online);
    if (!online)
        FAbout->ImageControl2->unsetCursor();
}

void TfrmTesvano::connectSidePanels() {
    // Enter events of the callout strip and the pin box reach the window's
    // event filter; the memo expander and the close buttons are plain clicks.
    CalloutPanel1->installEventFilter(this);
    chkPinSideBar->installEventFilter(this);
    auto addCloseButton = [this](QWidget* panel, const char* name, std::function<void(QWidget*)> close) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QStringLiteral("x"));
        button->setAutoRaise(true);
        if (panel->layout())
            panel->layout()->addWidget(button);
        connect(button, &QToolButton::clicked, this,
                [this, panel, close] { guarded(FPrompts, [panel, close] { close(panel); }); });
    };
    addCloseButton(pnlOpenDemoAtStartup, "sbCloseDemoPanel", sbCloseDemoPanelClick);
    addCloseButton(pnlTutorial, "sbCloseTutorialPanel", sbCloseTutorialPanelClick);
    connect(chkPinSideBar, &QCheckBox::toggled, this, [this](bool pinned) {
        guarded(FPrompts, [this, pinned] {
            foldSideBarOnPointerMove({CalloutPanel1, pnlRight, pnlRight2, pnlRightBase, pbox}, pinned);
        });
    });
}
