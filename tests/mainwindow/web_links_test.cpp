// The maker's server address and the links to its pages: every page in both
// languages, nothing opened without a server, and shellOpen's targets.

#include "mainwindow/server_address.h"
#include "mainwindow/shell_open.h"
#include "mainwindow/web_links.h"
#include "recording_opener.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Has no slash at its end, because the expected links are built as this base plus a path that
// begins with one. The .invalid domain is reserved and never resolves.
const QString kBase = QStringLiteral("https://maker.example.invalid");

struct LinkCase {
    const char* name;
    // A pointer to the member function under test, so one test body serves all the links. The
    // argument is the language code.
    void (WebLinks::*action)(const QString&) const;
    const char* ja;
    const char* other;
};

// GoogleTest finds this by argument type and prints the case's name where it would otherwise dump
// the struct's bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class WebLinkAction : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WebLinkAction, OpensItsPageInEachLanguage) {
    const LinkCase& c = GetParam();
    // German stands for a language without pages of its own: it gets the same path as English.
    const struct {
        const char* lang;
        const char* path;
    } langs[] = {{"ja", c.ja}, {"en", c.other}, {"de", c.other}};
    for (const auto& l : langs) {
        // A new recorder for each language, so the list must hold exactly the one link.
        RecordingOpener opener;
        // The base is given with a slash at its end, yet the link may hold just one slash where
        // base and path meet.
        WebLinks links(opener, kBase + QStringLiteral("/"));
        (links.*c.action)(QString::fromLatin1(l.lang));
        EXPECT_EQ(opener.opened, QStringList{kBase + QString::fromLatin1(l.path)}) << l.lang;
    }
}

// The lambda's result becomes part of the test's name, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Actions, WebLinkAction,
    ::testing::Values(
        LinkCase{"HowToUseMandala", &WebLinks::actHowToUseMandalaExecute, "/tesvano_cad/mandala/",
                 "/en/tesvano_cad/mandala/"},
        LinkCase{"HotKeyList", &WebLinks::actViewHotKeyListExecute, "/tesvano_cad/shortcut_keys/",
                 "/en/tesvano_cad/shortcut_keys/"},
        LinkCase{"ReleaseNotes", &WebLinks::actViewReleaseNotesExecute, "/tesvano_cad/release_notes/",
                 "/en/tesvano_cad/release_notes/"},
        LinkCase{"FAQ", &WebLinks::actVisitFAQExecute, "/tesvano_cad/faq/", "/en/tesvano_cad/faq/"},
        LinkCase{"Website", &WebLinks::actVisitWebsiteExecute, "/", "/en/"},
        LinkCase{"YouTube", &WebLinks::actVisitYouTubeExecute, "/tesvano_cad/tutorials/",
                 "/en/tesvano_cad/tutorials/"},
        LinkCase{"Twitter", &WebLinks::actVisitTwitterExecute, "/social/", "/social/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebLinks, WithoutAServerNothingOpens) {
    // An empty base, a blank one, two schemes that are not web addresses and a host without a
    // scheme must all act as no server, through a named action as well as through open().
    for (const QString& base : {QString(), QStringLiteral("   "), QStringLiteral("file:///tmp"),
                                QStringLiteral("javascript:alert(1)"), QStringLiteral("maker.example")}) {
        RecordingOpener opener;
        WebLinks links(opener, base);
        links.actVisitWebsiteExecute(QStringLiteral("ja"));
        links.open(MakerPage::GiftCard, QStringLiteral("en"));
        EXPECT_TRUE(opener.opened.isEmpty()) << base.toStdString();
    }
}

TEST(ServerAddress, EnvironmentWinsAndOnlyWebAddressesCount) {
    // Both slashes at the end must go, or the page address would hold a doubled slash.
    qputenv("TESVANO_SERVER_URL", "http://127.0.0.1:8080//");
    EXPECT_EQ(server_address::base(), QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(server_address::updatePageUrl(), QUrl(QStringLiteral("http://127.0.0.1:8080/tesvano_cad/versions")));
    qputenv("TESVANO_SERVER_URL", "");
    EXPECT_TRUE(server_address::base().isEmpty()) << "set but empty switches the network off";
    EXPECT_TRUE(server_address::updatePageUrl().isEmpty());
    qputenv("TESVANO_SERVER_URL", "file:///etc");
    EXPECT_TRUE(server_address::base().isEmpty());
    // The environment belongs to the whole process, so the variable is removed before later tests
    // run. With it gone, base() falls back to the address set at build time.
    qunsetenv("TESVANO_SERVER_URL");
    // The expected value goes through the same normalising, so the check holds for whatever
    // address the build was given, an empty one included.
    EXPECT_EQ(server_address::base(), server_address::normalisedBase(QStringLiteral(TESVANO_SERVER_URL)));
}

TEST(ShellOpen, OpensAddressesAndFiles) {
    RecordingOpener opener;
    shellOpen(opener, QStringLiteral("https://maker.example.invalid/en/"));
    shellOpen(opener, QStringLiteral("/tmp/pattern notes.pdf"));
    shellOpen(opener, QStringLiteral("notes.txt"));
    // Blank input opens nothing: four calls leave three entries. An absolute path becomes a file
    // address, and a relative one is first resolved against the current directory.
    shellOpen(opener, QStringLiteral("  "));
    EXPECT_EQ(opener.opened,
              (QStringList{QStringLiteral("https://maker.example.invalid/en/"),
                           QStringLiteral("file:///tmp/pattern notes.pdf"),
                           QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("notes.txt"))).toString()}));
}

}  // namespace
