#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>

#include "mainwindow/phrase_book.h"

class QWidget;

// Starts processes. Behind an interface so that tests record the command line
// instead of starting a program.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // Starts program detached from this one; false when it could not start.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

// The real one: QProcess::startDetached.
class DetachedProcessStarter : public ProcessStarter {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};

// Marks a window started by the program itself: it opens nothing, restores no
// auto-save file and takes no first undo snapshot.
inline const QString kInstanceIdArgument = QStringLiteral("--instance-id");

// True for "--instance-id" in any case.
bool isInstanceIdArgument(const QString& argument);

// The local time as nine digits "hhmmsszzz" (hours, minutes, seconds, ms).
QString instanceStamp(const QTime& time);

// Starts this program again with "--instance-id" and the stamp. False when
// the process could not be started.
bool launchAnotherInstance(ProcessStarter& starter, const QString& stamp);

// Restores the window (also from minimised) and brings it to the front, as
// far as the window system lets a program do that.
void bringWindowToFront(QWidget* window);

// The "open a new window" command: shows the wait overlay over the window,
// starts the new process and takes the overlay away again, never sooner than
// kMinimumOverlayMs after the command, also when the start fails.
class InstanceLauncher : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinimumOverlayMs = 500;

    // phrases: the overlay's text in the current language; null keeps the
    // English text. It must outlive the launcher.
    InstanceLauncher(QWidget* window, ProcessStarter& starter, const PhraseBook* phrases,
                     QObject* parent = nullptr);
    ~InstanceLauncher() override;

    void actOpenNewWindowExecute();

    // Launches started and not yet finished.
    int pending() const { return pending_; }

Q_SIGNALS:
    // The overlay of one launch has gone; started tells whether the process ran.
    void launchFinished(bool started);

private:
    void finishAfterMinimum(QElapsedTimer sinceCommand, bool started);
    void finishLaunch(bool started);

    QPointer<QWidget> window_;
    ProcessStarter& starter_;
    const PhraseBook* phrases_;
    int pending_ = 0;
};
