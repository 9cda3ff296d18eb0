// The language of the main window: the start-up choice, the language menu,
// switching, importing a translation file, and every window showing the
// current language's phrases.
#include "main_window_fixture.h"
#include "recording_opener.h"

#include "widgets/form_translation.h"
#include "widgets/options_dialog.h"
#include "i18n/messages.h"
#include "i18n/multi_lang.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

// One start-up case: stored is the code from the options, system the code of the computer's
// language, chosen the code expected to win. The name becomes the suffix of the test's name, so it
// has to be unique in its suite and made of letters, digits or underscores.
struct ChoiceCase {
    const char* name;
    const char* stored;
    const char* system;
    const char* chosen;
};

// GoogleTest finds this through the type's own namespace and prints the case's name in its reports
// instead of a dump of the struct's bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class StartupChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(StartupChoice, StoredThenSystemThenEnglishAgainstTheBuiltInTables) {
    // Static, so the cases share one set of tables instead of building it again, and the lambda
    // below can use it without a capture.
    static const TMultiLang store;
    const ChoiceCase& c = GetParam();
    // The rule takes the question "is this code supported?" as a function, so it is tested here
    // without a window. With "eo" stored and "ja" as the system's language, "eo" is turned down by
    // the tables, "ja" is accepted, and "ja" is the result.
    EXPECT_EQ(TLanguageMenu::chooseLanguage(QString::fromLatin1(c.stored), QString::fromLatin1(c.system),
                                          [](const QString& code) { return store.isSupported(code); }),
              QString::fromLatin1(c.chosen));
}

