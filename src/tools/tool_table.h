#pragma once

#include "core/geometry_types.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TEditorCore;
class TToolPreviewCanvas;
class TVek_Path;
struct TKeyEvent;

// The pointer tools, one per tool button. A tool added to the table beyond
// the program's own takes a kind past the last of them
// (TToolKind(kFirstAddedToolKind + n)).
enum class TToolKind {
    Select, Dot, Line, Bezier, Circle, Rect, Stitch, Mentori, Offset, Backdrop, CenterLine, DistMarkLine,
    Text, Arc, Trimming, DimensionLine, Mandala, LeatherSimulator, Tangent
};
inline constexpr int kFirstAddedToolKind = int(TToolKind::Tangent) + 1;

enum class TPointerButton { None, Left, Right, Middle };

// One pointer event on the canvas: where (canvas pixels, and the model point
// under it, unsnapped, rounded to 0.001 mm), which button, and the modifier
// bits (1 Shift, 2 Alt, 4 Ctrl, 8 left button).
struct TPointerEvent {
    TPointF screen;
    TPointF model;
    TPointerButton button = TPointerButton::None;
    std::uint32_t shift = 0;
};

// What a left click hands the current tool's step: the tool point (the
// sticky point when one exists, else the unsnapped model point under the
// pointer, rounded to 0.001 mm), the canvas pixel of the release, the
// modifier bits of the release, and whether the point equals the last of
// Clicked_Points exactly (a second click on the same spot).
struct TToolClick {
    TPointF point;
    TPointF screen;
    std::uint32_t shift = 0;
    bool again = false;
};

// A tool's own state while it is the current tool, and its answers to the
// dispatcher (TEditorCore::pboxMouseUp and friends). The core makes a fresh
// one whenever the tool is chosen, and drops it when undo, new or load
// replaces the document under it. A tool never sees raw pointer events
// beyond the steps below. Its preview is pulled by the canvas: paintPreview
// reads the core and paints, and changes nothing. Its keys come before the
// key table's own rows (keyPress).
class TTool {
public:
    virtual ~TTool() = default;

    // The tool was chosen, its state just made: it sets the core's mode
    // flags it stands for (the switch cleared them all).
    virtual void chosen(TEditorCore& core) { (void)core; }
    // A plain click keeps the selection (else it clears it before picking).
    virtual bool keepsSelectionOnClick(const TEditorCore& core) const { return (void)core, false; }
    // Whether a pointer move repaints the canvas (a preview follows it).
    virtual bool repaintsOnMove(const TEditorCore& core) const { return (void)core, false; }
    // What the next click at the canvas's pointer makes, from the core's
    // clicks and the tool's options, painted in the live layer.
    virtual void paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const {
        (void)core, (void)canvas;
    }
    // A key press on the canvas (tools/key_commands.h) that no box and no
    // fixed key (Esc, digits, Delete, Shift) took: true when the tool took it,
    // and the key table's rows then let it be. A tool that changes its own
    // options here tells the window (TEditorCore::toolOptionsChanged).
    virtual bool keyPress(TEditorCore& core, const TKeyEvent& event) { return (void)core, (void)event, false; }
    // Its panel wrote new options into the core: a tool that keeps
    // something built from them builds it again.
    virtual void optionsChanged(TEditorCore& core) { (void)core; }
    // Esc with no clicked points pending: the tool ends a run of its own
    // under way; true when it had one (the selection then stays).
    virtual bool escape(TEditorCore& core) { return (void)core, false; }
    // Every pointer move on the canvas, any button state, after the drags and
    // after the sticky point was found: a tool whose preview follows the
    // pointer brings it up to date here (costly work once per move), and
    // paintPreview only reads it.
    virtual void pointerMoving(TEditorCore& core, const TPointerEvent& event) { (void)core, (void)event; }
    // Points the tool offers as snap targets beside the document's (null: none).
    virtual const QList<TPointF>* snapCandidates() const { return nullptr; }
    // Redo replaced the document while the tool kept its state (undo, new
    // and load make a fresh state instead).
    virtual void documentRedone(TEditorCore& core) { (void)core; }
    // A release (or a double click) on the canvas ended and the selection
    // it made has settled: the corner tool bevels the selected lines.
    virtual void afterRelease(TEditorCore& core) { (void)core; }

