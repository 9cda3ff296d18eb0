// The progress dialog of long work: it appears only once the work has run
// past its delay, names the work and shows its share; the window is kept
// going meanwhile but not closed under the work; a worker call's result and
// its exception come back to the caller. The delay runs on a clock the test
// moves, never on the wall clock.
#include "widgets/long_work.h"

#include "core/errors.h"
#include "mainwindow/event_wait.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A clock that stands still until the test (or a worker) moves it.
class MovedClock final : public TProgressGate::Clock {
public:
    std::chrono::steady_clock::time_point now() const override {
        return FStart + std::chrono::milliseconds(FMs.load());
    }
    void advance(std::chrono::milliseconds by) { FMs += by.count(); }

private:
    const std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
    std::atomic<qint64> FMs{0};
};

QString labelOf(const TLongWork& work) {
    return work.dialog()->findChild<QLabel*>(QStringLiteral("lblLongWork"))->text();
}
QProgressBar* barOf(const TLongWork& work) {
    return work.dialog()->findChild<QProgressBar*>(QStringLiteral("pbLongWork"));
}

class LongWork : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 200);
        window.show();
    }
    QWidget window;
    MovedClock clock;
};

TEST_F(LongWork, DialogAppearsOnlyAfterTheDelayNamingTheWorkAndItsShare) {
    {
        TLongWork quick(&window, QStringLiteral("Quick work"), 1000ms, clock);
        quick.report(0.5);
        clock.advance(999ms);
        quick.report(0.9);
        EXPECT_FALSE(quick.hasShown()) << "work quicker than its delay shows nothing";
    }
    EXPECT_EQ(window.findChild<QDialog*>(), nullptr);

    TLongWork work(&window, QStringLiteral("Storing the leather photograph…"), 1000ms, clock);
    work.report(10, 100);
    EXPECT_FALSE(work.hasShown());
    clock.advance(1000ms);
    work.report(25, 100);
    ASSERT_TRUE(work.hasShown());
    QDialog* dialog = work.dialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal) << "the window takes no command meanwhile";
    EXPECT_EQ(labelOf(work), QStringLiteral("Storing the leather photograph…"));
    EXPECT_EQ(barOf(work)->value(), 25);

    // The label follows the work; a wait shows a busy bar, a share again its value.
    work.setLabel(QStringLiteral("Waiting for another window of the program…"));
    EXPECT_EQ(labelOf(work), QStringLiteral("Waiting for another window of the program…"));
    work.reportBusy();
    EXPECT_EQ(barOf(work)->maximum(), 0);
    work.report(0.5);
    EXPECT_EQ(barOf(work)->maximum(), 100);
    EXPECT_EQ(barOf(work)->value(), 50);

    // The user cannot close it while the work runs.
    dialog->close();
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
}

// Reporting keeps the events going (a queued call runs); a window closed
// meanwhile stays until the work has ended, then closes.
TEST_F(LongWork, EventsRunMeanwhileButTheWindowClosesOnlyAfterTheWork) {
    bool queuedRan = false;
    {
        TLongWork work(&window, QStringLiteral("Exporting"), 1000ms, clock);
        EXPECT_TRUE(TLongWork::isRunning());
        QTimer::singleShot(0, &window, [&] { queuedRan = true; });
        // The events are handled at most every so often.
        std::this_thread::sleep_for(60ms);
        work.report(0.3);
        EXPECT_TRUE(queuedRan);

        window.close();
        EXPECT_TRUE(window.isVisible()) << "closed under the work";
        std::this_thread::sleep_for(60ms);
        work.report(0.6);
        EXPECT_TRUE(window.isVisible());
    }
    EXPECT_FALSE(TLongWork::isRunning());
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }, 5000)) << "closed once the work ended";
}

// A worker call runs while the window's thread waits in the dialog: the
// dialog appears once the (moved) clock has passed the delay, shows the
// worker's share, and the call's result comes back.
TEST_F(LongWork, WorkerCallShowsItsShareAndGivesItsResultBack) {
    TLongWork work(&window, QStringLiteral("Storing"), 1000ms, clock);
    std::atomic<bool> seen = false;
    int barSeen = -1;
    // Runs in the events the waiting thread handles.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (work.hasShown() && work.dialog()->isVisible() && barOf(work)->value() == 40) {
            barSeen = barOf(work)->value();
            seen = true;
        }
    });
    look.start(5);
    const int result = work.runOnWorker([&](TLongWork::WorkerProgress& progress) {
        progress.report(40, 100);
        clock.advance(1500ms);
        // Holds until the dialog was seen, at most 20 s of wall time.
        for (int i = 0; i < 2000 && !seen; ++i)
            std::this_thread::sleep_for(10ms);
        return seen ? 42 : -1;
    });
    EXPECT_EQ(result, 42) << "the dialog was not seen while the worker ran";
    EXPECT_EQ(barSeen, 40);
}

TEST_F(LongWork, WorkerCallsExceptionReachesTheCaller) {
    TLongWork work(&window, QStringLiteral("Storing"), 1000ms, clock);
    try {
        work.runOnWorker([](TLongWork::WorkerProgress&) -> int {
            throw FileError(QStringLiteral("Cannot write in the folder \"x\": the disk is full"));
        });
        ADD_FAILURE() << "no exception came back";
    } catch (const FileError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot write in the folder \"x\": the disk is full"));
    }
    // A quick call shows no dialog, and a call of no result runs as well.
    bool ran = false;
    work.runOnWorker([&](TLongWork::WorkerProgress&) { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(work.hasShown());
}

}  // namespace
