#pragma once

#include "mainwindow/generator_dialogs.h"
#include "mainwindow/generator_menus.h"
#include "mainwindow/tool_widget_names.h"
#include "tools/tool_table.h"
#include "widgets/tool_panel.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

class TfrmTesvano;

// The steps of start-up and shut-down that reach outside the window (project
// and auto-save files, the demo projects, the release notes, the installed
// fonts and languages), and the view fit tests watch. The running program
// uses this class as it is; a test derives from it and puts its own step in
// place of any of them.
class TMainWindowServices {
public:
    virtual ~TMainWindowServices() = default;

    // Whether the program has a table for the language; nullopt: the
    // window's own tables decide.
    virtual std::optional<bool> isLanguageSupported(const QString& langId);
    // The installed font families (the system's list for the text tool).
    virtual QStringList systemFontFamilies();

    // The program's own parts unpacked into the data folder, then every part
    // and the folder tree read into the window's repository.
    virtual void loadPartsRepository();

    // After an update: the demo projects unpacked and the release notes shown, once.
    virtual void extractDemoProjects();
    virtual void showReadMe(const QString& langId);
    // A plain start opens the demo project when the options ask for it.
    virtual void openDemoProject();

    // Replaces the document by the project in the file; false when nothing
    // was opened. May throw UserError.
    virtual bool loadProjectFile(const QString& path);
    // False when cancelled or failed.
    virtual bool saveProject();
    virtual bool isProjectChanged();
    // True when a drawing was restored.
    virtual bool recoverAutoSave();
    // The moment the recovery reads a left-over file, taken over as this
    // run's auto-save file at path; nothing happens there in the program.
    virtual void readingAutoSave(const QString& path);
    virtual void deleteAutoSaveFile();

    // Fit all, on a canvas that has a size.
    virtual void fitView();

    // How long opening, saving or exporting runs before the status bar
    // shows its progress: a second.
    virtual std::chrono::milliseconds fileProgressDelay();

    // Tools beyond the program's own: each row gets a button after the
    // others and, with a panel factory and a page name, its page of options.
    struct TAddedTool {
        TToolRow row;
        TToolPanelFactory panel;
        TToolWidgetNames names;  // its button and page of options
    };
    std::vector<TAddedTool> addedTools;
    // The Pattern Generators menu and the right panel's buttons, and
    // generator actions beyond the program's own: a test's generator takes
    // its place by its rows.
    TGeneratorTables generators = TGeneratorTables::standard();
    std::vector<TGeneratorDialogs::TAddedAction> addedGeneratorActions;

protected:
    // The window these steps serve; set before start-up runs.
    TfrmTesvano& window() const { return *FWindow; }

private:
    friend class TfrmTesvano;
    TfrmTesvano* FWindow = nullptr;
};
