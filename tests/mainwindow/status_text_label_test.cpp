#include "mainwindow/status_text_label.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLabel>
#include <QWidget>
#include <QWidgetItem>

#include <algorithm>
#include <cmath>
#include <string>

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
