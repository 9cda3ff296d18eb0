/*
 * A timer turn starts one check: it reads a web page, compares the program version announced there
 * with the running one, then imports newer shop catalogs one by one. Requests are asynchronous.
 * fetchUrlContent stores a member function as receiver, finishFetch hands it the outcome, and the
 * receiver either starts the next request or calls endCheck. The page and the catalogs share the
 * same request fields, so one fetch must finish before another begins. The timer stays stopped
 * during a check until endCheck restarts it.
 */
#include "mainwindow/update_check.h"

#include "widgets/long_work.h"
#include "widgets/prompts.h"
#include "core/version.h"

#include <QCursor>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>

#include <exception>
#include <utility>

namespace {

// Tests redirect targets as well as first addresses, so a redirect cannot lead to another scheme
// such as file or ftp.
bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

// Comparing the results as integers orders versions as long as minor and patch stay below 100:
// "3.1.10" becomes 30000 + 100 + 10 = 30110, above 30103 for "3.1.3".
int versionNumberOf(const QString& versionText) {
    const QStringList parts = versionText.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return -1;
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return -1;
    }
    return values[0] * 10000 + values[1] * 100 + values[2];
}

int currentVersionNumber() {
    return versionNumberOf(tesvano::kProgramVersion);
}

// Undoes versionNumberOf: 30110 / 10000 is 3, the remainder 110 / 100 is 1, and 30110 % 100 is 10.
VersionParts splitVersionNumber(int number) {
    return {number / 10000, (number % 10000) / 100, number % 100};
}

QString versionText(const VersionParts& parts) {
    return QStringLiteral("%1.%2.%3").arg(parts.major).arg(parts.minor).arg(parts.patch);
}

