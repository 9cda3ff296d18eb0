#pragma once

#include "core/file_lock.h"
#include "io/export_progress.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// Work that holds the window's thread for longer than a moment (storing a
// camera's photograph, writing or reading a large catalog file, waiting for
// another window of the program to let go of a file), told to the user in a
// progress dialog. The dialog appears only once the work has run for its
// delay (a second), so that quick work shows nothing and does not flicker;
// it names the work, shows the share done (or that it is busy, where the
// share is not known), and cannot be closed.
//
// Every wait of the work for another window of the program to let go of a
// file (see TFileLock) goes through lockWait: the dialog says that it waits
// and has a button that stops waiting, as Escape does and a quit request
// (stopWaiting). A stopped wait ends at once, as one that lasted too long
// does, and the work waits no more: what it could not write it tells as a
// failed write.
//
// While the work runs the window is kept painted: the events that came
// meanwhile are handled every so often. The user's input to the windows
// open when the work began is dropped, as a modal dialog drops the input to
// the windows it blocks, from the work's start (also before its dialog
// appears): the window takes no command during the work, and none made
// meanwhile is carried out after it; a message the work shows takes its
// answer. A window closed meanwhile (its close button, a quit request)
// closes once it has ended; the dialog is not modal, for the window system
// refuses to close a window a modal dialog blocks, and that close would be
// lost. What else arrives meanwhile (a download's answer, a timer's turn)
// and would open a dialog or change what the work holds waits for its end
// through afterWork.
//
// The work either runs on the window's thread and reports as it goes
// (report, reportBusy: the events are handled there), or is one long call
// run on a worker thread while the window's thread waits in the dialog
// (runOnWorker).
class TLongWork {
public:
    // How far a worker call has come; report may be called from any thread.
    class WorkerProgress {
    public:
        void report(qint64 done, qint64 total) {
            FDone.store(done, std::memory_order_relaxed);
            FTotal.store(total, std::memory_order_relaxed);
        }

    private:
        friend class TLongWork;
        std::atomic<qint64> FDone{0};
        std::atomic<qint64> FTotal{0};  // 0: not known
    };

    // The dialog's parent is parent's window; the clock is what the delay is
    // measured by.
    TLongWork(QWidget* parent, const QString& label, std::chrono::milliseconds delay = TProgressGate::kDelay,
              const TProgressGate::Clock& clock = TProgressGate::steadyClock());
    ~TLongWork();
    TLongWork(const TLongWork&) = delete;
    TLongWork& operator=(const TLongWork&) = delete;

    // What the work does, as the dialog says it; it may change as it goes on.
    void setLabel(const QString& label);
    // The share done, 0 to 1; done of total (nothing is done of a total of 0).
    void report(double done);
    void report(qint64 done, qint64 total);
    // The work goes on without a share to show (a wait).
    void reportBusy();

    // The dialog has appeared.
    bool hasShown() const { return FDialog != nullptr; }
    QDialog* dialog() const { return FDialog; }

    // What a lock taken during the work waits with (TFileLock).
    TLockWait& lockWait() { return FLockWait; }
    // How many locks the work gave up to another window that held them
    // (the wait stopped or too long).
    int locksNotTaken() const { return FLocksNotTaken; }
    // Stops the waits of the long work under way, now and for the rest of
    // it, as the dialog's button does; nothing when none runs.
    static void stopWaiting();

    // Whether a long work is under way on the window's thread.
    static bool isRunning();
    // The window the outermost long work under way belongs to; null when
    // none runs, or it has no window.
    static QWidget* window();
    // Whether a dialog opened now would open over long work: from an event
    // handled while the work runs (its turns of the events, or the event
    // loop of a message it shows), not by the work itself, which may still
    // tell what it did before it ends (what a merge kept aside). A message
    // from there waits for the work's end (afterWork): the work holds its
    // files half written and their lock meanwhile.
    static bool wouldOpenOverWork();

