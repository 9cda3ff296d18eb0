#pragma once

#include "core/geometry_types.h"
#include "core/length_format.h"
#include "io/export_progress.h"
#include "model/shape_ids.h"
#include "stitching/pitch_walk.h"
#include "tools/dimension_tool.h"
#include "tools/distance_marks.h"
#include "tools/drawing_steps.h"
#include "tools/editor_state.h"
#include "tools/notch_tool.h"
#include "tools/tool_table.h"

#include <QChar>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class Prompts;
class TBackdrop;
struct TBackdropEditorValues;

// What the editor core and its commands ask of the window that shows them.
// The main window implements it; tests use one fake
// (tests/support/fake_editor_window.h).
class TEditorWindow {
public:
    virtual ~TEditorWindow() = default;

    // Repaint the canvas and both rulers from the state; commands never draw.
    virtual void refresh() = 0;
    // The status bar's text.
    virtual void showStatus(const QString& text) = 0;
    // The status bar's text describing the pointer (scale, position, owed
    // wheel steps): the window may write it again from the state after the
    // view or the document changed.
    virtual void showCursorStatus(const QString& text) { showStatus(text); }
    // The wait cursor on (true) and off again (false), in pairs.
    virtual void setBusyCursor(bool busy) = 0;
    // How far a long open or save has come, in percent of the file.
    enum class TFileWork { Opening, Saving };
    virtual void showFileProgress(TFileWork work, int percent) {
        (void)work;
        (void)percent;
    }
    // How long an open, save or export runs before its progress shows.
    virtual std::chrono::milliseconds fileProgressDelay() const { return TProgressGate::kDelay; }
    // The clock of history steps, saves and auto-saves.
    virtual QDateTime now() const = 0;
    // Everything that asks the user.
    virtual Prompts& prompts() = 0;
    // The undo and redo stacks changed (a step taken, undone, redone or the
    // stacks cleared): the window updates what depends on them.
    virtual void historyChanged() {}
    // Undo, redo or a load is about to replace the document, and has
    // replaced it: the window drops what named the old shapes in its own
    // state (the core has dropped its own already).
    virtual void beforeDocumentReplaced(TDocumentChange change) { (void)change; }
    virtual void documentReplaced(TDocumentChange change) { (void)change; }
    // The right or middle button drags the view: started, then moved by a
    // distance in canvas pixels from where it started.
    virtual void startViewDrag() {}
    virtual void dragView(TPointF screenDistance) { (void)screenDistance; }
    // The canvas's view and grid now; the identity map without a grid by default.
    virtual TPointerView pointerView() const { return {}; }
    // Window state the dispatcher reads: the measuring tape is shown, and
    // the selection options.
    virtual bool showsMeasuringTape() const { return false; }
    virtual bool incrementalSelection() const { return false; }
    virtual bool mentoriWithoutCtrl() const { return false; }
    // The text tool's click on no shape: a new text starts at the pointer
    // in the window's text box. False where there is none.
    virtual bool beginTextAtPointer() { return false; }
    // The current tool's options come to the front (a tool whose click
    // needs them shown).
    virtual void showToolOptions() {}
    // A tool changed its own options in the core (its keys): its page shows
    // them.
    virtual void toolOptionsChanged(TToolKind kind) { (void)kind; }
    // Every tool switch: true with the leather simulator tool, which shows
    // the thread and hides the hole outlines; false with any other.
    virtual void setStitchPatternVisible(bool show) { (void)show; }

    // ---- What the pointer touches of the window ---------------------------
    // Every press: boxes that should not keep the keyboard across a canvas
    // click (the mandala template) let go of it.
    virtual void pointerPressed() {}
    // Every move: values typed into the number boxes are committed first,
    // and the side bar follows its pin.
    virtual void pointerMoving() {}
    // Repaint the rulers only (a move that changed nothing on the canvas).
    virtual void refreshRulers() {}
    // The text of the range label (a drawing tool's release away from its press).
    virtual void showRangeText(const QString& text) { (void)text; }
    // A right click that did not move and made nothing: the menus, at a canvas point.
    virtual void showContextMenu(TPointF screen) { (void)screen; }
    // A double click that selected nothing: the layer of the shape under the
    // pointer becomes the active one.
    virtual void activateLayerUnderPointer() {}

    // ---- The project on the window ----------------------------------------
    // The caption names the project file (empty: untitled).
    virtual void showProjectName(const QString& fileName) { (void)fileName; }
    // The memo box: what is typed there now (nothing where there is no box),
    // its text, and whether it is expanded.
    virtual std::optional<QString> typedMemo() const { return std::nullopt; }
    virtual void setMemoText(const QString& text) { (void)text; }
    virtual void setMemoExpanded(bool expanded) { (void)expanded; }
    // The demo project's welcome panel, and the layer list's highlight switch.
    virtual void showDemoPanel(bool shown) { (void)shown; }
    virtual void setHighlightActiveLayer(bool checked) { (void)checked; }
    // A new project or an open: the list of layers and the palette show the
    // new document, the view fits it, print areas of the old one go.
    virtual void refreshLayerList() {}
    virtual void paletteChanged() {}
    virtual void fitView() {}
    virtual void forgetPrintAreas() {}
    // The tracing images were replaced under the commands; a read asks for
    // the picture of an image stored without one.
    virtual void backdropsReplaced() {}
    virtual std::shared_ptr<TBackdrop> loadBackdropImage(const QString& projectFile, const QString& storedPath) {
        (void)projectFile;
        (void)storedPath;
        return nullptr;
    }
    // The auto-save: its timer starts over after a save; this run's file
    // goes; the named project itself is written instead of that file.
    virtual void restartAutoSaveTimer() {}
    virtual void deleteAutoSaveFile() {}
    virtual bool autoSavesIntoProject() const { return false; }
    // The demo projects unpacked into the data folder; that folder and the
    // user-interface language.
    virtual void extractDemoProjects() {}
    virtual QString dataFolder() const { return {}; }
    virtual QString languageId() const { return {}; }

