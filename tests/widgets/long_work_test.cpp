// The progress dialog of long work: it appears only once the work has run
// past its delay, names the work and shows its share; the window is kept
// going meanwhile but not closed under the work; the user's input made
// meanwhile is dropped, as a modal dialog drops it, not carried out after
// the work; what waits for the work's end runs after it, in order, unless
// its window closed meanwhile; a worker call's result and its exception
// come back to the caller. The delay runs on a clock the test moves, never
// on the wall clock.
#include "widgets/long_work.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "i18n/messages.h"
#include "i18n/qstring_printer.h"
#include "mainwindow/event_wait.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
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

// Posts a click on a button, the way the window system hands one on.
void postClick(QAbstractButton* button) {
    const QPointF at = QRectF(button->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(button, new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                                            type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                             : Qt::NoButton,
                                                            Qt::NoModifier));
}

// A click and a key made in the window while the work runs (queued, to the
// widget under the pointer or with the focus), before its dialog appears or
// while it shows: none is carried out, neither during the work nor after
// it, also when made just before the work ends, which it had no turn to
// handle; input made after it is. A message the work shows meanwhile takes
// its answer.
TEST_F(LongWork, InputMadeDuringTheWorkIsNotCarriedOutAfterIt) {
    auto* button = new QPushButton(QStringLiteral("Line"), &window);
    auto* edit = new QLineEdit(&window);
    edit->move(0, 60);
    button->show();
    edit->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    const auto type = [edit](char letter) {
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A + (letter - 'a'), Qt::NoModifier,
                                                        QString(QLatin1Char(letter))));
    };
    int answered = 0;
    {
        TLongWork work(&window, QStringLiteral("Storing the leather photograph…"), 1000ms, clock);
        // Before the dialog appears, and while it shows.
        for (const char letter : {'w', 'x'}) {
            postClick(button);
            type(letter);
            std::this_thread::sleep_for(60ms);
            work.report(0.5);
            clock.advance(1000ms);
        }
        ASSERT_TRUE(work.hasShown());

        QDialog message(&window);
        auto* ok = new QPushButton(QStringLiteral("OK"), &message);
        QObject::connect(ok, &QPushButton::clicked, [&] { ++answered; });
        message.setWindowModality(Qt::ApplicationModal);
        message.show();
        postClick(ok);
        EXPECT_TRUE(waitUntil([&] { return answered == 1; }, 5000)) << "the work's own message took no answer";

        postClick(button);
        type('y');
    }
    waitFor(100);
    EXPECT_EQ(clicks, 0) << "a click made during the work was carried out";
    EXPECT_EQ(edit->text(), QString());

    postClick(button);
    type('z');
    EXPECT_TRUE(waitUntil([&] { return clicks == 1; }, 5000)) << "the click after the work was dropped";
    EXPECT_EQ(edit->text(), QStringLiteral("z"));
}

// The other windows open when the work began (a tool window, a dialog that
// is not modal) are held as the work's own window is: shown again meanwhile,
// they take no click, and closed meanwhile, they close once it has ended.
TEST_F(LongWork, OtherWindowsOpenWhenTheWorkBeganAreHeldToo) {
    QWidget tool(nullptr, Qt::Tool);
    QDialog dialog;
    int clicks = 0;
    for (QWidget* other : {&tool, static_cast<QWidget*>(&dialog)}) {
        auto* button = new QPushButton(QStringLiteral("Go"), other);
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        other->resize(200, 100);
        other->show();
    }
    bool handled = false;
    {
        TLongWork work(&window, QStringLiteral("Exporting"), 0ms, clock);
        work.reportBusy();
        tool.hide();
        tool.show();
        dialog.showMinimized();
        dialog.showNormal();
        for (QWidget* other : {&tool, static_cast<QWidget*>(&dialog)}) {
            postClick(other->findChild<QPushButton*>());
            other->close();
            EXPECT_TRUE(other->isVisible()) << "closed under the work";
        }
        QMetaObject::invokeMethod(&window, [&] { handled = true; }, Qt::QueuedConnection);
        // Ends once what was posted has been handled, or after 5 s.
        for (int i = 0; i < 100 && !handled; ++i) {
            std::this_thread::sleep_for(50ms);
            work.reportBusy();
        }
        EXPECT_TRUE(tool.isVisible() && dialog.isVisible()) << "closed under the work";
    }
    ASSERT_TRUE(handled);
    EXPECT_EQ(clicks, 0) << "a click made during the work was carried out";
    EXPECT_TRUE(waitUntil([&] { return !tool.isVisible() && !dialog.isVisible(); }, 5000))
        << "not closed once the work ended";
}

// What waits for the work's end runs after it, in the order asked, and not
// inside the work's end; with no work running it runs at once.
TEST_F(LongWork, ACallAfterTheWorkWaitsForTheOutermostWorksEnd) {
    QStringList ran;
    TLongWork::afterWork(&window, [&] { ran << QStringLiteral("at once"); });
    EXPECT_EQ(ran.join(u','), QStringLiteral("at once"));
    {
        TLongWork outer(&window, QStringLiteral("Writing the shops"), 1000ms, clock);
        // An answer arriving in the events the work handles.
        QTimer::singleShot(0, &window,
                           [&] { TLongWork::afterWork(&window, [&] { ran << QStringLiteral("answer"); }); });
        std::this_thread::sleep_for(60ms);
        outer.report(0.3);
        {
            TLongWork inner(&window, QStringLiteral("Waiting for another window"), 1000ms, clock);
            TLongWork::afterWork(&window, [&] { ran << QStringLiteral("timer"); });
        }
        waitFor(60);
        auto gone = std::make_unique<QObject>();
        TLongWork::afterWork(gone.get(), [&] { ran << QStringLiteral("gone"); });
        gone.reset();
        std::this_thread::sleep_for(60ms);
        outer.report(0.6);
        EXPECT_EQ(ran.join(u','), QStringLiteral("at once")) << "ran during the work";
    }
    EXPECT_EQ(ran.join(u','), QStringLiteral("at once")) << "ran inside the work's end";
    EXPECT_TRUE(waitUntil([&] { return ran.size() == 3; }, 5000));
    waitFor(50);
    EXPECT_EQ(ran.join(u','), QStringLiteral("at once,answer,timer"));
}

