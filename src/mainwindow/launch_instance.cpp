/*
 * Starts another process of this program behind a wait overlay and a wait cursor. A launch passes
 * through the event loop in stages: the command shows the overlay, a zero timer starts the
 * process, finishAfterMinimum waits out the minimum time and finishLaunch cleans up and emits the
 * signal. pending_ counts the launches under way, and each of them holds one override cursor that
 * must be given back once.
 */
#include "mainwindow/launch_instance.h"

#include "mainwindow/launch_hud.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <QWidget>

bool DetachedProcessStarter::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

bool isInstanceIdArgument(const QString& argument) {
    return argument.compare(kInstanceIdArgument, Qt::CaseInsensitive) == 0;
}

QString instanceStamp(const QTime& time) {
    // 09:05:07.042 becomes "090507042".
    return time.toString(QStringLiteral("HHmmsszzz"));
}

bool launchAnotherInstance(ProcessStarter& starter, const QString& stamp) {
    return starter.startDetached(QCoreApplication::applicationFilePath(), {kInstanceIdArgument, stamp});
}

void bringWindowToFront(QWidget* window) {
    if (!window)
        return;
    // Clears the minimised flag alone, so a maximised or full-screen window comes back as it was.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

InstanceLauncher::InstanceLauncher(QWidget* window, ProcessStarter& starter, const PhraseBook* phrases,
                                   QObject* parent)
    : QObject(parent), window_(window), starter_(starter), phrases_(phrases) {}

InstanceLauncher::~InstanceLauncher() {
    // Launches still waiting for their overlay to go give the cursor back now.
    if (pending_ > 0)
        TLaunchHUD::Hide();
    // Qt stacks override cursors, so each pending launch needs its own restore. launchFinished is
    // not emitted for these.
    for (; pending_ > 0; --pending_)
        QGuiApplication::restoreOverrideCursor();
}

void InstanceLauncher::actOpenNewWindowExecute() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++pending_;
    QString message = phrases_ ? phrases_->phrase(QStringLiteral("OpeningNewWindow")) : QString();
    if (message.isEmpty())
        message = QStringLiteral("Opening a new window…");
    TLaunchHUD::Show(window_, message);

    QElapsedTimer sinceCommand;
    sinceCommand.start();
    // Start the process from the event loop, so the overlay is painted first.
    QTimer::singleShot(0, this, [this, sinceCommand] {
        const bool started = launchAnotherInstance(starter_, instanceStamp(QTime::currentTime()));
        finishAfterMinimum(sinceCommand, started);
    });
}

void InstanceLauncher::finishAfterMinimum(QElapsedTimer sinceCommand, bool started) {
    // A timer may fire a little early: check the clock and wait again if so.
    const qint64 left = kMinimumOverlayMs - sinceCommand.elapsed();
    // If 120 ms have passed, the wait is 380 ms.
    if (left > 0)
        QTimer::singleShot(int(left), Qt::PreciseTimer, this,
                           [this, sinceCommand, started] { finishAfterMinimum(sinceCommand, started); });
    else
        finishLaunch(started);
}

void InstanceLauncher::finishLaunch(bool started) {
    if (pending_ <= 0)
        return;
    // When launches overlap, the overlay stays until the last one finishes.
    if (--pending_ == 0)
        TLaunchHUD::Hide();
    QGuiApplication::restoreOverrideCursor();
    // Comes last, so a slot already sees the lowered pending() and the restored cursor.
    Q_EMIT launchFinished(started);
}
