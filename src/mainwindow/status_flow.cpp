/*
 * The layout owns its items and measures them in arrange, which serves both placing and asking for
 * a height. setGeometry places the rows, notes the sizes it used and hands the greatest height to
 * the parent widget as its minimum height. invalidate compares against those noted sizes, so a
 * request that changes nothing ends there.
 */
#include "mainwindow/status_flow.h"

#include <QWidget>

#include <algorithm>

TStatusFlow::TStatusFlow(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

TStatusFlow::~TStatusFlow() {
    // takeAt gives null once the list is empty, which ends the loop. The layout owns its items and
    // must delete them.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TStatusFlow::addItem(QLayoutItem* item) { FItems.append(item); }

QLayoutItem* TStatusFlow::takeAt(int index) {
    return index >= 0 && index < FItems.size() ? FItems.takeAt(index) : nullptr;
}

int TStatusFlow::heightForWidth(int width) const {
    // Only the width last placed has a remembered height; other widths get the bare measurement.
    const int arranged = arrange(QRect(0, 0, width, 0), false);
    return width == FRowsWidth ? std::max(arranged, FRowsHeight) : arranged;
}

// At one width, rows of 20, 44 and then 20 pixels give 20, 44 and 44; a new width starts again
// from 0.
int TStatusFlow::rowsHeightAt(int width, int arranged) {
    if (width != FRowsWidth) {
        FRowsWidth = width;
        FRowsHeight = 0;
    }
    FRowsHeight = std::max(FRowsHeight, arranged);
    return FRowsHeight;
}

QSize TStatusFlow::sizeHint() const {
    // All in one row.
    QSize size;
    for (const QLayoutItem* item : FItems) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        size.rwidth() += (size.width() > 0 ? spacing() : 0) + hint.width();
        size.rheight() = std::max(size.height(), hint.height());
    }
    const QMargins m = contentsMargins();
    return size.grownBy(m);
}

QSize TStatusFlow::minimumSize() const {
    // One item to a row at the narrowest.
    QSize size;
    for (const QLayoutItem* item : FItems)
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint());
    return size.grownBy(contentsMargins());
}

TStatusFlow::TSizes TStatusFlow::sizes() const {
    TSizes out;
    out.items.reserve(std::size_t(FItems.size()));
    for (const QLayoutItem* item : FItems)
        out.items.emplace_back(item->isEmpty(), item->isEmpty() ? QSize() : item->sizeHint());
    out.spacing = spacing();
    out.margins = contentsMargins();
    return out;
}

void TStatusFlow::invalidate() {
    if (FPlaced && *FPlaced == sizes())
        return;
    FPlaced.reset();
    QLayout::invalidate();
}

void TStatusFlow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    FPlaced = sizes();
    // The rows the labels take now are the least height the holder may
    // have; the status bar above it then gives them room.
    // A holder not yet given its width (a window still being built) says nothing.
    const int height = rowsHeightAt(rect.width(), arrange(rect, true));
    QWidget* holder = parentWidget();
    if (holder && rect.width() >= minimumSize().width() && holder->minimumHeight() != height)
        holder->setMinimumHeight(height);
}

int TStatusFlow::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : FItems) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        // The first item of a row never wraps, however wide, or it would leave an empty row above
        // it. right() is the last pixel inside, hence the + 1: in an area 100 wide from 0 with a
        // gap of 6, items of 60 and 34 end at 100 and share a row, while 60 and 35 do not.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        size.setWidth(std::min(size.width(), std::max(area.width(), 0)));
        if (place)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    const QMargins m = contentsMargins();
    // y already includes the top margin, so only the bottom one is added.
    return y + rowHeight - rect.y() + m.bottom();
}