QStringList splitDelimitedFields(const QString& line) {
    // A NUL character is left out on purpose: it is not skipped as a blank but ends the whole line
    // in the loop below.
    const auto isBlank = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; };
    constexpr QChar kQuote = u'"';
    constexpr QChar kComma = u',';
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && isBlank(line[i]))
        ++i;
    while (i < n && line[i] != QChar(u'\0')) {
        QString field;
        if (line[i] == kQuote) {
            ++i;
            while (i < n) {
                if (line[i] == kQuote) {
                    // A doubled quote is tested before the closing one, so "a""b" gives a"b.
                    // Without a closing quote the field runs to the end of the line.
                    if (i + 1 < n && line[i + 1] == kQuote) {
                        field += kQuote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && line[i].unicode() > ' ' && line[i] != kComma)
                ++i;
            field = line.mid(start, i - start);
        }
        fields << field;
        while (i < n && isBlank(line[i]))
            ++i;
        // The comma is optional because blanks have already ended the field. Two commas in a row
        // give an empty field: a,,b yields a, an empty text and b.
        if (i < n && line[i] == kComma) {
            if (i + 1 == n)
                fields << QString();   // a trailing comma ends with an empty field
            ++i;
            while (i < n && isBlank(line[i]))
                ++i;
        }
    }
    return fields;
}

std::optional<QUuid> parseBracedGuid(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    // The pattern decides what is accepted, since QUuid::fromString reports bad text merely by
    // returning a null UUID.
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

QString decodeResponseBody(const QByteArray& body, const QByteArray& contentType) {
    if (const auto bom = QStringConverter::encodingForData(body)) {
        QStringDecoder decoder(*bom);
        return decoder(body);
    }
    static const QRegularExpression charsetParam(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const auto match = charsetParam.match(QString::fromLatin1(contentType));
    if (match.hasMatch()) {
        QStringDecoder declared(match.captured(1).toLatin1().constData());
        // An unknown character set name makes the decoder invalid, and the body then falls through
        // to UTF-8.
        if (declared.isValid())
            return declared(body);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    return utf8(body);
}

UpdateChecker::UpdateChecker(Host& host, Settings settings, QObject* parent)
    : QObject(parent),
      host_(host),
      settings_(std::move(settings)),
      network_(new QNetworkAccessManager(this)) {
    timer_.setInterval(settings_.firstDelayMs);
    // A turn that comes during long work (a shut-down writing the shops
    // under their lock, a photograph being stored) waits for its end.
    connect(&timer_, &QTimer::timeout, this,
            [this] { TLongWork::afterWork(this, [this] { timerCheckUpdateTimer(); }); });
    deadline_.setSingleShot(true);
    // Aborting makes the reply finish with an error, so a passed deadline reaches finishFetch like
    // other failed requests and the check still ends normally.
    connect(&deadline_, &QTimer::timeout, this, [this] {
        if (reply_)
            reply_->abort();
    });
}

UpdateChecker::~UpdateChecker() {
    // The owner is going away: end the request without calling back into it.
    cancelFetch();
    // Override cursors form a stack, so the one set by importCatalogUpdates must be taken off
    // here. endCheck would do it too, but it also calls the host.
    if (busyCursor_)
        QGuiApplication::restoreOverrideCursor();
}

void UpdateChecker::start() {
    timer_.setInterval(settings_.firstDelayMs);
    timer_.start();
}

void UpdateChecker::timerCheckUpdateTimer() {
    if (checking_)
        return;
    timer_.stop();   // no second check while this one runs
    checking_ = true;
    fetchUrlContent(settings_.pageUrl, settings_.maxPageBytes, &UpdateChecker::pageFetched);
}

void UpdateChecker::pageFetched(const FetchResult& result) {
    if (result.ok)
        handlePage(result.body);
    else
        endCheck(false);
}

QString UpdateChecker::translated(const char* key, const char* english) const {
    const QString text = host_.translate(QLatin1String(key));
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

// Starts one request and returns; the outcome goes to done later. A refused address calls done at
// once, before this method returns, so endCheck may already have cleared lines_ when control comes
// back to importNextCatalog. Callers therefore must not touch the check's state after this call.
void UpdateChecker::fetchUrlContent(const QUrl& url, qint64 maxBytes, FetchDone done) {
    // Only web addresses: the access manager would also read local files.
    if (!isWebAddress(url)) {
        (this->*done)({false, QStringLiteral("Not a web address")});
        return;
    }
    QNetworkRequest request(url);
    // Under this policy a redirect waits until redirectAllowed is emitted, which gives the handler
    // below the chance to test the target first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(settings_.maxRedirects);
    request.setTransferTimeout(settings_.transferTimeoutMs);

    received_.clear();
    maxBytes_ = maxBytes;
    tooLarge_ = false;
    done_ = done;
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;

    connect(reply, &QNetworkReply::redirected, this, [reply](const QUrl& target) {
        if (isWebAddress(target))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    // Stops an oversized body before it is downloaded. A server may leave the length out, so the
    // readyRead handler counts the bytes as well.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes_) {
            tooLarge_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        // Reads at most one byte beyond the limit, enough to prove the excess without storing
        // more. With a limit of 10 and 8 bytes held, up to 3 are read, and 11 > 10 aborts.
        received_ += reply->read(maxBytes_ + 1 - received_.size());
        if (received_.size() > maxBytes_) {
            tooLarge_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finishFetch(reply); });
    deadline_.start(settings_.deadlineMs);
}

void UpdateChecker::finishFetch(QNetworkReply* reply) {
    // Ignores a reply that is no longer the current one. Clearing reply_ below also makes a second
    // finished signal harmless.
    if (reply != reply_)
        return;
    deadline_.stop();
    reply_ = nullptr;
    reply->disconnect(this);
    // This runs inside the reply's own signal, so the object may be destroyed only after control
    // returns to the event loop.
    reply->deleteLater();

    FetchResult result;
    // The status is 0 when no HTTP answer came; the error text of the reply then describes the
    // failure better than a code. The size test comes first because the abort it caused has also
    // set an error on the reply.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooLarge_) {
        result.body = QStringLiteral("Response too large");
    } else if (reply->error() != QNetworkReply::NoError && status != 0 && status != 200) {
        result.body = QStringLiteral("Failed to retrieve content. Status code: %1").arg(status);
    } else if (reply->error() != QNetworkReply::NoError) {
        result.body = reply->errorString();
    } else if (status != 200) {
        result.body = QStringLiteral("Failed to retrieve content. Status code: %1").arg(status);
    } else {
        received_ += reply->read(maxBytes_ + 1 - received_.size());
        if (received_.size() > maxBytes_) {
            result.body = QStringLiteral("Response too large");
        } else {
            result.ok = true;
            result.body = decodeResponseBody(received_, reply->rawHeader("Content-Type"));
        }
    }
    received_.clear();
    // done_ is emptied before the receiver runs, because the receiver may start the next fetch,
    // which stores its own.
    const FetchDone done = std::exchange(done_, nullptr);
    // An answer that arrives during long work asks its question and imports
    // its catalogs once the work has ended; the check ends with the window.
    if (done)
        TLongWork::afterWork(this, [this, done, result] { (this->*done)(result); });
}

// The reply is forgotten and disconnected before the abort, so the finished signal that abort
// emits no longer reaches finishFetch.
void UpdateChecker::cancelFetch() {
    deadline_.stop();
    done_ = nullptr;
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void UpdateChecker::handlePage(const QString& page) {
    static const QRegularExpression latestPattern(QStringLiteral("latest=(\\d+)"));
    const QRegularExpressionMatch match = latestPattern.match(page);
    if (match.hasMatch()) {
        bool ok = false;
        const int latest = match.captured(1).toInt(&ok);
        if (!ok) {   // does not fit an integer
            endCheck(false);
            return;
        }
        const int current = currentVersionNumber();
        // A current number of -1 means the running version could not be read, and then nothing is
        // offered. With 30103 running, latest=30110 offers 3.1.10. The catalogs are imported
        // whatever the answer.
        if (current > 0 && current < latest) {
            const QString text = translated("NEW_VERSION_IS_AVAILABLE1", "A newer version of Tesvano CAD v")
                + versionText(splitVersionNumber(latest))
                + translated("NEW_VERSION_IS_AVAILABLE2",
                             " is available. Do you want to open the download page?");
            // The question runs its own event loop; the owner may go meanwhile.
            const QPointer<UpdateChecker> alive(this);
            const Prompts::Answer answer = host_.prompts().ask(
                Prompts::Kind::Information, text, {Prompts::Answer::Yes, Prompts::Answer::No});
            if (!alive)
                return;
            if (answer == Prompts::Answer::Yes)
                host_.visitWebsite();
        }
    }
    importCatalogUpdates(page);
}

void UpdateChecker::importCatalogUpdates(const QString& page) {
    busyText_ = translated("SimImageDownloading", "Downloading images for leather simulator. Please wait...");
    importCount_ = 0;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    lines_ = page.split(lineBreak);
    nextLine_ = 0;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    busyCursor_ = true;
    importNextCatalog();
}

// Walks the lines until one needs a download, then returns; catalogFetched calls it again.
// nextLine_ moves on before the fetch, so the walk resumes at the following line. A usable line
// holds catalog, a braced GUID, a version and an address, in that order.
void UpdateChecker::importNextCatalog() {
    while (nextLine_ < lines_.size()) {
        const QStringList fields = splitDelimitedFields(lines_[nextLine_++]);
        if (fields.size() <= 3 || fields[0] != QLatin1String("catalog"))
            continue;
        const std::optional<QUuid> guid = parseBracedGuid(fields[1]);
        if (!guid) {   // ends the check; later lines wait for the next one
            endCheck(false);
            return;
        }
        bool ok = false;
        // An unreadable version counts as 0, so a shop that is missing is still fetched, while an
        // installed one at version 0 or above is kept.
        int version = fields[2].toInt(&ok);
        if (!ok)
            version = 0;
        const auto shop = host_.catalog().findShopByGUID(*guid);
        if (shop && shop->version >= version)
            continue;

        const QString status = shop ? QStringLiteral("Updating a shop catalog: ") + shop->name
                                    : QStringLiteral("Importing a shop catalog: ") + fields[1];
        host_.showStatus(status);
        host_.showBusyMessage(busyText_ + status);

        fetchUrlContent(QUrl(fields[3]), settings_.maxCatalogBytes, &UpdateChecker::catalogFetched);
        return;
    }
    endCheck(true);
}

void UpdateChecker::catalogFetched(const FetchResult& result) {
    if (!result.ok) {
        endCheck(false);
        return;
    }
    // A refusal message runs its own event loop; the owner may go meanwhile.
    const QPointer<UpdateChecker> alive(this);
    try {
        host_.catalog().importShopCatalog(result.body);
    } catch (const std::exception&) {
        if (alive)
            endCheck(false);
        return;
    }
    if (!alive)
        return;
    ++importCount_;
    importNextCatalog();
}

// busyCursor_ tells whether the import phase was reached, so a check that failed on the page
// leaves the status and the canvas message alone. The signal comes last: its listeners find
// isChecking() false and the timer already running at the long interval.
void UpdateChecker::endCheck(bool completed) {
    if (busyCursor_) {
        QGuiApplication::restoreOverrideCursor();
        busyCursor_ = false;
        host_.showBusyMessage(QString());
        if (completed && importCount_ > 0)
            host_.showStatus(translated("ImportedShopCatalogs", "Imported shop catalog count: %1").arg(importCount_));
    }
    lines_.clear();
    nextLine_ = 0;
    checking_ = false;
    timer_.setInterval(settings_.intervalMs);
    timer_.start();
    Q_EMIT checkFinished();
}
