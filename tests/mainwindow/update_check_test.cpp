// The daily update check against a local HTTP server: the version question,
// which catalogs are fetched and imported, and that every failure stays
// silent, gives the cursor and the canvas back and re-arms the timer; an
// answer arriving during long work waits for its end.

#include "mainwindow/update_check.h"

#include "mainwindow/web_links.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "library/catalog_merge.h"
#include "widgets/long_work.h"
#include "event_wait.h"
#include "local_http_server.h"
#include "recording_opener.h"
#include "support/recording_prompts.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace {

// Runs an UpdateChecker against a local HTTP server, with recorders in place of the prompts, the
// shop store and the browser. A test sets routes, settings and queued answers, starts a check by
// calling the timer's slot, and waits for its end in the event loop. It then compares what was
// requested, asked, imported and shown. The first GUID is the shop in the served catalog file and
// is not installed unless a test adds it; the second is installed by SetUp at version 5.
const QString kGuid1 = QStringLiteral("{11111111-1111-1111-1111-111111111111}");
const QString kGuid2 = QStringLiteral("{22222222-2222-2222-2222-222222222222}");
const QString kGuid3 = QStringLiteral("{33333333-3333-3333-3333-333333333333}");
const QString kGuid4 = QStringLiteral("{44444444-4444-4444-4444-444444444444}");
const QString kPagePath = QStringLiteral("/tesvano_cad/versions");
// Milliseconds in a day, 24 * 60 * 60 * 1000, the interval a finished check must leave on the
// timer.
constexpr int kDay = 86'400'000;

// A catalog data file as the program writes one: one JSON line, UTF-8 with a
// byte-order mark, CR LF.
const QString kCatalogJson = QStringLiteral(
    "{\"meta\":{\"file_type\":\"TesvanoCAD_Catalog_Data\",\"version\":\"3.1.3\"},"
    "\"shop\":{\"Name\":\"\\u9769\\u5C4B\",\"GUID\":\"{11111111-1111-1111-1111-111111111111}\",\"Version\":\"4\"}}\r\n");
// The mark is put in front as raw bytes because kCatalogJson is also the text the import is
// expected to receive, without it.
QByteArray catalogFileBytes() {
    return QByteArray("\xEF\xBB\xBF") + kCatalogJson.toUtf8();
}

// Stands in for the shop store. An import only records its text and does not add the shop to the
// map, so a later check in the same test finds that shop missing again.
class FakeCatalog : public CatalogUpdateTarget {
public:
    std::map<QUuid, InstalledShop> shops;
    QStringList imported;
    bool throwOnImport = false;
    // Holds the state at the latest import, while importedDuringLongWork stays true once it has
    // been set.
    bool cursorBusyDuringImport = false;
    bool importedDuringLongWork = false;

    std::optional<InstalledShop> findShopByGUID(const QUuid& guid) const override {
        const auto it = shops.find(guid);
        if (it == shops.end())
            return std::nullopt;
        return it->second;
    }
    void importShopCatalog(const QString& text) override {
        // Both states are taken before a possible throw, so they are known for a refused import
        // too. A refused text is not added to imported, whose size therefore counts successes.
        cursorBusyDuringImport = QGuiApplication::overrideCursor()
            && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        importedDuringLongWork = importedDuringLongWork || TLongWork::isRunning();
        if (throwOnImport)
            throw FormatError(QStringLiteral("malformed shop"));
        imported << text;
    }
};

