#pragma once

#include "core/function_ref.h"
#include "mainwindow/phrase_book.h"
#include "widgets/form_translation.h"

#include <QString>

#include <optional>

class Prompts;
class QAction;
class QDialog;
class QLocale;
class QMainWindow;
class QMenu;
class QTreeWidget;
class QWidget;
class TWindowActions;
class UrlOpener;
struct TServicesState;

// The user-interface language of the main window: the language menu,
// switching languages, and putting the current language's texts into the
// window and the dialogs it shows.
class TLanguageMenu : public PhraseBook {
public:
    // The window's widgets whose texts or widths follow the language.
    struct Controls {
        QMenu* menu = nullptr;                  // miLanguage, filled from the translation tables
        QWidget* canvas = nullptr;              // the panels over it sit at its right edge
        QWidget* tutorialPanel = nullptr;
        QWidget* demoPanel = nullptr;
        QWidget* demoCheck = nullptr;           // the demo panel's check box sets its width
        QTreeWidget* ironTree = nullptr;        // iron names in the language's words
    };

    TLanguageMenu(QMainWindow& window, Prompts& prompts, TWindowActions& actions, TServicesState& services,
                  Controls controls);

    // The language chosen at start-up: the stored one when supported, else
    // the system's when supported, else English.
    static QString chooseLanguage(const QString& stored, const QString& system,
                                  TFunctionRef<bool(const QString&)> isSupported);
    // The default text font when the options name none.
    static QString chooseDefaultFont(const QString& langId, const QStringList& fontNames);
    // A locale's language as one of the program's codes.
    static QString programLanguageCode(const QLocale& locale);
    // The platform's current language code, "en" when it reports none.
    static QString getSystemLanguage();

    // Makes the language current: the menu's tick, the options' and the
    // document's code, the texts of the main window and of its open dialogs.
    void setLanguage(const QString& langId);
    // One entry per language of the tables, then the translators' entries.
    void rebuildMenu();
    QMenu* menu() const { return FControls.menu; }
    // The canvas's pop-up of the selected items, whose entries follow the
    // language with the menu bar's; made after this part.
    void setSelectedItemsMenu(QMenu* menu) { FSelectedItemsMenu = menu; }
    // Puts the current language's texts into a window (widgets/form_translation.h).
    void translateForm(QWidget* form);
    // Every dialog is shown through these, translated first.
    int execDialog(QDialog* dialog);
    void showWindow(QWidget* window);
    // Replaces the languages by a translation file's and rebuilds the menu.
    void importTranslationFile(const QString& fileName);
    // The key's text in the current language; empty when it has none.
    QString phrase(const QString& key) const override;
    // The key's text, english when the language has none.
    QString text(const QString& key, const QString& english) const;
    // Where web pages open (tests record them) and how captions are measured.
    void setUrlOpener(UrlOpener* opener) { FUrlOpener = opener; }
    void setTextMeasurer(const TextMeasurer* measurer) { FTextMeasurer = measurer; }

private:
    void translateMainWindow();
    void layoutCanvasPanels();
    // Ticks the entry of that language alone; an entry without a code keeps its tick.
    void tickLanguage(const QString& langId);
    bool isLanguageEntry(const QAction* entry) const;
    std::optional<QString> languageEntryCode(const QAction* entry) const;
    void becomeATranslator();
    void importTranslationFileAsked();

    QMainWindow& FWindow;
    Prompts& FPrompts;
    TServicesState& FServices;
    Controls FControls;
    QMenu* FSelectedItemsMenu = nullptr;
    QAction* FSplitter = nullptr;
    QAction* FBecomeATranslator = nullptr;
    QAction* FImportTranslationFile = nullptr;  // actImportTranslationFile
    TMmInchDict FMmInchTexts;                   // texts before "mm" became "in"
    const TextMeasurer* FTextMeasurer = nullptr;
    UrlOpener* FUrlOpener = nullptr;
};
