// The user-interface language: the language menu, switching languages and
// putting the current language's texts into the main window and its dialogs.
#include "mainwindow/language_menu.h"

#include "mainwindow/main_window_state.h"
#include "mainwindow/window_actions.h"

#include "widgets/form_translation.h"
#include "widgets/prompts.h"
#include "i18n/messages.h"
#include "i18n/multi_lang.h"
#include "i18n/qt_translations.h"
#include "mainwindow/server_address.h"
#include "mainwindow/shell_open.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLocale>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QTreeWidget>

namespace {

const QString kCodesKey = QStringLiteral("two-letter-codes");
const QString kLanguageNameKey = QStringLiteral("LanguageName");
// Where translators share their work, on the maker's server.
constexpr char kTranslationSheetPath[] = "/tesvano_cad/translation_sheet/";

// Whether a window belongs to this main window (a dialog it owns, at any depth).
bool ownedBy(const QWidget* window, const QWidget* owner) {
    for (const QObject* o = window->parent(); o; o = o->parent())
        if (o == owner)
            return true;
    return false;
}

}  // namespace

TLanguageMenu::TLanguageMenu(QMainWindow& window, Prompts& prompts, TWindowActions& actions, TServicesState& services,
                             Controls controls)
    : FWindow(window), FPrompts(prompts), FServices(services), FControls(controls) {
    QMenu* menu = FControls.menu;
    menu->setTitle(QStringLiteral("言語(Language)"));
    FSplitter = new QAction(menu);
    FSplitter->setObjectName(QStringLiteral("miSplitter"));
    FSplitter->setSeparator(true);
    FBecomeATranslator =
        new QAction(QStringLiteral("Would you like to help translate Tesvano CAD into your language?"), menu);
    FBecomeATranslator->setObjectName(QStringLiteral("miBecomeATranslator"));
    QObject::connect(FBecomeATranslator, &QAction::triggered, &window, [this] { becomeATranslator(); });
    // Without a server there is no sheet to open.
    FBecomeATranslator->setEnabled(!server_address::base().isEmpty());
    FImportTranslationFile = actions.make("actImportTranslationFile", QStringLiteral("Import Translation TSV File..."));
    QObject::connect(FImportTranslationFile, &QAction::triggered, &window, [this] { importTranslationFileAsked(); });
    menu->addActions({FSplitter, FBecomeATranslator, FImportTranslationFile});
}

QString TLanguageMenu::chooseLanguage(const QString& stored, const QString& system,
                                      TFunctionRef<bool(const QString&)> isSupported) {
    auto supported = [&](const QString& code) { return !code.isEmpty() && isSupported(code); };
    if (supported(stored))
        return stored;
    if (supported(system))
        return system;
    return QStringLiteral("en");
}

QString TLanguageMenu::chooseDefaultFont(const QString& langId, const QStringList& fontNames) {
    if (langId == QLatin1String("ja"))
        return QStringLiteral("メイリオ");
    if (fontNames.contains(QStringLiteral("Helvetica")))
        return QStringLiteral("Helvetica");
    return QStringLiteral("Arial");
}

QString TLanguageMenu::programLanguageCode(const QLocale& locale) {
    // The program's codes are its own: "am" is Armenian and "pb" Brazilian
    // Portuguese. A system language is mapped onto them, and a language whose
    // ISO code is one of them by chance (Amharic is "am") gets an identifier
    // no table uses.
    switch (locale.language()) {
    case QLocale::AnyLanguage:
    case QLocale::C: return QStringLiteral("en");
    case QLocale::Armenian: return QStringLiteral("am");
    case QLocale::Amharic: return locale.name();  // "am_ET"
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk: return QStringLiteral("no");
    case QLocale::Portuguese:
        return locale.territory() == QLocale::Brazil ? QStringLiteral("pb") : QStringLiteral("pt");
    case QLocale::Chinese:
        return locale.script() == QLocale::SimplifiedHanScript ? QStringLiteral("zh-cn") : locale.name();
    default: {
        const QString code = QLocale::languageToCode(locale.language(), QLocale::ISO639Part1);
        return code.isEmpty() ? locale.name() : code;
    }
    }
}

QString TLanguageMenu::getSystemLanguage() {
    return programLanguageCode(QLocale::system());
}