    // On the window's thread: calls call at once when no long work runs
    // there and nothing waits yet; otherwise later, from the event loop, in
    // the order asked, once the outermost long work has ended and no modal
    // dialog is open (a question the work's caller asks after it, such as
    // whether to keep a window open). So a step that arrives during the work
    // (an answer from the network, a timer's turn) neither opens a dialog
    // over it, with its files half written and their lock held, nor changes
    // the document or the catalog it works on. context (not null) is the
    // object the call belongs to: the call is dropped when context has gone
    // by then, or the window context belongs to has been closed (a window
    // closed during the work closes first); a closed window takes no call
    // at once either.
    static void afterWork(QObject* context, std::function<void()> call);

    // Runs call(WorkerProgress&) on a worker thread while this thread waits
    // in the dialog, and gives back its result; an exception it throws is
    // caught there and thrown again here, so none leaves the worker. Where no
    // thread can be had, the call runs here, the window waiting without
    // being painted.
    //
    // What a worker call may touch: only what it holds for itself (copies
    // taken before: a QImage or QString copy shares its data safely, as long
    // as no copy is changed meanwhile) and what no event handler of the
    // window reaches. Never a widget, the document, the catalog or any
    // object the window's thread uses: the window's thread handles events
    // (painting, timers) while the call runs.
    template <typename Call>
    auto runOnWorker(Call&& call) -> std::invoke_result_t<Call&, WorkerProgress&>;

private:
    class Gate;
    // The work's side of a wait for another window's lock.
    class LockWait final : public TLockWait {
    public:
        explicit LockWait(TLongWork& work) : FWork(work) {}
        void waiting(std::chrono::milliseconds waited) override;
        QString stopped() const override;
        void waitEnded() override;
        void notTaken() override { ++FWork.FLocksNotTaken; }

    private:
        TLongWork& FWork;
    };
    // Set by the worker when its call has returned or thrown.
    struct TWorkerEnd {
        std::mutex mutex;
        std::condition_variable changed;
        bool ended = false;
        void signal() {
            {
                const std::lock_guard lock(mutex);
                ended = true;
            }
            changed.notify_all();
        }
    };

    // Keeps the dialog and the window going until end is signalled.
    void waitFor(TWorkerEnd& end, const WorkerProgress& progress);
    void show(int percent);
    void keepPainted(bool now);
    // Shows the stop button while a wait goes on.
    void showWaiting();

    QPointer<QWidget> FParent;
    QString FLabel;
    std::unique_ptr<Gate> FGate;
    double FDone = 0.0;
    bool FBusy = false;
    QDialog* FDialog = nullptr;  // owned; made when it first appears
    QLabel* FText = nullptr;
    QProgressBar* FBar = nullptr;
    QPushButton* FStop = nullptr;
    std::chrono::steady_clock::time_point FLastEvents;
    LockWait FLockWait{*this};
    bool FWaiting = false;       // a wait for another window goes on
    QString FLabelBeforeWait;    // what the work said before it
    int FLocksNotTaken = 0;
};

template <typename Call>
auto TLongWork::runOnWorker(Call&& call) -> std::invoke_result_t<Call&, WorkerProgress&> {
    using Result = std::invoke_result_t<Call&, WorkerProgress&>;
    WorkerProgress progress;
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> result{};
    std::exception_ptr error;
    TWorkerEnd end;
    const auto work = [&] {
        try {
            if constexpr (std::is_void_v<Result>) {
                call(progress);
                result = true;
            } else {
                result.emplace(call(progress));
            }
        } catch (...) {
            error = std::current_exception();
        }
        end.signal();
    };
    {
        // Joined when this block ends, however it ends.
        std::optional<std::jthread> worker;
        try {
            worker.emplace(work);
        } catch (const std::system_error&) {
            work();
        }
        if (worker)
            waitFor(end, progress);
    }
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<Result>)
        return std::move(*result);
}
