// Opening another window: the command line of the new process, and the wait
// overlay that shows at once, blocks the window and goes no sooner than
// 500 ms after the command, whether the start worked or not.

#include "mainwindow/launch_hud.h"
#include "mainwindow/launch_instance.h"

#include "event_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QMouseEvent>
#include <QWidget>

namespace {

// Stands in for the system's process start: it launches nothing, keeps what it was asked to run
// and answers with the result given to its constructor.
class RecordingStarter : public ProcessStarter {
public:
    explicit RecordingStarter(bool succeed) : succeed_(succeed) {}

    bool startDetached(const QString& program, const QStringList& arguments) override {
        this->program = program;
        this->arguments = arguments;
        ++calls;
        // Noted at the moment of the start, because afterwards a test could no longer tell whether
        // the overlay or the process came first.
        overlayShownAtStart = TLaunchHUD::IsShown();
        return succeed_;
    }

    QString program;
    QStringList arguments;
    int calls = 0;
    bool overlayShownAtStart = false;

private:
    bool succeed_;
};

// The parameter is the result of the process start; the overlay has to behave the same for both.
class OpenNewWindow : public ::testing::TestWithParam<bool> {};

TEST_P(OpenNewWindow, OverlayOutlastsTheStartByHalfASecond) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    RecordingStarter starter(GetParam());
    // Knows a single phrase, so the message checked below shows which key the launcher asks for.
    struct Japanese : PhraseBook {
        QString phrase(const QString& key) const override {
            return key == QLatin1String("OpeningNewWindow") ? QStringLiteral("新しいウィンドウを開いています…") : QString();
        }
    } japanese;
    InstanceLauncher launcher(&window, starter, &japanese);
    QList<bool> finished;
    QObject::connect(&launcher, &InstanceLauncher::launchFinished, [&](bool started) { finished << started; });

    // Started before the command, so the time measured covers the whole life of the overlay.
    QElapsedTimer sinceCommand;
    sinceCommand.start();
    launcher.actOpenNewWindowExecute();