QString TLanguageMenu::phrase(const QString& key) const {
    if (!FServices.FMultiLang)
        return {};
    return FServices.FMultiLang->getTranslation(FServices.FLangID, key);
}

QString TLanguageMenu::text(const QString& key, const QString& english) const {
    const QString text = phrase(key);
    return text.isEmpty() ? english : text;
}

void TLanguageMenu::rebuildMenu() {
    const QList<QAction*> entries = FControls.menu->actions();
    for (QAction* entry : entries) {
        FControls.menu->removeAction(entry);
        if (isLanguageEntry(entry))
            delete entry;
    }
    if (FServices.FMultiLang) {
        const TMultiLang& store = *FServices.FMultiLang;
        for (const QString& code : store.languageIds()) {
            const std::optional<QString> name = store.language(code)->find(kLanguageNameKey);
            if (!name)
                continue;
            // The entry names its language by code: an import that replaces
            // the tables leaves it nothing to point at.
            auto* entry = new QAction(*name, FControls.menu);
            entry->setCheckable(true);
            entry->setData(code);
            QObject::connect(entry, &QAction::triggered, &FWindow, [this, entry] {
                if (const std::optional<QString> code = languageEntryCode(entry))
                    setLanguage(*code);
            });
            FControls.menu->addAction(entry);
        }
    }
    FControls.menu->addActions({FSplitter, FBecomeATranslator, FImportTranslationFile});
}

void TLanguageMenu::tickLanguage(const QString& langId) {
    for (QAction* entry : FControls.menu->actions()) {
        if (!isLanguageEntry(entry))
            continue;
        if (const std::optional<QString> code = languageEntryCode(entry))
            entry->setChecked(*code == langId);
    }
}

bool TLanguageMenu::isLanguageEntry(const QAction* entry) const {
    return entry != FSplitter && entry != FBecomeATranslator && entry != FImportTranslationFile;
}

std::optional<QString> TLanguageMenu::languageEntryCode(const QAction* entry) const {
    if (!FServices.FMultiLang || !entry->data().isValid())
        return std::nullopt;
    const TIndividualLang* table = FServices.FMultiLang->language(entry->data().toString());
    return table ? table->find(kCodesKey) : std::nullopt;
}

void TLanguageMenu::becomeATranslator() {
    DesktopUrlOpener desktop;
    const QUrl url = server_address::urlFor(server_address::base(), QLatin1String(kTranslationSheetPath));
    shellOpen(FUrlOpener ? *FUrlOpener : desktop, url.toString());
}

void TLanguageMenu::importTranslationFileAsked() {
    const QString filter = phrase(QStringLiteral("TranslationFileFilter")) + QStringLiteral(" (*.tsv)");
    const QString fileName = FPrompts.openFileName(QString(), QString(), filter);
    if (fileName.isEmpty())
        return;
    importTranslationFile(fileName);
}

void TLanguageMenu::importTranslationFile(const QString& fileName) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool imported = false;
    guarded(FPrompts, [this, &fileName, &imported] {
        FServices.FMultiLang->importTSV(fileName);
        imported = true;
    });
    // Also after a failed import: the menu then shows what is loaded.
    rebuildMenu();
    // A failed import leaves the languages as they were, the one in use
    // among them; new languages wait unticked until one is chosen.
    if (!imported)
        tickLanguage(FServices.FLangID);
    QApplication::restoreOverrideCursor();
}

