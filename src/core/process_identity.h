#pragma once

#include <QByteArray>

#include <optional>

// A running process named so that another process can later tell whether
// it still runs without any lock: its id, the moment it started and the
// machine it runs on. The id alone is not enough, since the system gives it
// to a new process once the old one has gone; the start moment tells the
// two apart. Ids and start moments mean something only within one boot of
// one machine and one set of process ids (a container has its own).
struct TProcessIdentity {
    qint64 pid = 0;
    quint64 started = 0;      // clock ticks from the machine's boot
    QByteArray boot;          // this boot of the machine
    QByteArray pidNamespace;  // the set of processes the id counts in
    QByteArray machine;       // the machine's id; empty where it has none
    QByteArray host;          // the host name

    bool operator==(const TProcessIdentity&) const = default;
};

// This process, as its system tells it; nothing when the system does not
// say when it started or which boot it is in.
std::optional<TProcessIdentity> thisProcessIdentity();

// What the system of this machine tells of one of its processes.
struct TProcessProbe {
    enum class Kind {
        Runs,     // started at `started`
        None,     // no such process, or one that has ended (a zombie)
        Unknown,  // there is one, but it cannot be looked at
    };
    Kind kind = Kind::Unknown;
    quint64 started = 0;
};
TProcessProbe probeProcess(qint64 pid);

enum class TProcessLife {
    Runs,
    Gone,
    Unknown,  // cannot be checked from here: another machine's, or not seen
};

// Whether the process named runs, seen from here (this process): checked
// only on the same machine, in the same boot and the same set of process
// ids; a process of an earlier boot of this machine has gone.
TProcessLife lifeOf(const TProcessIdentity& named, const TProcessIdentity& here);

// The identity as the text an owner record holds, whole only with its last
// line: a reader that finds the text empty or cut short cannot tell.
QByteArray processIdentityText(const TProcessIdentity& identity);
// Nothing when the text is empty, cut short or not such a text.
std::optional<TProcessIdentity> parseProcessIdentity(const QByteArray& text);
