#include "core/process_identity.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Invariants under test: a process that runs is told to run, one that has
// ended (its id free, given again to another, or a zombie) to be gone, and
// one that cannot be checked from here (another machine, another set of
// process ids) is never told gone; a record that is empty or cut short
// names nobody.

namespace {

// A child that exits at once; reaped when asked, else left a zombie until
// the object goes.
struct EndedChild {
    explicit EndedChild(bool reap) {
        pid = fork();
        if (pid == 0)
            _exit(0);
        if (pid > 0) {
            if (reap)
                waitpid(pid, nullptr, 0);
            else
                waitid(P_PID, id_t(pid), nullptr, WEXITED | WNOWAIT);  // ended, not yet looked at
            reaped = reap;
        }
    }
    ~EndedChild() {
        if (pid > 0 && !reaped)
            waitpid(pid, nullptr, 0);
    }
    pid_t pid = -1;
    bool reaped = false;
};

// A child that runs until the object goes.
struct RunningChild {
    RunningChild() {
        pid = fork();
        if (pid == 0) {
            for (;;)
                pause();
        }
    }
    ~RunningChild() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    pid_t pid = -1;
};

}  // namespace

void PrintTo(TProcessLife life, std::ostream* os) {
    *os << (life == TProcessLife::Runs ? "Runs" : life == TProcessLife::Gone ? "Gone" : "Unknown");
}

namespace {

struct LifeCase {
    const char* name;
    // Changes this process's identity into the one named.
    std::function<void(TProcessIdentity& named)> change;
    TProcessLife expected;
};

}  // namespace

TEST(ProcessIdentity, ARunningProcessRunsAnEndedOneIsGoneAndAnotherMachinesCannotBeTold) {
    const std::optional<TProcessIdentity> here = thisProcessIdentity();
    ASSERT_TRUE(here) << "this system does not say when this process started";
    EXPECT_GT(here->started, 0u);
    EXPECT_FALSE(here->pidNamespace.isEmpty());

    RunningChild running;
    EndedChild ended(true);
    EndedChild zombie(false);
    ASSERT_GT(running.pid, 0);
    ASSERT_GT(ended.pid, 0);
    ASSERT_GT(zombie.pid, 0);
    const TProcessProbe runningProbe = probeProcess(running.pid);
    ASSERT_EQ(runningProbe.kind, TProcessProbe::Kind::Runs);

    const auto other = [](const QByteArray& value) { return value + "-elsewhere"; };
    const std::vector<LifeCase> cases = {
        {"this process", [](TProcessIdentity&) {}, TProcessLife::Runs},
        {"a child that runs",
         [&](TProcessIdentity& n) {
             n.pid = running.pid;
             n.started = runningProbe.started;
         },
         TProcessLife::Runs},
        {"its id given to a process started later", [](TProcessIdentity& n) { n.started += 1; }, TProcessLife::Gone},
        {"a child that ended", [&](TProcessIdentity& n) { n.pid = ended.pid; }, TProcessLife::Gone},
        {"a child that ended, not yet looked at", [&](TProcessIdentity& n) { n.pid = zombie.pid; }, TProcessLife::Gone},
        {"an earlier boot of this machine", [&](TProcessIdentity& n) { n.boot = other(n.boot); },
         here->machine.isEmpty() ? TProcessLife::Unknown : TProcessLife::Gone},
        {"another machine", [&](TProcessIdentity& n) { n.machine = other(n.machine); }, TProcessLife::Unknown},
        {"another host of the same machine id", [&](TProcessIdentity& n) { n.host = other(n.host); },
         TProcessLife::Unknown},
        {"another machine, rebooted",
         [&](TProcessIdentity& n) {
             n.machine = other(n.machine);
             n.boot = other(n.boot);
         },
         TProcessLife::Unknown},
        {"another set of process ids (a container)",
         [&](TProcessIdentity& n) { n.pidNamespace = other(n.pidNamespace); }, TProcessLife::Unknown},
        {"a boot this machine does not tell", [&](TProcessIdentity& n) { n.boot.clear(); }, TProcessLife::Unknown},
    };
    for (const LifeCase& c : cases) {
        TProcessIdentity named = *here;
        c.change(named);
        EXPECT_EQ(lifeOf(named, *here), c.expected) << c.name;
    }
    EXPECT_EQ(probeProcess(ended.pid).kind, TProcessProbe::Kind::None);
    EXPECT_EQ(probeProcess(0).kind, TProcessProbe::Kind::None);
    EXPECT_EQ(probeProcess(-1).kind, TProcessProbe::Kind::None);
}

// A record is read by starts that may come while it is being written: only
// the whole text names its owner; any beginning of it names nobody.
TEST(ProcessIdentity, OnlyTheWholeTextNamesItsProcess) {
    TProcessIdentity identity;
    identity.pid = 4711;
    identity.started = 123456789;
    identity.boot = "ef42cc19-d9f6-409a-aa1a-df292e20ac44";
    identity.pidNamespace = "pid:[4026531836]";
    identity.machine = "";  // a machine without an id
    identity.host = "work\nshop";
    const QByteArray text = processIdentityText(identity);
    const std::optional<TProcessIdentity> read = parseProcessIdentity(text);
    ASSERT_TRUE(read);
    TProcessIdentity expected = identity;
    expected.host = "work shop";  // one line of the record
    EXPECT_EQ(*read, expected);

    for (qsizetype cut = 0; cut < text.size(); ++cut)
        EXPECT_FALSE(parseProcessIdentity(text.left(cut))) << "cut after " << cut << " bytes";
    for (const QByteArray& other : {QByteArray("12345\n"), text + text, QByteArray(text).replace("pid=4711", "pid=x"),
                                    QByteArray(text).replace("pid=4711", "pid=0")})
        EXPECT_FALSE(parseProcessIdentity(other)) << other.toStdString();
}
