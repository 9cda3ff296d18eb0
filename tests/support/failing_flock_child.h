#pragma once

// A folder whose locks fail, for real: a forked child runs under a seccomp
// filter that makes every flock call fail with a chosen errno (ENOLCK: a
// network mount without its lock service; EWOULDBLOCK: a lock someone else
// holds). The child reports by its exit code.

#include "support/owner_record_child.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <functional>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__x86_64__)
inline constexpr unsigned kFilteredArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr unsigned kFilteredArch = AUDIT_ARCH_AARCH64;
#elif defined(__i386__)
inline constexpr unsigned kFilteredArch = AUDIT_ARCH_I386;
#else
inline constexpr unsigned kFilteredArch = 0;  // no filter: the tests skip
#endif

// Makes flock fail with error in this thread and every thread or process
// it starts from now on; whether it does.
inline bool makeFlockFail(int error) {
    if (kFilteredArch == 0)
        return false;
    sock_filter program[] = {
        // A system call of another architecture has other numbers: ended.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kFilteredArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flock, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
        return false;
    // Checked on a file that takes locks everywhere else.
    const int probe = ::open("/", O_RDONLY | O_CLOEXEC);
    const bool fails = probe >= 0 && ::flock(probe, LOCK_EX | LOCK_NB) != 0 && errno == error;
    if (probe >= 0)
        ::close(probe);
    return fails;
}

struct TFailingFlockRun {
    bool filtered = false;  // flock failed in the child as asked
    int code = -1;          // work's result; -1 when the child said nothing in time
};

// Runs work in a forked child whose flock calls fail with error, and
// returns what it returned (an exception from it: 100, its text on
// stderr). The parent waits at most kChildTellsWithinMs for each word of
// the child; a child that stays silent is killed.
inline TFailingFlockRun runWithFlockFailing(int error, const std::function<int()>& work) {
    TFailingFlockRun run;
    int told[2];
    if (pipe(told) != 0)
        return run;
    const pid_t child = fork();
    if (child < 0) {
        ::close(told[0]);
        ::close(told[1]);
        return run;
    }
    if (child == 0) {
        ::close(told[0]);
        const char filtered = makeFlockFail(error) ? 'f' : 'n';
        if (::write(told[1], &filtered, 1) != 1 || filtered != 'f')
            _exit(1);
        unsigned char code = 100;
        try {
            code = static_cast<unsigned char>(work());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the work threw: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "the work threw\n");
        }
        _exit(::write(told[1], &code, 1) == 1 ? 0 : 1);
    }
    ::close(told[1]);
    char filtered = 0;
    unsigned char code = 0;
    run.filtered = readFromChild(told[0], &filtered, 1) == 1 && filtered == 'f';
    if (run.filtered && readFromChild(told[0], reinterpret_cast<char*>(&code), 1) == 1)
        run.code = code;
    ::close(told[0]);
    if (run.code < 0)
        kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return run;
}
