#include "mainwindow/status_flow.h"
#include "mainwindow/status_text_label.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QWidget>
#include <QWidgetItem>

#include <algorithm>
#include <cmath>
#include <string>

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

// The pointer's label skips laying out a text that surely fits its minimum
// width; in the status rows it must take the very size a plain label takes,
// for texts that fit, that just do not, and that it does not judge (other
// letters, rich text), before and after a change of font.
TEST(StatusTextLabel, TakesThePlainLabelsSizeInTheRows) {
    const QString texts[] = {
        QStringLiteral("Scale 0.83, Pos: (503.81 mm, 499.16 mm)<Sticky>"),
        QStringLiteral("Scale 10, Pos: (1.00 mm, 2.00 mm)"),
        QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
        QStringLiteral("Scale 1, Pos: (1.00 mm, 2.00 mm);  Rotate: -1"),
        QStringLiteral("\u500d\u7387 1, Pos: (1.00 mm, 2.00 mm)"),
        QStringLiteral("<b>Scale</b> 1"),
        QString(),
    };
    QFont large;
    large.setPixelSize(30);
    for (const bool changeFont : {false, true}) {
        for (const QString& text : texts) {
            const QFont font = changeFont ? large : QFont();
            const double width = QFontMetricsF(font).horizontalAdvance(text);
            // Room to spare, room just short of the text, and room just over it.
            for (const int room : {int(width) + 60, int(std::floor(width)) - 1, int(std::ceil(width)) + 1}) {
                QLabel plain;
                TStatusTextLabel quick;
                quick.setText(QStringLiteral("Scale 1, Pos: (0.00 mm, 0.00 mm)"));
                quick.sizeHint();  // a line measured before, as on every move but the first
                if (changeFont)
                    quick.setFont(large);
                for (QLabel* label : {&plain, static_cast<QLabel*>(&quick)}) {
                    label->setFont(font);
                    label->setMinimumWidth(std::max(room, 1));
                    label->setText(text);
                }
                const std::string what = text.toStdString() + " in room " + std::to_string(room) +
                                         (changeFont ? " after a font change" : "");
                QWidgetItem plainItem(&plain), quickItem(&quick);
                EXPECT_EQ(quickItem.sizeHint(), plainItem.sizeHint()) << what;
                EXPECT_EQ(quickItem.minimumSize(), plainItem.minimumSize()) << what;
            }
        }
    }
}
