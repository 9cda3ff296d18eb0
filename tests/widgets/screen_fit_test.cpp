// Windows shown while the fitter watches the application end up on the screen.
#include "widgets/screen_fit.h"
#include "core/window_fit.h"
#include "mainwindow/event_wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMoveEvent>
#include <QScreen>
#include <QWindow>

#include <optional>
#include <string>

TEST(ScreenFitter, WindowsLargerThanTheScreenOrBesideItComeOntoIt) {
    TScreenFitter fitter;
    qApp->installEventFilter(&fitter);
    QDialog placed;
    placed.resize(3000, 2000);
    placed.move(200, 300);
    QMainWindow below;
    below.resize(500, 400);
    below.move(100, 5000);
    for (QWidget* w : std::initializer_list<QWidget*>{&placed, &below}) {
        w->show();
        const QRect available = w->screen()->availableGeometry();
        EXPECT_TRUE(available.contains(w->frameGeometry())) << w->metaObject()->className();
        EXPECT_TRUE(available.contains(w->geometry())) << w->metaObject()->className();
    }
    EXPECT_EQ(below.size(), QSize(500, 400));

    // A dialog the program did not place keeps centring itself over its owner.
    QDialog free(&below);
    free.resize(200, 100);
    free.show();
    EXPECT_EQ(free.geometry().center(), below.geometry().center());
    qApp->removeEventFilter(&fitter);
}

namespace {

// What openbox draws around a window: a 20-pixel title bar, a 5-pixel
// grip below and 1-pixel sides.
const QMargins kOpenboxFrame(1, 20, 1, 5);

// Where the window manager draws a window's frame: at the window's frame
// position, around its contents. The offscreen platform does not draw
// openbox's frame, so it is measured from the window's position and size.
QRect drawnAt(const QWidget& window, QMargins frame) {
    return {window.pos(), window.size().grownBy(frame)};
}

// The window manager has framed the window: it tells the window where it is.
void framedByTheWindowManager(QWidget& window) {
    QMoveEvent moved(window.pos(), window.pos());
    QCoreApplication::sendEvent(&window, &moved);
}

}  // namespace

TEST(ScreenFitter, AShownWindowFitsAgainOnceTheWindowManagersFrameIsKnown) {
    std::optional<QMargins> drawn;  // none until the window manager frames the window
    TScreenFitter fitter([&drawn](const QWidget&) { return drawn; });
    qApp->installEventFilter(&fitter);
    QMainWindow window;
    const QRect available = window.screen()->availableGeometry();
    // As large as the area less the guessed frame, whose bottom edge is
    // thinner than openbox's grip.
    window.setGeometry(window_fit::centred(available.size(), available, window_fit::kTypicalFrame));
    window.show();
    const QSize guessed = window.size();
    drawn = kOpenboxFrame;
    framedByTheWindowManager(window);
    EXPECT_TRUE(waitUntil([&] { return available.contains(drawnAt(window, kOpenboxFrame)); }, 10000))
        << "frame at " << drawnAt(window, kOpenboxFrame).y() << " high " << drawnAt(window, kOpenboxFrame).height();
    // Openbox's frame is thinner in all than the guess: nothing to shrink.
    EXPECT_EQ(window.size(), guessed);

    // Moved by the user afterwards, partly below the screen: it stays there.
    const QPoint user = window.pos() + QPoint(0, 100);
    window.move(user);
    framedByTheWindowManager(window);
    waitFor(50);
    EXPECT_EQ(window.pos(), user);
    qApp->removeEventFilter(&fitter);
}

TEST(ScreenFitter, AFrameToldInStepsFitsTheWindowWithTheWholeFrame) {
    std::optional<QMargins> drawn;
    TScreenFitter fitter([&drawn](const QWidget&) { return drawn; });
    qApp->installEventFilter(&fitter);
    QMainWindow window;
    const QRect available = window.screen()->availableGeometry();
    window.setGeometry(window_fit::centred(available.size(), available, window_fit::kTypicalFrame));
    window.show();
    // Measured first around the frame window that openbox has created but
    // not yet sized (1 x 1), then around the finished frame.
    drawn = QMargins(0, 0, 1 - window.width(), 1 - window.height());
    framedByTheWindowManager(window);
    waitFor(50);
    // Known in steps: the title bar and sides before the grip below.
    drawn = QMargins(1, 20, 1, 0);
    framedByTheWindowManager(window);
    waitFor(50);
    drawn = kOpenboxFrame;
    framedByTheWindowManager(window);
    EXPECT_TRUE(waitUntil([&] { return available.contains(drawnAt(window, kOpenboxFrame)); }, 10000))
        << "frame ends at " << drawnAt(window, kOpenboxFrame).bottom() << " below " << available.bottom();
    qApp->removeEventFilter(&fitter);
}

TEST(ScreenFitter, AKeptDialogOpensWhereItWasLeft) {
    std::optional<QMargins> drawn;
    TScreenFitter fitter([&drawn](const QWidget&) { return drawn; });
    qApp->installEventFilter(&fitter);
    QMainWindow owner;
    owner.resize(600, 400);
    owner.show();
    QDialog dialog(&owner);
    dialog.resize(300, 200);
    const QRect available = dialog.screen()->availableGeometry();
    // Left by the user where its frame touches the screen's top, thinner
    // than the guessed frame; then left where it opened.
    for (const bool moved : {true, false}) {
        dialog.show();
        drawn = kOpenboxFrame;
        framedByTheWindowManager(dialog);
        waitFor(50);
        if (moved) {
            const QPoint top = available.topLeft() + QPoint(40, kOpenboxFrame.top());
            dialog.windowHandle()->setPosition(top);
            ASSERT_TRUE(waitUntil([&] { return dialog.geometry().topLeft() == top; }, 10000));
        }
        const QRect left = dialog.geometry();
        const auto at = [&] {
            const QRect now = dialog.geometry();
            return (moved ? "moved, at " : "not moved, at ") + std::to_string(now.x()) + "," +
                   std::to_string(now.y()) + " left at " + std::to_string(left.x()) + "," +
                   std::to_string(left.y());
        };
        dialog.hide();
        drawn.reset();
        dialog.show();
        EXPECT_EQ(dialog.geometry(), left) << at();
        drawn = kOpenboxFrame;
        framedByTheWindowManager(dialog);
        waitFor(50);
        EXPECT_EQ(dialog.geometry(), left) << at() << ", framed";
        dialog.hide();
        drawn.reset();
    }
    qApp->removeEventFilter(&fitter);
}

TEST(ScreenFitter, AWindowMaximisedBeforeItIsFramedStaysMaximised) {
    std::optional<QMargins> drawn;
    TScreenFitter fitter([&drawn](const QWidget&) { return drawn; });
    qApp->installEventFilter(&fitter);
    QMainWindow window;
    window.showMaximized();
    ASSERT_TRUE(waitUntil([&] { return window.isMaximized(); }, 10000));
    const QRect maximised = window.geometry();
    drawn = kOpenboxFrame;
    framedByTheWindowManager(window);
    waitFor(50);
    EXPECT_EQ(window.geometry(), maximised);
    qApp->removeEventFilter(&fitter);
}
