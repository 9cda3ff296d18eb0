/*
 * Shrinks a window rectangle to the room left inside the frame margins, then shifts it until it
 * lies there; centring computes a middle position and passes through the same steps.
 */
#include "core/window_fit.h"

#include <algorithm>

namespace window_fit {

namespace {

// The start of a span of length size placed at wanted, kept within [low, high).
int clampSpan(int wanted, int size, int low, int high) {
    // The lower bound wins: a span longer than the room starts at low.
    return std::max(low, std::min(wanted, high - size));
}

}  // namespace

QRect fitInto(QRect wanted, QRect available, QMargins frame) {
    const QRect inner = available.marginsRemoved(frame);
    // At least one pixel each way, even where the frame leaves no room.
    const QSize size = wanted.size().boundedTo(inner.size()).expandedTo(QSize(1, 1));
    const int x = clampSpan(wanted.x(), size.width(), inner.left(), inner.left() + inner.width());
    const int y = clampSpan(wanted.y(), size.height(), inner.top(), inner.top() + inner.height());
    return {QPoint(x, y), size};
}

QRect centred(QSize preferred, QRect available, QMargins frame) {
    const QRect inner = available.marginsRemoved(frame);
    const QSize size = preferred.boundedTo(inner.size()).expandedTo(QSize(1, 1));
    const QPoint topLeft(inner.left() + (inner.width() - size.width()) / 2,
                         inner.top() + (inner.height() - size.height()) / 2);
    return fitInto({topLeft, size}, available, frame);
}

}  // namespace window_fit
