#include "widgets/long_work.h"

#include "core/version.h"
#include "i18n/messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace {

// Events are handled at most this often while the work runs: enough to
// keep the window painted, little enough to leave the work its time.
constexpr std::chrono::milliseconds kEventInterval{50};
// How long the window's thread waits for a worker between two looks.
constexpr std::chrono::milliseconds kWorkerPoll{20};

// The progress dialog: the work's name and a bar; it does not close while
// the work runs. Escape and a close request stop a wait for another window
// as its button does (stop), and do nothing else.
class TLongWorkDialog : public QDialog {
public:
    TLongWorkDialog(QWidget* parent, std::function<void()> stop) : QDialog(parent), FStop(std::move(stop)) {}

protected:
    void reject() override { FStop(); }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        FStop();
    }

private:
    std::function<void()> FStop;
};

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// While long work runs: the user's input is dropped but for the windows
// opened meanwhile (the progress dialog, a message the work shows), as a
// modal dialog drops the input to the windows it blocks; and a window that
// was there when the work began and is closed meanwhile closes once the
// work has ended, so that its shut-down never runs in the middle of the
// work. The windows there at the start stay held however they are shown
// again meanwhile (restored, hidden and shown, raised): only a window made
// during the work takes input.
class TWorkHold : public QObject {
public:
    TWorkHold() {
        const QWidgetList windows = QApplication::topLevelWidgets();
        FHeld.reserve(windows.size());
        for (QWidget* window : windows)
            FHeld.emplace_back(window);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window's own events (of the window system) reach its widgets,
        // where they are looked at.
        if (isUserInput(event->type()) && !watched->isWindowType())
            return !watched->isWidgetType() || isHeld(static_cast<QWidget*>(watched)->window());
        if (event->type() == QEvent::Close && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && isHeld(widget) && !isTransient(widget)) {
                event->ignore();
                if (std::find(FClosed.begin(), FClosed.end(), widget) == FClosed.end())
                    FClosed.emplace_back(widget);
                return true;
            }
        }
        return false;
    }
    // The windows closed meanwhile, closed now that the work has ended.
    void closeDeferred() {
        for (const QPointer<QWidget>& window : FClosed)
            if (window)
                QTimer::singleShot(0, window.data(), [window] {
                    if (window)
                        window->close();
                });
        FClosed.clear();
    }

private:
    bool isHeld(const QWidget* window) const {
        return std::find(FHeld.begin(), FHeld.end(), window) != FHeld.end();
    }
    // A menu or a tool tip closes as the toolkit sees fit.
    static bool isTransient(const QWidget* window) {
        const Qt::WindowType type = window->windowType();
        return type == Qt::Popup || type == Qt::ToolTip;
    }

    std::vector<QPointer<QWidget>> FClosed;
    // The windows there when the work began; one gone meanwhile is null.
    std::vector<QPointer<QWidget>> FHeld;
};

