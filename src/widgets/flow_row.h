#pragma once

#include <QHBoxLayout>
#include <QLayout>
#include <QList>
#include <QMargins>
#include <QSize>

#include <optional>
#include <utility>
#include <vector>

// Controls laid left to right that wrap onto further rows when the width
// runs out, each as wide as its text in any language; the narrowest a flow
// gets is its widest control. Two layouts share this placing: a tool's page
// (TFlowRow) and the status bar's labels (TStatusFlow).
namespace flow_layout {

// Lays the layout's items out in rect, each control of a row on its middle
// line (only measures when apply is false); the height used.
int place(const QLayout& layout, const QRect& rect, bool apply);
// All in one row.
QSize oneRow(const QLayout& layout);
// One control to a row.
QSize narrowest(const QLayout& layout);

}  // namespace flow_layout

// A tool's page: a page never hides a control behind a scroll bar or the
// window's edge in a language with long captions. It keeps the box layout's
// way of adding (addWidget, insertWidget, addStretch) for the code that
// builds the pages; a stretch only ends a row's fill, as every row starts at
// the left.
class TFlowRow : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
};

// The status bar's labels: a long range or message never hides behind the
// next label, and the window's minimum width stays that of its widest label,
// not of all of them side by side. At one width the rows never shrink: a
// text that wraps for a moment (a tool's hint) would otherwise resize the
// canvas above on every change, and a resized canvas repaints everything.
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
    // One row, a pixel short: the bar opens with room for a second row, so
    // a range or hint that wraps is seen whole at once rather than after the
    // next round of layout.
    QSize sizeHint() const override { return flow_layout::oneRow(*this) - QSize(1, 0); }
    QSize minimumSize() const override { return flow_layout::narrowest(*this); }
    void setGeometry(const QRect& rect) override;
    // A label whose new text keeps its size (the pointer's position, say)
    // asks for a layout on every change; the rows stay as placed unless a
    // size, the spacing or the margins differ from those placed.
    void invalidate() override;

private:
    // What placing reads: each item's taking part and size, spacing, margins.
    struct TSizes {
        std::vector<std::pair<bool, QSize>> items;
        int spacing = 0;
        QMargins margins;
        bool operator==(const TSizes&) const = default;
    };
    TSizes sizes() const;
    std::optional<TSizes> FPlaced;  // none: nothing placed since the last change

    // The most height the placed rows took at FRowsWidth; measuring alone
    // (heightForWidth) never grows it.
    int FRowsWidth = -1;
    int FRowsHeight = 0;

    QList<QLayoutItem*> FItems;
};
