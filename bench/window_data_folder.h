#pragma once

// A data folder of its own for a benchmark that starts the main window: no
// server to ask, and the stored version equal to the running one, so no
// release notes come up at start.

#include "core/version.h"
#include "mainwindow/data_folder.h"

#include <QDir>
#include <QFile>
#include <QString>

inline void useQuietDataFolder(const QString& folder) {
    qputenv(kDataFolderVariable, folder.toUtf8());
    qputenv("TESVANO_SERVER_URL", "");
    QFile options(QDir(folder).filePath(QStringLiteral("vek_options.ini")));
    if (options.open(QIODevice::WriteOnly))
        options.write("[Version]\nAppVersion=" + tesvano::kProgramVersion.toUtf8() + "\n");
}