// One checker wired to recording doubles and a local server.
class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Version 5 is the mark to beat: a page that offers this shop at 5 must not lead to a
        // download.
        catalog.shops[QUuid(kGuid2)] = {QStringLiteral("Shop Two"), 5};
        settings.pageUrl = server.url(kPagePath);
        // Generous, for a loaded machine; the cases of a silent server
        // shorten the transfer time-out they wait for.
        settings.transferTimeoutMs = 10'000;
        settings.deadlineMs = 30'000;
    }

    void TearDown() override {
        // Destroying the checker first gives it the chance to release its cursor before that is
        // checked. The loop then clears leftovers, because the override cursor belongs to the
        // whole application and would carry a failure into the next test.
        checker.reset();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    // The owner's side, recorded in the fixture's members.
    struct Host : UpdateChecker::Host {
        explicit Host(UpdateCheckTest& test) : t(test) {}
        Prompts& prompts() override { return t.prompts; }
        CatalogUpdateTarget& catalog() override { return t.catalog; }
        // Without a function the answer is an empty string, for which the checker uses its English
        // text. Calling an empty std::function would throw.
        QString translate(const QString& key) const override { return t.translate ? t.translate(key) : QString(); }
        void visitWebsite() override { t.links.actVisitWebsiteExecute(t.websiteLanguage); }
        void showStatus(const QString& text) override { t.statuses << text; }
        void showBusyMessage(const QString& text) override { t.busyMessages << text; }
        UpdateCheckTest& t;
    };

    // Replaces the checker of an earlier round. Changes to settings must be made before this call,
    // since they are handed over at construction.
    UpdateChecker& makeChecker(const QString& langId = QStringLiteral("en")) {
        websiteLanguage = langId;
        checker = std::make_unique<UpdateChecker>(host, settings);
        // A proxy set up on the machine must not come between the checker and the local server.
        checker->network().setProxy(QNetworkProxy::NoProxy);
        return *checker;
    }

    // Runs one check to its end.
    void runCheck() {
        // Takes the checker a test has prepared, or makes one for English from the current
        // settings.
        UpdateChecker& c = checker ? *checker : makeChecker();
        // A counter rather than a flag, so that a check which reports its end twice is noticed.
        int finished = 0;
        // Connected before the check starts because the end may be reported from within the call,
        // for instance when there is no address to ask.
        const auto connection = QObject::connect(&c, &UpdateChecker::checkFinished, [&] { ++finished; });
        c.timerCheckUpdateTimer();
        EXPECT_TRUE(waitUntil([&] { return finished > 0; }, 30000)) << "the check never ended";
        // The lambda writes to a local variable and the checker lives on, so the connection must
        // not survive this function.
        QObject::disconnect(connection);
        EXPECT_EQ(finished, 1);
    }

    void servePage(const QString& page) {
        server.route(kPagePath, {200, page.toUtf8()});
    }

    // What must hold after a check, whether it succeeded or failed. Questions are left to the
    // caller; a message, a remaining cursor or a stopped timer is an error.
    void expectQuietEnd() {
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_FALSE(checker->isChecking());
        EXPECT_TRUE(checker->timerCheckUpdate().isActive());
        EXPECT_EQ(checker->timerCheckUpdate().interval(), kDay);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // A busy text is taken off the canvas by sending an empty one, so that must come last. A
        // check that reached no download may have sent none, and last() needs a non-empty list.
        if (!busyMessages.isEmpty())
            EXPECT_EQ(busyMessages.last(), QString());
    }

    LocalHttpServer server;
    RecordingPrompts prompts;
    FakeCatalog catalog;
    RecordingOpener opener;
    WebLinks links{opener, QStringLiteral("https://maker.example.invalid")};
    std::function<QString(const QString&)> translate;
    QString websiteLanguage;
    Host host{*this};
    UpdateChecker::Settings settings;
    // TearDown resets this while the members its host writes to still exist. The two lists below
    // are declared later and would otherwise be destroyed before it.
    std::unique_ptr<UpdateChecker> checker;
    QStringList statuses;
    QStringList busyMessages;
};

