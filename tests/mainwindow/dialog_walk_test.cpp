// Invariants under test: after the user picks a language from the language
// menu, the menus as they open and every dialog their entries open (the
// dialogs of the entries ending in "...", the page setup and print preview
// behind Print..., the about, licence, release-note and donation windows)
// show no text left in English: each text reads as in English only where the
// language's table gives that very wording.
#include "language_cases.h"

#include "support/doc_shapes.h"

#include "i18n/multi_lang.h"
#include "widgets/form_translation.h"
#include "widgets/prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <map>

namespace {

// Texts that read the same in every language: units, signs, names.
const QSet<QString> kSameInEveryLanguage = {QStringLiteral("mm"), QStringLiteral("x"), QStringLiteral("Twitter"),
                                            QStringLiteral("PDF"), QStringLiteral("言語(Language)")};

// Words apart from names: the program's, the formats' and the paper sizes'
// names (Qt's own, as its translations give them), the version mark and file
// patterns read alike in every language.
bool hasWords(const QString& text) {
    static const QRegularExpression names(
        QStringLiteral("Tesvano CAD|\\b(?:DXF|SVG|PDF|R1[24]|[AB]\\d|ANSI [AB]|Letter|Legal|Tabloid)\\b|\\bver(?=\\d)|"
                       "\\*\\.\\w+"));
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    return QString(text).remove(names).contains(letter);
}

// Real dialogs of our own; what the system or Qt shows (file and print
// dialogs) and the messages are answered at once, their texts kept.
class WalkPrompts : public WidgetPrompts {
public:
    WalkPrompts() : WidgetPrompts(nullptr) {}
    QStringList shown;

    void showMessage(Kind, const QString& text) override { shown << text; }
    Answer ask(Kind, const QString& text, QList<Answer> buttons) override {
        shown << text;
        for (Answer safe : {Answer::Cancel, Answer::No, Answer::Ok})
            if (buttons.contains(safe))
                return safe;
        return buttons.value(0, Answer::Cancel);
    }
    QString openFileName(const QString& caption, const QString&, const QString& filter) override {
        shown << caption << filter;
        return {};
    }
    QStringList openFileNames(const QString& caption, const QString&, const QString& filter) override {
        shown << caption << filter;
        return {};
    }
    QString saveFileName(const QString& caption, const QString&, const QString& filter) override {
        shown << caption << filter;
        return {};
    }
    bool inputText(const QString& caption, const QString& label, QString&) override {
        shown << caption << label;
        return false;
    }
    // Printing to a file: our page setup and preview follow.
    bool choosePrinter(TPrinterChoice& choice) override {
        choice.printerName.clear();
        choice.outputFileName = QDir::temp().filePath(QStringLiteral("tesvano_walk.pdf"));
        return true;
    }
    std::optional<TAlphaColor> chooseColor(TAlphaColor) override { return std::nullopt; }
};

using Texts = std::map<QString, QString>;  // where → text

// The texts a window shows: its title, captions, tips, page titles, list
// entries and placeholder texts, of the controls visible in it.
void noteWindow(QWidget* top, const QString& prefix, Texts& out) {
    const auto note = [&](const QString& where, const QString& text) {
        if (!text.isEmpty())
            out[prefix + where] = text;
    };
    note(QStringLiteral("(title)"), top->windowTitle());
    // Qt's file dialogs speak Qt's translations, not ours.
    if (qobject_cast<QFileDialog*>(top))
        return;
    int index = 0;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        ++index;
        if (!w->isVisibleTo(top))
            continue;
        const QString where = QStringLiteral("/%1#%2").arg(described(w)).arg(index);
        if (isCaptionControl(w))
            note(where, captionText(w));
        note(where + QStringLiteral(" (tip)"), w->toolTip());
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            note(where + QStringLiteral(" (placeholder)"), edit->placeholderText());
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                note(where + QStringLiteral(" (tab %1)").arg(i), tabs->tabText(i));
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->objectName() != QLatin1String("cmbFontNames"))
            for (int i = 0; i < combo->count(); ++i)
                note(where + QStringLiteral(" (item %1)").arg(i), combo->itemText(i));
    }
}

class DialogWalk : public LanguageWindowTest {
protected:
    TfrmTesvano& startInEnglish() {
        window = std::make_unique<TfrmTesvano>(walkPrompts, englishServices().own(), QStringList{});
        // A drawing to print and export.
        addShape(*window, doc_shapes::line({0, 10}, {40, 10}, -1));
        addShape(*window, doc_shapes::circle({20, 20}, 10, -1));
        window->show();
        QApplication::processEvents();
        return *window;
    }

