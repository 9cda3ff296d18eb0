#pragma once

#include "core/geometry_types.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TEditorCore;

// The pointer tools, one per tool button.
enum class TToolKind {
    Select, Dot, Line, Bezier, Circle, Rect, Stitch, Mentori, Offset, Backdrop, CenterLine, DistMarkLine,
    Text, Arc, Trimming, DimensionLine, Mandala, LeatherSimulator
};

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

// A tool's own state while it is the current tool, and its answers to the
// pointer. The core makes a fresh one whenever the tool is chosen, and drops
// it when the document is replaced under it.
class TTool {
public:
    virtual ~TTool() = default;
    virtual void pointerPressed(TEditorCore& core, const TPointerEvent& event) { (void)core, (void)event; }
    virtual void pointerMoved(TEditorCore& core, const TPointerEvent& event) { (void)core, (void)event; }
    virtual void pointerReleased(TEditorCore& core, const TPointerEvent& event) { (void)core, (void)event; }
};

// One row per tool: its kind, the object names of its button and of its page
// of options above the canvas (null: none), the button's text, and what makes
// its state (empty: the tool has no pointer behaviour of its own yet).
struct TToolRow {
    TToolKind kind;
    const char* button;
    const char* caption;
    const char* page;
    std::function<std::unique_ptr<TTool>()> makeState;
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
