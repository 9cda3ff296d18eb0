#include "widgets/flow_row.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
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

// The pointer's label changes its text on every move; while its size stays
// (it is held to the width of its usual text) nothing is laid out again, and
// a text that needs more room still moves the labels after it.
TEST(StatusFlow, LaysOutAgainOnlyWhenASizeChanges) {
    struct CountingFlow : TStatusFlow {
        using TStatusFlow::TStatusFlow;
        void setGeometry(const QRect& rect) override {
            ++placed;
            TStatusFlow::setGeometry(rect);
        }
        int placed = 0;
    };
    QWidget holder;
    auto* flow = new CountingFlow(&holder);
    flow->setSpacing(12);
    auto* pointer = new QLabel(QStringLiteral("Pos: (1.00mm, 2.00mm)"), &holder);
    pointer->setMinimumWidth(pointer->sizeHint().width() + 40);
    auto* id = new QLabel(QStringLiteral("ID=7"), &holder);
    flow->addWidget(pointer);
    flow->addWidget(id);
    holder.resize(600, 80);
    holder.show();
    QCoreApplication::processEvents();
    const int placed = flow->placed;
    const QRect idAt = id->geometry();
    ASSERT_GT(placed, 0);

    pointer->setText(QStringLiteral("Pos: (3.25mm, 4.75mm)"));
    QCoreApplication::processEvents();
    EXPECT_EQ(flow->placed, placed) << "same size: the rows stay as placed";
    EXPECT_EQ(pointer->text(), QStringLiteral("Pos: (3.25mm, 4.75mm)"));

    pointer->setText(QStringLiteral("Pos: (3.25mm, 4.75mm) <Sticky>; a much longer hint of the tool"));
    QCoreApplication::processEvents();
    EXPECT_GT(flow->placed, placed);
    EXPECT_GT(id->geometry().left(), idAt.left()) << "the next label moved aside";
}
