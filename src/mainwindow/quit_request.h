#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// A request from outside to end the program (SIGTERM, SIGINT or SIGHUP, as a
// session ending or a service manager sends them) reaches the event loop as
// the signal requested(), so that the program closes the way the window's
// close button closes it: the save question, then the per-user files.
// One object at a time; it restores the default handlers when it goes.
class TQuitRequest : public QObject {
    Q_OBJECT
public:
    explicit TQuitRequest(QObject* parent = nullptr);
    ~TQuitRequest() override;

Q_SIGNALS:
    void requested();

private:
    void readSignal();
    QSocketNotifier* FNotifier = nullptr;
};

// Cancels the open modal dialogs: each returns from its own event loop.
void cancelModalDialogs();

// What a quit request does: a wait of long work for another window is
// stopped (see TLongWork::stopWaiting), the open modal dialogs are
// cancelled, then window (when there is one) is closed from the event loop,
// as its close button closes it; a window whose close is under way refuses
// it.
void closeForQuitRequest(QWidget* window);
