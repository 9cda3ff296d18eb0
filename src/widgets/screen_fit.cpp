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

// Fits a shown window once more as soon as the window manager's frame is
// known, which is after it has framed (reparented) the window: its first
// exposure, move or resize that tells the frame. Once only, so that a later
// move or resize, the user's, stays as it is; a window that is maximised or
// hidden before then is left alone.
class TFramedFit : public QObject {
public:
    TFramedFit(QWidget& window, TScreenFitter::FrameReader frame, bool position)
        : QObject(&window), FWindow(window), FFrame(std::move(frame)), FPosition(position),
          FHandle(window.windowHandle()) {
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
    static bool placedByTheWindowManager(const QWidget& window) {
        return (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) != 0;
    }

    void look() {
        if (FDone)
            return;
        if (placedByTheWindowManager(FWindow)) {
            finish();
            return;
        }
        const std::optional<QMargins> frame = FFrame(FWindow);
        if (!frame)
            return;
        finish();
        // Not inside the event that told the frame: the window's geometry
        // is still being delivered.
        QTimer::singleShot(0, &FWindow, [window = QPointer<QWidget>(&FWindow), frame = *frame, position = FPosition] {
            if (window && window->isVisible() && !placedByTheWindowManager(*window))
                fitToScreen(*window, frame, position);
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
    bool FDone = false;
};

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

TScreenFitter::TScreenFitter(FrameReader frame, QObject* parent) : QObject(parent), FFrame(std::move(frame)) {}

bool TScreenFitter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        const bool dialog = qobject_cast<QDialog*>(window) != nullptr;
        // A dialog not placed by the program centres itself over its owner,
        // within the screen, after this event: moving it here would stop that.
        if (window->isWindow() && (dialog || qobject_cast<QMainWindow*>(window))) {
            const bool position = !dialog || window->testAttribute(Qt::WA_Moved);
            const std::optional<QMargins> frame = FFrame(*window);
            fitToScreen(*window, frame.value_or(window_fit::kTypicalFrame), position);
            if (!frame)
                new TFramedFit(*window, FFrame, position);
        }
    }
    return QObject::eventFilter(watched, event);
}
