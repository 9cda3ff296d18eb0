#pragma once

#include "model/groups.h"
#include "model/intersection_upkeep.h"
#include "model/pricking_iron_group.h"
#include "io/project_file.h"
#include "model/shape_ids.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class Prompts;
class TEditorCore;
class TPalletList;

// The editor core's state the project commands work on, by reference.
struct TProjectCommandState {
    TShapeList& document;
    TIntersectionUpkeep& intersections;
    TShapeIdCounter& ids;
    TBackdropList& backdrops;  // FBackdrops
    QString& fileName;         // FFilename; empty for an untitled project
    const TPrickingIronGroups& irons;
    TPalletList& pallet;
};

// What the commands ask of the window's widgets and of other parts. Every
// hook may be empty; the command then leaves that part alone.
struct TProjectCommandHooks {
    std::function<void(const QString& fileName)> updateCaption;  // updateWindowCaption
    std::function<QString()> memoText;                           // memoProject's text
    std::function<void(const QString& text)> setMemoText;
    std::function<void(bool expanded)> setMemoExpanded;          // Expander1
    std::function<void(bool shown)> showDemoPanel;               // pnlOpenDemoAtStartup
    std::function<void(bool checked)> setHighlightActiveLayer;   // chkHighlightActiveLayer
    std::function<void()> cancelTextEditing;
    std::function<void()> endTextEditing;                        // endTextEditing(false)
    std::function<void()> refreshLayerList;
    std::function<void()> paletteChanged;                        // after every entry was shown again
    std::function<void()> fitView;                               // actResetView
    // FIsRotationCenterSpecified and
    // FIsPrintAreaAvailable := false.
    std::function<void()> resetPointState;
    // FBackdrops was replaced or emptied: refill cmbBackdrop (choosing its
    // last item) and enable btnDeleteBackdrop when there is an image.
    std::function<void()> backdropsReplaced;
    std::function<void()> restartAutoSaveTimer;   // TimerAutoSave off and on
    std::function<void()> deleteAutoSaveFile;     // TAutoSave::deleteAutoSaveFile
    std::function<void()> extractDemoProjects;
    // The per-user data folder and the user-interface language (demo project).
    std::function<QString()> dataFolder;
    std::function<QString()> languageId;
    // addBackdropImage for images stored without their picture.
    std::function<std::shared_ptr<TBackdrop>(const QString& projectFile, const QString& storedPath)> loadBackdropImage;
};

// New, open, open demo, save, save as and the save question. The main
// window owns one and calls the action methods from its actions; the core
// operations serve the auto-save, the recovery, the command-line opener and
// the close query.
//
// A read goes into a new document that replaces the window's only when the
// whole file was read: a file that is not a project leaves the document,
// the file name and the history as they were.
class TProjectCommands {
public:
    // irons: what stored holes name by blade letter and pitch.
    TProjectCommands(TEditorCore& core, const TPrickingIronGroups& irons, TProjectCommandHooks hooks = {});

    TProjectCommandHooks& hooks() { return FHooks; }
    const QString& fileName() const { return FState.fileName; }
    void setFileName(const QString& fileName) { FState.fileName = fileName; }
    TShapeList& document() { return FState.document; }
    QDateTime now() const;
    void updateCaption();

    // Writes the document to the file name, or asks for one first (then the
    // result is saveProjectAs's). Throws UserError when the file cannot be
    // written: the document then stays marked changed, status and save time
    // untouched.
    bool saveProject();
    // Asks for a file name (false when cancelled), then saveProject. A save
    // that fails keeps the previous file name.
    bool saveProjectAs();
    // Replaces the document by the project in the file; true when it did.
    // Throws UserError (TProjectReadError, FileError) with everything left
    // as it was.
    bool loadProjectFile(const QString& path);
    // True when the caller may discard the document: unchanged, saved, or
    // "No". Asks Yes/No/Cancel while the document is marked changed; after
    // true this run's auto-save file is deleted. May throw from the save.
    bool confirmSaveProject();

    // The actions. Each is an event handler edge: a UserError is shown
    // through the prompts.
    void actNewProjectExecute();
    void actLoadProjectExecute();
    void actOpenDemoProjectExecute();
    void actSaveProjectExecute();
    void actSaveProjectAsExecute();

    // "demo/demo_2.0.8_ja.vekc" for Japanese, "..._en.vekc" otherwise, in the data folder.
    QString demoProjectPath() const;

    static QString fileFilter();  // "Tesvano CAD (*.vekc)"

private:
    TProjectReadContext readContext() const;
    void replaceBackdrops(TBackdropList images);
    void startHistory();
    template <typename F>
    void guardedAction(F&& work);

    TEditorCore& FCore;
    TProjectCommandState FState;
    Prompts& FPrompts;
    TProjectCommandHooks FHooks;
};
