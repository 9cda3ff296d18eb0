// Invariants under test: after the user picks a language from the language
// menu, the menus as they open, the tool pages and every dialog their entries
// and buttons open (the dialogs of the entries ending in "...", those that
// need a selection made first, the page setup and print preview behind
// Print..., the about, licence, release-note and donation windows) show no
// text left in English: each text reads as in English only where the
// language's table gives that very wording. And in every language, English
// too, no control of them shows its text cut: each caption, entry and number
// fits its control, measured with the control's font.
#include "language_cases.h"
#include "text_fit.h"

#include "support/doc_shapes.h"
#include "support/test_irons.h"

#include "stitching/press.h"

#include "i18n/multi_lang.h"
#include "widgets/form_translation.h"
#include "widgets/prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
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
        QStringLiteral("Tesvano CAD|\\b(?:DXF|SVG|PDF|R1[24]|[AB]\\d|ANSI [AB]|Letter|Legal|Tabloid)\\b|\\bver(?=\\d)|(?<=\\d )(?:mm|in)\\b|"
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
    // Qt's own input dialog, shown so that its label is measured.
    bool inputText(const QString& caption, const QString& label, QString& value) override {
        shown << caption << label;
        return WidgetPrompts::inputText(caption, label, value);
    }
    // Printing to a file: our page setup and preview follow.
    bool choosePrinter(TPrinterChoice& choice) override {
        choice.printerName.clear();
        choice.outputFileName = QDir::temp().filePath(QStringLiteral("tesvano_walk.pdf"));
        return true;
    }
};

using Texts = std::map<QString, QString>;  // where → text

// What a walk found: the texts shown and the controls that cut theirs.
struct Seen {
    Texts texts;
    QStringList cut;
};

// The texts a window shows: its title, captions, tips, page titles, list
// entries and placeholder texts, of the controls visible in it.
void noteWindow(QWidget* top, const QString& prefix, Seen& seen) {
    Texts& out = seen.texts;
    const auto note = [&](const QString& where, const QString& text) {
        if (!text.isEmpty())
            out[prefix + where] = text;
    };
    note(QStringLiteral("(title)"), top->windowTitle());
    // Qt's file dialogs speak Qt's translations, not ours.
    if (qobject_cast<QFileDialog*>(top))
        return;
    for (const QString& cut : text_fit::cutTexts(top))
        seen.cut << prefix + QStringLiteral(" ") + cut;
    // The input dialog's buttons too; its caption and label are ours, noted
    // as asked.
    if (qobject_cast<QInputDialog*>(top))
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
        shapes.line = addShape(*window, doc_shapes::line({0, 10}, {40, 10}, -1));
        shapes.circle = addShape(*window, doc_shapes::circle({20, 20}, 10, -1));
        shapes.arc = addShape(*window, doc_shapes::arc({70, 20}, 10, 0, 90, -1));
        shapes.joined = addShape(*window, doc_shapes::line({40, 10}, {60, 30}, -1));
        shapes.hole = addShape(*window, makeStitchHole({20, 10}, iron("D", 1, 2, 45), false, 0.0f, 0xFF000000));
        window->show();
        QApplication::processEvents();
        return *window;
    }

    // Opens the menu as a click on its title does, notes its entries and
    // walks its submenus; remembers the entries that open a window.
    void walkMenu(QMenu* menu, const QString& where, Seen& seen, std::vector<QAction*>& openers) {
        Texts& out = seen.texts;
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
                walkMenu(sub, at, seen, openers);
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
    void openAndClose(const QString& name, const std::function<void()>& open, Seen& out) {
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
            out.texts[prefix + QStringLiteral("prompt %1").arg(dialogs++)] = text;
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

    Seen walk(TfrmTesvano& w) {
        Seen out;
        std::vector<QAction*> openers;
        int i = 0;
        for (QAction* title : w.menuBar()->actions())
            if (QMenu* menu = title->menu())
                walkMenu(menu, QStringLiteral("menu %1").arg(i++), out, openers);
        for (QAction* entry : openers)
            openAndClose(entry->objectName(), [entry] { entry->trigger(); }, out);
        walkSelectionDialogs(w, out);
        // The tool pages, each with the window around it, and their buttons
        // that open a window.
        auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("tabConTop"));
        for (int page = 0; tabs && page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            // The stitching page with its irons, as its tool's button shows it.
            if (tabs->widget(page)->objectName() == QLatin1String("tabTop_Pricking"))
                w.findChild<QAbstractButton*>(QStringLiteral("sbStitch"))->click();
            QApplication::processEvents();
            for (const QString& cut : text_fit::cutTexts(&w))
                out.cut << QStringLiteral("page %1: ").arg(page) + cut;
            // The Home page's command buttons are among the controls measured.
            if (tabs->widget(page)->objectName() == QLatin1String("tabTop_Home"))
                for (const char* name : {"btnUndo", "BtnRedo", "btnLineSymmetry", "btnDelete", "btnResetView"})
                    if (auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(name)); !b || !b->isVisible())
                        out.cut << QStringLiteral("page %1: %2 not shown, so not measured").arg(page).arg(name);
            for (QAbstractButton* button : tabs->widget(page)->findChildren<QAbstractButton*>())
                if (button->isVisibleTo(tabs) && button->isEnabled() &&
                    (button->text().endsWith(QLatin1String("...")) ||
                     button->objectName() == QLatin1String("btnOpenPrickingToolbox")))
                    openAndClose(button->objectName(), [button] { button->click(); }, out);
        }
        if (auto* palette = w.findChild<QAbstractButton*>(QStringLiteral("btnEditPalette")))
            openAndClose(palette->objectName(), [palette] { palette->click(); }, out);
        return out;
    }

    // The entries whose dialogs need a selection, each opened over the
    // shapes it works on, selected first.
    void walkSelectionDialogs(TfrmTesvano& w, Seen& out) {
        TEditorCore& core = w.editorCore();
        const auto select = [&core](std::initializer_list<int> shapes) {
            core.selectionCommands().deselectAllShapes();
            for (int index : shapes)
                core.selection().select(core.document().keyAt(index));
            core.selectionCommands().updateSelectionActions();
            QApplication::processEvents();
        };
        const auto open = [&](const char* entry, const QString& where) {
            auto* action = w.findChild<QAction*>(QString::fromLatin1(entry));
            ASSERT_NE(action, nullptr) << entry;
            EXPECT_TRUE(action->isEnabled()) << entry << " " << where.toStdString();
            openAndClose(QString::fromLatin1(entry) + where, [action] { action->trigger(); }, out);
        };
        select({shapes.line});
        for (const char* entry : {"actEditShapeSize", "actMoveOrCopyWithSetDistance", "actSpecifyRotationAngle",
                                  "actSpecifyScaleRatio", "actSpecifyScaleRatioHorizontally",
                                  "actSpecifyScaleRatioVertically"})
            open(entry, QStringLiteral(" (line)"));
        // The thread colour of a hole, in the colour picker.
        select({shapes.hole});
        open("actChangeThreadColor", QStringLiteral(" (hole)"));
        select({shapes.circle});
        open("actEditShapeSize", QStringLiteral(" (circle)"));
        select({shapes.arc});
        open("actEditShapeSize", QStringLiteral(" (arc)"));
        select({shapes.line, shapes.joined});
        open("actEditLineAngle", QStringLiteral(" (two lines)"));
        core.selectionCommands().deselectAllShapes();
        QApplication::processEvents();
    }

    static inline const QSet<QString> kWindowEntries = {QStringLiteral("actShowAbout"),
                                                         QStringLiteral("actShowReleaseNote"),
                                                         QStringLiteral("actShowLicenseAgreement"),
                                                         QStringLiteral("actShowDonation")};
    WalkPrompts walkPrompts;
    struct {
        int line = -1, circle = -1, arc = -1, joined = -1, hole = -1;
    } shapes;
};