    // The left click: a release within 1 pixel of its press, without Alt,
    // after the selection was cleared as the click asks. The step appends to
    // Clicked_Points until its shape is complete, then makes the shape(s)
    // through a change of the core (core.change(), committed: intersections,
    // one undo snapshot, refresh) and empties Clicked_Points. Returns true when the
    // click was consumed: then nothing is picked under the pointer.
    // A click with `again` set reaches the step only when clicksAgain().
    virtual bool click(TEditorCore& core, const TToolClick& click) { return (void)core, (void)click, false; }
    // Whether a click on the last clicked point runs the step again (the
    // trimming tool trims again; the drawing tools make no zero-length shape).
    virtual bool clicksAgain() const { return false; }
    // What a click of this tool may pick: the picking walks past any other
    // shape under the pointer.
    virtual bool mayPick(const TVek_Path& shape) const { return (void)shape, true; }
    // Whether a click of this tool picks on every layer, not only the active one.
    virtual bool picksOnAnyLayer() const { return false; }
    // Whether a closed free outline under the pointer goes before the other
    // shapes there (they are then not picked).
    virtual bool picksClosedOutlinesFirst() const { return false; }
    // A click of this tool picked nothing (shift: its modifier bits).
    virtual void pickedNothing(TEditorCore& core, std::uint32_t shift) { (void)core, (void)shift; }
    // A tool whose click step takes every left release that opened no
    // rubber band, picking nothing, and which no double click reaches (the
    // stitch tool).
    virtual bool takesEveryRelease() const { return false; }

    // Every left release without Alt, before drags end and before the click
    // (distance marks): nullopt when the tool has no such step, else whether
    // it made a shape (which then counts as consuming the click).
    virtual std::optional<bool> releaseStep(TEditorCore& core, const TToolClick& click) {
        return (void)core, (void)click, std::nullopt;
    }

    // A tool that drags something of its own with the left button (tracing
    // images). pointerPressed runs on a left press that hit no Bezier
    // handle; true takes the press (no rubber band opens). While dragging()
    // holds, moves go to pointerMoved instead of the shape drags, and the
    // release to pointerReleased (moved: the pointer left its press point).
    virtual bool pointerPressed(TEditorCore& core, const TPointerEvent& event) {
        return (void)core, (void)event, false;
    }
    virtual bool dragging() const { return false; }
    // The whole left release, before picking, clicks and the rubber band: true
    // when the tool took it (the dispatcher then only ends the band).
    virtual bool leftReleased(TEditorCore& core, const TPointerEvent& event) {
        return (void)core, (void)event, false;
    }
    virtual void pointerMoved(TEditorCore& core, const TPointerEvent& event) { (void)core, (void)event; }
    virtual void pointerReleased(TEditorCore& core, const TPointerEvent& event, bool moved) {
        (void)core, (void)event, (void)moved;
    }
};

// One row per tool: its kind, the button's text, and what makes its state
// (empty: the tool has no pointer behaviour of its own yet). The switch to
// the tool clears the selection when clearsSelection is set, and the canvas
// shows intersection markers unless hidesIntersections. key is the letter
// that chooses the tool from the keyboard (0: none). A drag with the left
// button opens the selection's rubber band under the tools with dragSelects
// (under the others only with Alt). The mandala mode disables the buttons of
// the tools with offInMandalaMode. The window names the tool's button and
// pages itself (mainwindow/tool_widget_names.h).
struct TToolRow {
    TToolKind kind;
    const char* caption;
    std::function<std::unique_ptr<TTool>()> makeState;
    bool clearsSelection = false;
    bool hidesIntersections = false;
    char key = 0;
    bool dragSelects = false;
    bool offInMandalaMode = false;
};

// The one table of tools; the window builds its buttons and pages from it and
// the core dispatches pointer events through it.
class TToolTable {
public:
    // The program's tools in the order of their buttons.
    static TToolTable standard();

    const std::vector<TToolRow>& rows() const { return FRows; }
    const TToolRow* find(TToolKind kind) const;
    // A new tool at the end, or the row of that kind replaced.
    void add(TToolRow row);
    void setStateFactory(TToolKind kind, std::function<std::unique_ptr<TTool>()> makeState);

private:
    std::vector<TToolRow> FRows;
};
