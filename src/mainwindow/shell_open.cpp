/*
 * Turns a target text into a URL and passes it to the opener.
 */
#include "mainwindow/shell_open.h"

#include <QDesktopServices>
#include <QDir>

void DesktopUrlOpener::open(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

void shellOpen(UrlOpener& opener, const QString& target) {
    const QString text = target.trimmed();
    if (text.isEmpty())
        return;
    // Text without a scheme, even a bare host name, is taken as a file, relative to the current
    // directory.
    const QUrl url = QUrl::fromUserInput(text, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (url.isValid())
        opener.open(url);
}