// The windows a walk opens, by object name: those behind a selection and a
// tool page's button among them.
constexpr const char* kDialogsWalked[] = {
    "frmChangeShapeSize", "frmMoveOrCopy",   "frmChangeStitchingHoleType", "frmColorPicker", "frmPageSetup",
    "frmPreview",         "frmOptions",      "frmSVGExportOptions",        "frmEditPallet",  "frmFontList",
    "frmAbout",           "frmDocuments"};

class EveryDialog : public DialogWalk, public ::testing::WithParamInterface<MenuLanguage> {};

TEST_P(EveryDialog, LeavesNoTextInEnglish) {
    const MenuLanguage& c = GetParam();
    TfrmTesvano& w = startInEnglish();
    const Seen englishWalk = walk(w);
    const Texts& english = englishWalk.texts;
    for (const char* dialog : kDialogsWalked)
        EXPECT_TRUE(std::any_of(english.begin(), english.end(),
                                [&](const auto& seen) { return seen.first.contains(QLatin1String(dialog)); }))
            << dialog << " was not opened";
    // The menus, the dialogs behind them and Print...'s page setup and preview.
    ASSERT_GT(english.size(), 300u);
    static const TMultiLang table;
    const TIndividualLang* lang = table.language(QString::fromLatin1(c.code));
    ASSERT_NE(lang, nullptr);
    QSet<QString> ownPhrases;
    for (const QString& key : lang->keys())
        ownPhrases.insert(lang->find(key)->remove(QLatin1Char('&')));
    chooseLanguage(w, QString::fromUtf8(c.name));
    const Seen translatedWalk = walk(w);
    const Texts& translated = translatedWalk.texts;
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
    // English is walked before every language; its cuts are told once.
    if (c.code == kOtherLanguages.front().code)
        EXPECT_TRUE(englishWalk.cut.isEmpty()) << "in English:\n" << englishWalk.cut.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(translatedWalk.cut.isEmpty()) << translatedWalk.cut.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(DialogWalk, EveryDialog, ::testing::ValuesIn(kOtherLanguages), languageCaseName);

}  // namespace