TEST_F(UpdateCheckTest, AsksOnceAndImportsOnlyMissingOrNewerCatalogs) {
    server.route(QStringLiteral("/a.ctlg"), {200, catalogFileBytes(), "application/octet-stream"});
    // Mixes three line endings and an unknown first line. Of the four catalogs only the first is
    // wanted: its shop is missing, so even the version abc does not matter. The second starts with
    // a capital C and is passed over though its shop is missing too, the third offers the
    // installed version 5 again, and the fourth has no address.
    servePage(QStringLiteral("hello\r\n"
                             "latest=30110\n"
                             "catalog,%1,abc,%5/a.ctlg\r\n"
                             "Catalog,%2,9,%5/c.ctlg\n"
                             "catalog,%3,5,%5/b.ctlg\r"
                             "catalog,%4,7\n")
                  .arg(kGuid1, kGuid3, kGuid2, kGuid4, server.base()));
    prompts.answers = {Prompts::Answer::No};

    runCheck();

    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].kind, Prompts::Kind::Information);
    // 30110 is read as 3, 01 and 10, and is above the running 30103.
    EXPECT_EQ(prompts.questions[0].text,
              "A newer version of Tesvano CAD v3.1.10 is available. Do you want to open the download page?");
    EXPECT_EQ(prompts.questions[0].buttons, (QList{Prompts::Answer::Yes, Prompts::Answer::No}));
    EXPECT_TRUE(opener.opened.isEmpty());

    // The exact list proves that the other catalogs were not even requested.
    EXPECT_EQ(server.requests, (QStringList{kPagePath, QStringLiteral("/a.ctlg")}));
    EXPECT_EQ(catalog.imported, QStringList{kCatalogJson}) << "byte-order mark dropped, CR LF kept";
    EXPECT_TRUE(catalog.cursorBusyDuringImport);

    // A shop that is not installed has no known name yet, so its GUID is shown instead.
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Importing a shop catalog: ") + kGuid1,
                                     QStringLiteral("Imported shop catalog count: 1")}));
    EXPECT_EQ(busyMessages,
              (QStringList{QStringLiteral("Downloading images for leather simulator. Please wait...Importing a shop catalog: ")
                               + kGuid1,
                           QString()}));
    expectQuietEnd();
}

TEST_F(UpdateCheckTest, OlderInstalledShopIsUpdatedUnderItsName) {
    catalog.shops[QUuid(kGuid1)] = {QStringLiteral("Shop One"), 3};
    server.route(QStringLiteral("/a.ctlg"), {200, catalogFileBytes()});
    // The spaces around the commas must not become part of the fields. Version 4 is above the
    // installed 3, so the catalog is fetched.
    servePage(QStringLiteral("catalog , %1 , 4 , %2/a.ctlg").arg(kGuid1, server.base()));

    runCheck();

    EXPECT_EQ(catalog.imported.size(), 1);
    EXPECT_EQ(statuses.value(0), QStringLiteral("Updating a shop catalog: Shop One"));
    expectQuietEnd();
}

TEST_F(UpdateCheckTest, QuestionUsesTranslationsOfTheCurrentLanguage) {
    // The question is put together from two texts with the version between them, so the first ends
    // in v and the second starts with a space.
    translate = [](const QString& key) {
        if (key == QLatin1String("NEW_VERSION_IS_AVAILABLE1"))
            return QStringLiteral("新しいバージョン v");
        if (key == QLatin1String("NEW_VERSION_IS_AVAILABLE2"))
            return QStringLiteral(" があります。");
        return QString();
    };
    servePage(QStringLiteral("latest=40000"));
    prompts.answers = {Prompts::Answer::No};
    runCheck();
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].text, QStringLiteral("新しいバージョン v4.0.0 があります。"));
}

