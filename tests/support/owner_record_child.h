#pragma once

// A window of the program in another process, as far as its owner record
// goes: a forked child claims the record and holds it until it is ended as
// a crash ends a window (SIGKILL), which leaves the record behind.

#include "core/file_lock.h"

#include <QString>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// How long a test waits for a forked child to say what it did: a child
// stuck on its way fails the test in seconds.
inline constexpr int kChildTellsWithinMs = 20000;

// Reads what the child wrote into the pipe end fd, waiting for it at most
// kChildTellsWithinMs; 0 bytes when it said nothing in that time.
inline ssize_t readFromChild(int fd, char* into, size_t size) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, kChildTellsWithinMs) != 1)
        return 0;
    return ::read(fd, into, size);
}

// A lock function for a folder without lock service (a network folder).
inline int noLockService(int, int) {
    errno = ENOLCK;
    return -1;
}

class OwnerRecordChild {
public:
    OwnerRecordChild(const QString& record, TOwnerRecord::TLockFunction lock) {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        FPid = fork();
        if (FPid == 0) {
            ::close(ready[0]);
            TOwnerRecord owner(record, lock);
            const char state = owner.held() ? 'h' : 'n';
            if (::write(ready[1], &state, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        ::close(ready[1]);
        char state = 0;
        FHolds = FPid > 0 && readFromChild(ready[0], &state, 1) == 1 && state == 'h';
        ::close(ready[0]);
    }
    ~OwnerRecordChild() { crash(); }
    OwnerRecordChild(const OwnerRecordChild&) = delete;
    OwnerRecordChild& operator=(const OwnerRecordChild&) = delete;

    // Whether the child took the claim.
    bool holds() const { return FHolds; }
    pid_t pid() const { return FPid; }
    // Ends the child without its letting go of anything, and waits for it.
    void crash() {
        if (FPid <= 0)
            return;
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
        FPid = -1;
    }

private:
    pid_t FPid = -1;
    bool FHolds = false;
};
