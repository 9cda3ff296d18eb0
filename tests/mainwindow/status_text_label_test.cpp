#include "mainwindow/status_text_label.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPixmap>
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

namespace {

// Where a label's letters are: the box of the pixels unlike its corner's.
QRect inkBox(const QImage& image) {
    const QRgb ground = image.pixel(0, 0);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ground)
                box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

// A line that fits is painted from kept glyphs: its letters stand where a
// plain label puts them, to a pixel, in any font it is given; any other
// text is painted by the label itself, pixel for pixel.
TEST(StatusTextLabel, PaintsWhereThePlainLabelPaints) {
    QFont large;
    large.setPixelSize(30);
    struct Case {
        QString text;
        bool exact;  // painted by the label itself
    };
    const Case cases[] = {
        {QStringLiteral("Scale 0.83, Pos: (503.81 mm, 499.16 mm)<Sticky>"), false},
        {QStringLiteral("Scale 10, Pos: (-1.00 mm, 2.00 mm) ~`|{}"), false},
        {QStringLiteral("\u500d\u7387 1, Pos: (1.00 mm, 2.00 mm)"), true},
    };
    for (const QFont& font : {QFont(), large}) {
        for (const Case& c : cases) {
            QLabel plain;
            TStatusTextLabel quick;
            quick.setText(QStringLiteral("Scale 1, Pos: (0.00 mm, 0.00 mm)"));
            quick.sizeHint();
            quick.grab();  // glyphs kept in the first font, then let go
            const int room = int(QFontMetricsF(font).horizontalAdvance(c.text)) + 60;
            for (QLabel* label : {&plain, static_cast<QLabel*>(&quick)}) {
                label->setFont(font);
                label->setMinimumWidth(room);
                label->setText(c.text);
                label->resize(label->sizeHint());
            }
            const QImage a = plain.grab().toImage();
            const QImage b = quick.grab().toImage();
            const std::string what = c.text.toStdString() + " at " + std::to_string(QFontInfo(font).pixelSize()) + " px";
            ASSERT_EQ(a.size(), b.size()) << what;
            if (c.exact) {
                EXPECT_EQ(a, b) << what;
                continue;
            }
            const QRect inkA = inkBox(a), inkB = inkBox(b);
            ASSERT_FALSE(inkA.isEmpty()) << what;
            EXPECT_LE(std::abs(inkA.left() - inkB.left()), 1) << what;
            EXPECT_LE(std::abs(inkA.right() - inkB.right()), 1) << what;
            EXPECT_LE(std::abs(inkA.top() - inkB.top()), 1) << what;
            EXPECT_LE(std::abs(inkA.bottom() - inkB.bottom()), 1) << what;
        }
    }
}
