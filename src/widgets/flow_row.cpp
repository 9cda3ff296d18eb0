#include "widgets/flow_row.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// Spacers (the pages' closing stretch) take no room in a flowing row.
bool laidOut(QLayoutItem* item) {
    if (item->spacerItem())
        return false;
    const QWidget* w = item->widget();
    return !w || !w->isHidden();
}

}  // namespace

int TFlowRow::place(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int gap = spacing() >= 0 ? spacing() : 6;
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
    const auto flush = [&] {
        if (apply)
            for (const Placed& p : row) {
                // Every control of a row sits on its middle line.
                const int dy = (rowHeight - p.size.height()) / 2;
                p.item->setGeometry(QRect(p.at + QPoint(0, dy), p.size));
            }
        row.clear();
    };
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        if (!laidOut(item))
            continue;
        QSize size = item->sizeHint().expandedTo(item->minimumSize());
        size.setWidth(std::min(size.width(), std::max(area.width(), item->minimumSize().width())));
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
    return y + rowHeight - rect.y() + m.bottom();
}

int TFlowRow::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

QSize TFlowRow::minimumSize() const {
    // As narrow as the widest control; as low as one row.
    QSize size;
    for (int i = 0; i < count(); ++i)
        if (QLayoutItem* item = itemAt(i); laidOut(item))
            size = size.expandedTo(item->minimumSize().expandedTo(item->sizeHint()));
    const QMargins m = contentsMargins();
    return size.grownBy(m);
}

QSize TFlowRow::sizeHint() const {
    // One row holding everything.
    const int gap = spacing() >= 0 ? spacing() : 6;
    int width = 0;
    int height = 0;
    for (int i = 0; i < count(); ++i)
        if (QLayoutItem* item = itemAt(i); laidOut(item)) {
            const QSize s = item->sizeHint();
            width += (width > 0 ? gap : 0) + s.width();
            height = std::max(height, s.height());
        }
    const QMargins m = contentsMargins();
    return QSize(width, height).grownBy(m);
}

void TFlowRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}
