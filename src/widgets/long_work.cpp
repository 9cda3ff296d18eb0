#include "widgets/long_work.h"

#include "core/version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Events are handled at most this often while the work runs: enough to
// keep the window painted, little enough to leave the work its time.
constexpr std::chrono::milliseconds kEventInterval{50};
// How long the window's thread waits for a worker between two looks.
constexpr std::chrono::milliseconds kWorkerPoll{20};

// The progress dialog: the work's name and a bar, no button; it does not
// close while the work runs.
class TLongWorkDialog : public QDialog {
public:
    explicit TLongWorkDialog(QWidget* parent) : QDialog(parent) {}

protected:
    void reject() override {}
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// While long work runs: the window closed meanwhile closes once it has
// ended, so that its shut-down never runs in the middle of the work.
class TCloseDeferral : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->windowType() == Qt::Window) {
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
    std::vector<QPointer<QWidget>> FClosed;
};

int gRunning = 0;  // long works under way on the window's thread, nested
TCloseDeferral* gCloseDeferral = nullptr;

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
    if (gRunning++ == 0 && QCoreApplication::instance()) {
        gCloseDeferral = new TCloseDeferral;
        QCoreApplication::instance()->installEventFilter(gCloseDeferral);
    }
}

TLongWork::~TLongWork() {
    delete FDialog;
    if (--gRunning == 0 && gCloseDeferral) {
        gCloseDeferral->closeDeferred();
        delete gCloseDeferral;  // which removes the filter
        gCloseDeferral = nullptr;
    }
}

bool TLongWork::isRunning() { return gRunning > 0; }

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
        FDialog = new TLongWorkDialog(FParent);
        FDialog->setObjectName(QStringLiteral("frmLongWork"));
        FDialog->setWindowTitle(tesvano::kProductName);
        FDialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        FDialog->setWindowModality(Qt::ApplicationModal);
        FDialog->setMinimumWidth(360);
        auto* layout = new QVBoxLayout(FDialog);
        FText = new QLabel(FLabel, FDialog);
        FText->setObjectName(QStringLiteral("lblLongWork"));
        FText->setWordWrap(true);
        FBar = new QProgressBar(FDialog);
        FBar->setObjectName(QStringLiteral("pbLongWork"));
        layout->addWidget(FText);
        layout->addWidget(FBar);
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
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TLongWork::waitFor(TWorkerEnd& end, const WorkerProgress& progress) {
    std::unique_lock lock(end.mutex);
    while (!end.changed.wait_for(lock, kWorkerPoll, [&] { return end.ended; })) {
        lock.unlock();
        const qint64 total = progress.FTotal.load(std::memory_order_relaxed);
        if (total > 0)
            report(progress.FDone.load(std::memory_order_relaxed), total);
        else
            reportBusy();
        lock.lock();
    }
}
