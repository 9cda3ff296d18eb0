#pragma once

// A window of the program in another process, as far as its owner record
// goes: a forked child claims the record and holds it until it is ended as
// a crash ends a window (SIGKILL), which leaves the record behind.

#include "core/file_lock.h"

#include <QByteArray>
#include <QString>

#include <functional>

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

// A forked child that runs work and then stays until it is ended as a crash
// ends a window (SIGKILL), holding whatever work took. Work says what it did
// through tell, which does not return; a child whose work returns without
// telling exits, and says nothing.
class TChildUntilKilled {
public:
    using TTell = std::function<void(const QByteArray& said)>;

    explicit TChildUntilKilled(const std::function<void(const TTell& tell)>& work) {
        int told[2];
        if (pipe(told) != 0)
            return;
        FPid = fork();
        if (FPid == 0) {
            ::close(told[0]);
            work([&](const QByteArray& said) {
                if (::write(told[1], said.constData(), size_t(said.size())) != said.size())
                    _exit(1);
                for (;;)
                    pause();
            });
            _exit(1);
        }
        ::close(told[1]);
        QByteArray heard(4096, '\0');
        const ssize_t got = FPid > 0 ? readFromChild(told[0], heard.data(), size_t(heard.size())) : 0;
        ::close(told[0]);
        FSaid = heard.left(got > 0 ? qsizetype(got) : 0);
    }
    ~TChildUntilKilled() { crash(); }
    TChildUntilKilled(const TChildUntilKilled&) = delete;
    TChildUntilKilled& operator=(const TChildUntilKilled&) = delete;

    // What the child told; empty when it told nothing.
    const QByteArray& said() const { return FSaid; }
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
    QByteArray FSaid;
};

// A child that claims the owner record and holds it until it is killed.
class OwnerRecordChild : public TChildUntilKilled {
public:
    OwnerRecordChild(const QString& record, TOwnerRecord::TLockFunction lock = nullptr)
        : TChildUntilKilled([&](const TTell& tell) {
              TOwnerRecord owner(record, lock);
              tell(owner.held() ? "h" : "n");
          }) {}

    // Whether the child took the claim.
    bool holds() const { return said() == "h"; }
};