// A call waits also for a question open when the work ends (the shut-down
// asks whether to keep the window), and is dropped when the window it
// belongs to was closed meanwhile: during the work, or by that question.
TEST_F(LongWork, ACallAfterTheWorkWaitsForAnOpenQuestionAndGoesWithItsWindow) {
    struct Case {
        const char* name;
        bool closeDuringWork;
        bool closeAfterQuestion;
        bool runs;
    } cases[] = {{"window kept", false, false, true},
                 {"window closed during the work", true, false, false},
                 {"window closed after the question", false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget other;
        other.resize(200, 100);
        other.show();
        QObject* context = new QObject(&other);  // the check of an update, say
        bool ran = false;
        QDialog question;
        question.setWindowModality(Qt::ApplicationModal);
        {
            TLongWork work(&window, QStringLiteral("Writing the shops"), 1000ms, clock);
            TLongWork::afterWork(context, [&] { ran = true; });
            if (c.closeDuringWork)
                other.close();
        }
        question.show();
        waitFor(100);
        EXPECT_FALSE(ran) << "ran over the question";
        if (c.closeAfterQuestion)
            other.close();
        question.hide();
        waitFor(100);
        EXPECT_EQ(ran, c.runs);
        EXPECT_EQ(other.isVisible(), !c.closeDuringWork && !c.closeAfterQuestion);
    }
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

// The ways out of the work's wait for another window's lock, the lock held
// by the test all along: the dialog's button, Escape and a close request on
// the dialog, and a quit request (stopWaiting). Each ends the wait at once
// with the error of a lock held too long, saying that it was stopped; the
// dialog then says again what the work does, without the button; the rest
// of the work waits no more but still takes a free lock; the next work
// waits again.
TEST_F(LongWork, AWaitForAnotherWindowEndsAtOnceWhenStopped) {
    struct Way {
        const char* name;
        void (*stop)(QDialog& dialog, QPushButton& button);
    };
    const Way ways[] = {
        {"its button", [](QDialog&, QPushButton& button) { postClick(&button); }},
        {"Escape",
         [](QDialog& dialog, QPushButton&) {
             for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                 QCoreApplication::postEvent(&dialog, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
         }},
        {"a close request", [](QDialog& dialog, QPushButton&) { dialog.close(); }},
        {"a quit request", [](QDialog&, QPushButton&) { TLongWork::stopWaiting(); }},
    };
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = QDir(dir.path()).filePath(QStringLiteral("shared.json"));
    const QString other = QDir(dir.path()).filePath(QStringLiteral("other.json"));
    const TFileLock held(lockPathOf(target), target);  // another window's, never let go
    const QString stoppedText = i18n::text(QStringLiteral("LockWaitStopped"));
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TLongWork work(&window, QStringLiteral("Writing the program's files…"), 0ms);
        // Not stopped within its 20 s: the wait would go on, and the case fails.
        QString seen;
        const auto before = std::chrono::steady_clock::now();
        try {
            struct Stopping final : TLockWait {
                TLongWork& work;
                const Way& way;
                QString& seen;
                Stopping(TLongWork& w, const Way& s, QString& l) : work(w), way(s), seen(l) {}
                void waiting(std::chrono::milliseconds waited) override {
                    work.lockWait().waiting(waited);
                    auto* button = work.dialog()->findChild<QPushButton*>(QStringLiteral("btnStopWaiting"));
                    if (seen.isEmpty() && button && button->isVisible()) {
                        seen = labelOf(work);
                        way.stop(*work.dialog(), *button);
                    }
                }
                QString stopped() const override { return work.lockWait().stopped(); }
                void waitEnded() override { work.lockWait().waitEnded(); }
            } stopping(work, way, seen);
            TFileLock lock(lockPathOf(target), target, stopping, 20s);
            ADD_FAILURE() << "taken while held";
        } catch (const FileWriteError& e) {
            EXPECT_EQ(e.reason(), stoppedText);
            EXPECT_EQ(e.path(), target);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - before, 15s) << "the wait went on";
        EXPECT_EQ(seen, i18n::text(QStringLiteral("ShutDownWaitingForWindow"))) << "no stop button showed";
        EXPECT_EQ(labelOf(work), QStringLiteral("Writing the program's files…"));
        EXPECT_FALSE(work.dialog()->findChild<QPushButton*>(QStringLiteral("btnStopWaiting"))->isVisible());
        EXPECT_TRUE(work.dialog()->isVisible());

        // The rest of the work: no wait on a held lock, a free one taken.
        EXPECT_THROW(TFileLock(lockPathOf(target), target, work.lockWait(), 20s), FileWriteError);
        EXPECT_NO_THROW(TFileLock(lockPathOf(other), other, work.lockWait(), 20s));
    }
    TLongWork next(&window, QStringLiteral("Writing the program's files…"), 0ms);
    EXPECT_TRUE(next.lockWait().stopped().isEmpty()) << "a stop outlived its work";
}

}  // namespace