void TLanguageMenu::setLanguage(const QString& langId) {
    FServices.FLangID = langId;
    FServices.FOptions.FLangID = langId;
    // The document names its new layers through the process-wide lookup.
    i18n::setCurrent(FServices.FMultiLang.get(), langId);
    // Qt's standard buttons (Yes, No, OK, Cancel) speak the language too.
    qt_translations::install(langId);

    tickLanguage(langId);

    // The Home page's command buttons: the language's width where their
    // caption fits in it; a longer caption makes its button as wide as the
    // caption needs (the page's row gives each button its size hint when
    // that is wider than its least width).
    const bool ja = langId == QLatin1String("ja");
    struct ButtonWidth {
        const char* name;
        int japanese;
        int other;  // 0: unchanged
    };
    static const ButtonWidth widths[] = {
        {"btnUndo", 65, 0}, {"BtnRedo", 65, 0}, {"btnLineSymmetry", 57, 80}, {"btnDelete", 50, 65}, {"btnResetView", 91, 105}};
    for (const ButtonWidth& w : widths) {
        const int width = ja ? w.japanese : w.other;
        auto* button = FWindow.findChild<QWidget*>(QString::fromLatin1(w.name));
        if (button && width > 0)
            button->setMinimumWidth(width);
    }

    translateMainWindow();
    translateForm(&FWindow);

    struct Hint {
        const char* control;
        const char* key;
    };
    static const Hint hints[] = {{"chkHighlightActiveLayer", "actLayer_HighlightShapesOnCurrentLayer"},
                                 {"btnAddLayer", "actLayer_AddNewLayer"},
                                 {"btnDeleteLayer", "actLayer_DeleteLayer"}};
    for (const Hint& h : hints)
        if (auto* control = FWindow.findChild<QWidget*>(QString::fromLatin1(h.control)))
            control->setToolTip(phrase(QString::fromLatin1(h.key)));
    // Buttons that show a sign instead of a word are named for screen readers.
    static const Hint names[] = {{"sbCloseTutorialPanel", "actClose"}, {"sbCloseDemoPanel", "actClose"},
                                 {"spdTG_Close", "actClose"}};
    for (const Hint& h : names)
        if (auto* control = FWindow.findChild<QWidget*>(QString::fromLatin1(h.control)))
            control->setAccessibleName(text(QString::fromLatin1(h.key), QStringLiteral("Close")));

    layoutCanvasPanels();

    // Dialogs open at this moment show the new language at once; hidden ones
    // are translated when they are shown next.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != &FWindow && window->isVisible() && !qobject_cast<QMenu*>(window) && ownedBy(window, &FWindow))
            translateForm(window);
}

void TLanguageMenu::layoutCanvasPanels() {
    const auto place = [this](QWidget* panel, int width) {
        panel->setFixedWidth(width);
        panel->move(FControls.canvas->width() - width - 5, panel->y());
    };
    const auto widthOf = [this](const char* name) {
        const auto* w = FWindow.findChild<QWidget*>(QString::fromLatin1(name));
        return w ? w->width() : -1;
    };
    const int youTube = widthOf("lblYouTube");
    const int donation = widthOf("lblDonation");
    const int close = widthOf("sbCloseTutorialPanel");
    if (youTube >= 0 && donation >= 0 && close >= 0)
        place(FControls.tutorialPanel, youTube + donation + close + 48);
    place(FControls.demoPanel, FControls.demoCheck->width() + 48);
}

void TLanguageMenu::translateForm(QWidget* form) {
    if (!form || !FServices.FMultiLang)
        return;
    const TMultiLang& store = *FServices.FMultiLang;
    const QString langId = FServices.FLangID;
    ::translateForm(*form, {[&store, &langId](const QString& key) { return store.getTranslation(langId, key); },
                            FServices.FOptions.UnitMode(), &FMmInchTexts,
                            FTextMeasurer ? FTextMeasurer : &defaultTextMeasurer()});
}

int TLanguageMenu::execDialog(QDialog* dialog) {
    translateForm(dialog);
    return dialog->exec();
}

void TLanguageMenu::showWindow(QWidget* window) {
    translateForm(window);
    window->show();
}

void TLanguageMenu::translateMainWindow() {
    // Actions: their menu entries and buttons show the action's text.
    const QList<QAction*> actionList = FWindow.actions();
    for (QAction* action : actionList) {
        const QString text = phrase(action->objectName());
        if (!text.isEmpty())
            action->setText(text);
    }
    const auto translateEntries = [this, &actionList](const QList<QAction*>& entries) {
        for (QAction* entry : entries) {
            if (QMenu* sub = entry->menu()) {
                const QString text = phrase(sub->objectName());
                if (!text.isEmpty())
                    sub->setTitle(text);
            } else if (!actionList.contains(entry) && !entry->objectName().isEmpty()) {
                const QString text = phrase(entry->objectName());
                if (!text.isEmpty())
                    entry->setText(text);
            }
        }
    };
    translateEntries(FWindow.menuBar()->actions());
    if (FSelectedItemsMenu)
        translateEntries(FSelectedItemsMenu->actions());
    translateEntries({FBecomeATranslator});
    // Iron names are shown in the language's words; the stored names stay.
    relabelPrickingIronTree(*FControls.ironTree, FServices.FLangID);
}
