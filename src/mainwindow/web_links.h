#pragma once

#include <QString>

class UrlOpener;

// The maker's pages that the program links to. Each is a path on the maker's
// server; where a page exists in two languages the Japanese one is chosen for
// "ja" and the English one for every other language.
enum class MakerPage {
    Website,         // the site's root
    HowToUseMandala,
    HotKeyList,
    ReleaseNotes,
    FAQ,
    Tutorials,       // the tutorial video playlist
    VideoChannel,    // the whole video channel (about box)
    SocialMedia,
    OnlineDonation,  // the online-donation service (documents window)
    GiftCard,        // where to buy a gift card (documents window)
};

// The page's path for a language code, beginning with "/".
QString makerPagePath(MakerPage page, const QString& langId);

// The web-link commands of the main window. Nothing is opened when no server
// is configured.
class WebLinks {
public:
    // base: the server's address without trailing slash (see
    // server_address.h); empty opens nothing.
    WebLinks(UrlOpener& opener, const QString& base);

    void open(MakerPage page, const QString& langId) const;

    void actHowToUseMandalaExecute(const QString& langId) const { open(MakerPage::HowToUseMandala, langId); }
    void actViewHotKeyListExecute(const QString& langId) const { open(MakerPage::HotKeyList, langId); }
    void actViewReleaseNotesExecute(const QString& langId) const { open(MakerPage::ReleaseNotes, langId); }
    void actVisitFAQExecute(const QString& langId) const { open(MakerPage::FAQ, langId); }
    void actVisitWebsiteExecute(const QString& langId) const { open(MakerPage::Website, langId); }
    void actVisitYouTubeExecute(const QString& langId) const { open(MakerPage::Tutorials, langId); }
    void actVisitTwitterExecute(const QString& langId) const { open(MakerPage::SocialMedia, langId); }

private:
    UrlOpener& opener_;
    QString base_;
};