    // ---- The text box -------------------------------------------------------
    // The text shape under edit (kNoShape: none).
    virtual TShapeId editingText() const { return kNoShape; }
    // The edit under way cancelled (the box gets the shape's own text back),
    // or ended with the box emptied and disabled.
    virtual void cancelTextEditing() {}
    virtual void endTextEditing() {}
    // The shape under edit left the selection or the document: nothing is
    // under edit any more.
    virtual void forgetEditingText() {}
    // Esc: the panel lets go of the text (emptied, disabled, rotation 0).
    virtual void releaseTextPanel() {}
    // A picked text goes into the panel (a document index).
    virtual void loadTextPanel(int index) { (void)index; }
    // The font the text box writes in (nothing where there is no font list).
    virtual std::optional<QString> textFontFamily() const { return std::nullopt; }
    // Esc while the text box has the focus: a text under edit gets its own
    // text back and the box lets go of the focus; true when it had it.
    virtual bool leaveTextBox() { return false; }

    // ---- Tool buttons, pages and boxes -------------------------------------
    // The tool's button pressed and the switch run, as by a click of the
    // button when byButton; false where there are no buttons (the core
    // switches alone).
    virtual bool pressToolButton(TToolKind kind, bool byButton) {
        (void)kind;
        (void)byButton;
        return false;
    }
    // The select tool pressed, with the home page when asked; false where
    // there are no buttons.
    virtual bool pressSelectTool(bool showHomeTab) {
        (void)showHomeTab;
        return false;
    }
    // The corner-rounding page shown above the canvas.
    virtual void showMentoriTab() {}
    // A picked shape of a mandala set: its sections and rotation go into the
    // mandala tool's boxes (a document index).
    virtual void showMandalaOf(int index) { (void)index; }
    // The mandala mode's switch flipped to the state (its handler follows).
    virtual void setMandalaSwitch(bool on) { (void)on; }
    // Runs the window's action of that object name, when it has one.
    virtual void runAction(const QString& name) { (void)name; }
    // A check box of the window by object name: its state (nothing when the
    // window has none), and checking it (its handler follows).
    virtual std::optional<bool> checkBoxState(const QString& name) const {
        (void)name;
        return std::nullopt;
    }
    virtual void setCheckBox(const QString& name, bool checked) {
        (void)name;
        (void)checked;
    }
    // A text or number box has the keyboard focus: what types there is its own.
    virtual bool entryHasFocus() const { return false; }
    // A digit key picks a palette entry.
    virtual void selectPaletteByDigitKey(QChar digit, TShiftState shift) {
        (void)digit;
        (void)shift;
    }

    // ---- The view -----------------------------------------------------------
    // The drawing moves by canvas pixels on the screen.
    virtual void panView(TPointF screenDistance) { (void)screenDistance; }
    // The measuring tape hidden (Esc), or fixed where the pointer snaps ("F").
    virtual void hideMeasuringTape() {}
    virtual void fixMeasuringTape() {}
    virtual void togglePathDirections() {}
    // The layer-move mode ends (the layer list lets go of it).
    virtual void endLayerMoveMode() {}

    // ---- The selection's labels and states ---------------------------------
    // How lengths and coordinates are written (millimetres by default).
    virtual TLengthFormatSettings lengthFormat() const { return {}; }
    // The side bar shows the pricking-iron page.
    virtual bool ironPageShown() const { return false; }
    // The labels and action states changed (TSelectionCommands::state()).
    virtual void showSelectionState() {}
    // How the stitch tool's pitch search runs, from the options file.
    virtual TPitchSearch pitchSearch() const { return {}; }

    // ---- Tool panels and tracing images -----------------------------------
    // The user's unit: the panels' length boxes show their values in it.
    virtual TUnitMode unitMode() const { return TUnitMode::umMM; }
    // A tracing image was added, deleted, moved, turned or given a new
    // resolution: the saved project differs now, so closing asks to save.
    virtual void tracingImagesEdited() {}
    // The images or the chosen one changed: the image list is filled again
    // from TBackdropCommands::itemNames() and chosenIndex().
    virtual void tracingImagesListed() {}
    // The chosen image's placement for the editor boxes, or disabled boxes.
    // FBackdropSelectionChanging is set meanwhile: the boxes' change events
    // do nothing.
    virtual void showTracingImageValues(const TBackdropEditorValues& values) { (void)values; }
};

// The busy cursor for the lifetime of a long step, restored on every way out.
class TBusyCursor {
public:
    explicit TBusyCursor(TEditorWindow& window) : FWindow(window) { FWindow.setBusyCursor(true); }
    ~TBusyCursor() { FWindow.setBusyCursor(false); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TEditorWindow& FWindow;
};
