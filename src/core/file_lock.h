#pragma once

#include "core/function_ref.h"

#include <QString>

#include <chrono>
#include <optional>

// How a wait for another window's lock goes on and how it ends early: the
// one place that lets the user wait (the window's long work) supplies it,
// so that every wait says that it waits and has a way out.
class TLockWait {
public:
    // Called at each poll while another process holds the lock, with how
    // long this one has waited so far: the waiter says that it waits and
    // keeps its window going meanwhile.
    virtual void waiting(std::chrono::milliseconds waited) = 0;
    // Why the wait is to end now, in the user's words (the user stopped
    // it); empty while it goes on.
    virtual QString stopped() const = 0;
    // The wait is over, however it ended; called only after waiting.
    virtual void waitEnded() = 0;
    // The lock was given up because another process held it: for longer
    // than the limit, or when the wait was stopped. The write it guards
    // fails for that reason alone, and may succeed once that process has
    // finished.
    virtual void notTaken() = 0;

protected:
    ~TLockWait() = default;
};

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

    // Takes the lock at once, or throws FileWriteError naming shownTarget
    // (the file the lock guards): no wait without a way out of it.
    TFileLock(const QString& lockPath, const QString& shownTarget);
    // Waits up to limit for the lock, told to wait. Throws FileWriteError
    // naming shownTarget when the lock file cannot be opened, another
    // process holds the lock for longer, or the wait is stopped (its
    // reason is then wait's).
    TFileLock(const QString& lockPath, const QString& shownTarget, TLockWait& wait,
              std::chrono::milliseconds limit = kDefaultWait);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

private:
    void take(const QString& lockPath, const QString& shownTarget, TLockWait* wait, std::chrono::milliseconds limit);
    int FFd = -1;
};

// The lock file of a shared file: its name with ".lock" appended.
QString lockPathOf(const QString& path);

// A running process's claim on a file of its own that a later start of the
// program would otherwise take as left over (an auto-save file): an advisory
// lock (flock) on the record file, taken at once or not at all, held while
// the object lives. The system lets go of it when the process ends, however
// it ends, so a record that no one holds belongs to a process that has gone.
//
// The record also names its holder (TProcessIdentity), for where the lock
// cannot be had at all (a network folder without lock service): there the
// claim is held by that name, and a record counts as another's while the
// process it names runs, or while that cannot be told (the record cannot be
// read, is cut short, or names a process of another machine). Not knowing
// whether an owner runs never counts as its having gone.
//
// Unlike TFileLock's, the record's file may be removed by its holder
// (remove): a claim that took the lock of a file removed meanwhile finds
// that out and tries again on the file now there.
class TOwnerRecord {
public:
    enum class TState {
        Held,         // this object holds the claim
        Busy,         // another holds it, or may: its owner runs, or cannot be told gone
        Unavailable,  // no record can be made there (a read-only folder)
    };
    // The lock taken on the record's file, with flock's arguments, result
    // and errno; by default flock itself.
    using TLockFunction = int (*)(int fd, int operation);

    explicit TOwnerRecord(const QString& path, TLockFunction lock = nullptr);
    ~TOwnerRecord();
    TOwnerRecord(const TOwnerRecord&) = delete;
    TOwnerRecord& operator=(const TOwnerRecord&) = delete;

    TState state() const { return FState; }
    bool held() const { return FState == TState::Held; }
    // Busy only because whether its owner runs cannot be told from here:
    // the record names another machine's process (or one counted in another
    // set of process ids), is empty or cut short, or cannot be opened. Such
    // a record's file is never taken, but it is worth telling the user of.
    bool undecided() const { return FUndecided; }
    // Removes the record's file, while still held, then lets go of it;
    // held() is false after.
    void remove();

private:
    QString FPath;
    int FFd = -1;
    bool FByName = false;  // held by the record's name: the lock cannot be had
    bool FUndecided = false;
    TState FState = TState::Unavailable;
};