// The window a context belongs to: its own, or its nearest widget owner's.
QWidget* windowOf(QObject* context) {
    for (QObject* o = context; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<QWidget*>(o)->window();
    return nullptr;
}

// A window that was shown and is hidden again has been closed.
bool isClosed(const QWidget* window) {
    return window && window->isHidden() && window->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// The calls that wait for the long work to end (TLongWork::afterWork), run
// from the event loop once none runs and no modal dialog is open.
class TAfterWork : public QObject {
public:
    static TAfterWork& instance() {
        static QPointer<TAfterWork> one;
        if (!one)
            one = new TAfterWork(QCoreApplication::instance());
        return *one;
    }
    bool isEmpty() const { return FCalls.empty(); }
    void add(QObject* context, std::function<void()> call) {
        FCalls.push_back({context, std::move(call)});
    }
    // Asks the event loop for a run, unless one is asked for already.
    void schedule() {
        if (FScheduled || FCalls.empty())
            return;
        FScheduled = true;
        QMetaObject::invokeMethod(this, [this] { run(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched == FModal) {
            stopWatching();
            schedule();
        }
        return false;
    }

private:
    explicit TAfterWork(QObject* parent) : QObject(parent) {}

    struct TCall {
        QPointer<QObject> context;
        std::function<void()> call;
    };

    void run() {
        FScheduled = false;
        // A call that opens a question runs a nested event loop: the calls
        // after it wait for it, in order.
        if (FRunning)
            return;
        FRunning = true;
        const auto ran = qScopeGuard([this] { FRunning = false; });
        while (!FCalls.empty()) {
            // The work's end asks for the next run.
            if (TLongWork::isRunning())
                break;
            if (QWidget* modal = QApplication::activeModalWidget()) {
                watch(modal);
                break;
            }
            TCall next = std::move(FCalls.front());
            FCalls.pop_front();
            if (next.context && !isClosed(windowOf(next.context)))
                next.call();
        }
    }
    // The next run comes when the modal dialog has gone.
    void watch(QWidget* modal) {
        stopWatching();
        FModal = modal;
        modal->installEventFilter(this);
        FModalGone = connect(modal, &QObject::destroyed, this, [this] {
            stopWatching();
            schedule();
        });
    }
    void stopWatching() {
        if (FModal)
            FModal->removeEventFilter(this);
        disconnect(FModalGone);
        FModal = nullptr;
    }

    std::deque<TCall> FCalls;
    bool FScheduled = false;
    bool FRunning = false;
    QPointer<QWidget> FModal;
    QMetaObject::Connection FModalGone;
};

int gRunning = 0;  // long works under way on the window's thread, nested
// The waits of the works under way were stopped: they wait no more.
bool gWaitsStopped = false;
TWorkHold* gHold = nullptr;
QPointer<QWidget> gWindow;  // of the outermost work
// The works under way have handled events: input may have come meanwhile.
bool gHandledEvents = false;
// The works' own turns of the events under way, and the depth of event
// loops the outermost work began in: what runs deeper came meanwhile.
int gHandlingEvents = 0;
int gLoopLevel = 0;

// Handles the events that came, as what came meanwhile.
void handleEventsMeanwhile(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
    ++gHandlingEvents;
    const auto handled = qScopeGuard([] { --gHandlingEvents; });
    QCoreApplication::processEvents(flags);
}

}  // namespace

// Passes the work's share on to the dialog once the delay has passed.
class TLongWork::Gate final : public TProgressGate::Display {
public:
    Gate(TLongWork& work, std::chrono::milliseconds delay, const TProgressGate::Clock& clock)
        : FWork(work), FGate(*this, delay, clock) {}
    void report(double done) { FGate.report(done); }
    void showProgress(int percent) override { FWork.show(percent); }

private:
    TLongWork& FWork;
    TProgressGate FGate;
};

TLongWork::TLongWork(QWidget* parent, const QString& label, std::chrono::milliseconds delay,
                     const TProgressGate::Clock& clock)
    : FParent(parent ? parent->window() : nullptr), FLabel(label),
      FGate(std::make_unique<Gate>(*this, delay, clock)), FLastEvents(std::chrono::steady_clock::now()) {
    if (gRunning == 0) {
        gLoopLevel = QThread::currentThread()->loopLevel();
        gWindow = FParent;
    }
    if (gRunning++ == 0 && QCoreApplication::instance()) {
        gHold = new TWorkHold;
        QCoreApplication::instance()->installEventFilter(gHold);
    }
}

TLongWork::~TLongWork() {
    delete FDialog;
    if (gRunning == 1 && gHold && gHandledEvents)
        // The input made since the events were last handled is dropped
        // too, rather than carried out once the work has ended.
        handleEventsMeanwhile(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    if (--gRunning == 0) {
        gHandledEvents = false;
        gWaitsStopped = false;
        if (gHold) {
            gHold->closeDeferred();
            delete gHold;  // which removes the filter
            gHold = nullptr;
        }
        // After the closes, so that a closed window's calls are dropped.
        if (QCoreApplication::instance())
            TAfterWork::instance().schedule();
    }
}

bool TLongWork::isRunning() { return gRunning > 0; }

void TLongWork::stopWaiting() {
    if (gRunning > 0)
        gWaitsStopped = true;
}

void TLongWork::LockWait::waiting(std::chrono::milliseconds) {
    if (!FWork.FWaiting) {
        FWork.FWaiting = true;
        FWork.FLabelBeforeWait = FWork.FLabel;
        FWork.setLabel(i18n::text(QStringLiteral("ShutDownWaitingForWindow")));
        FWork.showWaiting();
    }
    FWork.reportBusy();
}

QString TLongWork::LockWait::stopped() const {
    return gWaitsStopped ? i18n::text(QStringLiteral("LockWaitStopped")) : QString();
}

void TLongWork::LockWait::waitEnded() {
    if (!FWork.FWaiting)
        return;
    FWork.FWaiting = false;
    FWork.showWaiting();
    FWork.setLabel(FWork.FLabelBeforeWait);
}

void TLongWork::showWaiting() {
    if (FStop)
        FStop->setVisible(FWaiting);
}

QWidget* TLongWork::window() { return gRunning > 0 ? gWindow.data() : nullptr; }

bool TLongWork::wouldOpenOverWork() {
    return gRunning > 0 && (gHandlingEvents > 0 || QThread::currentThread()->loopLevel() > gLoopLevel);
}

void TLongWork::afterWork(QObject* context, std::function<void()> call) {
    if (!isRunning() && (!QCoreApplication::instance() || TAfterWork::instance().isEmpty())) {
        if (!isClosed(windowOf(context)))
            call();
        return;
    }
    TAfterWork::instance().add(context, std::move(call));
}

void TLongWork::setLabel(const QString& label) {
    FLabel = label;
    if (FText)
        FText->setText(label);
}

void TLongWork::report(double done) {
    FBusy = false;
    FDone = std::clamp(done, 0.0, 1.0);
    FGate->report(FDone);
    if (FBar && FBar->maximum() == 0)
        show(int(FDone * 100.0));
    keepPainted(false);
}

void TLongWork::report(qint64 done, qint64 total) { report(total > 0 ? double(done) / double(total) : 0.0); }

void TLongWork::reportBusy() {
    FBusy = true;
    FGate->report(FDone);
    if (FBar && FBar->maximum() != 0)
        show(0);
    keepPainted(false);
}

void TLongWork::show(int percent) {
    if (!FDialog) {
        FDialog = new TLongWorkDialog(FParent, [this] {
            if (FWaiting)
                stopWaiting();
        });
        FDialog->setObjectName(QStringLiteral("frmLongWork"));
        FDialog->setWindowTitle(tesvano::kProductName);
        // Not modal: the hold drops the input to the other windows, and
        // lets their close reach it, to be carried out after the work.
        FDialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        FDialog->setMinimumWidth(360);
        auto* layout = new QVBoxLayout(FDialog);
        FText = new QLabel(FLabel, FDialog);
        FText->setObjectName(QStringLiteral("lblLongWork"));
        FText->setWordWrap(true);
        FBar = new QProgressBar(FDialog);
        FBar->setObjectName(QStringLiteral("pbLongWork"));
        FStop = new QPushButton(i18n::text(QStringLiteral("StopWaiting")), FDialog);
        FStop->setObjectName(QStringLiteral("btnStopWaiting"));
        // Not pressed by a stray Enter: stopping gives up writing files.
        FStop->setAutoDefault(false);
        QObject::connect(FStop, &QPushButton::clicked, FDialog, [] { stopWaiting(); });
        layout->addWidget(FText);
        layout->addWidget(FBar);
        layout->addWidget(FStop, 0, Qt::AlignRight);
        showWaiting();
        FDialog->show();
        // Painted at once, not at the next turn of the events.
        keepPainted(true);
    }
    // A busy bar runs on its own, with no share.
    FBar->setRange(0, FBusy ? 0 : 100);
    FBar->setValue(FBusy ? 0 : percent);
}

void TLongWork::keepPainted(bool now) {
    const auto time = std::chrono::steady_clock::now();
    if (!now && time - FLastEvents < kEventInterval)
        return;
    FLastEvents = time;
    // The user's input is handled too, and dropped (TWorkHold): it would
    // otherwise wait in the queue and be carried out after the work.
    gHandledEvents = true;
    handleEventsMeanwhile();
}

void TLongWork::waitFor(TWorkerEnd& end, const WorkerProgress& progress) {
    // Where the work stands is told before the first wait as well: a dialog
    // due at once appears however quickly the worker ends.
    for (;;) {
        const qint64 total = progress.FTotal.load(std::memory_order_relaxed);
        if (total > 0)
            report(progress.FDone.load(std::memory_order_relaxed), total);
        else
            reportBusy();
        std::unique_lock lock(end.mutex);
        if (end.changed.wait_for(lock, kWorkerPoll, [&] { return end.ended; }))
            return;
    }
}
