#pragma once

#include <QByteArray>
#include <QString>

// Every file the program writes goes through writeFileAtomically: the bytes
// go to a temporary file beside the target, which replaces the target only
// once all of them were written and flushed to disk, so a failed save (or a
// killed process) never destroys the previous file.
//
// The temporary file is named "<target name>.tesvano-tmp-<process id>-<6
// letters or digits>": recognisably ours, and telling whether the process
// that wrote it still runs.

inline constexpr const char* kTemporaryFileMarker = ".tesvano-tmp-";

// Throws FileError naming the path when the file cannot be written; the
// previous file, if any, is then left as it was, and the temporary file is
// gone on every failure path.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// Deletes the temporary files that writers killed before they finished left
// in folder and its sub-folders. Those of a process that still runs (another
// window saving at this moment) stay unless they are over an hour old.
// Returns how many were deleted; what cannot be deleted is left alone.
int removeStaleTemporaryFiles(const QString& folder);

// The whole content of the file. Throws FileError naming the path when it
// cannot be read (missing, a folder, no permission).
QByteArray readWholeFile(const QString& path);
