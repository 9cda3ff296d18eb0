#pragma once

#include "core/geometry_types.h"
#include "model/shape_ids.h"
#include "tools/dimension_tool.h"
#include "tools/distance_marks.h"
#include "tools/drawing_steps.h"
#include "tools/editor_state.h"
#include "tools/notch_tool.h"
#include "tools/tool_table.h"

#include <QDateTime>
#include <QString>

class Prompts;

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
    // The wait cursor on (true) and off again (false), in pairs.
    virtual void setBusyCursor(bool busy) = 0;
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
    // Window state the dispatcher reads: the measuring tape is shown, the
    // stitch tool's press count, and the selection options.
    virtual bool showsMeasuringTape() const { return false; }
    virtual int stitchingCount() const { return 0; }
    virtual bool incrementalSelection() const { return false; }
    virtual bool mentoriWithoutCtrl() const { return false; }
    // The text tool's click on no shape: a new text starts at the pointer
    // in the window's text box. False where there is none.
    virtual bool beginTextAtPointer() { return false; }
    // The current tool's options come to the front (a tool whose click
    // needs them shown).
    virtual void showToolOptions() {}
    // Esc: holes were being linked one by one; true when that ended.
    virtual bool endNextStitchingHoleMode() { return false; }
    // Esc: the stitch tool's run of presses ends (count 0).
    virtual void endStitchingRun() {}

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
};