// "EN" falls through to the system's "de" because the tables know the lower-case code. The "eo"
// rows stand for a language imported in an earlier session and absent from the built-in tables.
INSTANTIATE_TEST_SUITE_P(Codes, StartupChoice,
                         ::testing::Values(ChoiceCase{"storedWins", "de", "ja", "de"},
                                           ChoiceCase{"codesAreCaseSensitive", "EN", "de", "de"},
                                           ChoiceCase{"nothingKnown", "", "xx", "en"},
                                           ChoiceCase{"importedCodeGoneSystemKnown", "eo", "ja", "ja"},
                                           ChoiceCase{"importedCodeGoneSystemUnknown", "eo", "xx", "en"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A locale name as QLocale reads it and the program's code expected for it.
struct LocaleCase {
    const char* name;
    const char* locale;
    const char* code;
};

class SystemLanguage : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(SystemLanguage, MapsOntoTheProgramsOwnCodes) {
    const LocaleCase& c = GetParam();
    // QLocale is built from the name, so the result does not depend on the settings of the machine
    // that runs the test.
    EXPECT_EQ(TLanguageMenu::programLanguageCode(QLocale(QString::fromLatin1(c.locale))), QString::fromLatin1(c.code));
}

// The program's codes differ from the standard ones in places: "am" is Armenian here, so Amharic's
// am_ET has to keep its full name or it would select Armenian. In the same way pt_BR becomes "pb"
// while pt_PT becomes "pt", and zh_TW stays whole so that it does not land on the simplified
// "zh-cn".
INSTANTIATE_TEST_SUITE_P(Locales, SystemLanguage,
                         ::testing::Values(LocaleCase{"japanese", "ja_JP", "ja"},
                                           LocaleCase{"austrianGerman", "de_AT", "de"},
                                           LocaleCase{"armenian", "hy_AM", "am"},
                                           LocaleCase{"amharicIsNotArmenian", "am_ET", "am_ET"},
                                           LocaleCase{"brazilian", "pt_BR", "pb"},
                                           LocaleCase{"european", "pt_PT", "pt"},
                                           LocaleCase{"simplifiedChinese", "zh_CN", "zh-cn"},
                                           LocaleCase{"traditionalChinese", "zh_TW", "zh_TW"},
                                           LocaleCase{"bokmal", "nb_NO", "no"},
                                           LocaleCase{"noLocale", "C", "en"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The order is that of the codes, not of the names shown: am, de, en, es, fr, it, ja, no, pb, pl,
// ro, ru, tr, zh-cn. That puts 日本語 between Italiano and Norwegian. The texts are compared exactly,
// the space at the end of the last one included.
const QStringList kBuiltInMenu = {
    QStringLiteral("Armenian"),  QStringLiteral("Deutsch"),  QStringLiteral("English"),
    QStringLiteral("Español"),   QStringLiteral("Français"), QStringLiteral("Italiano"),
    QStringLiteral("日本語"),    QStringLiteral("Norwegian"), QStringLiteral("Brazilian Portuguese"),
    QStringLiteral("Polski"),    QStringLiteral("Romanian"), QStringLiteral("Русский"),
    QStringLiteral("Türkçe"),    QStringLiteral("Simplified Chinese "),
};

// Starts windows with a given stored language and reads back the menu and the captions. The
// helpers are static and take the window, so they work on whichever one the test has started last.
class LanguageWindow : public MainWindowTest {
protected:
    // A window whose own tables decide which languages exist.
    TfrmTesvano& startIn(const char* stored) {
        // A null code leaves the options file alone, so the window reads what the one before it
        // wrote. Any other code replaces the file's text.
        if (stored)
            writeOptionsText(QStringLiteral("[General]\nLangID=") + QString::fromLatin1(stored) + QLatin1Char('\n'));
        TestServices services = recordingServices();
        services.steps.isLanguageSupported = nullptr;
        return start(services);
    }
    // Language entries are told from the rest by their data: the separator and the fixed entries
    // carry none. A new fixed entry given data would be counted as a language by the tests below.
    static QList<QAction*> languageEntries(TfrmTesvano& w) {
        QList<QAction*> entries;
        for (QAction* a : w.language().menu()->actions())
            if (a->data().isValid())
                entries << a;
        return entries;
    }
    // Gives null when no language entry shows exactly this text. Callers trigger the result
    // directly, so the text has to be one that the menu lists at that moment.
    static QAction* entryNamed(TfrmTesvano& w, const QString& text) {
        for (QAction* a : languageEntries(w))
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // A separator has no text worth comparing, so it is written as "-" and its place in the menu
    // is checked along with the entries.
    static QStringList texts(const QList<QAction*>& actions) {
        QStringList out;
        for (QAction* a : actions)
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    // Every component of the main window (or a dialog) whose key has a phrase
    // in that language shows it; returns how many were checked.
    static int expectPhrasesShown(QWidget& form, const TMultiLang& store, const QString& lang) {
        // Counts the comparisons made, not the components visited. Callers ask for more than 10,
        // since a form whose keys matched nothing would otherwise pass without a single check.
        int checked = 0;
        // Components without a key, or with a key that has no phrase in this language, are passed
        // over without being counted.
        const auto expectText = [&](const QString& key, const QString& shown) {
            const QString phrase = store.getTranslation(lang, key);
            if (key.isEmpty() || phrase.isEmpty())
                return;
            ++checked;
            EXPECT_EQ(shown, phrase) << key.toStdString() << " in " << lang.toStdString();
        };
        for (QObject* o : form.findChildren<QObject*>()) {
            // Dialogs owned by the main window are found as its children too, but they are windows
            // of their own and are translated when shown, so a hidden one may still hold the
            // former language. Menus are also windows of their own, yet belong to this form, hence
            // the exception.
            if (auto* w = qobject_cast<QWidget*>(o); w && w->window() != &form && !qobject_cast<QMenu*>(w))
                continue;
            // Captioned controls get their key from componentKey; a menu is looked up by its
            // object name and compared by its title.
            if (isCaptionControl(o))
                expectText(componentKey(o), captionText(o));
            else if (auto* menu = qobject_cast<QMenu*>(o))
                expectText(menu->objectName(), menu->title());
        }
        // The actions added to the form itself, which are compared by object name.
        for (QAction* a : form.actions())
            expectText(a->objectName(), a->text());
        return checked;
    }
};

TEST_F(LanguageWindow, StoredLanguageIsChosenAndKeptForTheNextStart) {
    TfrmTesvano& w = startIn("de");
    EXPECT_EQ(w.state().services.FLangID, QStringLiteral("de"));
    w.language().setLanguage(QStringLiteral("fr"));
    // The window is closed before the options file is read, because the choice is expected there
    // after the shut-down.
    shutDown();
    EXPECT_TRUE(optionsText().contains(QStringLiteral("LangID=fr"))) << optionsText().toStdString();
    // Null keeps the file just written; passing a code here would overwrite the "fr" under test.
    TfrmTesvano& again = startIn(nullptr);
    EXPECT_EQ(again.state().services.FLangID, QStringLiteral("fr"));
}

TEST_F(LanguageWindow, MenuListsTheLanguagesByCodeThenTheFixedEntries) {
    TfrmTesvano& w = startIn("en");
    EXPECT_EQ(w.language().menu()->title(), QStringLiteral("言語(Language)"));
    QStringList expected = kBuiltInMenu;
    expected << QStringLiteral("-")
             << QStringLiteral("Would you like to help translate Tesvano CAD into your language?")
             << QStringLiteral("Import Translation TSV File...");
    // The whole list is compared, so an extra entry, a missing one or a changed order fails: 14
    // languages, the separator and two fixed entries.
    EXPECT_EQ(texts(w.language().menu()->actions()), expected);
    EXPECT_EQ(w.language().menu()->actions().last()->objectName(), QStringLiteral("actImportTranslationFile"));
}

TEST_F(LanguageWindow, ChoosingDeutschTicksItAloneAndSetsEveryCode) {
    TfrmTesvano& w = startIn("en");
    entryNamed(w, QStringLiteral("Deutsch"))->trigger();
    // Goes through the whole list, so a tick left on English fails just as a missing one on
    // Deutsch does.
    for (QAction* entry : languageEntries(w))
        EXPECT_EQ(entry->isChecked(), entry->text() == QStringLiteral("Deutsch")) << entry->text().toStdString();
    // The code is held both by the services and by the options, and the two have to agree after a
    // choice.
    EXPECT_EQ(w.state().services.FLangID, QStringLiteral("de"));
    EXPECT_EQ(w.state().services.FOptions.FLangID, QStringLiteral("de"));
    // The document names its new layers in the language.
    EXPECT_EQ(i18n::text(QStringLiteral("lblLayerCaption")), QStringLiteral("Ebene"));
    const TMultiLang& store = *w.state().services.FMultiLang;
    EXPECT_GT(expectPhrasesShown(w, store, QStringLiteral("de")), 10);
}

// Checks that a button takes the width set for the language, grows when its caption needs more,
// and shrinks back when a later language needs less.
TEST_F(LanguageWindow, ButtonWidthsFollowTheLanguageWhereTheCaptionFits) {
    TfrmTesvano& w = startIn("en");
    w.resize(1280, 800);
    // The widths come from the layout, so the window is shown and its pending events are handled
    // before anything is measured.
    w.show();
    QApplication::processEvents();
    // The width set for a button in Japanese and the one for the other languages, before the
    // caption is considered.
    struct Width {
        const char* name;
        int japanese;
        int other;
    };
    const Width widths[] = {
        {"btnUndo", 65, 65}, {"BtnRedo", 65, 65}, {"btnLineSymmetry", 57, 80}, {"btnDelete", 50, 65}, {"btnResetView", 91, 105}};
    // Gives -1 for a button that does not exist, which fails the comparisons below instead of
    // dereferencing null.
    const auto width = [&w](const char* name) {
        auto* b = w.findChild<QToolButton*>(QString::fromLatin1(name));
        return b ? b->width() : -1;
    };
    // Japanese, then back to two other languages.
    for (const char* lang : {"ja", "de", "en"}) {
        w.language().setLanguage(QString::fromLatin1(lang));
        // Lets the layout settle on the new captions before the widths are read.
        QApplication::processEvents();
        // Compared as a std::string because two char pointers would be compared by address.
        const bool ja = lang == std::string("ja");
        for (const Width& c : widths) {
            auto* b = w.findChild<QToolButton*>(QString::fromLatin1(c.name));
            ASSERT_NE(b, nullptr) << c.name;
            // The language's width, or the caption's where it needs more.
            EXPECT_EQ(b->width(), std::max(ja ? c.japanese : c.other, b->sizeHint().width())) << lang << " " << c.name;
        }
        // Makes sure that the case of a caption wider than its set width really occurs: in German
        // this button has to exceed 65. Without it the maximum above could pass on the set widths
        // alone.
        if (lang == std::string("de"))
            EXPECT_GT(width("BtnRedo"), 65) << "\"" << w.findChild<QToolButton*>(QStringLiteral("BtnRedo"))->text().toStdString() << "\" is wider";
    }
    // English came last in the loop, so these show that the widths went back to the set 65 and 105
    // after German.
    EXPECT_EQ(width("btnUndo"), 65) << "\"Undo\" fits";
    EXPECT_EQ(width("btnResetView"), 105) << "\"Reset View\" fits";
}

TEST_F(LanguageWindow, SwitchingShowsTheTablesPhrasesEverywhere) {
    TfrmTesvano& w = startIn("ja");
    const TMultiLang& store = *w.state().services.FMultiLang;
    // Japanese comes twice, first for a window already in it and then after English, so a caption
    // that cannot be switched back is caught.
    for (const char* lang : {"ja", "en", "ja"}) {
        const QString code = QString::fromLatin1(lang);
        w.language().setLanguage(code);
        EXPECT_GT(expectPhrasesShown(w, store, code), 10) << lang;
        // Named spot checks on a menu, an action, a tool button and a check box.
        EXPECT_EQ(w.findChild<QMenu*>(QStringLiteral("miFile"))->title(),
                  store.getTranslation(code, QStringLiteral("miFile")));
        EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("actNewProject"))->text(),
                  store.getTranslation(code, QStringLiteral("actNewProject")));
        EXPECT_EQ(w.findChild<QAbstractButton*>(QStringLiteral("sbSelect"))->text(),
                  store.getTranslation(code, QStringLiteral("sbSelect")));
        EXPECT_EQ(w.findChild<QAbstractButton*>(QStringLiteral("chkOpenDemoAtStartup"))->text(),
                  store.getTranslation(code, QStringLiteral("chkOpenDemoAtStartup")));
    }
}

TEST_F(LanguageWindow, DialogsShowTheLanguageOfTheMomentTheyAppear) {
    TfrmTesvano& w = startIn("en");
    // Fetched before the language changes, so the dialog already exists with its English captions
    // while it is hidden.
    TfrmOptions* options = w.frmOptions();
    auto* unit = options->findChild<QGroupBox*>(QStringLiteral("gbOP_Unit"));
    ASSERT_NE(unit, nullptr);
    // Hidden while the language changes: translated when shown.
    w.language().setLanguage(QStringLiteral("ja"));
    // Queued before execDialog, which does not return until the dialog closes: the timer fires
    // inside the dialog's own event loop and rejects it. In the other order the test would hang.
    QTimer::singleShot(0, options, &QDialog::reject);
    w.execDialog(options);
    EXPECT_EQ(unit->title(), QStringLiteral("単位"));
    // Open while the language changes: translated at once.
    w.language().showWindow(options);
    // The dialog stays open across this call, so the new title cannot come from its being shown
    // again.
    w.language().setLanguage(QStringLiteral("de"));
    EXPECT_EQ(unit->title(), QStringLiteral("Einheit"));
    options->hide();
}

// An import changes which languages the menu offers, but the language in use and the captions stay
// until the user picks an entry.
TEST_F(LanguageWindow, ImportReplacesTheMenuAndLeavesTheTextsUntilAChoice) {
    TfrmTesvano& w = startIn("en");
    const QString before = w.findChild<QAction*>(QStringLiteral("actNewProject"))->text();
    const QString path = dataDir.filePath(QStringLiteral("two.tsv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // After the first column comes the key, then one column for each language. The
    // two-letter-codes row says which language a column holds, here en and then de, and
    // LanguageName gives the names for the menu.
    file.write("x\ttwo-letter-codes\ten\tde\n"
               "x\tLanguageName\tEnglish\tDeutsch\n"
               "x\tactNewProject\tStart over\tNeu beginnen\n");
    file.close();
    // Queued as the answer to the file dialog, so it has to be there before the entry is
    // triggered.
    prompts.fileNames.push_back(path);
    w.findChild<QAction*>(QStringLiteral("actImportTranslationFile"))->trigger();

    const QList<QAction*> entries = languageEntries(w);
    EXPECT_EQ(texts(entries), (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English")}));
    // English is still in use, yet no entry is ticked: the imported tables have not been chosen
    // from.
    for (QAction* entry : entries)
        EXPECT_FALSE(entry->isChecked());
    // Two languages, the separator and the two fixed entries.
    EXPECT_EQ(w.language().menu()->actions().size(), 5);
    EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("actNewProject"))->text(), before);
    EXPECT_EQ(w.state().services.FLangID, QStringLiteral("en"));

    // Looked up again, since the import has replaced the entries; the list taken above is not
    // reused.
    entryNamed(w, QStringLiteral("Deutsch"))->trigger();
    EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("actNewProject"))->text(), QStringLiteral("Neu beginnen"));
}

TEST_F(LanguageWindow, AFailedImportLeavesAUsableMenu) {
    TfrmTesvano& w = startIn("en");
    const QString path = dataDir.filePath(QStringLiteral("twice.tsv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // LanguageName is given twice, which makes the import fail after the codes were read.
    file.write("x\ttwo-letter-codes\ten\tde\n"
               "x\tLanguageName\tEnglish\tDeutsch\n"
               "x\tLanguageName\tEnglish again\tDeutsch\n");
    file.close();
    // Called directly with the path, so no answer is queued for a file dialog.
    w.language().importTranslationFile(path);
    EXPECT_FALSE(prompts.messages.empty());  // the duplicate key is reported
    EXPECT_EQ(texts(languageEntries(w)), kBuiltInMenu);
    // The restored entries have to work as well as be listed.
    entryNamed(w, QStringLiteral("Deutsch"))->trigger();
    EXPECT_EQ(w.state().services.FLangID, QStringLiteral("de"));
}

// German chosen in the menu, then an import that fails on a key given twice:
// the languages stay as they were, and so does the tick on the one in use.
TEST_F(LanguageWindow, AFailedImportKeepsTheTickOnTheLanguageInUse) {
    TfrmTesvano& w = startIn("en");
    const TMultiLang& store = *w.state().services.FMultiLang;
    entryNamed(w, QStringLiteral("Deutsch"))->trigger();
    const QString path = dataDir.filePath(QStringLiteral("twice.tsv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Here the key given twice is an ordinary caption; in the test before it was the row of
    // language names.
    file.write("x\ttwo-letter-codes\ten\tde\n"
               "x\tactNewProject\tStart over\tNeu beginnen\n"
               "x\tactNewProject\tStart over\tNochmals\n");
    file.close();
    prompts.fileNames.push_back(path);
    // The menu's entry as it reads in German.
    const QString importText = store.getTranslation(QStringLiteral("de"), QStringLiteral("actImportTranslationFile"));
    QAction* import = nullptr;
    // Searched by the German caption, which also shows that this fixed entry is translated with
    // the rest of the menu.
    for (QAction* a : w.language().menu()->actions())
        if (a->text() == importText)
            import = a;
    ASSERT_NE(import, nullptr) << importText.toStdString();
    import->trigger();

    // Exactly one message: the failure is told once and nothing else is reported with it.
    ASSERT_EQ(prompts.messages.size(), 1u);  // the key given twice
    EXPECT_EQ(texts(languageEntries(w)), kBuiltInMenu);
    // The menu lists the built-in languages again, and the tick has to be back on the language in
    // use, not lost or moved to another entry.
    for (QAction* entry : languageEntries(w))
        EXPECT_EQ(entry->isChecked(), entry->text() == QStringLiteral("Deutsch")) << entry->text().toStdString();
    EXPECT_EQ(w.state().services.FLangID, QStringLiteral("de"));
    EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("actNewProject"))->text(),
              store.getTranslation(QStringLiteral("de"), QStringLiteral("actNewProject")));
}

TEST_F(LanguageWindow, TranslatorEntryOpensTheSheetOnTheMakersServer) {
    // Set before the window starts, so the address is in place whether it is read at the start or
    // at the click.
    qputenv("TESVANO_SERVER_URL", "https://maker.example");
    TfrmTesvano& w = startIn("en");
    RecordingOpener opener;
    // Put in place before the entry is triggered, so that the address is recorded instead of
    // opened.
    w.language().setUrlOpener(&opener);
    w.findChild<QAction*>(QStringLiteral("miBecomeATranslator"))->trigger();
    qputenv("TESVANO_SERVER_URL", "");
    w.findChild<QAction*>(QStringLiteral("miBecomeATranslator"))->trigger();
    // The environment belongs to the whole process, so the variable is removed for the tests that
    // run after this one.
    qunsetenv("TESVANO_SERVER_URL");
    // The entry was triggered twice but one address is expected: the second trigger has to open
    // nothing.
    EXPECT_EQ(opener.opened, QStringList{QStringLiteral("https://maker.example/tesvano_cad/translation_sheet/")});
}

}  // namespace
