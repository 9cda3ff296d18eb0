// The documents window: which page each language gets, its caption and
// buttons in the user's language,
// the donation page's gift-card panel, its page switches and copy buttons.

#include "widgets/documents_window.h"

#include "i18n/messages.h"
#include "i18n/multi_lang.h"
#include "support/recording_prompts.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>

namespace {

// Drives TfrmDocuments through its own buttons, labels and page stacks, with RecordingPrompts
// collecting the messages it gives. A table checks the window for each page and language; the
// tests after it follow the donation buttons, its links and the modal command. The current i18n
// table and language are shared by the whole process, so a test that sets them puts them back
// before it ends. Most windows here are never shown, which is why hiding is read with isHidden().
struct PageCase {
    const char* name;
    DocumentPage page;
    const char* lang;
    const char* caption;
    const char* pageName;
    const char* ok;
    const char* cancel;
    bool giftPanel;
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failure would
// show the struct's raw bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class DocumentsWindowPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(DocumentsWindowPage, CaptionPageAndButtonsFollowTheLanguage) {
    const PageCase& c = GetParam();
    RecordingPrompts prompts;
    TfrmDocuments window(prompts);
    const QString lang = QString::fromLatin1(c.lang);
    // i18n::setCurrent is given only a pointer, so the table is static and outlives each use of
    // it.
    static const TMultiLang table;
    i18n::setCurrent(&table, lang);
    // The guard runs on every way out of the test, so the language of one case can't reach the
    // next test.
    const auto restore = qScopeGuard([] { i18n::setCurrent(nullptr, QString()); });
    switch (c.page) {
    case DocumentPage::ReleaseNotes: window.showReadMe(lang); break;
    case DocumentPage::License: window.showLicense(lang); break;
    case DocumentPage::Donation: window.showDonation(lang); break;
    }
    EXPECT_EQ(window.langId(), lang);
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.caption));
    // Release notes and licence exist as a Japanese and an English page: "de" gets tabReadMe_en
    // while its caption is still German. The donation page is one and the same page for both
    // languages.
    EXPECT_EQ(window.tabDocuments->currentWidget()->objectName(), QLatin1String(c.pageName));
    EXPECT_EQ(window.btnRM_OK->text(), QString::fromUtf8(c.ok));
    EXPECT_EQ(window.btnRM_Cancel->text(), QString::fromUtf8(c.cancel));
    EXPECT_FALSE(window.btnRM_Cancel->isEnabled());
    if (c.page == DocumentPage::Donation) {
        EXPECT_EQ(window.TabControl_Donation->currentWidget(), window.tabDONATION_Default);
        // isVisible() would be false for every child of a window that was never shown; isHidden()
        // tells whether the panel itself was hidden.
        EXPECT_EQ(!window.pnlGift->isHidden(), c.giftPanel);
        EXPECT_EQ(window.btnAmazonGift->isEnabled(), c.giftPanel);
    }
}

// The lambda makes the case name part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Languages, DocumentsWindowPage,
    ::testing::Values(
        PageCase{"ReleaseNotesJa", DocumentPage::ReleaseNotes, "ja", "リリースノート", "tabReadMe_ja", "閉じる", "キャンセル", false},
        PageCase{"ReleaseNotesDe", DocumentPage::ReleaseNotes, "de", "Versionshinweise", "tabReadMe_en", "Schließen", "Abbrechen", false},
        PageCase{"LicenseJa", DocumentPage::License, "ja", "ライセンス同意書", "tabLicense_ja", "閉じる", "キャンセル", false},
        PageCase{"LicenseDe", DocumentPage::License, "de", "Lizenzvereinbarung", "tabLicense_en", "Schließen", "Abbrechen", false},
        PageCase{"DonationJa", DocumentPage::Donation, "ja", "寄付について", "tabDonation", "閉じる", "キャンセル", true},
        PageCase{"DonationDe", DocumentPage::Donation, "de", "Über Spenden", "tabDonation", "Schließen", "Abbrechen", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentsWindow, DonationButtonsSwitchPagesAndCopyWithAMessage) {
    // Members are named by pointer to member, so one table serves every window: a fresh one is
    // made for each row and language, and window.*c.copy picks the button out of it.
    struct CopyCase {
        QPushButton* TfrmDocuments::*switcher;
        QWidget* TfrmDocuments::*page;
        QPushButton* TfrmDocuments::*copy;
        QLineEdit* TfrmDocuments::*edit;
        const char* ja;
        const char* other;
    };
    const CopyCase cases[] = {
        {&TfrmDocuments::Button3, &TfrmDocuments::tabDN_BTC, &TfrmDocuments::btnCopyBTC, &TfrmDocuments::edCrypto_BTC,
         "BTCアドレス(Native Segwit)をクリップボードにコピーしました", "Copied BTC address (Native Segwit) to clipboard."},
        {&TfrmDocuments::Button4, &TfrmDocuments::tabDN_ETH, &TfrmDocuments::btnCopyETH, &TfrmDocuments::edCrypto_ETH,
         "ETHアドレス(ERC20)をクリップボードにコピーしました", "Copied ETH address (ERC20) to clipboard."},
        {&TfrmDocuments::btnRipple, &TfrmDocuments::tabDN_XRP, &TfrmDocuments::btnCopyXRP, &TfrmDocuments::edCrypto_XRP,
         "XRPアドレスをクリップボードにコピーしました", "Copied XRP address to clipboard."},
        {&TfrmDocuments::btnXLM, &TfrmDocuments::tabDN_XLM, &TfrmDocuments::btnCopyXLM, &TfrmDocuments::edCrypto_XLM,
         "XLMアドレスをクリップボードにコピーしました", "Copied XLM address to clipboard."},
        {&TfrmDocuments::btnAmazonGift, &TfrmDocuments::tabDN_Amazon, &TfrmDocuments::btnCopyEmailAddress,
         &TfrmDocuments::edDN_EmailAddress, "Emailアドレスをコピーしました", "Emailアドレスをコピーしました"},
    };
    // No i18n table is set here, so the language of the message has to come from the argument of
    // showDonation.
    for (const char* lang : {"ja", "de"}) {
        for (const CopyCase& c : cases) {
            RecordingPrompts prompts;
            TfrmDocuments window(prompts);
            window.showDonation(QString::fromLatin1(lang));
            // click() does nothing on a disabled button, and the gift button is disabled for "de".
            // Being hidden doesn't stop click(), so the other switchers need no such step.
            window.btnAmazonGift->setEnabled(true);   // reachable for the table in every language
            (window.*c.switcher)->click();
            EXPECT_EQ(window.TabControl_Donation->currentWidget(), window.*c.page) << lang;
            // Both languages copy the same addresses, so text left from an earlier case could pass
            // for this one's copy.
            QGuiApplication::clipboard()->clear();
            (window.*c.copy)->click();
            const QString address = (window.*c.edit)->text();
            // An empty box would match the clipboard just cleared, and the comparison below would
            // prove nothing.
            EXPECT_FALSE(address.isEmpty());
            EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
            // Fatal, because the next lines index the first message.
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Information);
            EXPECT_EQ(prompts.messages[0].text,
                      QString::fromUtf8(QLatin1String(lang) == QLatin1String("ja") ? c.ja : c.other));
        }
    }
}

