#include "mainwindow/data_folder.h"

#include "core/errors.h"
#include "i18n/messages.h"

#include <QDir>
#include <QStandardPaths>

TAppDataFolders appDataFolders() {
    QString base = qEnvironmentVariable(kDataFolderVariable);
    if (base.isEmpty())
        base = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                   .filePath(QStringLiteral("tesvano_cad"));
    base = QDir::cleanPath(base);
    const QDir dir(base);
    return {base, dir.filePath(QStringLiteral("repository")), dir.filePath(QStringLiteral("catalogs"))};
}

namespace {

void makeFolder(const QString& path, bool withParents) {
    if (QDir(path).exists())
        return;
    // The user's data location itself may be missing on a fresh account.
    if (!(withParents ? QDir().mkpath(path) : QDir().mkdir(path)))
        throw FileError(i18n::text(QStringLiteral("FolderCannotBeCreated")).arg(QDir::toNativeSeparators(path)));
}

}  // namespace

TAppDataFolders ensureAppDataFolders() {
    const TAppDataFolders folders = appDataFolders();
    makeFolder(folders.FAppDataPath, true);
    makeFolder(folders.FRepositoryPath, false);
    makeFolder(folders.FCatalogPath, false);
    return folders;
}
