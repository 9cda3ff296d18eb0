#pragma once

// What the editor core tells the window, one way: one typed notice per
// thing that changed or that the window should do now, delivered through
// TWindowNotices::notify. Notices sent while a change is open wait for the
// outermost change to end and arrive before its one repaint
// (TEditorCore::notify), so no window handler runs inside a change.

#include "core/geometry_types.h"
#include "model/shape_ids.h"
#include "tools/backdrop_commands.h"
#include "tools/editor_state.h"
#include "tools/tool_table.h"

#include <QChar>
#include <QString>

#include <variant>

// Notices without a value.
enum class TWindowEvent {
    // Repaint the canvas and both rulers from the state; the rulers only.
    // Sent by the core alone, once per action (TEditorCore::requestRefresh).
    Refresh,
    RefreshRulers,
    // The undo and redo stacks changed (a step taken, undone, redone or the
    // stacks cleared): what depends on them follows.
    HistoryChanged,
    // The right or middle button starts dragging the view.
    StartViewDrag,
    // Every press: boxes that should not keep the keyboard across a canvas
    // click (the mandala template) let go of it.
    PointerPressed,
    // Every move: values typed into the number boxes are committed first,
    // and the side bar follows its pin.
    PointerMoving,
    // A double click that selected nothing: the layer of the shape under the
    // pointer becomes the active one.
    ActivateLayerUnderPointer,
    // The current tool's options come to the front (a tool whose click needs
    // them shown).
    ShowToolOptions,
    // The corner-rounding page shown above the canvas.
    ShowCornerPage,
    // The labels and action states of the selection changed
    // (TSelectionCommands::state()).
    SelectionStateChanged,
    // A new project or an open: the list of layers and the palette show the
    // new document, the view fits it, print areas of the old one go.
    LayersReplaced,
    PaletteReplaced,
    // A command chose the palette entry its shapes are made in: the
    // palette shows the core's choice.
    PaletteChosen,
    FitView,
    ForgetPrintAreas,
    // The tracing images were replaced under the commands (a read).
    BackdropsReplaced,
    // A tracing image was added, deleted, moved, turned or given a new
    // resolution: the saved project differs now, so closing asks to save.
    TracingImagesEdited,
    // The images or the chosen one changed: the image list is filled again
    // from TBackdropCommands::itemNames() and chosenIndex().
    TracingImagesListed,
    // The auto-save: its timer starts over after a save; this run's file goes.
    RestartAutoSaveTimer,
    DeleteAutoSaveFile,
    // The demo projects unpacked into the data folder.
    ExtractDemoProjects,
    // The text box: the edit under way cancelled (the box gets the shape's
    // own text back), or ended with the box emptied and disabled; the shape
    // under edit left the selection or the document; Esc lets go of the text
    // (emptied, disabled, rotation 0).
    CancelTextEditing,
    EndTextEditing,
    ForgetEditingText,
    ReleaseTextPanel,
    // The measuring tape hidden (Esc), or fixed where the pointer snaps ("F").
    HideMeasuringTape,
    FixMeasuringTape,
    TogglePathDirections,
    // The layer-move mode ends (the layer list lets go of it).
    EndLayerMoveMode,
};

// A text to show.
struct TWindowText {
    enum class Kind {
        Status,        // the status bar
        CursorStatus,  // the status bar describing the pointer (scale, position, owed wheel steps)
        RangeText,     // the range label (a drawing tool's release away from its press)
        ProjectName,   // the caption names the project file (empty: untitled)
        Memo,          // the memo box's text
    };
    Kind kind;
    QString text;
};

// A switch of the window turned on or off.
struct TWindowSwitch {
    enum class Kind {
        StitchPattern,         // every tool switch: on with the leather simulator tool
        MemoExpanded,          // the memo box expanded
        DemoPanel,             // the demo project's welcome panel
        HighlightActiveLayer,  // the layer list's highlight switch
        MandalaMode,           // the mandala mode's switch (its handler follows)
    };
    Kind kind;
    bool on = false;
};

// A shape of the document (an index) shown in a panel.
struct TShapeShown {
    enum class Kind {
        TextPanel,        // a picked text goes into the text panel
        MandalaSections,  // a picked shape of a mandala set: its sections and rotation
    };
    Kind kind;
    int index = 0;
};

// Undo, redo or a load is about to replace the document (done false), or
// has replaced it (done true): the window drops what named the old shapes in
// its own state (the core has dropped its own already).
struct TDocumentReplacement {
    TDocumentChange change;
    bool done = false;
};

// The drawing moves on the screen by canvas pixels: a drag of the view by
// its distance from where it started, or a pan by a step.
struct TViewMove {
    enum class Kind { Drag, Pan };
    Kind kind;
    TPointF screenDistance;
};

// The view set outright: canvas pixels per millimetre on each axis and the
// canvas pixels of the model origin.
struct TViewPlacement {
    TPointF scale;
    TPointF offset;
};

// A tool changed its own options in the core (its keys): its page shows them.
struct TToolOptionsChanged {
    TToolKind kind;
};

// A digit key picks a palette entry.
struct TPaletteDigit {
    QChar digit;
    TShiftState shift = 0;
};

// How far a long open or save has come, in percent of the file.
struct TFileProgress {
    enum class Work { Opening, Saving };
    Work work;
    int percent = 0;
};

// A right click that did not move and made nothing: the menus, at a canvas point.
struct TContextMenuAt {
    TPointF screen;
};

// The chosen tracing image's placement for the editor boxes, or disabled boxes.
struct TTracingImageValues {
    TBackdropEditorValues values;
};

using TWindowNotice = std::variant<TWindowEvent, TWindowText, TWindowSwitch, TShapeShown, TDocumentReplacement,
                                   TViewMove, TViewPlacement, TToolOptionsChanged, TPaletteDigit, TFileProgress, TContextMenuAt,
                                   TTracingImageValues>;
