#include "core/process_identity.h"

#include <QList>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace {

// A small file of the system (/proc, /etc), whole; empty when it cannot be
// read.
QByteArray readSystemFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray text;
    std::array<char, 1024> chunk{};
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || text.size() > 65536)
            break;
        text.append(chunk.data(), qsizetype(got));
    }
    ::close(fd);
    return text;
}

QByteArray firstLineOf(const char* path) {
    QByteArray text = readSystemFile(path);
    const qsizetype end = text.indexOf('\n');
    return (end < 0 ? text : text.left(end)).trimmed();
}

// The process id namespace this process sees, as the system names it
// ("pid:[4026531836]").
QByteArray ownPidNamespace() {
    std::array<char, 256> target{};
    const ssize_t length = ::readlink("/proc/self/ns/pid", target.data(), target.size() - 1);
    return length > 0 ? QByteArray(target.data(), qsizetype(length)) : QByteArray();
}

QByteArray ownHostName() {
    std::array<char, HOST_NAME_MAX + 1> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0)
        return {};
    return QByteArray(name.data());
}

// A value as one line of the record: a line break would cut the record.
QByteArray oneLine(QByteArray value) { return value.replace('\n', ' ').replace('\r', ' '); }

constexpr const char* kIdentityHeader = "owner-record 1";
constexpr const char* kIdentityEnd = "end";

}  // namespace

std::optional<TProcessIdentity> thisProcessIdentity() {
    TProcessIdentity identity;
    identity.pid = qint64(::getpid());
    const TProcessProbe self = probeProcess(identity.pid);
    identity.boot = firstLineOf("/proc/sys/kernel/random/boot_id");
    if (self.kind != TProcessProbe::Kind::Runs || identity.boot.isEmpty())
        return std::nullopt;
    identity.started = self.started;
    identity.pidNamespace = ownPidNamespace();
    identity.machine = firstLineOf("/etc/machine-id");
    if (identity.machine.isEmpty())
        identity.machine = firstLineOf("/var/lib/dbus/machine-id");
    identity.host = ownHostName();
    return identity;
}

TProcessProbe probeProcess(qint64 pid) {
    if (pid <= 0 || pid > qint64(INT_MAX))
        return {TProcessProbe::Kind::None};
    const QByteArray path = "/proc/" + QByteArray::number(pid) + "/stat";
    const QByteArray stat = readSystemFile(path.constData());
    if (stat.isEmpty()) {
        // Gone, unless the system hides it from this process (hidepid):
        // a signal of 0 is refused only where no such process exists.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return {TProcessProbe::Kind::None};
        return {TProcessProbe::Kind::Unknown};
    }
    // "pid (name) state ppid ... starttime ...": the name may hold blanks
    // and brackets, so the fields are counted from its last bracket on.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return {TProcessProbe::Kind::Unknown};
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    constexpr qsizetype kStateField = 0;       // field 3 of the line
    constexpr qsizetype kStartTimeField = 19;  // field 22
    if (fields.size() <= kStartTimeField || fields[kStateField].isEmpty())
        return {TProcessProbe::Kind::Unknown};
    const char state = fields[kStateField].at(0);
    if (state == 'Z' || state == 'X')
        return {TProcessProbe::Kind::None};  // ended; its parent has not yet looked
    bool ok = false;
    const quint64 started = fields[kStartTimeField].toULongLong(&ok);
    if (!ok)
        return {TProcessProbe::Kind::Unknown};
    return {TProcessProbe::Kind::Runs, started};
}

TProcessLife lifeOf(const TProcessIdentity& named, const TProcessIdentity& here) {
    if (named.machine != here.machine || named.host != here.host)
        return TProcessLife::Unknown;
    if (named.boot.isEmpty() || here.boot.isEmpty())
        return TProcessLife::Unknown;
    if (named.boot != here.boot) {
        // Restarted since: nothing of that boot runs. Without a machine id
        // the host name alone may be shared by other machines.
        return here.machine.isEmpty() ? TProcessLife::Unknown : TProcessLife::Gone;
    }
    if (here.pidNamespace.isEmpty() || named.pidNamespace != here.pidNamespace)
        return TProcessLife::Unknown;
    const TProcessProbe probe = probeProcess(named.pid);
    switch (probe.kind) {
    case TProcessProbe::Kind::Runs:
        return probe.started == named.started ? TProcessLife::Runs : TProcessLife::Gone;
    case TProcessProbe::Kind::None:
        return TProcessLife::Gone;
    case TProcessProbe::Kind::Unknown:
        break;
    }
    return TProcessLife::Unknown;
}

QByteArray processIdentityText(const TProcessIdentity& identity) {
    QByteArray text = QByteArray(kIdentityHeader) + '\n';
    text += "pid=" + QByteArray::number(identity.pid) + '\n';
    text += "started=" + QByteArray::number(identity.started) + '\n';
    text += "boot=" + oneLine(identity.boot) + '\n';
    text += "pid-namespace=" + oneLine(identity.pidNamespace) + '\n';
    text += "machine=" + oneLine(identity.machine) + '\n';
    text += "host=" + oneLine(identity.host) + '\n';
    text += QByteArray(kIdentityEnd) + '\n';
    return text;
}

std::optional<TProcessIdentity> parseProcessIdentity(const QByteArray& text) {
    if (!text.endsWith('\n'))
        return std::nullopt;
    QList<QByteArray> lines = text.chopped(1).split('\n');
    if (lines.size() != 8 || lines.front() != kIdentityHeader || lines.back() != kIdentityEnd)
        return std::nullopt;
    const std::array<const char*, 6> keys{"pid=", "started=", "boot=", "pid-namespace=", "machine=", "host="};
    std::array<QByteArray, 6> values;
    for (size_t i = 0; i < keys.size(); ++i) {
        const QByteArray& line = lines[qsizetype(i) + 1];
        if (!line.startsWith(keys[i]))
            return std::nullopt;
        values[i] = line.mid(qsizetype(qstrlen(keys[i])));
    }
    TProcessIdentity identity;
    bool pidOk = false;
    bool startOk = false;
    identity.pid = values[0].toLongLong(&pidOk);
    identity.started = values[1].toULongLong(&startOk);
    if (!pidOk || !startOk || identity.pid <= 0)
        return std::nullopt;
    identity.boot = values[2];
    identity.pidNamespace = values[3];
    identity.machine = values[4];
    identity.host = values[5];
    return identity;
}
