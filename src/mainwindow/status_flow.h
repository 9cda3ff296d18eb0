#pragma once

#include <QLayout>
#include <QList>
#include <QMargins>
#include <QSize>

#include <optional>
#include <utility>
#include <vector>

// Lays the status bar's labels left to right, each as wide as its text, and
// starts another row when the next one would not fit: a long range or
// message never hides behind the next label, and the window's minimum width
// stays that of its widest label, not of all of them side by side. At one
// width the rows never shrink: a text that wraps for a moment (a tool's
// hint) would otherwise resize the canvas above on every change, and a
// resized canvas repaints everything.
class TStatusFlow : public QLayout {
public:
    explicit TStatusFlow(QWidget* parent);
    ~TStatusFlow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(FItems.size()); }
    QLayoutItem* itemAt(int index) const override { return FItems.value(index); }
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    // A label whose new text keeps its size (the pointer's position, say)
    // asks for a layout on every change; the rows stay as placed unless a
    // size, the spacing or the margins differ from those placed.
    void invalidate() override;

private:
    // What arrange reads: each item's emptiness and size, spacing, margins.
    struct TSizes {
        std::vector<std::pair<bool, QSize>> items;
        int spacing = 0;
        QMargins margins;
        bool operator==(const TSizes&) const = default;
    };
    TSizes sizes() const;
    std::optional<TSizes> FPlaced;  // none: nothing placed since the last change

    // Places the items in rows inside rect (only measures unless place);
    // returns the height the rows take.
    int arrange(const QRect& rect, bool place) const;

    // The most height the placed rows took at FRowsWidth, given the rows
    // just arranged; measuring alone (heightForWidth) never grows it.
    int rowsHeightAt(int width, int arranged);
    int FRowsWidth = -1;
    int FRowsHeight = 0;

    QList<QLayoutItem*> FItems;
};
