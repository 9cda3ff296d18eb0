#include "widgets/screen_fit.h"

#include "core/window_fit.h"

#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

bool placedByTheWindowManager(const QWidget& window) {
    return (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) != 0;
}

// Fits a shown window once more with the window manager's frame, once that
// is known, which is after it has framed (reparented) the window: each
// exposure, move or resize tells the frame as the window system knows it
// then. The frame becomes known in steps (measured before the window
// manager has finished it, then whole), so each frame told fits the window
// once. A later move or resize that tells the same frame, the user's,
// stays as it is. A window that is maximised or hidden is left alone.
class TFramedFit : public QObject {
public:
    // fitted: the frame the window has just been fitted with, if known.
    TFramedFit(QWidget& window, TScreenFitter::FrameReader frame, bool position, std::optional<QMargins> fitted)
        : QObject(&window), FWindow(window), FFrame(std::move(frame)), FPosition(position),
          FHandle(window.windowHandle()), FFitted(fitted) {
        window.installEventFilter(this);
        if (FHandle)
            FHandle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            look();
            break;
        case QEvent::Hide:
            finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void look() {
        if (FDone)
            return;
        if (placedByTheWindowManager(FWindow)) {
            finish();
            return;
        }
        const std::optional<QMargins> frame = FFrame(FWindow);
        if (!frame || frame == FFitted || FFitPending)
            return;
        FFitPending = true;
        // Not inside the event that told the frame: the window's geometry
        // is still being delivered. The frame is read again then.
        QTimer::singleShot(0, this, [this] {
            FFitPending = false;
            if (FDone || !FWindow.isVisible() || placedByTheWindowManager(FWindow))
                return;
            FFitted = FFrame(FWindow);
            if (FFitted)
                fitToScreen(FWindow, *FFitted, FPosition);
        });
    }

    void finish() {
        if (FDone)
            return;
        FDone = true;
        FWindow.removeEventFilter(this);
        if (FHandle)
            FHandle->removeEventFilter(this);
        deleteLater();
    }

    QWidget& FWindow;
    TScreenFitter::FrameReader FFrame;
    bool FPosition;
    QPointer<QWindow> FHandle;
    std::optional<QMargins> FFitted;  // the frame the window was last fitted with
    bool FFitPending = false;
    bool FDone = false;
};

// Gives a window that is shown again the place of its contents, where it
// was hidden. Qt hands the window manager a position as the frame's or the
// contents' as it was last given, and a position given again unchanged
// leaves that as it was: a dialog first centred by its frame position would
// come back framed at its contents' place, a title bar lower. So the
// contents' place is given anew.
void putBack(QWidget& window, QRect place) {
    window.setAttribute(Qt::WA_Moved);
    window.setGeometry(place);
    if (QWindow* handle = window.windowHandle()) {
        if (handle->geometry() == place)
            handle->setGeometry(place.translated(1, 0));
        handle->setGeometry(place);
    }
}

}  // namespace

std::optional<QMargins> drawnFrame(const QWidget& window) {
    if (window.windowFlags() & Qt::FramelessWindowHint)
        return QMargins();
    // Asks the window system, which knows the frame once it is drawn.
    const QWindow* handle = window.windowHandle();
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    if (margins.isNull())
        return std::nullopt;
    return margins;
}

void fitToScreen(QWidget& window, QMargins frame, bool position) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect fitted = window_fit::fitInto(window.geometry(), screen->availableGeometry(), frame);
    if (fitted.size() != window.size())
        window.resize(fitted.size());
    // A window's position is that of its frame.
    if (position && fitted.topLeft() != window.geometry().topLeft())
        window.move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
}

TScreenFitter::TScreenFitter(QObject* parent) : TScreenFitter(drawnFrame, parent) {}

namespace {

// A frame with a negative side was measured around a frame window that the
// window manager has created but not yet sized (1 x 1, the window's
// contents far larger): not known yet.
TScreenFitter::FrameReader withoutUnsizedFrames(TScreenFitter::FrameReader frame) {
    return [frame = std::move(frame)](const QWidget& window) -> std::optional<QMargins> {
        const std::optional<QMargins> told = frame(window);
        if (told && (told->left() < 0 || told->top() < 0 || told->right() < 0 || told->bottom() < 0))
            return std::nullopt;
        return told;
    };
}

}  // namespace

TScreenFitter::TScreenFitter(FrameReader frame, QObject* parent)
    : QObject(parent), FFrame(withoutUnsizedFrames(std::move(frame))) {}

namespace {

// The windows the fitter keeps on the screen: dialogs and main windows.
bool fittedWindow(const QObject* watched) {
    if (!watched->isWidgetType())
        return false;
    const auto* window = static_cast<const QWidget*>(watched);
    return window->isWindow() && (qobject_cast<const QDialog*>(window) || qobject_cast<const QMainWindow*>(window));
}

}  // namespace

bool TScreenFitter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && fittedWindow(watched)) {
        auto* window = static_cast<QWidget*>(watched);
        const auto left = FLeft.find(window);
        const std::optional<QMargins> frame = FFrame(*window);
        QMargins guessed = window_fit::kTypicalFrame;
        bool position = true;
        if (left != FLeft.end()) {
            // A window shown again opens where it was left, framed as then
            // until the window manager tells its frame.
            putBack(*window, left->second.place);
            guessed = left->second.frame;
        } else {
            // A dialog not placed by the program centres itself over its
            // owner, within the screen, after this event: moving it here
            // would stop that.
            position = !qobject_cast<QDialog*>(window) || window->testAttribute(Qt::WA_Moved);
        }
        fitToScreen(*window, frame.value_or(guessed), position);
        new TFramedFit(*window, FFrame, position, frame);
    } else if (event->type() == QEvent::Hide && fittedWindow(watched)) {
        auto* window = static_cast<QWidget*>(watched);
        // Minimised, or hidden maximised: the window manager places it
        // when it comes back.
        if (placedByTheWindowManager(*window) || event->spontaneous()) {
            FLeft.erase(window);
        } else {
            if (!FLeft.contains(window))
                connect(window, &QObject::destroyed, this, [this, key = watched] { FLeft.erase(key); });
            FLeft[window] = {window->geometry(), FFrame(*window).value_or(window_fit::kTypicalFrame)};
        }
    }
    return QObject::eventFilter(watched, event);
}
