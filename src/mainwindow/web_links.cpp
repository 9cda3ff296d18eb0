/*
 * Maps a page of the maker's site and a language code to a path, joins it to the server's address
 * and hands the result to the opener. The address is normalised once, in the constructor, so each
 * command only has to supply its page.
 */
#include "mainwindow/web_links.h"

#include "mainwindow/server_address.h"
#include "mainwindow/shell_open.h"

QString makerPagePath(MakerPage page, const QString& langId) {
    const bool ja = langId == QLatin1String("ja");
    // Japanese pages sit at the root, their English twins under "/en".
    const auto localised = [ja](const char* path) {
        const QString p = QLatin1String(path);
        return ja ? p : QStringLiteral("/en") + p;
    };
    switch (page) {
    case MakerPage::Website: return ja ? QStringLiteral("/") : QStringLiteral("/en/");
    case MakerPage::HowToUseMandala: return localised("/tesvano_cad/mandala/");
    case MakerPage::HotKeyList: return localised("/tesvano_cad/shortcut_keys/");
    case MakerPage::ReleaseNotes: return localised("/tesvano_cad/release_notes/");
    case MakerPage::FAQ: return localised("/tesvano_cad/faq/");
    case MakerPage::Tutorials: return localised("/tesvano_cad/tutorials/");
    // This page and the next three have one path for both languages, so langId has no effect on
    // them.
    case MakerPage::VideoChannel: return QStringLiteral("/videos/");
    case MakerPage::SocialMedia: return QStringLiteral("/social/");
    case MakerPage::OnlineDonation: return QStringLiteral("/donation/online/");
    case MakerPage::GiftCard: return QStringLiteral("/donation/gift_card/");
    }
    // Reached only by a value outside the cases above; it falls back to the site's root.
    return QStringLiteral("/");
}

WebLinks::WebLinks(UrlOpener& opener, const QString& base)
    : opener_(opener), base_(server_address::normalisedBase(base)) {}

void WebLinks::open(MakerPage page, const QString& langId) const {
    const QUrl url = server_address::urlFor(base_, makerPagePath(page, langId));
    // An unusable address ends the command silently: the opener is not called and the caller is
    // not told.
    if (url.isValid() && !url.isEmpty())
        opener_.open(url);
}
