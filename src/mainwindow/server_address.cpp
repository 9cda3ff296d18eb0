#include "mainwindow/server_address.h"

#include <QtGlobal>

#ifndef TESVANO_SERVER_URL
#define TESVANO_SERVER_URL ""
#endif

namespace server_address {

QString normalisedBase(const QString& candidate) {
    QString text = candidate.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A base that is not a web address would let the links open local files.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return text;
}

QString base() {
    // The environment wins, also when it is set to nothing: that switches the
    // network off for one run of a build that has an address.
    if (qEnvironmentVariableIsSet("TESVANO_SERVER_URL"))
        return normalisedBase(qEnvironmentVariable("TESVANO_SERVER_URL"));
    return normalisedBase(QStringLiteral(TESVANO_SERVER_URL));
}

QUrl urlFor(const QString& base, const QString& path) {
    if (base.isEmpty())
        return {};
    return QUrl(base + path);
}

QUrl updatePageUrl() {
    return urlFor(base(), QLatin1String(kUpdatePagePath));
}

}  // namespace server_address
