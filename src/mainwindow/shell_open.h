#pragma once

#include <QString>
#include <QUrl>

// Hands addresses and files to the desktop. Behind an interface so that tests
// record what would be opened instead of launching a browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Opens url with the desktop's handler; failures are not reported.
    virtual void open(const QUrl& url) = 0;
};

// The real one: QDesktopServices.
class DesktopUrlOpener : public UrlOpener {
public:
    void open(const QUrl& url) override;
};

// Opens a web address or a local file (absolute or relative path) through the
// desktop; an empty target opens nothing. Nothing is reported when the
// desktop cannot open it.
void shellOpen(UrlOpener& opener, const QString& target);
