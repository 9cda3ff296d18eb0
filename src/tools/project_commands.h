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

#include <memory>

class Prompts;
class TEditorCore;
class TEditorWindow;
class TPalletList;

// The editor core's state the project commands work on, by reference; the
// document they replace and mark through the core.
struct TProjectCommandState {
    TBackdropList& backdrops;  // FBackdrops
    const TPrickingIronGroups& irons;
    TPalletList& pallet;
};

// New, open, open demo, save, save as and the save question. The main
// window owns one and calls the action methods from its actions; the core
// operations serve the auto-save, the recovery, the command-line opener and
// the close query. What they show on the window (caption, memo box, layer
// list, palette, view, auto-save timer) goes through TEditorWindow.
//
// A read goes into a new document that replaces the window's only when the
// whole file was read: a file that is not a project leaves the document,
// the file name and the history as they were.
class TProjectCommands {
public:
    // irons: what stored holes name by blade letter and pitch.
    TProjectCommands(TEditorCore& core, const TPrickingIronGroups& irons);

    TEditorWindow& window() const;
    TEditorCore& core() const { return FCore; }
    // The document's file name; empty for an untitled project.
    const QString& fileName() const;
    void setFileName(const QString& fileName);
    const TShapeList& document() const;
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
    // "No". Asks Yes/No/Cancel while the document is marked changed. A save
    // deletes this run's auto-save file; after "No" it stays until the
    // caller has replaced the drawing (drawingReplaced). May throw from the
    // save.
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
    // The drawing that was on screen is gone: its auto-saved copy goes too.
    void drawingReplaced();
    void resetPointState();
    void startHistory();
    template <typename F>
    void guardedAction(F&& work);

    TEditorCore& FCore;
    TProjectCommandState FState;
    Prompts& FPrompts;
};