TEST_F(UpdateCheckTest, YesOpensTheWebSiteInTheCurrentLanguage) {
    // Japanese has the root page, and a language without a page of its own, here de, is sent to
    // the English one.
    const struct {
        const char* lang;
        const char* page;
    } cases[] = {{"ja", "https://maker.example.invalid/"},
                 {"en", "https://maker.example.invalid/en/"},
                 {"de", "https://maker.example.invalid/en/"}};
    servePage(QStringLiteral("latest=30104"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        opener.opened.clear();
        // A new checker for each language. The last one has finished its check, so replacing it
        // interrupts nothing.
        makeChecker(QString::fromLatin1(c.lang));
        prompts.answers = {Prompts::Answer::Yes};
        runCheck();
        EXPECT_EQ(opener.opened, QStringList{QString::fromLatin1(c.page)});
    }
}

// Every failure: nothing shown, nothing imported past the failure, the
// cursor and the canvas message back, the next check a day later.
struct FailureCase {
    // Also becomes the test's name, so it must be unique and consist of letters, digits or
    // underscores.
    const char* name;
    QString page;              // "%1" stands for the server's base; empty: no page (404)
    int pageStatus = 200;
    int questions = 0;         // questions expected (answered No)
    QString questionVersion;   // the version the question names
    int imports = 0;
    // Runs after the usual routes are set and before the checker is made, so it can replace a
    // route or change a limit.
    std::function<void(LocalHttpServer&, UpdateChecker::Settings&, FakeCatalog&)> setUp;
};

// GoogleTest finds this by argument type, so it has to stay in the struct's namespace. Without it
// a failing case would be printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class UpdateCheckFailure : public UpdateCheckTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UpdateCheckFailure, StaysSilentAndRearms) {
    const FailureCase& c = GetParam();
    server.route(QStringLiteral("/a.ctlg"), {200, catalogFileBytes()});
    // The address is filled in only where the page has a place for it, because QString::arg warns
    // when it finds none.
    if (!c.page.isEmpty())
        server.route(kPagePath, {c.pageStatus, (c.page.contains(QLatin1String("%1")) ? c.page.arg(server.base()) : c.page).toUtf8()});
    if (c.setUp)
        c.setUp(server, settings, catalog);
    for (int i = 0; i < c.questions; ++i)
        prompts.answers.push_back(Prompts::Answer::No);

    runCheck();

    EXPECT_EQ(int(prompts.questions.size()), c.questions);
    if (c.questions > 0)
        EXPECT_TRUE(prompts.questions[0].text.contains(QStringLiteral("v") + c.questionVersion + QStringLiteral(" is")))
            << prompts.questions[0].text.toStdString();
    EXPECT_EQ(catalog.imported.size(), c.imports);
    // A check that imported nothing must not announce a count of one.
    if (c.imports == 0)
        EXPECT_FALSE(statuses.contains(QStringLiteral("Imported shop catalog count: 1")));
    expectQuietEnd();
}

const QString kNewShopLine = QStringLiteral("catalog,{11111111-1111-1111-1111-111111111111},1,%1/a.ctlg");

