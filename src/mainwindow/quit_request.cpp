#include "mainwindow/quit_request.h"

#include "widgets/long_work.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only write a byte: the rest runs in the event loop.
int gSignalPipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int signal) {
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[0], &byte, 1);
}

}  // namespace

TQuitRequest::TQuitRequest(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return;  // no pipe: the signals keep their default effect
    FNotifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TQuitRequest::readSignal);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

TQuitRequest::~TQuitRequest() {
    if (!FNotifier)
        return;
    for (int s : kSignals)
        std::signal(s, SIG_DFL);
    delete FNotifier;
    ::close(gSignalPipe[0]);
    ::close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
}

void TQuitRequest::readSignal() {
    char byte = 0;
    if (::read(gSignalPipe[1], &byte, 1) == 1)
        Q_EMIT requested();
}

void cancelModalDialogs() {
    // A bounded number of rounds keeps a dialog that refuses to go from
    // holding the loop.
    for (int round = 0; round < 16; ++round) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

void closeForQuitRequest(QWidget* window) {
    // A shut-down waiting for another window ends its wait, and asks what
    // to do with what it could not write.
    TLongWork::stopWaiting();
    cancelModalDialogs();
    if (window)
        QTimer::singleShot(0, window, &QWidget::close);
}
