#include "mainwindow/status_flow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include <algorithm>

// The status labels wrap to another row when a text grows; at one width the
// rows keep the height they took, so a text that grows and shrinks again
// does not resize the canvas above them on every change.
TEST(StatusFlow, RowsKeepTheirHeightUntilTheWidthChanges) {
    QWidget holder;
    auto* flow = new TStatusFlow(&holder);
    flow->setSpacing(12);
    const QString shortText = QStringLiteral("Pos: (1.00mm, 2.00mm)");
    const QString longText = shortText + QStringLiteral(" <Sticky>; a hint of the tool");
    auto* pointer = new QLabel(longText, &holder);
    const int longWidth = pointer->sizeHint().width();
    pointer->setText(shortText);
    auto* id = new QLabel(QStringLiteral("ID=7"), &holder);
    flow->addWidget(pointer);
    flow->addWidget(id);
    // Both fit on a row beside the short text; the long one takes a row alone.
    const int width = std::max(longWidth, pointer->sizeHint().width() + 12 + id->sizeHint().width());
    auto layOut = [&](int w) {
        flow->setGeometry(QRect(0, 0, w, 200));
        return holder.minimumHeight();
    };

    const int oneRow = layOut(width);
    pointer->setText(longText);
    const int twoRows = layOut(width);
    ASSERT_GT(twoRows, oneRow);
    EXPECT_GT(id->geometry().top(), pointer->geometry().top());  // wrapped

    pointer->setText(shortText);
    EXPECT_EQ(layOut(width), twoRows);
    EXPECT_EQ(flow->heightForWidth(width), twoRows);
    EXPECT_EQ(id->geometry().top(), pointer->geometry().top());  // back on one row, the height kept

    // Another width lays the rows out afresh.
    EXPECT_EQ(layOut(width + 1), oneRow);
    EXPECT_EQ(flow->heightForWidth(width + 1), oneRow);
}