    // Opens the menu as a click on its title does, notes its entries and
    // walks its submenus; remembers the entries that open a window.
    void walkMenu(QMenu* menu, const QString& where, Texts& out, std::vector<QAction*>& openers) {
        menu->popup(QPoint(10, 10));
        QApplication::processEvents();
        out[where + QStringLiteral(" (title)")] = menu->title();
        int i = 0;
        for (QAction* a : menu->actions()) {
            const QString at = where + QStringLiteral("/%1").arg(i++);
            if (a->isSeparator())
                continue;
            // The languages are listed by their own names.
            if (menu == window->language().menu() && a->objectName().isEmpty())
                continue;
            if (QMenu* sub = a->menu()) {
                walkMenu(sub, at, out, openers);
                continue;
            }
            out[at] = a->text();
            const QString name = a->objectName();
            if (a->isEnabled() && name != QLatin1String("actClose") && name != QLatin1String("actOpenNewWindow") &&
                (a->text().endsWith(QLatin1String("...")) || kWindowEntries.contains(name)))
                openers.push_back(a);
        }
        menu->hide();
    }

    // Triggers the entry; every modal dialog it opens (one after the other,
    // as Print... does) is noted and closed, and any window it shows.
    void openAndClose(const QString& name, const std::function<void()>& open, Texts& out) {
        const QString prefix = name + QStringLiteral(" > ");
        QSet<QWidget*> before;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                before.insert(top);
        int dialogs = 0;
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                noteWindow(modal, prefix + QStringLiteral("%1:%2").arg(dialogs++).arg(modal->objectName()), out);
                // The page setup is accepted so that the preview follows.
                if (modal->objectName() == QLatin1String("frmPageSetup"))
                    static_cast<QDialog*>(modal)->accept();
                else if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        closer.start();
        walkPrompts.shown.clear();
        open();
        // The print preview opens from a timer of its own.
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QTest_wait();
        }
        closer.stop();
        for (const QString& text : std::as_const(walkPrompts.shown))
            out[prefix + QStringLiteral("prompt %1").arg(dialogs++)] = text;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !before.contains(top) && !qobject_cast<QMenu*>(top)) {
                noteWindow(top, prefix + top->objectName(), out);
                top->close();
            }
    }
    static void QTest_wait() {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }

    Texts walk(TfrmTesvano& w) {
        Texts out;
        std::vector<QAction*> openers;
        int i = 0;
        for (QAction* title : w.menuBar()->actions())
            if (QMenu* menu = title->menu())
                walkMenu(menu, QStringLiteral("menu %1").arg(i++), out, openers);
        for (QAction* entry : openers)
            openAndClose(entry->objectName(), [entry] { entry->trigger(); }, out);
        // The buttons of the tool pages and the side bar that open a window.
        auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("tabConTop"));
        for (int page = 0; tabs && page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            for (QAbstractButton* button : tabs->widget(page)->findChildren<QAbstractButton*>())
                if (button->isVisibleTo(tabs) && button->isEnabled() && button->text().endsWith(QLatin1String("...")))
                    openAndClose(button->objectName(), [button] { button->click(); }, out);
        }
        if (auto* palette = w.findChild<QAbstractButton*>(QStringLiteral("btnEditPalette")))
            openAndClose(palette->objectName(), [palette] { palette->click(); }, out);
        return out;
    }

    static inline const QSet<QString> kWindowEntries = {QStringLiteral("actShowAbout"),
                                                         QStringLiteral("actShowReleaseNote"),
                                                         QStringLiteral("actShowLicenseAgreement"),
                                                         QStringLiteral("actShowDonation")};
    WalkPrompts walkPrompts;
};

class EveryDialog : public DialogWalk, public ::testing::WithParamInterface<MenuLanguage> {};

TEST_P(EveryDialog, LeavesNoTextInEnglish) {
    const MenuLanguage& c = GetParam();
    TfrmTesvano& w = startInEnglish();
    const Texts english = walk(w);
    // The menus, the dialogs behind them and Print...'s page setup and preview.
    ASSERT_GT(english.size(), 300u);
    static const TMultiLang table;
    const TIndividualLang* lang = table.language(QString::fromLatin1(c.code));
    ASSERT_NE(lang, nullptr);
    QSet<QString> ownPhrases;
    for (const QString& key : lang->keys())
        ownPhrases.insert(lang->find(key)->remove(QLatin1Char('&')));
    chooseLanguage(w, QString::fromUtf8(c.name));
    const Texts translated = walk(w);
    for (const auto& [where, before] : english) {
        const auto now = translated.find(where);
        if (now == translated.end())
            continue;
        const QString text = QString(now->second).remove(QLatin1Char('&'));
        if (!hasWords(text) || kSameInEveryLanguage.contains(text) || ownPhrases.contains(text))
            continue;
        EXPECT_NE(text, QString(before).remove(QLatin1Char('&')))
            << where.toStdString() << " still reads \"" << text.toStdString() << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(DialogWalk, EveryDialog, ::testing::ValuesIn(kOtherLanguages), languageCaseName);

}  // namespace
