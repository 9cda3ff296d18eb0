#pragma once

#include <QString>

// The per-user data folder "tesvano_cad" and its sub-folders. The folder
// lies in the user's generic data location (~/.local/share on Linux, the
// roaming application data on Windows); the environment variable
// TESVANO_DATA_DIR names another folder instead, so tests and portable
// set-ups never touch the user's own files.
struct TAppDataFolders {
    QString FAppDataPath;     // the data folder itself
    QString FRepositoryPath;  // FAppDataPath/repository: the parts repository
    QString FCatalogPath;     // FAppDataPath/catalogs: the shop catalogs
};

inline const char* const kDataFolderVariable = "TESVANO_DATA_DIR";

// The three paths; nothing is created.
TAppDataFolders appDataFolders();

// The three paths, each folder created when missing (one level at a time,
// the data folder first). Throws FileError naming the folder that could not
// be created.
TAppDataFolders ensureAppDataFolders();

// Why the program cannot write in the data folder or one of its two
// sub-folders (the first that refuses, with the system's reason), in the
// user's language; empty when it can. Probed with a file of the program's
// own that is deleted at once.
QString unwritableDataFolder(const TAppDataFolders& folders);
