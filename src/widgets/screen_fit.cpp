#include "widgets/screen_fit.h"

#include "core/window_fit.h"

#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

namespace {

QMargins frameOf(const QWidget& window) {
    // Known once the window manager has framed the window.
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    if (margins.isNull() && !(window.windowFlags() & Qt::FramelessWindowHint))
        return window_fit::kTypicalFrame;
    return margins;
}

}  // namespace

void fitToScreen(QWidget& window, bool position) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QMargins frame = frameOf(window);
    const QRect fitted = window_fit::fitInto(window.geometry(), screen->availableGeometry(), frame);
    if (fitted.size() != window.size())
        window.resize(fitted.size());
    // A window's position is that of its frame.
    if (position && fitted.topLeft() != window.geometry().topLeft())
        window.move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
}

bool TScreenFitter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        const bool dialog = qobject_cast<QDialog*>(window) != nullptr;
        // A dialog not placed by the program centres itself over its owner,
        // within the screen, after this event: moving it here would stop that.
        if (window->isWindow() && (dialog || qobject_cast<QMainWindow*>(window)))
            fitToScreen(*window, !dialog || window->testAttribute(Qt::WA_Moved));
    }
    return QObject::eventFilter(watched, event);
}
