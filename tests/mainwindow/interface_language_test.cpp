// Invariants under test: once the user picks Japanese from the language
// menu, no text the window shows (menus and their entries, labels, buttons,
// check boxes, group and page titles, the entries of its option lists) is
// left in English, and every control that takes the keyboard focus carries
// a name for screen readers (its own or its caption's) in the language
// shown, never its object name.
#include "language_cases.h"

#include "i18n/multi_lang.h"
#include "widgets/form_translation.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>

#include <map>

namespace {

// Texts that read the same in Japanese: the unit word, the close buttons'
// sign, and a service's name.
const QSet<QString> kSameInEveryLanguage = {QStringLiteral("mm"), QStringLiteral("x"), QStringLiteral("Twitter")};

// What one thing on the screen shows, keyed by the thing (not its text).
struct Shown {
    QString where;  // for failure messages
    QString text;
};
using Snapshot = std::map<std::pair<const void*, int>, Shown>;

bool hasLetters(const QString& text) {
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    return text.contains(letter);
}

class InterfaceLanguage : public LanguageWindowTest {
protected:
    // A control the window keeps hidden and disabled, and nothing shows:
    // no user reads it.
    static bool neverShown(const QWidget& widget) { return widget.isHidden() && !widget.isEnabled(); }
    TfrmTesvano& startInEnglish() { return start(englishServices()); }

    // Every text of the window's menus, caption controls, page tabs and
    // option lists. The language menu lists languages by their own names.
    static Snapshot visibleTexts(TfrmTesvano& w) {
        Snapshot shown;
        const auto note = [&shown](const void* thing, int index, const QString& where, const QString& text) {
            if (!text.isEmpty())
                shown[{thing, index}] = Shown{where, text};
        };
        for (QMenu* menu : w.findChildren<QMenu*>()) {
            if (menu == w.language().menu())
                continue;
            note(menu, -1, described(menu), menu->title());
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    note(a, -1, described(menu) + QStringLiteral(" > ") + a->objectName(), a->text());
        }
        for (QObject* o : w.findChildren<QObject*>()) {
            if (auto* widget = qobject_cast<QWidget*>(o); widget && (widget->window() != &w || neverShown(*widget)))
                continue;
            if (isCaptionControl(o))
                note(o, -1, described(o), captionText(o));
            if (auto* widget = qobject_cast<QWidget*>(o))
                note(o, -2, described(o) + QStringLiteral(" (tip)"), widget->toolTip());
            if (auto* tabs = qobject_cast<QTabWidget*>(o))
                for (int i = 0; i < tabs->count(); ++i)
                    note(tabs, i, described(tabs->widget(i)) + QStringLiteral(" (tab)"), tabs->tabText(i));
            // Font names are names.
            if (auto* combo = qobject_cast<QComboBox*>(o); combo && combo->objectName() != QLatin1String("cmbFontNames"))
                for (int i = 0; i < combo->count(); ++i)
                    note(combo, i, described(combo) + QStringLiteral(" item"), combo->itemText(i));
        }
        return shown;
    }

    // Controls that take the keyboard focus, without the parts of a
    // composite control (a spin box's or a list box's edit, a scroll
    // area's view) that the composite speaks for.
    static QList<QWidget*> focusableControls(TfrmTesvano& w) {
        QList<QWidget*> controls;
        for (QWidget* widget : w.findChildren<QWidget*>()) {
            if (widget->window() != &w || widget->focusPolicy() == Qt::NoFocus || widget->focusProxy() ||
                neverShown(*widget))
                continue;
            const QWidget* parent = widget->parentWidget();
            if (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent) ||
                qobject_cast<const QAbstractScrollArea*>(parent ? parent->parentWidget() : nullptr))
                continue;
            // A page strip's tabs are spoken as the pages' titles (visibleTexts).
            if (qobject_cast<QTabBar*>(widget) || qobject_cast<const QTabBar*>(parent))
                continue;
            controls << widget;
        }
        return controls;
    }
    // What a screen reader calls the control: its accessible name, else the
    // caption of the label it is the buddy of, else its own caption.
    static QString accessibleName(QWidget* w) {
        QString name = w->accessibleName();
        if (name.isEmpty())
            for (const QLabel* label : w->window()->findChildren<QLabel*>())
                if (label->buddy() == w)
                    name = label->text();
        if (name.isEmpty() && isCaptionControl(w))
            name = captionText(w);
        return name.remove(QLatin1Char('&')).trimmed();
    }
    static Snapshot accessibleNames(TfrmTesvano& w) {
        Snapshot names;
        for (QWidget* control : focusableControls(w))
            names[{control, -1}] = Shown{described(control), accessibleName(control)};
        return names;
    }
};

class EveryLanguage : public InterfaceLanguage, public ::testing::WithParamInterface<MenuLanguage> {};

// A text that reads as in English is left over unless the table gives that
// very wording in the language too ("Mandala", "Position:" in several).
TEST_P(EveryLanguage, LeavesNoTextInEnglish) {
    const MenuLanguage& c = GetParam();
    TfrmTesvano& w = startInEnglish();
    const Snapshot english = visibleTexts(w);
    ASSERT_GT(english.size(), 200u);
    QSet<QString> ownPhrases;
    static const TMultiLang table;
    const TIndividualLang* lang = table.language(QString::fromLatin1(c.code));
    ASSERT_NE(lang, nullptr);
    for (const QString& key : lang->keys())
        ownPhrases.insert(*lang->find(key));
    chooseLanguage(w, QString::fromUtf8(c.name));
    const Snapshot translated = visibleTexts(w);
    for (const auto& [thing, before] : english) {
        const auto now = translated.find(thing);
        const QString text = now == translated.end() ? QString() : now->second.text;
        if (!hasLetters(before.text) || kSameInEveryLanguage.contains(before.text) || ownPhrases.contains(text))
            continue;
        EXPECT_NE(text, before.text) << before.where.toStdString() << " still reads \"" << text.toStdString()
                                     << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(InterfaceLanguage, EveryLanguage, ::testing::ValuesIn(kOtherLanguages), languageCaseName);

TEST_F(InterfaceLanguage, EveryFocusableControlHasANameInTheLanguageShown) {
    TfrmTesvano& w = startInEnglish();
    const Snapshot english = accessibleNames(w);
    ASSERT_GT(english.size(), 30u);
    for (const auto& [thing, name] : english) {
        auto* control = static_cast<QWidget*>(const_cast<void*>(thing.first));
        EXPECT_TRUE(hasLetters(name.text)) << name.where.toStdString() << " has no name";
        EXPECT_NE(name.text, control->objectName()) << name.where.toStdString();
    }
    chooseLanguage(w, QStringLiteral("日本語"));
    for (const auto& [thing, name] : accessibleNames(w)) {
        auto* control = static_cast<QWidget*>(const_cast<void*>(thing.first));
        EXPECT_TRUE(hasLetters(name.text)) << name.where.toStdString() << " has no name";
        EXPECT_NE(name.text, control->objectName()) << name.where.toStdString();
        const auto before = english.find(thing);
        if (before != english.end() && !kSameInEveryLanguage.contains(name.text))
            EXPECT_NE(name.text, before->second.text) << name.where.toStdString() << " is still named in English";
    }
}

}  // namespace
