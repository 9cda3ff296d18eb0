#pragma once

#include "core/function_ref.h"

#include <QString>

#include <chrono>
#include <optional>

// An advisory lock (flock) on a lock file beside a file that several running
// windows of the program share, held while the object lives. A window that
// writes such a file at shut-down reads it, merges its own changes in and
// writes it under this lock, so two shut-downs at the same moment cannot
// interleave and write over each other's merge.
//
// The lock file is made when missing and stays: deleting it would let a
// process waiting on the old file and one opening the new file both hold
// "the" lock.
class TFileLock {
public:
    static constexpr std::chrono::milliseconds kDefaultWait{10000};
    // Called at each poll while another process holds the lock, with how
    // long this one has waited so far: the caller may say that it waits and
    // keep its window painted meanwhile.
    using TWaitHook = TFunctionRef<void(std::chrono::milliseconds waited)>;

    // Waits up to wait for the lock. Throws FileWriteError naming shownTarget
    // (the file the lock guards) when the lock file cannot be opened or another
    // process holds the lock for longer.
    TFileLock(const QString& lockPath, const QString& shownTarget, std::chrono::milliseconds wait = kDefaultWait,
              std::optional<TWaitHook> onWait = std::nullopt);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

private:
    int FFd = -1;
};

// The lock file of a shared file: its name with ".lock" appended.
QString lockPathOf(const QString& path);
