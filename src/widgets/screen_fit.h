#pragma once

#include <QObject>

class QWidget;

// Keeps the program's windows on the screen: when a dialog or main window is
// shown it is moved, and made smaller where it is larger than the screen's
// available area, so that its frame lies inside that area (see
// core/window_fit.h). Installed once on the application.
class TScreenFitter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shrinks a top-level window that is larger than the available area of its
// screen and, with position, moves it into that area.
void fitToScreen(QWidget& window, bool position = true);
