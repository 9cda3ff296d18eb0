#pragma once

#include "tools/tool_table.h"
#include "widgets/tool_panel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

// What start-up, the first idle and shut-down ask of the other parts of the
// program (the document, stitching, the library, translations, auto-save,
// the update check). Every hook may be empty: the window then does what it
// does without that part (an empty hook returning bool counts as false).
// Tests fill the hooks they want to watch.
struct TMainWindowServices {
    // Translation tables: the window creates the store with the built-in
    // table; these hooks reach the language menu and the windows' texts.
    std::function<void()> createTranslations;              // the language menu
    std::function<bool(const QString& langId)> isLanguageSupported;  // empty: the store's
    std::function<void(const QString& langId)> setLanguage;  // translate the windows
    std::function<QString(const QString& key)> translate;    // empty: the store's phrase
    std::function<void(QWidget* form)> translateForm;         // before a dialog is shown

    // Pricking irons.
    std::function<bool()> loadPrickingIronGroups;            // true when the file held a group
    std::function<void(bool newerOnly)> addSystemPrickingIrons;
    std::function<void()> fillPrickingIronTree;              // and select the default iron
    std::function<void()> savePrickingIronGroups;

    // The installed font families (the system's list for the text tool).
    std::function<QStringList()> systemFontFamilies;

    // Leather catalogs and parts repository.
    std::function<void()> loadShopCatalogs;
    std::function<void()> saveCatalogShops;
    std::function<void()> loadPartsRepository;     // unpack the built-in parts, read index and tree
    std::function<void()> savePartsRepository;     // index and tree
    std::function<void()> extractDemoProjects;
    std::function<void(const QString& langId)> showReadMe;

    // The document.
    std::function<void()> createDocument;          // the empty document and its intersections
    // Replaces the document by the project in the file; false when nothing
    // was opened. May throw UserError.
    std::function<bool(const QString& path)> loadProjectFile;
    std::function<bool()> saveProject;             // false when cancelled or failed
    std::function<bool()> isProjectChanged;
    std::function<void()> startHistory;            // the document as the only history step
    std::function<void(bool changed)> setProjectChanged;
    std::function<void()> refreshLayerList;
    std::function<void()> openDemoProject;
    std::function<bool()> documentHasPrintPage;
    std::function<void()> clearPrintPagesInfo;     // give the document its one default page

    // Auto-save.
    std::function<bool()> recoverAutoSave;         // true when a drawing was restored
    std::function<void()> deleteAutoSaveFile;
    std::function<void()> autoSaveTick;            // the auto-save timer's event

    // The update check's timer event.
    std::function<void()> checkForUpdate;

    // The canvas.
    std::function<void(bool dark)> applyBackgroundColorScheme;
    std::function<void()> fitView;                 // fit all, on a canvas that has a size

    // Tools beyond the program's own: each row gets a button after the
    // others and, with a panel factory and a page name, its page of options.
    struct TAddedTool {
        TToolRow row;
        TToolPanelFactory panel;
    };
    std::vector<TAddedTool> addedTools;

};