    // Asserted, since the lines below dereference the instance. No event has been handled since
    // the command, so the overlay has to appear within the call itself.
    ASSERT_TRUE(TLaunchHUD::IsShown()) << "the overlay shows at once";
    EXPECT_EQ(TLaunchHUD::instance()->message(), QStringLiteral("新しいウィンドウを開いています…"));
    EXPECT_EQ(TLaunchHUD::instance()->geometry(), window.rect());
    EXPECT_EQ(TLaunchHUD::instance()->panelRect().size(), QSize(340, 120));
    // For a window of 800 by 600 both centres are (399, 299), as QRect rounds half pixels down.
    EXPECT_EQ(TLaunchHUD::instance()->panelRect().center(), window.rect().center());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // Sampled by a timer while the wait below runs the event loop; 400 ms lies inside the 500 ms
    // that the overlay has to last.
    bool shownAt400ms = false;
    QTimer::singleShot(400, [&] { shownAt400ms = TLaunchHUD::IsShown(); });
    // The 15 seconds are a limit for a failing run; the wait ends as soon as the signal arrives.
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 15000));
    const qint64 overlayLasted = sinceCommand.elapsed();

    EXPECT_EQ(starter.calls, 1);
    EXPECT_TRUE(starter.overlayShownAtStart);
    EXPECT_TRUE(shownAt400ms);
    EXPECT_GE(overlayLasted, InstanceLauncher::kMinimumOverlayMs);
    EXPECT_FALSE(TLaunchHUD::IsShown());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Comparing the whole list also checks that the signal came once, with the start's own result.
    EXPECT_EQ(finished, QList<bool>{GetParam()});

    EXPECT_EQ(starter.program, QCoreApplication::applicationFilePath());
    ASSERT_EQ(starter.arguments.size(), 2);
    EXPECT_EQ(starter.arguments[0], QStringLiteral("--instance-id"));
    // The id is nine digits from end to end, the form that instanceStamp gives.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{9}$")).match(starter.arguments[1]).hasMatch())
        << starter.arguments[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(StartResult, OpenNewWindow, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Started" : "StartFailed"; });

TEST(LaunchHUD, SwallowsPointerInputWhileShown) {
    QWidget window;
    window.resize(400, 300);
    auto* button = new QPushButton(QStringLiteral("Draw"), &window);
    button->setGeometry(10, 10, 80, 30);
    window.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // A click where the window system would deliver it: to the topmost child
    // under the pointer.
    const auto clickAt = [&](QPoint pos) {
        QWidget* target = window.childAt(pos);
        ASSERT_NE(target, nullptr);
        // A widget expects the position in its own coordinates, and a button reports a click when
        // press and release both fall inside it.
        const QPoint local = target->mapFrom(&window, pos);
        QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, local, target->mapToGlobal(local), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once, so the count is up to date when the lambda returns.
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    };

    TLaunchHUD::Show(&window, QStringLiteral("Opening a new window…"));
    EXPECT_EQ(window.childAt(button->geometry().center()), TLaunchHUD::instance());
    clickAt(button->geometry().center());
    EXPECT_EQ(clicks, 0);

    window.resize(500, 400);
    EXPECT_EQ(TLaunchHUD::instance()->geometry(), window.rect()) << "the overlay follows the window's size";

    TLaunchHUD::Hide();
    // The same click now reaches the button. A count of 1 also shows that the swallowed click was
    // not delivered late.
    clickAt(button->geometry().center());
    EXPECT_EQ(clicks, 1);
}

TEST(LaunchHUD, RebuiltOnlyForAnotherOwner) {
    QWidget first;
    TLaunchHUD::Show(&first, QStringLiteral("a"));
    TLaunchHUD* overlay = TLaunchHUD::instance();
    TLaunchHUD::Hide();
    TLaunchHUD::Show(&first, QStringLiteral("b"));
    // The same owner gets the same object back, although the overlay was hidden and the message
    // changed.
    EXPECT_EQ(TLaunchHUD::instance(), overlay);
    {
        // A scope of its own, so that the second owner, and the overlay as its child, are
        // destroyed before the checks below.
        QWidget second;
        TLaunchHUD::Show(&second, QStringLiteral("c"));
        EXPECT_EQ(TLaunchHUD::instance()->parentWidget(), &second);
        // The former overlay is removed from its owner, not just hidden there.
        EXPECT_EQ(first.findChildren<TLaunchHUD*>().size(), 0);
    }
    EXPECT_EQ(TLaunchHUD::instance(), nullptr) << "the overlay goes with its owner";
    EXPECT_FALSE(TLaunchHUD::IsShown());
    TLaunchHUD::Hide();   // harmless without an overlay
}

TEST(InstanceLauncher, DestroyedBeforeTheOverlayGoesGivesTheCursorBack) {
    QWidget window;
    RecordingStarter starter(true);
    {
        // Without a phrase book the launcher falls back to the English message checked below.
        InstanceLauncher launcher(&window, starter, nullptr);
        launcher.actOpenNewWindowExecute();
        EXPECT_EQ(TLaunchHUD::instance()->message(), QStringLiteral("Opening a new window…"));
    }
    // The launcher is gone before the event loop has run, so it has to undo the cursor and the
    // overlay itself.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(TLaunchHUD::IsShown());
    // Gives a start still queued the time to run; the count of 0 shows that it was dropped with
    // the launcher.
    waitFor(50);
    EXPECT_EQ(starter.calls, 0);
}

TEST(InstanceStamp, NineDigitsOfLocalTime) {
    // Two digits each for hour, minute and second and three for the milliseconds, padded with
    // zeros: 1, 2, 3 and 4 become 01 02 03 004.
    EXPECT_EQ(instanceStamp(QTime(1, 2, 3, 4)), QStringLiteral("010203004"));
    EXPECT_EQ(instanceStamp(QTime(23, 59, 59, 999)), QStringLiteral("235959999"));
    // The argument is matched without regard to case but as a whole: its beginning alone is not
    // enough.
    EXPECT_TRUE(isInstanceIdArgument(QStringLiteral("--Instance-ID")));
    EXPECT_FALSE(isInstanceIdArgument(QStringLiteral("--instance")));
}

}  // namespace