// Some cases skip one thing and go on: a version that is equal, older or not a number asks
// nothing, yet the catalog after it is imported. Others end the whole check: after a number too
// large for the version, a malformed GUID or a missing catalog, the good line that follows is not
// used. A page over its size limit counts as no page, so its 4.0.0 raises no question.
// RedirectToWebPage is the counterpart to the local file cases, a redirect that is followed and
// leads to an import.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateCheckFailure,
    ::testing::Values(
        FailureCase{"RunningVersion", QStringLiteral("latest=30103\n") + kNewShopLine, 200, 0, {}, 1},
        FailureCase{"OlderVersion", QStringLiteral("latest=30102\n") + kNewShopLine, 200, 0, {}, 1},
        FailureCase{"LettersAfterLatest", QStringLiteral("latest=abc\n") + kNewShopLine, 200, 0, {}, 1},
        FailureCase{"NewerMinor", QStringLiteral("latest=30200"), 200, 1, QStringLiteral("3.2.0"), 0},
        FailureCase{"LatestTooLarge", QStringLiteral("latest=99999999999\n") + kNewShopLine, 200, 0, {}, 0},
        FailureCase{"PageNotFound", {}, 200, 0, {}, 0},
        FailureCase{"ServerError", kNewShopLine, 500, 0, {}, 0},
        FailureCase{"MalformedGuid",
                    QStringLiteral("catalog,{1111-not-a-guid},1,%1/a.ctlg\n") + kNewShopLine, 200, 0, {}, 0},
        FailureCase{"UnbracedGuid",
                    QStringLiteral("catalog,11111111-1111-1111-1111-111111111111,1,%1/a.ctlg"), 200, 0, {}, 0},
        FailureCase{"CatalogNotFound", QStringLiteral("catalog,%2,1,%1/missing.ctlg\n").arg(QStringLiteral("%1"), kGuid3)
                                           + kNewShopLine, 200, 0, {}, 0},
        FailureCase{"ImportRefusesTheText", kNewShopLine, 200, 0, {}, 0,
                    [](LocalHttpServer&, UpdateChecker::Settings&, FakeCatalog& cat) { cat.throwOnImport = true; }},
        FailureCase{"LocalFileAddress", QStringLiteral("catalog,%1,1,file:///etc/hostname").arg(kGuid3), 200, 0, {}, 0},
        FailureCase{"RedirectToLocalFile", QStringLiteral("unused"), 200, 0, {}, 0,
                    [](LocalHttpServer& srv, UpdateChecker::Settings&, FakeCatalog&) {
                        // The status is a redirect whose target is a local file; following it
                        // would mean reading from the user's disk on a server's word.
                        srv.route(kPagePath, {302, {}, "text/plain", "file:///etc/hostname"});
                    }},
        FailureCase{"RedirectToWebPage", QStringLiteral("unused"), 200, 0, {}, 1,
                    [](LocalHttpServer& srv, UpdateChecker::Settings&, FakeCatalog&) {
                        srv.route(kPagePath, {302, {}, "text/plain", srv.url(QStringLiteral("/moved")).toEncoded()});
                        // The address is filled in here because the body does not pass through the
                        // page text of the case.
                        srv.route(QStringLiteral("/moved"), {200, kNewShopLine.arg(srv.base()).toUtf8()});
                    }},
        FailureCase{"PageTooLarge", QStringLiteral("latest=40000\n") + QString(200, QLatin1Char('x')), 200, 0, {}, 0,
                    [](LocalHttpServer&, UpdateChecker::Settings& s, FakeCatalog&) { s.maxPageBytes = 100; }},
        FailureCase{"CatalogTooLarge", kNewShopLine, 200, 0, {}, 0,
                    [](LocalHttpServer&, UpdateChecker::Settings& s, FakeCatalog&) { s.maxCatalogBytes = 20; }},
        FailureCase{"SilentServer", QStringLiteral("unused"), 200, 0, {}, 0,
                    [](LocalHttpServer& srv, UpdateChecker::Settings& s, FakeCatalog&) {
                        srv.route(kPagePath, {200, {}, "text/plain", {}, true});
                        // The last value of the route makes the server hold the request without
                        // answering. The check then ends through this short time-out instead of
                        // the ten seconds from SetUp.
                        s.transferTimeoutMs = 400;
                    }},
        FailureCase{"SilentCatalogServer", kNewShopLine, 200, 0, {}, 0,
                    [](LocalHttpServer& srv, UpdateChecker::Settings& s, FakeCatalog&) {
                        // Replaces the good catalog route. The page is answered, so the check gets
                        // stuck in the download, and the busy state must still be taken back.
                        srv.route(QStringLiteral("/a.ctlg"), {200, {}, "text/plain", {}, true});
                        s.transferTimeoutMs = 400;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, NoServerRequestsNothing) {
    // With an empty address the check must still report its end and set the timer for the next
    // day; otherwise runCheck would wait in vain.
    settings.pageUrl = QUrl();
    makeChecker();
    runCheck();
    EXPECT_TRUE(server.requests.isEmpty());
    expectQuietEnd();
}

TEST_F(UpdateCheckTest, TimerStaysOffWhileTheServerHoldsTheRequest) {
    server.route(kPagePath, {200, {}, "text/plain", {}, true});
    settings.transferTimeoutMs = 600;
    UpdateChecker& c = makeChecker();
    c.start();
    // The first check comes three seconds after the start. The test calls the slot itself rather
    // than waiting for it.
    EXPECT_EQ(c.timerCheckUpdate().interval(), 3000);

    // The ticker shares the event loop with the checker. In the 600 ms of the held request about
    // 30 ticks of 20 ms fit, and 10 are asked for to leave room on a slow machine.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    bool finished = false;
    QObject::connect(&c, &UpdateChecker::checkFinished, [&] { finished = true; });
    c.timerCheckUpdateTimer();
    EXPECT_TRUE(c.isChecking());
    // Stopped for as long as the check runs, so a second one cannot start on top of it.
    EXPECT_FALSE(c.timerCheckUpdate().isActive());
    ASSERT_TRUE(waitUntil([&] { return finished; }, 30000));
    EXPECT_GE(ticks, 10) << "the event loop stalled while the request was held";
    expectQuietEnd();
}

TEST_F(UpdateCheckTest, DestroyedMidCheckEndsCleanly) {
    const struct {
        const char* name;
        bool holdCatalog;   // hold the catalog download (busy cursor on) or the page
    } cases[] = {{"page held", false}, {"catalog held", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Longer than the waits below, so neither the end of the check nor the closed connection
        // can come from the time-out.
        settings.transferTimeoutMs = 60'000;
        if (c.holdCatalog) {
            servePage(kNewShopLine.arg(server.base()));
            server.route(QStringLiteral("/a.ctlg"), {200, {}, "text/plain", {}, true});
        } else {
            server.route(kPagePath, {200, {}, "text/plain", {}, true});
        }
        // The list grows over the cases, and the count awaited below is for this case alone.
        server.requests.clear();
        UpdateChecker& checking = makeChecker();
        checking.timerCheckUpdateTimer();
        // The page alone, or the page and then the catalog that is held.
        const int expectedRequests = c.holdCatalog ? 2 : 1;
        waitUntil([&] { return server.requests.size() >= expectedRequests; }, 15000);
        ASSERT_EQ(server.requests.size(), expectedRequests);
        EXPECT_TRUE(checking.isChecking());

        // Destroys the checker with its request open. The reference checking is invalid from here
        // on.
        checker.reset();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // The server learns of the dropped connection through the event loop, so this needs a
        // wait.
        waitUntil([&] { return server.openConnections() == 0; }, 15000);
        EXPECT_EQ(server.openConnections(), 0) << "the held request was not dropped";
        EXPECT_TRUE(catalog.imported.isEmpty());
    }
}

// The answer arrives while the window's shut-down writes the shops under
// their lock, its progress dialog handling the events: no question opens and
// nothing is imported until the work has ended, so another window's
// shut-down does not wait for the user; then the question comes and the
// catalog is imported, unless the window was closed meanwhile.
TEST_F(UpdateCheckTest, AnAnswerArrivingDuringLongWorkWaitsForItsEnd) {
    using namespace std::chrono_literals;
    const struct {
        const char* name;
        bool closed;  // the window was closed during the work
    } cases[] = {{"window open", false}, {"window closed", true}};
    server.route(QStringLiteral("/a.ctlg"), {200, catalogFileBytes()});
    servePage(QStringLiteral("latest=30110\n") + kNewShopLine.arg(server.base()));
    const QTemporaryDir catalogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.questions.clear();
        // The closed window gets no answer queued because no question may come up there.
        prompts.answers = {};
        if (!c.closed)
            prompts.answers = {Prompts::Answer::No};
        catalog.imported.clear();
        server.requests.clear();
        // Lives for one round. The checker below is its child and is deleted with it, so no reset
        // is needed.
        QWidget window;
        window.show();
        // The window owns its check.
        auto* owned = new UpdateChecker(host, settings, &window);
        owned->network().setProxy(QNetworkProxy::NoProxy);
        bool answered = false;
        // Set when the network manager finishes a reply, which is the moment the checker could act
        // too early.
        QObject::connect(&owned->network(), &QNetworkAccessManager::finished, [&] { answered = true; });
        {
            // The block sets the length of the work. At its end the work is destroyed first and
            // the lock after it, so the lock is held for the whole of the work.
            const TFileLock lock(catalogmerge::shopFilesLockPath(catalogs.path()), catalogs.path());
            TLongWork work(&window, QStringLiteral("Writing the shop \"Photos\"…"), 0ms);
            owned->timerCheckUpdateTimer();
            const QDeadlineTimer deadline(30000);
            // No event loop runs here. The reply can only arrive while reportBusy handles events,
            // as in a real shut-down.
            while (!answered && !deadline.hasExpired()) {
                std::this_thread::sleep_for(10ms);
                work.reportBusy();
            }
            ASSERT_TRUE(answered) << "the page never came";
            // One more round of events after the answer, so that a question put off by a short
            // delay would show up while the lock is still held.
            std::this_thread::sleep_for(60ms);
            work.reportBusy();
            EXPECT_TRUE(prompts.questions.empty()) << "asked under the lock";
            EXPECT_TRUE(catalog.imported.isEmpty());
            if (c.closed)
                window.close();
        }
        if (c.closed) {
            // That nothing happens cannot be awaited by a condition, so a fixed time is given for
            // a late question or request.
            waitFor(300);
            EXPECT_FALSE(window.isVisible());
            EXPECT_TRUE(prompts.questions.empty());
            EXPECT_EQ(server.requests.join(u' '), kPagePath) << "a catalog was fetched for a closed window";
        } else {
            // Once the work is over the check goes on by itself: it asks, takes the queued No and
            // imports the catalog.
            EXPECT_TRUE(waitUntil([&] { return !owned->isChecking(); }, 30000)) << "the check never ended";
            EXPECT_EQ(prompts.questions.size(), 1u);
            EXPECT_EQ(catalog.imported.size(), 1);
            EXPECT_FALSE(catalog.importedDuringLongWork);
        }
    }
}

TEST(UpdateCheckParts, VersionNumbers) {
    // Major, minor and patch are packed as major * 10000 + minor * 100 + patch, so 3.1.3 gives
    // 30103.
    EXPECT_EQ(currentVersionNumber(), 30103);
    // Exactly three numeric parts are required; anything else gives -1, which no real version can
    // equal.
    EXPECT_EQ(versionNumberOf(QStringLiteral("3.1")), -1);
    EXPECT_EQ(versionNumberOf(QStringLiteral("3.1.3.1")), -1);
    EXPECT_EQ(versionNumberOf(QStringLiteral("3.x.3")), -1);
    EXPECT_EQ(versionText(splitVersionNumber(30110)), QStringLiteral("3.1.10"));
    EXPECT_EQ(versionText(splitVersionNumber(30200)), QStringLiteral("3.2.0"));
    // 120999 splits into 12, 09 and 99, and the parts are written without leading zeros.
    EXPECT_EQ(versionText(splitVersionNumber(120999)), QStringLiteral("12.9.99"));
}

TEST(UpdateCheckParts, DelimitedFields) {
    // Commas and white space both separate, and blanks around a comma belong to it, so they add no
    // field. Two commas in a row, or one at either end, do give an empty field. Quotes keep
    // separators inside a field, a doubled quote stands for one, and an unclosed quote runs to the
    // end of the line. An empty line has no fields rather than one empty field.
    const struct {
        const char* line;
        QStringList fields;
    } cases[] = {
        {"catalog,{A},5,http://x/a", {"catalog", "{A}", "5", "http://x/a"}},
        {"  catalog , {A} ,5", {"catalog", "{A}", "5"}},
        {"catalog {A}\t5 addr", {"catalog", "{A}", "5", "addr"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a", ""}},
        {"\"x, y\",\"say \"\"hi\"\"\"", {"x, y", "say \"hi\""}},
        {"\"open", {"open"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitDelimitedFields(QString::fromUtf8(c.line)), c.fields) << c.line;
}

TEST(UpdateCheckParts, BracedGuids) {
    // Lower-case hex digits are accepted, but the braces are required. The last two lines fail on
    // a final group that is one digit short and on a g.
    EXPECT_TRUE(parseBracedGuid(QStringLiteral("{1111aaaa-1111-1111-1111-111111111111}")).has_value());
    EXPECT_FALSE(parseBracedGuid(QStringLiteral("1111aaaa-1111-1111-1111-111111111111")).has_value());
    EXPECT_FALSE(parseBracedGuid(QStringLiteral("{1111aaaa-1111-1111-1111-11111111111}")).has_value());
    EXPECT_FALSE(parseBracedGuid(QStringLiteral("{1111aaaa-1111-1111-1111-11111111111g}")).has_value());
}

TEST(UpdateCheckParts, BodyDecoding) {
    const QByteArray bom = "\xEF\xBB\xBF";
    const QString text = QStringLiteral("革 catalog");
    // The mark is dropped and the bytes are read as UTF-8 although the type names no charset.
    // Without a mark and without a type UTF-8 is assumed as well.
    EXPECT_EQ(decodeResponseBody(bom + text.toUtf8(), "application/octet-stream"), text);
    EXPECT_EQ(decodeResponseBody(text.toUtf8(), ""), text);
    // A lone E9 byte is not valid UTF-8, so the é can only come from using the stated charset. The
    // next line has the charset in quotes and under its alias.
    EXPECT_EQ(decodeResponseBody(QByteArray("caf\xE9"), "text/plain; charset=ISO-8859-1"), QStringLiteral("café"));
    EXPECT_EQ(decodeResponseBody(QByteArray("caf\xE9"), "text/plain; charset=\"latin1\""), QStringLiteral("café"));
}

}  // namespace
