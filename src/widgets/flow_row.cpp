/*
 * One placing routine drives both layouts: it measures for heightForWidth and moves the items for
 * setGeometry, so the height promised and the rows laid out follow the same arithmetic. TFlowRow
 * only forwards to it. TStatusFlow adds a memory that setGeometry writes: the sizes it placed,
 * against which invalidate checks whether a new layout is needed, and the height reached at the
 * current width, which heightForWidth reads back.
 */
#include "widgets/flow_row.h"

#include <QWidget>

#include <algorithm>

namespace {

// Spacers (the pages' closing stretch) and hidden controls take no room.
bool laidOut(QLayoutItem* item) {
    if (item->spacerItem())
        return false;
    const QWidget* w = item->widget();
    return !w || !w->isHidden();
}

// A layout may report a negative spacing when none is set; taken as it is, it would pull
// neighbours over each other, so 6 is used then.
int gapOf(const QLayout& layout) { return layout.spacing() >= 0 ? layout.spacing() : 6; }

}  // namespace

namespace flow_layout {

int place(const QLayout& layout, const QRect& rect, bool apply) {
    const QMargins m = layout.contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int gap = gapOf(layout);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // The items of the row being filled, placed once the row's height is known.
    struct Placed {
        QLayoutItem* item;
        QPoint at;
        QSize size;
    };
    std::vector<Placed> row;
    // Reads rowHeight by reference at the moment of the call, so it has to run before the caller
    // resets the height for the next row.
    const auto flush = [&] {
        if (apply)
            for (const Placed& p : row) {
                const int dy = (rowHeight - p.size.height()) / 2;
                p.item->setGeometry(QRect(p.at + QPoint(0, dy), p.size));
            }
        row.clear();
    };
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (!laidOut(item))
            continue;
        QSize size = item->sizeHint().expandedTo(item->minimumSize());
        // A hint wider than the area is cut to it, but not below the item's minimum: in an area of
        // 100, a hint of 150 becomes 100, or 120 when the minimum is 120.
        size.setWidth(std::min(size.width(), std::max(area.width(), item->minimumSize().width())));
        // QRect::right() is the last column inside, hence the + 1: in an area of 0 to 99 an item
        // of 40 at x 60 stays and one of 41 wraps. The first item of a row never wraps, so an
        // overwide one leaves no empty row above it.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            flush();
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        row.push_back({item, QPoint(x, y), size});
        x += size.width() + gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    flush();
    // The top margin is already in y: one row of 20 with margins of 4 gives 4 + 20 + 4 = 28.
    return y + rowHeight - rect.y() + m.bottom();
}

QSize oneRow(const QLayout& layout) {
    int width = 0;
    int height = 0;
    for (int i = 0; i < layout.count(); ++i)
        if (QLayoutItem* item = layout.itemAt(i); laidOut(item)) {
            const QSize s = item->sizeHint();
            width += (width > 0 ? gapOf(layout) : 0) + s.width();
            height = std::max(height, s.height());
        }
    return QSize(width, height).grownBy(layout.contentsMargins());
}

QSize narrowest(const QLayout& layout) {
    QSize size;
    for (int i = 0; i < layout.count(); ++i)
        if (QLayoutItem* item = layout.itemAt(i); laidOut(item))
            size = size.expandedTo(item->minimumSize().expandedTo(item->sizeHint()));
    return size.grownBy(layout.contentsMargins());
}

}  // namespace flow_layout

int TFlowRow::heightForWidth(int width) const { return flow_layout::place(*this, QRect(0, 0, width, 0), false); }

QSize TFlowRow::minimumSize() const { return flow_layout::narrowest(*this); }

QSize TFlowRow::sizeHint() const { return flow_layout::oneRow(*this); }

void TFlowRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    flow_layout::place(*this, rect, true);
}

TStatusFlow::TStatusFlow(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

TStatusFlow::~TStatusFlow() {
    // The layout owns its items; takeAt unlinks each before it is deleted and returns null once
    // the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TStatusFlow::addItem(QLayoutItem* item) { FItems.append(item); }

QLayoutItem* TStatusFlow::takeAt(int index) {
    return index >= 0 && index < FItems.size() ? FItems.takeAt(index) : nullptr;
}

int TStatusFlow::heightForWidth(int width) const {
    const int placed = flow_layout::place(*this, QRect(0, 0, width, 0), false);
    return width == FRowsWidth ? std::max(placed, FRowsHeight) : placed;
}

TStatusFlow::TSizes TStatusFlow::sizes() const {
    TSizes out;
    out.items.reserve(std::size_t(FItems.size()));
    for (QLayoutItem* item : FItems) {
        const bool shown = laidOut(item);
        // A hidden item gets an empty size, so a change of its hint while hidden does not count as
        // a difference.
        out.items.emplace_back(shown, shown ? item->sizeHint() : QSize());
    }
    out.spacing = spacing();
    out.margins = contentsMargins();
    return out;
}

void TStatusFlow::invalidate() {
    if (FPlaced && *FPlaced == sizes())
        return;
    // With the record gone, further calls go through until setGeometry places the rows again.
    FPlaced.reset();
    QLayout::invalidate();
}

void TStatusFlow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // Recorded before the items move, so an invalidate set off by moving them already compares
    // with these sizes.
    FPlaced = sizes();
    const int placed = flow_layout::place(*this, rect, true);
    if (rect.width() != FRowsWidth) {
        FRowsWidth = rect.width();
        FRowsHeight = 0;
    }
    FRowsHeight = std::max(FRowsHeight, placed);
    // The rows the labels take now are the least height the holder may
    // have; the status bar above it then gives them room. A holder not yet
    // given its width (a window still being built) says nothing.
    QWidget* holder = parentWidget();
    if (holder && rect.width() >= minimumSize().width() && holder->minimumHeight() != FRowsHeight)
        holder->setMinimumHeight(FRowsHeight);
}
