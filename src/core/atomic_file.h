#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "core/errors.h"
#include "core/function_ref.h"

// Every file the program writes goes through writeFileAtomically: the bytes
// go to a temporary file beside the target, which replaces the target only
// once all of them were written and flushed to disk, so a failed save (or a
// killed process) never destroys the previous file. A large previous file
// is deleted on a thread of its own, so a save does not wait while the
// system frees its disk space.
//
// The temporary file is named "<target name>.tesvano-tmp-<process id>-<6
// letters or digits>": recognisably ours. Its writer holds a lock on it
// (flock) until it is the target, so a writer at work is known by its lock
// alone, never by whether a process of that id runs (ids are given again).
// A killed writer leaves its file behind unlocked;
// removeStaleTemporaryFilesBeside, called when a project is opened or
// saved, takes such files away. A folder that takes no locks (a network
// mount without its lock service) is written all the same, without the
// lock; whatever a killed writer leaves there stays, since no clean-up can
// tell it from a file at work.

inline constexpr const char* kTemporaryFileMarker = ".tesvano-tmp-";

// A file larger than its reader takes: refused before its content is read.
// message() is English; i18n::messageOf gives it in the user's language.
class FileTooLargeError : public FileError {
public:
    FileTooLargeError(const QString& path, qint64 bytes, qint64 limit);
    const QString& path() const { return path_; }
    qint64 bytes() const { return bytes_; }
    qint64 limit() const { return limit_; }

private:
    QString path_;
    qint64 bytes_;
    qint64 limit_;
};

// A file that another program shortened or lengthened while it was read:
// what was read is no whole file.
class FileChangedError : public FileError {
public:
    explicit FileChangedError(const QString& path);
    const QString& path() const { return path_; }

private:
    QString path_;
};

// A file that cannot be written, and the reason (the system's, mostly).
// message() is English: "Cannot write the file "<path>": <reason>".
class FileWriteError : public FileError {
public:
    FileWriteError(const QString& path, const QString& reason);
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
};

// Throws FileWriteError naming the path when the file cannot be written; the
// previous file, if any, is then left as it was, and the temporary file is
// gone on every failure path.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// Whether the file at path holds exactly bytes (false when it is missing or
// cannot be read).
bool fileHolds(const QString& path, const QByteArray& bytes);
// writeFileAtomically unless the file holds those bytes already: a file
// nobody changed is not written, so a folder that cannot be written raises
// nothing while nothing is to be written into it. Whether it wrote.
bool writeFileAtomicallyIfChanged(const QString& path, const QByteArray& bytes);

// A new file named stem followed by six random letters or digits, made
// only where no file of that name was, open for writing, and held under an
// exclusive lock (flock) until fd is closed: the mark of a live writer, by
// which a clean-up tells a file at work from one a killed writer left.
// Where the folder takes no locks the file is handed out unlocked (no
// clean-up can lock it there either). The file is the caller's to close and
// delete. Throws FileWriteError naming shownTarget when none can be made,
// and leaves none of the files it tried behind.
struct TLockedNewFile {
    int fd = -1;
    QByteArray name;
};
TLockedNewFile createLockedFile(const QString& stem, unsigned mode, const QString& shownTarget);

// Deletes the temporary files that writers killed before they finished left
// in folder and its sub-folders: every one of ours whose lock is free. Those
// of a writer at work (another window saving at this moment) stay. Returns
// how many were deleted; what cannot be deleted is left alone, and no other
// file is touched.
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

// writeFileAtomically for a writer that opens the file by its name itself
// (a printer, say): produce writes the whole file at temporaryPath, which
// is made by the same step and held under the same lock as any other
// temporary file, so no clean-up takes it while it is being written. While
// produce runs its owner may read and write it, whatever the mode of the
// file it replaces (a read-only file is replaced as by any other write);
// before it takes the target's name it gets the mode writeFileAtomically
// gives. An exception from produce abandons the write and is passed on.
void writeFileAtomicallyThrough(const QString& path, TFunctionRef<void(const QString& temporaryPath)> produce);

// The whole content of the file. Throws FileError naming the path when it
// cannot be read (missing, a folder, no permission).
QByteArray readWholeFile(const QString& path);

// readWholeFile read at the file's known size, with room for spare more
// bytes allocated after the content (the padding a parser reads past the
// end with). A file that is shorter at the end of the read than at its start
// throws FileChangedError.
QByteArray readWholeFile(const QString& path, qsizetype spare);

// The same for a file of at most maxBytes: a larger one throws
// FileTooLargeError before any of its content is read, and one that grows
// while it is read FileChangedError, so memory stays within the limit.
QByteArray readFileWithin(const QString& path, qint64 maxBytes, qsizetype spare = 0);
