#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <optional>

class Prompts;
class QNetworkAccessManager;
class QNetworkReply;

// What the update check needs of the leather catalog, kept narrow so that the
// check does not depend on the catalog's classes.
class CatalogUpdateTarget {
public:
    struct InstalledShop {
        QString name;
        int version = 0;
    };

    virtual ~CatalogUpdateTarget() = default;
    // The first installed shop with that GUID, if any.
    virtual std::optional<InstalledShop> findShopByGUID(const QUuid& guid) const = 0;
    // Imports the text of a catalog data file. Shows its own message when it
    // refuses; throws (a std::exception) when the text cannot be read.
    // Never called while long work runs (see TLongWork::afterWork).
    virtual void importShopCatalog(const QString& text) = 0;
};

// A version number: major × 10000 + minor × 100 + patch.
struct VersionParts {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// The number of a "major.minor.patch" text, or -1 when it is not three integers.
int versionNumberOf(const QString& versionText);
// The running program's version number (30103 for "3.1.3"), or -1.
int currentVersionNumber();
VersionParts splitVersionNumber(int number);
// "3.1.10" for 30110.
QString versionText(const VersionParts& parts);

// Splits one line of the update page into fields: commas separate fields, and
// so do blanks and control characters outside double quotes; a quoted field
// may hold commas and blanks ("" stands for one quote).
QStringList splitDelimitedFields(const QString& line);

// A GUID written as {8-4-4-4-12 hex digits}, braces required.
std::optional<QUuid> parseBracedGuid(const QString& text);

// Decodes a response body: a byte-order mark first, then the declared
// character set, else UTF-8. A byte-order mark is not part of the text.
QString decodeResponseBody(const QByteArray& body, const QByteArray& contentType);

// The daily update check: reads the update page, offers the download page
// when a newer program exists and imports every announced catalog that is
// missing or newer. It runs on the event loop without blocking it: the
// requests are asynchronous and the catalogs are fetched one after another.
// Every failure ends the check silently; the next one comes a day later.
// What it does on the window's thread (its timer's turn, each answer: the
// question, the imports) waits for long work running there to end, and is
// dropped when the window closes meanwhile.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    // What the check asks of its owner.
    class Host {
    public:
        virtual ~Host() = default;
        virtual Prompts& prompts() = 0;
        virtual CatalogUpdateTarget& catalog() = 0;
        // Text of a translation key in the current language; empty keeps the
        // English text.
        virtual QString translate(const QString& key) const = 0;
        // Opens the maker's web site in the current language.
        virtual void visitWebsite() = 0;
        // The status label of the main window.
        virtual void showStatus(const QString& text) = 0;
        // The message painted over the canvas (empty: none); the owner repaints.
        virtual void showBusyMessage(const QString& text) = 0;
    };

    struct Settings {
        QUrl pageUrl;                         // empty: nothing is ever requested
        int firstDelayMs = 3000;
        int intervalMs = 86'400'000;
        int transferTimeoutMs = 30'000;       // no data for this long ends a request
        int deadlineMs = 600'000;             // a request never takes longer
        qint64 maxPageBytes = 1 << 20;
        qint64 maxCatalogBytes = qint64(128) << 20;
        int maxRedirects = 5;
    };

    UpdateChecker(Host& host, Settings settings, QObject* parent = nullptr);
    ~UpdateChecker() override;

    // End of start-up: the first check comes after Settings::firstDelayMs.
    void start();
    // One check (the timer's event). The timer stays off until it ends.
    void timerCheckUpdateTimer();

    bool isChecking() const { return checking_; }
    const QTimer& timerCheckUpdate() const { return timer_; }
    QNetworkAccessManager& network() { return *network_; }

Q_SIGNALS:
    // A check has ended, however it ended.
    void checkFinished();

private:
    struct FetchResult {
        bool ok = false;
        QString body;   // the text when ok, else why not (never shown)
    };
    // Where a fetch's result goes: one request is under way at a time.
    using FetchDone = void (UpdateChecker::*)(const FetchResult&);

    void pageFetched(const FetchResult& result);
    void catalogFetched(const FetchResult& result);
    void fetchUrlContent(const QUrl& url, qint64 maxBytes, FetchDone done);
    void finishFetch(QNetworkReply* reply);
    void cancelFetch();
    void handlePage(const QString& page);
    void importCatalogUpdates(const QString& page);
    void importNextCatalog();
    void endCheck(bool completed);
    QString translated(const char* key, const char* english) const;

    Host& host_;
    Settings settings_;
    QTimer timer_;
    QNetworkAccessManager* network_;

    bool checking_ = false;

    // The request under way (at most one).
    QPointer<QNetworkReply> reply_;
    QTimer deadline_;
    QByteArray received_;
    qint64 maxBytes_ = 0;
    bool tooLarge_ = false;
    FetchDone done_ = nullptr;

    // Catalog downloads of the current check.
    QStringList lines_;
    qsizetype nextLine_ = 0;
    int importCount_ = 0;
    QString busyText_;
    bool busyCursor_ = false;
};
