#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Where windows go on a screen. available is the screen's area that windows
// may use (without task bars and panels); frame is what the window manager
// adds around a window's contents (title bar, borders). Rectangles are the
// windows' contents.
namespace window_fit {

// The window moved and, where it must be, made smaller so that its frame
// lies inside available: never larger than available less the frame, never
// partly below or beside the screen.
QRect fitInto(QRect wanted, QRect available, QMargins frame);

// A new window of the preferred size, as large as fits, centred in available.
QRect centred(QSize preferred, QRect available, QMargins frame);

// What a window manager commonly adds when the real frame is not yet known
// (a window that has never been shown).
inline constexpr QMargins kTypicalFrame{4, 32, 4, 4};

}  // namespace window_fit
