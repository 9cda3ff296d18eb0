#pragma once

#include "mainwindow/shell_open.h"

#include <QStringList>

// Opens nothing: records what would have been opened, so tests never start a
// browser.
class RecordingOpener : public UrlOpener {
public:
    void open(const QUrl& url) override { opened << url.toString(); }
    QStringList opened;
};
