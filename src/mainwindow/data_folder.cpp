/*
 * Works out the paths of the data folder and its two sub-folders, creates what is missing, and
 * tests by writing whether they accept files. Computing the paths is kept apart from creating the
 * folders, and the write test takes its paths from the caller.
 */
#include "mainwindow/data_folder.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "i18n/messages.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

TAppDataFolders appDataFolders() {
    // A variable that is set but empty counts as not set.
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
    // The sub-folders are made without parents, which works only because the data folder was made
    // just before.
    makeFolder(folders.FRepositoryPath, false);
    makeFolder(folders.FCatalogPath, false);
    return folders;
}

QString unwritableDataFolder(const TAppDataFolders& folders) {
    for (const QString& folder : {folders.FAppDataPath, folders.FCatalogPath, folders.FRepositoryPath}) {
        try {
            // Each round really creates a file, then removes its name and closes the descriptor,
            // so nothing piles up. Only a FileWriteError becomes an answer; other exceptions pass
            // to the caller.
            const TLockedNewFile probe =
                createLockedFile(QDir(folder).filePath(QStringLiteral(".write-probe") + QLatin1String(kTemporaryFileMarker)),
                                 0600, folder);
            ::unlink(probe.name.constData());
            ::close(probe.fd);
        } catch (const FileWriteError& e) {
            return i18n::text(QStringLiteral("DataFolderNotWritable")).arg(QDir::toNativeSeparators(folder), e.reason());
        }
    }
    return {};
}
