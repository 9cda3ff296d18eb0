// Whether the texts a window shows fit their controls: each caption, list
// entry, tab title and number measured with the control's own font against
// the room the style gives it. A control whose text is wider (or, for a
// wrapping label, taller) than that room shows it cut.
#pragma once

#include "main_window_fixture.h"

#include "widgets/number_box.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace text_fit {

// The width the text takes in the font, one line at a time; a "&" mark
// takes no room of its own.
inline int textWidth(const QFontMetrics& metrics, QString text) {
    // The doubled mark stands for a visible "&", so it is parked as \x01 while the single marks
    // are removed, then put back. "Save && E&xit" is measured as "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    int widest = 0;
    // The widest line decides; an empty text still yields one empty line and so the width 0.
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// What one control shows cut, empty when its texts fit.
inline QString cutText(QWidget* w) {
    const QFontMetrics metrics = w->fontMetrics();
    // A text exactly as wide as its room fits; an empty result means nothing is cut.
    const auto cut = [&](const QString& text, int need, int room) {
        return need > room
                   ? QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(need).arg(room)
                   : QString();
    };
    QStyle* style = w->style();
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty())
            return {};
        // A wrapping label adapts to its width, so the question is whether the lines it breaks
        // into at the present width fit its height.
        if (label->wordWrap()) {
            const int need = label->heightForWidth(label->width());
            return need > label->height()
                       ? QStringLiteral("\"%1\" needs %2 px high, has %3").arg(label->text()).arg(need).arg(label->height())
                       : QString();
        }
        // Without wrapping both directions count. Height is tested first, so a label too small
        // both ways is reported for its height only.
        const QSize need = label->minimumSizeHint();
        if (need.height() > label->height())
            return QStringLiteral("\"%1\" needs %2 px high, has %3").arg(label->text()).arg(need.height()).arg(label->height());
        return cut(label->text(), need.width(), label->width());
    }
    if (auto* push = qobject_cast<QPushButton*>(w)) {
        if (push->text().isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(push);
        // The style may keep a margin around a button that is or can become the default, which
        // shrinks the contents rectangle, so the option has to say so.
        option.features = push->isDefault() || push->autoDefault() ? QStyleOptionButton::AutoDefaultButton
                                                                   : QStyleOptionButton::None;
        const QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        // An icon takes its width plus a gap of 4 px from the room for the text.
        const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
        return cut(push->text(), textWidth(metrics, push->text()) + icon, room.width());
    }
    // Both types derive from QAbstractButton, which makes the static_cast valid; only the style's
    // contents rectangle differs between them.
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* button = static_cast<QAbstractButton*>(w);
        if (button->text().isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(button);
        const bool check = qobject_cast<QCheckBox*>(w);
        const QRect room =
            style->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, w);
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return cut(button->text(), textWidth(metrics, button->text()) + icon, room.width());
    }
    if (auto* tool = qobject_cast<QToolButton*>(w)) {
        // These buttons draw no caption that could be cut. One that follows the style and has an
        // icon is treated as icon-only.
        if (tool->text().isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly ||
            (tool->toolButtonStyle() == Qt::ToolButtonFollowStyle && !tool->icon().isNull()))
            return {};
        // Only an icon beside the text uses up width; one above the text does not.
        const int icon = tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull()
                             ? tool->iconSize().width() + 4
                             : 0;
        // 4 px are held back for the edges: a button 60 px wide offers its caption 56.
        return cut(tool->text(), textWidth(metrics, tool->text()) + icon, tool->width() - 4);
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        if (box->title().isEmpty())
            return {};
        // A checkable group box draws its indicator before the title, so its width and a 6 px gap
        // are added to the need.
        const int check = box->isCheckable() ? style->pixelMetric(QStyle::PM_IndicatorWidth) + 6 : 0;
        return cut(box->title(), textWidth(metrics, box->title()) + check, box->width() - 8);
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable())
            return {};
        // The edit field's rectangle depends on the frame and on being editable, so both are set
        // before the style is asked.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = combo->hasFrame();
        const QRect room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // Any entry may be chosen, and the box shows it.
        for (int i = 0; i < combo->count(); ++i) {
            // Entries are measured as they stand, without textWidth, because a "&" in a list entry
            // is no shortcut mark.
            const QString text = combo->itemText(i);
            const int icon = combo->itemIcon(i).isNull() ? 0 : combo->iconSize().width() + 4;
            if (QString c = cut(text, metrics.horizontalAdvance(text) + icon, room.width()); !c.isEmpty())
                return c;
        }
        return {};
    }
    if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        // The style's figure covers the padding of both sides together; only half is demanded, so
        // 24 px of padding adds 12 to the text.
        const int space = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            const QRect at = tabs->tabRect(i);
            if (QString c = cut(tabs->tabText(i), textWidth(metrics, tabs->tabText(i)) + space / 2, at.width());
                !c.isEmpty())
                return c;
            // Catches tabs pushed out of the bar even when their own caption fits.
            if (at.left() < 0 || at.right() > tabs->width())
                return QStringLiteral("tab \"%1\" lies outside its bar").arg(tabs->tabText(i));
        }
        return {};
    }
    // For number boxes the need comes from the box's own minimum size hint; the present text only
    // names the box in the message.
    if (auto* box = qobject_cast<TNumberBox*>(w))
        return cut(box->text(), box->minimumSizeHint().width(), box->width());
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return cut(spin->text(), spin->minimumSizeHint().width(), spin->width());
    return {};
}

// Every visible control under top that shows a text cut, with its path.
inline QStringList cutTexts(QWidget* top) {
    QStringList found;
    const auto check = [&](QWidget* w) {
        if (const QString c = cutText(w); !c.isEmpty())
            found << described(w) + QStringLiteral(": ") + c;
    };
    // findChildren leaves out the widget it is called on, so top is checked separately.
    check(top);
    for (QWidget* w : top->findChildren<QWidget*>())
        if (w->isVisibleTo(top))
            check(w);
    return found;
}

}  // namespace text_fit
