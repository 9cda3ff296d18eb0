#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Unpacking the program's own content (the built-in parts repository and the
// demo projects) into the data folder, and the archives themselves.

struct TExtractResult {
    // For every entry, in archive order, its target path (folders without a
    // trailing separator), whether it was written or not.
    QStringList paths;
    // The paths that were written.
    QStringList written;
    // The paths that should have been written but could not be, each with
    // the reason.
    QStringList failures;
};

// Unpacks the archive into the destination folder. A file already there is
// replaced only when the entry is strictly newer than it and is neither
// "repository_tree.json" nor "repository_index.txt" (the user's folder tree
// and part order survive every start and update); a missing one is always
// written. A written file takes the entry's time as its modification time,
// so the next run with the same archive writes nothing. A file that cannot
// be written is listed in failures and the other entries still go. Throws
// FormatError when the bytes are no archive that can be read, or when an
// entry's name leaves the folder (absolute or ".."): nothing is written then.
TExtractResult extractEmbeddedZip(const QByteArray& archive, const QString& destination);

// The program's own archives (entries "repository/..." and "demo/...").
QByteArray builtinPartsArchive();
QByteArray builtinDemoArchive();

// The built-in parts unpacked into the data folder (they land in its
// "repository" folder), and the two demo projects (its "demo" folder).
TExtractResult extractSystemRepository(const QString& dataFolder);
TExtractResult extractDemoProjects(const QString& dataFolder);

// One message naming the failures of an unpacking; empty when there were none.
QString extractFailureMessage(const TExtractResult& result);