TEST(DocumentsWindow, DonationLinksAskTheOwnerToOpenPages) {
    RecordingPrompts prompts;
    TfrmDocuments window(prompts);
    window.showDonation(QStringLiteral("ja"));
    int gift = 0, online = 0;
    QObject::connect(&window, &TfrmDocuments::giftCardPageRequested, [&] { ++gift; });
    QObject::connect(&window, &TfrmDocuments::onlineDonationRequested, [&] { ++online; });
    // The button itself only turns to the online page: online is still 1 at the end, after a link
    // was activated too.
    window.btnOnlineDonation->click();
    EXPECT_EQ(window.TabControl_Donation->currentWidget(), window.tabDN_Online);
    // linkActivated is emitted by hand in place of a click on the link's text. The window opens
    // nothing itself; it answers with a signal to its owner.
    Q_EMIT window.lblOnlineDonation->linkActivated(QStringLiteral("open"));
    Q_EMIT window.Label1->linkActivated(QStringLiteral("open"));
    EXPECT_EQ(gift, 1);
    EXPECT_EQ(online, 1);
}

TEST(DocumentsWindow, CommandPreparesThenShowsModally) {
    RecordingPrompts prompts;
    static const TMultiLang table;
    i18n::setCurrent(&table, QStringLiteral("ja"));
    const auto restore = qScopeGuard([] { i18n::setCurrent(nullptr, QString()); });
    // A value langId() would not return, so the check below also shows that the callback ran.
    QString langWhilePreparing = QStringLiteral("unset");
    QString titleWhenShown;
    const int result = showDocumentsWindow(nullptr, prompts, DocumentPage::ReleaseNotes, QStringLiteral("ja"),
                                           [&](TfrmDocuments& window) {
                                               langWhilePreparing = window.langId();
                                               // showDocumentsWindow blocks until the window
                                               // closes. The timer is set while preparing but fires
                                               // only once an event loop runs, when the window is
                                               // up; its click on OK ends the call, and without it
                                               // the test would hang.
                                               QTimer::singleShot(0, &window, [&window, &titleWhenShown] {
                                                   titleWhenShown = window.windowTitle();
                                                   window.btnRM_OK->click();
                                               });
                                           });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(langWhilePreparing, QString()) << "prepare runs before the page is set up";
    EXPECT_EQ(titleWhenShown, QStringLiteral("リリースノート"));
}

}  // namespace

TEST(DocumentsWindow, ShowsNoPlaceholderAddressAndNoButtonThatCannotAct) {
    RecordingPrompts prompts;
    for (const char* lang : {"ja", "en"}) {
        TfrmDocuments window(prompts);
        window.showDonation(QString::fromLatin1(lang));
        // The list's type is spelled out because the widgets are of different classes and have
        // only QWidget* in common.
        for (QWidget* w : std::initializer_list<QWidget*>{window.Button3, window.Button4, window.btnRipple,
                                                          window.btnXLM, window.edDN_EmailAddress,
                                                          window.btnCopyEmailAddress, window.btnRM_Cancel})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString() << " " << lang;
        EXPECT_FALSE(window.btnOnlineDonation->isHidden()) << lang;
        EXPECT_FALSE(window.btnRM_OK->isHidden()) << lang;
    }
}
