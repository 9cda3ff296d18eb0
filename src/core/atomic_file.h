#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "core/function_ref.h"

// Every file the program writes goes through writeFileAtomically: the bytes
// go to a temporary file beside the target, which replaces the target only
// once all of them were written and flushed to disk, so a failed save (or a
// killed process) never destroys the previous file. A large previous file
// is deleted on a thread of its own, so a save does not wait while the
// system frees its disk space.
//
// The temporary file is named "<target name>.tesvano-tmp-<process id>-<6
// letters or digits>": recognisably ours, and telling whether the process
// that wrote it still runs. Its writer also holds a lock on it (flock) until
// it is the target, so a live writer's file is known even when its process
// id has been given to another process. A killed writer leaves it behind;
// removeStaleTemporaryFilesBeside, called when a project is opened or
// saved, takes such files away.

inline constexpr const char* kTemporaryFileMarker = ".tesvano-tmp-";

// Throws FileError naming the path when the file cannot be written; the
// previous file, if any, is then left as it was, and the temporary file is
// gone on every failure path.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// Deletes the temporary files that writers killed before they finished left
// in folder and its sub-folders. Those of a process that still runs (another
// window saving at this moment) stay; an unlocked one of a running process
// id (a file let go by a save and not yet deleted, or a process id used
// again) only once it is over an hour old. Returns how many were deleted;
// what cannot be deleted is left alone, and no other file is touched.
int removeStaleTemporaryFiles(const QString& folder);
// The same for the folder that holds path, without its sub-folders.
int removeStaleTemporaryFilesBeside(const QString& path);

// writeFileAtomically for bytes made piece by piece: produce hands each
// piece, in file order, to the writer it is given, so a large file is
// never held whole in memory. An exception from produce abandons the write
// (the previous file stays) and is passed on; a failed write throws
// FileError as above.
using FilePieceWriter = TFunctionRef<void(QByteArrayView piece)>;
void writeFileAtomicallyInPieces(const QString& path, TFunctionRef<void(const FilePieceWriter&)> produce);

// The whole content of the file. Throws FileError naming the path when it
// cannot be read (missing, a folder, no permission).
QByteArray readWholeFile(const QString& path);

// readWholeFile read at the file's known size, with room for spare more
// bytes allocated after the content (the padding a parser reads past the
// end with).
QByteArray readWholeFile(const QString& path, qsizetype spare);
