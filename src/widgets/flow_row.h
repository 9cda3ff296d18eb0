#pragma once

#include <QHBoxLayout>

// A row of controls that wraps onto further rows when the width runs out,
// so a tool's page never hides a control behind a scroll bar or the window's
// edge in a language with long captions. It keeps the box layout's way of
// adding (addWidget, insertWidget, addStretch) for the code that builds the
// pages; a stretch only ends a row's fill, as every row starts at the left.
class TFlowRow : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in rect (only measures when apply is false); the
    // height used.
    int place(const QRect& rect, bool apply) const;
};
