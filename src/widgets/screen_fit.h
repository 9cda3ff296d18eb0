#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

#include <functional>
#include <optional>
#include <unordered_map>

class QWidget;

// The frame that the window manager draws around a shown window, or nothing
// while it has not framed the window yet (a frameless window has none).
std::optional<QMargins> drawnFrame(const QWidget& window);

// Keeps the program's windows on the screen: when a dialog or main window is
// shown it is moved, and made smaller where it is larger than the screen's
// available area, so that its frame lies inside that area (see
// core/window_fit.h). A window manager frames a new window only some
// event-loop turns after it is shown, so until then its frame is guessed;
// each time the window system tells a frame it had not told, the window is
// fitted once more, with it.
// A window hidden and shown again (a dialog kept for the run) opens where it
// was left. Installed once on the application.
class TScreenFitter : public QObject {
    Q_OBJECT
public:
    using FrameReader = std::function<std::optional<QMargins>(const QWidget&)>;

    explicit TScreenFitter(QObject* parent = nullptr);
    // frame tells the window manager's frame of a window (drawnFrame unless
    // the caller knows better).
    explicit TScreenFitter(FrameReader frame, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where a hidden window was left: its contents and the frame around them.
    struct TLeftPlace {
        QRect place;
        QMargins frame;
    };

    FrameReader FFrame;
    std::unordered_map<const QObject*, TLeftPlace> FLeft;
};

// Shrinks a top-level window that is larger than the available area of its
// screen and, with position, moves it into that area; frame is the window
// manager's frame around it.
void fitToScreen(QWidget& window, QMargins frame, bool position = true);
