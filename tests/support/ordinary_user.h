#pragma once

// Runs a step in a forked child as an ordinary user (nobody, when the tests
// run as root), where file modes bind as they do for a user of the program.

#include "core/errors.h"
#include "core/function_ref.h"

#include <QByteArray>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ordinaryuser {

struct Outcome {
    bool ran = false;     // false: the child could not become an ordinary user
    bool failed = false;  // the step threw; message says what
    QByteArray message;
};

// step runs in the child; a UserError it throws comes back as the message.
inline Outcome run(TFunctionRef<void()> step) {
    int report[2];
    if (::pipe(report) != 0)
        return {true, true, "no pipe"};
    const pid_t child = ::fork();
    if (child < 0)
        return {true, true, "no child process"};
    if (child == 0) {
        ::close(report[0]);
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        try {
            step();
        } catch (const UserError& e) {
            const QByteArray message = e.message().toUtf8();
            ::_exit(::write(report[1], message.constData(), size_t(message.size())) >= 0 ? 1 : 4);
        } catch (...) {
            ::_exit(5);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    Outcome out;
    char buffer[512];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        out.message.append(buffer, n);
    ::close(report[0]);
    int status = 0;
    const bool exited = ::waitpid(child, &status, 0) == child && WIFEXITED(status);
    out.ran = !exited || WEXITSTATUS(status) != 2;
    out.failed = !exited || WEXITSTATUS(status) != 0;
    if (out.failed && out.message.isEmpty())
        out.message = "the step ended with status " + QByteArray::number(exited ? WEXITSTATUS(status) : -1);
    return out;
}

}  // namespace ordinaryuser
